// The first show on a real 1024 x 768 screen with no window manager: the window centred at
// 77, 81 by its outer size 870 x 606 (no frame, so the window itself has that size), captioned
// "Main", the root path of the registry file in Edit1 and the focus there.
#include "RealWindowTest.h"

#include "XdoTool.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QScreen>

TEST_F(RealWindowTest, FirstShowCentresTheWindowAndShowsTheRegistryRootPath) {
    const std::string rootPath = "\\\\FILESRV\\Zudoriva\\Data\\";
    fx.writeRegistry(rootPath);
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));

    makeWindow();

    // As the program sees itself.
    EXPECT_EQ(form->windowTitle(), "Main");
    EXPECT_EQ(form->frameGeometry(), QRect(77, 81, 870, 606));
    EXPECT_EQ(form->geometry(), QRect(77, 81, 870, 606)) << "no frame without a window manager";
    EXPECT_EQ(form->Edit1->text().toStdString(), rootPath);
    // The focus is the window's own: with no window manager nothing makes the window the
    // active one, so QApplication::focusWidget() stays empty.
    EXPECT_EQ(form->focusWidget(), form->Edit1);

    // As the X server has it.
    const QStringList windows = XdoTool::visibleWindowsNamed("^Main$");
    ASSERT_EQ(windows.size(), 1) << windows.join(',').toStdString();
    EXPECT_EQ(XdoTool::windowName(windows.first()), "Main");
    EXPECT_EQ(XdoTool::windowGeometry(windows.first()), QRect(77, 81, 870, 606));
    EXPECT_EQ(XdoTool::xdotoolGeometry(windows.first()), QRect(77, 81, 870, 606));

    // The screenshot shows the window where X says it is: the screen's root background
    // outside it, the window's face inside.
    const QString file = screenshot("first-show");
    const QImage shot(file);
    ASSERT_EQ(shot.size(), QSize(1024, 768));
    const QRgb face = form->palette().color(QPalette::Window).rgb();
    EXPECT_EQ(shot.pixel(77 + 2, 81 + 600), face);
    EXPECT_EQ(shot.pixel(77 + 866, 81 + 2), face);
    EXPECT_NE(shot.pixel(76, 81 + 2), face);
    EXPECT_NE(shot.pixel(77 + 870, 81 + 2), face);
    EXPECT_TRUE(QFileInfo(file).size() > 0);

    // Keys typed with the pointer over the window, before any click, land in Edit1.
    XdoTool::moveTo(QPoint(77 + 700, 81 + 500));
    XdoTool::key("End");
    XdoTool::type("Z");
    EXPECT_TRUE(waitUntil([&] { return form->Edit1->text().endsWith('Z'); }))
        << "Edit1 holds '" << form->Edit1->text().toStdString() << "'";
}
