// A connection's refusal of something asked of it in its present state: changing ConnectPath
// while connected, or connecting with no connect path.
#pragma once

#include "rtl/SysUtils.h"

class AdsConnectionError : public Exception {
public:
    using Exception::Exception;
    const char* className() const override { return "AdsConnectionError"; }
};
