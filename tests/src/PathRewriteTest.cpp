// "ServerName": the first occurrence of the old text in "Data Path", matched without regard
// to case by the code page, becomes the new text, from the current row to the end.
#include "WindowHarness.h"

#include "ads/AdsConnection.h"
#include "ads/AdsTable.h"
#include "db/Field.h"
#include "dbctrls/DBNavigator.h"
#include "store/DictionaryFile.h"
#include "store/Store.h"
#include "store/TableFileWriter.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Drives the form through its edits and buttons as a user would, and judges the result by the
// table file, so a change that was never posted does not count.
class PathRewriteTest : public WindowTest {
protected:
    // The list has to be on disk before the window opens it. `width` is the width of the "Data
    // Path" column, which the overlong case makes small. A failed ASSERT here leaves this helper
    // only, not the test that called it.
    void openListOf(const std::vector<std::optional<std::string>>& paths, int width = 80) {
        fx.writePracticeList(paths, width);
        makeWindow();
        openList(fx.root());
        ASSERT_TRUE(form->AdsTable1->active()) << lastBoxText();
    }
    void rewrite(const QString& oldText, const QString& newText) {
        typeInto(form->Edit2, oldText);
        typeInto(form->Edit3, newText);
        press(form->Button1);
    }
    void navigate(TNavigateBtn which) {
        QTest::mouseClick(form->DBNavigator2->button(which), Qt::LeftButton);
    }
    // Values come in the order the rows were stored, whatever row or index the form is on, so
    // position 0 is the first path given to openListOf.
    std::vector<std::string> storedPaths() {
        return fx.column(fx.path("MWDBLIST.ADT"), "Data Path");
    }
};

TEST_F(PathRewriteTest, ReplacesTheFirstOccurrenceWithoutRegardToCase) {
    struct Case {
        const char* path;
        const char* oldText;
        const char* newText;
        const char* result;
    };
    // The second "bc" of "AbcAbc" stays, which shows that only the first match counts. "aaa" with
    // "a" to "aa" gives "aaaa": the new text is not searched again. An empty old text matches
    // nothing.
    const Case cases[] = {
        {"AbcAbc", "BC", "x", "AxAbc"},
        {"AbcAbc", "b", "", "AcAbc"},
        {"AbcAbc", "y", "x", "AbcAbc"},
        {"AbcAbc", "", "x", "AbcAbc"},
        {"\\\\OLDSRV\\data\\P1", "oldsrv", "NewSrv", "\\\\NewSrv\\data\\P1"},
        {"aaa", "a", "aa", "aaaa"},
    };
    // One run per case, each over a list of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + std::string(" / ") + c.oldText);
        fx.writePracticeList({std::string(c.path)});
        // The next window has to open the list just written, so the window of the last case is
        // dropped first.
        form.reset();
        makeWindow();
        openList(fx.root());
        rewrite(QString::fromLatin1(c.oldText), QString::fromLatin1(c.newText));
        EXPECT_EQ(storedPaths(), std::vector<std::string>{c.result});
    }
    EXPECT_TRUE(boxes().empty()) << lastBoxText();
}

TEST_F(PathRewriteTest, AccentedLettersMatchByTheCodePage) {
    // The literal is split because a hex escape in C++ takes every hex digit that follows, and the
    // "e" of "es" would be read as part of it.
    openListOf({std::string("C:\\Donn\xE9"
                            "es\\P1")}); // "Données" in Windows-1252
    // The typed capital É is byte C9 in the code page and the stored é is E9, so a comparison that
    // folds only a to z would miss the match.
    rewrite(QString::fromUtf8("DONNÉES"), "Data");
    EXPECT_EQ(storedPaths(), std::vector<std::string>{"C:\\Data\\P1"});
}

TEST_F(PathRewriteTest, ATextTheCodePageCannotStoreIsRefusedBeforeAnyRow) {
    // Both rows hold the old text, so both would change if the run went ahead.
    openListOf({std::string("C:\\OLD\\P1"), std::string("C:\\OLD\\P2")});
    typeInto(form->Edit2, "OLD");
    form->Edit3->setText(QString::fromUtf8("ŁÓDŹ")); // keys beyond Latin-1 cannot be sent here
    press(form->Button1);
    EXPECT_EQ(lastBoxText(), "The new text holds characters that code page 1252 cannot store.");
    EXPECT_EQ(storedPaths(), (std::vector<std::string>{"C:\\OLD\\P1", "C:\\OLD\\P2"}));
    // A refused run must leave the button usable for another try.
    EXPECT_TRUE(form->Button1->isEnabled());
}

TEST_F(PathRewriteTest, RewritesEveryRowFromTheFirstAndEndsAtEndOfTable) {
    // The second row differs in case and must keep its own "c:" while "old" is replaced. The third
    // has no path at all and must not stop the run.
    openListOf({std::string("C:\\OLD\\P1"), std::string("c:\\old\\P2"), std::nullopt,
                std::string("D:\\other")});
    rewrite("old", "NEW");
    EXPECT_EQ(storedPaths()[0], "C:\\NEW\\P1");
    EXPECT_EQ(storedPaths()[1], "c:\\NEW\\P2");
    // A row without a path may stay null or be stored as an empty text; column() writes a null as
    // "<null>".
    EXPECT_TRUE(storedPaths()[2] == "" || storedPaths()[2] == "<null>") << storedPaths()[2];
    EXPECT_EQ(storedPaths()[3], "D:\\other");
    // The run leaves the table at its end, which is why the next press has nothing to work on
    // until the user moves.
    EXPECT_TRUE(form->AdsTable1->eof());
    EXPECT_TRUE(form->Button1->isEnabled());
    EXPECT_FALSE(form->AdsTable2->active()) << "the rewrite opens no practice";

    // A second press finds end of table at once and does nothing.
    rewrite("NEW", "X");
    EXPECT_EQ(storedPaths()[0], "C:\\NEW\\P1");
    // After the navigator's first-row button every row is visited again.
    navigate(TNavigateBtn::nbFirst);
    clearBoxes(); // the row change tried to open the (missing) practice folder
    rewrite("NEW", "X");
    EXPECT_EQ(storedPaths()[0], "C:\\X\\P1");
    EXPECT_EQ(storedPaths()[1], "c:\\X\\P2");
}

TEST_F(PathRewriteTest, StartsAtTheCurrentRowAndTheLastRowButtonLeavesNothingToDo) {
    openListOf({std::string("C:\\OLD\\1"), std::string("C:\\OLD\\2"), std::string("C:\\OLD\\3"),
                std::string("C:\\OLD\\4")});
    // Two steps lead from the first row to the third, so rows 1 and 2 must keep their paths.
    navigate(TNavigateBtn::nbNext);
    navigate(TNavigateBtn::nbNext);
    clearBoxes();
    rewrite("OLD", "NEW");
    EXPECT_EQ(storedPaths(),
              (std::vector<std::string>{"C:\\OLD\\1", "C:\\OLD\\2", "C:\\NEW\\3", "C:\\NEW\\4"}));
    // The run above ended at the end of the table. Going to the first row puts the cursor back on
    // a path that still holds "OLD", so that it is the last-row button whose effect is tested.
    navigate(TNavigateBtn::nbFirst);
    navigate(TNavigateBtn::nbLast);
    clearBoxes();
    rewrite("OLD", "NEW");
    EXPECT_EQ(storedPaths()[0], "C:\\OLD\\1") << "after the last-row button nothing is rewritten";
}

// With no list open the press is ignored without a message.
TEST_F(PathRewriteTest, BeforeOpenListNothingHappens) {
    makeWindow();
    rewrite("a", "b");
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(form->Button1->isEnabled());
}

TEST_F(PathRewriteTest, AnOverlongResultStopsAtItsRowWhichKeepsItsPath) {
    // The column holds 12 characters. "C:\A\1" has 6, but "C:\LONGFOLDER\1" would have 15, so the
    // first row already fails and the second is not reached.
    openListOf({std::string("C:\\A\\1"), std::string("C:\\A\\2")}, 12);
    rewrite("A", "LONGFOLDER");
    // The message must name the column and its width, so that the user can tell which text was too
    // long.
    EXPECT_NE(lastBoxText().find("Data Path"), std::string::npos) << lastBoxText();
    EXPECT_NE(lastBoxText().find("12"), std::string::npos) << lastBoxText();
    EXPECT_EQ(storedPaths(), (std::vector<std::string>{"C:\\A\\1", "C:\\A\\2"}));
    EXPECT_TRUE(form->Button1->isEnabled());
}

TEST_F(PathRewriteTest, APendingEditIsPostedWithTheRewrittenPath) {
    openListOf({std::string("C:\\OLD\\1")});
    // The edit is left unposted. The rewrite changes the path in the same pending row, and posting
    // it must store both fields.
    form->AdsTable1->edit();
    form->AdsTable1->fieldByName("Practice Name")->setAsString("Renamed");
    rewrite("OLD", "NEW");
    EXPECT_EQ(storedPaths(), std::vector<std::string>{"C:\\NEW\\1"});
    EXPECT_EQ(fx.column(fx.path("MWDBLIST.ADT"), "Practice Name"),
              std::vector<std::string>{"Renamed"});
}

// The lock is held by a second process, as it would be by another user, and the pipe tells this
// one when the lock is in place.
TEST_F(PathRewriteTest, ARowLockedByAnotherProcessStopsTheRunThere) {
    openListOf({std::string("C:\\OLD\\1"), std::string("C:\\OLD\\2"), std::string("C:\\OLD\\3")});
    const std::int64_t lockedRow = 2;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must never return into the test body, or GoogleTest would run on in two processes.
    // It waits to be killed, or leaves by _exit, which skips the exit handlers and buffers copied
    // from the parent.
    if (child == 0) {
        // The other user: holds the second row locked until killed.
        try {
            auto connection = store::Connection::connect({fx.root(), "", "", store::ServerLocal});
            auto table = connection->openTable(fx.path("MWDBLIST.ADT"));
            table->lock(lockedRow);
            (void)!write(ready[1], "x", 1);
            // pause returns after a handled signal, hence the loop. The connection and table stay
            // in scope all the while, which keeps the lock.
            for (;;)
                pause();
        } catch (...) {
            _exit(3);
        }
    }
    char byte = 0;
    // The byte is sent after lock() has returned, so the rewrite cannot start before row 2 is
    // locked.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    rewrite("OLD", "NEW");
    // The child is killed only after the rewrite has met the lock, and waitpid makes sure it is
    // gone before the paths are read.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    EXPECT_EQ(lastBoxText().rfind("AdsTable1: ", 0), 0u) << lastBoxText();
    // Row 1 was posted before the lock was met and stays rewritten, row 2 keeps its path, and row
    // 3 is not tried.
    EXPECT_EQ(storedPaths(), (std::vector<std::string>{"C:\\NEW\\1", "C:\\OLD\\2", "C:\\OLD\\3"}));
    EXPECT_TRUE(form->Button1->isEnabled());
    // The failed row must not leave the table in an edit state, or the next action would start
    // with a pending change.
    EXPECT_EQ(form->AdsTable1->state(), TDataSetState::dsBrowse);
}

// A list in a dictionary whose default index for it is keyed on "Data Path": a rewritten row
// moves when posted, yet each row is rewritten exactly once.
class IndexedListRewriteTest : public PathRewriteTest {
protected:
    // The rows are stored as B, A, C while the index gives A, B, C. The two orders differ on
    // purpose of the tests: the expected lists below are in stored order, the run meets the rows
    // in path order.
    void SetUp() override {
        PathRewriteTest::SetUp();
        QDir().mkpath(QString::fromStdString(fx.path("list")));
        store::TableFileWriter::create(fx.path("list/MWDBLIST.ADT"),
                                       {"MWDBLIST",
                                        {{"Practice Name", store::ColumnKind::Text, 30},
                                         {"Data Path", store::ColumnKind::Text, 80}},
                                        {{"idxPath", {"Data Path"}}}},
                                       {{std::string("b"), std::string("C:\\B")},
                                        {std::string("a"), std::string("C:\\A")},
                                        {std::string("c"), std::string("C:\\C")}});
        // The dictionary names idxPath as the table's default index, which makes the list open in
        // path order without any choice by the user.
        store::DictionaryFile dictionary = store::DictionaryFile::create(fx.path("list/MWDDF.ADD"));
        dictionary.addUser("user", "pw", store::PasswordCost::Minimum);
        dictionary.addTable({"MWDBLIST", "MWDBLIST.ADT", std::string("idxPath")});
    }
    void openIndexedList() {
        makeWindow();
        // The answer to the login has to be in place before openList, which brings the login up.
        answerLogin(true, "user", "pw");
        openList(fx.path("list/MWDDF.ADD"));
        ASSERT_TRUE(form->AdsTable1->active()) << lastBoxText();
        // If the default index were not in use, no row would move and the tests below would prove
        // nothing.
        ASSERT_EQ(form->AdsTable1->indexName(), "ADS_DEFAULT");
        clearBoxes();
    }
    std::vector<std::string> indexedPaths() {
        return fx.column(fx.path("list/MWDBLIST.ADT"), "Data Path");
    }
};

TEST_F(IndexedListRewriteTest, EveryRowIsVisitedOnce) {
    openIndexedList();
    // The new text contains the old one, so a second visit would show. "C:\A" becomes "C:\ZA",
    // which sorts after "C:\B" and "C:\C"; a run that simply followed the index would meet it
    // again and make "C:\ZZA".
    rewrite("C:\\", "C:\\Z");
    EXPECT_EQ(indexedPaths(), (std::vector<std::string>{"C:\\ZB", "C:\\ZA", "C:\\ZC"}));
    EXPECT_TRUE(form->AdsTable1->eof());
    EXPECT_TRUE(boxes().empty()) << lastBoxText();
}

// Posting "C:\D" moves the current row behind "C:\B" and "C:\C". Continuing from its new place
// would skip those two, yet all three must be rewritten.
TEST_F(IndexedListRewriteTest, APendingPathEditMovesNoRowOutOfTheRun) {
    openIndexedList(); // on "C:\A", the first in path order
    form->AdsTable1->edit();
    form->AdsTable1->fieldByName("Data Path")->setAsString("C:\\D");
    rewrite("C:\\", "C:\\Z");
    EXPECT_EQ(indexedPaths(), (std::vector<std::string>{"C:\\ZB", "C:\\ZD", "C:\\ZC"}));
    EXPECT_TRUE(boxes().empty()) << lastBoxText();
}

// The new row "C:\N" sorts last, so a run that went on from it would miss the three stored rows.
// It is stored fourth, which is why "C:\ZN" ends the list.
TEST_F(IndexedListRewriteTest, APendingNewRowIsRewrittenWithTheOthers) {
    openIndexedList();
    form->AdsTable1->insert();
    form->AdsTable1->fieldByName("Data Path")->setAsString("C:\\N");
    rewrite("C:\\", "C:\\Z");
    EXPECT_EQ(indexedPaths(), (std::vector<std::string>{"C:\\ZB", "C:\\ZA", "C:\\ZC", "C:\\ZN"}));
    EXPECT_TRUE(boxes().empty()) << lastBoxText();
}
