/*
 * Builds a table file over one connection and one prepared INSERT, both kept in State. The
 * constructor creates the schema inside an open transaction, append() numbers and inserts the
 * rows, and finish() adds the indexes, records the next free row id and commits. The finished flag
 * tells the destructor whether the file stays.
 */
#include "store/TableFileWriter.h"

#include "store/RowInsert.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteStatement.h"
#include "store/TableSchema.h"

#include <cstdio>
#include <optional>

#include <sys/stat.h>

namespace store {

struct TableFileWriter::State {
    TableDefinition definition;
    std::string path;
    std::optional<SqliteDatabase> db;
    // Declared after db so that it is destroyed first: a statement must not outlive its
    // connection.
    std::optional<SqliteStatement> insert;
    RowId nextId = 1;
    bool finished = false;
};

TableFileWriter::TableFileWriter(const std::string& nativePath, TableDefinition definition)
    : m_state(std::make_unique<State>()) {
    struct stat info {};
    // An existing file has to be refused here, because the destructor deletes this path when the
    // writer is not finished.
    if (::stat(nativePath.c_str(), &info) == 0)
        throw StoreError(ErrIo, "The file '" + nativePath + "' exists already");
    for (const Column& column : definition.columns)
        if (column.kind == ColumnKind::Text &&
            (column.width < 0 || column.width > TableSchema::kMaxTextWidth))
            throw StoreError(ErrBadColumns,
                             "Table '" + definition.name + "': column '" + column.name +
                                 "' has width " + std::to_string(column.width) +
                                 "; a text column is at most " +
                                 std::to_string(TableSchema::kMaxTextWidth) + " wide");
    m_state->definition = std::move(definition);
    m_state->path = nativePath;
    m_state->db.emplace(nativePath, SqliteDatabase::Mode::Create);
    SqliteDatabase& db = *m_state->db;
    // SQLite does not change the journal mode or the synchronous setting inside a transaction, so
    // these come before BEGIN.
    db.exec("PRAGMA journal_mode = OFF");
    db.exec("PRAGMA synchronous = OFF");
    db.exec("PRAGMA cache_size = -65536");
    db.exec("BEGIN");
    TableSchema::createTables(db, m_state->definition);

    // SQLite compiles a statement against tables that exist, so this must follow createTables().
    m_state->insert.emplace(db,
                            insertRowSql(m_state->definition.name, m_state->definition.columns));
}

TableFileWriter::~TableFileWriter() {
    if (m_state && !m_state->finished) {
        m_state->insert.reset();
        m_state->db.reset();
        std::remove(m_state->path.c_str());
    }
}

RowId TableFileWriter::append(const std::vector<Value>& values) {
    const auto& columns = m_state->definition.columns;
    const std::vector<Value> checked = checkedRow(columns, values);
    // Taken after the check, so a row refused there uses up no id.
    const RowId id = m_state->nextId++;
    SqliteStatement& insert = *m_state->insert;
    bindRow(insert, columns, id, checked);
    insert.step();
    insert.reset();
    return id;
}

void TableFileWriter::finish() {
    SqliteDatabase& db = *m_state->db;
    // Resetting the optional destroys the statement, so append() must not be called from here on.
    m_state->insert.reset();
    for (const IndexDefinition& index : m_state->definition.indexes)
        db.exec(TableSchema::createIndexSql(m_state->definition, index));
    {
        SqliteStatement meta(db, "UPDATE _brenlo_meta SET value = ?1 WHERE key = 'next_row_id'");
        // After three rows this stores 4; with no rows it stays 1.
        meta.bindInt(1, m_state->nextId);
        meta.step();
    }
    db.exec("COMMIT");
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("PRAGMA synchronous = FULL");
    m_state->finished = true;
    m_state->db.reset();
}

void TableFileWriter::create(const std::string& nativePath, TableDefinition definition,
                             const std::vector<std::vector<Value>>& rows) {
    TableFileWriter writer(nativePath, std::move(definition));
    for (const auto& row : rows)
        writer.append(row);
    writer.finish();
}

} // namespace store
