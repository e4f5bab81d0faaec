// The database error of the Advantage components: an EDatabaseError that carries the table
// store's error code. For a named table or query its message is "%s: %s" (the component's name,
// then the store's text); a refused connect carries the store's text alone.
#pragma once

#include "db/DBError.h"

class EADSDatabaseError : public EDatabaseError {
public:
    EADSDatabaseError(const std::string& component, int code, const std::string& text)
        : EDatabaseError(component, text), m_code(code) {}
    int errorCode() const { return m_code; } // the store's code; 0 for the components' own errors
    const char* className() const override { return "EADSDatabaseError"; }

private:
    int m_code;
};
