/*
 * Checks the texts and boxes that TApplication and ShowApplicationError make of failures. Most
 * tests create a ModalRecorder first, cause a failure and then read the recorded requests. The
 * pure text rules, for the closing full stop and the title, are checked from tables without a box.
 * The tests use the global Application, which has to exist before they run.
 */
#include "UiTestEnvironment.h"

#include "rtl/SysUtils.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <ostream>
#include <stdexcept>

namespace {

struct TextCase {
    const char* what;
    QString message;
    QString shown;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of TextCase; it makes
// a failing case print its description.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.what;
}

class ErrorBoxTextTable : public ::testing::TestWithParam<TextCase> {};

// The rows fit one comparison: a full stop is added when the last character sorts after '.', and
// an empty text stays empty.
TEST_P(ErrorBoxTextTable, AddsAFullStopByTheRule) {
    EXPECT_EQ(TApplication::errorBoxText(GetParam().message), GetParam().shown);
}

// In ASCII the apostrophe (0x27), parenthesis (0x29), comma (0x2C) and blank (0x20) come before
// the full stop (0x2E), so those texts stay as they are; the slash (0x2F) and colon (0x3A) come
// after it and gain one.
INSTANTIATE_TEST_SUITE_P(
    Table, ErrorBoxTextTable,
    ::testing::Values(TextCase{"ends in a letter", "Table not found", "Table not found."},
                      TextCase{"ends in a digit", "Done. 5", "Done. 5."},
                      TextCase{"ends in a full stop", "Already ends.", "Already ends."},
                      TextCase{"ends in an apostrophe", "Invalid data type for 'Root Data Path'",
                               "Invalid data type for 'Root Data Path'"},
                      TextCase{"ends in a closing parenthesis", "Failed (code 7)",
                               "Failed (code 7)"},
                      TextCase{"ends in a slash, which sorts after the full stop", "C:/", "C:/."},
                      TextCase{"ends in a blank, which sorts before it", "text ", "text "},
                      TextCase{"ends in a comma", "a,", "a,"},
                      TextCase{"ends in a colon", "Field:", "Field:."},
                      TextCase{"ends in an accented letter", QString::fromUtf8("caf\u00e9"),
                               QString::fromUtf8("caf\u00e9.")},
                      TextCase{"empty", "", ""}));

struct TitleCase {
    const char* argv0;
    QString title;
};

// The folder and the last extension go, so "/tmp/My.Tool.bin" keeps its inner dot as "My.Tool". An
// empty or null program name falls back to "Brenlo".
TEST(TApplication, TitleFromTheProgramFile) {
    const TitleCase cases[] = {
        {"/opt/brenlo/bin/Brenlo", "Brenlo"}, {"./Brenlo", "Brenlo"}, {"Brenlo.exe", "Brenlo"},
        {"/tmp/My.Tool.bin", "My.Tool"},      {"", "Brenlo"},         {nullptr, "Brenlo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TApplication::titleFromProgram(c.argv0), c.title) << (c.argv0 ? c.argv0 : "null");
}

TEST(TApplication, TheApplicationsTitleComesFromArgv0) {
    ASSERT_NE(Application, nullptr);
    EXPECT_EQ(Application->title(), "Brenlo");
    EXPECT_NE(Application->qtApplication(), nullptr);
}

TEST(TApplication, AnErrorIsShownInTheErrorBox) {
    ModalRecorder recorder;
    Application->handleException(Exception("Table not found"));
    // An ASSERT, since front() on an empty list would be undefined.
    ASSERT_EQ(recorder.requests().size(), 1u);
    const TModalRequest& r = recorder.requests().front();
    EXPECT_EQ(r.kind, TModalKind::ErrorBox);
    EXPECT_EQ(r.caption, "Brenlo");
    EXPECT_EQ(r.text, "Table not found.");
    EXPECT_EQ(r.icon, TModalIcon::Stop);
    EXPECT_EQ(r.buttons, unsigned{mbOK});
}

// Covers both ways in: the exception handed over directly and the one thrown inside guarded().
TEST(TApplication, EAbortIsDroppedSilently) {
    ModalRecorder recorder;
    Application->handleException(EAbort());
    Application->guarded([] { throw EAbort(); });
    EXPECT_TRUE(recorder.requests().empty());
}

TEST(TApplication, MessagesAreAnsiText) {
    ModalRecorder recorder;
    // The single byte 0xE9 is no complete UTF-8 text, so the expected U+00E9 comes out only if the
    // message is decoded by an ANSI code page.
    Application->handleException(Exception("Caf\xe9"));
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests().front().text, QString::fromUtf8("Caf\u00e9."));
}

// An action that succeeds shows nothing. A standard exception shows its what() text, and a thrown
// int, which carries no text, shows "Unknown exception."; both gain their full stop by the rule
// above or have it already.
TEST(TApplication, GuardedPassesEveryKindOfFailureOn) {
    ModalRecorder recorder;
    bool ran = false;
    Application->guarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(recorder.requests().empty());
    Application->guarded([] { throw std::runtime_error("plain failure"); });
    Application->guarded([] { throw 42; });
    ASSERT_EQ(recorder.requests().size(), 2u);
    EXPECT_EQ(recorder.requests()[0].text, "plain failure.");
    EXPECT_EQ(recorder.requests()[1].text, "Unknown exception.");
}

// An object whose event handler fails, as a control's handler may.
class FailingObject : public QObject {
public:
    // Only a User event throws; other events keep the normal handling of QObject.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw Exception("Handler failed");
        return QObject::event(e);
    }
};

TEST(TApplication, AFailureThatEscapesAnEventIsShownAndTheLoopGoesOn) {
    ModalRecorder recorder;
    FailingObject object;
    QEvent event(QEvent::User);
    // sendEvent delivers at once in this call, so the exception has to be caught inside the
    // delivery for nothing to reach the test.
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&object, &event));
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests().front().text, "Handler failed.");

    // Posted to the running loop: shown, and the loop still quits normally afterwards.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // The exit is scheduled through the loop, because an exit called before run() would have no
    // effect. The posted event then makes the second request, and the result 0 shows that the
    // failure did not change the exit code.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    EXPECT_EQ(Application->run(), 0);
    EXPECT_EQ(recorder.requests().size(), 2u);
}

class ECustomError : public Exception {
public:
    using Exception::Exception;
    // The box text takes the class name from here, hence "ECustomError" in the expected message
    // below.
    const char* className() const override { return "ECustomError"; }
};

// The return value of 1 can serve as the exit code of a failed program. Both messages also gain a
// full stop: "Start failed" becomes "Start failed."
TEST(ShowApplicationError, NamesTheClassAndTheMessageAndReturnsOne) {
    ModalRecorder recorder;
    EXPECT_EQ(ShowApplicationError(ECustomError("Start failed")), 1);
    EXPECT_EQ(ShowApplicationError(std::runtime_error("plain")), 1);
    ASSERT_EQ(recorder.requests().size(), 2u);
    const TModalRequest& r = recorder.requests()[0];
    EXPECT_EQ(r.kind, TModalKind::ApplicationError);
    EXPECT_EQ(r.caption, "Application Error");
    EXPECT_EQ(r.icon, TModalIcon::Stop);
    EXPECT_EQ(r.buttons, unsigned{mbOK});
    EXPECT_EQ(r.text, "Exception ECustomError in module Brenlo.\nStart failed.");
    // An exception from outside the Exception family has no className(), yet its type is still
    // named in the text.
    EXPECT_EQ(recorder.requests()[1].text,
              "Exception std::runtime_error in module Brenlo.\nplain.");
}

} // namespace
