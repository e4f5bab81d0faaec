// The table store's client interface: the stand-in for the database client library and its
// local server. A Connection is made to a folder of free tables or to a data dictionary; it
// opens Tables, whose Cursors walk the rows in an index order by key (never by OFFSET), and
// runs Statements. Every failure is a StoreError carrying the store's own code and text
// (docs/store.md lists them). Texts are bytes of the ANSI code page, stored unchanged.
// Objects are used from one thread; a Table and a Statement must not outlive their Connection.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace store {

// The store's error codes. 5117 is the client library's answer when a statement has no count.
enum ErrorCode : int {
    ErrGeneric = 5000,
    ErrFolderNotFound = 5001,     // the connect path names no folder
    ErrDictionaryNotFound = 5002, // the connect path names no dictionary file
    ErrNotAStoreFile = 5003,      // a file that is not a table or dictionary of this store
    ErrLoginRefused = 5004,       // user name or password refused by the dictionary
    ErrNoServerType = 5005,       // the allowed server kinds leave no local server
    ErrBadColumns = 5006, // a table's real columns are not its metadata's, or a width out of range
    ErrForeignLog = 5007, // a write-ahead log beside a table file is not the file's own
    ErrTableNotFound = 5010, // no such table in the folder or the dictionary
    ErrIndexNotFound = 5011, // the table has no index of that name
    ErrColumnNotFound = 5012,
    ErrRowNotFound = 5013,    // the row was deleted by someone else
    ErrRecordLocked = 5014,   // another connection or process holds the row's lock
    ErrTextTooLong = 5015,    // a text longer than its column's width
    ErrWrongValueKind = 5016, // a value of the wrong kind for its column
    ErrRowIdRange = 5018,     // a row id below 1 in the file, or no row id left for a new row
    ErrSql = 5020,            // the engine refused or failed a statement
    ErrTooManyTables = 5021,  // a statement names more tables than can be attached
    ErrIo = 5030,             // the engine reported an I/O or corruption error
    ErrFileInUse = 5031,      // another program holds the file locked
    ErrReadOnly = 5032,       // the file or its folder cannot be written
    ErrDiskFull = 5033,       // the disk is full
    ErrNoRowCount = 5117,     // the executed statement gives no count of affected rows
};

class StoreError : public std::runtime_error {
public:
    StoreError(int code, const std::string& text) : std::runtime_error(text), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// Kinds of column. Text columns have a fixed width in bytes; the others have width 0.
enum class ColumnKind {
    Text,    // stored as TEXT, bytes unchanged; never longer than the width
    Integer, // 64-bit integer
    AutoInc, // integer filled by the store on insert, never written by a client
    Date,    // stored as TEXT "YYYY-MM-DD"
    Money,   // stored as REAL
    Logical, // stored as INTEGER 0 or 1
};

struct Column {
    std::string name;
    ColumnKind kind = ColumnKind::Text;
    int width = 0;
};

// A value as the store passes it: null, text (Text and Date columns), integer (Integer,
// AutoInc, Logical) or real (Money).
using Value = std::variant<std::monostate, std::string, std::int64_t, double>;

using RowId = std::int64_t;

// One row: its row id (the bookmark) and its values in the table's column order.
struct Row {
    RowId id = 0;
    std::vector<Value> values;
};

// A walk over a table's rows in one order: an index's key columns with the row id last, or
// the row id alone for the natural order. Every call is a keyed seek, so it costs the same at
// either end of a large table. Positions are given by a Row already seen (its key values and
// row id), so a row that was deleted or moved since still marks a place. A tight walk (a call
// going on from the row the last one ended on, within 20 ms) may be served from a short
// read-ahead, which a write through the same Table drops (docs/store.md).
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual std::string indexName() const = 0; // "" for the natural order
    virtual std::vector<Row> first(int n) = 0; // the first n rows, in order
    virtual std::vector<Row> last(int n) = 0;  // the last n rows, nearest the end first
    virtual std::vector<Row> after(const Row& from, int n) = 0; // n rows following `from`
    virtual std::vector<Row> before(const Row& from,
                                    int n) = 0;       // n rows preceding it, nearest first
    virtual std::int64_t count() = 0;                 // rows in the table (reads every leaf)
    virtual std::int64_t position(const Row& at) = 0; // rows ordered before `at`
};

// One open table: shared, readable and writable. Each write is one durable transaction.
class Table {
public:
    virtual ~Table() = default;
    virtual std::string name() const = 0;
    virtual const std::vector<Column>& columns() const = 0;
    virtual std::vector<std::string> indexNames() const = 0;
    // Key columns of an index, as column positions. Throws ErrIndexNotFound.
    virtual std::vector<int> indexKey(std::string_view indexName) const = 0;
    // A cursor in the order of the named index; "" gives the natural order. Names match
    // without regard to case. Throws ErrIndexNotFound.
    virtual std::unique_ptr<Cursor> openCursor(std::string_view indexName) = 0;
    // The row as stored now. Throws ErrRowNotFound.
    virtual Row read(RowId id) = 0;
    // Inserts a row (values in column order; an AutoInc value is ignored and filled) and
    // returns it as stored.
    virtual Row insert(const std::vector<Value>& values) = 0;
    // Writes the given columns of one row and returns the row as stored.
    virtual Row update(RowId id, const std::vector<std::pair<int, Value>>& changes) = 0;
    virtual void remove(RowId id) = 0;
    // Record locks: seen by every connection and process; a lock dies with its holder.
    // lock() fails at once with ErrRecordLocked when another holder has the row.
    virtual void lock(RowId id) = 0;
    virtual void unlock(RowId id) = 0;
    virtual bool isLocked(RowId id) const = 0; // by this table object
};

// A prepared statement on a connection. The tables that its text names resolve through the
// connection (folder or dictionary).
class Statement {
public:
    virtual ~Statement() = default;
    virtual void execute() = 0;
    // Rows affected by the last execute(). Throws ErrNoRowCount when the statement gives none.
    virtual std::int64_t recordCount() const = 0;
};

enum ServerType : unsigned {
    ServerLocal = 1,
    ServerRemote = 2,
    ServerInternet = 4,
};

struct ConnectOptions {
    std::string path;     // Windows form: a folder, or a ".ADD" dictionary file
    std::string user;     // sent to a dictionary; empty for a folder
    std::string password; // never logged or stored
    unsigned serverTypes = ServerLocal | ServerRemote;
};

// A connect path names a data dictionary when its text, upper-cased, contains ".ADD" anywhere;
// any other names a folder of free tables.
bool isDictionaryPath(std::string_view connectPath);

class Connection {
public:
    // Connects to a folder of free tables or to a data dictionary (isDictionaryPath). Throws
    // StoreError.
    static std::unique_ptr<Connection> connect(const ConnectOptions& options);
    virtual ~Connection() = default;
    virtual bool isDictionary() const = 0;
    virtual std::string path() const = 0;
    // The dictionary's default index for a table, or none (also on a folder connection).
    virtual std::optional<std::string> defaultIndex(std::string_view tableName) const = 0;
    // On a dictionary connection `table` is a table name ("MWTRN.ADT" or "MWTRN"); on a folder
    // connection a path to a free table file, absolute or relative to the current folder.
    virtual std::unique_ptr<Table> openTable(std::string_view table) = 0;
    virtual std::unique_ptr<Statement> prepare(std::string_view sql) = 0;
    // Ends the connection. Safe to call twice.
    virtual void disconnect() = 0;
};

} // namespace store
