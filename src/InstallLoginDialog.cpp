/*
 * Passes the address of LoginDialog to the connections' login hook.
 */
#include "InstallLoginDialog.h"

#include "db/LoginHook.h"
#include "ui/LoginDialog.h"

void installLoginDialog() {
    setLoginDialogProc(&LoginDialog);
}
