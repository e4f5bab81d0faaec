// TDBGrid: the data-aware grid. It shows its data set's window of rows (never reading every
// row: the window holds only as many rows as fit, which the grid sets as its link's
// bufferCount), one column per field titled by the field's name, an indicator beside the
// current row, and lets the operator move, edit, insert and delete rows as a desktop grid does.
//
// Invariants: the grid holds no rows of its own, and its current row is always the data set's
// current row; beyond the selected column (kept within the columns) and the in-place editor it
// keeps only bookkeeping (the wheel's part of a notch, the flags of a sync in progress). The
// editor is open only on the row it was opened on: a move to another row closes it. Every
// action that calls the data set runs guarded, so that a database error goes to the error box
// and the grid stays usable.
//
// Keys: Up/Down, PageUp/PageDown, Ctrl+Home/Ctrl+End move the data set (Down on the last row
// appends); Left/Right, Home/End, Tab/Shift+Tab move between cells (Tab past the last cell goes
// on to the next row); Insert inserts; Ctrl+Delete asks "Delete record?" and deletes; a typed
// character starts an edit in the cell; F2 or Enter opens the editor; in the editor Enter
// writes the cell (the row stays in edit until it is left or posted), Escape puts the cell
// back and a second Escape cancels the row. Leaving the grid for another control drops a new
// row left blank.
//
// The grid's border is its own: the cells and both scroll bars stand inside it.
//
// One class over three files, by job: DBGrid.cpp builds the grid and follows the data set,
// DBGridInput.cpp turns keys, clicks, the wheel and focus changes into actions, and
// DBGridActions.cpp holds the actions (moves, insert, delete, the cell editor).
#pragma once

#include "dbctrls/ControlDataLink.h"
#include "dbctrls/GridIndicator.h"

#include <QFrame>

#include <cstdint>

class QScrollBar;
class TDataSet;
class TDataSource;
class TDBGridModel;
class TField;
class TGridCellEditor;
class TGridCellView;
class TGridVerticalScroller;

class TDBGrid : public QFrame {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(TDataSource* source);

    // Columns as shown: one per field of the data set, in field order.
    int columnCount() const;
    TField* columnField(int column) const;
    QString columnTitle(int column) const;
    int columnWidth(int column) const;

    // The selected column (the cell of the current row that has the focus).
    int selectedIndex() const { return m_column; }
    void setSelectedIndex(int column);
    TField* selectedField() const;

    // Rows that fit on screen, and so the link's bufferCount.
    int visibleRowCount() const;
    // Rows of the window on show, and the current row's place among them (-1 when none).
    int shownRowCount() const;
    int currentShownRow() const;
    QString cellText(int shownRow, int column) const;
    TGridIndicator rowIndicator(int shownRow) const;

    // The in-place editor: whether it is open, and its widget while it is (to type into).
    bool editorMode() const;
    QWidget* inplaceEditor() const;
    // Where a cell is, in the coordinates of cellArea() (for clicks); the title row is above it.
    QRect cellRect(int shownRow, int column) const;
    QWidget* cellArea() const;
    QScrollBar* verticalScrollBar() const { return m_scrollBar; }
    TGridVerticalScroller* scroller() const { return m_scroller; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    TDataSet* activeDataSet() const;
    bool canEdit() const;
    // A row inserted or appended that nothing has been typed into yet: the grid drops it when
    // the operator moves off it or leaves the grid, rather than post an empty row.
    bool isBlankNewRow() const;

    // Following the data set (DBGrid.cpp).
    void onActiveChanged();
    void onDataSetChanged();
    void onRecordChanged(TField* field);
    void onEditingChanged();
    void onUpdateData();
    void syncWithDataSet();
    void applyColumnWidths();
    // Selects the current cell; brings it into view now, or when the event loop runs again.
    void showCurrentCell(bool scrollNow = true);
    void scrollToCurrentCellSoon();
    void scrollToCurrentCell();
    void updateBufferCount();
    void updateRowHeight();

    // The operator's input (DBGridInput.cpp).
    bool handleGridKey(QKeyEvent* e);
    bool handleEditorKey(QKeyEvent* e);
    bool handleRowKey(int key, bool ctrl);
    void handleMousePress(QMouseEvent* e);
    void handleDoubleClick(QMouseEvent* e);
    bool handleWheel(QWheelEvent* e);
    void onFocusChanged(QWidget* old, QWidget* now);

    // Actions (DBGridActions.cpp); each is guarded and returns true when it ran to its end.
    bool moveUp();
    bool moveDown();
    bool moveRows(int distance);
    bool moveToShownRow(int row);
    bool moveToEnd(bool last);
    void moveColumn(int delta, bool wrapToRow);
    bool insertRow();
    bool deleteRow();
    bool cancelRow();
    bool writeEditor();
    void openEditor(const QString& typed = QString());
    void closeEditor();
    void escapeInEditor();
    void placeEditor();
    bool leaveEditorForMove();
    void onEditorTyped();
    // What the first character typed into a cell does: puts the data set into edit, or appends
    // a row when the table is empty; nothing when a row is pending already. Guarded; true when
    // the data set is ready to take the text.
    bool beginTyping();

    TControlDataLink m_link;
    TDBGridModel* m_model;
    TGridCellView* m_view;
    QScrollBar* m_scrollBar;
    TGridVerticalScroller* m_scroller;
    TGridCellEditor* m_editor;
    int m_column = 0;
    int m_wheelRemainder = 0;
    bool m_syncing = false;       // inside syncWithDataSet()
    bool m_syncAgain = false;     // a notification came during it
    bool m_scrollPending = false; // the current cell is brought into view when idle
    // The row the editor was opened on: a move to another row closes it.
    std::int64_t m_editorBookmark = 0;
};
