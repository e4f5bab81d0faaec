// The layout of a free table file as the store reads and writes it: the metadata tables
// `_brenlo_meta` (key, value: format_version, kind "table", table_name, code_page,
// next_row_id) and `_brenlo_columns` (position, name, kind, width), the data table itself
// and its SQLite indexes. docs/store.md describes the same layout for readers of the file.
#pragma once

#include "store/Store.h"
#include "store/TableDefinition.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class SqliteDatabase;

struct IndexInfo {
    std::string name;
    std::vector<int> key; // column positions
};

class TableSchema {
public:
    static constexpr int kFormatVersion = 1;
    // The widest text column: what a client library's character field holds at most, and
    // what a grid can still lay out.
    static constexpr std::int64_t kMaxTextWidth = 65530;

    // Reads the layout of an open table file. Throws ErrNotAStoreFile for a file that is no
    // table of this store, ErrBadColumns when its real columns are not its metadata's or a
    // width is out of range, ErrRowIdRange when it holds a row id below 1.
    static TableSchema read(SqliteDatabase& db);
    // Writes the metadata and the data table (not the indexes) into an empty database.
    static void createTables(SqliteDatabase& db, const TableDefinition& definition);
    // The SQL that makes one index of the definition.
    static std::string createIndexSql(const TableDefinition& definition,
                                      const IndexDefinition& index);

    static std::string kindName(ColumnKind kind);
    static std::optional<ColumnKind> kindFromName(std::string_view name);

    const std::string& name() const { return m_name; }
    const std::vector<Column>& columns() const { return m_columns; }
    const std::vector<IndexInfo>& indexes() const { return m_indexes; }
    const IndexInfo* findIndex(std::string_view name) const; // without regard to case
    int columnPosition(std::string_view name) const;         // -1 when absent

private:
    void checkTable(SqliteDatabase& db) const;

    std::string m_name;
    std::vector<Column> m_columns;
    std::vector<IndexInfo> m_indexes;
};

} // namespace store
