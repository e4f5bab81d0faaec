// The grid's indicator column: a narrow vertical header that draws, beside each window row, the
// glyph its model gives under TDBGridModel::IndicatorRole (arrow, I-beam or asterisk).
#pragma once

#include <QHeaderView>

class TGridIndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int IndicatorWidth = 14;

    explicit TGridIndicatorHeader(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
