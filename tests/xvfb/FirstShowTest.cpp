// The first show on a real 1024 x 768 screen: the window centred at 77, 81 by its outer size
// 870 x 606, border and title bar included, captioned "Main", the root path of the registry
// file in Edit1 and the focus there. On a bare X server nothing frames the window, so the
// window itself has the outer size; under a window manager its frame has it.
#include "RealWindowTest.h"

#include "XdoTool.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>

TEST_F(RealWindowTest, FirstShowCentresTheWindowByItsOuterSizeAndShowsTheRegistryRootPath) {
    const std::string rootPath = "\\\\FILESRV\\Zudoriva\\Data\\";
    fx.writeRegistry(rootPath);
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
    const QRect outer(77, 81, 870, 606);

    makeWindow();
    const QStringList windows = XdoTool::visibleWindowsNamed("^Main$");
    ASSERT_EQ(windows.size(), 1) << windows.join(',').toStdString();
    const QString window = windows.first();
    EXPECT_EQ(XdoTool::windowName(window), "Main");
    EXPECT_EQ(form->windowTitle(), "Main");
    EXPECT_EQ(form->Edit1->text().toStdString(), rootPath);

    if (XdoTool::windowManagerRuns()) {
        // The frame comes once the window manager has framed the window; the window is then
        // made smaller by the frame and placed again, frame and all.
        ASSERT_TRUE(waitUntil([&] { return XdoTool::outerGeometry(window) == outer; }))
            << "the frame stands at " << XdoTool::outerGeometry(window).x() << ","
            << XdoTool::outerGeometry(window).y() << " " << XdoTool::outerGeometry(window).width()
            << "x" << XdoTool::outerGeometry(window).height();
        const QMargins frame = form->windowHandle()->frameMargins();
        EXPECT_FALSE(frame.isNull()) << "the window manager draws no frame";
        EXPECT_EQ(form->frameGeometry(), outer);
        EXPECT_EQ(form->geometry(), outer - frame);
        EXPECT_EQ(XdoTool::windowGeometry(window), outer - frame);
        EXPECT_TRUE(waitUntil([&] { return form->isActiveWindow(); }));
        EXPECT_EQ(QApplication::focusWidget(), form->Edit1);
    } else {
        EXPECT_EQ(form->frameGeometry(), outer);
        EXPECT_EQ(form->geometry(), outer) << "no frame without a window manager";
        EXPECT_EQ(XdoTool::windowGeometry(window), outer);
        EXPECT_EQ(XdoTool::xdotoolGeometry(window), outer);
        EXPECT_EQ(XdoTool::outerGeometry(window), outer);
        // With no window manager nothing makes the window the active one, so
        // QApplication::focusWidget() stays empty; the focus is the window's own.
    }
    EXPECT_EQ(form->focusWidget(), form->Edit1);

    // The screenshot shows the window where X says it is: outside its outer rectangle the
    // screen's root background, inside the window's face.
    const QImage shot = screenshot("first-show");
    ASSERT_EQ(shot.size(), QSize(1024, 768));
    const QRgb face = form->palette().color(QPalette::Window).rgb();
    const QRect inside = form->geometry();
    EXPECT_EQ(shot.pixel(inside.left() + 2, inside.bottom() - 5), face);
    EXPECT_EQ(shot.pixel(inside.right() - 3, inside.top() + 2), face);
    EXPECT_NE(shot.pixel(outer.left() - 1, outer.top() + 30), face);
    EXPECT_NE(shot.pixel(outer.right() + 1, outer.top() + 30), face);
    EXPECT_NE(shot.pixel(outer.left() + 30, outer.bottom() + 1), face);

    // Keys typed with the pointer over the window, before any click, land in Edit1.
    XdoTool::moveTo(QPoint(77 + 700, 81 + 500));
    XdoTool::key("End");
    XdoTool::type("Z");
    EXPECT_TRUE(waitUntil([&] { return form->Edit1->text().endsWith('Z'); }))
        << "Edit1 holds '" << form->Edit1->text().toStdString() << "'";
}
