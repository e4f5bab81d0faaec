// The real windows behind the modal seam, each closed by a timer so that no test blocks.
#include "UiTestEnvironment.h"

#include "ui/Dialogs.h"
#include "ui/LoginDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A box that never became the active modal window must not keep the test waiting.
void closeEveryDialog() {
    // ADD_FAILURE records the failure without returning, so the loop below still runs and rejects
    // the open dialogs, which lets the blocked call come back.
    ADD_FAILURE() << "no modal window opened";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible())
            dialog->reject();
}

// Runs `act` on the modal window once it is open, polling briefly.
void whenModalOpens(std::function<void(QWidget*)> act, int triesLeft = 200) {
    // The timer fires inside the event loop that the modal window runs, so whenModalOpens has to
    // be called before the call that blocks. With the default of 200 there are 201 tries, 5 ms
    // apart, about one second in all. The lambda holds its own copy of `act`, because this
    // function has returned long before the timer fires.
    QTimer::singleShot(5, [act = std::move(act), triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else if (triesLeft > 0)
            whenModalOpens(act, triesLeft - 1);
        else
            closeEveryDialog();
    });
}

TEST(RealModal, TheErrorBoxIsACriticalMessageBoxWithOk) {
    // The real window opens just when no answerer is installed; one left in place would take the
    // request instead.
    ASSERT_FALSE(hasModalAnswerer());
    QString caption;
    QString text;
    // The starting icon and format differ from the expected ones, so the checks fail if the lambda
    // never ran.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttonCount = 0;
    // Capturing by reference works because the test's frame is still alive, blocked in runModal,
    // while the lambda runs. The values are copied out here since the box is open now and the
    // checks come after it has closed.
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        icon = box->icon();
        buttonCount = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    // The request is filled in by hand and given to runModal directly, so the error box is tested
    // without an exception having to be thrown.
    TModalRequest request;
    request.kind = TModalKind::ErrorBox;
    request.caption = "Brenlo";
    request.text = "Failed <b>here</b>.";
    request.icon = TModalIcon::Stop;
    request.buttons = mbOK;
    EXPECT_EQ(runModal(request).modalResult, mrOk);
    EXPECT_EQ(caption, "Brenlo");
    EXPECT_EQ(text, "Failed <b>here</b>.");
    EXPECT_EQ(format, Qt::PlainText) << "a message is no markup";
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttonCount, 1);
}

TEST(RealModal, ShowMessageHasNoIcon) {
    // Starts as Critical because NoIcon is the expected value and would otherwise pass unseen.
    QMessageBox::Icon icon = QMessageBox::Critical;
    whenModalOpens([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    ShowMessage("Done. 0");
    EXPECT_EQ(icon, QMessageBox::NoIcon);
}

TEST(RealModal, ClosingAConfirmationCountsAsCancel) {
    // Closes the window without pressing a button; the caller must still get a definite result,
    // mrCancel, and not a value of its own for a closed box.
    whenModalOpens([](QWidget* modal) { modal->close(); });
    EXPECT_EQ(MessageDlg("Delete record?", TMsgDlgType::mtConfirmation, mbOK | mbCancel), mrCancel);
}

TEST(RealModal, ChoosingYes) {
    whenModalOpens([](QWidget* modal) {
        qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(MessageDlg("Go on?", TMsgDlgType::mtConfirmation, mbYes | mbNo), mrYes);
}

TEST(RealModal, TheLoginDialogAccepted) {
    whenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<TLoginDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The name is left alone, so "user" coming back below shows that the dialog was filled
        // with the name passed in.
        dialog->passwordEdit()->setText("pw");
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    QString user = "user";
    QString password;
    EXPECT_TRUE(LoginDialog("AdsConnection1", user, password));
    EXPECT_EQ(user, "user");
    EXPECT_EQ(password, "pw");
}

TEST(RealModal, TheLoginDialogStartsInThePasswordWhenTheUserIsKnown) {
    // With a known name the focus is expected in "Password"; with an empty one it is in
    // "UserName".
    for (const QString& given : {QString("user"), QString()}) {
        QString focused;
        whenModalOpens([&](QWidget* modal) {
            // Asked of the window and not of QApplication, focusWidget() names the child that has
            // the focus or would get it on activation, so the check does not need an active
            // window. It may be null, hence the test below.
            QWidget* focus = modal->focusWidget();
            focused = focus ? focus->objectName() : QString();
            modal->close();
        });
        // LoginDialog writes to its arguments, so the constant loop value is copied first.
        QString user = given;
        QString password;
        LoginDialog("AdsConnection1", user, password);
        EXPECT_EQ(focused, given.isEmpty() ? "UserName" : "Password");
    }
}

TEST(RealModal, TheLoginDialogClosedRefuses) {
    whenModalOpens([](QWidget* modal) { modal->close(); });
    QString user = "user";
    QString password;
    EXPECT_FALSE(LoginDialog("AdsConnection1", user, password));
}

} // namespace
