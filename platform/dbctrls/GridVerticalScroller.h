// Drives the grid's vertical scroll bar from the data set's position, and the data set from the
// operator's use of the bar. Right after a move the bar shows one of three places (top at the
// beginning of the table, bottom at its end, middle otherwise), which costs nothing; the exact
// place is worked out afterwards, once the event loop is idle, because recordCount() and
// recNo() may scan the table. recNo() is asked only when the place cannot be had otherwise:
// the ends are 1 and recordCount(), and after a move made by the grid from a row whose place
// was known, the new place is that one plus the rows moved. A known place holds until the rows
// or their order may have changed (any notification other than a plain scroll).
//
// The bar: arrows = a row up or down, page areas = a page of rows, thumb dragged to the top =
// first(), to the bottom = last(), elsewhere = that row (when the exact place is known).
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

    // Works out the exact place when idle (on by default); off keeps the three places.
    void setExactPosition(bool exact);
    bool exactPosition() const { return m_exact; }

    // The data set moved: show the quick place now, the exact one when idle.
    void follow();
    // Rows or their order may have changed (open, post, delete, refresh, a new order).
    void forgetPlace();

    // The current row's place (from 1) when it is known without asking, else -1.
    std::int64_t knownRecNo() const;
    // The grid moved the data set by `moved` rows from a row whose place was `before` (-1 when
    // not known); the current row's place is then known too.
    void movedFrom(std::int64_t before, int moved);
    // Moves the data set as the grid does it, keeping the place known.
    int moveBy(int distance);

private:
    void onAction(int action);
    void onThumbReleased();
    void refine();
    int quickPosition() const;

    QScrollBar* m_bar;
    const TDataLink& m_link;
    QTimer m_refineTimer;
    bool m_exact = true;
    bool m_exactShown = false;    // the bar's range is rows, not the three places
    std::int64_t m_shownRows = 0; // the row count behind the bar's range when exact
    std::int64_t m_knownBookmark = 0;
    std::int64_t m_knownRecNo = -1;
};
