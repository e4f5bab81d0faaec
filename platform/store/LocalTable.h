// The local engine's Table: one free table file opened shared and writable on its own SQLite
// handle (rollback journal, synchronous FULL, busy timeout), with its own lock-file descriptor so
// that two table objects on one file, even in one process, see each other's record locks.
// Every write is one IMMEDIATE transaction; the row is read back inside it.
#pragma once

#include "store/RecordLockFile.h"
#include "store/RowSelect.h"
#include "store/SqliteDatabase.h"
#include "store/Store.h"
#include "store/TableSchema.h"

#include <map>
#include <memory>
#include <string>

namespace store {

class ConnectionLocks;
class SqliteStatement;

class LocalTable : public Table {
public:
    // Throws ErrTableNotFound when no file is there (naming the table as the caller gave it),
    // ErrNotAStoreFile when the file is no table of this store.
    // `connectionLocks`, when given, learns of this table's record locks for the statements of
    // the same connection.
    LocalTable(const std::string& nativePath, const std::string& givenName,
               std::shared_ptr<ConnectionLocks> connectionLocks = nullptr);
    ~LocalTable() override;

    std::string name() const override { return m_schema.name(); }
    const std::vector<Column>& columns() const override { return m_schema.columns(); }
    std::vector<std::string> indexNames() const override;
    std::vector<int> indexKey(std::string_view indexName) const override;
    std::unique_ptr<Cursor> openCursor(std::string_view indexName) override;
    Row read(RowId id) override;
    Row insert(const std::vector<Value>& values) override;
    Row update(RowId id, const std::vector<std::pair<int, Value>>& changes) override;
    void remove(RowId id) override;
    void lock(RowId id) override { m_locks.lock(id); }
    void unlock(RowId id) override { m_locks.unlock(id); }
    bool isLocked(RowId id) const override { return m_locks.isLocked(id); }

private:
    const IndexInfo& index(std::string_view indexName) const;
    SqliteStatement& cached(const std::string& sql);
    Row readInside(RowId id);
    RowId nextRowId();

    std::unique_ptr<SqliteDatabase> m_db;
    TableSchema m_schema;
    RowSelect m_select;
    RecordLockFile m_locks;
    std::shared_ptr<ConnectionLocks> m_connectionLocks;
    std::map<std::string, std::unique_ptr<SqliteStatement>> m_statements;
    std::uint64_t m_writeGeneration = 0; // counts writes, so that cursors drop rows read ahead
};

} // namespace store
