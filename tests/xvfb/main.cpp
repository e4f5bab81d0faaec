// The real-window tests: one application object on the X display named by DISPLAY (xcb),
// as the program runs; ctest starts each case on an Xvfb server of its own with a 1024 x 768
// screen (run-on-xvfb.sh), without a window manager and with openbox. Listing needs no display.
#include "InstallLoginDialog.h"

#include "ui/Application.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "These tests need an X display: run them on an X server (Xvfb).\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    TApplication application(argc, argv);
    installLoginDialog();
    return RUN_ALL_TESTS();
}
