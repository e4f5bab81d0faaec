#include "ui/LoginDialog.h"

#include "db/LoginHook.h"

// Kept apart from the dialog so that only a program that installs the hook needs the data layer.
void installLoginDialog() {
    setLoginDialogProc(&LoginDialog);
}
