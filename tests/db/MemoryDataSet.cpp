/*
 * Keeps rows in a shared table and serves them to TDataSet through its fetch and post hooks. Each
 * ordered fetch sorts a fresh copy of the table, cuts it to the rows asked for and adds their
 * number to a counter. An edit takes a lock on the row's bookmark, which a successful post, a
 * cancel, a delete or a close releases. A bookmark is the identity of a row throughout, so a row
 * can be found again after others have come or gone.
 */
#include "MemoryDataSet.h"

#include "db/DBError.h"

#include <algorithm>

// Numbers go through std::to_string, so a double shows six decimals: 1.5 becomes "1.500000". An
// empty string adds nothing between the bars and so stays distinct from null.
std::string rowText(const std::vector<TValue>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += "|";
        const TValue& v = values[i];
        if (const auto* s = std::get_if<std::string>(&v))
            text += *s;
        else if (const auto* n = std::get_if<std::int64_t>(&v))
            text += std::to_string(*n);
        else if (const auto* r = std::get_if<double>(&v))
            text += std::to_string(*r);
        else
            text += "~";
    }
    return text;
}

std::int64_t MemoryTable::addRow(std::vector<TValue> values) {
    // A short row is padded with default values and a long one is cut, so a column number valid
    // for defs is valid for the row too.
    values.resize(defs.size());
    rows.push_back(TRecordData{nextBookmark, std::move(values)});
    // The row was stored with the number before the increment, and that number is returned.
    // Numbers only grow, so appending keeps the table in bookmark order and a deleted row's
    // bookmark is not given out again.
    return nextBookmark++;
}

std::string MemoryTable::storedRow(std::int64_t bookmark) const {
    for (const auto& row : rows) {
        if (row.bookmark == bookmark)
            return rowText(row.values);
    }
    return "(none)";
}

MemoryDataSet::MemoryDataSet(std::vector<TFieldDef> defs, QObject* owner)
    : MemoryDataSet(std::make_shared<MemoryTable>(MemoryTable{std::move(defs), {}, 1, 0}), owner) {}

MemoryDataSet::MemoryDataSet(std::shared_ptr<MemoryTable> table, QObject* owner)
    : TDataSet(owner), m_table(std::move(table)) {}

MemoryDataSet::~MemoryDataSet() {
    // This has to happen here, while the overrides and members still exist: once ~TDataSet runs, a
    // virtual call no longer reaches internalClose of this class.
    closeForDestruction();
}

std::vector<std::string> MemoryDataSet::storedRows() const {
    std::vector<std::string> result;
    for (const auto& row : m_table->rows)
        result.push_back(rowText(row.values));
    return result;
}

std::string MemoryDataSet::storedRow(std::int64_t bookmark) const {
    return m_table->storedRow(bookmark);
}

void MemoryDataSet::removeStored(std::int64_t bookmark) {
    // The locks are left alone and an unknown bookmark removes nothing. A later post to the
    // removed row ends in "row vanished".
    std::erase_if(m_table->rows,
                  [bookmark](const TRecordData& row) { return row.bookmark == bookmark; });
}

// Equal column values fall back to the bookmark, so two different rows never tie. With "A" at
// bookmarks 1 and 2, fetchAfter from row 1 still finds row 2; comparing the column alone would
// skip it.
bool MemoryDataSet::before(const TRecordData& a, const TRecordData& b) const {
    if (m_orderColumn >= 0) {
        const auto column = static_cast<size_t>(m_orderColumn);
        if (a.values[column] != b.values[column])
            return a.values[column] < b.values[column];
    }
    return a.bookmark < b.bookmark;
}

std::vector<TRecordData> MemoryDataSet::ordered() const {
    std::vector<TRecordData> rows = m_table->rows;
    std::sort(rows.begin(), rows.end(),
              [this](const TRecordData& a, const TRecordData& b) { return before(a, b); });
    return rows;
}

std::vector<TRecordData> MemoryDataSet::counted(std::vector<TRecordData> rows) {
    // The ordered fetches pass through here; fetchBookmark does not, so looking up a single row
    // leaves the counter unchanged.
    rowsHandedOver += static_cast<int>(rows.size());
    return rows;
}

std::vector<TFieldDef> MemoryDataSet::internalOpen() {
    ++openCount;
    return m_table->defs;
}

void MemoryDataSet::internalClose() {
    locks.clear();
}

std::vector<TRecordData> MemoryDataSet::fetchFirst(int n) {
    auto rows = ordered();
    if (static_cast<int>(rows.size()) > n)
        rows.resize(static_cast<size_t>(n));
    return counted(std::move(rows));
}

std::vector<TRecordData> MemoryDataSet::fetchLast(int n) {
    auto rows = ordered();
    // Reversing before the cut keeps the end of the order. For rows 1 to 5 and n = 3 the result is
    // 5, 4, 3, the last row first.
    std::reverse(rows.begin(), rows.end());
    if (static_cast<int>(rows.size()) > n)
        rows.resize(static_cast<size_t>(n));
    return counted(std::move(rows));
}

std::vector<TRecordData> MemoryDataSet::fetchAfter(const TRecordData& from, int n) {
    std::vector<TRecordData> result;
    for (const auto& row : ordered()) {
        if (static_cast<int>(result.size()) == n)
            break;
        // Only the position of from matters, so it need not be in the table any more: the rows
        // after a deleted one are still found.
        if (before(from, row))
            result.push_back(row);
    }
    return counted(std::move(result));
}

std::vector<TRecordData> MemoryDataSet::fetchBefore(const TRecordData& from, int n) {
    std::vector<TRecordData> result;
    auto rows = ordered();
    // Walking backwards gives the nearest row first: before row 5 with n = 2 come 4 and then 3.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (static_cast<int>(result.size()) == n)
            break;
        if (before(*it, from))
            result.push_back(*it);
    }
    return counted(std::move(result));
}

std::optional<TRecordData> MemoryDataSet::fetchBookmark(std::int64_t bookmark) {
    for (const auto& row : m_table->rows) {
        if (row.bookmark == bookmark)
            return row;
    }
    return std::nullopt;
}

void MemoryDataSet::internalEdit(const TRecordData& row) {
    // The refusal comes before the insert, so a refused edit leaves no lock behind. The text is
    // not reset here and refuses further edits until it is emptied.
    if (!refuseLockWith.empty())
        throw EDatabaseError(name().toStdString(), refuseLockWith);
    locks.insert(row.bookmark);
}

void MemoryDataSet::internalCancel(const TRecordData& row) {
    locks.erase(row.bookmark);
}

TRecordData MemoryDataSet::internalPost(const std::optional<TRecordData>& original,
                                        const std::vector<std::pair<int, TValue>>& changes) {
    // A refused post is not counted, changes no row and keeps the lock taken by internalEdit.
    if (!refusePostWith.empty())
        throw EDatabaseError(name().toStdString(), refusePostWith);
    ++m_table->postCount;
    if (!original) {
        // Columns missing from changes keep a default value in a new row.
        std::vector<TValue> values(m_table->defs.size());
        for (const auto& [column, value] : changes)
            values[static_cast<size_t>(column)] = value;
        const auto bookmark = m_table->addRow(values);
        return *fetchBookmark(bookmark);
    }
    for (auto& row : m_table->rows) {
        if (row.bookmark == original->bookmark) {
            // Only the changed columns are written; the others keep what the table holds now, not
            // what original held.
            for (const auto& [column, value] : changes)
                row.values[static_cast<size_t>(column)] = value;
            locks.erase(row.bookmark);
            return row;
        }
    }
    // Reached when the row was removed after it was read. The post has been counted by then, and
    // the lock stays.
    throw EDatabaseError(name().toStdString(), "row vanished");
}

void MemoryDataSet::internalDelete(const TRecordData& row) {
    removeStored(row.bookmark);
    locks.erase(row.bookmark);
}

std::int64_t MemoryDataSet::internalRecordCount() {
    ++countRequests;
    return static_cast<std::int64_t>(m_table->rows.size());
}

std::int64_t MemoryDataSet::internalRecNo(const TRecordData& row) {
    ++countRequests;
    const auto rows = ordered();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].bookmark == row.bookmark)
            return static_cast<std::int64_t>(i) + 1;
    }
    // Places count from 1 in the current order, so -1 cannot be mistaken for one.
    return -1;
}
