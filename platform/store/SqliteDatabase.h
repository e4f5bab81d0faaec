// One SQLite connection handle, owned: opened on construction, closed on destruction. Every
// handle of the store is set up the same way (busy timeout, durable writes, an unknown
// double-quoted name an error rather than a string), so that writers in other processes wait
// briefly instead of failing, a write that returned is in the file, and a column that is
// missing is never read as its own name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;

namespace store {

class SqliteDatabase {
public:
    // ReadWrite never creates a file. Memory is an in-memory main database to which files are
    // attached (see attachSql()); it creates none either.
    enum class Mode { ReadWrite, Create, Memory };

    // Throws StoreError (see raise()) when the file cannot be opened.
    SqliteDatabase(const std::string& nativePath, Mode mode);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    sqlite3* handle() const { return m_db; }
    const std::string& path() const { return m_path; }

    // Runs statements that return no rows. Throws StoreError (see raise()).
    void exec(std::string_view sql);
    // The store's error for an SQLite result code on this handle, naming this handle's file.
    [[noreturn]] void raise(int resultCode) const;
    // The same, naming `file`: ErrNotAStoreFile for a file that is no database, ErrFileInUse
    // for a lock held by another program, ErrReadOnly, ErrDiskFull, ErrIo for I/O errors and
    // corruption, ErrSql for the rest (SQLite's own text).
    [[noreturn]] void raiseFor(int resultCode, const std::string& file) const;
    // Whether a store code is one of those that raiseFor() gives for a file, and the error of
    // that code for `file` (detail: SQLite's text).
    static bool isFileError(int storeCode);
    [[noreturn]] static void raiseFileError(int storeCode, const std::string& file,
                                            const std::string& detail);
    // Rows changed by the last INSERT, UPDATE or DELETE run on this handle.
    std::int64_t changes() const;

    // Puts the file of `schema` in rollback-journal mode (a file made in WAL mode is switched
    // and its log folded in) with synchronous FULL. A switch that other users of the file keep
    // from happening now is left for a later open: the file works in WAL mode meanwhile.
    void useRollbackJournal(const std::string& schema = "main");
    void useRollbackJournal(const std::string& schema, const std::string& file);
    // Refuses (ErrForeignLog) a write-ahead log "FILE-wal" beside the file of `schema` when the
    // file is not in WAL mode: SQLite would replay such a log, from another copy of the table,
    // into the file. Call before anything reads the file.
    void refuseForeignLog(const std::string& schema, const std::string& file);
    // Refuses (ErrReadOnly) a file that cannot be written, or whose folder cannot take the
    // journal that every write makes.
    void requireWritable(const std::string& schema, const std::string& file);
    // The SQL text, with parameter ?1, that attaches an existing file read-write, never
    // creating it: bind fileUri() of the path.
    static std::string attachSql(const std::string& schema);
    static std::string fileUri(const std::string& nativePath);

private:
    bool headerSaysWal(const std::string& schema) const;

    sqlite3* m_db = nullptr;
    std::string m_path;
};

} // namespace store
