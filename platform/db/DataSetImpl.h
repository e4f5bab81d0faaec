// What TDataSet keeps behind its header, shared by its own files only (DataSet.cpp and
// DataSetEditing.cpp): the window of rows read through the subclass's hooks, the edit buffer,
// the links, the costly counts; the one way it tells its links of a change; and the check of
// its invariants after each call that changes its state.
#pragma once

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/EditBuffer.h"
#include "db/RowWindow.h"

#include <optional>
#include <utility>
#include <vector>

struct TDataSet::Impl : RowSource {
    explicit Impl(TDataSet& of) : dataSet(of) {}

    TDataSet& dataSet;
    // While inserting, the new row's place in the window holds a row with bookmark 0 whose
    // values live in `edit`.
    RowWindow window;
    std::optional<EditBuffer> edit;
    std::vector<TDataLink*> links;
    // Costly answers of the subclass, asked for lazily and kept until the rows change.
    std::optional<std::int64_t> recordCount;
    std::optional<std::pair<std::int64_t, std::int64_t>> recNo; // bookmark, place

    void forgetCounts() {
        recordCount.reset();
        recNo.reset();
    }
    bool inserting() const { return edit && edit->isInsert(); }

    // The window reads through the subclass's hooks.
    std::vector<TRecordData> fetchFirst(int n) override { return dataSet.fetchFirst(n); }
    std::vector<TRecordData> fetchLast(int n) override { return dataSet.fetchLast(n); }
    std::vector<TRecordData> fetchAfter(const TRecordData& from, int n) override {
        return dataSet.fetchAfter(from, n);
    }
    std::vector<TRecordData> fetchBefore(const TRecordData& from, int n) override {
        return dataSet.fetchBefore(from, n);
    }
};

// Runs the invariant check when a call that changes the state returns or throws.
class TDataSet::StateChange {
public:
    explicit StateChange(const TDataSet& dataSet) : m_dataSet(dataSet) {}
    ~StateChange() { m_dataSet.checkInvariants(); }
    StateChange(const StateChange&) = delete;
    StateChange& operator=(const StateChange&) = delete;

private:
    const TDataSet& m_dataSet;
};

// Through a copy of the list: a handler may attach or detach links.
template <typename... Params, typename... Args>
void TDataSet::notifyLinks(void (TDataLink::*call)(Params...), Args... args) {
    const std::vector<TDataLink*> copy = d->links;
    for (TDataLink* link : copy)
        (link->*call)(args...);
}

inline void fire(const TDataSetNotifyEvent& event, TDataSet* dataSet) {
    if (event)
        event(dataSet);
}
