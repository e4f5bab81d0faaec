// The real-window tests: one application object on the X display named by DISPLAY (xcb),
// as the program runs; ctest starts them under xvfb-run on a 1024 x 768 screen.
#include "ui/Application.h"
#include "ui/LoginDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "These tests need an X display: run them under xvfb-run.\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    TApplication application(argc, argv);
    installLoginDialog();
    return RUN_ALL_TESTS();
}
