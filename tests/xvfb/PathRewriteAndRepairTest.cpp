// "ServerName" over the sample list from its first row, then "Del 0 Allows" and "Blank Phys."
// on the practice opened through its rewritten path, each real "Done. N" box closed by a real
// click or key: N and the files' contents checked with the sqlite3 shell against counts taken
// before.
#include "RealWindowTest.h"

#include "SqliteShell.h"

#include "ads/AdsConnection.h"
#include "ads/AdsTable.h"
#include "dbctrls/DBGrid.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The first occurrence of `oldText`, matched without regard to case, replaced by `newText`.
QString replacedOnce(QString path, const QString& oldText, const QString& newText) {
    const qsizetype at = path.indexOf(oldText, 0, Qt::CaseInsensitive);
    if (at >= 0)
        path.replace(at, oldText.size(), newText);
    return path;
}

const char* const kBlankWithCase =
    "(t.\"Attending Provider\" IS NULL OR t.\"Attending Provider\" = '') AND EXISTS (SELECT 1 "
    "FROM c.MWCAS k WHERE k.\"Chart Number\" = t.\"Chart Number\" AND k.\"Case Number\" = "
    "t.\"Case Number\")";

} // namespace

TEST_F(RealWindowTest, RewriteThePathsThenRunBothRepairs) {
    // The list names the practices under .../OldServer; .../NewServer is the same folder, so
    // the rewritten paths still name the practices.
    const std::string root = makeSampleRoot("OldServer", 3, 300);
    ASSERT_TRUE(
        QFile::link(QString::fromStdString(root), QString::fromStdString(fx.path("NewServer"))));
    const QString list = QString::fromStdString(root + "/MWDBLIST.ADT");
    const QString pathsQuery = "SELECT \"Data Path\" FROM MWDBLIST ORDER BY rowid";
    const QStringList pathsBefore = SqliteShell::lines(list, pathsQuery);
    ASSERT_EQ(pathsBefore.size(), 3);

    TPracticeDataSettings settings;
    settings.password = samplePassword;
    makeWindow(settings);
    clickOn(form->Button2);
    ASSERT_TRUE(waitUntil([&] { return form->AdsTable1->active(); })) << "the list did not open";
    ASSERT_TRUE(form->AdsTable1->bof()) << "the rewrite starts from the list's first row";

    // The old text typed in another case than the paths hold it.
    clickOn(form->Edit2);
    typeText("oldserver");
    clickOn(form->Edit3);
    typeText("NewServer");
    ASSERT_TRUE(waitUntil([&] {
        return form->Edit2->text() == "oldserver" && form->Edit3->text() == "NewServer";
    })) << "typed: '"
        << form->Edit2->text().toStdString() << "', '" << form->Edit3->text().toStdString() << "'";

    clickOn(form->Button1);
    ASSERT_TRUE(waitUntil([&] { return form->AdsTable1->eof() && form->Button1->isEnabled(); }))
        << "the rewrite did not run to the end of the list";
    EXPECT_FALSE(form->AdsTable2->active()) << "the rewrite opens no practice";
    QStringList expectedPaths;
    for (const QString& path : pathsBefore)
        expectedPaths << replacedOnce(path, "oldserver", "NewServer");
    EXPECT_EQ(SqliteShell::lines(list, pathsQuery), expectedPaths);
    ASSERT_TRUE(waitUntil([&] { return form->DBGrid1->cellText(0, 2) == expectedPaths[0]; }));
    screenshot("paths-rewritten");

    // A click on the first row opens PRACTICE1 (a dictionary) through its new path.
    clickOn(form->DBGrid1->cellArea(), form->DBGrid1->cellRect(0, 1).center());
    ASSERT_TRUE(waitUntil([&] { return form->AdsTable2->active(); })) << "no practice opened";
    EXPECT_NE(form->AdsConnection2->connectPath().find("NEWSERVER"), std::string::npos)
        << form->AdsConnection2->connectPath();

    const QString practice = QString::fromStdString(root + "/PRACTICE1");
    const QString allowed = practice + "/MWALL.ADT";
    const QString transactions = practice + "/MWTRN.ADT";
    const QString withCases = "ATTACH '" + practice + "/MWCAS.ADT' AS c; ";
    const int zeroAmounts =
        SqliteShell::count(allowed, "SELECT count(*) FROM MWALL WHERE Amount = 0");
    const int nullAmounts =
        SqliteShell::count(allowed, "SELECT count(*) FROM MWALL WHERE Amount IS NULL");
    const int allAmounts = SqliteShell::count(allowed, "SELECT count(*) FROM MWALL");
    const int blankWithCase = SqliteShell::count(
        transactions, withCases + "SELECT count(*) FROM MWTRN t WHERE " + kBlankWithCase);
    const int blankWithoutCase =
        SqliteShell::count(transactions,
                           "SELECT count(*) FROM MWTRN WHERE \"Attending Provider\" IS NULL OR "
                           "\"Attending Provider\" = ''") -
        blankWithCase;
    ASSERT_GT(zeroAmounts, 0);
    ASSERT_GT(nullAmounts, 0);
    ASSERT_GT(blankWithCase, 0);
    ASSERT_GT(blankWithoutCase, 0) << "the sample has transactions without a case row";
    const QString snapshot = QString::fromStdString(fx.path("MWTRN-before.db"));
    SqliteShell::lines(transactions, ".backup '" + snapshot + "'");

    // "Del 0 Allows", its box closed by a click on OK.
    boxes->closeNextBy(ModalBoxCloser::Way::Click);
    clickOn(form->Button4);
    ASSERT_TRUE(waitUntil([&] {
        return boxes->texts().size() == 1 && !QApplication::activeModalWidget();
    })) << "no \"Done\" box closed";
    EXPECT_EQ(boxes->texts().at(0), QString("Done. %1").arg(zeroAmounts));
    EXPECT_EQ(boxes->captions().at(0), QApplication::applicationName());
    EXPECT_EQ(SqliteShell::count(allowed, "SELECT count(*) FROM MWALL WHERE Amount = 0"), 0);
    EXPECT_EQ(SqliteShell::count(allowed, "SELECT count(*) FROM MWALL WHERE Amount IS NULL"),
              nullAmounts);
    EXPECT_EQ(SqliteShell::count(allowed, "SELECT count(*) FROM MWALL"), allAmounts - zeroAmounts);

    // "Blank Phys.", its box closed by the Return key.
    boxes->closeNextBy(ModalBoxCloser::Way::ReturnKey);
    clickOn(form->Button5);
    ASSERT_TRUE(waitUntil([&] {
        return boxes->texts().size() == 2 && !QApplication::activeModalWidget();
    })) << "no second \"Done\" box closed";
    EXPECT_EQ(boxes->texts().at(1), QString("Done. %1").arg(blankWithCase));
    EXPECT_TRUE(form->Button4->isEnabled());
    EXPECT_TRUE(form->Button5->isEnabled());
    EXPECT_TRUE(form->AdsTable2->active());

    // Compared row by row with the copy taken before: a blank provider with a case row took
    // the case's provider, every other row kept its own.
    const QString compare = "ATTACH '" + transactions + "' AS now; " + withCases +
                            "SELECT count(*) FROM MWTRN t JOIN now.MWTRN a ON a.rowid = t.rowid "
                            "WHERE ";
    const QString caseProvider = "(SELECT k.\"Assigned Provider\" FROM c.MWCAS k WHERE "
                                 "k.\"Chart Number\" = t.\"Chart Number\" AND k.\"Case Number\" = "
                                 "t.\"Case Number\")";
    EXPECT_EQ(SqliteShell::count(snapshot, compare + kBlankWithCase +
                                               " AND a.\"Attending Provider\" IS NOT " +
                                               caseProvider),
              0);
    EXPECT_EQ(SqliteShell::count(
                  snapshot, compare + "NOT (" + kBlankWithCase +
                                ") AND a.\"Attending Provider\" IS NOT t.\"Attending Provider\""),
              0);
    EXPECT_EQ(SqliteShell::count(snapshot, "ATTACH '" + transactions +
                                               "' AS now; SELECT (SELECT count(*) FROM MWTRN) - "
                                               "(SELECT count(*) FROM now.MWTRN)"),
              0);
    screenshot("repairs-done");
}
