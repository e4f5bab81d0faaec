// The navigator: which buttons are enabled in each state and position of its data set, what
// each does, the delete question, failures in the error box, and no focus for its buttons.
#include "ControlsFixture.h"

#include "db/Field.h"

#include <QTest>
#include <QToolButton>

namespace {

// Buttons in order: first prior next last insert delete edit post cancel refresh.
struct EnabledCase {
    // The name is also the suffix of the generated test name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    int rows;
    // Runs after openIdName(rows) and just before the buttons are read; an empty lambda checks the
    // state right after opening.
    std::function<void(MemoryDataSet&)> arrange;
    // One character per button in the order above, '1' for enabled: "0011111001" has first, prior,
    // post and cancel off and the other six on.
    const char* enabled;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EnabledCase; without it a failure would print the struct's bytes.
void PrintTo(const EnabledCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class NavigatorEnabled : public ControlsFixture,
                         public ::testing::WithParamInterface<EnabledCase> {};

TEST_P(NavigatorEnabled, ButtonsFollowStateAndPosition) {
    openIdName(GetParam().rows);
    GetParam().arrange(*data);
    EXPECT_EQ(enabledButtons(), GetParam().enabled);
}

// Being on the last row is not yet the end of table: with 3 rows moveBy(2) lands on the last row
// and leaves next and last enabled, while moveBy(3) and last() turn both off. An open table
// without rows offers insert and refresh alone.
INSTANTIATE_TEST_SUITE_P(
    States, NavigatorEnabled,
    ::testing::Values(
        EnabledCase{"Closed", 3, [](MemoryDataSet& d) { d.close(); }, "0000000000"},
        EnabledCase{"Empty", 0, [](MemoryDataSet&) {}, "0000100001"},
        EnabledCase{"FirstRow", 3, [](MemoryDataSet&) {}, "0011111001"},
        EnabledCase{"MiddleRow", 3, [](MemoryDataSet& d) { d.next(); }, "1111111001"},
        EnabledCase{"LastRowByMoves", 3, [](MemoryDataSet& d) { d.moveBy(2); }, "1111111001"},
        EnabledCase{"NextOnTheLastRow", 3, [](MemoryDataSet& d) { d.moveBy(3); }, "1100111001"},
        EnabledCase{"AfterLast", 3, [](MemoryDataSet& d) { d.last(); }, "1100111001"},
        EnabledCase{"SingleRowAfterLast", 1, [](MemoryDataSet& d) { d.last(); }, "1100111001"},
        EnabledCase{"Edit", 3,
                    [](MemoryDataSet& d) {
                        // Leaving the first row turns first and prior on, so the pattern differs
                        // from MiddleRow just in edit going off and post and cancel coming on.
                        d.next();
                        d.edit();
                    },
                    "1111110111"},
        EnabledCase{"Insert", 3,
                    [](MemoryDataSet& d) {
                        // Inserting from the middle row keeps next and last enabled, whereas the
                        // Append case below turns them off.
                        d.next();
                        d.insert();
                    },
                    "1111110111"},
        EnabledCase{"Append", 3, [](MemoryDataSet& d) { d.append(); }, "1100110111"},
        EnabledCase{"ReadOnly", 3,
                    [](MemoryDataSet& d) {
                        // canModify() returns this flag: insert, delete and edit go off, while the
                        // moves and refresh stay on.
                        d.modifiable = false;
                        d.next();
                    },
                    "1111000001"}),
    [](const auto& p) { return std::string(p.param.name); });

using DBNavigator = ControlsFixture;

TEST_F(DBNavigator, AllButtonsAreDisabledBeforeTheDataSetOpens) {
    makeDataSet(MemoryDataSet::idNameDefs());
    EXPECT_EQ(enabledButtons(), "0000000000");
    // A navigator constructed with nothing attached must also start disabled; its first button
    // stands for the rest.
    TDBNavigator lone;
    EXPECT_EQ(lone.button(TNavigateBtn::nbFirst)->isEnabled(), false);
}

TEST_F(DBNavigator, ButtonsMoveAndEditTheDataSet) {
    // The Ids run from 1 to 5, so currentId() is also the one-based position of the row.
    openIdName(5);
    clickButton(TNavigateBtn::nbNext);
    EXPECT_EQ(currentId(), 2);
    clickButton(TNavigateBtn::nbLast);
    EXPECT_EQ(currentId(), 5);
    EXPECT_TRUE(data->eof()); // the last-row button sets end of table
    EXPECT_FALSE(navigator->button(TNavigateBtn::nbNext)->isEnabled());
    // Prior from the end of table goes to row 4, because last() had already placed the cursor on
    // row 5.
    clickButton(TNavigateBtn::nbPrior);
    EXPECT_EQ(currentId(), 4);
    clickButton(TNavigateBtn::nbFirst);
    EXPECT_EQ(currentId(), 1);
    EXPECT_TRUE(data->bof());

    clickButton(TNavigateBtn::nbEdit);
    EXPECT_EQ(data->state(), TDataSetState::dsEdit);
    data->fieldByName("Name")->setText("Changed");
    clickButton(TNavigateBtn::nbPost);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    // textAt() reads the stored rows, so this shows that the post reached the store and not just
    // the edited record.
    EXPECT_EQ(data->textAt(0, 1), "Changed");

    clickButton(TNavigateBtn::nbInsert);
    EXPECT_EQ(data->state(), TDataSetState::dsInsert);
    clickButton(TNavigateBtn::nbCancel);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    // An insert adds its row to the store in internalPost, so a cancelled one leaves the count at
    // 5.
    EXPECT_EQ(data->rows().size(), 5u);

    data->overwrite(0, 1, TValue{"Elsewhere"}); // another user's change
    // overwrite() changes the store without telling the data set, so the grid keeps the text it
    // had until refresh reads the row again.
    EXPECT_EQ(grid->cellText(0, 1), "Changed");
    clickButton(TNavigateBtn::nbRefresh);
    EXPECT_EQ(grid->cellText(0, 1), "Elsewhere");
}

class NavigatorDelete : public ControlsFixture,
                        public ::testing::WithParamInterface<DeleteAnswer> {};

TEST_P(NavigatorDelete, DeleteAsksFirst) {
    openIdName(3);
    // Must be set before the click, since the question is asked and answered while the click is
    // handled.
    answer = GetParam().answer;
    clickButton(TNavigateBtn::nbDelete);
    // A fatal failure inside a helper returns from the helper alone; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(expectOneDeleteQuestion());
    EXPECT_EQ(data->rows().size(), GetParam().rowsLeft);
}

INSTANTIATE_TEST_SUITE_P(Answers, NavigatorDelete, ::testing::ValuesIn(deleteAnswers()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DBNavigator, DeleteWithoutConfirmationAsksNothing) {
    openIdName(3);
    navigator->setConfirmDelete(false);
    clickButton(TNavigateBtn::nbDelete);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(data->rows().size(), 2u);
}

TEST_F(DBNavigator, AFailureGoesToTheErrorBoxAndTheButtonsStayRight) {
    openIdName(3);
    data->refusePostWith = "Write refused";
    clickButton(TNavigateBtn::nbEdit);
    data->fieldByName("Name")->setText("Nope");
    clickButton(TNavigateBtn::nbPost);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, TModalKind::ErrorBox);
    EXPECT_EQ(boxes[0].text, "MemoryTable: Write refused.");
    // The failed post leaves the edit open, so post and cancel stay enabled; first and prior are
    // off because the row is the first.
    EXPECT_EQ(data->state(), TDataSetState::dsEdit);
    EXPECT_EQ(enabledButtons(), "0011110111");
    clickButton(TNavigateBtn::nbCancel);
    EXPECT_EQ(enabledButtons(), "0011111001");
    EXPECT_EQ(data->textAt(0, 1), "Name 1");
}

TEST_F(DBNavigator, ButtonsTakeNoFocusAndNameTheirAction) {
    const char* hints[] = {"First record",  "Prior record",  "Next record", "Last record",
                           "Insert record", "Delete record", "Edit record", "Post edit",
                           "Cancel edit",   "Refresh data"};
    // The index serves both as enum value and as position in hints, so the array must follow the
    // order of TNavigateBtn and hold ButtonCount entries, or the read runs past its end.
    for (int i = 0; i < TDBNavigator::ButtonCount; ++i) {
        QToolButton* b = navigator->button(static_cast<TNavigateBtn>(i));
        // With Qt::NoFocus a click leaves the keyboard focus on the control that has it.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << i;
        EXPECT_EQ(b->toolTip(), hints[i]);
        EXPECT_FALSE(b->text().isEmpty());
    }
    EXPECT_EQ(navigator->focusPolicy(), Qt::NoFocus);
}

TEST_F(DBNavigator, AGridAndANavigatorOnOneSourceAgree) {
    openIdName(10);
    // The third of ten rows is at neither end, so the four move buttons are enabled.
    clickCell(2, 0);
    EXPECT_EQ(enabledButtons(), "1111111001");
    // Here the grid moves the data set and the navigator must follow; the click on nbFirst below
    // checks the opposite direction.
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(enabledButtons(), "1100111001");
    clickButton(TNavigateBtn::nbFirst);
    EXPECT_EQ(grid->currentShownRow(), 0);
    EXPECT_EQ(grid->rowIndicator(0), TGridIndicator::Current);
}
