// One SQLite connection handle, owned: opened on construction, closed on destruction. Every
// handle of the store is set up the same way (busy timeout, durable writes), so that writers in
// other processes wait briefly instead of failing and a write that returned survives a crash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace store {

class SqliteDatabase {
public:
    enum class Mode { ReadWrite, Create, Memory };

    // Throws StoreError: ErrIo when the file cannot be opened.
    SqliteDatabase(const std::string& nativePath, Mode mode);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return m_db; }
    const std::string& path() const { return m_path; }

    // Runs statements that return no rows. Throws StoreError (see raise()).
    void exec(std::string_view sql);
    // The store's error for an SQLite result code on this handle: ErrIo for I/O and
    // corruption, ErrNotAStoreFile for a file that is no database, ErrSql for the rest.
    [[noreturn]] void raise(int resultCode) const;
    // Rows changed by the last INSERT, UPDATE or DELETE run on this handle.
    std::int64_t changes() const;

private:
    sqlite3* m_db = nullptr;
    std::string m_path;
};

} // namespace store
