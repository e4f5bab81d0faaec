// A data link that hands each notification of its data set to callbacks set by the control
// that owns it. The grid and the navigator each hold one; a callback left empty ignores that
// notification. The link never outlives its control (it is a member of it).
#pragma once

#include "db/DataSource.h"

#include <functional>

class TControlDataLink : public TDataLink {
public:
    std::function<void()> onActiveChanged;
    std::function<void()> onDataSetChanged;
    std::function<void(int distance)> onDataSetScrolled;
    std::function<void(TField* field)> onRecordChanged;
    std::function<void()> onEditingChanged;
    std::function<void()> onUpdateData;

    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int distance) override;
    void recordChanged(TField* field) override;
    void editingChanged() override;
    void updateData() override;
};
