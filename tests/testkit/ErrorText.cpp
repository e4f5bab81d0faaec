#include "ErrorText.h"

#include "rtl/SysUtils.h"

namespace testkit {

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.message();
    }
    return "(no error)";
}

std::string classOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& e) {
        return e.className();
    }
    return "(no error)";
}

} // namespace testkit
