// The shape of a new free table: its name (upper case, the file's base name), its columns in
// order and its indexes (each a name and its key columns). TableFileWriter makes a file of it.
#pragma once

#include "store/Store.h"

#include <string>
#include <vector>

namespace store {

struct IndexDefinition {
    std::string name;                 // e.g. "idxProvider", "Primary"
    std::vector<std::string> columns; // key columns, most significant first
};

struct TableDefinition {
    std::string name; // e.g. "MWTRN"
    std::vector<Column> columns;
    std::vector<IndexDefinition> indexes;
    int codePage = 1252;
};

} // namespace store
