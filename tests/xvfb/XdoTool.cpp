/*
 * Starts one outside program per call, waits for it and turns what it prints into Qt types. Most
 * methods go through run, which throws on a failed start, a timeout or a bad exit; the geometry
 * readers then pick numbers out of the text with matchedNumber, which throws when the expected
 * label is absent. No state is kept between calls, so the X server's state is the only link from
 * one call to the next.
 */
#include "XdoTool.h"

#include <QProcess>
#include <QRegularExpression>

#include <stdexcept>

namespace {

constexpr int kProgramTimeoutMs = 5000;

// The pattern's first capture group must hold the number; toInt would turn a group that is no
// number into 0.
int matchedNumber(const QString& text, const QString& pattern) {
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    if (!match.hasMatch())
        throw std::runtime_error("no '" + pattern.toStdString() + "' in: " + text.toStdString());
    return match.captured(1).toInt();
}

} // namespace

QString XdoTool::run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    const std::string command = (program + " " + arguments.join(' ')).toStdString();
    if (!process.waitForStarted(kProgramTimeoutMs))
        throw std::runtime_error("cannot start: " + command);
    if (!process.waitForFinished(kProgramTimeoutMs)) {
        process.kill();
        // Waits for the killed program to be gone before the QProcess object is destroyed.
        process.waitForFinished(kProgramTimeoutMs);
        throw std::runtime_error("did not end in time: " + command);
    }
    // A crash is tested apart from the exit code, because the code means nothing unless the
    // program ended normally.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("failed (" + std::to_string(process.exitCode()) + "): " + command +
                                 ": " + process.readAllStandardError().toStdString());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void XdoTool::clickAt(QPoint screenPoint) {
    // Move and click are one command, and --sync holds the click back until the pointer has moved.
    run("xdotool", {"mousemove", "--sync", QString::number(screenPoint.x()),
                    QString::number(screenPoint.y()), "click", "1"});
}

void XdoTool::moveTo(QPoint screenPoint) {
    run("xdotool", {"mousemove", "--sync", QString::number(screenPoint.x()),
                    QString::number(screenPoint.y())});
}

void XdoTool::type(const QString& text) {
    // The "--" ends the options, so a text such as "-5" is typed and not read as a switch.
    run("xdotool", {"type", "--delay", "2", "--", text});
}

void XdoTool::key(const QString& keysym) {
    run("xdotool", {"key", "--", keysym});
}

QStringList XdoTool::visibleWindowsNamed(const QString& pattern) {
    // xdotool search ends with exit code 1 when nothing matches: that is an empty answer.
    QProcess process;
    process.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
    if (!process.waitForFinished(kProgramTimeoutMs))
        throw std::runtime_error("xdotool search did not end in time");
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QString XdoTool::windowName(const QString& windowId) {
    return run("xdotool", {"getwindowname", windowId}).trimmed();
}

QRect XdoTool::windowGeometry(const QString& windowId) {
    const QString info = run("xwininfo", {"-id", windowId});
    // The sign is optional because a window partly off the screen's left or top edge has negative
    // coordinates.
    return QRect(matchedNumber(info, R"(Absolute upper-left X:\s+(-?\d+))"),
                 matchedNumber(info, R"(Absolute upper-left Y:\s+(-?\d+))"),
                 matchedNumber(info, R"(Width:\s+(\d+))"),
                 matchedNumber(info, R"(Height:\s+(\d+))"));
}

QRect XdoTool::xdotoolGeometry(const QString& windowId) {
    const QString info = run("xdotool", {"getwindowgeometry", windowId});
    return QRect(matchedNumber(info, R"(Position:\s+(-?\d+),)"),
                 matchedNumber(info, R"(Position:\s+-?\d+,(-?\d+))"),
                 matchedNumber(info, R"(Geometry:\s+(\d+)x)"),
                 matchedNumber(info, R"(Geometry:\s+\d+x(\d+))"));
}

// Climbs from parent to parent until the parent is the root window, then measures the window
// reached. An unframed window is measured in the first pass; a chain of more than 16 windows ends
// in an exception.
QRect XdoTool::outerGeometry(const QString& windowId) {
    QString window = windowId;
    for (int depth = 0; depth < 16; ++depth) {
        const QString tree = run("xwininfo", {"-tree", "-id", window});
        const QRegularExpressionMatch root =
            QRegularExpression(R"(Root window id:\s+(0x[0-9a-fA-F]+))").match(tree);
        const QRegularExpressionMatch parent =
            QRegularExpression(R"(Parent window id:\s+(0x[0-9a-fA-F]+))").match(tree);
        if (!root.hasMatch() || !parent.hasMatch())
            throw std::runtime_error("no parent in: " + tree.toStdString());
        if (parent.captured(1) == root.captured(1))
            return windowGeometry(window);
        window = parent.captured(1);
    }
    throw std::runtime_error("no top-level ancestor of " + windowId.toStdString());
}

bool XdoTool::windowManagerRuns() {
    // Only a property that is set prints "window id", so the text decides.
    return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
}
