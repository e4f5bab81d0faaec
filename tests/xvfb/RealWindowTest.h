// The main window as a real X window (platform xcb, under Xvfb, bare or under openbox), driven
// by real pointer and key events through xdotool. After each piece of input the test pumps the
// event loop until the state it expects shows, for a few seconds at most. Modal boxes are the
// program's real ones, closed by a ModalBoxCloser; screenshots go to the build folder.
#pragma once

#include "ModalBoxCloser.h"
#include "PracticeFixture.h"
#include "Unit1.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>
#include <string>

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes and shows the window and waits until X has it on screen; FormShow reads the
    // registry file of the fixture.
    void makeWindow(const TPracticeDataSettings& settings = {});

    // Real input: a left click on the widget (at `local`, its centre when not given), typed
    // text and keys to the window that has the X input focus.
    void clickOn(QWidget* widget);
    void clickOn(QWidget* widget, QPoint local);
    void typeText(const QString& text);
    void pressKey(const QString& keysym);

    // Pumps events until `done` holds; false when it did not within `timeoutMs`.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000);

    // The whole screen as it is now, also saved as a PNG file in the screenshot folder: in
    // "bare" or "openbox" by the display's window manager, named by the test and `name`.
    static QImage screenshot(const QString& name);

    // A sample root data folder made by the store tool under the fixture's folder, its
    // dictionaries' password in a 0600 file; the registry file names it as the root path.
    std::string makeSampleRoot(const std::string& folder, int practices, int transactions);

    // The dictionaries' password of the last sample root.
    std::string samplePassword;

    PracticeFixture fx;
    std::unique_ptr<ModalBoxCloser> boxes;
    std::unique_ptr<TForm1> form;
};
