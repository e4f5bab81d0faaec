// "Del 0 Allows" and "Blank Phys.": each runs its statement on the practice-data connection
// and tells the count of rows affected.
#include "WindowHarness.h"

#include "ads/AdsConnection.h"
#include "ads/AdsTable.h"
#include "db/Field.h"

#include <QDir>
#include <QPushButton>

// SetUp prepares only the folders; each test makes its own window, because the default connect
// path under test has to be known when the window is made.
class RepairStatementsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The amounts hold two zeros, a null and a 5, so a correct deletion affects exactly two
        // rows.
        practice = fx.addPractice("P", PracticeFixture::sampleTransactions(),
                                  PracticeFixture::sampleCases(), {0.0, std::nullopt, 5.0, 0.0},
                                  std::string("pw"));
        other = fx.addPractice("Q", {}, {}, {});
        // The practice under test is on row 1, so that moving to it is a real row change.
        fx.writePracticeList({other, practice});
    }
    void makeWindowOn(const std::string& defaultConnectPath) {
        TPracticeDataSettings settings;
        settings.defaultConnectPath = defaultConnectPath;
        settings.password = "pw";
        makeWindow(settings);
    }
    std::vector<std::string> providers() {
        return fx.column(practice + "/MWTRN.ADT", "Attending Provider");
    }
    std::vector<std::string> amounts() { return fx.column(practice + "/MWALL.ADT", "Amount"); }

    std::string practice, other;
};

TEST_F(RepairStatementsTest, BeforeAnyPracticeTheDefaultConnectPathIsUsed) {
    makeWindowOn(practice + "/MWDDF.ADD");
    press(form->Button4);
    EXPECT_EQ(boxes(), std::vector<std::string>{"message|test_window|Done. 2"});
    // The null amount stays: in SQL, null = 0 is not true. A second press then finds no zero left
    // and tells 0.
    EXPECT_EQ(amounts(), (std::vector<std::string>{"<null>", "5.0"}));
    EXPECT_TRUE(form->AdsConnection2->isConnected());
    EXPECT_FALSE(form->AdsTable2->active());
    EXPECT_TRUE(form->Button4->isEnabled());

    press(form->Button4);
    EXPECT_EQ(lastBoxText(), "Done. 0");
}

TEST_F(RepairStatementsTest, BlankProvidersAreFilledFromTheirCase) {
    makeWindowOn(practice + "/MWDDF.ADD");
    press(form->Button5);
    // Filled stays, null and empty take the case's provider, an empty case provider counts,
    // a transaction without a case stays null.
    EXPECT_EQ(lastBoxText(), "Done. 3");
    EXPECT_EQ(providers(), (std::vector<std::string>{"DR1", "DR7", "DR8", "", "<null>"}));
    // The row filled with an empty provider is still blank, so it is updated again and counted.
    // The row without a case is counted in neither run.
    press(form->Button5);
    EXPECT_EQ(lastBoxText(), "Done. 1") << "the empty case provider meets the condition again";
}

TEST_F(RepairStatementsTest, RunsOnThePracticeOpenedLastKeepingItsTransactionsOpen) {
    // With an empty default path the statement can only run on the connection that the move in the
    // list opened. The second row is made current so that a silent return to the first would be
    // noticed.
    makeWindowOn("");
    openList(fx.root());
    moveListTo(1);
    ASSERT_TRUE(form->AdsTable2->active()) << lastBoxText();
    form->AdsTable2->next();
    const std::int64_t row = form->AdsTable2->bookmark();
    press(form->Button5);
    EXPECT_EQ(lastBoxText(), "Done. 3");
    EXPECT_TRUE(form->AdsTable2->active());
    EXPECT_EQ(form->AdsTable2->bookmark(), row);
}

TEST_F(RepairStatementsTest, OnAFolderOfFreeTablesToo) {
    const std::string free = fx.addPractice("F", PracticeFixture::sampleTransactions(),
                                            PracticeFixture::sampleCases(), {0.0});
    makeWindowOn(free);
    press(form->Button4);
    EXPECT_EQ(lastBoxText(), "Done. 1");
    press(form->Button5);
    EXPECT_EQ(lastBoxText(), "Done. 3");
}

TEST_F(RepairStatementsTest, FailuresShowTheirErrorAndLeaveTheButtonUsable) {
    struct Case {
        std::string defaultPath;
        std::string expectedStart; // the start of the error box text
    };
    // An empty expected start matches any text, so the second case only demands that an error box
    // appears.
    const Case cases[] = {
        {"", "Must specify connection string before getting a server connection."},
        {"/nowhere/MWDDF.ADD", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultPath);
        // The old window goes before the boxes are cleared, so the count of one below belongs to
        // the new window alone.
        form.reset();
        clearBoxes();
        makeWindowOn(c.defaultPath);
        press(form->Button4);
        ASSERT_EQ(m_requests.size(), 1u);
        EXPECT_EQ(m_requests.back().kind, TModalKind::ErrorBox);
        EXPECT_EQ(lastBoxText().rfind(c.expectedStart, 0), 0u) << lastBoxText();
        EXPECT_TRUE(form->Button4->isEnabled());
        EXPECT_FALSE(form->AdsConnection2->isConnected());
    }
}

TEST_F(RepairStatementsTest, AStatementTheEngineRefusesNamesTheQuery) {
    // The folder exists without tables: connecting works and the statement itself fails. The
    // message then begins with the name of the query component, and the connection stays open.
    const std::string bare = fx.path("bare");
    QDir().mkpath(QString::fromStdString(bare));
    makeWindowOn(bare);
    press(form->Button4);
    EXPECT_EQ(lastBoxText().rfind("delMWALL: ", 0), 0u) << lastBoxText();
    EXPECT_TRUE(form->AdsConnection2->isConnected());
    press(form->Button5);
    EXPECT_EQ(lastBoxText().rfind("updtProv: ", 0), 0u) << lastBoxText();
    EXPECT_TRUE(form->Button5->isEnabled());
}
