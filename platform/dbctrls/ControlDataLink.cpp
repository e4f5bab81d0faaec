/*
 * Forwards the link's notifications to the owner's callbacks, testing each first because calling
 * an empty std::function throws.
 */
#include "dbctrls/ControlDataLink.h"

void TControlDataLink::activeChanged() {
    if (onActiveChanged)
        onActiveChanged();
}

void TControlDataLink::dataSetChanged() {
    if (onDataSetChanged)
        onDataSetChanged();
}

// Without a scroll callback, a scroll falls back to onDataSetChanged, so a control that sets just
// that one still follows moves, without the distance.
void TControlDataLink::dataSetScrolled(int distance) {
    if (onDataSetScrolled)
        onDataSetScrolled(distance);
    else
        dataSetChanged();
}

void TControlDataLink::recordChanged(TField* field) {
    if (onRecordChanged)
        onRecordChanged(field);
}

void TControlDataLink::editingChanged() {
    if (onEditingChanged)
        onEditingChanged();
}

void TControlDataLink::updateData() {
    if (onUpdateData)
        onUpdateData();
}
