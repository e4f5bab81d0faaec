/*
 * Answers the hooks of TDataSet from the rows of a shared MemoryTable. Each window fetch takes a
 * sorted copy from ordered(), cuts it to the asked size and passes it through counted(), which
 * adds to rowsFetched. Edits and deletes find the stored row by its bookmark and change the table
 * directly, so another data set on the same table sees them. The set of locks belongs to this
 * object: internalEdit fills it, and cancel, post, delete and close empty it.
 */
#include "MemoryDataSet.h"

#include "RowText.h"

#include "db/DBError.h"

#include <algorithm>

MemoryDataSet::MemoryDataSet(std::vector<TFieldDef> defs, QObject* owner)
    : MemoryDataSet(std::make_shared<MemoryTable>(MemoryTable{std::move(defs), {}, 1, 0}), owner) {}

MemoryDataSet::MemoryDataSet(std::shared_ptr<MemoryTable> table, QObject* owner)
    : TDataSet(owner), m_table(std::move(table)) {}

// Closing has to happen here: once the base destructor runs, virtual calls no longer reach the
// overrides of this class and its members are gone.
MemoryDataSet::~MemoryDataSet() {
    closeForDestruction();
}

std::vector<TFieldDef> MemoryDataSet::idNameDefs(int nameSize) {
    return {TFieldDef{"Id", TFieldType::ftInteger, 0, false},
            TFieldDef{"Name", TFieldType::ftString, nameSize, false}};
}

void MemoryDataSet::fillIdName(int count) {
    for (int i = 1; i <= count; ++i)
        addRow({TValue{std::int64_t{i}}, TValue{"Name " + std::to_string(i)}});
}

std::vector<std::string> MemoryDataSet::storedRows() const {
    std::vector<std::string> result;
    for (const auto& row : m_table->rows)
        result.push_back(testkit::rowText(row.values));
    return result;
}

std::string MemoryDataSet::storedRow(std::int64_t bookmark) const {
    return m_table->storedRow(bookmark);
}

// The row position counts in bookmark order, whatever the order column is; a position out of range
// throws std::out_of_range.
std::string MemoryDataSet::textAt(std::size_t row, std::size_t column) const {
    const TValue& v = m_table->rows.at(row).values.at(column);
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    return {};
}

void MemoryDataSet::overwrite(std::size_t row, std::size_t column, TValue value) {
    m_table->rows.at(row).values.at(column) = std::move(value);
}

// An unknown bookmark removes nothing. The locks stay as they are, as they would when another user
// deletes the row.
void MemoryDataSet::removeStored(std::int64_t bookmark) {
    std::erase_if(m_table->rows,
                  [bookmark](const TRecordData& row) { return row.bookmark == bookmark; });
}

// The bookmark breaks ties, so no two rows rank equal. With the same name in rows 1 and 2, the
// fetch after row 1 still finds row 2 instead of skipping it.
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
    if (m_orderColumn >= 0) // else they are in bookmark order already
        std::sort(rows.begin(), rows.end(),
                  [this](const TRecordData& a, const TRecordData& b) { return before(a, b); });
    return rows;
}

std::vector<TRecordData> MemoryDataSet::counted(std::vector<TRecordData> rows) {
    rowsFetched += static_cast<std::int64_t>(rows.size());
    return rows;
}

// The pointer goes into the row vector, so it holds only until a row is added or removed.
TRecordData* MemoryDataSet::storedByBookmark(std::int64_t bookmark) {
    for (auto& row : m_table->rows) {
        if (row.bookmark == bookmark)
            return &row;
    }
    return nullptr;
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
    // A negative n counts as 0 and gives no rows.
    if (rows.size() > static_cast<size_t>(std::max(n, 0)))
        rows.resize(static_cast<size_t>(std::max(n, 0)));
    return counted(std::move(rows));
}

std::vector<TRecordData> MemoryDataSet::fetchLast(int n) {
    auto rows = ordered();
    // Reversed before the cut, so the last row comes first: of rows 1 to 5, n = 2 gives 5, 4.
    std::reverse(rows.begin(), rows.end());
    if (rows.size() > static_cast<size_t>(std::max(n, 0)))
        rows.resize(static_cast<size_t>(std::max(n, 0)));
    return counted(std::move(rows));
}

// `from` is compared by its values and not looked up, so the fetch works even when that row has
// since been deleted from the table.
std::vector<TRecordData> MemoryDataSet::fetchAfter(const TRecordData& from, int n) {
    std::vector<TRecordData> result;
    for (const auto& row : ordered()) {
        if (static_cast<int>(result.size()) >= n)
            break;
        if (before(from, row))
            result.push_back(row);
    }
    return counted(std::move(result));
}

std::vector<TRecordData> MemoryDataSet::fetchBefore(const TRecordData& from, int n) {
    std::vector<TRecordData> result;
    auto rows = ordered();
    // Walks backwards, so the nearest row comes first: before row 4, n = 2 gives 3, 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (static_cast<int>(result.size()) >= n)
            break;
        if (before(*it, from))
            result.push_back(*it);
    }
    return counted(std::move(result));
}

std::optional<TRecordData> MemoryDataSet::fetchBookmark(std::int64_t bookmark) {
    if (const TRecordData* row = storedByBookmark(bookmark)) {
        ++rowsFetched;
        return *row;
    }
    return std::nullopt;
}

void MemoryDataSet::internalEdit(const TRecordData& row) {
    // Both refusals come before the insert, so a failed edit leaves no lock behind.
    if (!refuseLockWith.empty())
        throw EDatabaseError(name().toStdString(), refuseLockWith);
    if (row.bookmark == lockedBookmark)
        throw EDatabaseError(name().toStdString(), "Record locked by another user");
    locks.insert(row.bookmark);
}

void MemoryDataSet::internalCancel(const TRecordData& row) {
    locks.erase(row.bookmark);
}

// Without an original a new row of nulls is added and the changes are put into it; otherwise only
// the changed columns of the stored row are written. The result is a copy of the row as it is now
// stored.
TRecordData MemoryDataSet::internalPost(const std::optional<TRecordData>& original,
                                        const std::vector<std::pair<int, TValue>>& changes) {
    if (!refusePostWith.empty())
        throw EDatabaseError(name().toStdString(), refusePostWith);
    // Counted after the refusal check, so a refused post does not show in postCount, but one whose
    // row has vanished does.
    ++m_table->postCount;
    TRecordData* row = nullptr;
    if (original) {
        row = storedByBookmark(original->bookmark);
        if (!row)
            throw EDatabaseError(name().toStdString(), "Record not found");
    } else {
        // Looked up only after addRow, since growing the vector may move the rows.
        row = storedByBookmark(m_table->addRow({}));
    }
    for (const auto& [column, value] : changes)
        row->values.at(static_cast<size_t>(column)) = value;
    locks.erase(row->bookmark);
    return *row;
}

void MemoryDataSet::internalDelete(const TRecordData& row) {
    removeStored(row.bookmark);
    locks.erase(row.bookmark);
}

std::int64_t MemoryDataSet::internalRecordCount() {
    ++countCalls;
    return static_cast<std::int64_t>(m_table->rows.size());
}

// Places count from 1 in the current order, so the first row gives 1; a row no longer stored gives
// -1.
std::int64_t MemoryDataSet::internalRecNo(const TRecordData& row) {
    ++recNoCalls;
    const auto rows = ordered();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].bookmark == row.bookmark)
            return static_cast<std::int64_t>(i) + 1;
    }
    return -1;
}

// A row keeps its place when the bookmark and the value in the order column are both unchanged.
// The size checks cover a record with fewer values than that column needs.
bool MemoryDataSet::keepsPlace(const TRecordData& before, const TRecordData& after) const {
    if (m_orderColumn < 0)
        return before.bookmark == after.bookmark;
    const auto column = static_cast<size_t>(m_orderColumn);
    return before.bookmark == after.bookmark && column < before.values.size() &&
           column < after.values.size() && before.values[column] == after.values[column];
}
