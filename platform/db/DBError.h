// The platform's database error. For a named component its message is "%s: %s", the
// component's name and then the text; without a component, the text alone.
#pragma once

#include "rtl/SysUtils.h"

#include <string>

class EDatabaseError : public Exception {
public:
    explicit EDatabaseError(const std::string& message) : Exception(message) {}
    EDatabaseError(const std::string& component, const std::string& text)
        : Exception(component.empty() ? text : component + ": " + text) {}
    const char* className() const override { return "EDatabaseError"; }
};
