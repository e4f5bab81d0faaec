// Editing in the grid as an operator does it: typing starts an edit, Enter writes the cell,
// leaving the row posts it, Escape undoes the cell and then the row; Insert, append at the end,
// Tab between cells, Ctrl+Delete with its question, input limited to what the field takes, and
// failures shown in the error box with the grid still usable.
#include "ControlsFixture.h"

#include "db/Field.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Gives a marker instead of an empty string when no line edit is open, so a closed editor and an
// open one with no text compare differently. The cast of a null editor gives null and ends in the
// same marker.
QString editorText(const TDBGrid& grid) {
    auto* editor = qobject_cast<QLineEdit*>(grid.inplaceEditor());
    return editor ? editor->text() : QString("<closed>");
}

} // namespace

using DBGridEditing = ControlsFixture;

TEST_F(DBGridEditing, TypingStartsAnEditEnterWritesTheCellAndLeavingTheRowPosts) {
    openIdName(10);
    // Column 1 is Name. On column 0, the number field Id, a letter would start no edit.
    grid->setSelectedIndex(1);
    type("X");
    EXPECT_EQ(data->state(), TDataSetState::dsEdit);
    EXPECT_EQ(grid->rowIndicator(0), TGridIndicator::Editing);
    EXPECT_EQ(editorText(*grid), "X"); // the typed character replaces the cell
    // These keys go to the editor the X has opened, so the text grows to Xyz; only the first key
    // replaced the old value.
    type("yz");
    press(Qt::Key_Return);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(data->state(), TDataSetState::dsEdit); // Enter keeps the row in edit
    // Between Enter and the post there are two values: the field and the cell give the pending
    // Xyz, while textAt() reads the stored row and still finds Name 1.
    EXPECT_EQ(currentName(), "Xyz");
    EXPECT_EQ(grid->cellText(0, 1), "Xyz");
    EXPECT_EQ(data->textAt(0, 1), "Name 1"); // not written yet
    // The editor is closed by now, so the grid itself gets the key. It posts first and moves
    // second, which is why row 0 is stored and Id 2 is current.
    press(Qt::Key_Down);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(data->textAt(0, 1), "Xyz");
    EXPECT_EQ(currentId(), 2);
    EXPECT_EQ(grid->rowIndicator(1), TGridIndicator::Current);
}

TEST_F(DBGridEditing, MovingAwayWithTheEditorOpenPostsWhatWasTyped) {
    openIdName(10);
    grid->setSelectedIndex(1);
    type("New");
    press(Qt::Key_Up); // on the first row: the row is posted, no move
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(data->textAt(0, 1), "New");
    // The post has put the data set back to browse, so this starts a second edit on the same row
    // and cell.
    type("Other");
    // The click has to write the editor's text and post row 0 before it moves. Shown row 3 counts
    // from 0 with Id 1 at the top, so it is Id 4.
    clickCell(3, 1);
    EXPECT_EQ(data->textAt(0, 1), "Other");
    EXPECT_EQ(currentId(), 4);
    EXPECT_FALSE(grid->editorMode());
}

TEST_F(DBGridEditing, EscapeUndoesTheCellAndASecondEscapeCancelsTheRow) {
    openIdName(5);
    grid->setSelectedIndex(1);
    type("AB");
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(currentName(), "Name 1");
    // Typing put the row in edit and the first Escape takes back the text only, so the edit is
    // still pending without any change in it.
    EXPECT_EQ(data->state(), TDataSetState::dsEdit);
    press(Qt::Key_Escape);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_FALSE(data->modified());

    // A cell already written with Enter goes with the row's cancel.
    type("CD");
    press(Qt::Key_Return);
    // One Escape is enough here: Enter has already closed the editor, so the key reaches the grid
    // and cancels the whole row.
    press(Qt::Key_Escape);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(currentName(), "Name 1");
    EXPECT_EQ(data->textAt(0, 1), "Name 1");
}

TEST_F(DBGridEditing, F2OpensTheEditorAndOnlyTypingStartsTheEdit) {
    openIdName(3);
    grid->setSelectedIndex(1);
    press(Qt::Key_F2);
    ASSERT_TRUE(grid->editorMode());
    // F2 loads the cell's text into the editor, whereas a typed character replaces it.
    EXPECT_EQ(editorText(*grid), "Name 1");
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    // No edit was started, so this one Escape leaves nothing pending.
    press(Qt::Key_Escape);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    press(Qt::Key_Return); // Enter opens it too
    ASSERT_TRUE(grid->editorMode());
    // Puts the cursor behind the text and drops any selection; otherwise the next key could
    // replace Name 1 instead of adding to it.
    press(Qt::Key_End);
    type("!");
    EXPECT_EQ(data->state(), TDataSetState::dsEdit);
    press(Qt::Key_Return);
    EXPECT_EQ(currentName(), "Name 1!");
}

TEST_F(DBGridEditing, InsertKeyAddsABlankRowBeforeTheCurrentOne) {
    openIdName(10);
    // From Id 1 to Id 3, which is shown row 2. The blank row takes that place and Name 3 goes down
    // to row 3.
    data->moveBy(2);
    press(Qt::Key_Insert);
    ASSERT_EQ(data->state(), TDataSetState::dsInsert);
    const int row = grid->currentShownRow();
    EXPECT_EQ(row, 2);
    EXPECT_EQ(grid->rowIndicator(row), TGridIndicator::Inserting);
    EXPECT_EQ(grid->cellText(row, 1), "");
    EXPECT_EQ(grid->cellText(row + 1, 1), "Name 3");
    // The selected column is still 0, so the digits go into Id; Tab then writes them and moves on
    // to Name.
    type("77");
    press(Qt::Key_Tab);
    type("Added");
    press(Qt::Key_Up); // posted; a table without an index keeps new rows at its end
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    // Ten rows and the new one, which is therefore at index 10 although it was inserted on screen
    // at row 2.
    ASSERT_EQ(data->rows().size(), 11u);
    EXPECT_EQ(data->textAt(10, 0), "77");
    EXPECT_EQ(data->textAt(10, 1), "Added");
}

TEST_F(DBGridEditing, DownOnTheLastRowAppendsABlankRowThatIsDroppedWhenLeft) {
    openIdName(4);
    press(Qt::Key_End, Qt::ControlModifier);
    afterScrolls = 0;
    press(Qt::Key_Down);
    ASSERT_EQ(data->state(), TDataSetState::dsInsert);
    EXPECT_TRUE(data->eof());
    EXPECT_EQ(grid->rowIndicator(grid->currentShownRow()), TGridIndicator::Inserting);
    EXPECT_EQ(grid->cellText(grid->currentShownRow() - 1, 1), "Name 4");
    press(Qt::Key_Down); // nothing after a blank new row
    EXPECT_EQ(data->state(), TDataSetState::dsInsert);
    // Up drops the blank row and lands on the row just above it, Id 4; it does not go one further
    // to Id 3.
    press(Qt::Key_Up);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(data->rows().size(), 4u);
    EXPECT_EQ(currentId(), 4);

    // Filled in, the new row is posted by the next Down, which appends another.
    press(Qt::Key_Down);
    type("5");
    press(Qt::Key_Down);
    // Four rows and the posted one. The blank row that Down has just appended is pending and does
    // not count in rows().
    EXPECT_EQ(data->rows().size(), 5u);
    EXPECT_EQ(data->textAt(4, 0), "5");
    EXPECT_EQ(data->state(), TDataSetState::dsInsert);
    clickCell(0, 0); // a click elsewhere drops the blank one too
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(data->rows().size(), 5u);
}

TEST_F(DBGridEditing, LeavingTheGridDropsABlankNewRowButKeepsAFilledOne) {
    openIdName(3);
    window->activateWindow();
    // Widgets get and lose the focus only in an active window. Without this wait edit->setFocus()
    // might not take the focus from the grid, and the blank row would stay.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    grid->setFocus();
    press(Qt::Key_Insert);
    ASSERT_EQ(data->state(), TDataSetState::dsInsert);
    edit->setFocus();
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(data->rows().size(), 3u);

    grid->setFocus();
    press(Qt::Key_Insert);
    // The digit goes into Id and Enter writes it, so the row is modified and its editor closed
    // when the focus leaves. That is the one difference from the blank row above.
    type("8");
    press(Qt::Key_Return);
    edit->setFocus();
    EXPECT_EQ(data->state(), TDataSetState::dsInsert); // typed into: kept for the operator
}

TEST_F(DBGridEditing, DownOnAnEmptyTableAppendsAndTypingIntoItWorks) {
    openIdName(0);
    EXPECT_EQ(grid->shownRowCount(), 0);
    // There is no row to edit, so the first character starts an insert: the state is dsInsert, not
    // dsEdit.
    type("3");
    ASSERT_EQ(data->state(), TDataSetState::dsInsert);
    press(Qt::Key_Return);
    press(Qt::Key_Up); // modified: posted
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    ASSERT_EQ(data->rows().size(), 1u);
    EXPECT_EQ(data->textAt(0, 0), "3");
}

TEST_F(DBGridEditing, TabMovesBetweenCellsAndOnToTheNextRow) {
    openIdName(5);
    EXPECT_EQ(grid->selectedIndex(), 0);
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->selectedIndex(), 1);
    // With two columns the second Tab runs off the end of row 1 and comes out on column 0 of row
    // 2.
    press(Qt::Key_Tab);
    EXPECT_EQ(grid->selectedIndex(), 0);
    EXPECT_EQ(currentId(), 2);
    // Qt reports Shift+Tab as Key_Backtab with Shift still held. From column 0 it goes back to the
    // last column of the row above.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedIndex(), 1);
    EXPECT_EQ(currentId(), 1);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedIndex(), 0);

    // Tab in the editor writes the cell and goes on.
    type("9");
    press(Qt::Key_Tab);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(grid->selectedIndex(), 1);
    // Still the first row, whose Id field now reads 9. Tab stayed within the row, so nothing is
    // posted and the edit goes on.
    EXPECT_EQ(currentId(), 9);
    EXPECT_EQ(data->state(), TDataSetState::dsEdit);
}

// Adds the parameter interface that TEST_P needs to the common fixture; each case brings the
// answer to give and the number of rows it should leave.
class DBGridDelete : public ControlsFixture, public ::testing::WithParamInterface<DeleteAnswer> {};

TEST_P(DBGridDelete, CtrlDeleteAsksAndDeletesUnlessCancelled) {
    openIdName(3);
    // Makes the middle row current, so that a deletion leaves a row on either side of it.
    data->next();
    // Must be set before the key: the box is answered at once, while press() is still running.
    answer = GetParam().answer;
    press(Qt::Key_Delete, Qt::ControlModifier);
    // A fatal failure inside a helper ends only the helper; this macro makes it end the test too.
    ASSERT_NO_FATAL_FAILURE(expectOneDeleteQuestion());
    EXPECT_EQ(data->rows().size(), GetParam().rowsLeft);
    // After the deletion of Id 2 the row behind it, Id 3, becomes current. With Cancel the current
    // row stays Id 2.
    EXPECT_EQ(currentId(), GetParam().rowsLeft == 2 ? 3 : 2);
}

// The generator turns each case's name into the test's name, so those names have to be unique and
// made of characters the test framework accepts.
INSTANTIATE_TEST_SUITE_P(Answers, DBGridDelete, ::testing::ValuesIn(deleteAnswers()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DBGridEditing, CtrlDeleteOnAnEmptyTableAsksNothing) {
    openIdName(0);
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DBGridEditing, AStringFieldTakesNoMoreThanItsSize) {
    openIdName(2, 5);
    grid->setSelectedIndex(1);
    // Seven keys for a field of size 5: the editor refuses f and g one by one and keeps abcde.
    type("abcdefg");
    EXPECT_EQ(editorText(*grid), "abcde");
    // A longer text pasted is refused whole, not cut.
    auto* editor = qobject_cast<QLineEdit*>(grid->inplaceEditor());
    // With everything selected the insert would replace the whole text, so only the new text's own
    // length, six against five, can be the reason for the refusal.
    editor->selectAll();
    editor->insert("123456");
    EXPECT_EQ(editor->text(), "abcde");
    press(Qt::Key_Return);
    EXPECT_EQ(currentName(), "abcde");
}

TEST_F(DBGridEditing, ANumberFieldTakesOnlyDigits) {
    openIdName(2);
    type("x"); // not a digit: no edit starts
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_FALSE(grid->editorMode());
    // The 1 opens the editor, which then refuses the x itself and takes the 2, giving 12.
    type("1x2");
    EXPECT_EQ(editorText(*grid), "12");
    press(Qt::Key_Return);
    EXPECT_EQ(currentId(), 12);
}

TEST_F(DBGridEditing, AReadOnlyFieldOpensNoEditor) {
    makeDataSet({{"Entry Number", TFieldType::ftAutoInc, 0, false},
                 {"Name", TFieldType::ftString, 10, false}});
    data->addRow({TValue{std::int64_t{1}}, TValue{"One"}});
    data->open();
    type("5");
    press(Qt::Key_F2);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    // On to Name in the same row, where typing works: it is the field that refuses the editor, not
    // the row or the data set.
    press(Qt::Key_Tab);
    type("T");
    EXPECT_EQ(editorText(*grid), "T");
}

TEST_F(DBGridEditing, ATextTheFieldRefusesIsShownAndStaysInTheEditor) {
    makeDataSet({{"Date From", TFieldType::ftDate, 0, false}});
    data->addRow({TValue{"2024-01-31"}});
    data->open();
    // Each character is one the date editor lets in; only the whole text is no date. The refusal
    // therefore comes when Enter writes it to the field, not while typing.
    type("99-99-9999");
    press(Qt::Key_Return);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, TModalKind::ErrorBox);
    EXPECT_TRUE(grid->editorMode());
    // The editor keeps the refused text so that the operator can correct it instead of typing it
    // anew.
    EXPECT_EQ(editorText(*grid), "99-99-9999");
    press(Qt::Key_Down); // leaving the row tries the text again: still refused, no move
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(data->state(), TDataSetState::dsEdit);
    // The first Escape gives up the refused text and closes the editor, the second cancels the row
    // that is still in edit.
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(data->textAt(0, 0), "2024-01-31");
}

// Regression: right after a box no window is active; closing the editor then left the
// window's keys on the hidden editor, so Escape and typing went nowhere.
TEST_F(DBGridEditing, WithNoWindowActiveTheKeysComeBackToTheGridAfterTheEditor) {
    openIdName(3);
    grid->setSelectedIndex(1);
    type("Ab");
    ASSERT_TRUE(grid->editorMode());
    // With no active window QApplication has no focus widget, but the window still remembers which
    // child would get its keys.
    QApplication::setActiveWindow(nullptr);
    // Sends keys to the widget the window itself names. press() and type() choose their target by
    // whether the editor is open, which would hide keys left on the wrong widget. The widget is
    // looked up anew at each call, as it changes when the editor closes.
    auto windowKeys = [&](const QString& keys) {
        QTest::keyClicks(grid->window()->focusWidget(), keys);
    };
    QTest::keyClick(grid->window()->focusWidget(), Qt::Key_Escape); // the cell as it was
    EXPECT_FALSE(grid->editorMode());
    QTest::keyClick(grid->window()->focusWidget(), Qt::Key_Escape); // then the row
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    windowKeys("Q");
    EXPECT_TRUE(grid->editorMode());
    EXPECT_EQ(editorText(*grid), "Q");
}

TEST_F(DBGridEditing, OnANewRowTheFirstEscapeUndoesTheCellAndTheSecondTheRow) {
    openIdName(3);
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Down); // a new row at the end
    ASSERT_EQ(data->state(), TDataSetState::dsInsert);
    // Changes the column without leaving the new row, which a move to another row would drop while
    // it is blank.
    grid->setSelectedIndex(1);
    type("C999");
    press(Qt::Key_Escape);
    EXPECT_EQ(data->state(), TDataSetState::dsInsert) << "the new row is still there";
    press(Qt::Key_Escape);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    // The three original rows and no more: the cancelled row never reached the stored ones.
    EXPECT_EQ(data->storedRows().size(), 3u);
}

TEST_F(DBGridEditing, CtrlDeleteInTheEditorAsksAndDeletes) {
    openIdName(3);
    grid->setSelectedIndex(1);
    type("Ab");
    answer = mrCancel;
    // The editor has the keys now, and a line edit would take Ctrl+Delete as its own command to
    // delete text. It has to reach the grid as the question about the row.
    press(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_NO_FATAL_FAILURE(expectOneDeleteQuestion());
    EXPECT_TRUE(grid->editorMode()) << "Cancel keeps the cell being typed";
    EXPECT_EQ(editorText(*grid), "Ab");
    answer = mrOk;
    press(Qt::Key_Delete, Qt::ControlModifier);
    // The recorded boxes add up, so the helper that expects exactly one cannot be used again here.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(data->storedRows().size(), 2u);
}

TEST_F(DBGridEditing, AFailedPostIsShownAndTheRowStaysPendingAndUsable) {
    openIdName(5);
    // Makes each post fail with this message until it is cleared; the box shows it behind the data
    // set's name and with a full stop.
    data->refusePostWith = "Disk full";
    grid->setSelectedIndex(1);
    type("Kept");
    press(Qt::Key_Down);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, TModalKind::ErrorBox);
    EXPECT_EQ(boxes[0].text, "MemoryTable: Disk full.");
    EXPECT_EQ(data->state(), TDataSetState::dsEdit);
    // The failed post also stops the move: Down leaves Id 1 current, and its change stays pending
    // in dsEdit.
    EXPECT_EQ(currentId(), 1);
    EXPECT_EQ(currentName(), "Kept"); // nothing typed is lost

    data->refusePostWith.clear();
    // The same key again with nothing retyped: the pending row is posted as it is, and this time
    // the move to Id 2 follows.
    press(Qt::Key_Down);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(data->textAt(0, 1), "Kept");
    EXPECT_EQ(currentId(), 2);
}

TEST_F(DBGridEditing, ALockedRowIsShownAndNoEditorOpens) {
    openIdName(3);
    // Locks the first row only. The lock is met when typing tries to start the edit, so the error
    // comes before any editor opens.
    data->lockedBookmark = 1;
    grid->setSelectedIndex(1);
    type("Z");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "MemoryTable: Record locked by another user.");
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_FALSE(grid->editorMode());
    // A locked row can still be left, and the same key typed on the next row starts an edit as
    // usual.
    press(Qt::Key_Down);
    type("Z");
    EXPECT_EQ(data->state(), TDataSetState::dsEdit);
    EXPECT_EQ(currentId(), 2);
}

TEST_F(DBGridEditing, APostFromElsewhereTakesTheTextInTheEditor) {
    openIdName(3);
    grid->setSelectedIndex(1);
    type("ByNavigator");
    EXPECT_EQ(editorText(*grid), "ByNavigato"); // Size 10
    // The post starts at the navigator, not in the grid, so the text still in the editor has to be
    // fetched into the field before the row is stored. Otherwise Name 1 would be posted.
    clickButton(TNavigateBtn::nbPost);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_EQ(data->textAt(0, 1), "ByNavigato");
    EXPECT_FALSE(grid->editorMode());

    // Closing the data set posts a pending change rather than dropping it.
    type("OnClose");
    data->close();
    // textAt() reads the stored rows, so it can be asked after the close as well.
    EXPECT_EQ(data->textAt(0, 1), "OnClose");
}

TEST_F(DBGridEditing, CancelFromTheNavigatorClosesTheEditorAndDropsTheText) {
    openIdName(3);
    grid->setSelectedIndex(1);
    type("Gone");
    // The opposite of a post from the navigator: here the open editor must not write its text on
    // closing, or Gone would return to the row.
    clickButton(TNavigateBtn::nbCancel);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_FALSE(grid->editorMode());
    EXPECT_EQ(currentName(), "Name 1");
}

TEST_F(DBGridEditing, AReadOnlyDataSetTakesNoInput) {
    openIdName(3);
    data->modifiable = false;
    type("A");
    press(Qt::Key_Insert);
    press(Qt::Key_Delete, Qt::ControlModifier);
    press(Qt::Key_End, Qt::ControlModifier);
    // On the last row Down would normally append a row. Here it must not, just as typing, Insert
    // and Ctrl+Delete before it start nothing and show no box.
    press(Qt::Key_Down);
    EXPECT_EQ(data->state(), TDataSetState::dsBrowse);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(data->rows().size(), 3u);
}
