// Name rules the store applies to the names it is given: letters a to z compared in upper case
// (never by locale), and "MWTRN.ADT" naming the same table as "MWTRN".
#pragma once

#include <string>
#include <string_view>

namespace store {

bool hasTableExtension(std::string_view name);

// The table's name without its ".ADT" file extension, in the case given.
std::string bareTableName(std::string_view name);

} // namespace store
