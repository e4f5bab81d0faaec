// The store's Cursor: a walk in one index order (key columns, then the row id) or in the
// natural order (the row id alone). A move from a row is a short sequence of keyed seeks,
// from the deepest key level up: same key and a later row id, then same leading keys and a
// later value of the next key, and so on. NULL sorts first; a NULL key is matched with
// IS NULL and passed with IS NOT NULL, so every row is met once in each direction.
// Each seek's prepared statement is kept for the cursor's life and reset after use. A walk
// of many moves in a row is served partly from a short read-ahead (see ReadAhead).
#pragma once

#include "store/ReadAhead.h"
#include "store/RowSelect.h"
#include "store/Store.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace store {

class SqliteDatabase;
class SqliteStatement;
class TableSchema;

class IndexCursor : public Cursor {
public:
    // `key` holds column positions; empty for the natural order. The table's handle, schema,
    // select list and write counter (null: never written) outlive the cursor.
    IndexCursor(SqliteDatabase& db, const TableSchema& schema, const RowSelect& select,
                std::string indexName, std::vector<int> key,
                const std::uint64_t* writeGeneration = nullptr);
    ~IndexCursor() override;

    std::string indexName() const override { return m_indexName; }
    std::vector<Row> first(int n) override;
    std::vector<Row> last(int n) override;
    std::vector<Row> after(const Row& from, int n) override;
    std::vector<Row> before(const Row& from, int n) override;
    std::int64_t count() override;
    std::int64_t position(const Row& at) override;

private:
    // One seek: equality on the first `equal` key columns (IS NULL where the value is null),
    // then `bound` on the next column (or on the row id when all keys are equal).
    enum class Bound { None, Greater, Less, IsNull, NotNull };
    struct Seek {
        int equal = 0;
        Bound bound = Bound::None;
        bool ascending = true;
    };

    std::vector<Seek> seeksAfter(const std::vector<Value>& key) const;
    std::vector<Seek> seeksBefore(const std::vector<Value>& key) const;
    std::vector<Value> keyOf(const Row& row);
    SqliteStatement& statementFor(const Seek& seek, const std::vector<Value>& key, bool counting);
    int bindSeek(SqliteStatement& statement, const Seek& seek, const std::vector<Value>& key,
                 RowId id);
    std::vector<Row> walk(const Row& from, int n, bool forward);
    // The first n rows (forward) or the last n, nearest the end first; a new read-ahead starts.
    std::vector<Row> fromEnd(int n, bool forward);
    void collect(const std::vector<Seek>& seeks, const std::vector<Value>& key, RowId id, int n,
                 std::vector<Row>& rows);

    SqliteDatabase& m_db;
    const TableSchema& m_schema;
    const RowSelect& m_select;
    std::string m_indexName;
    std::vector<int> m_key;
    std::map<std::string, std::unique_ptr<SqliteStatement>> m_statements;
    ReadAhead m_readAhead;
};

} // namespace store
