/*
 * Owns one SQLite connection and turns its result codes into StoreError with the file named. After
 * opening, a table file passes through refuseForeignLog(), requireWritable() and
 * useRollbackJournal(), in that order, because the last may rewrite the header that the first
 * inspects. Attached databases are handled by the same methods through their schema name.
 */
#include "store/SqliteDatabase.h"

#include "store/SqlName.h"
#include "store/Store.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {
constexpr int kBusyTimeoutMs = 5000;
}

SqliteDatabase::SqliteDatabase(const std::string& nativePath, Mode mode) : m_path(nativePath) {
    // NOMUTEX leaves out SQLite's lock on the connection, so two threads must not use one object
    // at once. READWRITE falls back to read-only when the file cannot be written, which
    // requireWritable() detects later.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::Create)
        flags |= SQLITE_OPEN_CREATE;
    // ":memory:" by name, not SQLITE_OPEN_MEMORY: that flag would pass to attached files too.
    // URI names let an attach say mode=rw, so that a missing file is never made.
    if (mode == Mode::Memory)
        flags |= SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
    const std::string name = mode == Mode::Memory ? std::string(":memory:") : nativePath;
    const int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle, which holds the message and must be closed
        // here, since the destructor does not run after a throwing constructor. The text is copied
        // before the close.
        const std::string text = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_IOERR)
            throw StoreError(ErrIo, "Cannot open '" + nativePath + "': " + text);
        raiseFor(rc, nativePath);
    }
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // With these two settings off, a double-quoted name that matches no column is an error.
    // Otherwise SQLite would take it for a string, and a wrong name from quoted() would pass
    // unnoticed.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

SqliteDatabase::~SqliteDatabase() {
    // Every statement is finalized by its owner first; close_v2 copes if one is not.
    sqlite3_close_v2(m_db);
}

void SqliteDatabase::exec(std::string_view sql) {
    // The copy supplies the terminating zero that a string_view need not have.
    const std::string text(sql);
    const int rc = sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc);
}

void SqliteDatabase::raise(int resultCode) const {
    raiseFor(resultCode, m_path);
}

void SqliteDatabase::raiseFor(int resultCode, const std::string& file) const {
    const std::string text = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(resultCode);
    // The low byte is the primary code: a read error of 266 gives 10, SQLITE_IOERR. The cases need
    // no break, because raiseFileError() throws on each path.
    switch (resultCode & 0xff) {
    case SQLITE_NOTADB:
        raiseFileError(ErrNotAStoreFile, file, text);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        raiseFileError(ErrFileInUse, file, text);
    case SQLITE_READONLY:
        raiseFileError(ErrReadOnly, file, text);
    case SQLITE_FULL:
        raiseFileError(ErrDiskFull, file, text);
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        raiseFileError(ErrIo, file, text);
    default:
        throw StoreError(ErrSql, text);
    }
}

// True for exactly the codes that raiseFileError() can throw, so callers can tell trouble with a
// file from an SQL error.
bool SqliteDatabase::isFileError(int storeCode) {
    return storeCode == ErrNotAStoreFile || storeCode == ErrFileInUse || storeCode == ErrReadOnly ||
           storeCode == ErrDiskFull || storeCode == ErrIo;
}

void SqliteDatabase::raiseFileError(int storeCode, const std::string& file,
                                    const std::string& detail) {
    switch (storeCode) {
    case ErrNotAStoreFile:
        throw StoreError(storeCode, "Not a table or dictionary of this store: " + file);
    case ErrFileInUse:
        throw StoreError(storeCode, "The file '" + file + "' is locked by another program");
    case ErrReadOnly:
        throw StoreError(storeCode, "The file '" + file + "' cannot be written: " + detail);
    case ErrDiskFull:
        throw StoreError(storeCode, "The disk is full: cannot write '" + file + "'");
    default:
        throw StoreError(ErrIo, "I/O error on '" + file + "': " + detail);
    }
}

// Counts the latest insert, update or delete on this connection, so read it before running another
// one.
std::int64_t SqliteDatabase::changes() const {
    return sqlite3_changes64(m_db);
}

void SqliteDatabase::useRollbackJournal(const std::string& schema) {
    useRollbackJournal(schema, m_path);
}

void SqliteDatabase::useRollbackJournal(const std::string& schema, const std::string& file) {
    const std::string prefix = "PRAGMA " + quoted(schema) + ".";
    if (headerSaysWal(schema)) {
        const int switched = sqlite3_exec(m_db, (prefix + "journal_mode = DELETE").c_str(), nullptr,
                                          nullptr, nullptr);
        // Busy or locked means another connection keeps the file in WAL mode. That is tolerated,
        // and the work goes on in that mode.
        if (switched != SQLITE_OK && (switched & 0xff) != SQLITE_BUSY &&
            (switched & 0xff) != SQLITE_LOCKED)
            raiseFor(switched, file);
    }
    // Set on each opening, because SQLite keeps this setting per connection and not in the file.
    const int rc =
        sqlite3_exec(m_db, (prefix + "synchronous = FULL").c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raiseFor(rc, file);
}

// The file header's read and write versions (bytes 18 and 19) are 2 for a file in WAL mode.
// The header is read through SQLite's own descriptor: opening and closing another one would
// drop the locks SQLite holds on the file in this process.
bool SqliteDatabase::headerSaysWal(const std::string& schema) const {
    sqlite3_file* handle = nullptr;
    unsigned char header[100] = {};
    // Any failure counts as "not WAL". An empty file gives a short read, which is not SQLITE_OK,
    // and a database without an open file has no pMethods.
    return sqlite3_file_control(m_db, schema.c_str(), SQLITE_FCNTL_FILE_POINTER, &handle) ==
               SQLITE_OK &&
           handle && handle->pMethods &&
           handle->pMethods->xRead(handle, header, sizeof header, 0) == SQLITE_OK &&
           header[18] == 2 && header[19] == 2;
}

void SqliteDatabase::refuseForeignLog(const std::string& schema, const std::string& file) {
    struct stat info {};
    const std::string log = file + "-wal";
    if (::stat(log.c_str(), &info) != 0)
        return;
    // A log is accepted only beside a file whose header says WAL. Beside any other file, SQLite
    // could take its pages for newer content of this one.
    const bool walMode = headerSaysWal(schema);
    if (!walMode)
        throw StoreError(ErrForeignLog,
                         "A write-ahead log that is not the file's own lies beside '" + file +
                             "': move '" + log + "' away");
}

void SqliteDatabase::requireWritable(const std::string& schema, const std::string& file) {
    if (sqlite3_db_readonly(m_db, schema.c_str()) == 1)
        throw StoreError(ErrReadOnly, "The file '" + file + "' is read-only");
    // The folder matters because the rollback journal is created beside the file. "t/a" gives
    // "t/", "/a" gives "/", and a bare "a" gives ".".
    const auto slash = file.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : file.substr(0, slash + 1);
    if (::access(folder.c_str(), W_OK) != 0)
        throw StoreError(ErrReadOnly,
                         "The folder of '" + file + "' is read-only: the file cannot be written");
}

// The file is bound as a parameter, so its name needs no quoting here; fileUri() can supply the
// value.
std::string SqliteDatabase::attachSql(const std::string& schema) {
    return "ATTACH DATABASE ?1 AS " + quoted(schema);
}

std::string SqliteDatabase::fileUri(const std::string& nativePath) {
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : nativePath) {
        // Made unsigned so that bytes from 0x80 up do not become negative and index outside the
        // hex digits.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' ||
                           byte == '_' || byte == '.' || byte == '~';
        // Other bytes are escaped, since ?, # and % have a meaning in a URI: "/a b?" becomes
        // "file:/a%20b%3F?mode=rw".
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 15];
        }
    }
    return uri + "?mode=rw";
}

} // namespace store
