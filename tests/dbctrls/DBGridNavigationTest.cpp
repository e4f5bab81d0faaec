// The grid's current row follows the data set, and the data set follows the operator's keys,
// clicks, wheel and scroll bar; the grid reads only the rows it shows.
#include "ControlsFixture.h"

#include "dbctrls/GridVerticalScroller.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

using DBGridNavigation = ControlsFixture;

TEST_F(DBGridNavigation, OpeningShowsAWindowOfRowsWithTheFirstOneCurrent) {
    openIdName(1000);
    // Depends on the font and the window's height, so the tests ask for it instead of naming a
    // number.
    const int visible = grid->visibleRowCount();
    ASSERT_GE(visible, 3);
    EXPECT_EQ(grid->shownRowCount(), visible);
    EXPECT_EQ(grid->currentShownRow(), 0);
    EXPECT_EQ(grid->rowIndicator(0), TGridIndicator::Current);
    EXPECT_EQ(grid->rowIndicator(1), TGridIndicator::None);
    // Ids run from 1, so the last row of the first screen has the number of visible rows as its
    // Id.
    EXPECT_EQ(grid->cellText(visible - 1, 0), QString::number(visible));
    // Leaves room for reading the screen twice, but not for running through the 1000 rows.
    EXPECT_LE(data->rowsFetched, 2 * visible);
    // Counting the rows may scan the table: never on the way to the first screen.
    EXPECT_EQ(data->countCalls, 0);
    EXPECT_EQ(data->recNoCalls, 0);
}

// One key press and what it should do. The page size is known only once the grid exists, so
// expectedId has negative codes for the results that depend on it.
struct KeyMove {
    const char* name;
    int startId; // moved there first, by the data set
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int expectedId;   // -1: the last row; -2: a page below the start; -3: a page above
    int afterScrolls; // row-change events raised
};

// Lets a failed case print its name instead of the bytes of the struct.
void PrintTo(const KeyMove& c, std::ostream* os) {
    *os << c.name;
}

class DBGridKeyMoves : public ControlsFixture, public ::testing::WithParamInterface<KeyMove> {};

TEST_P(DBGridKeyMoves, KeyMovesTheDataSetOnceEach) {
    const KeyMove& c = GetParam();
    openIdName(50);
    // Opening stands on Id 1, so a start at Id 40 is a move by 39.
    data->moveBy(c.startId - 1);
    // The move to the start raised events of its own; only those of the key are to be counted.
    afterScrolls = 0;
    press(c.key, c.mods);
    const int page = grid->visibleRowCount();
    // Turns the codes into Ids: with a page of 8 rows, PageDown from 3 gives 11 and PageUp from 40
    // gives 32.
    const int expected = c.expectedId == -1   ? 50
                         : c.expectedId == -2 ? c.startId + page
                         : c.expectedId == -3 ? c.startId - page
                                              : c.expectedId;
    EXPECT_EQ(currentId(), expected);
    // A page or a jump to the end is one event, however many rows it passes; Up on the first row
    // moves nothing and raises none.
    EXPECT_EQ(afterScrolls, c.afterScrolls);
    EXPECT_EQ(grid->cellText(grid->currentShownRow(), 0), QString::number(expected));
    EXPECT_EQ(grid->rowIndicator(grid->currentShownRow()), TGridIndicator::Current);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DBGridKeyMoves,
    ::testing::Values(KeyMove{"Down", 1, Qt::Key_Down, Qt::NoModifier, 2, 1},
                      KeyMove{"Up", 5, Qt::Key_Up, Qt::NoModifier, 4, 1},
                      KeyMove{"UpOnFirst", 1, Qt::Key_Up, Qt::NoModifier, 1, 0},
                      KeyMove{"PageDown", 3, Qt::Key_PageDown, Qt::NoModifier, -2, 1},
                      KeyMove{"PageUp", 40, Qt::Key_PageUp, Qt::NoModifier, -3, 1},
                      KeyMove{"CtrlEnd", 2, Qt::Key_End, Qt::ControlModifier, -1, 1},
                      KeyMove{"CtrlHome", 45, Qt::Key_Home, Qt::ControlModifier, 1, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DBGridNavigation, CurrentRowFollowsMovesMadeElsewhere) {
    openIdName(30);
    // Moves the data set directly, so the grid learns of it only through the data source.
    data->next();
    data->next();
    EXPECT_EQ(grid->currentShownRow(), 2);
    EXPECT_EQ(grid->rowIndicator(2), TGridIndicator::Current);
    EXPECT_EQ(grid->rowIndicator(0), TGridIndicator::None);
    data->last();
    EXPECT_EQ(grid->currentShownRow(), grid->shownRowCount() - 1);
    EXPECT_EQ(grid->cellText(grid->currentShownRow(), 1), "Name 30");
    data->first();
    EXPECT_EQ(grid->cellText(grid->currentShownRow(), 1), "Name 1");
}

TEST_F(DBGridNavigation, ClickOnARowMovesThereAndSelectsTheCell) {
    openIdName(20);
    clickCell(3, 1);
    EXPECT_EQ(currentId(), 4);
    EXPECT_EQ(grid->currentShownRow(), 3);
    EXPECT_EQ(grid->selectedIndex(), 1);
    // The click is one move of three rows, not three moves of one.
    EXPECT_EQ(afterScrolls, 1);
    clickCell(1, 0);
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(grid->selectedIndex(), 0);
    // Both clicks chose a cell that was not the current one, which selects it without opening the
    // editor.
    EXPECT_FALSE(grid->editorMode());
}

TEST_F(DBGridNavigation, ClickOnTheIndicatorMovesToThatRow) {
    openIdName(20);
    auto* view = grid->findChild<QTableView*>();
    QHeaderView* indicator = view->verticalHeader();
    // The middle of the indicator column and two pixels below the top edge of row 2, in the
    // coordinates of the header's viewport.
    const QPoint at(indicator->width() / 2, indicator->sectionViewportPosition(2) + 2);
    QTest::mouseClick(indicator->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(currentId(), 3);
    EXPECT_EQ(grid->rowIndicator(2), TGridIndicator::Current);
}

TEST_F(DBGridNavigation, ClickOnTheCurrentCellOpensTheEditor) {
    openIdName(5);
    clickCell(0, 1); // selects the cell
    EXPECT_FALSE(grid->editorMode());
    // The same cell again: now it is already the current one, so the click opens the editor.
    clickCell(0, 1);
    EXPECT_TRUE(grid->editorMode());
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse); // nothing typed yet
}

TEST_F(DBGridNavigation, WheelMovesTheCurrentRow) {
    openIdName(20);
    const QPointF at = grid->cellRect(1, 0).center();
    const QPointF global = grid->cellArea()->mapToGlobal(at);
    // Qt counts 120 for one notch of the wheel and negative values towards the operator, so -240
    // is two rows down, from Id 1 to Id 3. The 120 below goes one row back to Id 2.
    QWheelEvent down(at, global, QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->cellArea(), &down);
    EXPECT_EQ(currentId(), 3);
    QWheelEvent up(at, global, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->cellArea(), &up);
    EXPECT_EQ(currentId(), 2);
}

TEST_F(DBGridNavigation, ScrollBarShowsThePlaceQuicklyThenExactly) {
    openIdName(200);
    QScrollBar* bar = grid->verticalScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_EQ(bar->value(), bar->minimum());
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum()); // at once, without counting
    // The count is put off until the event loop runs; before that the bar can show only that this
    // is the end.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    // Places count from 0, so 200 rows end at 199. In the same way the move back from Id 200 to Id
    // 100 gives 99.
    EXPECT_EQ(bar->maximum(), 199);
    EXPECT_EQ(bar->value(), 199);
    data->moveBy(-100);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 99);
}

// Near either end no place is counted from the start: after Ctrl+End the moves go on from the
// count, and a move the grid did not make takes its place from the few rows after it.
TEST_F(DBGridNavigation, ScrollBarPlaceNearEitherEndNeedsNoRecNo) {
    openIdName(200);
    // Lets the row count be taken now; it is the single one that countCalls allows for at the end.
    QCoreApplication::processEvents();
    QScrollBar* bar = grid->verticalScrollBar();
    EXPECT_EQ(data->recNoCalls, 0); // the first row is 1
    press(Qt::Key_Down);
    press(Qt::Key_PageDown);
    QCoreApplication::processEvents();
    // Down leads to place 1, and PageDown adds one page to it.
    EXPECT_EQ(bar->value(), 1 + grid->visibleRowCount());
    press(Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 199); // the last row is the count
    press(Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 198);
    press(Qt::Key_PageUp);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 198 - grid->visibleRowCount());
    press(Qt::Key_PageDown);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 198);

    clickButton(TNavigateBtn::nbPrior); // a move the grid did not make
    QCoreApplication::processEvents();
    // From 198 one row back. The grid did not make this move, so it cannot add it up from its own
    // keys.
    EXPECT_EQ(bar->value(), 197);
    clickButton(TNavigateBtn::nbFirst);
    clickButton(TNavigateBtn::nbNext);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 1);
    clickButton(TNavigateBtn::nbLast);
    clickButton(TNavigateBtn::nbPrior);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 198);
    EXPECT_EQ(data->recNoCalls, 0);
    // One count serves the whole test: moves and jumps to either end must not ask for it again.
    EXPECT_EQ(data->countCalls, 1);
    // Two rows up from place 198, to the 196 that is expected after the edit has been cancelled.
    press(Qt::Key_Up);
    press(Qt::Key_Up);

    grid->setSelectedIndex(1);
    type("Edited"); // editing keeps the place and asks nothing
    QCoreApplication::processEvents();
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 196);
    EXPECT_EQ(data->recNoCalls, 0);
}

TEST_F(DBGridNavigation, ScrollBarWithoutCountingKeepsThreePlaces) {
    openIdName(50);
    // Without exact places the bar has just three values: 0 for the first row, 2 for the last and
    // 1 for those between. The count is never needed.
    grid->scroller()->setExactPosition(false);
    QScrollBar* bar = grid->verticalScrollBar();
    data->moveBy(10);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(data->countCalls, 0);
    data->last();
    // Checked without running the event loop: the end is known at once from the data set's own
    // state.
    EXPECT_EQ(bar->value(), 2);
}

TEST_F(DBGridNavigation, ScrollBarMovesTheDataSet) {
    openIdName(100);
    QScrollBar* bar = grid->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(currentId(), 2);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(currentId(), 2 + grid->visibleRowCount());
    // The thumb dragged to the bottom is the last row, to the top the first.
    bar->setSliderDown(true);
    // The position is set while the slider counts as held down, and letting go ends the drag. The
    // ends must work even though no event has run yet to fetch the exact count.
    bar->setSliderPosition(bar->maximum());
    bar->setSliderDown(false);
    EXPECT_EQ(currentId(), 100);
    EXPECT_TRUE(data->eof());
    bar->setSliderDown(true);
    bar->setSliderPosition(bar->minimum());
    bar->setSliderDown(false);
    EXPECT_EQ(currentId(), 1);
    EXPECT_TRUE(data->bof());
}

TEST_F(DBGridNavigation, ThumbDroppedInTheMiddleGoesToThatRowOnceTheCountIsKnown) {
    openIdName(100);
    // Lets the deferred count run. Until the bar reaches to 99, a place in the middle stands for
    // no particular row.
    QCoreApplication::processEvents();
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_EQ(bar->maximum(), 99);
    bar->setSliderDown(true);
    // Places start at 0 and Ids at 1, so place 49 is Id 50.
    bar->setSliderPosition(49);
    bar->setSliderDown(false);
    EXPECT_EQ(currentId(), 50);
}

TEST_F(DBGridNavigation, ReadsOnlyWhatItShowsOnABigTable) {
    openIdName(100000);
    // Leaves the rows read on opening out of the sum.
    data->rowsFetched = 0;
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_PageUp);
    press(Qt::Key_Home, Qt::ControlModifier);
    press(Qt::Key_PageDown);
    press(Qt::Key_Down);
    // Ctrl+Home leads back to Id 1, PageDown adds a page and Down one more row.
    EXPECT_EQ(currentId(), 2 + grid->visibleRowCount());
    // Ten screens for five keys, two for each on average. Reading through the 100000 rows for even
    // one of the jumps would go far beyond it.
    EXPECT_LE(data->rowsFetched, 10 * grid->visibleRowCount());
}

TEST_F(DBGridNavigation, AGrownGridShowsMoreRows) {
    openIdName(100);
    const int before = grid->visibleRowCount();
    grid->resize(grid->width(), grid->height() + 100);
    // Lets the layout and the larger row window take effect before they are checked.
    QCoreApplication::processEvents();
    EXPECT_GT(grid->visibleRowCount(), before);
    // The added space is filled with rows, not left blank. The first row is still at the top, so
    // the last Id again equals the number of visible rows.
    EXPECT_EQ(grid->shownRowCount(), grid->visibleRowCount());
    EXPECT_EQ(grid->cellText(grid->shownRowCount() - 1, 0),
              QString::number(grid->visibleRowCount()));
}

TEST_F(DBGridNavigation, TabFromThePreviousControlEntersTheGrid) {
    openIdName(3);
    window->activateWindow();
    // hasFocus() is true only in the active window, so each focus check below depends on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    // Sent to the edit box itself, so this tests the window's tab order: the grid comes next,
    // before the navigator.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_FALSE(navigator->hasFocus());
    // Inside the grid Tab moves between cells; it stays in the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->selectedIndex(), 1);
    EXPECT_TRUE(grid->hasFocus());
}
