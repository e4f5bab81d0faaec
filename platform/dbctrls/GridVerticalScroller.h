// Drives the grid's vertical scroll bar from the data set's position, and the data set from the
// operator's use of the bar. Right after a move the bar shows one of three places (top at the
// beginning of the table, bottom at its end, middle otherwise), which costs nothing; the exact
// place from recordCount()/recNo() is asked afterwards, once the event loop is idle, because
// both may scan the table. The row count is kept until the rows may have changed.
//
// The bar: arrows = prior/next, page areas = a page of rows, thumb dragged to the top = first(),
// to the bottom = last(), elsewhere = that row (when the exact place is known).
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

class QScrollBar;
class TDataLink;

class TGridVerticalScroller : public QObject {
    Q_OBJECT
public:
    TGridVerticalScroller(QScrollBar* bar, const TDataLink& link, QObject* parent = nullptr);

    // Asks for the exact place after moves (on by default); off keeps the three places.
    void setExactPosition(bool exact);
    bool exactPosition() const { return m_exact; }

    // The data set moved: show the quick place now, the exact one when idle.
    void follow();
    // The rows may have been added or removed (open, post, delete, refresh).
    void forgetRowCount();

private:
    void onAction(int action);
    void onThumbReleased();
    void refine();
    int quickPosition() const;
    void moveThumb(int position);

    QScrollBar* m_bar;
    const TDataLink& m_link;
    QTimer m_refineTimer;
    bool m_exact = true;
    std::int64_t m_rowCount = -1; // -1 while not known
    bool m_exactShown = false;    // the bar's range is rows, not the three places
};
