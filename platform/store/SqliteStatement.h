// One prepared SQLite statement, owned and finalized on destruction. Binding and reading are
// in the store's value terms; step() reports a row or the end, and raises the store's error
// for anything else. reset() ends the read so that no snapshot is held between calls.
#pragma once

#include "store/Store.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace store {

class SqliteDatabase;

class SqliteStatement {
public:
    // Prepares the first statement of `sql`; `consumed`, when given, receives how many bytes
    // it took (the rest may hold further statements). Throws StoreError (ErrSql).
    SqliteStatement(SqliteDatabase& db, std::string_view sql, std::size_t* consumed = nullptr);
    bool isEmpty() const { return m_stmt == nullptr; } // the text held only blanks or comments
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters count from 1, as in SQLite.
    void bind(int index, const Value& value);
    void bindInt(int index, std::int64_t value);
    void bindText(int index, std::string_view bytes);

    bool step(); // true: a row is there; false: done
    void reset();

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const; // the stored bytes, unchanged
    // The column's value read as the given kind expects it; null stays null.
    Value value(int column, ColumnKind kind) const;

    sqlite3_stmt* handle() const { return m_stmt; }

private:
    SqliteDatabase& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace store
