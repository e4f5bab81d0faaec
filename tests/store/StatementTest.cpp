// The two repair statements exactly as the system sends them, on a folder and on a
// dictionary, with their counts; the statement rules around them (5117, attach limit,
// names in any case, engine errors).
#include "StoreFixture.h"

#include "testkit/RepairStatements.h"

#include "store/DictionaryFile.h"

#include <gtest/gtest.h>

using namespace storetest;
using store::Column;
using store::ColumnKind;
using store::Value;

namespace {

const std::string kDeleteZeroAllowed = testkit::withLineBreaks(testkit::deleteZeroAllowedLines());
const std::string kFillProvider = testkit::withLineBreaks(testkit::fillProviderLines());

Value t(const char* s) {
    return std::string(s);
}
// Makes an integer literal a std::int64_t value, the kind the case number columns hold; amounts
// are written as doubles such as 1.0 instead.
Value i(std::int64_t n) {
    return n;
}

// Lists the Attending Provider (column 3) of up to 100 rows, opened without an index, as in
// "'DR1',null". The quotes that text() adds keep an empty provider distinct from a null one, and
// also mean that result is empty only before the first row.
std::string providers(store::Connection& connection, const std::string& table) {
    auto opened = connection.openTable(table);
    auto cursor = opened->openCursor("");
    std::string result;
    for (const store::Row& row : cursor->first(100))
        result += (result.empty() ? "" : ",") + text(row.values[3]);
    return result;
}

struct StoreKind {
    const char* name;
    bool dictionary;
};

// Each TEST_P below runs twice, once on a plain folder and once through a dictionary. Tests must
// use connect() and tableName() rather than the fixture's own calls, or they would exercise only
// one of the two.
class StatementTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        fixture.makeTable("MWTRN.ADT", transactionTable(),
                          {
                              {t("A"), i(1), {}, {}, 1.0},        // case with provider: filled
                              {t("A"), i(1), {}, t(""), 1.0},     // empty provider: filled
                              {t("A"), i(1), {}, t("KEEP"), 1.0}, // filled: untouched
                              {t("B"), i(9), {}, {}, 1.0},        // no case row: untouched
                              {t("C"), i(2), {}, {}, 1.0}, // case with null provider: still null
                          });
        // Chart B has case 8 here but case 9 in MWTRN, so a join that compared the chart alone
        // would wrongly fill that row with DR2.
        fixture.makeTable("MWCAS.ADT", caseTable(),
                          {{t("A"), i(1), t("DR1")}, {t("C"), i(2), {}}, {t("B"), i(8), t("DR2")}});
        // Rows 1 and 4 are zero, rows 2 and 5 are null and row 3 has an amount, so a delete that
        // took null for zero would remove four rows instead of two.
        fixture.makeTable(
            "MWALL.ADT", allowedTable(),
            {{t("A"), 0.0}, {t("B"), {}}, {t("C"), 12.5}, {t("D"), 0.0}, {t("E"), {}}});
        if (GetParam().dictionary)
            fixture.makeDictionary({"MWTRN", "MWCAS", "MWALL"});
    }
    std::unique_ptr<store::Connection> connect() {
        return GetParam().dictionary ? fixture.connectDictionary() : fixture.connectFolder();
    }
    // A folder connection needs the full path, while a dictionary connection takes the name as it
    // is, here with its .ADT ending.
    std::string tableName(const std::string& name) {
        return GetParam().dictionary ? name : fixture.file(name);
    }
    // GoogleTest builds a new test object for each test, so each one starts with its own folder
    // and the rows from SetUp.
    StoreFixture fixture;
};

} // namespace

// Pins the exact length of both texts, line breaks included, so that an accidental edit to either
// one shows up here first.
TEST(RepairStatementTextTest, TheTwoStatementsHaveTheirLengths) {
    EXPECT_EQ(kDeleteZeroAllowed.size(), 37u);
    EXPECT_EQ(kFillProvider.size(), 262u);
}

TEST_P(StatementTest, DeleteZeroAllowedKeepsNullAmounts) {
    auto connection = connect();
    auto statement = connection->prepare(kDeleteZeroAllowed);
    statement->execute();
    EXPECT_EQ(statement->recordCount(), 2);
    auto table = connection->openTable(tableName("MWALL.ADT"));
    auto rows = table->openCursor("")->first(10);
    // The rows left keep their ids 2, 3 and 5; a delete does not renumber them.
    EXPECT_EQ(rowsText(rows), "2:'B'|null; 3:'C'|12.5; 5:'E'|null");
    // The same prepared statement runs again, and its count must be that of the latest run, not a
    // running total.
    statement->execute();
    EXPECT_EQ(statement->recordCount(), 0) << "a second run finds nothing";
}

TEST_P(StatementTest, FillProviderTouchesOnlyBlankProvidersWithACase) {
    auto connection = connect();
    auto statement = connection->prepare(kFillProvider);
    statement->execute();
    // The three are rows 1 and 2, which get DR1, and row 5, whose matching case has a null
    // provider.
    EXPECT_EQ(statement->recordCount(), 3) << "two filled, one set to its case's null provider";
    EXPECT_EQ(providers(*connection, tableName("MWTRN.ADT")), "'DR1','DR1','KEEP',null,null");
    statement->execute();
    // Rows 1 and 2 are no longer blank, but row 5 was set to null again and so still qualifies.
    EXPECT_EQ(statement->recordCount(), 1) << "the case with a null provider matches every time";
}

TEST_P(StatementTest, RunsWhileTheTableIsOpenInACursor) {
    auto connection = connect();
    auto table = connection->openTable(tableName("MWTRN.ADT"));
    // The cursor is ordered by the very column that the statement updates, so rows change place in
    // its index while it is open.
    auto cursor = table->openCursor("idxProvider");
    const auto before = cursor->first(2);
    auto statement = connection->prepare(kFillProvider);
    statement->execute();
    EXPECT_EQ(statement->recordCount(), 3);
    // The table object was opened before the update and must still see the new value rather than
    // an earlier one.
    EXPECT_EQ(text(table->read(1).values[3]), "'DR1'");
    EXPECT_EQ(cursor->first(10).size(), 5u);
}

INSTANTIATE_TEST_SUITE_P(Stores, StatementTest,
                         ::testing::Values(StoreKind{"folder", false},
                                           StoreKind{"dictionary", true}),
                         [](const ::testing::TestParamInfo<StoreKind>& kind) {
                             return std::string(kind.param.name);
                         });

TEST(StatementRulesTest, CountsAndErrors) {
    StoreFixture fixture;
    fixture.makeTable("MWALL.ADT", allowedTable(), {{t("A"), 0.0}, {t("B"), 1.0}});
    auto connection = fixture.connectFolder();

    // The lower-case name must find the MWALL file. A Select has no count of changed rows, so
    // recordCount reports ErrNoRowCount even after a run.
    auto select = connection->prepare("Select * From mwall");
    select->execute();
    try {
        select->recordCount();
        FAIL();
    } catch (const store::StoreError& error) {
        EXPECT_EQ(error.code(), store::ErrNoRowCount);
    }
    auto notRun = connection->prepare("Delete From MWALL Where Amount = 7");
    EXPECT_THROW(notRun->recordCount(), store::StoreError) << "no count before a run";
    // After a run, zero is a valid count and no longer an error.
    notRun->execute();
    EXPECT_EQ(notRun->recordCount(), 0);

    // The file name with its ending serves as table name and as qualifier. Row B, with amount 1,
    // is the one match.
    auto quoted =
        connection->prepare("Update \"MWALL.ADT\" Set \"MWALL.ADT\".Amount = 3 Where Amount = 1");
    quoted->execute();
    EXPECT_EQ(quoted->recordCount(), 1);

    auto insert =
        connection->prepare("Insert Into MWALL(\"Chart Number\", Amount) Values ('Z', 0)");
    insert->execute();
    EXPECT_EQ(insert->recordCount(), 1);

    // A missing table is reported by prepare itself, before anything is executed, and so is the
    // syntax error below.
    try {
        connection->prepare("Delete From MWNONE");
        FAIL();
    } catch (const store::StoreError& error) {
        EXPECT_EQ(error.code(), store::ErrTableNotFound);
        EXPECT_STREQ(error.what(), "Table not found: MWNONE");
    }
    EXPECT_THROW(connection->prepare("Delete Frm MWALL"), store::StoreError);
}

// Regression: each statement of a text committed on its own, so a failing second statement
// left the first one's rows deleted.
TEST(StatementRulesTest, ATextOfSeveralStatementsAppliesWholeOrNotAtAll) {
    StoreFixture fixture;
    fixture.makeTable("MWALL.ADT", allowedTable(), {{t("A"), 0.0}, {t("B"), 1.0}});
    auto connection = fixture.connectFolder();
    // The delete takes row 1, then the insert asks for rowid 2, which row B already has, so the
    // second statement is certain to fail after the first has done its work.
    auto both = connection->prepare("Delete From MWALL Where Amount = 0; "
                                    "Insert Into MWALL(rowid, Amount) Values (2, 5)");
    EXPECT_THROW(both->execute(), store::StoreError);
    auto table = connection->openTable(fixture.file("MWALL.ADT"));
    EXPECT_EQ(table->openCursor("")->count(), 2) << "the delete was rolled back";
}

// Regression: a dictionary table kept in a file of another name could be opened but not named
// in a statement ("no such table").
TEST(StatementRulesTest, ADictionaryNameForAFileOfAnotherNameWorksInStatements) {
    StoreFixture fixture;
    // The file and the table definition are both called ALLOW24; only the dictionary entry below
    // links them to the name MWALL.
    store::TableDefinition allowed = allowedTable();
    allowed.name = "ALLOW24";
    fixture.makeTable("ALLOW24.ADT", allowed, {{t("A"), 0.0}, {t("B"), 1.0}, {t("C"), 0.0}});
    {
        // The inner block ends the dictionary object's life before the connection opens the same
        // file.
        store::DictionaryFile dictionary = store::DictionaryFile::create(fixture.file("MWDDF.ADD"));
        dictionary.addUser("user", "secret", store::PasswordCost::Minimum);
        dictionary.addTable({"MWALL", "ALLOW24.ADT", std::nullopt});
    }
    auto connection = fixture.connectDictionary();
    auto remove = connection->prepare(testkit::withLineBreaks(testkit::deleteZeroAllowedLines()));
    remove->execute();
    EXPECT_EQ(remove->recordCount(), 2);
    // The dictionary name must also work as a qualifier, both as the Set target and in the Where.
    auto qualified =
        connection->prepare("Update MWALL Set MWALL.Amount = 7 Where MWALL.Amount = 1");
    qualified->execute();
    EXPECT_EQ(qualified->recordCount(), 1);
}

// Ten is SQLite's default limit on attached databases, and each table is a file of its own. T0 to
// T9 just fit; adding T10 must fail in prepare with the store's own error code.
TEST(StatementRulesTest, AtMostTenTablesAreAttached) {
    StoreFixture fixture;
    std::string names;
    for (int n = 0; n < 11; ++n) {
        const std::string name = "T" + std::to_string(n);
        fixture.makeTable(name + ".ADT", {name, {Column{"Amount", ColumnKind::Money, 0}}, {}, 1252},
                          {{1.0}});
        names += (n ? ", " : "") + name;
    }
    auto connection = fixture.connectFolder();
    EXPECT_NO_THROW(
        connection->prepare("Select count(*) From T0, T1, T2, T3, T4, T5, T6, T7, T8, T9")
            ->execute());
    try {
        connection->prepare("Select count(*) From " + names);
        FAIL();
    } catch (const store::StoreError& error) {
        EXPECT_EQ(error.code(), store::ErrTooManyTables);
    }
}
