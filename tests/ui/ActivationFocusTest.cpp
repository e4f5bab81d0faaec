// A window activated again gives the focus back only to the control that had it: with none
// focused (the pressed button was disabled), no control takes it, and only Tab or a click
// gives it to one. The activation is Qt's own, as a box closing or the window manager makes it.
#include "UiTestEnvironment.h"

#include "ui/ActivationFocus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

class ActivationFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        first = new QLineEdit(window.get());
        second = new QLineEdit(window.get());
        second->move(0, 40);
        new TActivationFocus(window.get());
        other = std::make_unique<QWidget>();
        window->show();
        other->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(other.get(), 2000));
        activate(window.get());
        ASSERT_TRUE(window->isActiveWindow());
    }

    static void activate(QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w, 2000));
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<QWidget> other;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
};

TEST_F(ActivationFocusTest, AWindowLeftWithoutAFocusedControlStaysSo) {
    first->setFocus();
    first->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    activate(other.get());
    activate(window.get());
    EXPECT_TRUE(window->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(window->focusWidget(), nullptr);
    EXPECT_FALSE(first->hasFocus());

    // Tab gives the focus to the first control again.
    QTest::keyClick(window.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST_F(ActivationFocusTest, TheControlThatHadTheFocusGetsItBack) {
    second->setFocus();
    activate(other.get());
    activate(window.get());
    EXPECT_EQ(QApplication::focusWidget(), second);

    // And a later activation without a focused control keeps none again.
    second->clearFocus();
    activate(other.get());
    activate(window.get());
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

} // namespace
