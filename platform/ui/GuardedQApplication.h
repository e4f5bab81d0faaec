// The Qt application object of the program. Its notify() is the last line around the
// dispatch of every event: an exception that a handler lets escape goes to the application's
// exception handler instead of ending the program, and the message loop goes on.
#pragma once

#include <QApplication>

class GuardedQApplication : public QApplication {
public:
    GuardedQApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
