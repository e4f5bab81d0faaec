// The window tests run inside one application object, as the program does.
#include "ui/Application.h"
#include "ui/LoginDialog.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    installLoginDialog();
    return RUN_ALL_TESTS();
}
