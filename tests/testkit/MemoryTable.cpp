/*
 * Appends rows under rising bookmarks and finds them again by a linear search.
 */
#include "MemoryTable.h"

#include "RowText.h"

std::int64_t MemoryTable::addRow(std::vector<TValue> values) {
    // Fits the row to the fields: surplus values are dropped.
    values.resize(defs.size());
    rows.push_back(TRecordData{nextBookmark, std::move(values)});
    return nextBookmark++;
}

std::string MemoryTable::storedRow(std::int64_t bookmark) const {
    for (const auto& row : rows) {
        if (row.bookmark == bookmark)
            return testkit::rowText(row.values);
    }
    return "(none)";
}
