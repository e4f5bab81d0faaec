// The grid's construction and its following of the data set: what it shows, and the column
// widths, selection, scroll place and window size that follow each notification of its link.
// The operator's input is in DBGridInput.cpp, the actions it runs in DBGridActions.cpp.
#include "dbctrls/DBGrid.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "dbctrls/DBGridModel.h"
#include "dbctrls/GridCellEditor.h"
#include "dbctrls/GridCellView.h"
#include "dbctrls/GridIndicatorHeader.h"
#include "dbctrls/GridVerticalScroller.h"
#include "dbctrls/GuardedAction.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>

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
