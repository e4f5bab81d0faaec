// The signal bridge: each of the three signals closes the window through its close(); a close
// the window refuses keeps it open, and the next signal tries again.
#include "ui/CloseOnSignal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

class RefusingWindow : public QWidget {
public:
    int closeRequests = 0;
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeRequests;
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

// Pumps events until the window has seen `requests` close requests, for two seconds at most.
bool waitForCloseRequests(const RefusingWindow& window, int requests) {
    QElapsedTimer clock;
    clock.start();
    while (window.closeRequests < requests && clock.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return window.closeRequests >= requests;
}

struct SignalCase {
    int number;
    const char* name;
};

class CloseOnSignalTest : public ::testing::TestWithParam<SignalCase> {};

} // namespace

TEST_P(CloseOnSignalTest, ClosesTheWindowOrLeavesItOpenWhenTheCloseIsRefused) {
    RefusingWindow window;
    window.show();
    const CloseOnSignal bridge(&window);

    window.refuse = true;
    ASSERT_EQ(::kill(::getpid(), GetParam().number), 0);
    ASSERT_TRUE(waitForCloseRequests(window, 1)) << "no close after " << GetParam().name;
    EXPECT_TRUE(window.isVisible()) << "a refused close keeps the window";

    window.refuse = false;
    ASSERT_EQ(::kill(::getpid(), GetParam().number), 0);
    ASSERT_TRUE(waitForCloseRequests(window, 2)) << "a second signal tries again";
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseOnSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, "SIGTERM"},
                                           SignalCase{SIGINT, "SIGINT"},
                                           SignalCase{SIGHUP, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<SignalCase>& signal) {
                             return std::string(signal.param.name);
                         });
