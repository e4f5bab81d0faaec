// A TDataSet over rows held in memory (a MemoryTable), for the tests of the data sets, the
// fields, the links and the data-aware controls. Rows are ordered by one column, or by bookmark
// alone, with the bookmark last, like the store's cursors. It counts what it hands over, so that
// tests can show that a reader takes a window and never every row, and it fails on demand as a
// database would: a refused lock or post, a row locked by another user, no changes allowed.
#pragma once

#include "MemoryTable.h"

#include "db/DataSet.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class MemoryDataSet : public TDataSet {
    Q_OBJECT
public:
    explicit MemoryDataSet(std::vector<TFieldDef> defs, QObject* owner = nullptr);
    explicit MemoryDataSet(std::shared_ptr<MemoryTable> table, QObject* owner = nullptr);
    ~MemoryDataSet() override;

    // The two-field layout: integer "Id" and a text "Name" of `nameSize`.
    static std::vector<TFieldDef> idNameDefs(int nameSize = 10);
    // `count` rows for that layout: Id 1, 2, ... with names "Name 1", "Name 2", ...
    void fillIdName(int count);

    const std::shared_ptr<MemoryTable>& table() const { return m_table; }
    const std::vector<TRecordData>& rows() const { return m_table->rows; } // by bookmark
    std::int64_t addRow(std::vector<TValue> values) { return m_table->addRow(std::move(values)); }
    void setOrderColumn(int column) { m_orderColumn = column; } // -1: by bookmark

    // The stored rows by bookmark, each as "v1|v2|..." (null as "~").
    std::vector<std::string> storedRows() const;
    std::string storedRow(std::int64_t bookmark) const;
    // One stored value by row position and column: text as it is, an integer in decimal, ""
    // for anything else.
    std::string textAt(std::size_t row, std::size_t column) const;
    // Changes behind the data set's back, as another user would make them.
    void overwrite(std::size_t row, std::size_t column, TValue value);
    void removeStored(std::int64_t bookmark);

    // Failure switches.
    std::string refuseLockWith;      // when not empty, every edit() fails with this text
    std::string refusePostWith;      // when not empty, every post fails with this text
    std::int64_t lockedBookmark = 0; // edit() of this row fails: "Record locked by another user"
    bool modifiable = true;
    bool canModify() const override { return modifiable; }

    // What was asked of the "store".
    std::int64_t rowsFetched = 0; // rows handed over by every fetch, by bookmark too
    int openCount = 0;
    int countCalls = 0; // record count
    int recNoCalls = 0; // place of a row
    int countRequests() const { return countCalls + recNoCalls; }
    std::set<std::int64_t> locks; // rows being edited

protected:
    std::vector<TFieldDef> internalOpen() override;
    void internalClose() override;
    std::vector<TRecordData> fetchFirst(int n) override;
    std::vector<TRecordData> fetchLast(int n) override;
    std::vector<TRecordData> fetchAfter(const TRecordData& from, int n) override;
    std::vector<TRecordData> fetchBefore(const TRecordData& from, int n) override;
    std::optional<TRecordData> fetchBookmark(std::int64_t bookmark) override;
    void internalEdit(const TRecordData& row) override;
    void internalCancel(const TRecordData& row) override;
    TRecordData internalPost(const std::optional<TRecordData>& original,
                             const std::vector<std::pair<int, TValue>>& changes) override;
    void internalDelete(const TRecordData& row) override;
    std::int64_t internalRecordCount() override;
    std::int64_t internalRecNo(const TRecordData& row) override;
    bool keepsPlace(const TRecordData& before, const TRecordData& after) const override;

private:
    bool before(const TRecordData& a, const TRecordData& b) const;
    std::vector<TRecordData> ordered() const;
    std::vector<TRecordData> counted(std::vector<TRecordData> rows);
    TRecordData* storedByBookmark(std::int64_t bookmark);

    std::shared_ptr<MemoryTable> m_table;
    int m_orderColumn = -1;
};
