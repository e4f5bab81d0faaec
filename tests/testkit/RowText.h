// One row's values as "v1|v2|...": texts as they are, integers and reals in decimal, null as
// "~". The same text serves rows of the in-memory data set and rows read from a store file
// (both hold the same value variant).
#pragma once

#include "db/Value.h"

#include <string>
#include <vector>

namespace testkit {

std::string rowText(const std::vector<TValue>& values);

} // namespace testkit
