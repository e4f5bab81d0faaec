// The rows behind a MemoryDataSet, shared so that a test can look at them after the data set is
// gone or give two data sets the same rows. Rows stay in bookmark order: bookmarks are handed
// out from 1 upwards and a new row always goes to the end.
#pragma once

#include "db/DataSet.h"

#include <cstdint>
#include <string>
#include <vector>

struct MemoryTable {
    std::vector<TFieldDef> defs;
    std::vector<TRecordData> rows; // by bookmark
    std::int64_t nextBookmark = 1;
    int postCount = 0;

    // Missing values are null; returns the new row's bookmark.
    std::int64_t addRow(std::vector<TValue> values);
    // The row as "v1|v2|..." (null as "~"), or "(none)" when no row has that bookmark.
    std::string storedRow(std::int64_t bookmark) const;
};
