/*
 * Wraps Qt's event dispatch so that an exception from a handler ends in handleException().
 */
#include "ui/GuardedQApplication.h"

#include "rtl/SysUtils.h"
#include "ui/Application.h"

GuardedQApplication::GuardedQApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedQApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (Application)
            Application->handleException(e);
    } catch (...) {
        if (Application)
            Application->handleException(Exception("Unknown exception"));
    }
    // Reached only after an exception, which is dropped silently when Application is null.
    return false;
}
