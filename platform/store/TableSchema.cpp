/*
 * Writes a table's layout into a database and reads it back with checks. createTables() records
 * each column in the metadata and puts the same column into the CREATE TABLE text, so the two
 * agree from the start. read() goes the other way: it loads the metadata, has checkTable() compare
 * it with the real table, then turns each index's column names into positions. Those positions
 * refer to the column order loaded first, so the steps cannot be swapped.
 */
#include "store/TableSchema.h"

#include "ansi/CodePage.h"
#include "store/SqlName.h"
#include "store/SqlTokenizer.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteStatement.h"

#include <sqlite3.h>

#include <algorithm>

namespace store {

namespace {

// Folds ASCII letters only, as SQLite does for its own identifiers. The sizes are compared first
// because std::equal would otherwise read past the end of a shorter b.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return ansi::upperAscii(x) == ansi::upperAscii(y);
           });
}

// Must suit what checkedValue() lets through: a date stays text, a money amount is a double, and a
// logical value is the integer 0 or 1.
const char* sqlType(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Date:
        return "TEXT";
    case ColumnKind::Money:
        return "REAL";
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
    case ColumnKind::Logical:
        return "INTEGER";
    }
    return "";
}

// The key columns of "CREATE INDEX name ON table(column, ...)" where each is a plain name, as
// createIndexSql() writes it; none for any other form (an expression, a collation, DESC).
std::optional<std::vector<std::string>> plainIndexColumns(const std::string& sql) {
    const std::vector<SqlToken> tokens = tokenizeSql(sql);
    std::size_t k = 0;
    while (k < tokens.size() && !tokens[k].is('('))
        ++k;
    std::vector<std::string> columns;
    // Alternates between expecting a name and expecting a separator. For "(A, B)" it takes A, the
    // comma, B and the closing parenthesis, giving {A, B}. In "(A DESC)" the word after A is
    // neither comma nor parenthesis, so the result is none; an empty list fails as well.
    bool wantName = true;
    for (++k; k < tokens.size(); ++k) {
        const SqlToken& token = tokens[k];
        if (token.isBlank())
            continue;
        if (wantName && token.isName() && !token.isWord("COLLATE")) {
            columns.push_back(token.name());
            wantName = false;
        } else if (!wantName && token.is(',')) {
            wantName = true;
        } else if (!wantName && token.is(')')) {
            // Anything but blanks after the list, such as the WHERE of a partial index, makes the
            // form not plain.
            for (++k; k < tokens.size(); ++k)
                if (!tokens[k].isBlank())
                    return std::nullopt;
            return columns;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

[[noreturn]] void notATable(const SqliteDatabase& db) {
    throw StoreError(ErrNotAStoreFile, "Not a table of this store: " + db.path());
}

} // namespace

// These words are stored in the kind column of _brenlo_columns. Changing one would make read()
// refuse the files already written with it.
std::string TableSchema::kindName(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Text:
        return "text";
    case ColumnKind::Integer:
        return "integer";
    case ColumnKind::AutoInc:
        return "autoinc";
    case ColumnKind::Date:
        return "date";
    case ColumnKind::Money:
        return "money";
    case ColumnKind::Logical:
        return "logical";
    }
    return "";
}

// Searches through kindName(), so both directions share one set of words. The match is exact in
// case, and a new kind must be added to this list too.
std::optional<ColumnKind> TableSchema::kindFromName(std::string_view name) {
    for (ColumnKind kind : {ColumnKind::Text, ColumnKind::Integer, ColumnKind::AutoInc,
                            ColumnKind::Date, ColumnKind::Money, ColumnKind::Logical})
        if (kindName(kind) == name)
            return kind;
    return std::nullopt;
}

TableSchema TableSchema::read(SqliteDatabase& db) {
    TableSchema schema;
    try {
        SqliteStatement meta(db, "SELECT key, value FROM _brenlo_meta");
        std::string kind;
        while (meta.step()) {
            const std::string key = meta.text(0);
            if (key == "kind")
                kind = meta.text(1);
            else if (key == "table_name")
                schema.m_name = meta.text(1);
        }
        // Checked before the columns are read, because the later error messages and the index
        // query use the table name.
        if (kind != "table" || schema.m_name.empty())
            notATable(db);
        SqliteStatement columns(db,
                                "SELECT name, kind, width FROM _brenlo_columns ORDER BY position");
        while (columns.step()) {
            const auto columnKind = kindFromName(columns.text(1));
            if (!columnKind)
                notATable(db);
            // Kept in 64 bits until the range check has passed, so a huge stored width cannot turn
            // into a small int. For kinds other than text the stored width is ignored and becomes
            // 0.
            const std::int64_t width = columns.integer(2);
            const std::string name = columns.text(0);
            if (*columnKind == ColumnKind::Text && (width < 0 || width > kMaxTextWidth))
                throw StoreError(ErrBadColumns, "Table '" + schema.m_name + "': column '" + name +
                                                    "' has width " + std::to_string(width) +
                                                    "; a text column is at most " +
                                                    std::to_string(kMaxTextWidth) + " wide");
            schema.m_columns.push_back(Column{
                name, *columnKind, *columnKind == ColumnKind::Text ? static_cast<int>(width) : 0});
        }
    } catch (const StoreError& error) {
        // A database without the metadata tables fails as an SQL error, which the caller should
        // see as a foreign file. A bad width keeps its own ErrBadColumns.
        if (error.code() == ErrSql || error.code() == ErrNotAStoreFile)
            notATable(db);
        throw;
    }
    schema.checkTable(db);

    // Every index with its key columns: read from the CREATE INDEX text that the store wrote,
    // which costs no statement of its own; any other form is asked of SQLite.
    SqliteStatement indexes(
        db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
            "AND sql IS NOT NULL ORDER BY name");
    // The comparison with tbl_name is exact in case; createTables() uses one spelling for both the
    // metadata and the table.
    indexes.bindText(1, schema.m_name);
    while (indexes.step()) {
        IndexInfo index{indexes.text(0), {}};
        auto names = plainIndexColumns(indexes.text(1));
        if (!names) {
            names.emplace();
            SqliteStatement info(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
            info.bindText(1, index.name);
            while (info.step())
                names->push_back(info.text(0));
        }
        for (const std::string& name : *names) {
            // A key name that matches no column has no position to store, so the whole file is
            // refused rather than the index shortened.
            const int position = schema.columnPosition(name);
            if (position < 0)
                notATable(db);
            index.key.push_back(position);
        }
        schema.m_indexes.push_back(std::move(index));
    }
    return schema;
}

// The table's columns as SQLite has them must be the metadata's, each once: a column renamed
// or dropped behind the store's back would otherwise be read wrongly or not at all. The real
// columns are those of "SELECT *" (what `pragma table_info` lists, at a fraction of its cost),
// and the same statement's first row gives the lowest row id: row ids start at 1, 0 meaning
// "no row" above the store, and the lock file has no place for a negative one.
void TableSchema::checkTable(SqliteDatabase& db) const {
    std::vector<std::string> real;
    std::optional<std::int64_t> lowest;
    try {
        SqliteStatement first(db,
                              "SELECT rowid, * FROM " + quoted(m_name) + " ORDER BY rowid LIMIT 1");
        // Result column 0 is the row id, so the table's own columns start at 1. The names are
        // known before the first step, which lets an empty table be checked too.
        for (int i = 1; i < sqlite3_column_count(first.handle()); ++i)
            real.push_back(sqlite3_column_name(first.handle(), i));
        if (first.step())
            lowest = first.integer(0);
    } catch (const StoreError& error) {
        if (error.code() == ErrSql)
            notATable(db);
        throw;
    }
    const auto differ = [this](const std::string& column, const char* what) {
        return StoreError(ErrBadColumns, "Table '" + m_name + "': column '" + column + "' " + what);
    };
    for (const Column& column : m_columns)
        if (std::none_of(real.begin(), real.end(),
                         [&](const std::string& r) { return sameName(r, column.name); }))
            throw differ(column.name, "of its metadata is not in the table");
    for (const std::string& column : real)
        if (columnPosition(column) < 0)
            throw differ(column, "is not in the table's metadata");
    // SQLite allows no repeated column name in a table, so once both loops have passed, a
    // differing count means a repeat in the metadata. Metadata A, B, a against a real A, B passes
    // both loops, then fails here with 2 against 3.
    if (real.size() != m_columns.size())
        throw differ(m_columns.front().name, "is in the metadata twice");
    // An empty table gave no lowest id and passes.
    if (lowest && *lowest < 1)
        throw StoreError(ErrRowIdRange, "Table '" + m_name + "' holds row id " +
                                            std::to_string(*lowest) + "; row ids start at 1");
}

void TableSchema::createTables(SqliteDatabase& db, const TableDefinition& definition) {
    // The value column has no declared type, so SQLite keeps integers as integers and text as
    // text.
    db.exec("CREATE TABLE _brenlo_meta(key TEXT PRIMARY KEY, value)");
    db.exec("CREATE TABLE _brenlo_columns(position INTEGER PRIMARY KEY, name TEXT NOT NULL, "
            "kind TEXT NOT NULL, width INTEGER NOT NULL)");
    {
        SqliteStatement meta(db, "INSERT INTO _brenlo_meta(key, value) VALUES (?1, ?2)");
        const std::pair<const char*, Value> rows[] = {
            {"format_version", std::int64_t{kFormatVersion}},
            {"kind", std::string("table")},
            {"table_name", definition.name},
            {"code_page", std::int64_t{definition.codePage}},
            {"next_row_id", std::int64_t{1}},
        };
        for (const auto& [key, value] : rows) {
            meta.bindText(1, key);
            meta.bind(2, value);
            meta.step();
            // A statement that has been stepped must be reset before it can take new bindings.
            meta.reset();
        }
    }
    // The metadata rows and this text grow in the same loop, which keeps names, order and kinds
    // alike. At least one column is needed, since SQLite rejects an empty column list.
    std::string create = "CREATE TABLE " + quoted(definition.name) + "(";
    {
        SqliteStatement column(
            db, "INSERT INTO _brenlo_columns(position, name, kind, width) VALUES (?1, ?2, ?3, ?4)");
        for (std::size_t i = 0; i < definition.columns.size(); ++i) {
            const Column& c = definition.columns[i];
            column.bindInt(1, static_cast<std::int64_t>(i));
            column.bindText(2, c.name);
            column.bindText(3, kindName(c.kind));
            column.bindInt(4, c.kind == ColumnKind::Text ? c.width : 0);
            column.step();
            column.reset();
            create += (i ? ", " : "") + quoted(c.name) + " " + sqlType(c.kind);
        }
    }
    create += ")";
    db.exec(create);
}

std::string TableSchema::createIndexSql(const TableDefinition& definition,
                                        const IndexDefinition& index) {
    std::string sql = "CREATE INDEX " + quoted(index.name) + " ON " + quoted(definition.name) + "(";
    for (std::size_t i = 0; i < index.columns.size(); ++i)
        sql += (i ? ", " : "") + quoted(index.columns[i]);
    return sql + ")";
}

// The pointer leads into m_indexes, so it is good only as long as this schema object lives.
const IndexInfo* TableSchema::findIndex(std::string_view name) const {
    for (const IndexInfo& index : m_indexes)
        if (sameName(index.name, name))
            return &index;
    return nullptr;
}

int TableSchema::columnPosition(std::string_view name) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (sameName(m_columns[i].name, name))
            return static_cast<int>(i);
    return -1;
}

} // namespace store
