// "OpenList" on a sample store, then the practices opened by a click on a row of the list and
// by the Down key, their transactions on show, and the last "Primary" item chosen by a click:
// all by real pointer and key events, the rows compared with the table files on disk.
#include "RealWindowTest.h"

#include "SqliteShell.h"

#include "ads/AdsConnection.h"
#include "ads/AdsTable.h"
#include "db/Field.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/GridIndicatorHeader.h"
#include "ui/RadioGroup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

// The chart numbers a grid shows, top to bottom.
QStringList shownCharts(const TDBGrid* grid) {
    QStringList charts;
    for (int row = 0; row < grid->shownRowCount(); ++row)
        charts << grid->cellText(row, 0);
    return charts;
}

// The first `n` chart numbers of a practice's transactions in the natural (row id) order.
QStringList storedCharts(const std::string& practice, int n) {
    return SqliteShell::lines(
        QString::fromStdString(practice + "/MWTRN.ADT"),
        QString("SELECT \"Chart Number\" FROM MWTRN ORDER BY rowid LIMIT %1").arg(n));
}

// The cells whose text is wider than its column leaves room for, as "title: text": the item
// view draws the text inside a margin of the style's focus frame plus one pixel on each side,
// and the grid line takes one more.
QStringList cellsCutShort(const TDBGrid* grid) {
    QStringList cut;
    const QFontMetrics metrics(grid->font());
    const int margin =
        2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    for (int row = 0; row < grid->shownRowCount(); ++row)
        for (int column = 0; column < grid->columnCount(); ++column)
            if (metrics.horizontalAdvance(grid->cellText(row, column)) >
                grid->columnWidth(column) - margin)
                cut << grid->columnTitle(column) + ": " + grid->cellText(row, column);
    return cut;
}

// The dark pixels on screen in the indicator cell beside the grid's current row: the arrow.
int darkPixelsInIndicator(const TDBGrid* grid, const QImage& screen) {
    const QRect cell = grid->cellRect(grid->currentShownRow(), 0);
    const QPoint topLeft = grid->cellArea()->mapToGlobal(cell.topLeft());
    int dark = 0;
    for (int y = topLeft.y() + 1; y < topLeft.y() + cell.height() - 1; ++y)
        for (int x = topLeft.x() - TGridIndicatorHeader::IndicatorWidth + 1; x < topLeft.x() - 1;
             ++x)
            if (qGray(screen.pixel(x, y)) < 96)
                ++dark;
    return dark;
}

} // namespace

TEST_F(RealWindowTest, OpenListMoveToPracticesAndChooseTheLastPrimaryItem) {
    const std::string root = makeSampleRoot("store", 3, 120);
    const QString list = QString::fromStdString(root + "/MWDBLIST.ADT");
    TPracticeDataSettings settings;
    settings.password = samplePassword;
    makeWindow(settings);
    ASSERT_EQ(form->Edit1->text().toStdString(), root);

    // "OpenList": the practice list in the upper grid, the first row current, no practice yet.
    clickOn(form->Button2);
    ASSERT_TRUE(waitUntil([&] { return form->AdsTable1->active(); })) << "the list did not open";
    ASSERT_TRUE(waitUntil([&] { return form->DBGrid1->shownRowCount() == 3; }));
    EXPECT_EQ(form->DBGrid1->currentShownRow(), 0);
    EXPECT_FALSE(form->AdsTable2->active());
    const QStringList paths =
        SqliteShell::lines(list, "SELECT \"Data Path\" FROM MWDBLIST ORDER BY rowid");
    ASSERT_EQ(paths.size(), 3);
    ASSERT_EQ(form->DBGrid1->columnTitle(2), "Data Path");
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(form->DBGrid1->cellText(row, 2), paths[row]);

    // A click on the second row opens PRACTICE2, a folder of free tables.
    clickOn(form->DBGrid1->cellArea(), form->DBGrid1->cellRect(1, 1).center());
    ASSERT_TRUE(waitUntil([&] { return form->AdsTable2->active(); })) << "no practice opened";
    // The connect path is the list's path as NormalizeDataPath gives it: upper case, with a
    // final backslash, and no dictionary in that folder.
    EXPECT_EQ(QString::fromStdString(form->AdsConnection2->connectPath()),
              (paths[1] + "\\").toUpper());
    ASSERT_TRUE(waitUntil([&] { return form->DBGrid2->shownRowCount() > 3; }));
    const int shown = form->DBGrid2->shownRowCount();
    EXPECT_EQ(shownCharts(form->DBGrid2), storedCharts(root + "/PRACTICE2", shown));
    EXPECT_EQ(form->DBGrid2->columnCount(), 7);
    EXPECT_EQ(cellsCutShort(form->DBGrid2), QStringList()) << "cells too wide for their column";

    // The Down key moves the list to PRACTICE3, behind a data dictionary.
    pressKey("Down");
    ASSERT_TRUE(waitUntil([&] {
        return form->DBGrid1->currentShownRow() == 2 && form->AdsTable2->active() &&
               shownCharts(form->DBGrid2) == storedCharts(root + "/PRACTICE3", shown);
    })) << "the Down key did not open PRACTICE3: "
        << form->AdsConnection2->connectPath();
    EXPECT_EQ(QString::fromStdString(form->AdsConnection2->connectPath()),
              paths[2].toUpper() + "MWDDF.ADD");
    screenshot("practice-transactions");

    // The last "Primary" item: the transactions in the Primary order, on the last row.
    QRadioButton* lastPrimary = form->RadioGroup1->button(7);
    ASSERT_EQ(lastPrimary->text(), "Primary");
    clickOn(lastPrimary, QPoint(8, lastPrimary->height() / 2));
    ASSERT_TRUE(waitUntil([&] { return form->AdsTable2->indexName() == "Primary"; }))
        << "the click did not choose the item";
    EXPECT_EQ(form->RadioGroup1->itemIndex(), 7);
    EXPECT_TRUE(lastPrimary->isChecked());
    const QString last = SqliteShell::value(
        QString::fromStdString(root + "/PRACTICE3/MWTRN.ADT"),
        "SELECT \"Chart Number\", \"Case Number\", \"Date From\", rowid FROM MWTRN ORDER BY "
        "\"Chart Number\" DESC, \"Case Number\" DESC, \"Date From\" DESC, rowid DESC LIMIT 1");
    const QString current = QString("%1|%2|%3|%4")
                                .arg(QString::fromStdString(form->AdsTable2ChartNumber->asString()))
                                .arg(form->AdsTable2CaseNumber->asInteger())
                                .arg(QString::fromStdString(form->AdsTable2DateFrom->asString()))
                                .arg(form->AdsTable2EntryNumber->asInteger());
    EXPECT_EQ(current.section('|', 0, 1), last.section('|', 0, 1));
    EXPECT_EQ(current.section('|', 3), last.section('|', 3)) << "entry number";
    ASSERT_TRUE(waitUntil([&] { return form->DBGrid2->currentShownRow() >= 0; }));
    EXPECT_EQ(form->DBGrid2->cellText(form->DBGrid2->currentShownRow(), 0),
              last.section('|', 0, 0));
    EXPECT_EQ(form->DBGrid2->currentShownRow(), form->DBGrid2->shownRowCount() - 1)
        << "the last row stands at the bottom of the grid";
    const QImage shot = screenshot("last-primary-item");
    EXPECT_EQ(cellsCutShort(form->DBGrid2), QStringList()) << "cells too wide for their column";
    EXPECT_EQ(form->DBGrid2->rowIndicator(form->DBGrid2->currentShownRow()),
              TGridIndicator::Current);
    EXPECT_GT(darkPixelsInIndicator(form->DBGrid2, shot), 0)
        << "no arrow beside the current row on screen";
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join("; ").toStdString();
}
