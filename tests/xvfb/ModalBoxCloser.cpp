/*
 * A repeating timer drives a small state machine: a box is noticed on one tick, read and pressed
 * once on a later one, then given time to go before it is closed by force. The state covers one
 * box at a time and starts afresh with the next. It needs a running event loop, such as the one a
 * modal box runs while its caller waits.
 */
#include "ModalBoxCloser.h"

#include "XdoTool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWindow>

#include <cmath>

namespace {

constexpr int kTickMs = 40;
constexpr int kTicksBeforeForcedClose = 100; // four seconds of real input

// Qt positions are device-independent while X counts pixels: at a ratio of 1.5 a global x of 101
// gives 151.5, rounded to 152.
QPoint screenPointOf(QWidget* widget) {
    const QPoint global = widget->mapToGlobal(widget->rect().center());
    const qreal ratio = widget->devicePixelRatioF();
    return QPoint(static_cast<int>(std::lround(global.x() * ratio)),
                  static_cast<int>(std::lround(global.y() * ratio)));
}

} // namespace

ModalBoxCloser::ModalBoxCloser(std::function<void(QMessageBox*)> onShown)
    : m_onShown(std::move(onShown)) {
    m_timer.setInterval(kTickMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
    m_timer.start();
}

void ModalBoxCloser::look() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        m_box = nullptr;
        return;
    }
    // m_box turns null when its box is destroyed, so a later box at the same address still counts
    // as new.
    if (box != m_box) {
        m_box = box;
        m_pressed = false;
        m_ticksSincePress = 0;
        return; // the next tick, once the box has been laid out and mapped
    }
    if (!m_pressed) {
        if (!box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        m_texts << box->text();
        m_captions << box->windowTitle();
        if (m_onShown)
            m_onShown(box);
        const Way way = m_ways.empty() ? Way::Click : m_ways.front();
        if (!m_ways.empty())
            m_ways.pop_front();
        m_pressed = true;
        // No exception may leave a timer's slot: a failing tool is recorded and the box closed.
        try {
            if (way == Way::ReturnKey) {
                XdoTool::key("Return");
            } else {
                // Without an OK button the first one is taken; with no button at all nothing is
                // clicked and the tick limit ends the box.
                QAbstractButton* button = box->button(QMessageBox::Ok);
                if (!button && !box->buttons().isEmpty())
                    button = box->buttons().first();
                if (button)
                    XdoTool::clickAt(screenPointOf(button));
            }
        } catch (const std::exception& error) {
            m_errors << QString::fromLocal8Bit(error.what());
            ++m_forced;
            box->done(QMessageBox::Ok);
        }
        return;
    }
    if (++m_ticksSincePress >= kTicksBeforeForcedClose) {
        ++m_forced;
        box->done(QMessageBox::Ok);
    }
}
