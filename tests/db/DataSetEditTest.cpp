// Editing a TDataSet: the edit buffer (original and edited values, the operation), the end
// of a pending edit before a move, updateRecord before post, record locks, and the refusals.
#include "DbTestHelpers.h"

#include "db/DBError.h"
#include "db/Field.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using testkit::caseName;
using testkit::errorOf;

TEST(DataSetEdit, PostWritesOnlyTheChangedValuesAndReleasesTheLock) {
    auto s = makeNamedRows({"a", "b"});
    s->open();
    s->edit();
    EXPECT_EQ(s->state(), TDataSetState::dsEdit);
    // The lock is taken by edit, not by post, and is held under the key of the first row.
    EXPECT_EQ(s->locks.count(1), 1u);
    nameOf(*s).setAsString("x");
    EXPECT_TRUE(s->modified());
    EXPECT_EQ(s->storedRow(1), "a|1") << "nothing written before post";
    s->post();
    EXPECT_EQ(s->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(s->storedRow(1), "x|1");
    EXPECT_TRUE(s->locks.empty());
    EXPECT_FALSE(s->modified());
}

TEST(DataSetEdit, CancelRestoresTheOriginalValues) {
    auto s = makeNamedRows({"a", "b"});
    s->open();
    s->edit();
    nameOf(*s).setAsString("x");
    EXPECT_EQ(nameOf(*s).asString(), "x");
    s->cancel();
    EXPECT_EQ(nameOf(*s).asString(), "a");
    EXPECT_EQ(s->storedRow(1), "a|1");
    EXPECT_TRUE(s->locks.empty());
}

TEST(DataSetEdit, EditStartsFromTheStoredValues) {
    auto s = makeNamedRows({"a", "b"});
    s->open();
    // Changes the table behind the open set, which has already read the row as a. Edit must fetch
    // the row again, or the operator would start from an outdated value.
    s->table()->rows[0].values[0] = TValue{std::string("changed elsewhere")};
    s->edit();
    EXPECT_EQ(nameOf(*s).asString(), "changed elsewhere");
}

// A way to leave a row pending and a move that must end it. posts is the number of posts the table
// counts, 0 where the row is cancelled, and stored is the whole table afterwards.
struct PendingCase {
    const char* what;
    std::function<void(TDataSet&)> begin; // leaves a pending edit or insert
    std::function<void(TDataSet&)> move;
    int posts;
    std::vector<std::string> stored;
};

void PrintTo(const PendingCase& c, std::ostream* out) {
    *out << c.what;
}

class PendingEditTest : public ::testing::TestWithParam<PendingCase> {};

// A move ends a pending edit: post when modified, else cancel; a new row left blank is dropped.
TEST_P(PendingEditTest, EndedBeforeTheMove) {
    const PendingCase& c = GetParam();
    auto s = makeNamedRows({"a", "b", "c"});
    s->open();
    c.begin(*s);
    c.move(*s);
    EXPECT_EQ(s->state(), TDataSetState::dsBrowse) << c.what;
    EXPECT_EQ(s->table()->postCount, c.posts) << c.what;
    EXPECT_EQ(s->storedRows(), c.stored) << c.what;
    EXPECT_TRUE(s->locks.empty()) << c.what;
}

void editName(TDataSet& s) {
    s.edit();
    nameOf(s).setAsString("x");
}
void insertName(TDataSet& s) {
    s.insert();
    nameOf(s).setAsString("n");
}
void editOnly(TDataSet& s) {
    s.edit();
}
void insertOnly(TDataSet& s) {
    s.insert();
}

// What the table holds when the pending row was cancelled; the cases that use it expect 0 posts.
const std::vector<std::string> unchanged{"a|1", "b|2", "c|3"};

// The inserted row appears last in storage with a tilde for its unset number, although insert was
// called on the first row. The blank inserts show that a new row without input is dropped and not
// written as an empty one.
INSTANTIATE_TEST_SUITE_P(
    Table, PendingEditTest,
    ::testing::Values(
        PendingCase{"modified edit, next",
                    editName,
                    [](TDataSet& s) { s.next(); },
                    1,
                    {"x|1", "b|2", "c|3"}},
        PendingCase{"modified edit, last",
                    editName,
                    [](TDataSet& s) { s.last(); },
                    1,
                    {"x|1", "b|2", "c|3"}},
        PendingCase{"modified edit, first",
                    editName,
                    [](TDataSet& s) { s.first(); },
                    1,
                    {"x|1", "b|2", "c|3"}},
        PendingCase{"modified edit, moveBy",
                    editName,
                    [](TDataSet& s) { s.moveBy(2); },
                    1,
                    {"x|1", "b|2", "c|3"}},
        PendingCase{"modified edit, insert",
                    editName,
                    [](TDataSet& s) {
                        // insert first posts the edited row and then leaves a new row pending;
                        // without the cancel the state would be dsInsert and not the dsBrowse the
                        // test expects.
                        s.insert();
                        s.cancel();
                    },
                    1,
                    {"x|1", "b|2", "c|3"}},
        PendingCase{"unmodified edit, next", editOnly, [](TDataSet& s) { s.next(); }, 0, unchanged},
        PendingCase{"unmodified edit, prior", editOnly, [](TDataSet& s) { s.prior(); }, 0,
                    unchanged},
        PendingCase{"modified insert, next",
                    insertName,
                    [](TDataSet& s) { s.next(); },
                    1,
                    {"a|1", "b|2", "c|3", "n|~"}},
        PendingCase{"blank insert, next", insertOnly, [](TDataSet& s) { s.next(); }, 0, unchanged},
        PendingCase{"blank insert, last", insertOnly, [](TDataSet& s) { s.last(); }, 0, unchanged},
        PendingCase{"modified edit, checkBrowseMode",
                    editName,
                    [](TDataSet& s) { s.checkBrowseMode(); },
                    1,
                    {"x|1", "b|2", "c|3"}}),
    caseName<PendingCase>);

TEST(DataSetEdit, AFailedPostKeepsTheRowPendingWithItsChangesAndLock) {
    auto s = makeNamedRows({"a", "b"});
    s->open();
    editName(*s);
    s->refusePostWith = "write refused";
    // The move raises the error of the post it made first, so the cursor stays on the row with its
    // change and lock.
    EXPECT_EQ(errorOf([&] { s->next(); }), "Mem1: write refused");
    EXPECT_EQ(s->state(), TDataSetState::dsEdit);
    EXPECT_EQ(nameOf(*s).asString(), "x");
    EXPECT_EQ(s->locks.count(1), 1u);
    s->cancel();
    EXPECT_TRUE(s->locks.empty());
    EXPECT_EQ(s->storedRow(1), "a|1");
}

TEST(DataSetEdit, ARefusedLockLeavesTheRowInBrowseState) {
    auto s = makeNamedRows({"a"});
    s->open();
    s->refuseLockWith = "record locked";
    EXPECT_EQ(errorOf([&] { s->edit(); }), "Mem1: record locked");
    EXPECT_EQ(s->state(), TDataSetState::dsBrowse);
}

TEST(DataSetEdit, WritingOutsideEditOrInsertIsRefused) {
    auto s = makeNamedRows({"a"});
    s->open();
    EXPECT_EQ(errorOf([&] { nameOf(*s).setAsString("x"); }),
              "Mem1: Dataset not in edit or insert mode");
    EXPECT_EQ(nameOf(*s).asString(), "a");
}

TEST(DataSetEdit, EditAlreadyPendingStaysAsItIs) {
    auto s = makeNamedRows({"a"});
    s->open();
    insertName(*s);
    // Edit on a pending row neither posts nor reloads it; otherwise the typed n would be gone or
    // the state would be dsEdit.
    s->edit();
    EXPECT_EQ(s->state(), TDataSetState::dsInsert);
    EXPECT_EQ(nameOf(*s).asString(), "n");
}

TEST(DataSetEdit, EditOnAnEmptySetInserts) {
    auto s = makeNamedRows({});
    s->open();
    s->edit();
    EXPECT_EQ(s->state(), TDataSetState::dsInsert);
}

TEST(DataSetEdit, DeleteOnAnEmptySetIsRefused) {
    auto s = makeNamedRows({});
    s->open();
    EXPECT_EQ(errorOf([&] { s->remove(); }),
              "Mem1: Cannot perform this operation on an empty dataset");
}

TEST(DataSetEdit, DeleteInInsertStateCancelsTheNewRow) {
    auto s = makeNamedRows({"a"});
    s->open();
    insertName(*s);
    // Only the new row goes: the stored row a, current before the insert, is left alone.
    s->remove();
    EXPECT_EQ(s->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(s->storedRows(), std::vector<std::string>{"a|1"});
}

TEST(DataSetEdit, DeleteWhileEditingReleasesTheLock) {
    auto s = makeNamedRows({"a", "b"});
    s->open();
    editName(*s);
    // The pending change goes with the row, and the row after it becomes current.
    s->remove();
    EXPECT_EQ(s->storedRows(), std::vector<std::string>{"b|2"});
    EXPECT_TRUE(s->locks.empty());
    EXPECT_EQ(nameOf(*s).asString(), "b");
}

// The controls' pending input is written into the row before post decides what to write.
TEST(DataSetEdit, PostAsksTheControlsForTheirPendingInputFirst) {
    auto s = makeNamedRows({"a", "b"});
    BoundLink bound(*s);
    s->open();
    s->edit();
    // Only sets up the callback. It runs when the set asks its links for input, and its write is
    // what makes the row modified.
    bound.link.onUpdateData = [&] { nameOf(*s).setAsString("typed"); };
    s->next(); // not modified until the control writes: the move must ask first
    EXPECT_EQ(s->storedRow(1), "typed|1");
}

TEST(DataSetEdit, ReadOnlySetRefusesEdits) {
    // Only canModify differs from the memory set, so both refusals below rest on that answer. The
    // object name Ro is what the messages begin with.
    class ReadOnlySet : public MemoryDataSet {
    public:
        using MemoryDataSet::MemoryDataSet;
        bool canModify() const override { return false; }
    };
    ReadOnlySet s(std::vector<TFieldDef>{{"Name", TFieldType::ftString, 10, false}});
    s.setObjectName(QStringLiteral("Ro"));
    s.addRow({TValue{std::string("a")}});
    s.open();
    EXPECT_EQ(errorOf([&] { s.edit(); }), "Ro: Cannot modify a read-only dataset");
    EXPECT_EQ(errorOf([&] { s.insert(); }), "Ro: Cannot modify a read-only dataset");
}

} // namespace

namespace {

// A row-by-row rewrite of every row, as the path rewrite walks a list: edit, write, post, next.
void rewriteAll(MemoryDataSet& s, const std::string& suffix) {
    // The post leaves the cursor on the row it wrote, so next is needed to get on and to reach
    // eof. In an order that the write changes, the cursor follows the row to its new place and
    // next would go on from there.
    while (!s.eof()) {
        s.edit();
        nameOf(s).setAsString(nameOf(s).asString() + suffix);
        s.post();
        s.next();
    }
}

} // namespace

// Each visited row is read once as the walk reaches it and once more under its lock; a post
// that leaves the row in its place reads nothing around it again.
TEST(DataSetEdit, ARowByRowRewriteReadsEachRowOncePerVisit) {
    constexpr int kRows = 200;
    constexpr int kWindow = 12;
    auto s = std::make_unique<MemoryDataSet>(MemoryDataSet::idNameDefs(20));
    s->fillIdName(kRows);
    BoundLink bound(*s, kWindow);
    s->open();
    // Taken after open, so the 12 rows read to fill the window are not counted.
    const std::int64_t openRead = s->rowsFetched;
    rewriteAll(*s, "!");
    EXPECT_EQ(s->storedRow(1), "1|Name 1!");
    EXPECT_EQ(s->storedRow(kRows), std::to_string(kRows) + "|Name " + std::to_string(kRows) + "!");
    // The rows after the first window come in one by one as the walk reaches them; each edit
    // reads its row under the lock.
    EXPECT_EQ(s->rowsFetched - openRead, (kRows - kWindow) + kRows);
}

// In an order whose key the post changes, the window is read again around the row's new place.
TEST(DataSetEdit, APostThatMovesTheRowReadsTheWindowAgain) {
    auto s = makeNamedRows({"a", "b", "c", "d"});
    s->setOrderColumn(0);
    BoundLink bound(*s, 3);
    s->open();
    s->edit();
    nameOf(*s).setAsString("e");
    // Taken after edit, whose own read under the lock must not be mistaken for the reread after
    // post.
    const std::int64_t before = s->rowsFetched;
    s->post();
    EXPECT_GT(s->rowsFetched, before);
    // From a b c d the rename of a to e gives b c d e. The window of three now ends with the moved
    // row, and the star marks it as current.
    EXPECT_EQ(windowText(*s), "c d *e");
    bound.link.history.clear();
    s->edit();
    // f still sorts last, so the row keeps its place. The history must show record(Name) for this
    // write, then update before changed, so the links can hand in their input before they are told
    // of the new data.
    nameOf(*s).setAsString("f");
    s->post();
    EXPECT_EQ(bound.link.history, "editing record(-) record(Name) update changed editing ");
}
