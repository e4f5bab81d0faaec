// The grid's indicator column: a narrow vertical header that draws, beside each window row, the
// glyph its model gives under TDBGridModel::IndicatorRole (arrow, I-beam or asterisk). A press
// on it only reports the row; the grid decides what that does.
#pragma once

#include <QHeaderView>

class TGridIndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int IndicatorWidth = 14;

    explicit TGridIndicatorHeader(QWidget* parent = nullptr);
    QSize sizeHint() const override;

signals:
    // The operator pressed the indicator beside this row.
    void rowPressed(int row);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
