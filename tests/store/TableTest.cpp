// Opening free tables, reading their columns, and writing rows one transaction at a time.
#include "StoreFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace storetest;
using store::Value;

namespace {

// Cells follow the column order of transactionTable(), and the AutoInc cell is null, so the store
// numbers it. The tests address the rows by ids 1 to 3. C2 has an empty text and a zero where C3
// has nulls.
std::vector<std::vector<Value>> threeRows() {
    return {
        {std::string("C1"), std::int64_t{1}, Value{}, std::string("P1"), 10.0},
        {std::string("C2"), std::int64_t{2}, Value{}, std::string(""), 0.0},
        {std::string("C3"), std::int64_t{1}, Value{}, Value{}, Value{}},
    };
}

class TableTest : public ::testing::Test {
protected:
    // GoogleTest runs this before each test on a new fixture object, so a test may delete or
    // change rows without the next one seeing it.
    void SetUp() override { fixture.makeTable("MWTRN.ADT", transactionTable(), threeRows()); }
    StoreFixture fixture;
};

} // namespace

TEST_F(TableTest, OpensByPathWithOrWithoutExtensionAndGivesColumns) {
    auto connection = fixture.connectFolder();
    for (const std::string& name :
         {fixture.file("MWTRN.ADT"), fixture.file("mwtrn.adt"), fixture.file("MWTRN")}) {
        // The lower-case name and the one without extension must open the same table, and name()
        // gives MWTRN for all three spellings.
        auto table = connection->openTable(name);
        EXPECT_EQ(table->name(), "MWTRN") << name;
        ASSERT_EQ(table->columns().size(), 5u);
        EXPECT_EQ(table->columns()[0].name, "Chart Number");
        EXPECT_EQ(table->columns()[0].width, 8);
        EXPECT_EQ(table->columns()[2].kind, store::ColumnKind::AutoInc);
        EXPECT_EQ(table->indexNames(), (std::vector<std::string>{"Primary", "idxProvider"}));
        // An index key is a list of positions in columns(), here "Chart Number" at 0 and "Case
        // Number" at 1. PRIMARY finds Primary, so case does not matter.
        EXPECT_EQ(table->indexKey("PRIMARY"), (std::vector<int>{0, 1}));
    }
}

// The key columns of an index come from its CREATE INDEX text when the store wrote it, and from
// SQLite for any other form, such as one another program added with a sort order or collation.
TEST_F(TableTest, IndexKeysOfEveryFormOfIndex) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(
            sqlite3_open_v2(fixture.file("MWTRN.ADT").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        // One statement has a sort order, a collation and a bracketed name, the other a comma
        // inside the index name and blanks around its columns. Cutting the text at each comma
        // without minding the quotes would go wrong on "by,odd".
        EXPECT_EQ(
            sqlite3_exec(db,
                         "CREATE INDEX byCase ON MWTRN(\"Case Number\" DESC, [Chart Number] "
                         "COLLATE NOCASE); "
                         "CREATE INDEX \"by,odd\" ON MWTRN ( \"Amount\" , \"Attending Provider\" )",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
    }
    auto connection = fixture.connectFolder();
    auto table = connection->openTable(fixture.file("MWTRN.ADT"));
    // Positions come in key order, not table order: "Case Number" is column 1 and leads the index,
    // so the key is {1, 0}.
    EXPECT_EQ(table->indexKey("byCase"), (std::vector<int>{1, 0}));
    EXPECT_EQ(table->indexKey("by,odd"), (std::vector<int>{4, 3}));
    EXPECT_EQ(table->indexKey("idxProvider"), (std::vector<int>{3}));
    EXPECT_EQ(table->indexKey("Primary"), (std::vector<int>{0, 1}));
}

TEST_F(TableTest, ReadsInsertsUpdatesAndRemoves) {
    auto connection = fixture.connectFolder();
    auto table = connection->openTable(fixture.file("MWTRN.ADT"));
    EXPECT_EQ(rowsText({table->read(2)}), "2:'C2'|2|2|''|0");

    const store::Row inserted = table->insert(
        {std::string("C4"), std::int64_t{7}, std::int64_t{99}, Value{}, std::int64_t{5}});
    EXPECT_EQ(rowsText({inserted}), "4:'C4'|7|4|null|5")
        << "AutoInc filled, money taken from an integer";

    // One update mixes an ordinary column with the AutoInc column: column 3 is written, and the
    // 1000 for column 2 is passed over without an error.
    const store::Row updated = table->update(4, {{3, std::string("DR1")}, {2, std::int64_t{1000}}});
    EXPECT_EQ(rowsText({updated}), "4:'C4'|7|4|'DR1'|5") << "AutoInc never written";

    table->remove(4);
    EXPECT_THROW(table->read(4), store::StoreError);
    // Row 4 had the highest id when it was removed, so an id taken as highest plus one would be 4
    // again; expecting 5 rules that out.
    const store::Row again = table->insert({std::string("C5"), Value{}, Value{}, Value{}, Value{}});
    EXPECT_EQ(again.id, 5) << "row ids are not reused";
}

TEST_F(TableTest, RefusesValuesItsColumnsDoNotTakeAndLeavesTheRowUnchanged) {
    auto connection = fixture.connectFolder();
    auto table = connection->openTable(fixture.file("MWTRN.ADT"));
    struct Case {
        const char* name;
        int column;
        Value value;
        int code;
        const char* text;
    } cases[] = {
        {"text one byte too long", 3, std::string("ABCDEF"), store::ErrTextTooLong,
         "Text too long for field 'Attending Provider' (width 5)"},
        {"integer in a text column", 0, std::int64_t{5}, store::ErrWrongValueKind, nullptr},
        {"text in an integer column", 1, std::string("1"), store::ErrWrongValueKind, nullptr},
        {"real in an integer column", 1, 1.5, store::ErrWrongValueKind, nullptr},
        {"text in a money column", 4, std::string("1.00"), store::ErrWrongValueKind, nullptr},
        {"no such column", 9, std::int64_t{1}, store::ErrColumnNotFound, nullptr},
    };
    const std::string before = rowsText({table->read(1)});
    for (const Case& c : cases) {
        try {
            // A valid change to column 0 comes before the refused one. If values were written as
            // they are checked, "NEW" would stay in row 1 and the comparison after the catch would
            // fail.
            table->update(1, {{0, std::string("NEW")}, {c.column, c.value}});
            ADD_FAILURE() << c.name;
        } catch (const store::StoreError& error) {
            EXPECT_EQ(error.code(), c.code) << c.name;
            if (c.text) {
                EXPECT_STREQ(error.what(), c.text) << c.name;
            }
        }
        EXPECT_EQ(rowsText({table->read(1)}), before) << c.name;
    }
    EXPECT_EQ(rowsText({table->update(1, {{3, std::string("ABCDE")}})}), "1:'C1'|1|1|'ABCDE'|10")
        << "width exactly";
    EXPECT_THROW(table->insert({std::string("123456789"), Value{}, Value{}, Value{}, Value{}}),
                 store::StoreError);
    EXPECT_EQ(table->openCursor("")->count(), 3) << "a refused insert adds nothing";
}

TEST_F(TableTest, TextBytesAreStoredUnchanged) {
    auto connection = fixture.connectFolder();
    auto table = connection->openTable(fixture.file("MWTRN.ADT"));
    // Five bytes, within the column's width of 8. The "t" is not a hex digit, so it ends the
    // escape before it.
    const std::string bytes = "\xC9t\xE9\xFF\x80"; // 1252 bytes, no valid UTF-8
    const store::Row row = table->insert({bytes, Value{}, Value{}, Value{}, Value{}});
    EXPECT_EQ(std::get<std::string>(table->read(row.id).values[0]), bytes);
}

TEST_F(TableTest, MissingRowsAreReported) {
    auto connection = fixture.connectFolder();
    auto table = connection->openTable(fixture.file("MWTRN.ADT"));
    auto other = connection->openTable(fixture.file("MWTRN.ADT"));
    // The row goes through a second Table object, so the first one must notice a change it did not
    // make itself.
    other->remove(2);
    // The unary plus turns each lambda into a plain function pointer. Without it the three have
    // different closure types and the list has no common element type.
    for (auto action : {+[](store::Table& t) { t.read(2); }, +[](store::Table& t) { t.remove(2); },
                        +[](store::Table& t) {
                            t.update(2, {{0, std::string("X")}});
                        }}) {
        try {
            action(*table);
            ADD_FAILURE();
        } catch (const store::StoreError& error) {
            EXPECT_EQ(error.code(), store::ErrRowNotFound);
        }
    }
}
