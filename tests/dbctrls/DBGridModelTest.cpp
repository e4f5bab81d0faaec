// The grid's model: only the window's rows, cells and indicators as the data set has them,
// consistent under QAbstractItemModelTester through moves, edits, inserts and closes.
#include "testkit/MemoryDataSet.h"

#include "db/DataSource.h"
#include "db/Field.h"
#include "dbctrls/ControlDataLink.h"
#include "dbctrls/DBGridModel.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

namespace {

// Joins a data link straight to the model, with no grid or window between them. Each link event
// ends in model.sync(), except a changed record, which refreshes one row. The data set is filled
// but left closed, so a test chooses when to open it.
class DBGridModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        data.fillIdName(40);
        source.setDataSet(&data);
        link.setDataSource(&source);
        // Five of the 40 rows make the window, so each string compared below has five places at
        // most.
        link.setBufferCount(5);
        const auto follow = [this] { model.sync(); };
        link.onActiveChanged = follow;
        link.onDataSetChanged = follow;
        link.onDataSetScrolled = [this](int) { model.sync(); };
        link.onEditingChanged = follow;
        // Only the active record can be edited, so its row is the only one to refresh.
        link.onRecordChanged = [this](TField*) { model.rowChanged(link.activeRecord()); };
    }

    // The indicators of the shown rows as one string: '.' none, '>' current, 'I' edit, '*' insert.
    std::string indicators() const {
        // Asks the model through headerData() with the indicator role, one character per row. A
        // closed data set has no rows and gives an empty string.
        std::string result;
        for (int r = 0; r < model.rowCount(); ++r) {
            const auto kind = static_cast<TGridIndicator>(
                model.headerData(r, Qt::Vertical, TDBGridModel::IndicatorRole).toInt());
            result += kind == TGridIndicator::Current     ? '>'
                      : kind == TGridIndicator::Editing   ? 'I'
                      : kind == TGridIndicator::Inserting ? '*'
                                                          : '.';
        }
        return result;
    }

    // Joins the column's texts with commas. A blank cell stays visible as two commas in a row, as
    // in 1,,2,3,4.
    std::string column(int c) const {
        std::string result;
        for (int r = 0; r < model.rowCount(); ++r)
            result += (r ? "," : "") + model.index(r, c).data().toString().toStdString();
        return result;
    }

    // The order matters: each member uses those above it. Destruction runs backwards, so the
    // tester goes before the model, the model before the link, and the data set last.
    MemoryDataSet data{MemoryDataSet::idNameDefs()};
    TDataSource source;
    TControlDataLink link;
    TDBGridModel model{link};
    // In this mode the first inconsistency ends the program, so the tests need no check of their
    // own for it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(DBGridModelTest, ClosedIsEmpty) {
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(DBGridModelTest, ShowsTheWindowAndFollowsMoves) {
    data.open();
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(column(0), "1,2,3,4,5");
    EXPECT_EQ(indicators(), ">....");
    // From Id 1 to Id 7. The window scrolls only as far as it must, so 7 becomes its last row and
    // 3 its first.
    data.moveBy(6);
    EXPECT_EQ(column(0), "3,4,5,6,7");
    EXPECT_EQ(indicators(), "....>");
    data.last();
    EXPECT_EQ(column(0), "36,37,38,39,40");
    // Id 39 is already in the window, so only the indicator moves and the rows stay as they are.
    data.prior();
    EXPECT_EQ(indicators(), "...>.");
    // The role may also carry a vertical flag, so the value is masked before it is compared.
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, Qt::AlignLeft);
}

TEST_F(DBGridModelTest, EditAndInsertShowInTheIndicatorAndTheCells) {
    data.open();
    data.next();
    data.edit();
    EXPECT_EQ(indicators(), ".I...");
    data.fieldByName("Name")->setText("Typed");
    EXPECT_EQ(column(1), "Name 1,Typed,Name 3,Name 4,Name 5");
    data.cancel();
    EXPECT_EQ(indicators(), ".>...");
    data.insert();
    EXPECT_EQ(indicators(), ".*...");
    // The blank row stands before Id 2, and as the window keeps its five rows, Id 5 drops out at
    // the bottom.
    EXPECT_EQ(column(0), "1,,2,3,4");
    data.cancel();
    EXPECT_EQ(column(0), "1,2,3,4,5");
    data.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(DBGridModelTest, FewerRowsThanTheGridShows) {
    MemoryDataSet small(MemoryDataSet::idNameDefs());
    small.fillIdName(2);
    source.setDataSet(&small);
    small.open();
    EXPECT_EQ(model.rowCount(), 2);
    small.fieldByName("Id"); // exists while open
    small.last();
    EXPECT_EQ(indicators(), ".>");
    small.close();
    // `small` is a local and is destroyed before the fixture's source, so the source is given the
    // longer-lived data set first.
    source.setDataSet(&data);
}

} // namespace
