#include "dbctrls/GuardedAction.h"

#include "ui/Application.h"

#include <QtGlobal>

#include <exception>

// The flag is set as the wrapper's last step, so an exception from the action leaves it false,
// whether the application object or the local handler catches it.
bool runGuarded(const std::function<void()>& action) {
    bool completed = false;
    const auto wrapped = [&] {
        action();
        completed = true;
    };
    if (Application) {
        Application->guarded(wrapped);
        return completed;
    }
    try {
        wrapped();
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    }
    return completed;
}
