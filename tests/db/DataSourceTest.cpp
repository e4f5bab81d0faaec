// TDataSource and TDataLink: every link hears of each change of state, row and data, in order;
// links and sources may come and go in any order.
#include "DbTestHelpers.h"

#include "db/Field.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using testkit::caseName;

// One row of the notification table. `history` uses RecordingLink's words, each followed by a
// blank, so every expected text ends in one.
struct HistoryCase {
    const char* what;
    std::function<void(TDataSet&)> act;
    const char* history;
};

void PrintTo(const HistoryCase& c, std::ostream* out) {
    *out << c.what;
}

class LinkHistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(LinkHistoryTest, Notifications) {
    const HistoryCase& c = GetParam();
    auto s = makeNamedRows({"a", "b", "c", "d"});
    BoundLink bound(*s, 2);
    s->open();
    // Binding and opening send notices of their own; clearing them leaves only those of `act`.
    bound.link.history.clear();
    c.act(*s);
    EXPECT_EQ(bound.link.history, c.history) << c.what;
}

// The window holds two rows, "a b" at first. next() stays inside it, so it scrolls by 0; moveBy(2)
// needs "c" and slides it by 1; last() loads another window and reports "changed" without a
// distance.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkHistoryTest,
    ::testing::Values(
        HistoryCase{"next within the window", [](TDataSet& s) { s.next(); }, "scrolled(0) "},
        HistoryCase{"next past the window", [](TDataSet& s) { s.moveBy(2); }, "scrolled(1) "},
        HistoryCase{"last", [](TDataSet& s) { s.last(); }, "changed "},
        HistoryCase{"edit", [](TDataSet& s) { s.edit(); }, "editing record(-) "},
        HistoryCase{"field write",
                    [](TDataSet& s) {
                        // A write names its field, while a change of the whole row comes with a
                        // null field and is recorded as "-".
                        s.edit();
                        s.fieldByName(QStringLiteral("Name"))->setAsString("x");
                    },
                    "editing record(-) record(Name) "},
        HistoryCase{"post",
                    [](TDataSet& s) {
                        // "update" comes first, so that a control can still hand over its pending
                        // input before the row is stored.
                        s.edit();
                        s.post();
                    },
                    "editing record(-) update record(-) editing "},
        HistoryCase{"cancel",
                    [](TDataSet& s) {
                        // No "update" here: input that is about to be dropped is not asked for.
                        s.edit();
                        s.cancel();
                    },
                    "editing record(-) editing record(-) "},
        HistoryCase{"insert", [](TDataSet& s) { s.insert(); }, "changed editing "},
        HistoryCase{"close", [](TDataSet& s) { s.close(); }, "active "},
        HistoryCase{"move with a pending edit",
                    [](TDataSet& s) {
                        // Nothing was written, so after "update" the edit ends with the notices of
                        // a cancel, not those of a post; the scroll comes last.
                        s.edit();
                        s.next();
                    },
                    "editing record(-) update editing record(-) scrolled(0) "}),
    caseName<HistoryCase>);

TEST(DataSource, LinksSeeTheWindowThroughTheirBufferCount) {
    auto s = makeNamedRows({"a", "b", "c", "d"});
    TDataSource source;
    source.setDataSet(s.get());
    RecordingLink grid;
    RecordingLink navigator;
    // The window follows the largest request, the grid's three rows, yet the navigator, left at
    // its default, still sees one.
    grid.setBufferCount(3);
    grid.setDataSource(&source);
    navigator.setDataSource(&source);
    EXPECT_FALSE(grid.active());
    s->open();
    EXPECT_TRUE(grid.active());
    EXPECT_EQ(grid.recordCount(), 3);
    EXPECT_EQ(navigator.recordCount(), 1);
    EXPECT_EQ(grid.activeRecord(), 0);
    // A larger request takes effect on a set that is already open.
    grid.setBufferCount(4);
    EXPECT_EQ(s->windowRowCount(), 4);
    s->edit();
    EXPECT_TRUE(navigator.editing());
}

TEST(DataSource, ChangingTheDataSetMovesTheLinks) {
    auto first = makeNamedRows({"a"});
    auto second = makeNamedRows({"b"}, "Mem2");
    TDataSource source;
    RecordingLink link;
    link.setDataSource(&source);
    source.setDataSet(first.get());
    // The source leaves the first set here, so opening that one must not reach the link.
    source.setDataSet(second.get());
    link.history.clear();
    first->open();
    EXPECT_EQ(link.history, "");
    second->open();
    EXPECT_EQ(link.history, "active ");
    EXPECT_EQ(link.dataSet(), second.get());
}

TEST(DataSource, EitherMayGoFirst) {
    auto s = makeNamedRows({"a"});
    {
        auto source = std::make_unique<TDataSource>();
        source->setDataSet(s.get());
        RecordingLink link;
        link.setDataSource(source.get());
        // The source goes while the link lives on, so the link's pointer to it has to be cleared.
        source.reset();
        EXPECT_EQ(link.dataSource(), nullptr);
    }
    auto source = std::make_unique<TDataSource>();
    source->setDataSet(s.get());
    RecordingLink link;
    link.setDataSource(source.get());
    // Now the set goes first: the source must forget it, and the link behind the source turns
    // inactive.
    s.reset();
    EXPECT_EQ(source->dataSet(), nullptr);
    EXPECT_FALSE(link.active());
}

} // namespace
