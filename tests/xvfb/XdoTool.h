// Real input and outside views of the X display through the xdotool and xwininfo programs:
// the pointer moves and clicks, keys and typed text reach whichever window X gives them to,
// exactly as an operator's would. Each call runs its program to the end (bounded) and throws
// std::runtime_error when it fails, so a test reports the program's own complaint.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class XdoTool {
public:
    // Moves the pointer to a point of the screen (X pixels) and clicks the left button.
    static void clickAt(QPoint screenPoint);
    // Moves the pointer there without a click.
    static void moveTo(QPoint screenPoint);
    // Types the text into the window that has the X input focus.
    static void type(const QString& text);
    // Presses and releases one key by its keysym name ("Return", "Down", "ctrl+a").
    static void key(const QString& keysym);

    // The visible windows whose name matches the regular expression, as X window ids.
    static QStringList visibleWindowsNamed(const QString& pattern);
    static QString windowName(const QString& windowId);
    // The window's place and size as the X server has them (xwininfo's absolute position).
    static QRect windowGeometry(const QString& windowId);
    // xdotool's own report of the window's place and size.
    static QRect xdotoolGeometry(const QString& windowId);
    // The place and size of the window's outermost ancestor below the root window: the window
    // manager's frame around it, or the window itself when nothing frames it.
    static QRect outerGeometry(const QString& windowId);
    // Whether a window manager runs on the display (it names its check window on the root).
    static bool windowManagerRuns();

    // Runs the program with the arguments; its standard output, or an exception when it
    // fails or takes longer than a few seconds.
    static QString run(const QString& program, const QStringList& arguments);
};
