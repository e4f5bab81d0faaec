// The select list of a table's rows, "SELECT rowid, <every column> FROM <table>", and the
// reading of one result row into a Row. Cursors and the table's own reads share it, so every
// row leaves the store in the same shape.
#pragma once

#include "store/Store.h"

#include <string>
#include <vector>

namespace store {

class SqliteStatement;
class TableSchema;

class RowSelect {
public:
    explicit RowSelect(const TableSchema& schema);
    const std::string& sql() const { return m_sql; } // ends after the FROM clause
    Row read(const SqliteStatement& statement) const;

private:
    std::vector<ColumnKind> m_kinds;
    std::string m_sql;
};

} // namespace store
