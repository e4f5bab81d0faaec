// What a column accepts: the value kinds of each column kind, the width of a text (in bytes,
// refused when longer, never cut) and the "YYYY-MM-DD" form of a date. Both the table's writes
// and the bulk writer check every value here, so no file holds a value its column refuses.
#pragma once

#include "store/Store.h"

namespace store {

// The value as it is to be stored (an integer given for a money column becomes real).
// Throws ErrTextTooLong or ErrWrongValueKind; null passes for every column.
Value checkedValue(const Column& column, const Value& value);

} // namespace store
