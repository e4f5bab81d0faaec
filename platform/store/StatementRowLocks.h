// The record locks of a statement, so that it never goes through another holder's lock. Before
// a run it locks, in each attached table's lock file, every row but those already held: by a
// table of its own connection (the operator's own edit, which the statement may change) or by
// another holder. That is a handful of range locks however many rows the statement touches, and
// nobody can lock a row while it runs. A trigger on each attached table calls back for every row
// an UPDATE or DELETE is about to touch; a row another holder has fails the run, which then
// rolls back whole. release() frees the locks after the run.
#pragma once

#include "store/Store.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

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
    void watch(const std::string& schema, const std::string& tableName,
               const std::string& nativePath);
    // Locks the free rows of every watched file for a run. Throws ErrIo when a lock file
    // cannot be used.
    void take();
    // The lock refusal of the last run, if it touched a row another holder has.
    const std::optional<StoreError>& refusal() const { return m_refusal; }
    void release();

    // Called by the trigger: false (and refusal() set) when another holder has the row.
    bool allows(int file, RowId id);

private:
    using Range = std::pair<RowId, RowId>; // first and last row, inclusive
    struct File {
        std::string lockPath;
        dev_t device = 0;
        ino_t inode = 0;
        int fd = -1;
        std::vector<Range> others; // rows other holders had when the run began
    };
    bool takeFree(File& file);

    SqliteDatabase& m_db;
    std::shared_ptr<const ConnectionLocks> m_connectionLocks;
    std::vector<File> m_files;
    std::optional<StoreError> m_refusal;
};

} // namespace store
