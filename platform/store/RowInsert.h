// The insert of one whole row, "INSERT INTO <table>(rowid, <every column>) VALUES (...)": its
// text, the checking of the values for their columns, and the binding of a row to it (the row
// id first, an AutoInc column filled with the row id). The table's insert and the bulk writer
// share it, so every row enters the store in the same shape.
#pragma once

#include "store/Store.h"

#include <string>
#include <vector>

namespace store {

class SqliteStatement;

std::string insertRowSql(const std::string& tableName, const std::vector<Column>& columns);
// The values as they are to be stored, AutoInc ones left null. Throws ErrWrongValueKind for a
// wrong number of values, and whatever checkedValue() throws.
std::vector<Value> checkedRow(const std::vector<Column>& columns, const std::vector<Value>& values);
void bindRow(SqliteStatement& insert, const std::vector<Column>& columns, RowId id,
             const std::vector<Value>& checked);

} // namespace store
