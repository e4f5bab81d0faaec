// Cursor walks in every order: the same rows, once each, in key order with the row id as
// tiebreak and NULL first, whichever step size and direction, from either end.
#include "StoreFixture.h"

#include "store/ReadAhead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <thread>

using namespace storetest;
using store::Row;
using store::Value;

namespace {

// Ties, NULL and empty providers, NULL chart numbers: every seek level is exercised.
std::vector<std::vector<Value>> mixedRows() {
    const Value null;
    auto row = [](Value chart, Value caseNumber, Value provider) {
        return std::vector<Value>{chart, caseNumber, Value{}, provider, 1.0};
    };
    return {
        row(std::string("B"), std::int64_t{2}, std::string("P2")),
        row(std::string("A"), std::int64_t{1}, null),
        row(null, std::int64_t{3}, std::string("P1")),
        row(std::string("B"), null, std::string("")),
        row(std::string("A"), std::int64_t{1}, std::string("P2")),
        row(std::string("B"), std::int64_t{2}, null),
        row(null, null, std::string("P1")),
        row(std::string("A"), std::int64_t{0}, std::string("P1")),
        row(std::string("B"), std::int64_t{2}, std::string("")),
    };
}

// NULL < integers < texts, as SQLite orders them.
int rank(const Value& v) {
    // A default Value{} holds alternative 0 and so ranks as NULL. Alternatives 2 and 3 share the
    // number rank, and whatever is left counts as text.
    return v.index() == 0 ? 0 : (v.index() == 2 || v.index() == 3) ? 1 : 2;
}

// Strict weak ordering for std::sort: equal values give false both ways round, and so do two
// NULLs.
bool lessValue(const Value& a, const Value& b) {
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    if (rank(a) == 0)
        return false;
    // An empty string is text, so it sorts after NULL and before 'P1'.
    if (rank(a) == 2)
        return std::get<std::string>(a) < std::get<std::string>(b);
    // Rank 1 also covers a second alternative, but std::get throws std::bad_variant_access unless
    // the value is an int64, so key columns here may hold only NULL, int64 and string.
    return std::get<std::int64_t>(a) < std::get<std::int64_t>(b);
}

// Sorts its own copy, comparing the columns in `key` from left to right; an empty key leaves plain
// id order. With chart and provider as key, mixedRows comes out as ids 3, 7, 2, 8, 5, 6, 4, 9, 1.
std::vector<Row> expectedOrder(std::vector<Row> rows, const std::vector<int>& key) {
    std::sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        for (int k : key) {
            if (lessValue(a.values[k], b.values[k]))
                return true;
            // The reverse comparison tells greater from equal; only equal values let the next key
            // column decide.
            if (lessValue(b.values[k], a.values[k]))
                return false;
        }
        // Ids are unique, so no two rows compare equal and the unstable std::sort still has just
        // one possible result.
        return a.id < b.id;
    });
    return rows;
}

// Every row from one end: `start` fetches the first batch, `next` the batch beyond a row, until
// one comes back empty.
std::vector<Row> walk(const std::function<std::vector<Row>()>& start,
                      const std::function<std::vector<Row>(const Row&)>& next) {
    std::vector<Row> rows = start();
    // An empty first batch ends the walk without calling `next`.
    while (!rows.empty()) {
        auto more = next(rows.back());
        // A short batch does not end the walk, only an empty one does. Nine rows in steps of 4
        // arrive as 4, 4, 1 and then nothing.
        if (more.empty())
            break;
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

std::vector<Row> walkForward(store::Cursor& cursor, int step) {
    return walk([&] { return cursor.first(step); },
                [&](const Row& row) { return cursor.after(row, step); });
}

// Fetched from the end, given back in key order.
std::vector<Row> walkBackward(store::Cursor& cursor, int step) {
    // last() and before() hand out rows in descending order, so the back of the list is the lowest
    // row so far and the right place to continue from.
    std::vector<Row> rows = walk([&] { return cursor.last(step); },
                                 [&](const Row& row) { return cursor.before(row, step); });
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// An empty index name selects the natural order, which is by row id.
struct OrderCase {
    const char* index;
    int step;
};

// A stable case name for ctest: the index (or "natural") and the step.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << (*c.index ? c.index : "natural") << " by " << c.step;
}

class CursorOrderTest : public ::testing::TestWithParam<OrderCase> {
protected:
    void SetUp() override {
        auto definition = transactionTable();
        // A two-column key that still leaves ties: rows 3 and 7 share (NULL, 'P1') and rows 4 and
        // 9 share ('B', ''), so the row id has to decide between them.
        definition.indexes.push_back({"idxChartProvider", {"Chart Number", "Attending Provider"}});
        fixture.makeTable("MWTRN.ADT", definition, mixedRows());
        connection = fixture.connectFolder();
        table = connection->openTable(fixture.file("MWTRN.ADT"));
    }
    // Members are destroyed in reverse order: the table goes first, then the connection, then the
    // fixture with the files under them.
    StoreFixture fixture;
    std::unique_ptr<store::Connection> connection;
    std::unique_ptr<store::Table> table;
};

} // namespace

TEST_P(CursorOrderTest, VisitsEveryRowOnceInKeyOrderBothWays) {
    const OrderCase c = GetParam();
    auto cursor = table->openCursor(c.index);
    // The natural order has no index to ask for its columns; the empty key makes expectedOrder
    // sort by id alone.
    const std::vector<int> key =
        std::string(c.index).empty() ? std::vector<int>{} : table->indexKey(c.index);
    // 100 exceeds the nine rows, so a single batch holds the whole table and serves as reference
    // for the stepped walks.
    auto all = cursor->first(100);
    ASSERT_EQ(all.size(), 9u);
    // Built from the rows the cursor itself returned, so this checks their order; the size
    // assertion above guards their number.
    const std::string expected = idsText(expectedOrder(all, key));
    EXPECT_EQ(idsText(all), expected);
    EXPECT_EQ(idsText(walkForward(*cursor, c.step)), expected);
    EXPECT_EQ(idsText(walkBackward(*cursor, c.step)), expected);
    EXPECT_EQ(cursor->count(), 9);
    const auto ordered = expectedOrder(all, key);
    // position() counts from 0 in the cursor's order, so the first row is at 0 and the last at 8.
    for (std::size_t i = 0; i < ordered.size(); ++i)
        EXPECT_EQ(cursor->position(ordered[i]), static_cast<std::int64_t>(i))
            << "row " << ordered[i].id;
}

// Step 1 puts a batch boundary between tied rows, where a seek on the key alone would skip or
// repeat one. Step 3 divides nine exactly, so the walk ends on an empty batch after three full
// ones.
INSTANTIATE_TEST_SUITE_P(Orders, CursorOrderTest,
                         ::testing::Values(OrderCase{"", 1}, OrderCase{"", 4},
                                           OrderCase{"idxProvider", 1}, OrderCase{"idxProvider", 2},
                                           OrderCase{"Primary", 1}, OrderCase{"Primary", 3},
                                           OrderCase{"idxChartProvider", 1},
                                           OrderCase{"idxChartProvider", 5}));

TEST(CursorTest, EndsGiveNothingBeyondAndADeletedRowStillMarksItsPlace) {
    StoreFixture fixture;
    fixture.makeTable("MWTRN.ADT", transactionTable(), mixedRows());
    auto connection = fixture.connectFolder();
    auto table = connection->openTable(fixture.file("MWTRN.ADT"));
    // The lower-case name finds the index, and indexName() gives back the declared spelling.
    auto cursor = table->openCursor("idxprovider");
    EXPECT_EQ(cursor->indexName(), "idxProvider");
    const auto all = cursor->first(100);
    EXPECT_TRUE(cursor->after(all.back(), 3).empty());
    EXPECT_TRUE(cursor->before(all.front(), 3).empty());
    // Nearest the end comes first: all[8], then all[7].
    EXPECT_EQ(idsText(cursor->last(2)), idsText({all[8], all[7]}));

    // all[4] is a copy that outlives the stored row. Its key values and id still mark a place
    // between all[3] and all[5], so a cursor must seek by them and not look the row up.
    table->remove(all[4].id);
    EXPECT_EQ(idsText(cursor->after(all[4], 1)), idsText({all[5]}));
    EXPECT_EQ(idsText(cursor->before(all[4], 1)), idsText({all[3]}));
}

TEST(CursorTest, MissingIndexIsAnError) {
    StoreFixture fixture;
    fixture.makeTable("MWTRN.ADT", transactionTable());
    auto connection = fixture.connectFolder();
    auto table = connection->openTable(fixture.file("MWTRN.ADT"));
    try {
        table->openCursor("idxFoo");
        // Reached only if openCursor did not throw; without it a missing error would pass
        // unnoticed.
        FAIL();
    } catch (const store::StoreError& error) {
        EXPECT_EQ(error.code(), store::ErrIndexNotFound);
        EXPECT_STREQ(error.what(), "Index not found: idxFoo");
    }
    // On an empty table an existing index still opens, and gives no rows and a count of 0.
    EXPECT_TRUE(table->openCursor("Primary")->first(5).empty());
    EXPECT_EQ(table->openCursor("Primary")->count(), 0);
}

namespace {

// MWTRN with 200 rows, row i + 1 holding chart "C<i>" and case i, open on one connection.
class CursorReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < 200; ++i)
            rows.push_back({std::string("C") + std::to_string(i), std::int64_t{i}, Value{},
                            std::string("P"), 1.0});
        fixture.makeTable("MWTRN.ADT", transactionTable(), rows);
        connection = fixture.connectFolder();
        table = connection->openTable(fixture.file("MWTRN.ADT"));
    }
    StoreFixture fixture;
    std::unique_ptr<store::Connection> connection;
    std::unique_ptr<store::Table> table;
};

} // namespace

TEST_F(CursorReadAheadTest, AWriteThroughTheTableDropsRowsReadAhead) {
    auto cursor = table->openCursor("");
    store::Row row = cursor->first(1).front();
    row = cursor->after(row, 1).front();
    row = cursor->after(row, 1).front(); // a walk: the next rows are read ahead now
    // The walk stands on row 3, so row 4 is the next one and already read ahead with case number
    // 3. Column 1 is the case number.
    table->update(4, {{1, std::int64_t{400}}});
    row = cursor->after(row, 1).front();
    // The third field was inserted as NULL and reads back as the row id, hence the second 4.
    EXPECT_EQ(rowsText({row}), "4:'C3'|400|4|'P'|1");
}

TEST_F(CursorReadAheadTest, AMoveFromAnotherRowOrWithChangedValuesSeeksAfresh) {
    auto cursor = table->openCursor("Primary");
    const auto firstRows = cursor->first(3);
    const store::Row third = cursor->after(firstRows[1], 1).front();
    cursor->after(third, 1); // read ahead from here on
    // Chart numbers sort as text: C0, C1, C10, C100, ..., C5, C50, ...
    EXPECT_EQ(idsText(firstRows), "1,2,11");
    EXPECT_EQ(idsText({third}), "11");
    // The walk had gone on past row 11; starting again from row 1 must give 2 and 11, not the rows
    // waiting after 11.
    EXPECT_EQ(idsText(cursor->after(firstRows[0], 2)), "2,11") << "not where the walk stood";
    store::Row moved = third;
    moved.values[0] =
        std::string("C5"); // the position moves with the key: (C5, 10) lies before C50
    // Row 6 holds (C5, 5), which sorts before (C5, 10), so it is passed over and C50 in row 51
    // comes next.
    EXPECT_EQ(idsText(cursor->after(moved, 1)), "51");
    EXPECT_EQ(idsText(cursor->before(third, 1)), "2") << "another direction";
}

TEST_F(CursorReadAheadTest, ChangesByAnotherConnectionShowOnceTheRowsAreOld) {
    // The temporary connection is destroyed at the end of this statement, so the table has to keep
    // working without it.
    auto other = fixture.connectFolder()->openTable(fixture.file("MWTRN.ADT"));
    auto cursor = table->openCursor("");
    store::Row row = cursor->first(1).front();
    row = cursor->after(row, 1).front();
    row = cursor->after(row, 1).front();
    other->update(5, {{1, std::int64_t{500}}});
    // This write bypasses the cursor's own table, so only age retires the rows read ahead; the
    // extra 5 ms puts them clearly past kFreshFor.
    std::this_thread::sleep_for(store::ReadAhead::kFreshFor + std::chrono::milliseconds(5));
    row = cursor->after(row, 1).front();
    // The first step gives row 4, this one the changed row 5.
    row = cursor->after(row, 1).front();
    EXPECT_EQ(rowsText({row}), "5:'C4'|500|5|'P'|1");
}
