/*
 * Paints a mark in the middle of a row's header section and turns a left press into a row signal.
 * Each section is painted in two passes: the base class draws it, then the model's value for the
 * row picks one of three small line drawings. The mouse handlers accept their events without
 * calling QHeaderView, so its own mouse selection and resizing never start.
 */
#include "dbctrls/GridIndicatorHeader.h"

#include "dbctrls/DBGridModel.h"
#include "dbctrls/GridIndicator.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

// The filled triangle points right: around (7, 10) its corners are (5, 6), (9, 10) and (5, 14).
// The brush is changed here and not put back; the caller's restore() does that.
void drawArrow(QPainter& p, const QPoint& c) {
    const QPolygon triangle{QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()),
                            QPoint(c.x() - 2, c.y() + 4)};
    p.setBrush(p.pen().color());
    p.drawPolygon(triangle);
}

void drawIBeam(QPainter& p, const QPoint& c) {
    p.drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
    p.drawLine(c.x() - 2, c.y() - 5, c.x() + 2, c.y() - 5);
    p.drawLine(c.x() - 2, c.y() + 5, c.x() + 2, c.y() + 5);
}

void drawAsterisk(QPainter& p, const QPoint& c) {
    p.drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
    p.drawLine(c.x() - 3, c.y() - 2, c.x() + 3, c.y() + 2);
    p.drawLine(c.x() - 3, c.y() + 2, c.x() + 3, c.y() - 2);
}

} // namespace

TGridIndicatorHeader::TGridIndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
}

void TGridIndicatorHeader::mousePressEvent(QMouseEvent* e) {
    // logicalIndexAt() gives -1 for a point below the last section, hence the test before the
    // signal.
    const int row = logicalIndexAt(e->position().toPoint().y());
    if (e->button() == Qt::LeftButton && row >= 0)
        emit rowPressed(row);
    e->accept();
}

void TGridIndicatorHeader::mouseMoveEvent(QMouseEvent* e) {
    e->accept();
}

void TGridIndicatorHeader::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
}

QSize TGridIndicatorHeader::sizeHint() const {
    return {IndicatorWidth, QHeaderView::sizeHint().height()};
}

void TGridIndicatorHeader::paintSection(QPainter* painter, const QRect& rect,
                                        int logicalIndex) const {
    // The base drawing leaves the painter clipped to nothing; the mark is drawn afresh.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!model())
        return;
    const auto kind = static_cast<TGridIndicator>(
        model()->headerData(logicalIndex, Qt::Vertical, TDBGridModel::IndicatorRole).toInt());
    if (kind == TGridIndicator::None)
        return;
    painter->save();
    // Without antialiasing the one-pixel strokes stay sharp at this size.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(palette().color(QPalette::WindowText));
    const QPoint centre = rect.center();
    switch (kind) {
    case TGridIndicator::Current:
        drawArrow(*painter, centre);
        break;
    case TGridIndicator::Editing:
        drawIBeam(*painter, centre);
        break;
    case TGridIndicator::Inserting:
        drawAsterisk(*painter, centre);
        break;
    case TGridIndicator::None:
        break;
    }
    // Undoes the pen, the render hint and any brush that the drawing set, so the next section
    // starts from the painter's earlier state.
    painter->restore();
}
