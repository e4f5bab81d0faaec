/*
 * Keeps one login hook for the whole process in a function-local static, built at first use.
 */
#include "db/LoginHook.h"

#include <utility>

namespace {
TLoginDialogProc& installedProc() {
    static TLoginDialogProc proc;
    return proc;
}
} // namespace

void setLoginDialogProc(TLoginDialogProc proc) {
    installedProc() = std::move(proc);
}

const TLoginDialogProc& loginDialogProc() {
    return installedProc();
}
