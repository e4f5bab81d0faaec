#include "store/SqliteDatabase.h"

#include "store/Store.h"

#include <sqlite3.h>

namespace store {

namespace {
constexpr int kBusyTimeoutMs = 5000;
}

SqliteDatabase::SqliteDatabase(const std::string& nativePath, Mode mode) : m_path(nativePath)
{
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    // ":memory:" by name, not SQLITE_OPEN_MEMORY: that flag would pass to attached files too.
    if (mode == Mode::Memory)
        flags |= SQLITE_OPEN_CREATE;
    const std::string name = mode == Mode::Memory ? std::string(":memory:") : nativePath;
    const int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string text = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(ErrIo, "Cannot open '" + nativePath + "': " + text);
    }
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

SqliteDatabase::~SqliteDatabase()
{
    // Every statement is finalized by its owner first; close_v2 copes if one is not.
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::exec(std::string_view sql)
{
    const std::string text(sql);
    const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc);
}

void SqliteDatabase::raise(int resultCode) const
{
    const int primary = resultCode & 0xff;
    const std::string text = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(resultCode);
    switch (primary) {
    case SQLITE_NOTADB:
        throw StoreError(ErrNotAStoreFile, "Not a table or dictionary of this store: " + m_path);
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_FULL:
        throw StoreError(ErrIo, "I/O error on '" + m_path + "': " + text);
    default:
        throw StoreError(ErrSql, text);
    }
}

std::int64_t SqliteDatabase::changes() const { return sqlite3_changes64(m_db); }

} // namespace store
