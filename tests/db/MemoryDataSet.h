// A data set over rows held in memory, for the tests of TDataSet, the fields and the links.
// Rows are ordered by one column (or by bookmark alone) with the bookmark last, like the
// store's cursors; it counts the rows it hands over so that tests can show that the data set
// reads a window, never every row. Failures of lock and post can be ordered in advance.
#pragma once

#include "db/DataSet.h"

#include <set>
#include <string>
#include <vector>

#include <memory>

// The rows themselves, shared so that a test can look at them after the data set is gone.
struct MemoryTable {
    std::vector<TFieldDef> defs;
    std::vector<TRecordData> rows; // by bookmark
    std::int64_t nextBookmark = 1;
    int postCount = 0;
    std::int64_t addRow(std::vector<TValue> values);
    std::string storedRow(std::int64_t bookmark) const;
};

class MemoryDataSet : public TDataSet {
    Q_OBJECT
public:
    explicit MemoryDataSet(std::vector<TFieldDef> defs, QObject* owner = nullptr);
    MemoryDataSet(std::shared_ptr<MemoryTable> table, QObject* owner = nullptr);
    ~MemoryDataSet() override;

    const std::shared_ptr<MemoryTable>& table() const { return m_table; }
    std::int64_t addRow(std::vector<TValue> values) { return m_table->addRow(std::move(values)); }
    void setOrderColumn(int column) { m_orderColumn = column; } // -1: by bookmark
    // The stored rows by bookmark, each as "v1|v2|..." (null as "~").
    std::vector<std::string> storedRows() const;
    std::string storedRow(std::int64_t bookmark) const;
    void removeStored(std::int64_t bookmark); // a delete made by "someone else"

    int rowsHandedOver = 0;
    int openCount = 0;
    int countRequests = 0;      // record count and place asked of the "store"
    std::string refusePostWith; // when not empty, the next posts fail with this text
    std::string refuseLockWith;
    std::set<std::int64_t> locks;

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

private:
    bool before(const TRecordData& a, const TRecordData& b) const;
    std::vector<TRecordData> ordered() const;
    std::vector<TRecordData> counted(std::vector<TRecordData> rows);

    std::shared_ptr<MemoryTable> m_table;
    int m_orderColumn = -1;
};

// "v1|v2|..." for a row's values, null as "~".
std::string rowText(const std::vector<TValue>& values);
