/*
 * Exercises TRadioGroup in a real, shown window through mouse, keyboard and setItemIndex.
 * Whichever way the choice changes, the fixture's OnClick handler appends the index to seen, so a
 * test compares the whole sequence of notifications as well as the final state. ItemIndex(), the
 * checked buttons and the focus are checked against each other, because the group has to keep them
 * in step. The keyboard tests depend on the window being active and on the tab order made in
 * SetUp.
 */
#include "UiTestEnvironment.h"

#include "rtl/SysUtils.h"
#include "ui/RadioGroup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

// The texts repeat in pairs, so an item is identified by its index and not by its text. Eight
// items give the indexes 0 to 7.
const QStringList kItems = {"idxProcedure", "idxProcedure", "idxProvider", "idxProvider",
                            "idxType",      "idxType",      "Primary",     "Primary"};

// A shown window with an edit box, the group and another edit box, in that tab order; each
// OnClick records the ItemIndex that the handler saw.
class RadioGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        before = new QLineEdit(window.get());
        group = new TRadioGroup(window.get());
        after = new QLineEdit(window.get());
        layout->addWidget(before);
        layout->addWidget(group);
        layout->addWidget(after);
        group->setCaption("Index");
        group->setItems(kItems);
        group->OnClick = [this] { seen.push_back(group->ItemIndex()); };
        // The calls follow the chain from front to back, since each one places its second widget
        // behind its first.
        QWidget::setTabOrder(before, group);
        QWidget::setTabOrder(group, after);
        window->resize(200, 320);
        window->show();
        // Keyboard focus belongs to the active window; without this, focusWidget() could be null
        // in the Tab and arrow key tests.
        QApplication::setActiveWindow(window.get());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test sends events to
        // a window that was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void click(int index) { QTest::mouseClick(group->button(index), Qt::LeftButton); }
    int checkedCount() const {
        int n = 0;
        for (int i = 0; i < kItems.size(); ++i)
            n += group->button(i)->isChecked() ? 1 : 0;
        return n;
    }

    // Owns the three widgets below as its children; their raw pointers are valid as long as the
    // window lives and must not be deleted.
    std::unique_ptr<QWidget> window;
    QLineEdit* before = nullptr;
    TRadioGroup* group = nullptr;
    QLineEdit* after = nullptr;
    std::vector<int> seen;
};

TEST_F(RadioGroupTest, StartsWithNoItemChosenInOneColumn) {
    EXPECT_EQ(group->caption(), "Index");
    EXPECT_EQ(group->title(), "Index");
    EXPECT_EQ(group->items(), kItems);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(checkedCount(), 0);
    // Equal x and strictly growing y together mean a single column in item order.
    for (int i = 1; i < kItems.size(); ++i) {
        EXPECT_EQ(group->button(i)->x(), group->button(0)->x());
        EXPECT_GT(group->button(i)->y(), group->button(i - 1)->y());
        EXPECT_EQ(group->button(i)->text(), kItems[i]);
    }
    // An index without an item gives null: 8 is one past the last, and -1 is the value that stands
    // for no choice.
    EXPECT_EQ(group->button(8), nullptr);
    EXPECT_EQ(group->button(-1), nullptr);
}

TEST_F(RadioGroupTest, OnClickOnlyWhenTheChoiceChanges) {
    // Of the clicks 2, 2, 5, 2 the second changes nothing, which leaves 2, 5, 2 in seen.
    click(2);
    click(2);
    click(5);
    click(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 5, 2})) << "the index is already set when OnClick runs";
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_TRUE(group->button(2)->isChecked()) << "choosing the chosen item again keeps it chosen";
    EXPECT_EQ(checkedCount(), 1);
}

TEST_F(RadioGroupTest, AClickOnTheFrameChoosesNothing) {
    // Both points lie 3 pixels in from the right edge, one near the top and one near the bottom,
    // and the events go to the group itself rather than to a button.
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(group->width() - 3, 3));
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(group->width() - 3, group->height() - 3));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(group->ItemIndex(), -1);
}

TEST_F(RadioGroupTest, SettingItemIndexRaisesOnClickWhenItChanges) {
    // The first 3 is a change and the second is not; -1 clears the choice and counts as a change;
    // 42 is beyond the last index, 7, and raises nothing.
    group->setItemIndex(3);
    group->setItemIndex(3);
    group->setItemIndex(-1);
    group->setItemIndex(42);
    EXPECT_EQ(seen, (std::vector<int>{3, -1}));
    EXPECT_EQ(checkedCount(), 0);
    group->setItemIndex(7);
    EXPECT_TRUE(group->button(7)->isChecked());
    EXPECT_EQ(checkedCount(), 1);
}

TEST_F(RadioGroupTest, AFailingOnClickGoesToTheErrorBox) {
    // The recorder must be in place before the click: the error box goes through the modal seam,
    // and without an answerer a real box would open and wait.
    ModalRecorder recorder;
    group->OnClick = [] { throw Exception("AdsTable2: no such index"); };
    click(4);
    ASSERT_EQ(recorder.requests().size(), 1u);
    // The exception's text comes out with a full stop added, unlike a ShowMessage text.
    EXPECT_EQ(recorder.requests().front().text, "AdsTable2: no such index.");
    EXPECT_EQ(group->ItemIndex(), 4) << "the group still shows the new item";
    EXPECT_TRUE(group->button(4)->isChecked());
}

TEST_F(RadioGroupTest, TabEntersAtTheChosenItemAndLeavesAfterTheGroup) {
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), group->button(0)) << "no item chosen: the first";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "Tab leaves the group at once";

    // With item 5 chosen, Tab enters there instead of at item 0, and Backtab goes straight to the
    // edit before the group, not to item 4.
    group->setItemIndex(5);
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), group->button(5));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(RadioGroupTest, ArrowKeysMoveTheChoiceRoundTheList) {
    group->setItemIndex(6);
    // setItemIndex(6) has already raised OnClick, so its entry is dropped before the arrow keys
    // are counted.
    seen.clear();
    group->button(6)->setFocus();
    QTest::keyClick(group->button(6), Qt::Key_Down);
    EXPECT_EQ(group->ItemIndex(), 7);
    // The focus moves along with the choice, so the next key is sent to whichever button holds it
    // now. Down from 7 wraps to 0, and Up from 0 wraps back to 7.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(group->ItemIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(group->ItemIndex(), 7);
    EXPECT_EQ(QApplication::focusWidget(), group->button(7));
    EXPECT_EQ(seen, (std::vector<int>{7, 0, 7}));
}

TEST_F(RadioGroupTest, SpaceChoosesTheFocusedItem) {
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(group->ItemIndex(), 0);
    // Tab and Space together must give exactly one OnClick.
    EXPECT_EQ(seen, (std::vector<int>{0}));
}

} // namespace
