// Small helpers for the data-set tests: a data set of named rows, a link that records every
// notification into one string, a source and such a link bound to a data set, the window of
// rows as one string, and event counters.
#pragma once

#include "testkit/CaseName.h"
#include "testkit/ErrorText.h"
#include "testkit/MemoryDataSet.h"

#include "db/DataSource.h"

#include <memory>
#include <string>

// Columns "Name" (text 10) and "Count" (integer); rows named by `names`, counts 1, 2, 3...
std::unique_ptr<MemoryDataSet> makeNamedRows(const std::vector<std::string>& names,
                                             const char* component = "Mem1");

// The "Name" field of the data set.
TField& nameOf(TDataSet& dataSet);

// "a b *c": the window's rows by the "Name" field, the current one starred; a new row as "+".
std::string windowText(TDataSet& dataSet);

class RecordingLink : public TDataLink {
public:
    std::string history; // "active changed scrolled(1) record(Name) editing update ..."
    std::function<void()> onUpdateData; // the control's pending input, written on request
    void activeChanged() override { history += "active "; }
    void dataSetChanged() override { history += "changed "; }
    void dataSetScrolled(int distance) override {
        history += "scrolled(" + std::to_string(distance) + ") ";
    }
    void recordChanged(TField* field) override;
    void editingChanged() override { history += "editing "; }
    void updateData() override {
        history += "update ";
        if (onUpdateData)
            onUpdateData();
    }
};

// A source on the data set and a recording link on the source, as a control is bound; the
// link asks for `bufferCount` rows.
struct BoundLink {
    explicit BoundLink(TDataSet& dataSet, int bufferCount = 1);
    TDataSource source;
    RecordingLink link;
};

// Counts AfterScroll (and other events when asked) of a data set.
struct EventCounter {
    int afterScroll = 0;
    void attach(TDataSet& dataSet) {
        dataSet.AfterScroll = [this](TDataSet*) { ++afterScroll; };
    }
};
