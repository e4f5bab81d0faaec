/*
 * Builds, checks and binds the insert of a whole row. The three steps share one numbering:
 * parameter 1 is the row id, and column i, counted from 0, is parameter i + 2.
 */
#include "store/RowInsert.h"

#include "store/SqlName.h"
#include "store/SqliteStatement.h"
#include "store/ValueRules.h"

namespace store {

// Columns A and B of table T give INSERT INTO "T"(rowid, "A", "B") VALUES (?1, ?2, ?3).
std::string insertRowSql(const std::string& tableName, const std::vector<Column>& columns) {
    std::string sql = "INSERT INTO " + quoted(tableName) + "(rowid";
    std::string parameters = "?1";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += ", " + quoted(columns[i].name);
        parameters += ", ?" + std::to_string(i + 2);
    }
    return sql + ") VALUES (" + parameters + ")";
}

std::vector<Value> checkedRow(const std::vector<Column>& columns,
                              const std::vector<Value>& values) {
    if (values.size() != columns.size())
        throw StoreError(ErrWrongValueKind, "Expected " + std::to_string(columns.size()) +
                                                " values, got " + std::to_string(values.size()));
    std::vector<Value> stored;
    stored.reserve(values.size());
    // An AutoInc column gets an empty placeholder, so positions still match the columns; a value
    // given for it is ignored unchecked.
    for (std::size_t i = 0; i < columns.size(); ++i)
        stored.push_back(
            columns[i].kind == ColumnKind::AutoInc ? Value{} : checkedValue(columns[i], values[i]));
    return stored;
}

// Expects the result of checkedRow() for the same columns, since checked[i] is read without a size
// test.
void bindRow(SqliteStatement& insert, const std::vector<Column>& columns, RowId id,
             const std::vector<Value>& checked) {
    insert.bindInt(1, id);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int parameter = static_cast<int>(i) + 2;
        if (columns[i].kind == ColumnKind::AutoInc)
            insert.bindInt(parameter, id);
        else
            insert.bind(parameter, checked[i]);
    }
}

} // namespace store
