#include "store/LocalStatement.h"

#include "ansi/CodePage.h"
#include "store/SqlName.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"
#include "store/StatementRowLocks.h"
#include "store/StatementText.h"
#include "store/TableNames.h"

#include <sqlite3.h>

#include <map>

#include <unistd.h>

namespace store {

namespace {

std::string schemaName(std::size_t i) {
    return "t" + std::to_string(i);
}

// SQLite's answer for a table that is neither attached nor known: "no such table: NAME".
std::optional<std::string> missingTable(const StoreError& error) {
    static const std::string prefix = "no such table: ";
    const std::string text = error.what();
    if (error.code() != ErrSql || text.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return text.substr(prefix.size());
}

// Whether a file can be begun a write on now, tried on a handle of its own without waiting.
bool isBusy(const std::string& file) {
    sqlite3* db = nullptr;
    bool busy = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr);
        busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    }
    sqlite3_close(db);
    return busy;
}

} // namespace

LocalStatement::LocalStatement(std::string_view sql, const TableFileResolver& resolve,
                               std::shared_ptr<const ConnectionLocks> connectionLocks)
    : m_db(std::string(), SqliteDatabase::Mode::Memory),
      m_rowLocks(std::make_unique<StatementRowLocks>(m_db, std::move(connectionLocks))) {
    const StatementText text(sql);
    m_givesRowCount = text.givesRowCount();
    const std::string written = ansi::upperAscii(text.writtenTable());

    std::vector<std::string> givenNames; // as the statement names each file's table
    for (const std::string& name : text.candidateTableNames()) {
        if (const auto file = resolve(name)) {
            m_files.push_back(*file);
            givenNames.push_back(ansi::upperAscii(bareTableName(name)));
            if (givenNames.back() == written)
                m_target = *file;
        }
    }
    if (static_cast<int>(m_files.size()) > kMaxAttachedTables)
        throw StoreError(ErrTooManyTables, "A statement may name at most " +
                                               std::to_string(kMaxAttachedTables) + " tables");
    // A dictionary may name a table otherwise than its file does: the statement then calls it
    // by the name in the file's metadata.
    std::map<std::string, std::string> fileTableNames;
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        attach(i, m_files[i]);
        std::string inFile;
        try {
            SqliteStatement name(m_db, "SELECT value FROM " + quoted(schemaName(i)) +
                                           "._brenlo_meta WHERE key = 'table_name' AND "
                                           "(SELECT value FROM " +
                                           quoted(schemaName(i)) +
                                           "._brenlo_meta WHERE key = 'kind') = 'table'");
            if (name.step())
                inFile = name.text(0);
        } catch (const StoreError& error) {
            if (error.code() != ErrSql && error.code() != ErrNotAStoreFile)
                SqliteDatabase::raiseFileError(error.code(), m_files[i],
                                               sqlite3_errmsg(m_db.handle()));
        }
        if (inFile.empty())
            throw StoreError(ErrNotAStoreFile, "Not a table of this store: " + m_files[i]);
        if (ansi::upperAscii(inFile) != givenNames[i])
            fileTableNames.emplace(givenNames[i], inFile);
        m_rowLocks->watch(schemaName(i), inFile, m_files[i]);
    }

    // The text may hold more than one statement; each is prepared now, in order.
    const std::string rewritten = text.forSqlite(fileTableNames);
    std::string_view rest = rewritten;
    while (!rest.empty()) {
        std::size_t consumed = 0;
        std::unique_ptr<SqliteStatement> statement;
        try {
            statement = std::make_unique<SqliteStatement>(m_db, rest, &consumed);
        } catch (const StoreError& error) {
            if (const auto table = missingTable(error))
                throw StoreError(ErrTableNotFound, "Table not found: " + *table);
            throw;
        }
        if (!statement->isEmpty())
            m_statements.push_back(std::move(statement));
        if (consumed == 0)
            break;
        rest.remove_prefix(consumed);
    }
}

LocalStatement::~LocalStatement() {
    m_statements.clear();
}

// Attached read-write, never created; a log beside it that is not its own is refused before
// anything reads the file, and a file made in WAL mode is switched to the rollback journal.
void LocalStatement::attach(std::size_t i, const std::string& file) {
    const std::string schema = schemaName(i);
    if (::access(file.c_str(), F_OK) != 0)
        throw StoreError(ErrTableNotFound, "Table not found: " + file);
    {
        // ATTACH reads the file at once, so its log is looked at on a handle of its own first.
        SqliteDatabase alone(file, SqliteDatabase::Mode::ReadWrite);
        alone.refuseForeignLog("main", file);
    }
    try {
        SqliteStatement attach(m_db, SqliteDatabase::attachSql(schema));
        attach.bindText(1, SqliteDatabase::fileUri(file));
        attach.step();
    } catch (const StoreError& error) {
        SqliteDatabase::raiseFileError(
            SqliteDatabase::isFileError(error.code()) ? error.code() : ErrIo, file, error.what());
    }
    try {
        m_db.useRollbackJournal(schema, file);
    } catch (const StoreError& error) {
        if (error.code() == ErrSql || error.code() == ErrNotAStoreFile)
            throw StoreError(ErrNotAStoreFile, "Not a table of this store: " + file);
        throw;
    }
}

// All the statements of the text go in one transaction, so that a failure in a later one
// leaves nothing of the earlier ones behind.
void LocalStatement::run() {
    SqliteTransaction transaction(m_db);
    m_rowLocks->take();
    for (auto& statement : m_statements) {
        try {
            while (statement->step()) {
            }
        } catch (...) {
            m_detail = sqlite3_errmsg(m_db.handle());
            statement->reset();
            throw;
        }
        statement->reset();
    }
    const std::int64_t changes = m_db.changes();
    transaction.commit();
    if (m_givesRowCount)
        m_count = changes;
}

void LocalStatement::execute() {
    m_count.reset();
    m_detail.clear();
    try {
        run();
    } catch (const StoreError& error) {
        const std::optional<StoreError> refusal = m_rowLocks->refusal();
        m_rowLocks->release();
        if (refusal)
            throw *refusal;
        if (!SqliteDatabase::isFileError(error.code()))
            throw;
        const std::string detail = m_detail.empty() ? std::string(error.what()) : m_detail;
        SqliteDatabase::raiseFileError(error.code(), failedFile(error.code()), detail);
    }
    m_rowLocks->release();
}

// SQLite does not say which attached file failed: a system error of a file's own descriptor
// names it; for a lock, the file another program holds now; for a file that cannot be
// written, the one that is read-only; else the file the statement writes.
std::string LocalStatement::failedFile(int code) const {
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        int lastErrno = 0;
        if (sqlite3_file_control(m_db.handle(), schemaName(i).c_str(), SQLITE_FCNTL_LAST_ERRNO,
                                 &lastErrno) == SQLITE_OK &&
            lastErrno != 0)
            return m_files[i];
    }
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        if (code == ErrFileInUse && isBusy(m_files[i]))
            return m_files[i];
        if (code == ErrReadOnly && sqlite3_db_readonly(m_db.handle(), schemaName(i).c_str()) == 1)
            return m_files[i];
    }
    if (!m_target.empty())
        return m_target;
    return m_files.empty() ? std::string("(no table)") : m_files.front();
}

std::int64_t LocalStatement::recordCount() const {
    if (!m_count)
        throw StoreError(ErrNoRowCount, "The statement gives no count of affected rows");
    return *m_count;
}

} // namespace store
