// A row as a data set's subclass hands it over: its bookmark and its values in field-definition
// order. The window of rows and the edit buffer hold rows in this form.
#pragma once

#include "db/Value.h"

#include <cstdint>
#include <vector>

struct TRecordData {
    std::int64_t bookmark = 0;
    std::vector<TValue> values;
};
