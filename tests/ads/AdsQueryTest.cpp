// TAdsQuery: the statement texts handed to the store, execSQL's connect on demand, counts,
// errors, and the prepared statement that a disconnect makes it forget.
#include "AdsFixture.h"

#include "ads/AdsConnectionError.h"
#include "ads/EADSDatabaseError.h"
#include "db/Field.h"

#include <gtest/gtest.h>

using namespace adstest;

namespace {

class AdsQueryTest : public ::testing::Test {
protected:
    // Nothing connects here. The path is merely set, so the first execSQL or open in a test makes
    // the connection itself.
    void SetUp() override {
        f.makeTransactions({
            {"C1", 1, "", "P1", "A"},    // blank, case has DR1: filled
            {"C2", 2, "DR9", "P1", "A"}, // filled already: kept
            {"C3", 3, "", "P1", "A"},    // no case row: stays blank
            {"C4", 4, "", "P1", "A"},    // case with an empty provider: stays blank
        });
        f.makeCases({{"C1", 1, "DR1"}, {"C2", 2, "DR2"}, {"C4", 4, ""}});
        // Two zeros, a five and a null: the delete takes 2 rows and leaves 2.
        f.makeAllowed({0.0, 5.0, std::nullopt, 0.0});
        f.AdsConnection2->setConnectPath(f.folder());
    }
    AdsFixture f;
};

TEST_F(AdsQueryTest, TheStatementTextsEndEveryLineWithCrLf) {
    EXPECT_EQ(f.delMWALL->text(), "Delete From MWALL\r\nWhere Amount = 0\r\n");
    // 17 characters, CR LF, 16 characters, CR LF: 17 + 2 + 16 + 2 = 37. A bare LF, or no break
    // after the last line, would change the sum.
    EXPECT_EQ(f.delMWALL->text().size(), 37u);
    EXPECT_EQ(f.updtProv->text().size(), 262u);
    EXPECT_EQ(f.updtProv->text().substr(0, 14), "Update MWTRN\r\n");
    EXPECT_EQ(f.updtProv->text().substr(f.updtProv->text().size() - 5), "'')\r\n");
}

TEST_F(AdsQueryTest, RowsAffectedBeforeAnyRun) {
    // -1 means that no count is known, which differs from the 0 of a run that matched no row.
    EXPECT_EQ(f.delMWALL->rowsAffected(), -1);
    EXPECT_FALSE(f.delMWALL->active());
}

TEST_F(AdsQueryTest, DeleteZeroAllowsCountsAndKeepsNullAmounts) {
    f.delMWALL->execSQL();
    EXPECT_EQ(f.delMWALL->rowsAffected(), 2);
    EXPECT_TRUE(f.AdsConnection2->isConnected()) << "connected on demand and left so";
    // A null amount prints as "~". In SQL a null is not equal to 0, so that row stays, and a
    // second run finds nothing left and counts 0.
    EXPECT_EQ(storedRows(f.folder(), "MWALL.ADT"), (std::vector<std::string>{"C|5.000000", "C|~"}));
    f.delMWALL->execSQL();
    EXPECT_EQ(f.delMWALL->rowsAffected(), 0);
}

TEST_F(AdsQueryTest, BlankProvidersAreFilledFromTheirCase) {
    f.updtProv->execSQL();
    const auto rows = storedRows(f.folder(), "MWTRN.ADT");
    ASSERT_EQ(rows.size(), 4u);
    const auto provider = [](const std::string& row) {
        std::vector<std::string> parts;
        size_t start = 0;
        // Each pass cuts one column off before a bar and moves start behind it. What follows the
        // last bar is added after the loop. Column 4, counted from 0, is the provider:
        // "C1|1|2020-01-02|1|DR1|P1|A" gives "DR1".
        for (size_t bar; (bar = row.find('|', start)) != std::string::npos; start = bar + 1)
            parts.push_back(row.substr(start, bar - start));
        parts.push_back(row.substr(start));
        return parts.at(4);
    };
    EXPECT_EQ(provider(rows[0]), "DR1");
    EXPECT_EQ(provider(rows[1]), "DR9");
    EXPECT_EQ(provider(rows[2]), "~");
    EXPECT_TRUE(provider(rows[3]) == "~" || provider(rows[3]).empty()) << rows[3];
    // The count is of rows written, not of rows that end up with a provider. C2 is filled already
    // and C3 has no case, so neither counts.
    EXPECT_EQ(f.updtProv->rowsAffected(), 2) << "C1, and C4 whose case provider is empty";
}

TEST_F(AdsQueryTest, AnOpenTableIsLeftOpenOnItsRow) {
    f.AdsTable2->open();
    f.AdsTable2->next();
    f.updtProv->execSQL();
    EXPECT_TRUE(f.AdsTable2->active());
    // The update writes to the same table through the same connection, yet the cursor must still
    // be on the second row, where next() put it.
    EXPECT_EQ(f.AdsTable2->fieldByName(QStringLiteral("Chart Number"))->asString(), "C2");
}

// A Select changes no rows, so after a successful run the count is still -1, not 0.
TEST_F(AdsQueryTest, AStatementWithoutACountGivesMinusOne) {
    auto* query = new TAdsQuery(&f.form);
    query->setObjectName(QStringLiteral("select1"));
    query->setAdsConnection(f.AdsConnection2);
    query->sql().push_back("Select * From MWALL");
    query->execSQL();
    EXPECT_EQ(query->rowsAffected(), -1);
}

TEST_F(AdsQueryTest, ARefusedStatementNamesTheQueryAndLeavesTheConnectionConnected) {
    f.delMWALL->setSQL({"Delete From NOSUCHTABLE"});
    try {
        f.delMWALL->execSQL();
        FAIL() << "no error";
    } catch (const EADSDatabaseError& e) {
        // rfind with position 0 can match at the very start alone, so this is a "starts with"
        // test.
        EXPECT_EQ(e.message().rfind("delMWALL: ", 0), 0u) << e.message();
        EXPECT_NE(e.errorCode(), 0);
    }
    EXPECT_TRUE(f.AdsConnection2->isConnected());
    EXPECT_EQ(f.delMWALL->rowsAffected(), -1);
}

// A row that another user holds locked (here another connection's table) refuses each repair
// whole, with the store's lock error behind the query's name; the count stays -1.
TEST_F(AdsQueryTest, ARowLockedByAnotherUserRefusesTheRepairWithTheQuerysName) {
    auto other = store::Connection::connect({f.folder(), "", "", store::ServerLocal});
    auto allowed = other->openTable(f.folder() + "/MWALL.ADT");
    auto transactions = other->openTable(f.folder() + "/MWTRN.ADT");
    // Record 1 is one that each repair would change: a zero amount in MWALL, and C1 in MWTRN. The
    // fourth row of each table would change too and is not locked, so the comparison with "before"
    // shows that it was not written either.
    allowed->lock(1);
    transactions->lock(1);
    for (TAdsQuery* query : {f.delMWALL, f.updtProv}) {
        const std::string name = query->objectName().toStdString();
        SCOPED_TRACE(name);
        const auto before = storedRows(f.folder(), name == "delMWALL" ? "MWALL.ADT" : "MWTRN.ADT");
        try {
            query->execSQL();
            // ADD_FAILURE lets the loop go on to the second query, where FAIL would leave the
            // whole test.
            ADD_FAILURE() << "no error";
        } catch (const EADSDatabaseError& e) {
            EXPECT_EQ(e.message(), name + ": The record is locked by another user");
            EXPECT_EQ(e.errorCode(), store::ErrRecordLocked);
        }
        EXPECT_EQ(query->rowsAffected(), -1);
        EXPECT_EQ(storedRows(f.folder(), name == "delMWALL" ? "MWALL.ADT" : "MWTRN.ADT"), before);
    }
    // Letting go of the two tables gives up their locks, and the same queries then succeed without
    // being set up again.
    allowed.reset();
    transactions.reset();
    f.delMWALL->execSQL();
    EXPECT_EQ(f.delMWALL->rowsAffected(), 2);
    f.updtProv->execSQL();
    EXPECT_EQ(f.updtProv->rowsAffected(), 2) << "C1 filled, C4 set to its case's empty provider";
}

TEST_F(AdsQueryTest, AnEmptyConnectPathIsTheConnectionsRefusal) {
    f.AdsConnection2->setConnectPath("");
    // errorOf and classOf each run the lambda, so the refusal has to come out the same twice in a
    // row.
    const auto run = [&] { f.updtProv->execSQL(); };
    EXPECT_EQ(errorOf(run), "Must specify connection string before getting a server connection.");
    EXPECT_EQ(classOf(run), "AdsConnectionError");
    EXPECT_FALSE(f.AdsConnection2->isConnected());
}

TEST_F(AdsQueryTest, ARefusedConnectIsTheStoreTextAlone) {
    f.AdsConnection2->setConnectPath(f.file("NOWHERE") + "/MWDDF.ADD");
    const auto run = [&] { f.delMWALL->execSQL(); };
    const std::string message = errorOf(run);
    // The query's name goes before errors of a statement, not before errors of the connect that
    // execSQL makes.
    EXPECT_EQ(message.find("delMWALL"), std::string::npos) << message;
    EXPECT_EQ(classOf(run), "EADSDatabaseError");
    EXPECT_FALSE(f.AdsConnection2->isConnected());
}

// Each disconnect drops the prepared statement, so the next run prepares on the connection as
// it then stands (here another folder).
TEST_F(AdsQueryTest, ADisconnectDropsThePreparedStatement) {
    f.delMWALL->execSQL();
    EXPECT_TRUE(f.delMWALL->isPrepared());
    f.AdsConnection2->setIsConnected(false);
    EXPECT_FALSE(f.delMWALL->isPrepared());
    AdsFixture other;
    other.makeAllowed({0.0, 0.0, 0.0});
    f.AdsConnection2->setConnectPath(other.folder());
    f.delMWALL->execSQL();
    // Three zeros in the second folder against two in the first: the count tells which folder the
    // statement ran in.
    EXPECT_EQ(f.delMWALL->rowsAffected(), 3);
}

TEST_F(AdsQueryTest, AChangedTextIsPreparedAfresh) {
    f.delMWALL->execSQL();
    // The line is changed in place, without setSQL, so the query has to notice it by itself. The
    // first run removed both zeros, so the old statement would count 0 here and the new one counts
    // the single 5.
    f.delMWALL->sql()[1] = "Where Amount = 5";
    f.delMWALL->execSQL();
    EXPECT_EQ(f.delMWALL->rowsAffected(), 1);
}

} // namespace
