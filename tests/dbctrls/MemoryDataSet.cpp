/*
 * Serves the fetch, post, delete and count requests of TDataSet straight from a vector of records.
 * Bookmarks come from a counter that only grows and new rows go to the end, so the vector stays
 * sorted and rows are found by binary search. Fetches hand out copies and add their number to
 * rowsFetched. Opening returns the column definitions and closing does nothing, so rows outlast a
 * close.
 */
#include "MemoryDataSet.h"

#include "db/DBError.h"

#include <algorithm>

MemoryDataSet::MemoryDataSet(std::vector<TFieldDef> defs, QObject* owner)
    : TDataSet(owner), m_defs(std::move(defs)) {
    // The overrides pass name() to EDatabaseError, and the tests expect messages that start with
    // "MemoryTable: ".
    setObjectName("MemoryTable");
}

std::vector<TFieldDef> MemoryDataSet::idNameDefs(int nameSize) {
    return {TFieldDef{"Id", TFieldType::ftInteger, 0, false},
            TFieldDef{"Name", TFieldType::ftString, nameSize, false}};
}

void MemoryDataSet::addRow(std::vector<TValue> values) {
    // Pads a short row with default values and cuts a long one, so that each column has a slot;
    // internalPost needs this when it adds an empty row and then fills it by index.
    values.resize(m_defs.size());
    // A delete does not lower the counter: after rows 1, 2, 3 and the removal of 3, the next row
    // gets 4.
    m_rows.push_back(TRecordData{m_nextBookmark++, std::move(values)});
}

void MemoryDataSet::fillIdName(int count) {
    for (int i = 1; i <= count; ++i)
        addRow({TValue{std::int64_t{i}}, TValue{"Name " + std::to_string(i)}});
}

void MemoryDataSet::overwrite(std::size_t row, std::size_t column, TValue value) {
    // at() throws std::out_of_range for a row or column that does not exist.
    m_rows.at(row).values.at(column) = std::move(value);
}

std::string MemoryDataSet::textAt(std::size_t row, std::size_t column) const {
    const TValue& v = m_rows.at(row).values.at(column);
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    // Values other than text and integers, unset ones included, read as empty text.
    return {};
}

std::vector<TFieldDef> MemoryDataSet::internalOpen() {
    return m_defs;
}

// Returns the index of the first row whose bookmark is not below the given one, or the row count
// if there is none. With bookmarks 1, 3, 4 a search for 2 gives index 1, so callers that need an
// exact match must compare the bookmark afterwards.
std::size_t MemoryDataSet::lowerBound(std::int64_t bookmark) const {
    return static_cast<std::size_t>(
        std::lower_bound(m_rows.begin(), m_rows.end(), bookmark,
                         [](const TRecordData& r, std::int64_t b) { return r.bookmark < b; }) -
        m_rows.begin());
}

std::vector<TRecordData> MemoryDataSet::take(std::size_t from, std::size_t to) const {
    std::vector<TRecordData> result;
    for (std::size_t i = from; i < to && i < m_rows.size(); ++i)
        result.push_back(m_rows[i]);
    return result;
}

std::vector<TRecordData> MemoryDataSet::fetchFirst(int n) {
    // A negative n would become a huge count in the cast, so it is raised to 0 first.
    auto result = take(0, static_cast<std::size_t>(std::max(n, 0)));
    rowsFetched += static_cast<std::int64_t>(result.size());
    return result;
}

std::vector<TRecordData> MemoryDataSet::fetchLast(int n) {
    std::vector<TRecordData> result;
    // Walks backwards, so the last row comes first: with 5 rows and n = 2 the result is rows 5 and
    // 4.
    for (std::size_t i = m_rows.size(); i > 0 && static_cast<int>(result.size()) < n; --i)
        result.push_back(m_rows[i - 1]);
    rowsFetched += static_cast<std::int64_t>(result.size());
    return result;
}

std::vector<TRecordData> MemoryDataSet::fetchAfter(const TRecordData& from, int n) {
    std::size_t start = lowerBound(from.bookmark);
    // Steps over `from` only if it still exists. If it was deleted, start is already at its
    // successor, and another step would skip a row.
    if (start < m_rows.size() && m_rows[start].bookmark == from.bookmark)
        ++start;
    auto result = take(start, start + static_cast<std::size_t>(std::max(n, 0)));
    rowsFetched += static_cast<std::int64_t>(result.size());
    return result;
}

std::vector<TRecordData> MemoryDataSet::fetchBefore(const TRecordData& from, int n) {
    std::vector<TRecordData> result;
    // The row before this index is the right neighbour whether or not `from` still exists. The
    // nearest row comes first: before row 4 with n = 2 come 3 and 2.
    for (std::size_t i = lowerBound(from.bookmark); i > 0 && static_cast<int>(result.size()) < n;
         --i)
        result.push_back(m_rows[i - 1]);
    rowsFetched += static_cast<std::int64_t>(result.size());
    return result;
}

std::optional<TRecordData> MemoryDataSet::fetchBookmark(std::int64_t bookmark) {
    const std::size_t i = lowerBound(bookmark);
    if (i < m_rows.size() && m_rows[i].bookmark == bookmark) {
        ++rowsFetched;
        return m_rows[i];
    }
    return std::nullopt;
}

void MemoryDataSet::internalEdit(const TRecordData& row) {
    // The default lockedBookmark of 0 locks nothing, since bookmarks start at 1.
    if (row.bookmark == lockedBookmark)
        throw EDatabaseError(name().toStdString(), "Record locked by another user");
}

TRecordData MemoryDataSet::internalPost(const std::optional<TRecordData>& original,
                                        const std::vector<std::pair<int, TValue>>& changes) {
    // Thrown before a row is touched, so a refused post leaves the store as it was.
    if (!postError.empty())
        throw EDatabaseError(name().toStdString(), postError);
    TRecordData* row = nullptr;
    if (original) {
        const std::size_t i = lowerBound(original->bookmark);
        if (i >= m_rows.size() || m_rows[i].bookmark != original->bookmark)
            throw EDatabaseError(name().toStdString(), "Record not found");
        row = &m_rows[i];
    } else {
        // Without an original this is an insert, and the row goes to the end. Its address is taken
        // after the push, which may move the records.
        addRow({});
        row = &m_rows.back();
    }
    // Writes just the changed columns, so a change made to another column through overwrite()
    // survives.
    for (const auto& [column, value] : changes)
        row->values.at(static_cast<std::size_t>(column)) = value;
    return *row;
}

void MemoryDataSet::internalDelete(const TRecordData& row) {
    const std::size_t i = lowerBound(row.bookmark);
    // Deleting a row that is already gone does nothing, unlike a post to one, which throws.
    if (i < m_rows.size() && m_rows[i].bookmark == row.bookmark)
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
}

std::int64_t MemoryDataSet::internalRecordCount() {
    ++countCalls;
    return static_cast<std::int64_t>(m_rows.size());
}

std::int64_t MemoryDataSet::internalRecNo(const TRecordData& row) {
    ++recNoCalls;
    // Record numbers start at 1; for a deleted row this is the number its successor now has.
    return static_cast<std::int64_t>(lowerBound(row.bookmark)) + 1;
}
