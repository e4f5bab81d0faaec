// The application object: holds the title (the program file's name without folder or
// extension), runs the message loop, and is the one place where failures of event handlers
// end up. Every handler that the window or a control runs goes through guarded(), which
// passes any exception to handleException(): EAbort is dropped silently; any other is shown in
// the error box (stop icon, OK, the title as caption, the message with a full stop added when
// it is not empty and its last character sorts after '.'). The loop then goes on.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QApplication;
class QWidget;

class TApplication {
public:
    // Creates the Qt application object, which this object owns; sets the global Application.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    QApplication* qtApplication() const { return m_qt.get(); }
    // Runs the message loop until the last window closes; returns its exit code (0).
    int run();

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    void handleException(const std::exception& e);
    // Runs f, passing any exception it raises to handleException().
    void guarded(const std::function<void()>& f);

    // The error box text for a message: a full stop added by the rule above.
    static QString errorBoxText(const QString& message);
    // The title the platform derives from the program file: its name without folder or
    // extension; "Brenlo" when the program's name is not known.
    static QString titleFromProgram(const char* argv0);

private:
    QString m_title;
    std::unique_ptr<QApplication> m_qt;
};

extern TApplication* Application;

// The last-resort handler for a failure during start-up: shows the "Application Error" box
// naming the exception's class and giving its message (also written to standard error), and
// returns the process exit code, 1.
int ShowApplicationError(const std::exception& e);
