// The failure of the installation's settings: a settings file that cannot be used, or a
// password file that others may read. Its message is ANSI text like every Exception's.
#pragma once

#include "rtl/SysUtils.h"

#include <string>

class ESettingsError : public Exception {
public:
    explicit ESettingsError(std::string message) : Exception(std::move(message)) {}
    const char* className() const override { return "ESettingsError"; }
};
