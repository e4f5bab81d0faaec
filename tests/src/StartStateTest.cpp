// The main window right after start: every component with its settings and in its start
// state, the root data path from the registry file, the focus in Edit1.
#include "WindowHarness.h"

#include "testkit/RepairStatements.h"

#include "ads/AdsConnection.h"
#include "ads/AdsQuery.h"
#include "ads/AdsTable.h"
#include "db/DataSource.h"
#include "db/Field.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/DBNavigator.h"
#include "ui/RadioGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// One control as "name class left,top widthxheight caption shown|hidden": the columns of the
// window's table of controls.
std::string controlRow(const QWidget* w) {
    // The position is relative to the parent, so for the window's direct children it is the place
    // inside the window, without the frame.
    const QRect g = w->geometry();
    std::string row = w->objectName().toStdString() + " " + w->metaObject()->className() + " " +
                      std::to_string(g.left()) + "," + std::to_string(g.top()) + " " +
                      std::to_string(g.width()) + "x" + std::to_string(g.height());
    // The cast gives null for other classes, so a line edit, grid or navigator gets no caption
    // part. A radio group is no button and needs its own cast below.
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        row += " \"" + button->text().toStdString() + "\"";
    if (auto* group = qobject_cast<const TRadioGroup*>(w))
        row += " \"" + group->caption().toStdString() + "\"";
    return row + (w->isVisible() ? " shown" : " hidden");
}

// The window's own controls in the order in which Tab visits them, from Edit1 round the
// focus chain (the widgets inside a grid or navigator left out).
std::vector<std::string> tabOrder(const TForm1& form) {
    std::vector<std::string> order;
    // Qt's focus chain is a ring, so the walk ends when it is back at Edit1. The test stands at
    // the end of the loop because the walk also starts there.
    QWidget* w = form.Edit1;
    do {
        // The chain also holds the inner parts of compound controls; the parent check drops them.
        // Hidden controls stay in, which is why Button3 appears in the expected order although Tab
        // skips it.
        if (w->parentWidget() == &form && !w->objectName().isEmpty())
            order.push_back(w->objectName().toStdString());
        w = w->nextInFocusChain();
    } while (w != form.Edit1);
    return order;
}

} // namespace

TEST_F(WindowTest, ControlsStandWhereTheDescriptionPutsThem) {
    makeWindow();
    EXPECT_EQ(form->windowTitle(), "Main");
    // The frame counts only once the window has been shown, so this relies on makeWindow showing
    // it.
    EXPECT_EQ(form->frameGeometry().size(), QSize(870, 606)) << "the outer size, frame included";
    EXPECT_EQ(form->font().pixelSize(), 11);

    // The members, in the order the description creates the controls.
    const std::vector<QWidget*> controls{
        form->Edit1,   form->DBGrid1,      form->DBNavigator1, form->DBGrid2,     form->Edit2,
        form->Button1, form->Button2,      form->Button3,      form->RadioGroup1, form->Button4,
        form->Edit3,   form->DBNavigator2, form->Button5};
    std::vector<std::string> rows;
    for (const QWidget* w : controls)
        rows.push_back(controlRow(w));
    // Rows are compared as one list, so a failure prints name, class, place, size, caption and
    // visibility together. Button3 is the one hidden control, yet it must be enabled like the
    // other buttons.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Edit1 QLineEdit 96,16 465x21 shown",
                        "DBGrid1 TDBGrid 8,80 833x120 shown",
                        "DBNavigator1 TDBNavigator 8,208 240x25 shown",
                        "DBGrid2 TDBGrid 8,240 833x120 shown",
                        "Edit2 QLineEdit 96,48 185x21 shown",
                        "Button1 QPushButton 16,48 75x25 \"ServerName\" shown",
                        "Button2 QPushButton 16,16 75x25 \"OpenList\" shown",
                        "Button3 QPushButton 768,208 75x25 \"OpenData\" hidden",
                        "RadioGroup1 TRadioGroup 8,368 153x193 \"Index\" shown",
                        "Button4 QPushButton 264,208 75x25 \"Del 0 Allows\" shown",
                        "Edit3 QLineEdit 288,48 193x21 shown",
                        "DBNavigator2 TDBNavigator 600,48 240x25 shown",
                        "Button5 QPushButton 344,208 75x25 \"Blank Phys.\" shown",
                    }));
    for (QPushButton* button :
         {form->Button1, form->Button2, form->Button3, form->Button4, form->Button5})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    EXPECT_EQ(tabOrder(*form),
              (std::vector<std::string>{"Edit1", "DBGrid1", "DBNavigator1", "DBGrid2", "Edit2",
                                        "Button1", "Button2", "Button3", "RadioGroup1", "Button4",
                                        "Edit3", "DBNavigator2", "Button5"}));
}

TEST_F(WindowTest, DataComponentsStartClosedWithTheirSettings) {
    // The values differ from anything a default would give, so the checks below prove that they
    // were passed on. They reach only AdsConnection2; AdsConnection1 keeps an empty path and asks
    // for a login.
    TPracticeDataSettings settings;
    settings.defaultConnectPath = "/srv/practice/MWDDF.ADD";
    settings.userName = "clerk";
    settings.password = "secret";
    makeWindow(settings);

    EXPECT_FALSE(form->AdsConnection1->isConnected());
    EXPECT_FALSE(form->AdsConnection2->isConnected());
    EXPECT_TRUE(form->AdsConnection1->connectPath().empty());
    EXPECT_TRUE(form->AdsConnection1->loginPrompt());
    EXPECT_FALSE(form->AdsConnection2->loginPrompt());
    EXPECT_EQ(form->AdsConnection2->connectPath(), "/srv/practice/MWDDF.ADD");
    EXPECT_EQ(form->AdsConnection2->username(), "clerk");
    EXPECT_EQ(form->AdsConnection2->password(), "secret");
    const TAdsServerTypes both = TAdsServerTypes(stADS_REMOTE) | stADS_LOCAL;
    EXPECT_EQ(form->AdsConnection1->adsServerTypes(), both);
    EXPECT_EQ(form->AdsConnection2->adsServerTypes(), both);

    EXPECT_FALSE(form->AdsTable1->active());
    EXPECT_FALSE(form->AdsTable2->active());
    EXPECT_EQ(form->AdsTable1->tableName(), "MWDBLIST.ADT");
    EXPECT_EQ(form->AdsTable2->tableName(), "MWTRN.ADT");
    EXPECT_EQ(form->AdsTable1->databaseName(), "AdsConnection1");
    EXPECT_EQ(form->AdsTable2->databaseName(), "AdsConnection2");
    EXPECT_TRUE(form->AdsTable2->indexName().empty());
    EXPECT_EQ(form->DataSource1->dataSet(), form->AdsTable1);
    EXPECT_EQ(form->DataSource2->dataSet(), form->AdsTable2);
    EXPECT_EQ(form->DBGrid1->dataSource(), form->DataSource1);
    EXPECT_EQ(form->DBGrid2->dataSource(), form->DataSource2);
    // The numbers cross over: DBNavigator2 moves in the practice list, DBNavigator1 in the
    // transactions. Wiring them by number would swap the two.
    EXPECT_EQ(form->DBNavigator2->dataSource(), form->DataSource1);
    EXPECT_EQ(form->DBNavigator1->dataSource(), form->DataSource2);

    EXPECT_EQ(form->delMWALL->databaseName(), "AdsConnection2");
    EXPECT_EQ(form->updtProv->databaseName(), "AdsConnection2");
    // The very texts that the store's tests run.
    EXPECT_EQ(form->delMWALL->text(), testkit::withLineBreaks(testkit::deleteZeroAllowedLines()));
    EXPECT_EQ(form->updtProv->text(), testkit::withLineBreaks(testkit::fillProviderLines()));
    // The comparison above would still pass if the shared text changed on both sides. The fixed
    // lengths, line breaks included, catch that.
    EXPECT_EQ(form->delMWALL->text().size(), 37u);
    EXPECT_EQ(form->updtProv->text().size(), 262u);

    // The seven persistent fields, in the data set's order (not the declaration order).
    std::vector<std::string> fields;
    // Each field is written as object name, column name and size. Only text columns have a size,
    // for example 8 for the chart number; numbers and dates give 0.
    for (TField* f : form->AdsTable2->fields())
        fields.push_back(f->objectName().toStdString() + ":" + f->fieldName().toStdString() + ":" +
                         std::to_string(f->size()));
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "AdsTable2ChartNumber:Chart Number:8",
                          "AdsTable2CaseNumber:Case Number:0",
                          "AdsTable2DateFrom:Date From:0",
                          "AdsTable2EntryNumber:Entry Number:0",
                          "AdsTable2AttendingProvider:Attending Provider:5",
                          "AdsTable2ProcedureCode:Procedure Code:10",
                          "AdsTable2TransactionType:Transaction Type:1",
                      }));
}

TEST_F(WindowTest, GridsAreEmptyNavigatorsDisabledNoIndexChosen) {
    makeWindow();
    EXPECT_EQ(form->DBGrid1->shownRowCount(), 0);
    EXPECT_EQ(form->DBGrid2->shownRowCount(), 0);
    // The buttons are looked up as children of the navigator, so one that stays enabled is named
    // by its tool tip.
    for (TDBNavigator* navigator : {form->DBNavigator1, form->DBNavigator2})
        for (QAbstractButton* b : navigator->findChildren<QAbstractButton*>())
            EXPECT_FALSE(b->isEnabled()) << b->toolTip().toStdString();
    // -1 means that no item is chosen. Each index name appears twice because one item goes to the
    // first row and the next to the last.
    EXPECT_EQ(form->RadioGroup1->itemIndex(), -1);
    EXPECT_EQ(form->RadioGroup1->items(),
              QStringList({"idxProcedure", "idxProcedure", "idxProvider", "idxProvider", "idxType",
                           "idxType", "Primary", "Primary"}));
    EXPECT_EQ(form->RadioGroup1->caption(), "Index");
    EXPECT_TRUE(form->Edit2->text().isEmpty());
    EXPECT_TRUE(form->Edit3->text().isEmpty());
}

TEST_F(WindowTest, ShowFillsTheRootPathExactlyAsStoredAndFocusesIt) {
    // The registry file must exist before the window is made, since the path is read as the window
    // shows. The spaces at both ends would reveal any trimming on the way to the edit.
    fx.writeRegistry("  c:\\zudoriva\\data ");
    makeWindow();
    EXPECT_EQ(form->Edit1->text(), "  c:\\zudoriva\\data ");
    // QApplication::focusWidget() gives a widget only for the active window, and a test run may
    // not activate it by itself.
    QApplication::setActiveWindow(form.get());
    EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WindowTest, AMisTypedRegistryValueIsShownAndTheWindowStillComesUp) {
    // The file is written by hand because the fixture's writeRegistry takes a text, and this test
    // needs a number: dword 0000002a is 42.
    setenv("WINEPREFIX", fx.path("wine").c_str(), 1);
    QFile file(QString::fromStdString(fx.path("wine/user.reg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        "WINE REGISTRY Version 2\n\n[Software\\\\Zudoriva] 1\n\"Root Data Path\"=dword:0000002a\n");
    file.close();
    makeWindow();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    // The error is shown exactly once and does not stop the start. The edit stays empty and does
    // not show the number as text.
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "error|test_window|Invalid data type for 'Root Data Path'"}));
}

TEST_F(WindowTest, TabGoesFromTheRootPathIntoTheListGridAndNeverToHiddenOrNavigators) {
    makeWindow();
    QApplication::setActiveWindow(form.get());
    form->Edit1->setFocus();
    std::vector<QString> visited;
    // If each of the ten controls that may take the focus needs one press, twelve presses go right
    // round the window and past Edit1 again, so a wrong stop anywhere would be seen.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        visited.push_back(w ? w->objectName() : QString("<none>"));
    }
    EXPECT_EQ(visited.front(), "DBGrid1");
    for (const QString& name : visited) {
        EXPECT_NE(name, "Button3");
        EXPECT_NE(name, "DBNavigator1");
        EXPECT_NE(name, "DBNavigator2");
    }
}

TEST_F(WindowTest, ClosingWhileAPracticeIsOpenDisconnectsBoth) {
    const std::string practice = fx.addPractice("P1", PracticeFixture::sampleTransactions(),
                                                PracticeFixture::sampleCases(), {0.0});
    // The same practice is listed twice only to have a row 1: a practice opens on a move, not when
    // the list opens.
    fx.writePracticeList({practice, practice});
    makeWindow();
    openList(fx.root());
    moveListTo(1);
    ASSERT_TRUE(form->AdsTable2->active());
    // Both connections are open at this point, with no row in edit, so the close must succeed
    // without a box and leave neither connected.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->AdsConnection1->isConnected());
    EXPECT_FALSE(form->AdsConnection2->isConnected());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WindowTest, EveryIndexItemFitsInsideItsFrame) {
    makeWindow();
    const QRect inside = form->RadioGroup1->contentsRect();
    for (int i = 0; i < 8; ++i) {
        // The item's place is measured inside the group, as contentsRect is, so the two can be
        // compared directly. With a group 193 high, eight items have at most 24 pixels each,
        // caption not yet counted.
        const QRect item = form->RadioGroup1->button(i)->geometry();
        EXPECT_TRUE(inside.contains(item)) << i;
        // Fitting inside is not enough, since squeezed items would fit too. Each must keep the
        // height its text and mark need.
        EXPECT_GE(item.height(), form->RadioGroup1->button(i)->minimumSizeHint().height()) << i;
    }
}
