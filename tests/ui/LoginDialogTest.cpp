/*
 * Tests the login prompt at two levels. LoginDialog() runs against a ModalRecorder, which supplies
 * the result, name and password, so no window opens; its user and password arguments are input and
 * output at once. TLoginDialog is then built directly and driven with key and mouse events,
 * outside any modal loop, and answer() is read after the click has set result().
 */
#include "UiTestEnvironment.h"

#include "ui/Dialogs.h"
#include "ui/LoginDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

TModalAnswer loginAnswer(int result, const QString& user, const QString& password) {
    TModalAnswer answer;
    answer.modalResult = result;
    answer.userName = user;
    answer.password = password;
    return answer;
}

TEST(LoginDialog, AcceptedThroughTheSeam) {
    ModalRecorder recorder([](const TModalRequest&) { return loginAnswer(mrOk, "adssys", "pw"); });
    // The name passed in goes out in the request as "user" and is then overwritten by the answer's
    // "adssys".
    QString user = "user";
    QString password;
    EXPECT_TRUE(LoginDialog("AdsConnection1", user, password));
    EXPECT_EQ(user, "adssys");
    EXPECT_EQ(password, "pw");
    ASSERT_EQ(recorder.requests().size(), 1u);
    const TModalRequest& r = recorder.requests().front();
    EXPECT_EQ(r.kind, TModalKind::Login);
    EXPECT_EQ(r.caption, "Database Login");
    EXPECT_EQ(r.databaseName, "AdsConnection1");
    EXPECT_EQ(r.userName, "user");
}

TEST(LoginDialog, CancelledThroughTheSeamChangesNothing) {
    // The answer carries "x" and "y" although it is a cancel, so the test fails if LoginDialog
    // copies the fields without looking at modalResult.
    ModalRecorder recorder([](const TModalRequest&) { return loginAnswer(mrCancel, "x", "y"); });
    QString user = "before";
    QString password = "kept";
    EXPECT_FALSE(LoginDialog("AdsConnection1", user, password));
    EXPECT_EQ(user, "before");
    EXPECT_EQ(password, "kept");
}

TEST(TLoginDialog, ShowsTheConnectionAndAMaskedEmptyPassword) {
    TLoginDialog dialog("AdsConnection1", "user");
    EXPECT_EQ(dialog.windowTitle(), "Database Login");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.databaseLabel()->text(), "AdsConnection1");
    EXPECT_EQ(dialog.userNameEdit()->text(), "user");
    EXPECT_EQ(dialog.passwordEdit()->text(), "");
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
    bool hasDatabaseCaption = false;
    // The caption is looked for by its text among all labels in the dialog, so its place in the
    // layout does not matter.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        hasDatabaseCaption = hasDatabaseCaption || label->text() == "Database:";
    EXPECT_TRUE(hasDatabaseCaption);
}

TEST(TLoginDialog, OkTakesTheTypedValues) {
    TLoginDialog dialog("AdsConnection1", "");
    dialog.show();
    QTest::keyClicks(dialog.userNameEdit(), "adssys");
    QTest::keyClicks(dialog.passwordEdit(), "s3cret");
    // The spy must exist before the click, since it counts just the signals emitted after it was
    // made.
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // answer() turns the QDialog result into a modal result: Accepted becomes mrOk, together with
    // the texts in the edits.
    const TModalAnswer answer = dialog.answer(dialog.result());
    EXPECT_EQ(answer.modalResult, mrOk);
    EXPECT_EQ(answer.userName, "adssys");
    EXPECT_EQ(answer.password, "s3cret");
}

TEST(TLoginDialog, CancelRefuses) {
    TLoginDialog dialog("AdsConnection1", "user");
    dialog.show();
    QTest::keyClicks(dialog.passwordEdit(), "typed");
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    const TModalAnswer answer = dialog.answer(dialog.result());
    EXPECT_EQ(answer.modalResult, mrCancel);
    // Text was typed into the password edit before the cancel, yet the refused answer must not
    // carry it.
    EXPECT_EQ(answer.password, "");
}

} // namespace
