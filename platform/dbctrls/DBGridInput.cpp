// The grid's input: keys in the cells and in the cell editor, clicks, the wheel and the focus
// leaving the grid, each turned into one of the actions of DBGridActions.cpp.
#include "dbctrls/DBGrid.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "dbctrls/GridCellEditor.h"
#include "dbctrls/GridCellView.h"
#include "dbctrls/GuardedAction.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// One notch of a mouse wheel, in the eighths of a degree that the wheel event counts.
constexpr int kWheelStep = 120;

} // namespace

// --- keys ------------------------------------------------------------------------------------

bool TDBGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_editor && e->type() == QEvent::KeyPress)
        return handleEditorKey(static_cast<QKeyEvent*>(e));
    return QFrame::eventFilter(watched, e);
}

bool TDBGrid::handleGridKey(QKeyEvent* e) {
    TDataSet* dataSet = activeDataSet();
    if (!dataSet)
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    if (handleRowKey(e->key(), ctrl))
        return true;
    switch (e->key()) {
    case Qt::Key_Home:
        setSelectedIndex(0);
        return true;
    case Qt::Key_End:
        setSelectedIndex(columnCount() - 1);
        return true;
    case Qt::Key_Left:
        moveColumn(-1, false);
        return true;
    case Qt::Key_Right:
        moveColumn(1, false);
        return true;
    case Qt::Key_Tab:
        if (ctrl)
            return false; // Ctrl+Tab leaves the grid
        moveColumn(shift ? -1 : 1, true);
        return true;
    case Qt::Key_Backtab:
        if (ctrl)
            return false;
        moveColumn(-1, true);
        return true;
    case Qt::Key_Insert:
        if (ctrl || shift)
            return false;
        insertRow();
        return true;
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        deleteRow();
        return true;
    case Qt::Key_Escape:
        if (dataSet->state() == TDataSetState::dsBrowse)
            return false;
        cancelRow();
        return true;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openEditor();
        return true;
    default:
        break;
    }
    const QString text = e->text();
    if (ctrl || mods.testFlag(Qt::AltModifier) || text.size() != 1 || !text.at(0).isPrint())
        return false;
    TField* field = selectedField();
    if (!canEdit() || !field || field->readOnly() || !field->isValidChar(text.at(0)))
        return true; // taken, so that it does not reach the window
    if (beginTyping())
        openEditor(text);
    return true;
}

// The keys that move the data set, alike in the grid and in its editor: Up, Down, PageUp,
// PageDown, and Ctrl+Home or Ctrl+End to the first or last row.
bool TDBGrid::handleRowKey(int key, bool ctrl) {
    switch (key) {
    case Qt::Key_Up:
        moveUp();
        return true;
    case Qt::Key_Down:
        moveDown();
        return true;
    case Qt::Key_PageUp:
        moveRows(-visibleRowCount());
        return true;
    case Qt::Key_PageDown:
        moveRows(visibleRowCount());
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (!ctrl)
            return false;
        moveToEnd(key == Qt::Key_End);
        return true;
    default:
        return false;
    }
}

bool TDBGrid::handleEditorKey(QKeyEvent* e) {
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    const bool shift = e->modifiers().testFlag(Qt::ShiftModifier);
    if (handleRowKey(e->key(), ctrl))
        return true; // Home and End without Ctrl stay within the text
    switch (e->key()) {
    case Qt::Key_Delete:
        if (!ctrl)
            return false; // within the text
        deleteRow();      // asks first; Cancel leaves the editor as it is
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (writeEditor())
            closeEditor();
        return true;
    case Qt::Key_Escape:
        escapeInEditor();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (ctrl)
            return false;
        if (writeEditor()) {
            closeEditor();
            moveColumn(e->key() == Qt::Key_Backtab || shift ? -1 : 1, true);
        }
        return true;
    default:
        return false;
    }
}

// --- the mouse and the wheel -----------------------------------------------------------------

void TDBGrid::handleMousePress(QMouseEvent* e) {
    TDataSet* dataSet = activeDataSet();
    const QModelIndex cell = m_view->indexAt(e->position().toPoint());
    if (!dataSet || !cell.isValid())
        return;
    const int row = cell.row();
    const int column = cell.column();
    if (row == m_link.activeRecord()) {
        if (column == m_column && !m_editor->isActive())
            openEditor();
        else
            setSelectedIndex(column);
        return;
    }
    if (moveToShownRow(row))
        setSelectedIndex(column);
}

void TDBGrid::handleDoubleClick(QMouseEvent* e) {
    const QModelIndex cell = m_view->indexAt(e->position().toPoint());
    if (cell.isValid() && cell.row() == m_link.activeRecord() && !m_editor->isActive()) {
        setSelectedIndex(cell.column());
        openEditor();
    }
}

bool TDBGrid::handleWheel(QWheelEvent* e) {
    const int delta = e->angleDelta().y();
    if (delta == 0 || !activeDataSet())
        return false; // a sideways turn scrolls the columns
    m_wheelRemainder += delta;
    const int notches = m_wheelRemainder / kWheelStep;
    m_wheelRemainder -= notches * kWheelStep;
    if (notches != 0)
        moveRows(-notches);
    return true;
}

// --- the focus -------------------------------------------------------------------------------

void TDBGrid::onFocusChanged(QWidget* old, QWidget* now) {
    // Leaving the grid for another control of its window drops a new row left blank
    // (a box or another window taking the focus does not).
    const bool wasInside = old && (old == this || isAncestorOf(old));
    const bool isInside = now && (now == this || isAncestorOf(now));
    if (!wasInside || isInside || !now || now->window() != window())
        return;
    TDataSet* dataSet = activeDataSet();
    if (isBlankNewRow()) {
        closeEditor();
        runGuarded([&] { dataSet->cancel(); });
    }
}
