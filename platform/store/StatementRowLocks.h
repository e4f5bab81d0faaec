// The record locks a statement takes on the rows it changes or deletes, so that it never goes
// through another holder's lock: a trigger on each attached table calls back for every row an
// UPDATE or DELETE is about to touch; the row is locked in the table's lock file for the rest of
// the run, unless a table of the statement's own connection holds it. A row another holder has
// fails the run, which then rolls back whole. release() frees every lock after the run.
#pragma once

#include "store/RecordLockFile.h"
#include "store/Store.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {

class ConnectionLocks;
class SqliteDatabase;

class StatementRowLocks {
public:
    // `connectionLocks` may be null: then every lock counts as another holder's.
    StatementRowLocks(SqliteDatabase& db, std::shared_ptr<const ConnectionLocks> connectionLocks);
    ~StatementRowLocks();
    StatementRowLocks(const StatementRowLocks&) = delete;
    StatementRowLocks& operator=(const StatementRowLocks&) = delete;

    // Watches the table `tableName` of the attached `schema`, kept in `nativePath`.
    void watch(const std::string& schema, const std::string& tableName, const std::string& nativePath);
    // The lock refusal of the last run, if a row was held by another.
    const std::optional<StoreError>& refusal() const { return m_refusal; }
    void release();

    // Called by the trigger: takes the row of watched file `file`; false when it is refused.
    bool take(int file, RowId id);

private:
    struct File {
        std::string path;
        std::unique_ptr<RecordLockFile> locks; // opened on the first row of a run
        dev_t device = 0;
        ino_t inode = 0;
    };

    SqliteDatabase& m_db;
    std::shared_ptr<const ConnectionLocks> m_connectionLocks;
    std::vector<File> m_files;
    std::optional<StoreError> m_refusal;
};

} // namespace store
