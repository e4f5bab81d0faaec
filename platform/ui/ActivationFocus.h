// Keeps a window's "no control has the focus" across its activation. Qt gives the focus of a
// window that becomes active again (a box over it closed, the operator came back from another
// window) to the control that last had it, or, when none had it, to the first control in tab
// order. The platform's windows give it back only to the control that had it: a window left
// with no focused control (the pressed button was disabled) stays so until the operator clicks
// a control or presses Tab. Made on a top-level window, owned by it.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class TActivationFocus : public QObject {
public:
    explicit TActivationFocus(QWidget* window);
    ~TActivationFocus() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    // Set when the window becomes active with no focused control, until the focus that Qt
    // then hands out has been taken back.
    bool m_activatedWithoutFocus = false;
};
