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

class QWidget;

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    void handleException(const std::exception& e);
    // Runs f, passing any exception it raises to handleException().
    void guarded(const std::function<void()>& f);

    // The error box text for a message: a full stop added by the rule above.
    static QString errorBoxText(const QString& message);

private:
    QString m_title;
};

extern TApplication* Application;
