/*
 * Builds a table's select list once and turns result rows into Row objects, relying on the kinds
 * being kept in the order of the selected columns.
 */
#include "store/RowSelect.h"

#include "store/SqlName.h"
#include "store/SqliteStatement.h"
#include "store/TableSchema.h"

namespace store {

RowSelect::RowSelect(const TableSchema& schema) {
    m_sql = "SELECT rowid";
    for (const Column& column : schema.columns()) {
        m_sql += ", " + quoted(column.name);
        m_kinds.push_back(column.kind);
    }
    m_sql += " FROM " + quoted(schema.name());
}

Row RowSelect::read(const SqliteStatement& statement) const {
    Row row;
    row.id = statement.integer(0);
    row.values.reserve(m_kinds.size());
    // Result column 0 is the row id, so value i comes from result column i + 1.
    for (std::size_t i = 0; i < m_kinds.size(); ++i)
        row.values.push_back(statement.value(static_cast<int>(i) + 1, m_kinds[i]));
    return row;
}

} // namespace store
