/*
 * Opens one table file and serves its rows through a single SQLite handle. The schema read at
 * opening shapes the SQL texts, and each text is prepared once, cached, and reset after use.
 * Update and remove take the row's record lock before their transaction starts, while insert draws
 * a fresh id inside its transaction and takes no lock. The three writes raise a shared counter,
 * whose address the cursors are given, and commit as their last step, so an exception on the way
 * leaves before the commit.
 */
#include "store/LocalTable.h"

#include "store/ConnectionLocks.h"
#include "store/IndexCursor.h"
#include "store/RowInsert.h"
#include "store/SqlName.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"
#include "store/StatementReset.h"
#include "store/ValueRules.h"

#include <algorithm>
#include <limits>

#include <sys/stat.h>

namespace store {

namespace {

std::unique_ptr<SqliteDatabase> openTableFile(const std::string& nativePath,
                                              const std::string& givenName) {
    struct stat info {};
    // Tested before opening so that a missing file, or a folder of that name, is reported under
    // the name the caller gave and not as an SQLite open error.
    if (::stat(nativePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        throw StoreError(ErrTableNotFound, "Table not found: " + givenName);
    auto db = std::make_unique<SqliteDatabase>(nativePath, SqliteDatabase::Mode::ReadWrite);
    db->refuseForeignLog("main", nativePath);
    db->requireWritable("main", nativePath);
    try {
        db->useRollbackJournal();
    } catch (const StoreError& error) {
        if (error.code() == ErrSql || error.code() == ErrNotAStoreFile)
            throw StoreError(ErrNotAStoreFile, "Not a table of this store: " + nativePath);
        throw;
    }
    return db;
}

[[noreturn]] void rowNotFound(RowId id) {
    throw StoreError(ErrRowNotFound,
                     "The record was deleted by another user (row " + std::to_string(id) + ")");
}

} // namespace

// The members are built in the order of their declaration: the handle must be open before the
// schema is read from it, and the select list needs the schema. The lock file is not created here,
// only named.
LocalTable::LocalTable(const std::string& nativePath, const std::string& givenName,
                       std::shared_ptr<ConnectionLocks> connectionLocks)
    : m_db(openTableFile(nativePath, givenName)), m_schema(TableSchema::read(*m_db)),
      m_select(m_schema), m_locks(nativePath) {
    m_connectionLocks = std::move(connectionLocks);
    if (m_connectionLocks)
        m_connectionLocks->add(&m_locks);
}

LocalTable::~LocalTable() {
    // The shared registry was given the address of m_locks, so it has to forget it before that
    // member is destroyed.
    if (m_connectionLocks)
        m_connectionLocks->remove(&m_locks);
    m_statements.clear(); // finalized before the handle closes
}

std::vector<std::string> LocalTable::indexNames() const {
    std::vector<std::string> names;
    for (const IndexInfo& info : m_schema.indexes())
        names.push_back(info.name);
    return names;
}

const IndexInfo& LocalTable::index(std::string_view indexName) const {
    const IndexInfo* info = m_schema.findIndex(indexName);
    if (!info)
        throw StoreError(ErrIndexNotFound, "Index not found: " + std::string(indexName));
    return *info;
}

std::vector<int> LocalTable::indexKey(std::string_view indexName) const {
    return index(indexName).key;
}

// An empty name asks for a cursor with no index and no key columns. The write counter goes in by
// address, so that writes made after the opening can be noticed too.
std::unique_ptr<Cursor> LocalTable::openCursor(std::string_view indexName) {
    if (indexName.empty())
        return std::make_unique<IndexCursor>(*m_db, m_schema, m_select, std::string(),
                                             std::vector<int>{}, &m_writeGeneration);
    const IndexInfo& info = index(indexName);
    return std::make_unique<IndexCursor>(*m_db, m_schema, m_select, info.name, info.key,
                                         &m_writeGeneration);
}

// The whole SQL text is the key. When preparing throws, the empty slot stays in the map and the
// next call tries again. The returned reference stays good while other texts are added, since the
// map holds pointers.
SqliteStatement& LocalTable::cached(const std::string& sql) {
    auto& slot = m_statements[sql];
    if (!slot)
        slot = std::make_unique<SqliteStatement>(*m_db, sql);
    return *slot;
}

// Starts no transaction of its own, so insert() and update() see their uncommitted row here. The
// Row is built before the reset ends the statement.
Row LocalTable::readInside(RowId id) {
    SqliteStatement& statement = cached(m_select.sql() + " WHERE rowid = ?1");
    StatementReset done(statement);
    statement.bindInt(1, id);
    if (!statement.step())
        rowNotFound(id);
    return m_select.read(statement);
}

Row LocalTable::read(RowId id) {
    return readInside(id);
}

// The next row id: the metadata's, or one above the highest row when another program added
// rows past it. Row ids are never reused; the last one the 64-bit range holds is never given,
// so that the next one after it is never computed: inserts then end with an error.
RowId LocalTable::nextRowId() {
    constexpr RowId kLast = std::numeric_limits<RowId>::max();
    RowId next = 1;
    {
        // A counter stored as anything but an integer gives no result row, and next stays 1 until
        // the highest row is looked at.
        SqliteStatement& meta =
            cached("SELECT value FROM _brenlo_meta WHERE key = 'next_row_id' AND "
                   "typeof(value) = 'integer'");
        StatementReset done(meta);
        if (meta.step())
            next = std::max<RowId>(next, meta.integer(0));
    }
    {
        SqliteStatement& highest =
            cached("SELECT rowid FROM " + quoted(m_schema.name()) + " ORDER BY rowid DESC LIMIT 1");
        StatementReset done(highest);
        if (highest.step()) {
            const RowId top = highest.integer(0);
            // With 7 in the metadata and 12 as the highest row the result is 13; with 20 in the
            // metadata it stays 20. The test for kLast keeps top + 1 from overflowing.
            next = top == kLast ? kLast : std::max(next, top + 1);
        }
    }
    if (next == kLast)
        throw StoreError(ErrRowIdRange,
                         "Table '" + m_schema.name() + "' has no row id left for a new row");
    return next;
}

Row LocalTable::insert(const std::vector<Value>& values) {
    const auto& columns = m_schema.columns();
    // Checked before the counter and the transaction are touched, so refused values cost no lock
    // on the file.
    const std::vector<Value> stored = checkedRow(columns, values);

    ++m_writeGeneration;
    SqliteTransaction transaction(*m_db);
    // Read inside the transaction: outside it, two writers could draw the same id.
    const RowId id = nextRowId();
    {
        SqliteStatement& statement = cached(insertRowSql(m_schema.name(), columns));
        StatementReset done(statement);
        bindRow(statement, columns, id, stored);
        statement.step();
    }
    {
        SqliteStatement& meta =
            cached("UPDATE _brenlo_meta SET value = ?1 WHERE key = 'next_row_id'");
        StatementReset done(meta);
        // Cannot overflow, because nextRowId() refuses the highest id.
        meta.bindInt(1, id + 1);
        meta.step();
    }
    Row row = readInside(id);
    transaction.commit();
    return row;
}

// Checks the changes and folds them to one assignment per column, then writes them under the row's
// lock. A list that is empty or names only AutoInc columns writes nothing, yet still takes the
// lock and returns the row as it stands.
Row LocalTable::update(RowId id, const std::vector<std::pair<int, Value>>& changes) {
    const auto& columns = m_schema.columns();
    std::vector<std::pair<int, Value>> written;
    for (const auto& [position, value] : changes) {
        if (position < 0 || position >= static_cast<int>(columns.size()))
            throw StoreError(ErrColumnNotFound, "Column not found: " + std::to_string(position));
        if (columns[position].kind == ColumnKind::AutoInc)
            continue; // filled by the store, never written by a client
        Value checked = checkedValue(columns[position], value);
        // A column named twice keeps its last value: changes {2, a} and {2, b} become one
        // assignment of b.
        auto same = std::find_if(written.begin(), written.end(),
                                 [&](const auto& w) { return w.first == position; });
        if (same != written.end())
            same->second = std::move(checked);
        else
            written.emplace_back(position, std::move(checked));
    }
    // Declared before the transaction, so it is destroyed after it: the row stays locked until the
    // transaction has ended.
    RecordLockFile::ForWrite held(m_locks, id);
    ++m_writeGeneration;
    SqliteTransaction transaction(*m_db);
    if (!written.empty()) {
        std::string sql = "UPDATE " + quoted(m_schema.name()) + " SET ";
        // Changes to columns A and B of table T give UPDATE "T" SET "A" = ?1, "B" = ?2 WHERE rowid
        // = ?3. Each set and order of columns is a text of its own in the cache.
        for (std::size_t i = 0; i < written.size(); ++i)
            sql += (i ? ", " : "") + quoted(columns[written[i].first].name) + " = ?" +
                   std::to_string(i + 1);
        sql += " WHERE rowid = ?" + std::to_string(written.size() + 1);
        SqliteStatement& statement = cached(sql);
        StatementReset done(statement);
        for (std::size_t i = 0; i < written.size(); ++i)
            statement.bind(static_cast<int>(i) + 1, written[i].second);
        statement.bindInt(static_cast<int>(written.size()) + 1, id);
        statement.step();
        // SQLite counts matched rows even when the new values equal the old, so zero means that
        // the row is gone.
        if (m_db->changes() == 0)
            rowNotFound(id);
    }
    Row row = readInside(id);
    transaction.commit();
    return row;
}

void LocalTable::remove(RowId id) {
    RecordLockFile::ForWrite held(m_locks, id);
    ++m_writeGeneration;
    SqliteTransaction transaction(*m_db);
    {
        SqliteStatement& statement =
            cached("DELETE FROM " + quoted(m_schema.name()) + " WHERE rowid = ?1");
        StatementReset done(statement);
        statement.bindInt(1, id);
        statement.step();
        // Deleting a row that does not exist is no SQL error; the count is what reveals it.
        if (m_db->changes() == 0)
            rowNotFound(id);
    }
    transaction.commit();
}

} // namespace store
