/*
 * Wraps SQLite's C calls for one prepared statement: the constructor compiles the text, the bind
 * methods fill parameters, step() runs it and the column readers fetch from the current row.
 * Failures in preparing, binding and stepping go through the SqliteDatabase, held by reference, so
 * it must outlive the statement. Columns may be read only after step() returned true and before
 * the next step() or reset().
 */
#include "store/SqliteStatement.h"

#include "store/SqliteDatabase.h"

#include <sqlite3.h>

namespace store {

SqliteStatement::SqliteStatement(SqliteDatabase& db, std::string_view sql, std::size_t* consumed)
    : m_db(db) {
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &m_stmt, &tail);
    // SQLite leaves tail just past the first statement: "SELECT 1; SELECT 2" gives 9, so a caller
    // can go on with the rest.
    if (consumed)
        *consumed = tail ? static_cast<std::size_t>(tail - sql.data()) : sql.size();
    if (rc != SQLITE_OK) {
        // The destructor does not run when a constructor throws, so the handle is released here.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        db.raise(rc);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_stmt);
}

// SQLITE_TRANSIENT makes SQLite copy the text during the call, so the value may be gone before
// step().
void SqliteStatement::bind(int index, const Value& value) {
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value))
        rc = sqlite3_bind_null(m_stmt, index);
    else if (const auto* text = std::get_if<std::string>(&value))
        rc = sqlite3_bind_text64(m_stmt, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    else if (const auto* number = std::get_if<std::int64_t>(&value))
        rc = sqlite3_bind_int64(m_stmt, index, *number);
    else
        rc = sqlite3_bind_double(m_stmt, index, std::get<double>(value));
    if (rc != SQLITE_OK)
        m_db.raise(rc);
}

void SqliteStatement::bindInt(int index, std::int64_t value) {
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_db.raise(rc);
}

void SqliteStatement::bindText(int index, std::string_view bytes) {
    const int rc = sqlite3_bind_text64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
    if (rc != SQLITE_OK)
        m_db.raise(rc);
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed run before the throw, so that the statement holds nothing open and can be
    // run again.
    sqlite3_reset(m_stmt);
    m_db.raise(rc);
}

void SqliteStatement::reset() {
    sqlite3_reset(m_stmt);
}

bool SqliteStatement::isNull(int column) const {
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const {
    return sqlite3_column_double(m_stmt, column);
}

std::string SqliteStatement::text(int column) const {
    // The text is fetched before its length, because fetching may convert the value and change its
    // byte count. Using the length keeps zero bytes inside the text, and NULL gives an empty
    // string.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int length = sqlite3_column_bytes(m_stmt, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
}

Value SqliteStatement::value(int column, ColumnKind kind) const {
    // Tested before any conversion, since the typed readers would turn NULL into 0 or an empty
    // text.
    if (isNull(column))
        return {};
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Date:
        return text(column);
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
    case ColumnKind::Logical:
        return integer(column);
    case ColumnKind::Money:
        return real(column);
    }
    return {};
}

} // namespace store
