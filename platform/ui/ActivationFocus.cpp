#include "ui/ActivationFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

TActivationFocus::TActivationFocus(QWidget* window) : QObject(window), m_window(window) {
    // The focus that Qt hands out on activation reaches the control, not the window: the
    // application's events are watched, the window's own first among them.
    qApp->installEventFilter(this);
}

TActivationFocus::~TActivationFocus() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TActivationFocus::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate &&
        type != QEvent::FocusIn)
        return false;
    if (!m_window)
        return false;
    // Qt sends the activation to the window before it gives out the focus.
    if (watched == m_window) {
        if (type == QEvent::WindowActivate)
            m_activatedWithoutFocus = m_window->focusWidget() == nullptr;
        else if (type == QEvent::WindowDeactivate)
            m_activatedWithoutFocus = false;
        return false;
    }
    if (type != QEvent::FocusIn || !m_activatedWithoutFocus)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || !m_window->isAncestorOf(control))
        return false;
    m_activatedWithoutFocus = false;
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        return false;
    // The control never sees the focus: it is taken back before the control learns of it.
    control->clearFocus();
    return true;
}
