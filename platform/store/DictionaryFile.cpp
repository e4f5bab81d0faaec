/*
 * Keeps a data dictionary in one SQLite file: a meta table that identifies it, the users with
 * their password hashes, and the tables with their path and default index. An object comes either
 * from the constructor, which accepts an existing file only if its meta table says "dictionary",
 * or from create(), which builds a new one. After that each method runs a statement of its own on
 * m_db. Table names go through bareTableName both when stored and when looked up, so the two sides
 * agree.
 */
#include "store/DictionaryFile.h"

#include "store/SqliteDatabase.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"
#include "store/Store.h"
#include "store/TableNames.h"

#include <sys/stat.h>

namespace store {

namespace {

constexpr int kFormatVersion = 1;

[[noreturn]] void notADictionary(const std::string& path) {
    throw StoreError(ErrNotAStoreFile, "Not a data dictionary of this store: " + path);
}

// Columns are read by position: a SELECT whose rows come here must list name, path and
// default_index in that order. NULL becomes nullopt, which stays distinct from an empty name.
DictionaryTable tableFrom(const SqliteStatement& row) {
    DictionaryTable table{row.text(0), row.text(1), std::nullopt};
    if (!row.isNull(2))
        table.defaultIndex = row.text(2);
    return table;
}

} // namespace

DictionaryFile::DictionaryFile(const std::string& nativePath) : m_path(nativePath) {
    struct stat info {};
    // Checked before SQLite is involved, so that a missing file or a folder gets an error code of
    // its own. stat() follows links, so a link to a regular file is accepted.
    if (::stat(nativePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw StoreError(ErrDictionaryNotFound,
                         "The data dictionary '" + nativePath + "' does not exist");
    m_db = std::make_unique<SqliteDatabase>(nativePath, SqliteDatabase::Mode::ReadWrite);
    m_db->refuseForeignLog("main", nativePath);
    try {
        SqliteStatement kind(*m_db, "SELECT value FROM _brenlo_meta WHERE key = 'kind'");
        if (!kind.step() || kind.text(0) != "dictionary")
            notADictionary(nativePath);
    } catch (const StoreError& error) {
        // An SQL error while asking for the kind is taken to mean that the file is something else.
        // The exception thrown by notADictionary in the try block also lands here and is raised
        // again with the same text. Other codes pass unchanged, so a different failure is not
        // reported as a wrong kind of file.
        if (error.code() == ErrSql || error.code() == ErrNotAStoreFile)
            notADictionary(nativePath);
        throw;
    }
    // Comes after the kind check, so a file that was refused never gets this far.
    m_db->useRollbackJournal();
}

DictionaryFile DictionaryFile::create(const std::string& nativePath, int codePage) {
    struct stat info {};
    // Anything already at the path, even a folder, is refused.
    if (::stat(nativePath.c_str(), &info) == 0)
        throw StoreError(ErrIo, "The file '" + nativePath + "' exists already");
    DictionaryFile file;
    file.m_path = nativePath;
    file.m_db = std::make_unique<SqliteDatabase>(nativePath, SqliteDatabase::Mode::Create);
    SqliteDatabase& db = *file.m_db;
    // Has to come before the transaction, because SQLite does not change the journal mode inside
    // one.
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("PRAGMA synchronous = FULL");
    // The tables and the 'kind' row are committed together, so a file that carries the row the
    // constructor looks for has its tables too.
    SqliteTransaction transaction(db);
    db.exec("CREATE TABLE _brenlo_meta(key TEXT PRIMARY KEY, value)");
    // The collation of the name column also governs the lookups, the conflict checks and the ORDER
    // BY below: "Anna" and "ANNA" are one row. NOCASE folds only the ASCII letters, so names that
    // differ in the case of an accented letter remain two.
    db.exec("CREATE TABLE _brenlo_users(name TEXT PRIMARY KEY COLLATE NOCASE, password_hash TEXT "
            "NOT NULL)");
    db.exec("CREATE TABLE _brenlo_tables(name TEXT PRIMARY KEY COLLATE NOCASE, path TEXT NOT NULL, "
            "default_index TEXT)");
    db.exec("INSERT INTO _brenlo_meta(key, value) VALUES ('format_version', " +
            std::to_string(kFormatVersion) + "), ('kind', 'dictionary'), ('code_page', " +
            std::to_string(codePage) + ")");
    transaction.commit();
    return file;
}

// Defaulted here, where SqliteDatabase is a complete type, as destroying the owned database
// requires.
DictionaryFile::~DictionaryFile() = default;
DictionaryFile::DictionaryFile(DictionaryFile&&) noexcept = default;
DictionaryFile& DictionaryFile::operator=(DictionaryFile&&) noexcept = default;

void DictionaryFile::addUser(std::string_view name, std::string_view password, PasswordCost cost) {
    const std::string hash = PasswordHash::make(password, cost);
    // For a name that exists only the hash is replaced: adding "ANNA" after "Anna" changes the
    // password and keeps the spelling "Anna".
    SqliteStatement statement(
        *m_db, "INSERT INTO _brenlo_users(name, password_hash) VALUES (?1, ?2) "
               "ON CONFLICT(name) DO UPDATE SET password_hash = excluded.password_hash");
    statement.bindText(1, name);
    statement.bindText(2, hash);
    statement.step();
}

bool DictionaryFile::checkLogin(std::string_view name, std::string_view password) const {
    SqliteStatement statement(*m_db, "SELECT password_hash FROM _brenlo_users WHERE name = ?1");
    statement.bindText(1, name);
    if (!statement.step())
        return false;
    const std::string hash = statement.text(0);
    // The hash has been copied out, so the query can end here; otherwise it would keep its read
    // lock on the file while the password is verified.
    statement.reset();
    return PasswordHash::verify(hash, password);
}

void DictionaryFile::addTable(const DictionaryTable& table) {
    // An existing entry gets both the new path and the new default index. A table passed without
    // an index therefore erases the one stored before.
    SqliteStatement statement(
        *m_db, "INSERT INTO _brenlo_tables(name, path, default_index) VALUES (?1, ?2, ?3) "
               "ON CONFLICT(name) DO UPDATE SET path = excluded.path, "
               "default_index = excluded.default_index");
    statement.bindText(1, bareTableName(table.name));
    statement.bindText(2, table.path);
    statement.bind(3, table.defaultIndex ? Value{*table.defaultIndex} : Value{});
    statement.step();
}

void DictionaryFile::setDefaultIndex(std::string_view tableName,
                                     const std::optional<std::string>& indexName) {
    SqliteStatement statement(*m_db,
                              "UPDATE _brenlo_tables SET default_index = ?1 WHERE name = ?2");
    statement.bind(1, indexName ? Value{*indexName} : Value{});
    statement.bindText(2, bareTableName(tableName));
    statement.step();
    // SQLite counts the rows an UPDATE matches, even if the value stays the same, so 0 means that
    // no table has this name.
    if (m_db->changes() == 0)
        throw StoreError(ErrTableNotFound, "Table not found: " + std::string(tableName));
}

std::optional<DictionaryTable> DictionaryFile::table(std::string_view name) const {
    SqliteStatement statement(
        *m_db, "SELECT name, path, default_index FROM _brenlo_tables WHERE name = ?1");
    statement.bindText(1, bareTableName(name));
    if (!statement.step())
        return std::nullopt;
    return tableFrom(statement);
}

std::vector<DictionaryTable> DictionaryFile::tables() const {
    SqliteStatement statement(*m_db,
                              "SELECT name, path, default_index FROM _brenlo_tables ORDER BY name");
    std::vector<DictionaryTable> result;
    while (statement.step())
        result.push_back(tableFrom(statement));
    return result;
}

} // namespace store
