// The hook through which a connection asks for a login. The window layer installs its
// "Database Login" dialog here at start; tests install an answer. Without a hook installed a
// login cannot be asked, and the connect is refused as if the dialog had been cancelled.
#pragma once

#include <QString>

#include <functional>

// Shows the login for the connection named `databaseName`, starting with `userName`; returns
// true and the entered values when accepted, false when refused.
using TLoginDialogProc =
    std::function<bool(const QString& databaseName, QString& userName, QString& password)>;

void setLoginDialogProc(TLoginDialogProc proc);
const TLoginDialogProc& loginDialogProc();
