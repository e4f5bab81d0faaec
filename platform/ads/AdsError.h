// A failure the store reported while dropping a connection. It is raised only after the
// connection has been marked disconnected; its message is the store's text.
#pragma once

#include "rtl/SysUtils.h"

class AdsError : public Exception {
public:
    using Exception::Exception;
    const char* className() const override { return "AdsError"; }
};
