// The grid's actions: moves of the data set, moves between cells, insert, delete and cancel of
// a row, and the cell editor's opening, writing and closing. Each action that calls the data
// set runs guarded and returns true when it ran to its end.
#include "dbctrls/DBGrid.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "dbctrls/DeleteQuestion.h"
#include "dbctrls/GridCellEditor.h"
#include "dbctrls/GridCellView.h"
#include "dbctrls/GridVerticalScroller.h"
#include "dbctrls/GuardedAction.h"

#include <cstdint>

// --- moves -----------------------------------------------------------------------------------

bool TDBGrid::leaveEditorForMove() {
    // The typed text goes into the field before the move, which then posts the row.
    return !m_editor->isActive() || writeEditor();
}

bool TDBGrid::moveUp() {
    TDataSet* dataSet = activeDataSet();
    if (!dataSet || !leaveEditorForMove())
        return false;
    return runGuarded([&] {
        if (isBlankNewRow() && dataSet->eof())
            dataSet->cancel(); // the blank appended row is dropped; the row above is current
        else
            m_scroller->moveBy(-1);
    });
}

bool TDBGrid::moveDown() {
    TDataSet* dataSet = activeDataSet();
    if (!dataSet || !leaveEditorForMove())
        return false;
    return runGuarded([&] {
        if (isBlankNewRow()) {
            // A blank new row: at the end nothing follows it; inside the table the row below
            // it comes back to its place.
            if (!dataSet->eof())
                dataSet->cancel();
            return;
        }
        m_scroller->moveBy(1);
        if (dataSet->eof() && dataSet->canModify())
            dataSet->append();
    });
}

bool TDBGrid::moveRows(int distance) {
    TDataSet* dataSet = activeDataSet();
    if (!dataSet || distance == 0 || !leaveEditorForMove())
        return false;
    return runGuarded([&] { m_scroller->moveBy(distance); });
}

bool TDBGrid::moveToEnd(bool last) {
    TDataSet* dataSet = activeDataSet();
    if (!dataSet || !leaveEditorForMove())
        return false;
    return runGuarded([&] {
        if (last)
            dataSet->last();
        else
            dataSet->first();
    });
}

bool TDBGrid::moveToShownRow(int row) {
    TDataSet* dataSet = activeDataSet();
    if (!dataSet || row == m_link.activeRecord() || !leaveEditorForMove())
        return false;
    return runGuarded([&] {
        // A blank new row goes first, so that the rows above it stand where they were
        // clicked; any other pending row is posted by the move itself.
        if (isBlankNewRow()) {
            const int blank = m_link.activeRecord();
            dataSet->cancel();
            if (row > blank)
                return; // below the blank row: nothing there any more
        }
        const int active = m_link.activeRecord();
        if (active >= 0 && row < m_link.recordCount() && row != active)
            m_scroller->moveBy(row - active);
    });
}

// --- cells -----------------------------------------------------------------------------------

void TDBGrid::setSelectedIndex(int column) {
    const int count = columnCount();
    if (count == 0)
        return;
    column = std::clamp(column, 0, count - 1);
    if (m_editor->isActive() && column != m_editor->column()) {
        if (!writeEditor())
            return;
        closeEditor();
    }
    m_column = column;
    showCurrentCell();
}

void TDBGrid::moveColumn(int delta, bool wrapToRow) {
    const int count = columnCount();
    TDataSet* dataSet = activeDataSet();
    if (count == 0 || !dataSet)
        return;
    const int target = m_column + delta;
    if (target >= 0 && target < count) {
        setSelectedIndex(target);
        return;
    }
    if (!wrapToRow)
        return;
    if (target >= count) {
        if (moveDown())
            setSelectedIndex(0);
    } else if (dataSet->state() != TDataSetState::dsBrowse || !dataSet->bof()) {
        // On the first row a pending edit is posted, and the cell stays where it is.
        const std::int64_t before = dataSet->bookmark();
        if (moveUp() && !(dataSet->bof() && dataSet->bookmark() == before))
            setSelectedIndex(count - 1);
    }
}

// --- rows ------------------------------------------------------------------------------------

bool TDBGrid::insertRow() {
    TDataSet* dataSet = activeDataSet();
    if (!canEdit() || !leaveEditorForMove())
        return false;
    return runGuarded([&] { dataSet->insert(); });
}

bool TDBGrid::deleteRow() {
    TDataSet* dataSet = activeDataSet();
    if (!canEdit() || dataSet->isEmpty())
        return false;
    return runGuarded([&] {
        if (!askDeleteRecord())
            return;
        closeEditor();
        // A new row is not in the table yet: deleting it is dropping it.
        if (dataSet->state() == TDataSetState::dsInsert)
            dataSet->cancel();
        else
            dataSet->remove();
    });
}

bool TDBGrid::cancelRow() {
    TDataSet* dataSet = activeDataSet();
    if (!dataSet)
        return false;
    closeEditor();
    return runGuarded([&] { dataSet->cancel(); });
}

// --- the cell editor -------------------------------------------------------------------------

bool TDBGrid::beginTyping() {
    TDataSet* dataSet = activeDataSet();
    if (!dataSet)
        return false;
    return runGuarded([&] {
        if (dataSet->state() != TDataSetState::dsBrowse)
            return; // already in edit or insert
        // An empty table has no row to edit: the typing starts a new one.
        if (dataSet->isEmpty())
            dataSet->append();
        else
            dataSet->edit();
    });
}

void TDBGrid::onEditorTyped() {
    TDataSet* dataSet = activeDataSet();
    if (!dataSet || dataSet->state() != TDataSetState::dsBrowse)
        return;
    if (!beginTyping()) {
        m_editor->undo();
        closeEditor();
    }
}

void TDBGrid::openEditor(const QString& typed) {
    TDataSet* dataSet = activeDataSet();
    TField* field = selectedField();
    if (!dataSet || !field || !canEdit() || field->readOnly() || currentShownRow() < 0)
        return;
    if (m_editor->isActive()) {
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_editorBookmark = dataSet->bookmark();
    m_editor->start(field, m_column, typed);
    placeEditor();
}

bool TDBGrid::writeEditor() {
    return runGuarded([&] { m_editor->writeToField(); });
}

void TDBGrid::closeEditor() {
    if (!m_editor->isActive())
        return;
    // The window's focus widget, not hasFocus(): while a box has just closed no window is
    // active, yet the editor still takes the window's keys and must hand them back.
    const bool hadFocus = window()->focusWidget() == m_editor;
    // The focus comes back to the cells before the editor hides: hiding it first would pass
    // the focus to the next control, which counts as leaving the grid and drops a new row.
    if (hadFocus)
        m_view->setFocus(Qt::OtherFocusReason);
    m_editor->finish();
}

void TDBGrid::escapeInEditor() {
    if (m_editor->isPending()) {
        m_editor->undo(); // the cell as it was; a second Escape cancels the row
        closeEditor();
        return;
    }
    TDataSet* dataSet = activeDataSet();
    if (dataSet && dataSet->state() != TDataSetState::dsBrowse)
        cancelRow();
    else
        closeEditor();
}

void TDBGrid::placeEditor() {
    if (!m_editor->isActive())
        return;
    const QRect cell = cellRect(currentShownRow(), m_editor->column());
    if (cell.isValid())
        m_editor->setGeometry(cell);
}
