// The failure of a registry read: a value of a type that cannot be read as text, or a
// registry file that cannot be parsed where the value was asked for.
#pragma once

#include "rtl/SysUtils.h"

#include <string>

class ERegistryException : public Exception {
public:
    explicit ERegistryException(std::string message) : Exception(std::move(message)) {}
    const char* className() const override { return "ERegistryException"; }
};
