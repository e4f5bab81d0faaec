// Ends the program on SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a lost terminal) as closing
// its main window does: a row typed and not yet posted is posted, or its error is shown and
// the window stays. The signal handler only writes the signal's number to a pipe; the GUI
// thread, woken by the pipe, calls the window's close(). A close the window refuses leaves the
// program running, and a later signal tries again. One object at a time; the destructor puts
// the default actions back.
#pragma once

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

class CloseOnSignal : public QObject {
public:
    explicit CloseOnSignal(QWidget* window);
    ~CloseOnSignal() override;
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

private:
    void signalled();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
    bool m_closing = false;
};
