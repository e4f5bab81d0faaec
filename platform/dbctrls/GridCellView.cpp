/*
 * Routes input to the callbacks in place of QTableView's own navigation and selection. A key that
 * onKey refuses is ignored, so Qt offers it to the parent widget, while a refused wheel turn falls
 * back to the table's own scrolling. Mouse events are accepted even when no callback is set.
 */
#include "dbctrls/GridCellView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

TGridCellView::TGridCellView(QWidget* parent) : QTableView(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    setAutoScroll(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
}

bool TGridCellView::event(QEvent* e) {
    // Tab and Shift+Tab move between cells, so they must reach the grid before the widget's
    // focus chain takes them.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // A refused key continues into the base class and may reach onKey again through
        // keyPressEvent(), so a callback that returns false should have changed nothing.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && onKey && onKey(key)) {
            key->accept();
            return true;
        }
    }
    return QTableView::event(e);
}

void TGridCellView::keyPressEvent(QKeyEvent* e) {
    // The base handler is never called, so arrow keys cannot move the table's own current cell
    // away from the data set's row.
    if (onKey && onKey(e))
        e->accept();
    else
        e->ignore();
}

void TGridCellView::mousePressEvent(QMouseEvent* e) {
    // Focus is taken before the callback runs; the other way round, it would be pulled back from
    // an editor that the callback had just opened.
    setFocus(Qt::MouseFocusReason);
    if (onMousePress && e->button() == Qt::LeftButton)
        onMousePress(e);
    e->accept();
}

void TGridCellView::mouseMoveEvent(QMouseEvent* e) {
    e->accept(); // no drag selection: the current row is the data set's
}

void TGridCellView::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

void TGridCellView::mouseDoubleClickEvent(QMouseEvent* e) {
    if (onMouseDoubleClick && e->button() == Qt::LeftButton)
        onMouseDoubleClick(e);
    e->accept();
}

void TGridCellView::wheelEvent(QWheelEvent* e) {
    if (onWheel && onWheel(e))
        e->accept();
    else
        QTableView::wheelEvent(e);
}

void TGridCellView::resizeEvent(QResizeEvent* e) {
    // The base class lays out first, so the callback measures the table at its new size.
    QTableView::resizeEvent(e);
    if (onViewportResized)
        onViewportResized();
}
