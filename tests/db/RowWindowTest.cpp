// RowWindow on its own: what each load and move reads, which row it leaves current, the flags
// it sets, and that a failed read leaves the window as it was.
#include "testkit/CaseName.h"

#include "db/RowWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using testkit::caseName;

// Rows with bookmarks 1..count in that order; a read fails on demand.
class CountingSource : public RowSource {
public:
    explicit CountingSource(int count) : m_count(count) {}
    // Once set, every fetch throws, even one that would find no rows. A case can therefore use it
    // to prove that a step reads nothing.
    bool failing = false;

    std::vector<TRecordData> fetchFirst(int n) override { return range(1, n, +1); }
    // Reads downwards from the highest bookmark, nearest to the end first: with five rows and n =
    // 3 it gives 5, 4, 3. RowWindow has to turn them round, as the "last" case expects "3 4 *5".
    std::vector<TRecordData> fetchLast(int n) override { return range(m_count, n, -1); }
    std::vector<TRecordData> fetchAfter(const TRecordData& from, int n) override {
        return range(from.bookmark + 1, n, +1);
    }
    std::vector<TRecordData> fetchBefore(const TRecordData& from, int n) override {
        // Also nearest first: before row 5 with n = 2 come 4 and 3.
        return range(from.bookmark - 1, n, -1);
    }

private:
    std::vector<TRecordData> range(std::int64_t start, int n, int step) const {
        if (failing)
            throw std::runtime_error("read failed");
        std::vector<TRecordData> rows;
        // Stops at either end of 1..m_count or after n rows, so a short result means that the
        // source ran out. An empty source gives nothing in either direction, because a start of 1
        // is above the count and a start of 0 is below 1.
        for (std::int64_t b = start; b >= 1 && b <= m_count && static_cast<int>(rows.size()) < n;
             b += step)
            rows.push_back(TRecordData{b, {}});
        return rows;
    }
    int m_count;
};

// The values can stay empty because CountingSource finds its way by bookmark alone. The cases use
// bookmark 0 for a new row, as it lies outside 1..count and cannot be confused with a row that was
// read.
TRecordData row(std::int64_t bookmark) {
    return TRecordData{bookmark, {}};
}

// "1 2 *3 | bof eof": the bookmarks, the current one starred, and the flags that are set.
std::string text(const RowWindow& window) {
    std::string result;
    for (int i = 0; i < window.size(); ++i) {
        if (i > 0)
            result += " ";
        if (i == window.active())
            result += "*";
        result += std::to_string(window.rows()[static_cast<std::size_t>(i)].bookmark);
    }
    // The bar is written even without rows, so an empty window with both flags set reads " | bof
    // eof", with the leading space.
    result += " |";
    if (window.bof())
        result += " bof";
    if (window.eof())
        result += " eof";
    return result;
}

// One row of the table: act runs on a new window over a source of the given size, and window is
// the text() expected afterwards.
struct WindowCase {
    const char* what;
    int rows; // in the source
    std::function<void(RowWindow&, CountingSource&)> act;
    const char* window;
};

// GoogleTest finds this by the namespace of its argument and prints the case's description instead
// of its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.what;
}

class RowWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RowWindowTest, RowsCurrentAndFlags) {
    const WindowCase& c = GetParam();
    CountingSource source(c.rows);
    RowWindow window;
    c.act(window, source);
    // text() returns a std::string, so this compares characters, not the addresses of two C
    // strings.
    EXPECT_EQ(text(window), c.window) << c.what;
    // The text does not show the capacity, so the limit on the number of rows is checked
    // separately.
    EXPECT_LE(window.size(), window.capacity()) << c.what;
}

// The last argument of loadAround is the place wanted for the row, counted from 0. Row 5 at place
// 2 in a window of 4 gives "3 4 *5 6". Row 2 cannot have place 3, since only row 1 precedes it,
// and lands at place 1. Row 8 at place 1 would leave one place unfilled after row 9, so another
// row is taken from before it: "6 7 *8 9".
INSTANTIATE_TEST_SUITE_P(
    Table, RowWindowTest,
    ::
        testing::Values(WindowCase{"new", 5, [](RowWindow&, CountingSource&) {}, " | bof eof"},
                        WindowCase{"first", 5,
                                   [](RowWindow& w, CountingSource& s) { w.loadFirst(s, 3); },
                                   "*1 2 3 | bof"},
                        WindowCase{"first of none", 0,
                                   [](RowWindow& w, CountingSource& s) { w.loadFirst(s, 3); },
                                   " | bof eof"},
                        WindowCase{"last", 5,
                                   [](RowWindow& w, CountingSource& s) { w.loadLast(s, 3); },
                                   "3 4 *5 | eof"},
                        WindowCase{"last of none", 0,
                                   [](RowWindow& w, CountingSource& s) { w.loadLast(s, 3); },
                                   " | bof eof"},
                        WindowCase{
                            "around, in the middle", 9,
                            [](RowWindow& w, CountingSource& s) { w.loadAround(s, 4, row(5), 2); },
                            "3 4 *5 6 |"},
                        WindowCase{
                            "around, near the start: fewer rows before", 9,
                            [](RowWindow& w, CountingSource& s) { w.loadAround(s, 4, row(2), 3); },
                            "1 *2 3 4 |"},
                        WindowCase{
                            "around, near the end: more rows before", 9,
                            [](RowWindow& w, CountingSource& s) { w.loadAround(s, 4, row(8), 1); },
                            "6 7 *8 9 |"},
                        WindowCase{"resize keeps the current row and its place and the flags", 9,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadFirst(s, 3);
                                       // Moving on one row clears bof, giving "1 *2 3 |". The
                                       // resize must then keep bof clear although row 1 is still
                                       // in the window: the flags tell how the window got there,
                                       // not which rows it holds.
                                       w.shift(s, 3, 1);
                                       w.resize(s, 5);
                                   },
                                   "1 *2 3 4 5 |"},
                        WindowCase{"resize of an empty window reads the first rows, flags kept", 4,
                                   [](RowWindow& w, CountingSource& s) { w.resize(s, 2); },
                                   "*1 2 | bof eof"},
                        WindowCase{"shift within the window reads nothing", 5,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadFirst(s, 3);
                                       // From here a read would throw and fail the test, so the
                                       // move from row 1 to row 3 must be made with the rows
                                       // already loaded.
                                       s.failing = true;
                                       w.shift(s, 3, 2);
                                   },
                                   "1 2 *3 |"},
                        WindowCase{"shift past the end of the window", 9,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadFirst(s, 3);
                                       // Four on from row 1 is row 5. The window slides only as
                                       // far as needed, which leaves row 5 at the bottom.
                                       w.shift(s, 3, 4);
                                   },
                                   "3 4 *5 |"},
                        WindowCase{"shift into the end", 5,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadFirst(s, 3);
                                       // Only four of the ten steps are possible. Running out of
                                       // rows sets eof, whereas the case above reaches its target
                                       // and sets no flag.
                                       w.shift(s, 3, 10);
                                   },
                                   "3 4 *5 | eof"},
                        WindowCase{"shift into the start", 9,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadLast(s, 3);
                                       // Starts from "7 8 *9 | eof" and stops at row 1 after eight
                                       // steps back. The move clears eof and sets bof.
                                       w.shift(s, 3, -20);
                                   },
                                   "*1 2 3 | bof"},
                        WindowCase{"shift of an empty window", 0,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadFirst(s, 3);
                                       // With no current row there is nothing to move from, so
                                       // both flags stay as the empty load left them.
                                       w.shift(s, 3, 1);
                                   },
                                   " | bof eof"},
                        WindowCase{"insert drops the row beyond the size", 5,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadFirst(s, 3);
                                       w.shift(s, 3, 1);
                                       // Before this the window is "1 *2 3 |". The new row takes
                                       // the place of row 2, which moves down, and row 3 falls out
                                       // because the size is 3.
                                       w.insertAtCurrent(row(0), 3);
                                   },
                                   "1 *0 2 |"},
                        WindowCase{"insert into an empty window", 0,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadFirst(s, 3);
                                       // The new row becomes current, while both flags stay set
                                       // from the empty load.
                                       w.insertAtCurrent(row(0), 3);
                                   },
                                   "*0 | bof eof"},
                        WindowCase{
                            "last rows then a new one", 5,
                            [](RowWindow& w, CountingSource& s) { w.loadLastThen(s, 3, row(0)); },
                            "4 5 *0 | eof"},
                        WindowCase{
                            "a new one alone", 5,
                            [](RowWindow& w, CountingSource& s) { w.loadLastThen(s, 1, row(0)); },
                            "*0 | eof"},
                        WindowCase{"removing the last row makes the one before current", 5,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadLast(s, 3);
                                       // No source is passed, so the gap cannot be refilled: two
                                       // rows remain, and eof is kept.
                                       w.removeCurrent();
                                   },
                                   "3 *4 | eof"},
                        WindowCase{"a failed load keeps the window", 5,
                                   [](RowWindow& w, CountingSource& s) {
                                       w.loadFirst(s, 3);
                                       // Set after the first load, so that only loadAround fails.
                                       s.failing = true;
                                       try {
                                           // A load that succeeded would leave "3 *4 5 |", so the
                                           // expected text also shows that the read did fail. The
                                           // exception is swallowed to let the test go on to
                                           // compare the window.
                                           w.loadAround(s, 3, row(4), 1);
                                       } catch (const std::runtime_error&) {
                                       }
                                   },
                                   "*1 2 3 | bof"},
                        WindowCase{
                            "clear", 5,
                            [](RowWindow& w, CountingSource& s) {
                                w.loadLast(s, 3);
                                // The window ends up like a new one: no rows and both flags set,
                                // although only eof was set before.
                                w.clear();
                            },
                            " | bof eof"}),
    caseName<WindowCase>);

// The two expected results differ: moved is how many rows the current row really went, shifted how
// many rows the contents slid to keep it in view. Both are negative towards the start.
struct ShiftCase {
    const char* what;
    int distance;
    int moved;
    int shifted;
};

void PrintTo(const ShiftCase& c, std::ostream* out) {
    *out << c.what;
}

class RowWindowShiftTest : public ::testing::TestWithParam<ShiftCase> {};

// From "3 *4 5" over rows 1..9, window size 3.
TEST_P(RowWindowShiftTest, DistanceMovedAndContentsShifted) {
    const ShiftCase& c = GetParam();
    CountingSource source(9);
    RowWindow window;
    window.loadAround(source, 3, row(4), 1);
    // The distance is a request; the source's nine rows limit how much of it is carried out.
    const RowWindow::Shift shift = window.shift(source, 3, c.distance);
    EXPECT_EQ(shift.moved, c.moved) << c.what;
    EXPECT_EQ(shift.shifted, c.shifted) << c.what;
}

// Two on makes row 6 current in "4 5 *6", so the contents slide by 1. Ten on stops at row 9 in "7
// 8 *9": moved 5, shifted 4. Ten back stops at row 1 in "*1 2 3": moved -3, shifted -2.
INSTANTIATE_TEST_SUITE_P(Table, RowWindowShiftTest,
                         ::testing::Values(ShiftCase{"one on, in the window", 1, 1, 0},
                                           ShiftCase{"one back, in the window", -1, -1, 0},
                                           ShiftCase{"two on", 2, 2, 1},
                                           ShiftCase{"two back", -2, -2, -1},
                                           ShiftCase{"past the end", 10, 5, 4},
                                           ShiftCase{"past the start", -10, -3, -2}),
                         caseName<ShiftCase>);

} // namespace
