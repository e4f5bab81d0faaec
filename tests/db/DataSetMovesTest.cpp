// Moves of TDataSet: the beginning- and end-of-table flags, AfterScroll once per move, and the
// window of buffered rows, which stays small and right around the current row.
#include "DbTestHelpers.h"

#include "db/DBError.h"
#include "db/Field.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <functional>

namespace {

using testkit::caseName;

// One row of the flag table. `act` receives a set that is still closed, so a case that needs rows
// opens it itself; a null `act` leaves it closed.
struct FlagCase {
    const char* what;
    std::vector<std::string> rows;
    std::function<void(TDataSet&)> act;
    bool bof;
    bool eof;
    const char* current; // the "Name" of the current row, "" when none
};

// GoogleTest finds this overload through the namespace of FlagCase and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const FlagCase& c, std::ostream* out) {
    *out << c.what;
}

class FlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagTest, BeginningAndEndOfTable) {
    const FlagCase& c = GetParam();
    auto dataSet = makeNamedRows(c.rows);
    // Calling an empty std::function throws std::bad_function_call, and the "closed" case passes
    // nullptr.
    if (c.act)
        c.act(*dataSet);
    EXPECT_EQ(dataSet->bof(), c.bof) << c.what;
    EXPECT_EQ(dataSet->eof(), c.eof) << c.what;
    // findField gives null for a name it does not have, where fieldByName throws. The null is
    // turned into "", so a closed or an empty set can be compared in the same way as an open one.
    TField* name = dataSet->findField(QStringLiteral("Name"));
    EXPECT_EQ(name ? name->asString() : std::string(), c.current) << c.what;
}

// Three rows are the fewest with a first, a middle and a last one, so "neither flag set" can be
// told apart from both ends.
const std::vector<std::string> abc{"a", "b", "c"};

// The last three values of a case are bof, eof and the current name. Both flags are true together
// only for a closed or an empty set. Standing on the last row does not by itself set eof: it takes
// last(), or a move that runs out of rows.
INSTANTIATE_TEST_SUITE_P(
    Table, FlagTest,
    ::testing::Values(FlagCase{"closed", abc, nullptr, true, true, ""},
                      FlagCase{"open", abc, [](TDataSet& s) { s.open(); }, true, false, "a"},
                      FlagCase{"open empty", {}, [](TDataSet& s) { s.open(); }, true, true, ""},
                      FlagCase{"first", abc,
                               [](TDataSet& s) {
                                   // next() leaves the first row, so first() has a real way back
                                   // from "b" to "a".
                                   s.open();
                                   s.next();
                                   s.first();
                               },
                               true, false, "a"},
                      FlagCase{"last", abc,
                               [](TDataSet& s) {
                                   // last() sets eof at once, although next() onto the same row
                                   // "c" does not.
                                   s.open();
                                   s.last();
                               },
                               false, true, "c"},
                      FlagCase{"next to the middle", abc,
                               [](TDataSet& s) {
                                   // One step from "a" to "b" must clear the bof that open() had
                                   // set.
                                   s.open();
                                   s.next();
                               },
                               false, false, "b"},
                      FlagCase{"next onto the last row", abc,
                               [](TDataSet& s) {
                                   // Two steps reach "c" with eof still false. A loop that runs
                                   // until eof depends on this, or it would skip the last row.
                                   s.open();
                                   s.next();
                                   s.next();
                               },
                               false, false, "c"},
                      FlagCase{"next on the last row", abc,
                               [](TDataSet& s) {
                                   // The third next() finds no row after "c": the current row
                                   // stays "c" and eof becomes true.
                                   s.open();
                                   s.next();
                                   s.next();
                                   s.next();
                               },
                               false, true, "c"},
                      FlagCase{"prior from the last", abc,
                               [](TDataSet& s) {
                                   // The eof set by last() has to go again once prior() stands on
                                   // "b".
                                   s.open();
                                   s.last();
                                   s.prior();
                               },
                               false, false, "b"},
                      FlagCase{"prior on the first row", abc,
                               [](TDataSet& s) {
                                   // The first prior() returns from "b" to "a"; the second has no
                                   // row to go to, so "a" stays current and bof is true.
                                   s.open();
                                   s.next();
                                   s.prior();
                                   s.prior();
                               },
                               true, false, "a"},
                      FlagCase{"post after last", abc,
                               [](TDataSet& s) {
                                   // A post keeps the row but clears the eof that last() had set.
                                   // Only "Count" is written, so the name to compare is still "c".
                                   s.open();
                                   s.last();
                                   s.edit();
                                   s.fieldByName(QStringLiteral("Count"))->setAsString("7");
                                   s.post();
                               },
                               false, false, "c"},
                      FlagCase{"post after open", abc,
                               [](TDataSet& s) {
                                   // The same at the start: open() gives bof, and the post on "a"
                                   // clears it without leaving the row.
                                   s.open();
                                   s.edit();
                                   s.fieldByName(QStringLiteral("Count"))->setAsString("7");
                                   s.post();
                               },
                               false, false, "a"},
                      FlagCase{"moveBy short of the end", abc,
                               [](TDataSet& s) {
                                   // One row forward from "a" is "b", which touches neither end.
                                   s.open();
                                   s.moveBy(1);
                               },
                               false, false, "b"},
                      FlagCase{"moveBy past the end", abc,
                               [](TDataSet& s) {
                                   // Only two rows follow "a", so a move by 10 stops on "c", and
                                   // falling short sets eof as a next() on the last row does.
                                   s.open();
                                   s.moveBy(10);
                               },
                               false, true, "c"},
                      FlagCase{"moveBy past the start", abc,
                               [](TDataSet& s) {
                                   // A negative distance stops at the first row in the same way:
                                   // from "c" two rows back to "a", with bof set and the eof of
                                   // last() cleared.
                                   s.open();
                                   s.last();
                                   s.moveBy(-10);
                               },
                               true, false, "a"},
                      FlagCase{"last on an empty set",
                               {},
                               [](TDataSet& s) {
                                   // With no row to go to, last() must neither fail nor clear bof;
                                   // both flags stay true.
                                   s.open();
                                   s.last();
                               },
                               true,
                               true,
                               ""},
                      FlagCase{"closed after use", abc,
                               [](TDataSet& s) {
                                   // On "b" both flags are false, so this shows that close() sets
                                   // both again and that no name is left to read.
                                   s.open();
                                   s.next();
                                   s.close();
                               },
                               true, true, ""}),
    caseName<FlagCase>);

// One row of the event table. `afterScroll` is the number of events that `act` alone may cause,
// whatever `prepare` caused before it.
struct ScrollCase {
    const char* what;
    std::vector<std::string> rows;
    std::function<void(TDataSet&)> prepare; // after open, not counted
    std::function<void(TDataSet&)> act;
    int afterScroll;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
    *out << c.what;
}

class AfterScrollTest : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(AfterScrollTest, OncePerMove) {
    const ScrollCase& c = GetParam();
    auto dataSet = makeNamedRows(c.rows);
    EventCounter counter;
    // `prepare` also decides whether the set is opened here. The cases that count the event of
    // open() itself pass nullptr, and their `act` opens the set.
    if (c.prepare) {
        dataSet->open();
        c.prepare(*dataSet);
    }
    // Attached only now, so that the events of open() and of the preparing moves are not counted.
    counter.attach(*dataSet);
    c.act(*dataSet);
    EXPECT_EQ(counter.afterScroll, c.afterScroll) << c.what;
}

// From "a", moveBy(4) lands exactly on the last row and moveBy(3) stops one short of it.
const std::vector<std::string> five{"a", "b", "c", "d", "e"};
// A `prepare` that is not null yet does nothing: the set gets opened and stays on its first row.
void nothing(TDataSet&) {}

// A move fires once however many rows it passes. first() on the first row still counts, while
// moveBy(0) does not. After moveBy(4) eof is false, so next() still counts as it reaches the end;
// after last() eof is already true and next() gives 0. Insert, append and delete change the
// current row and count, but edit, post and refresh do not.
INSTANTIATE_TEST_SUITE_P(
    Table, AfterScrollTest,
    ::testing::Values(
        ScrollCase{"open with rows", five, nullptr, [](TDataSet& s) { s.open(); }, 1},
        ScrollCase{"open empty", {}, nullptr, [](TDataSet& s) { s.open(); }, 0},
        ScrollCase{"first while on the first row", five, nothing, [](TDataSet& s) { s.first(); },
                   1},
        ScrollCase{"last", five, nothing, [](TDataSet& s) { s.last(); }, 1},
        ScrollCase{"next", five, nothing, [](TDataSet& s) { s.next(); }, 1},
        ScrollCase{"next from the last row", five, [](TDataSet& s) { s.moveBy(4); },
                   [](TDataSet& s) { s.next(); }, 1},
        ScrollCase{"next at end of table", five, [](TDataSet& s) { s.last(); },
                   [](TDataSet& s) { s.next(); }, 0},
        ScrollCase{"prior", five, [](TDataSet& s) { s.last(); }, [](TDataSet& s) { s.prior(); }, 1},
        ScrollCase{"a page (moveBy 3)", five, nothing, [](TDataSet& s) { s.moveBy(3); }, 1},
        ScrollCase{"moveBy 0", five, nothing, [](TDataSet& s) { s.moveBy(0); }, 0},
        ScrollCase{"gotoBookmark", five, nothing, [](TDataSet& s) { s.gotoBookmark(3); }, 1},
        ScrollCase{"insert", five, nothing, [](TDataSet& s) { s.insert(); }, 1},
        ScrollCase{"append", five, nothing, [](TDataSet& s) { s.append(); }, 1},
        ScrollCase{"cancel of an insert", five, [](TDataSet& s) { s.insert(); },
                   [](TDataSet& s) { s.cancel(); }, 1},
        ScrollCase{"edit", five, nothing, [](TDataSet& s) { s.edit(); }, 0},
        ScrollCase{"post", five,
                   [](TDataSet& s) {
                       // The changed name is left pending, so the counted post() has a real change
                       // to store while it stays on its row.
                       s.edit();
                       s.fieldByName(QStringLiteral("Name"))->setAsString("z");
                   },
                   [](TDataSet& s) { s.post(); }, 0},
        ScrollCase{"cancel of an edit", five, [](TDataSet& s) { s.edit(); },
                   [](TDataSet& s) { s.cancel(); }, 0},
        ScrollCase{"delete", five, nothing, [](TDataSet& s) { s.remove(); }, 1},
        ScrollCase{"refresh", five, nothing, [](TDataSet& s) { s.refresh(); }, 0},
        ScrollCase{"close", five, nothing, [](TDataSet& s) { s.close(); }, 0},
        ScrollCase{"next that posts a pending edit", five,
                   [](TDataSet& s) {
                       // next() has to post this edit before it moves. A post gives no event of
                       // its own, so the total is the 1 of the move.
                       s.edit();
                       s.fieldByName(QStringLiteral("Count"))->setAsString("9");
                   },
                   [](TDataSet& s) { s.next(); }, 1}),
    caseName<ScrollCase>);

// A window sized by the links: walking a long set keeps only bufferCount rows and reads each
// row once, and moving to the end reads only the last rows.
TEST(DataSetWindow, HoldsBufferCountRowsNeverEveryRowPassed) {
    // A thousand rows against a window of five: reading much more than needed would break the
    // limits below at once.
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back("r" + std::to_string(i));
    auto dataSet = makeNamedRows(names);
    // The link asks for five rows before the set opens, so the first window already has its full
    // size.
    BoundLink bound(*dataSet, 5);
    dataSet->open();
    EXPECT_EQ(dataSet->windowRowCount(), 5);
    dataSet->last();
    EXPECT_EQ(dataSet->windowRowCount(), 5);
    // Ten allows five rows for the window at the start and five for the one at the end; the 990
    // between them must not be read.
    EXPECT_LE(dataSet->rowsFetched, 10);
    dataSet->first();
    // 999 calls reach "r999" and the thousandth sets eof. The limit of 1020 below leaves 20 rows
    // over one read of each row, for the windows loaded earlier and again at the start.
    while (!dataSet->eof())
        dataSet->next();
    EXPECT_EQ(dataSet->windowRowCount(), 5);
    EXPECT_EQ(windowText(*dataSet), "r995 r996 r997 r998 *r999");
    EXPECT_LE(dataSet->rowsFetched, 1000 + 20);
    EXPECT_EQ(dataSet->countRequests(), 0) << "no count on the way";
}

// One row of the window table. `act` starts on an open set that shows "*a c e", and `window` is
// written in the notation of windowText.
struct WindowCase {
    const char* what;
    std::function<void(TDataSet&)> act;
    const char* window;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.what;
}

class WindowTest : public ::testing::TestWithParam<WindowCase> {};

// Rows ordered by name, a window of three: after every change the rows just before and after
// the current one are the right ones.
TEST_P(WindowTest, RightAroundTheCurrentRow) {
    const WindowCase& c = GetParam();
    auto dataSet = makeNamedRows({"a", "c", "e", "g", "i"});
    // Column 0 is "Name". With this order the name decides where a posted row belongs, not the
    // sequence in which rows were stored.
    dataSet->setOrderColumn(0);
    BoundLink bound(*dataSet, 3);
    dataSet->open();
    c.act(*dataSet);
    EXPECT_EQ(windowText(*dataSet), c.window) << c.what;
}

// The callers put the set into edit or insert first; the text then belongs to the pending row
// until post().
void setName(TDataSet& s, const char* text) {
    s.fieldByName(QStringLiteral("Name"))->setAsString(text);
}

// The window slides only as far as it must: two rows from "a" is "e", still inside "a c e", and a
// third step to "g" shifts it by one to "c e g". Bookmarks in these sets count the stored rows
// from 1, so gotoBookmark(4) finds "g".
INSTANTIATE_TEST_SUITE_P(
    Table, WindowTest,
    ::testing::Values(
        WindowCase{"open", [](TDataSet&) {}, "*a c e"},
        WindowCase{"next within the window", [](TDataSet& s) { s.moveBy(2); }, "a c *e"},
        WindowCase{"next past the window", [](TDataSet& s) { s.moveBy(3); }, "c e *g"},
        WindowCase{"last", [](TDataSet& s) { s.last(); }, "e g *i"},
        WindowCase{"prior past the window",
                   [](TDataSet& s) {
                       // last() shows "e g *i". Three rows back is "c", above that window, so the
                       // window slides up just until "c" is its first row.
                       s.last();
                       s.moveBy(-3);
                   },
                   "*c e g"},
        WindowCase{"insert in the middle",
                   [](TDataSet& s) {
                       // The set stands on "e", and insert() puts the new row before it: "c" is
                       // the neighbour above, and "e" drops out of the three rows.
                       s.moveBy(2);
                       s.insert();
                   },
                   "a c *+"},
        WindowCase{"append", [](TDataSet& s) { s.append(); }, "g i *+"},
        WindowCase{"post of an inserted row",
                   [](TDataSet& s) {
                       // The new row opens between "c" and "e", and "d" also sorts there, so the
                       // post leaves it in place.
                       s.moveBy(2);
                       s.insert();
                       setName(s, "d");
                       s.post();
                   },
                   "a c *d"},
        WindowCase{"post of a row that moves in the order",
                   [](TDataSet& s) {
                       // Renaming "a" to "h" moves the row from the front to between "g" and "i".
                       // The window has to follow it there and be filled with its new neighbours.
                       s.edit();
                       setName(s, "h");
                       s.post();
                   },
                   "g *h i"},
        WindowCase{"cancel of an insert",
                   [](TDataSet& s) {
                       // Cancelling goes back to "c", the row that was current when the insert
                       // began.
                       s.next();
                       s.insert();
                       s.cancel();
                   },
                   "a *c e"},
        WindowCase{"cancel of an append",
                   [](TDataSet& s) {
                       // The append starts from "a", yet its cancel lands on the last row, "i",
                       // and not back on "a".
                       s.append();
                       s.cancel();
                   },
                   "e g *i"},
        WindowCase{"delete in the middle",
                   [](TDataSet& s) {
                       // "e" is deleted and the row after it, "g", takes its place as the current
                       // one.
                       s.moveBy(2);
                       s.remove();
                   },
                   "a c *g"},
        WindowCase{"delete of the last row",
                   [](TDataSet& s) {
                       // No row follows "i", so the one before it becomes current, and "c" is read
                       // in from above to keep the window at three rows.
                       s.last();
                       s.remove();
                   },
                   "c e *g"},
        WindowCase{"delete of the first row", [](TDataSet& s) { s.remove(); }, "*c e g"},
        WindowCase{"gotoBookmark", [](TDataSet& s) { s.gotoBookmark(4); }, "e *g i"}),
    caseName<WindowCase>);

// The set stays open here, unlike after close(): the field is still found by name and reads as
// empty text because there is no row under it.
TEST(DataSetWindow, EmptyAfterTheOnlyRowIsDeleted) {
    auto dataSet = makeNamedRows({"a"});
    dataSet->open();
    dataSet->remove();
    EXPECT_TRUE(dataSet->isEmpty());
    EXPECT_TRUE(dataSet->bof());
    EXPECT_TRUE(dataSet->eof());
    EXPECT_EQ(dataSet->fieldByName(QStringLiteral("Name"))->asString(), "");
}

// The result is the signed distance really moved. From "a", 3 reaches "d"; 10 finds one row more,
// "e"; -2 goes back to "c"; -10 has only two rows left before "a".
TEST(DataSetMoves, MoveByReportsTheDistanceMoved) {
    auto dataSet = makeNamedRows(five);
    dataSet->open();
    EXPECT_EQ(dataSet->moveBy(3), 3);
    EXPECT_EQ(dataSet->moveBy(10), 1);
    EXPECT_EQ(dataSet->moveBy(-2), -2);
    EXPECT_EQ(dataSet->moveBy(-10), -2);
}

TEST(DataSetMoves, MovesOnAClosedSetAreRefused) {
    auto dataSet = makeNamedRows(five);
    // Caught by hand because the text is compared too; FAIL covers the case where nothing is
    // thrown. "Mem1" is the default component name of makeNamedRows.
    try {
        dataSet->next();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "Mem1: Cannot perform this operation on a closed dataset");
    }
}

// The five rows have bookmarks 1 to 5. A bookmark that is not found must leave the current row as
// it was, here "a".
TEST(DataSetMoves, GotoBookmarkOfAMissingRow) {
    auto dataSet = makeNamedRows(five);
    dataSet->open();
    EXPECT_THROW(dataSet->gotoBookmark(99), EDatabaseError);
    EXPECT_EQ(dataSet->fieldByName(QStringLiteral("Name"))->asString(), "a");
}

TEST(DataSetMoves, RecordCountAndPlaceAreAskedOnlyWhenNeeded) {
    auto dataSet = makeNamedRows(five);
    dataSet->open();
    dataSet->last();
    // last() has to find the end without asking how many rows there are.
    EXPECT_EQ(dataSet->countRequests(), 0);
    EXPECT_EQ(dataSet->recordCount(), 5);
    EXPECT_EQ(dataSet->recNo(), 5);
    EXPECT_EQ(dataSet->recordCount(), 5);
    EXPECT_EQ(dataSet->recNo(), 5);
    // The four questions above cost one count: the first asks for it, and the later ones reuse the
    // answer until remove() makes it stale.
    EXPECT_EQ(dataSet->countCalls, 1) << "answers kept until the rows change";
    EXPECT_EQ(dataSet->recNoCalls, 0) << "a row near an end has its place from the rows beside it";
    dataSet->remove();
    EXPECT_EQ(dataSet->recordCount(), 4);
}

// The place of a row near the start is the rows before it, near the end the count less the
// rows after it; only a row far from both is counted from the start.
TEST(DataSetMoves, APlaceNearEitherEndCountsTheShorterSide) {
    // `countCalls` and `recNoCalls` are how often the set may ask its subclass for the total and
    // for a counted place while recNo() is worked out.
    struct Case {
        int row;
        int countCalls;
        int recNoCalls;
    };
    constexpr int kRows = 3000;
    // Row 40 is found from the start with no call at all. Row 2960 takes one count and subtracts
    // the 40 rows after it: 3000 - 40. Row 1500 is too far from both ends, so its place is asked
    // for once and the total is not needed.
    for (const Case c : {Case{1, 0, 0}, Case{40, 0, 0}, Case{kRows - 40, 1, 0}, Case{kRows, 1, 0},
                         Case{kRows / 2, 0, 1}}) {
        SCOPED_TRACE(c.row);
        // A new set for each case, since both call counters and any answer already kept would
        // carry over to the next one.
        MemoryDataSet dataSet(MemoryDataSet::idNameDefs());
        dataSet.fillIdName(kRows);
        dataSet.open();
        dataSet.gotoBookmark(c.row);
        EXPECT_EQ(dataSet.recNo(), c.row);
        EXPECT_EQ(dataSet.countCalls, c.countCalls);
        EXPECT_EQ(dataSet.recNoCalls, c.recNoCalls);
    }
}

// next() stands on "b", stored row 2, which is then removed behind the set's back. refresh()
// cannot find it again and settles on the row that followed it, "c".
TEST(DataSetMoves, RefreshFindsTheNextRowWhenTheCurrentOneWasDeletedElsewhere) {
    auto dataSet = makeNamedRows(five);
    dataSet->open();
    dataSet->next();
    dataSet->removeStored(2);
    dataSet->refresh();
    EXPECT_EQ(dataSet->fieldByName(QStringLiteral("Name"))->asString(), "c");
}

} // namespace

// The rows ahead of the current one, read without moving: from a row in browse, in edit (its
// stored place counts, not its edited values) and in insert (the new row has no bookmark), with
// a window smaller than what follows so that the rest comes from the subclass.
TEST(DataSetBookmarksAhead, ListsTheFollowingRowsWithoutEndingTheEdit) {
    auto dataSet = makeNamedRows({"a", "b", "c", "d", "e"});
    BoundLink link(*dataSet, 2);
    dataSet->open();
    // Both bookmarks are taken by standing on the rows, to compare with the lists later; first()
    // then returns to "a".
    const std::int64_t a = dataSet->bookmark();
    dataSet->next();
    const std::int64_t b = dataSet->bookmark();
    dataSet->first();
    const std::vector<std::int64_t> fromA = dataSet->bookmarksAhead();
    ASSERT_EQ(fromA.size(), 4u);
    EXPECT_EQ(fromA.front(), b);

    dataSet->edit();
    dataSet->findField(QStringLiteral("Name"))->setAsString("z");
    // A move would have posted the edit, so an unchanged list together with the state dsEdit shows
    // that the rows were read without one.
    EXPECT_EQ(dataSet->bookmarksAhead(), fromA);
    EXPECT_EQ(dataSet->state(), TDataSetState::dsEdit);
    dataSet->cancel();

    dataSet->next();
    dataSet->insert(); // before "b": "b" and the rows after it follow the new row
    std::vector<std::int64_t> fromNew = dataSet->bookmarksAhead();
    EXPECT_EQ(dataSet->state(), TDataSetState::dsInsert);
    // The four are "b" to "e"; the new row itself is not among them.
    ASSERT_EQ(fromNew.size(), 4u);
    EXPECT_EQ(fromNew.front(), b);
    dataSet->cancel();

    // Nothing follows the last row, and nothing follows a row being appended after it.
    dataSet->last();
    EXPECT_TRUE(dataSet->bookmarksAhead().empty());
    dataSet->append();
    EXPECT_TRUE(dataSet->bookmarksAhead().empty());
    // Guards the checks on front(): if all bookmarks were equal, they would pass without proving
    // anything.
    EXPECT_NE(a, b);
}
