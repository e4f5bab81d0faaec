// The grid's columns: one per field of its data set in field order, titled by field name,
// wide enough for the field, rebuilt when the fields change, scrolled sideways when too many.
#include "ControlsFixture.h"

#include "db/Field.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {

// Seven fields of four types, in an order that no sorting gives: Chart Number stands before Case
// Number. The size is set for the strings only; the other types have 0.
std::vector<TFieldDef> transactionDefs() {
    return {{"Chart Number", TFieldType::ftString, 8, false},
            {"Case Number", TFieldType::ftInteger, 0, false},
            {"Date From", TFieldType::ftDate, 0, false},
            {"Entry Number", TFieldType::ftAutoInc, 0, false},
            {"Attending Provider", TFieldType::ftString, 5, false},
            {"Procedure Code", TFieldType::ftString, 10, false},
            {"Transaction Type", TFieldType::ftString, 1, false}};
}

// Reads through columnCount(), so a missing or extra column changes the length of the list as well
// as its texts. A grid without columns gives an empty list.
QStringList titles(const TDBGrid& grid) {
    QStringList result;
    for (int c = 0; c < grid.columnCount(); ++c)
        result << grid.columnTitle(c);
    return result;
}

} // namespace

using DBGridColumns = ControlsFixture;

TEST_F(DBGridColumns, OneColumnPerFieldInFieldOrderTitledByName) {
    makeDataSet(transactionDefs());
    // The values stand in the order of the definitions, one per field; the date is given as text.
    data->addRow({TValue{"AB01"}, TValue{std::int64_t{7}}, TValue{"2024-03-05"},
                  TValue{std::int64_t{11}}, TValue{"DOC"}, TValue{"99213"}, TValue{"A"}});
    data->open();
    EXPECT_EQ(titles(*grid),
              (QStringList{"Chart Number", "Case Number", "Date From", "Entry Number",
                           "Attending Provider", "Procedure Code", "Transaction Type"}));
    EXPECT_EQ(grid->cellText(0, 0), "AB01");
    EXPECT_EQ(grid->cellText(0, 1), "7");
    EXPECT_EQ(grid->cellText(0, 6), "A");
    // Compares pointers: the grid hands out the data set's own field object. Columns count from 0,
    // so 4 is the fifth definition.
    EXPECT_EQ(grid->columnField(4), data->fieldByName("Attending Provider"));
}

TEST_F(DBGridColumns, PersistentFieldsAloneAreShownInTheirOwnOrder) {
    makeDataSet({{"Id", TFieldType::ftInteger, 0, false},
                 {"Name", TFieldType::ftString, 10, false},
                 {"Hidden", TFieldType::ftString, 4, false}});
    // Both fields are attached before open(), Name first, which reverses the definitions' order,
    // and Hidden gets no field object. Titles taken from the definitions would be Id, Name, Hidden
    // and fail the check below.
    auto* name = new TStringField(data.get());
    name->setFieldName("Name");
    name->setSize(10);
    name->setDataSet(data.get());
    auto* id = new TIntegerField(data.get());
    id->setFieldName("Id");
    id->setDataSet(data.get());
    // The row still has all three values in definition order. Five in column 0 therefore shows
    // that a cell finds its value by field, not by its position in the row.
    data->addRow({TValue{std::int64_t{5}}, TValue{"Five"}, TValue{"x"}});
    data->open();
    EXPECT_EQ(titles(*grid), (QStringList{"Name", "Id"}));
    EXPECT_EQ(grid->cellText(0, 0), "Five");
    EXPECT_EQ(grid->cellText(0, 1), "5");
}

TEST_F(DBGridColumns, ClosingEmptiesTheGridAndAnotherDataSetRebuildsTheColumns) {
    openIdName(3);
    ASSERT_EQ(grid->columnCount(), 2);
    data->close();
    EXPECT_EQ(grid->columnCount(), 0);
    EXPECT_EQ(grid->shownRowCount(), 0);

    MemoryDataSet other({{"Code", TFieldType::ftString, 3, false},
                         {"Amount", TFieldType::ftCurrency, 0, false},
                         {"Done", TFieldType::ftBoolean, 0, false}});
    other.addRow({TValue{"X1"}, TValue{2.5}, TValue{std::int64_t{1}}});
    other.open();
    // This data set is already open, so the columns must be built by the change of data set alone,
    // with no open event after it.
    source->setDataSet(&other);
    EXPECT_EQ(titles(*grid), (QStringList{"Code", "Amount", "Done"}));
    EXPECT_EQ(grid->cellText(0, 0), "X1");
    // Also takes the source off `other`, a local that is destroyed when the test returns, before
    // the fixture's source.
    source->setDataSet(data.get());
    EXPECT_EQ(grid->columnCount(), 0); // that one is closed
    data->open();
    EXPECT_EQ(titles(*grid), (QStringList{"Id", "Name"}));
}

TEST_F(DBGridColumns, WidthsFollowFieldSizeWithinLimitsAndTitlesFit) {
    makeDataSet({{"T", TFieldType::ftString, 1, false},
                 {"Wide", TFieldType::ftString, 40, false},
                 {"Huge", TFieldType::ftString, 250, false},
                 {"A rather long title", TFieldType::ftString, 1, false}});
    // No row is added, so the widths can come only from the field sizes and the titles.
    data->open();
    // The font of the grid itself, so that the limits below are in the same character width as the
    // columns.
    const QFontMetrics metrics(grid->font());
    EXPECT_LT(grid->columnWidth(0), grid->columnWidth(1));
    EXPECT_GE(grid->columnWidth(1), 40 * metrics.averageCharWidth());
    EXPECT_LE(grid->columnWidth(2), 64 * metrics.averageCharWidth()); // clamped
    // The field holds one character but its title has 19, so here the title sets the width.
    EXPECT_GE(grid->columnWidth(3), metrics.horizontalAdvance("A rather long title"));
}

TEST_F(DBGridColumns, TheOperatorCanResizeAColumn) {
    openIdName(2);
    auto* view = grid->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    // Sets the width through the header, where a drag by the operator ends up too.
    view->horizontalHeader()->resizeSection(1, 200);
    EXPECT_EQ(grid->columnWidth(1), 200);
    data->next(); // moves keep the operator's widths
    EXPECT_EQ(grid->columnWidth(1), 200);
}

TEST_F(DBGridColumns, TitleFontIsTheGridFont) {
    QFont font("Sans", 9);
    // Set before there is a data set, so the titles made later must take the font over.
    grid->setFont(font);
    openIdName(1);
    auto* view = grid->findChild<QTableView*>();
    EXPECT_EQ(view->horizontalHeader()->font(), grid->font());
}

TEST_F(DBGridColumns, FieldsThatDoNotFitScrollSideways) {
    std::vector<TFieldDef> defs;
    for (int i = 0; i < 30; ++i)
        defs.push_back({"Field " + std::to_string(i), TFieldType::ftString, 12, false});
    makeDataSet(defs);
    // One row without values will do: the test looks at cell places, not at texts.
    data->addRow({});
    data->open();
    ASSERT_EQ(grid->columnCount(), 30);
    auto* view = grid->findChild<QTableView*>();
    QScrollBar* sideways = view->horizontalScrollBar();
    EXPECT_GT(sideways->maximum(), 0);
    EXPECT_EQ(sideways->value(), 0);
    // End without Ctrl stays in the row and selects column 29; Ctrl+End would go to the last row
    // instead.
    press(Qt::Key_End); // the last cell of the row
    EXPECT_EQ(grid->selectedIndex(), 29);
    EXPECT_GT(sideways->value(), 0);
    // Asks only that part of the last cell is in view, so a column wider than the view would pass
    // too.
    EXPECT_TRUE(view->viewport()->rect().intersects(grid->cellRect(0, 29)));
    press(Qt::Key_Home);
    EXPECT_EQ(sideways->value(), 0);
}

TEST_F(DBGridColumns, ADataSourceFreedFirstLeavesGridAndNavigatorEmpty) {
    openIdName(5);
    grid->setSelectedIndex(1);
    // Leaves the editor open and the row in edit, the state in which losing the source has the
    // most to undo.
    type("Half");
    // The data set stays alive and open with its five rows. The grid has to empty itself because
    // the source is gone, not because of a close.
    source.reset();
    EXPECT_EQ(grid->columnCount(), 0);
    EXPECT_EQ(grid->shownRowCount(), 0);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(enabledButtons(), "0000000000");
    press(Qt::Key_Down); // nothing to move any more
    // Runs what was queued before the source went; a late call that still used it would show up
    // here.
    QCoreApplication::processEvents();
}
