#include "store/StatementRowLocks.h"

#include "store/ConnectionLocks.h"
#include "store/SqlName.h"
#include "store/SqliteDatabase.h"

#include <sqlite3.h>

namespace store {

namespace {

constexpr const char* kTakeRow = "brenlo_take_row";

void takeRow(sqlite3_context* context, int, sqlite3_value** arguments)
{
    auto* locks = static_cast<StatementRowLocks*>(sqlite3_user_data(context));
    const int file = sqlite3_value_int(arguments[0]);
    const RowId id = sqlite3_value_int64(arguments[1]);
    if (!locks->take(file, id))
        sqlite3_result_error(context, locks->refusal()->what(), -1);
}

} // namespace

StatementRowLocks::StatementRowLocks(SqliteDatabase& db, std::shared_ptr<const ConnectionLocks> connectionLocks)
    : m_db(db), m_connectionLocks(std::move(connectionLocks))
{
    const int rc = sqlite3_create_function_v2(m_db.handle(), kTakeRow, 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, this,
                                              takeRow, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        m_db.raise(rc);
}

StatementRowLocks::~StatementRowLocks() = default;

void StatementRowLocks::watch(const std::string& schema, const std::string& tableName, const std::string& nativePath)
{
    const int file = static_cast<int>(m_files.size());
    File watched;
    watched.path = nativePath;
    {
        RecordLockFile probe(nativePath);
        watched.device = probe.device();
        watched.inode = probe.inode();
    }
    m_files.push_back(std::move(watched));
    const std::string target = quoted(schema) + "." + quoted(tableName);
    const std::string call = std::string(" BEGIN SELECT ") + kTakeRow + "(" + std::to_string(file) + ", OLD.rowid); END";
    for (const char* event : {"UPDATE", "DELETE"})
        m_db.exec("CREATE TEMP TRIGGER " + quoted("brenlo_lock_" + std::to_string(file) + "_" + event) + " BEFORE " +
                  event + " ON " + target + call);
}

bool StatementRowLocks::take(int file, RowId id)
{
    if (file < 0 || file >= static_cast<int>(m_files.size()))
        return true;
    File& watched = m_files[static_cast<std::size_t>(file)];
    if (m_connectionLocks && m_connectionLocks->holds(watched.device, watched.inode, id))
        return true;
    try {
        if (!watched.locks)
            watched.locks = std::make_unique<RecordLockFile>(watched.path);
        watched.locks->lock(id);
        return true;
    } catch (const StoreError& error) {
        m_refusal = error;
        return false;
    }
}

void StatementRowLocks::release()
{
    for (File& file : m_files)
        file.locks.reset(); // closing the lock file's descriptor frees its locks
    m_refusal.reset();
}

} // namespace store
