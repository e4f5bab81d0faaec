/*
 * Converts between a data set's place and a scroll bar's value in both directions. follow() shows
 * what can be told at once and starts a timer; refine() then asks for the counts and changes the
 * bar's range from 0..2 to row numbers. onAction() and onThumbReleased() turn use of the bar into
 * moves of the data set. Both directions share a remembered bookmark and row number, which
 * moveBy() carries forward and refine() fills when they are of no use.
 */
#include "dbctrls/GridVerticalScroller.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "dbctrls/GuardedAction.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// The bar's range is an int; a larger table is shown scaled.
constexpr std::int64_t kMaxBarRange = std::numeric_limits<int>::max() / 2;

// Takes a row counted from 0. Up to kMaxBarRange rows it is the bar value itself; beyond that it
// is scaled down: row 2,000,000,000 of 4,000,000,000 becomes 536,870,911.
int toBar(std::int64_t row, std::int64_t rows) {
    if (rows <= kMaxBarRange)
        return static_cast<int>(row);
    return static_cast<int>(static_cast<double>(row) * static_cast<double>(kMaxBarRange) /
                            static_cast<double>(rows));
}

} // namespace

TGridVerticalScroller::TGridVerticalScroller(QScrollBar* bar, const TDataLink& link,
                                             QObject* parent)
    : QObject(parent), m_bar(bar), m_link(link) {
    // With tracking off the bar's value stays put during a drag and only its slider position
    // moves.
    m_bar->setTracking(false);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->setRange(0, 0);
    m_bar->setEnabled(false);
    // A single shot of zero length fires once control is back in the event loop, so several calls
    // of follow() in a row lead to one refine().
    m_refineTimer.setSingleShot(true);
    m_refineTimer.setInterval(0);
    connect(&m_refineTimer, &QTimer::timeout, this, &TGridVerticalScroller::refine);
    connect(m_bar, &QScrollBar::actionTriggered, this, &TGridVerticalScroller::onAction);
    connect(m_bar, &QScrollBar::sliderReleased, this, &TGridVerticalScroller::onThumbReleased);
}

void TGridVerticalScroller::setExactPosition(bool exact) {
    m_exact = exact;
    follow();
}

void TGridVerticalScroller::forgetPlace() {
    m_knownBookmark = 0;
    m_knownRecNo = -1;
}

// The remembered number counts only while the data set still stands on the bookmark it was stored
// with. A bookmark of 0 never matches, so forgetPlace() needs no flag of its own.
std::int64_t TGridVerticalScroller::knownRecNo() const {
    const TDataSet* dataSet = m_link.active() ? m_link.dataSet() : nullptr;
    if (!dataSet || dataSet->isEmpty() || dataSet->state() != TDataSetState::dsBrowse)
        return -1;
    if (dataSet->bof())
        return 1;
    const std::int64_t bookmark = dataSet->bookmark();
    return bookmark != 0 && bookmark == m_knownBookmark ? m_knownRecNo : -1;
}

void TGridVerticalScroller::movedFrom(std::int64_t before, int moved) {
    const TDataSet* dataSet = m_link.active() ? m_link.dataSet() : nullptr;
    if (!dataSet || before <= 0 || dataSet->state() != TDataSetState::dsBrowse)
        return;
    // Bookmark and number are stored as a pair: from row 120 a move of -10 records 110 for the row
    // now current.
    m_knownBookmark = dataSet->bookmark();
    m_knownRecNo = before + moved;
}

int TGridVerticalScroller::moveBy(int distance) {
    TDataSet* dataSet = m_link.dataSet();
    // The place must be read before the move; afterwards the current bookmark would no longer
    // match the remembered one.
    const std::int64_t before = knownRecNo();
    const int moved = dataSet->moveBy(distance);
    movedFrom(before, moved);
    return moved;
}

// Callers must have checked that the link is active and the data set is not empty, as the pointer
// is used untested. The beginning is tested first, so a data set at both ends shows the top.
int TGridVerticalScroller::quickPosition() const {
    const TDataSet* dataSet = m_link.dataSet();
    if (dataSet->bof())
        return m_bar->minimum();
    if (dataSet->eof())
        return m_bar->maximum();
    if (!m_exactShown)
        return 1;
    const std::int64_t known = knownRecNo();
    // Place 51 of 200 shown rows gives 50. A place beyond the shown count is held to the last row.
    if (known > 0 && m_shownRows > 0)
        return toBar(std::min(known, m_shownRows) - 1, m_shownRows);
    return m_bar->value(); // until the exact place comes
}

void TGridVerticalScroller::follow() {
    // Keeps the bar from announcing range and value changes that come from the data set and not
    // from the operator.
    const QSignalBlocker block(m_bar);
    const TDataSet* dataSet = m_link.active() ? m_link.dataSet() : nullptr;
    if (!dataSet || dataSet->isEmpty()) {
        m_exactShown = false;
        m_bar->setRange(0, 0);
        m_bar->setEnabled(false);
        m_refineTimer.stop();
        return;
    }
    m_bar->setEnabled(true);
    if (!m_exact)
        m_exactShown = false;
    // In the range 0..2, the value 1 is the middle place. A range of rows already on show is kept
    // until refine() replaces it.
    if (!m_exactShown) {
        m_bar->setRange(0, 2);
        m_bar->setPageStep(1);
    }
    m_bar->setValue(quickPosition());
    // No refinement is started while the thumb is held, since a new range would change the meaning
    // of its position.
    if (m_exact && !m_bar->isSliderDown())
        m_refineTimer.start();
    else
        m_refineTimer.stop();
}

void TGridVerticalScroller::refine() {
    TDataSet* dataSet = m_link.active() ? m_link.dataSet() : nullptr;
    // While a row is edited or inserted its place stays as shown: it moves only when posted.
    if (!m_exact || !dataSet || dataSet->isEmpty() || dataSet->state() != TDataSetState::dsBrowse ||
        m_bar->isSliderDown())
        return;
    try {
        const std::int64_t rows = dataSet->recordCount();
        if (rows <= 0)
            return;
        std::int64_t recNo = knownRecNo();
        if (recNo <= 0) {
            // The last row's place is the count: the moves from it go on from there.
            recNo = dataSet->eof() ? rows : dataSet->recNo();
            if (recNo <= 0)
                return;
            // Remembering the answer lets later calls of moveBy() work out the place without
            // asking the data set again.
            m_knownBookmark = dataSet->bookmark();
            m_knownRecNo = recNo;
        }
        const QSignalBlocker block(m_bar);
        m_shownRows = rows;
        // Bar values count from 0: 200 rows give the range 0..199, and row 51 stands at 50.
        m_bar->setRange(0, toBar(rows - 1, rows));
        m_bar->setPageStep(std::max(1, m_link.bufferCount()));
        m_bar->setValue(toBar(std::min(recNo, rows) - 1, rows));
        // Set only after the counts have succeeded and the range is in rows, because
        // quickPosition() and onThumbReleased() read bar values by this flag.
        m_exactShown = true;
    } catch (const std::exception&) {
        // The place is only a hint: a failure to count leaves the quick place on show.
    }
}

void TGridVerticalScroller::onAction(int action) {
    TDataSet* dataSet = m_link.active() ? m_link.dataSet() : nullptr;
    if (!dataSet)
        return;
    const int page = std::max(1, m_link.bufferCount());
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        runGuarded([&] { moveBy(1); });
        break;
    case QAbstractSlider::SliderSingleStepSub:
        runGuarded([&] { moveBy(-1); });
        break;
    case QAbstractSlider::SliderPageStepAdd:
        runGuarded([&] { moveBy(page); });
        break;
    case QAbstractSlider::SliderPageStepSub:
        runGuarded([&] { moveBy(-page); });
        break;
    case QAbstractSlider::SliderToMinimum:
        runGuarded([&] { dataSet->first(); });
        break;
    case QAbstractSlider::SliderToMaximum:
        runGuarded([&] { dataSet->last(); });
        break;
    default:
        return; // a thumb drag acts on release
    }
    // The slider applies its own step after this signal; the data set's place wins.
    if (m_link.active() && !m_link.dataSet()->isEmpty())
        m_bar->setSliderPosition(quickPosition());
}

void TGridVerticalScroller::onThumbReleased() {
    TDataSet* dataSet = m_link.active() ? m_link.dataSet() : nullptr;
    if (!dataSet)
        return;
    // The slider position is read, not the value, which does not yet hold the place where the
    // thumb was dropped.
    const int position = m_bar->sliderPosition();
    // The ends are tested before any arithmetic, so they work in the range 0..2 as well; there, a
    // release at 1 moves nothing.
    if (position <= m_bar->minimum()) {
        runGuarded([&] { dataSet->first(); });
    } else if (position >= m_bar->maximum()) {
        runGuarded([&] { dataSet->last(); });
    } else if (m_exactShown && m_shownRows > 0) {
        runGuarded([&] {
            // With 201 rows and the range 0..200, position 100 gives row 101; from row 41 that is
            // a move of 60.
            const auto target = static_cast<std::int64_t>(static_cast<double>(position) /
                                                          std::max(1, m_bar->maximum()) *
                                                          static_cast<double>(m_shownRows - 1)) +
                                1;
            std::int64_t current = knownRecNo();
            if (current <= 0)
                current = dataSet->recNo();
            const std::int64_t distance = target - current;
            // moveBy() takes an int, so a longer distance is cut to the int limits instead of
            // wrapping round.
            moveBy(static_cast<int>(std::clamp<std::int64_t>(
                distance, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        });
    }
    // Runs whether or not a move was made or completed, and puts the thumb back to where the data
    // set really stands.
    if (m_link.active())
        follow();
}
