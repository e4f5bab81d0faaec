#include "dbctrls/DBGrid.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "dbctrls/DBGridModel.h"
#include "dbctrls/DeleteQuestion.h"
#include "dbctrls/GridCellEditor.h"
#include "dbctrls/GridCellView.h"
#include "dbctrls/GridIndicatorHeader.h"
#include "dbctrls/GridVerticalScroller.h"
#include "dbctrls/GuardedAction.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Characters a column is made wide enough for, by the field's kind and size.
int displayChars(const TField& field) {
    switch (field.dataType()) {
    case TFieldType::ftString:
        return field.size() > 0 ? field.size() : 20;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return 12;
    case TFieldType::ftBoolean:
        return 5;
    default:
        return 10;
    }
}

constexpr int kCellPadding = 8;
constexpr int kMinColumnWidth = 24;
constexpr int kMaxColumnChars = 64;
constexpr int kWheelStep = 120;

} // namespace

TDBGrid::TDBGrid(QWidget* parent)
    : QFrame(parent), m_model(new TDBGridModel(m_link, this)), m_view(new TGridCellView(this)),
      m_scrollBar(new QScrollBar(Qt::Vertical, this)),
      m_scroller(new TGridVerticalScroller(m_scrollBar, m_link, this)),
      m_editor(new TGridCellEditor(m_view->viewport())) {
    auto* indicator = new TGridIndicatorHeader(m_view);
    m_view->setVerticalHeader(indicator);
    m_view->setModel(m_model);
    QHeaderView* titles = m_view->horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setMinimumSectionSize(kMinColumnWidth / 2);
    updateRowHeight();

    // The view's border goes round the view and the vertical scroll bar together.
    setFrameStyle(m_view->frameStyle());
    m_view->setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_scrollBar);

    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_view);

    m_link.onActiveChanged = [this] { onActiveChanged(); };
    m_link.onDataSetChanged = [this] { onDataSetChanged(); };
    m_link.onDataSetScrolled = [this](int) { syncWithDataSet(); };
    m_link.onRecordChanged = [this](TField* field) { onRecordChanged(field); };
    m_link.onEditingChanged = [this] { onEditingChanged(); };
    m_link.onUpdateData = [this] { onUpdateData(); };

    m_view->onKey = [this](QKeyEvent* e) { return handleGridKey(e); };
    m_view->onMousePress = [this](QMouseEvent* e) { handleMousePress(e); };
    m_view->onMouseDoubleClick = [this](QMouseEvent* e) { handleDoubleClick(e); };
    m_view->onWheel = [this](QWheelEvent* e) { return handleWheel(e); };
    m_view->onViewportResized = [this] { updateBufferCount(); };

    m_editor->installEventFilter(this);
    connect(m_editor, &TGridCellEditor::typed, this, &TDBGrid::onEditorTyped);
    connect(titles, &QHeaderView::sectionResized, this, [this] { placeEditor(); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeEditor(); });
    connect(qApp, &QApplication::focusChanged, this, &TDBGrid::onFocusChanged);
    connect(indicator, &TGridIndicatorHeader::rowPressed, this,
            [this](int row) { moveToShownRow(row); });
}

TDBGrid::~TDBGrid() {
    // Nothing may reach this grid while its widgets go: no focus news, no notification, and
    // the view (with the editor on it) goes before the members it calls into.
    disconnect(qApp, nullptr, this, nullptr);
    m_link.setDataSource(nullptr);
    delete m_view;
}

void TDBGrid::setDataSource(TDataSource* source) {
    if (source == m_link.dataSource())
        return;
    closeEditor();
    if (TDataSource* old = m_link.dataSource())
        disconnect(old, &QObject::destroyed, this, nullptr);
    m_link.setDataSource(source);
    // A data source freed first leaves the link without one, and tells nothing: the grid
    // empties itself then.
    if (source)
        connect(source, &QObject::destroyed, this, [this] {
            closeEditor();
            syncWithDataSet();
        });
    m_scroller->forgetPlace();
    updateBufferCount();
    syncWithDataSet();
}

TDataSet* TDBGrid::activeDataSet() const {
    return m_link.active() ? m_link.dataSet() : nullptr;
}

bool TDBGrid::canEdit() const {
    const TDataSet* dataSet = activeDataSet();
    return dataSet && dataSet->canModify();
}

bool TDBGrid::isBlankNewRow() const {
    const TDataSet* dataSet = activeDataSet();
    return dataSet && dataSet->state() == TDataSetState::dsInsert && !dataSet->modified();
}

// --- what the grid shows ---------------------------------------------------------------------

int TDBGrid::columnCount() const {
    return m_model->columnCount();
}

TField* TDBGrid::columnField(int column) const {
    return m_model->field(column);
}

QString TDBGrid::columnTitle(int column) const {
    return m_model->headerData(column, Qt::Horizontal).toString();
}

int TDBGrid::columnWidth(int column) const {
    return m_view->columnWidth(column);
}

TField* TDBGrid::selectedField() const {
    return m_model->field(m_column);
}

int TDBGrid::visibleRowCount() const {
    return m_link.bufferCount();
}

int TDBGrid::shownRowCount() const {
    return m_model->rowCount();
}

int TDBGrid::currentShownRow() const {
    return m_model->rowCount() > 0 ? m_link.activeRecord() : -1;
}

QString TDBGrid::cellText(int shownRow, int column) const {
    return m_model->data(m_model->index(shownRow, column)).toString();
}

TGridIndicator TDBGrid::rowIndicator(int shownRow) const {
    return m_model->indicator(shownRow);
}

bool TDBGrid::editorMode() const {
    return m_editor->isActive();
}

QWidget* TDBGrid::inplaceEditor() const {
    return m_editor->isActive() ? m_editor : nullptr;
}

QRect TDBGrid::cellRect(int shownRow, int column) const {
    return m_view->visualRect(m_model->index(shownRow, column));
}

QWidget* TDBGrid::cellArea() const {
    return m_view->viewport();
}

// --- following the data set ------------------------------------------------------------------

void TDBGrid::onActiveChanged() {
    closeEditor();
    m_scroller->forgetPlace();
    syncWithDataSet();
}

void TDBGrid::onDataSetChanged() {
    m_scroller->forgetPlace();
    syncWithDataSet();
}

void TDBGrid::onRecordChanged(TField* field) {
    m_model->rowChanged(m_link.activeRecord());
    if (m_editor->isActive() && (!field || field == m_editor->field()))
        m_editor->reload();
}

void TDBGrid::onEditingChanged() {
    if (!m_link.editing())
        closeEditor();
    // A post or the cancel of a new row re-reads the window, which forgets the scroll bar's
    // place; starting or cancelling an edit moves nothing.
    syncWithDataSet();
}

void TDBGrid::onUpdateData() {
    // A post from anywhere (a move, the navigator, an index change, a close) takes what the
    // operator typed; a failure here stops that post with the text still in the editor.
    m_editor->writeToField();
}

void TDBGrid::syncWithDataSet() {
    // The view reacts to the model's signals by laying itself out, which can resize the
    // viewport and so ask for another window size: that waits until this pass is done, so
    // that the model's signals never nest.
    if (m_syncing) {
        m_syncAgain = true;
        return;
    }
    m_syncing = true;
    do {
        m_syncAgain = false;
        TDataSet* dataSet = activeDataSet();
        if (m_editor->isActive() && (!dataSet || dataSet->bookmark() != m_editorBookmark))
            closeEditor();
        if (m_model->sync())
            applyColumnWidths();
        m_column = std::clamp(m_column, 0, std::max(0, columnCount() - 1));
        showCurrentCell(false);
        m_scroller->follow();
        placeEditor();
    } while (m_syncAgain);
    m_syncing = false;
}

void TDBGrid::applyColumnWidths() {
    const QFontMetrics cells = m_view->fontMetrics();
    const QFontMetrics titles = m_view->horizontalHeader()->fontMetrics();
    const int charWidth = std::max(1, cells.averageCharWidth());
    for (int column = 0; column < columnCount(); ++column) {
        const TField* field = columnField(column);
        if (!field)
            continue;
        // Numbers and dates are digits, which are wider than the average character.
        const int chars = displayChars(*field);
        const int dataWidth = field->dataType() == TFieldType::ftString
                                  ? chars * charWidth
                                  : cells.horizontalAdvance(QString(chars, QLatin1Char('0')));
        const int titleWidth = titles.horizontalAdvance(field->fieldName());
        const int width = std::clamp(std::max(dataWidth, titleWidth) + kCellPadding,
                                     kMinColumnWidth, kMaxColumnChars * charWidth);
        m_view->horizontalHeader()->resizeSection(column, width);
    }
}

void TDBGrid::showCurrentCell(bool scrollNow) {
    QItemSelectionModel* selection = m_view->selectionModel();
    const int row = currentShownRow();
    if (row < 0 || columnCount() == 0) {
        selection->clear();
        return;
    }
    const QModelIndex cell = m_model->index(row, m_column);
    selection->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    if (scrollNow)
        scrollToCurrentCell();
    else
        scrollToCurrentCellSoon();
}

// Bringing the cell into view lays the view out (section sizes, header size hints), which a
// run of many data set changes in one handler would pay for each change although nothing is
// painted in between: it waits until the event loop runs again, once for them all.
void TDBGrid::scrollToCurrentCellSoon() {
    if (m_scrollPending)
        return;
    m_scrollPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scrollPending = false;
            scrollToCurrentCell();
        },
        Qt::QueuedConnection);
}

void TDBGrid::scrollToCurrentCell() {
    const int row = currentShownRow();
    if (row < 0 || columnCount() == 0)
        return;
    m_view->scrollTo(m_model->index(row, std::clamp(m_column, 0, columnCount() - 1)));
    placeEditor();
}

void TDBGrid::updateRowHeight() {
    QHeaderView* rows = m_view->verticalHeader();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
}

void TDBGrid::updateBufferCount() {
    if (m_syncing) {
        QMetaObject::invokeMethod(this, &TDBGrid::updateBufferCount, Qt::QueuedConnection);
        return;
    }
    const int rowHeight = std::max(1, m_view->verticalHeader()->defaultSectionSize());
    const int rows = std::max(1, m_view->viewport()->height() / rowHeight);
    if (rows == m_link.bufferCount())
        return;
    runGuarded([&] { m_link.setBufferCount(rows); });
    syncWithDataSet();
}

void TDBGrid::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        updateRowHeight();
        applyColumnWidths();
        updateBufferCount();
    }
}

// --- the operator's input --------------------------------------------------------------------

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
        deleteRow(); // asks first; Cancel leaves the editor as it is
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

// --- actions ---------------------------------------------------------------------------------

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

bool TDBGrid::writeEditor() {
    return runGuarded([&] { m_editor->writeToField(); });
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
