// "OpenList", the practice list's row change opening a practice, and the index choice, driven
// through the window as an operator would.
#include "WindowHarness.h"

#include "Vantuk.h"

#include "ads/AdsConnection.h"
#include "ads/AdsTable.h"
#include "db/Field.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/DBNavigator.h"
#include "store/DictionaryFile.h"
#include "store/TableFileWriter.h"
#include "ui/CloseOnSignal.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <csignal>

#include <unistd.h>

namespace {

// Builds n rows whose columns each sort differently, so a test can tell the indexes apart. With
// prefix "A" and n = 3 the rows are A0/90003/P, A1/90002/C and A2/90001/P: codes fall while charts
// rise, types alternate, and the date and provider are the same in each row. The case number is
// the loop counter, although these tests add no cases.
std::vector<TransactionRow> transactions(const std::string& chartPrefix, int n) {
    std::vector<TransactionRow> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({chartPrefix + std::to_string(i), i, "2024-01-01", std::string("DR1"),
                        std::to_string(90000 + (n - i)), i % 2 ? "C" : "P"});
    return rows;
}

} // namespace

// Each test starts with a window that has nothing open. Opening the list puts it on row 0 but
// opens no practice; only a move in the list does. That is why the tests go to row 1 (practice B)
// first, and come back to row 0 when they need practice A.
class PracticeOpeningTest : public WindowTest {
protected:
    // Two practices: A with a data dictionary, B as free tables.
    void SetUp() override {
        // The base class must be set up first, and the folders and the list must be on disk before
        // a test opens them through the window.
        WindowTest::SetUp();
        // The password is the same as settings.password below, so the window can log in to this
        // dictionary from its settings without asking.
        practiceA = fx.addPractice("A", transactions("A", 3), {}, {}, std::string("pw"));
        practiceB = fx.addPractice("B", transactions("B", 2), {}, {});
        // The order fixes the row numbers used throughout: row 0 is practice A, row 1 is practice
        // B.
        fx.writePracticeList({practiceA, practiceB});
        TPracticeDataSettings settings;
        settings.userName = "user";
        settings.password = "pw";
        makeWindow(settings);
    }
    std::string charts() { return columnText(form->AdsTable2, "Chart Number"); }
    // Opens practice B and types a procedure code into its first transaction, not posted.
    void typeIntoPracticeB(const std::string& procedureCode) {
        openList(fx.root());
        moveListTo(1);
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with no row in edit.
        ASSERT_TRUE(form->AdsTable2->active()) << lastBoxText();
        form->AdsTable2->edit();
        form->AdsTable2->fieldByName("Procedure Code")->setAsString(procedureCode);
    }
    // Another program deletes the row being edited, past the store's locks, so that its post
    // is refused.
    void deleteTheEditedRowFromOutside() {
        // The data set's bookmark serves as the row id in the file, so the DELETE hits exactly the
        // row in edit. It must be called while that row is current, after typeIntoPracticeB.
        fx.execute(practiceB + "/MWTRN.ADT", "DELETE FROM MWTRN WHERE rowid = " +
                                                 std::to_string(form->AdsTable2->bookmark()));
    }

    std::string practiceA, practiceB;
};

TEST_F(PracticeOpeningTest, AnEmptyRootPathFailsAtOnceWithoutALogin) {
    // The error comes from the table and not from the connection: with an empty path no connection
    // is tried, so the test prepares no login answer. The button must be usable again after the
    // failure.
    openList("");
    EXPECT_EQ(lastBoxText(),
              "AdsTable1: One of the DatabaseName property or the AdsConnection property must have "
              "a value.");
    EXPECT_FALSE(form->AdsTable1->active());
    EXPECT_FALSE(form->AdsConnection1->isConnected());
    EXPECT_TRUE(form->Button2->isEnabled());
}

TEST_F(PracticeOpeningTest, ARootPathWithOrWithoutFinalBackslashOpensTheSameList) {
    for (const std::string& path : {fx.root(), fx.root() + "\\", fx.root() + "/"}) {
        SCOPED_TRACE(path);
        openList(path);
        ASSERT_TRUE(form->AdsTable1->active()) << lastBoxText();
        // The path is kept exactly as typed, final separator included; only the opening of the
        // list has to cope with the three spellings.
        EXPECT_EQ(form->AdsConnection1->connectPath(), path);
        EXPECT_EQ(form->DBGrid1->shownRowCount(), 2);
        EXPECT_TRUE(form->Button2->isEnabled());
        EXPECT_FALSE(form->AdsTable2->active()) << "opening the list opens no practice";
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PracticeOpeningTest, AMissingListNamesTheTableAndLeavesTheConnectionConnected) {
    // The folder exists but holds no list. Connecting to a folder therefore succeeds and only the
    // table fails, which is why the connection is still up after the error.
    QDir().mkpath(QString::fromStdString(fx.path("empty")));
    openList(fx.path("empty"));
    // rfind with position 0 is a "starts with" test: it gives 0 only when the text begins with the
    // prefix. The rest of the message is left open.
    EXPECT_EQ(lastBoxText().rfind("AdsTable1: ", 0), 0u) << lastBoxText();
    EXPECT_FALSE(form->AdsTable1->active());
    EXPECT_TRUE(form->AdsConnection1->isConnected());
    openList(fx.root()); // the next press disconnects first and tries again
    EXPECT_TRUE(form->AdsTable1->active());
}

TEST_F(PracticeOpeningTest, MovingInTheListOpensThePracticeOfTheRowMovedTo) {
    openList(fx.root());
    moveListTo(1);
    ASSERT_TRUE(form->AdsTable2->active()) << lastBoxText();
    EXPECT_EQ(form->AdsConnection2->connectPath(), NormalizeDataPath(practiceB))
        << "a folder of free tables";
    EXPECT_EQ(charts(), "B0,B1");
    // Row 0 was current when the list opened, yet its practice was not opened. Leaving it and
    // coming back is what makes the row change that opens A.
    moveListTo(0);
    ASSERT_TRUE(form->AdsTable2->active()) << lastBoxText();
    // The file name is appended without a separator, so the normalized path has to end in one. A
    // folder with a dictionary is connected through that file, a folder without one through the
    // folder itself.
    EXPECT_EQ(form->AdsConnection2->connectPath(), NormalizeDataPath(practiceA) + "MWDDF.ADD");
    EXPECT_EQ(charts(), "A0,A1,A2");
    EXPECT_TRUE(boxes().empty()) << "the dictionary login uses the stored settings, no dialog";
}

// After the second opening the two grids disagree on purpose: the list stands on its first row,
// practice A, while the transactions are still those of B. Opening the list does not count as a
// move to a row.
TEST_F(PracticeOpeningTest, ReopeningTheListKeepsThePracticeOnShow) {
    openList(fx.root());
    moveListTo(1);
    ASSERT_TRUE(form->AdsTable2->active());
    openList(fx.root());
    EXPECT_TRUE(form->AdsTable2->active());
    EXPECT_EQ(charts(), "B0,B1");
    EXPECT_EQ(form->AdsTable1->fieldByName("Data Path")->asString(), practiceA);
}

TEST_F(PracticeOpeningTest, ADictionaryRootAsksForALoginAtEveryPressKeepingTheName) {
    // Called for the dictionary it creates with the password "listpw"; its tables stay empty and
    // are not used here.
    fx.addPractice("root-dict", {}, {}, {}, std::string("listpw"));
    // The dictionary of the list: a copy of the practice list under its own dictionary.
    const std::string dictionary = fx.path("root-dict/MWDDF.ADD");
    QFile::copy(QString::fromStdString(fx.path("MWDBLIST.ADT")),
                QString::fromStdString(fx.path("root-dict/MWDBLIST.ADT")));
    {
        // The inner block closes the dictionary file before the window connects to it. The list
        // has to be entered by name, since a copied file alone is not yet a table of the
        // dictionary.
        store::DictionaryFile dict(dictionary);
        dict.addTable({"MWDBLIST", "MWDBLIST.ADT", std::nullopt});
    }

    // The answer is set before the press because the login is asked for during it. Here false
    // stands for a cancelled login, which ends in a connection error.
    answerLogin(false);
    openList(dictionary);
    EXPECT_EQ(lastBoxText(), "Cannot connect to database 'AdsConnection1'");
    EXPECT_FALSE(form->AdsConnection1->isConnected());

    answerLogin(true, "user", "listpw");
    openList(dictionary);
    ASSERT_TRUE(form->AdsTable1->active()) << lastBoxText();

    answerLogin(true, "user", "listpw");
    openList(dictionary);
    ASSERT_TRUE(form->AdsTable1->active());
    std::vector<QString> loginNames;
    // The cancelled login also left an error box among the requests, so the login requests are
    // picked out by kind.
    for (const TModalRequest& r : m_requests)
        if (r.kind == TModalKind::Login)
            loginNames.push_back(r.databaseName + "/" + r.userName);
    // Each entry is the database name and the user name offered. The first press has no name yet,
    // the second still has none because the first was cancelled, and the third offers "user" from
    // the login that succeeded.
    EXPECT_EQ(loginNames,
              (std::vector<QString>{"AdsConnection1/", "AdsConnection1/", "AdsConnection1/user"}));

    // A wrong password must also drop the connection that the press before had open, and leave the
    // button enabled for another try.
    answerLogin(true, "user", "wrong");
    openList(dictionary);
    EXPECT_FALSE(form->AdsConnection1->isConnected());
    EXPECT_EQ(m_requests.back().kind, TModalKind::ErrorBox);
    EXPECT_TRUE(form->Button2->isEnabled());
}

TEST_F(PracticeOpeningTest, AnEmptyPracticeListOpensWithNoRow) {
    // Replaces the two-row list from SetUp. A list without rows is a normal state: the table is
    // open and empty, and no practice is looked for, so no error may appear.
    fx.writePracticeList({});
    openList(fx.root());
    EXPECT_TRUE(form->AdsTable1->active());
    EXPECT_TRUE(form->AdsTable1->isEmpty());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PracticeOpeningTest, AnEmptyDataPathFailsForTheTransactions) {
    // The good row comes first so that the move to row 1 is what meets the null path. A null
    // counts as an empty path, and the failure is reported by the transactions table, not by the
    // list.
    fx.writePracticeList({practiceB, std::nullopt});
    openList(fx.root());
    moveListTo(1);
    EXPECT_EQ(lastBoxText(),
              "AdsTable2: One of the DatabaseName property or the AdsConnection property must have "
              "a value.");
    EXPECT_FALSE(form->AdsTable2->active());
    EXPECT_TRUE(form->AdsConnection2->connectPath().empty());
}

TEST_F(PracticeOpeningTest, InsertingAPracticeRowClosesThePracticeAndCancellingReopensIt) {
    openList(fx.root());
    moveListTo(1);
    ASSERT_TRUE(form->AdsTable2->active());
    form->DBGrid1->setFocus();
    // The key goes to the focus proxy, the widget inside the grid that really receives the
    // keyboard. The new row has no data path yet, so the practice on show has to close. Cancelling
    // returns the list to row 1, and that row change opens B again.
    QTest::keyClick(form->DBGrid1->focusProxy(), Qt::Key_Insert);
    EXPECT_EQ(form->AdsTable1->state(), TDataSetState::dsInsert);
    EXPECT_FALSE(form->AdsTable2->active());
    form->AdsTable1->cancel();
    EXPECT_TRUE(form->AdsTable2->active());
    EXPECT_EQ(charts(), "B0,B1");
}

TEST_F(PracticeOpeningTest, EveryIndexItemOrdersAndStandsOnItsEnd) {
    openList(fx.root());
    moveListTo(1);
    moveListTo(0);
    ASSERT_TRUE(form->AdsTable2->active());
    // Procedure codes fall as chart numbers rise, so idxProcedure reverses the charts.
    struct Case {
        int item;
        const char* index;
        const char* current;
    };
    // Items come in pairs: an even one goes to the first row of its index, the odd one after it to
    // the last. Item 0 finds the lowest code, 90001, which is A2; item 1 finds 90003, which is A0.
    // For the type index C sorts before P, so item 4 stands on A1. All providers are equal, so
    // items 2 and 3 show that ties keep the row order, A0 to A2.
    for (const Case& c :
         {Case{0, "idxProcedure", "A2"}, Case{1, "idxProcedure", "A0"}, Case{6, "Primary", "A0"},
          Case{7, "Primary", "A2"}, Case{2, "idxProvider", "A0"}, Case{3, "idxProvider", "A2"},
          Case{4, "idxType", "A1"}, Case{5, "idxType", "A2"}}) {
        SCOPED_TRACE(c.item);
        QTest::mouseClick(form->RadioGroup1->button(c.item), Qt::LeftButton);
        EXPECT_EQ(form->AdsTable2->indexName(), c.index);
        EXPECT_EQ(form->AdsTable2->fieldByName("Chart Number")->asString(), c.current);
        // Going to the last row sets the end-of-file flag, going to the first does not, so the
        // flag tells the two items of a pair apart.
        EXPECT_EQ(form->AdsTable2->eof(), c.item % 2 == 1);
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PracticeOpeningTest, AnIndexChosenBeforeAnyPracticeChangesNothing) {
    QTest::mouseClick(form->RadioGroup1->button(4), Qt::LeftButton);
    EXPECT_EQ(form->RadioGroup1->itemIndex(), 4);
    EXPECT_TRUE(form->AdsTable2->indexName().empty());
    // Had the early choice of idxType been remembered, B would come up as B1,B0, because B1 has
    // type C and B0 type P. B0,B1 shows that it was not applied.
    openList(fx.root());
    moveListTo(1);
    EXPECT_EQ(charts(), "B0,B1");
}

TEST_F(PracticeOpeningTest, APracticeWithoutTheAppliedIndexFailsToOpen) {
    const std::string bare = fx.path("bare");
    QDir().mkpath(QString::fromStdString(bare));
    // The table has all seven columns that the window's fields need and lacks only the indexes, so
    // a failure to open can come only from the index. Were a column missing as well, the test
    // would pass for the wrong reason.
    store::TableFileWriter::create(bare + "/MWTRN.ADT",
                                   {"MWTRN",
                                    {{"Chart Number", store::ColumnKind::Text, 8},
                                     {"Case Number", store::ColumnKind::Integer, 0},
                                     {"Date From", store::ColumnKind::Date, 0},
                                     {"Entry Number", store::ColumnKind::AutoInc, 0},
                                     {"Attending Provider", store::ColumnKind::Text, 5},
                                     {"Procedure Code", store::ColumnKind::Text, 10},
                                     {"Transaction Type", store::ColumnKind::Text, 1}},
                                    {}});
    fx.writePracticeList({practiceA, practiceB, bare});
    openList(fx.root());
    moveListTo(1);
    // The index must be chosen while a practice is open, otherwise it is not applied. It then
    // stays set on the table and is asked for again when the next practice opens.
    QTest::mouseClick(form->RadioGroup1->button(2), Qt::LeftButton);
    ASSERT_EQ(form->AdsTable2->indexName(), "idxProvider");
    moveListTo(2);
    EXPECT_EQ(lastBoxText().rfind("AdsTable2: ", 0), 0u) << lastBoxText();
    EXPECT_FALSE(form->AdsTable2->active());
    // The connection to the bare folder succeeded before the table failed, and it is kept.
    EXPECT_TRUE(form->AdsConnection2->isConnected());
}

TEST_F(PracticeOpeningTest, AnEditedTransactionSurvivesAMoveToAnotherPractice) {
    ASSERT_NO_FATAL_FAILURE(typeIntoPracticeB("EDITED"));
    // Leaving practice B has to post the pending row before its table closes. The check reads the
    // file and not the window, which shows practice A by now.
    moveListTo(0);
    EXPECT_TRUE(boxes().empty()) << lastBoxText();
    EXPECT_EQ(fx.column(practiceB + "/MWTRN.ADT", "Procedure Code").front(), "EDITED");
}

TEST_F(PracticeOpeningTest, AListRowTypedAndNotPostedSurvivesOpeningTheListAgain) {
    openList(fx.root());
    form->AdsTable1->edit();
    form->AdsTable1->fieldByName("Practice Name")->setAsString("Typed");
    // Opening the list again disconnects first, so the typed row must be posted before that or it
    // would be lost with the old connection.
    openList(fx.root());
    EXPECT_TRUE(boxes().empty()) << lastBoxText();
    EXPECT_EQ(fx.column(fx.path("MWDBLIST.ADT"), "Practice Name").front(), "Typed");
}

TEST_F(PracticeOpeningTest, ClosingTheWindowPostsAPendingTransactionRow) {
    ASSERT_NO_FATAL_FAILURE(typeIntoPracticeB("ATCLOSE"));
    EXPECT_TRUE(form->close());
    EXPECT_EQ(fx.column(practiceB + "/MWTRN.ADT", "Procedure Code").front(), "ATCLOSE");
}

// A logout's SIGTERM closes the window as the operator would: the typed row is posted, and it
// is in the table file itself, so that the file copied alone holds it and no log lies beside.
TEST_F(PracticeOpeningTest, ASigtermPostsAPendingRowIntoTheTableFileItself) {
    ASSERT_NO_FATAL_FAILURE(typeIntoPracticeB("ATTERM"));
    // The handler has to be in place before the signal is sent: by default SIGTERM would end the
    // whole test process.
    const CloseOnSignal closeOnSignal(form.get());
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    QElapsedTimer clock;
    clock.start();
    // The window reacts from the event loop, so events are pumped until it is hidden, for five
    // seconds at most so that a failure cannot hang the run.
    while (form->isVisible() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(form->isVisible()) << "the signal did not close the window";
    EXPECT_TRUE(boxes().empty()) << lastBoxText();
    // The "-wal" file is SQLite's write-ahead log. Rows still in it would be missing from a copy
    // of the table file alone, which is what the backup below makes.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(practiceB + "/MWTRN.ADT-wal")));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(fx.path("backup"))));
    const std::string copy = fx.path("backup/MWTRN.ADT");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(practiceB + "/MWTRN.ADT"),
                            QString::fromStdString(copy)));
    const std::vector<std::string> codes = fx.column(copy, "Procedure Code");
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), "ATTERM");
}

TEST_F(PracticeOpeningTest, ASigtermWhosePostFailsShowsTheErrorAndKeepsTheWindow) {
    ASSERT_NO_FATAL_FAILURE(typeIntoPracticeB("PENDING"));
    deleteTheEditedRowFromOutside();
    const CloseOnSignal closeOnSignal(form.get());
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    QElapsedTimer clock;
    clock.start();
    // Waits for the error request, not for the window to hide, since here the window has to stay.
    while (m_requests.empty() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(m_requests.size(), 1u) << "no error shown";
    EXPECT_EQ(m_requests.back().kind, TModalKind::ErrorBox);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->AdsTable2->fieldByName("Procedure Code")->asString(), "PENDING");
    // Drops the row that cannot be posted, so that no edit is pending when the window is torn
    // down.
    form->AdsTable2->cancel();
}

TEST_F(PracticeOpeningTest, APostThatFailsAtCloseKeepsTheWindowOpenWithTheRowPending) {
    ASSERT_NO_FATAL_FAILURE(typeIntoPracticeB("PENDING"));
    deleteTheEditedRowFromOutside();
    // close() returns false when the window refuses. The operator sees one error, and the typed
    // text stays in the row in edit, so it can still be copied or cancelled.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests.back().kind, TModalKind::ErrorBox);
    EXPECT_EQ(form->AdsTable2->state(), TDataSetState::dsEdit);
    EXPECT_EQ(form->AdsTable2->fieldByName("Procedure Code")->asString(), "PENDING");
    form->AdsTable2->cancel();
    EXPECT_TRUE(form->close());
}

TEST_F(PracticeOpeningTest, AfterAPressedButtonNoControlHasTheFocus) {
    typeInto(form->Edit1, QString::fromStdString(fx.root()));
    // The path is typed first so that Button2 has a list to open. Button3 is left out because it
    // is hidden and cannot take the focus.
    for (QPushButton* button : {form->Button2, form->Button1, form->Button4, form->Button5}) {
        SCOPED_TRACE(button->text().toStdString());
        button->setFocus();
        ASSERT_EQ(form->focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_FALSE(button->hasFocus());
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(PracticeOpeningTest, EnterOnAFocusedButtonClicksIt) {
    typeInto(form->Edit1, QString::fromStdString(fx.root()));
    form->Button2->setFocus();
    // A plain Qt push button outside a dialog answers to Space, so Enter is checked separately
    // from the test above.
    QTest::keyClick(form->Button2, Qt::Key_Return);
    EXPECT_TRUE(form->AdsTable1->active()) << lastBoxText();
}

// Regression: a transaction row whose post failed at a move in the list left the list on the
// new practice and the grid below on the old one, still in edit.
TEST_F(PracticeOpeningTest, AFailedPostOfATransactionStopsTheMoveInTheList) {
    ASSERT_NO_FATAL_FAILURE(typeIntoPracticeB("PENDING"));
    deleteTheEditedRowFromOutside();
    // The post is tried before the list leaves its row. When it fails, the list, the connection
    // and the row in edit must all still belong to practice B, and just one error is shown.
    moveListTo(0);
    ASSERT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(m_requests.back().kind, TModalKind::ErrorBox);
    EXPECT_EQ(form->AdsTable1->fieldByName("Data Path")->asString(), practiceB)
        << "the list stays on the practice on show";
    EXPECT_EQ(form->AdsTable2->state(), TDataSetState::dsEdit);
    EXPECT_EQ(form->AdsConnection2->connectPath(), NormalizeDataPath(practiceB));

    // Once the row is given up nothing holds the list back, and the same move succeeds.
    form->AdsTable2->cancel();
    moveListTo(0);
    EXPECT_EQ(charts(), "A0,A1,A2");
}
