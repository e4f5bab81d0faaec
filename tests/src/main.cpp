// The window tests run inside one application object, as the program does.
#include "InstallLoginDialog.h"

#include "ui/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Offscreen unless a platform is named, also while ctest only lists the tests.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    installLoginDialog();
    return RUN_ALL_TESTS();
}
