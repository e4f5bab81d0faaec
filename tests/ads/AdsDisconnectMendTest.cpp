// Disconnecting with a row change typed and not yet posted: the row is posted first; a post that
// fails stops the disconnect with everything as it was, so the operator can correct or cancel.
// An unmodified pending edit or insert is cancelled as before.
#include "AdsFixture.h"

#include "ads/EADSDatabaseError.h"
#include "db/Field.h"

#include <gtest/gtest.h>

using namespace adstest;

namespace {

class AdsDisconnectMendTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.makeTransactions({{"C1", 1, "DR1", "P1", "A"}, {"C2", 2, "DR2", "P2", "B"}});
        f.AdsConnection2->setConnectPath(f.folder());
        f.AdsTable2->open();
    }
    TField* field(const char* name) { return f.AdsTable2->fieldByName(QString::fromLatin1(name)); }
    std::vector<std::string> stored() { return storedRows(f.folder(), "MWTRN.ADT"); }
    AdsFixture f;
};

// Broke before: the disconnect dropped the typed change without a message.
TEST_F(AdsDisconnectMendTest, AModifiedEditIsPostedBeforeTheDisconnect) {
    f.AdsTable2->edit();
    field("Attending Provider")->setAsString("NEW");
    f.AdsConnection2->setIsConnected(false);
    EXPECT_FALSE(f.AdsConnection2->isConnected());
    EXPECT_FALSE(f.AdsTable2->active());
    EXPECT_EQ(stored()[0], "C1|1|2020-01-02|1|NEW|P1|A");
}

TEST_F(AdsDisconnectMendTest, AModifiedInsertIsPostedBeforeTheDisconnect) {
    f.AdsTable2->append();
    field("Chart Number")->setAsString("C9");
    f.AdsConnection2->setIsConnected(false);
    ASSERT_EQ(stored().size(), 3u);
    EXPECT_EQ(stored()[2].substr(0, 3), "C9|");
}

TEST_F(AdsDisconnectMendTest, AFailedPostStopsTheDisconnectWithTheRowPending) {
    f.AdsTable2->close();
    auto* chart = new TStringField(&f.form);
    chart->setFieldName(QStringLiteral("Chart Number"));
    chart->setSize(20); // wider than the column, so the store refuses the post
    chart->setDataSet(f.AdsTable2);
    f.AdsTable2->open();
    f.AdsTable2->edit();
    chart->setAsString("MUCHTOOLONG");
    int disconnectEvents = 0;
    f.AdsConnection2->BeforeDisconnect = [&](TAdsConnection*) { ++disconnectEvents; };
    try {
        f.AdsConnection2->setIsConnected(false);
        FAIL() << "no error";
    } catch (const EADSDatabaseError& e) {
        EXPECT_EQ(e.message().rfind("AdsTable2: ", 0), 0u) << e.message();
        EXPECT_EQ(e.errorCode(), store::ErrTextTooLong);
    }
    EXPECT_TRUE(f.AdsConnection2->isConnected());
    EXPECT_TRUE(f.AdsTable2->active());
    EXPECT_EQ(f.AdsTable2->state(), TDataSetState::dsEdit);
    EXPECT_EQ(chart->asString(), "MUCHTOOLONG");
    EXPECT_EQ(disconnectEvents, 0);
    // The operator corrects it, and the next disconnect posts it.
    chart->setAsString("C7");
    f.AdsConnection2->setIsConnected(false);
    EXPECT_FALSE(f.AdsConnection2->isConnected());
    EXPECT_EQ(stored()[0].substr(0, 3), "C7|");
}

TEST_F(AdsDisconnectMendTest, AfterAFailedPostACancelLetsTheDisconnectThrough) {
    f.AdsTable2->close();
    auto* chart = new TStringField(&f.form);
    chart->setFieldName(QStringLiteral("Chart Number"));
    chart->setSize(20);
    chart->setDataSet(f.AdsTable2);
    f.AdsTable2->open();
    f.AdsTable2->edit();
    chart->setAsString("MUCHTOOLONG");
    EXPECT_THROW(f.AdsConnection2->setIsConnected(false), EADSDatabaseError);
    f.AdsTable2->cancel();
    f.AdsConnection2->setIsConnected(false);
    EXPECT_FALSE(f.AdsConnection2->isConnected());
    EXPECT_EQ(stored()[0].substr(0, 3), "C1|");
}

TEST_F(AdsDisconnectMendTest, AnUnmodifiedEditOrInsertIsCancelled) {
    f.AdsTable2->edit();
    f.AdsConnection2->setIsConnected(false);
    EXPECT_FALSE(f.AdsTable2->active());
    f.AdsTable2->open();
    f.AdsTable2->insert();
    int scrolls = 0;
    f.AdsTable2->AfterScroll = [&](TDataSet*) { ++scrolls; };
    f.AdsConnection2->setIsConnected(false);
    EXPECT_FALSE(f.AdsTable2->active());
    EXPECT_EQ(scrolls, 0) << "closing raises no row-change event";
    EXPECT_EQ(stored().size(), 2u);
    // Nothing stays locked: another connection can lock both rows.
    auto other = store::Connection::connect({f.folder(), "", "", store::ServerLocal});
    auto table = other->openTable(f.file("MWTRN.ADT"));
    EXPECT_NO_THROW(table->lock(1));
    EXPECT_NO_THROW(table->lock(2));
}

TEST_F(AdsDisconnectMendTest, DestroyingTheComponentsPostsAModifiedRow) {
    f.AdsTable2->edit();
    field("Procedure Code")->setAsString("P8");
    delete f.AdsConnection2;
    EXPECT_EQ(stored()[0], "C1|1|2020-01-02|1|DR1|P8|A");
}

} // namespace
