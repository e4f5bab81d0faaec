/*
 * Puts the form on a real screen for each test and drives it by input sent through XdoTool. The
 * registry file is written before makeWindow, so that the form starts with the test's root path.
 * The input helpers handle pending events once, which does not prove that the input has taken
 * effect, so a test follows them with waitUntil. That wait also keeps the timer of the box closer
 * running, and TearDown fails the test if a box had to be forced shut.
 */
#include "RealWindowTest.h"

#include "XdoTool.h"

#include "ui/ModalSeam.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <stdexcept>

namespace {

QPoint screenPointOf(QWidget* widget, QPoint local) {
    const QPoint global = widget->mapToGlobal(local);
    const qreal ratio = widget->devicePixelRatioF();
    return QPoint(static_cast<int>(std::lround(global.x() * ratio)),
                  static_cast<int>(std::lround(global.y() * ratio)));
}

} // namespace

void RealWindowTest::SetUp() {
    setModalAnswerer({}); // the real boxes
    // Each box on screen is saved before it is closed, numbered in the order of the run.
    boxes = std::make_unique<ModalBoxCloser>([](QMessageBox*) {
        static int shown = 0;
        screenshot(QString("message-box-%1").arg(++shown));
    });
    fx.writeRegistry("");
}

void RealWindowTest::TearDown() {
    // The form goes first, while the closer still runs, so that a box raised by its destruction or
    // by left-over events is still closed and counted below.
    form.reset();
    QApplication::processEvents();
    EXPECT_EQ(boxes->forcedCloses(), 0)
        << "boxes real input did not close: " << boxes->toolErrors().join("; ").toStdString();
    boxes.reset();
}

void RealWindowTest::makeWindow(const TPracticeDataSettings& settings) {
    form = std::make_unique<TForm1>(settings);
    Form1 = form.get();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 5000)) << "the window never showed";
    QApplication::processEvents();
}

void RealWindowTest::clickOn(QWidget* widget) {
    clickOn(widget, widget->rect().center());
}

// A widget that is not visible fails the test and gets no click; the assertion leaves only this
// method, not the calling test.
void RealWindowTest::clickOn(QWidget* widget, QPoint local) {
    ASSERT_TRUE(widget->isVisible());
    XdoTool::clickAt(screenPointOf(widget, local));
    QApplication::processEvents();
}

void RealWindowTest::typeText(const QString& text) {
    XdoTool::type(text);
    QApplication::processEvents();
}

void RealWindowTest::pressKey(const QString& keysym) {
    XdoTool::key(keysym);
    QApplication::processEvents();
}

// The condition is tested before the clock, so it runs at least once, and once more after the last
// pause: with a limit of 100 ms, a failed test at 95 ms is followed by another at about 105 ms.
bool RealWindowTest::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QApplication::processEvents();
        if (done())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
}

QImage RealWindowTest::screenshot(const QString& name) {
    static const QString folder =
        QString(BRENLO_SCREENSHOT_DIR) + "/" + (XdoTool::windowManagerRuns() ? "openbox" : "bare");
    QDir().mkpath(folder);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString testName = test ? QString("%1.%2-").arg(test->test_suite_name(), test->name()) : "";
    // Names of parameterised tests hold slashes, which would point into folders that mkpath has
    // not made: "Buttons/FocusAfterButton" becomes "Buttons_FocusAfterButton".
    testName.replace('/', '_');
    const QString file = folder + "/" + testName + name + ".png";
    QApplication::processEvents();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (shot.isNull() || !shot.save(file, "PNG"))
        ADD_FAILURE() << "cannot save the screenshot " << file.toStdString();
    return shot;
}

std::string RealWindowTest::makeSampleRoot(const std::string& folder, int practices,
                                           int transactions) {
    const std::string root = fx.path(folder);
    const std::string passwordFile = fx.path(folder + "-password");
    samplePassword = "sample-pass";
    QFile file(QString::fromStdString(passwordFile));
    // The file is limited to its owner before the password goes in. A failure is thrown because
    // gtest's ASSERT macros cannot be used in a function that returns a value.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error("cannot write the password file");
    file.write(QByteArray::fromStdString(samplePassword + "\n"));
    file.close();
    XdoTool::run(BRENLO_STORE_TOOL,
                 {"sample", QString::fromStdString(root), "--practices", QString::number(practices),
                  "--transactions", QString::number(transactions), "--seed", "5", "--password-file",
                  QString::fromStdString(passwordFile), "--fast-hash"});
    fx.writeRegistry(root);
    return root;
}
