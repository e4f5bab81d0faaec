#include "ErrorText.h"

#include "rtl/SysUtils.h"

namespace testkit {

namespace {

// Runs the action and tells what `describe` says of the Exception it raised.
std::string raised(const std::function<void()>& action,
                   const std::function<std::string(const Exception&)>& describe) {
    try {
        action();
    } catch (const Exception& e) {
        return describe(e);
    }
    return "(no error)";
}

} // namespace

std::string errorOf(const std::function<void()>& action) {
    return raised(action, [](const Exception& e) { return e.message(); });
}

std::string classOf(const std::function<void()>& action) {
    return raised(action, [](const Exception& e) { return std::string(e.className()); });
}

} // namespace testkit
