// An in-memory data set for the controls' tests: rows in a vector in bookmark order (the order
// of a table without an index), with counters of what the controls made it read and switches
// that make it fail as a database would (a locked row, a refused post, no changes allowed).
#pragma once

#include "db/DataSet.h"

#include <cstdint>
#include <string>
#include <vector>

class MemoryDataSet : public TDataSet {
public:
    explicit MemoryDataSet(std::vector<TFieldDef> defs, QObject* owner = nullptr);

    // Rows as values in definition order; bookmarks are given from 1 up.
    void addRow(std::vector<TValue> values);
    // `count` rows: an integer "Id" from 1 and texts "Name 1", ... (for the two-field layout).
    static std::vector<TFieldDef> idNameDefs(int nameSize = 10);
    void fillIdName(int count);

    const std::vector<TRecordData>& rows() const { return m_rows; }
    // Changes a stored value behind the data set's back, as another user would.
    void overwrite(std::size_t row, std::size_t column, TValue value);
    std::string textAt(std::size_t row, std::size_t column) const;

    // Failure switches.
    std::string postError;           // a post raises EDatabaseError with this text
    std::int64_t lockedBookmark = 0; // edit() of this row raises "Record locked"
    bool modifiable = true;
    bool canModify() const override { return modifiable; }

    // What was read: rows handed over by all fetches, and the counting calls.
    std::int64_t rowsFetched = 0;
    int countCalls = 0;
    int recNoCalls = 0;

protected:
    std::vector<TFieldDef> internalOpen() override;
    void internalClose() override {}
    std::vector<TRecordData> fetchFirst(int n) override;
    std::vector<TRecordData> fetchLast(int n) override;
    std::vector<TRecordData> fetchAfter(const TRecordData& from, int n) override;
    std::vector<TRecordData> fetchBefore(const TRecordData& from, int n) override;
    std::optional<TRecordData> fetchBookmark(std::int64_t bookmark) override;
    void internalEdit(const TRecordData& row) override;
    void internalCancel(const TRecordData&) override {}
    TRecordData internalPost(const std::optional<TRecordData>& original,
                             const std::vector<std::pair<int, TValue>>& changes) override;
    void internalDelete(const TRecordData& row) override;
    std::int64_t internalRecordCount() override;
    std::int64_t internalRecNo(const TRecordData& row) override;

private:
    std::size_t lowerBound(std::int64_t bookmark) const;
    std::vector<TRecordData> take(std::size_t from, std::size_t to) const; // [from, to)

    std::vector<TFieldDef> m_defs;
    std::vector<TRecordData> m_rows;
    std::int64_t m_nextBookmark = 1;
};
