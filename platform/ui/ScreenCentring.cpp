#include "ui/ScreenCentring.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include <xcb/xcb.h>

namespace {

// The X window that an event of the window's own is about, or 0 for any other event: the
// window manager's framing (reparenting, the frame extents property, the configure it sends
// and the mapping) is what tells the frame.
xcb_window_t windowOfFrameEvent(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7F) {
    case XCB_PROPERTY_NOTIFY:
        return reinterpret_cast<const xcb_property_notify_event_t*>(event)->window;
    case XCB_CONFIGURE_NOTIFY:
        return reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window;
    case XCB_REPARENT_NOTIFY:
        return reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->window;
    case XCB_MAP_NOTIFY:
        return reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
    default:
        return 0;
    }
}

// A window shown maximised, minimised or full screen keeps the place its state gives it.
bool placedByItsState(const QWidget* window) {
    return window->windowState() &
           (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen);
}

} // namespace

TScreenCentring::TScreenCentring(QWidget* window, QSize outerSize)
    : QObject(window), m_window(window), m_outerSize(outerSize) {}

TScreenCentring::~TScreenCentring() {
    stopWatching();
}

void TScreenCentring::placeAtFirstShow() {
    if (placedByItsState(m_window))
        return;
    // A platform that draws the frame itself knows it already; a window manager frames the
    // window only once it is mapped.
    place(reportedFrame(false).value_or(QMargins()));
    if (!m_frameUsed.isNull() || m_watching)
        return;
    m_watching = true;
    m_window->installEventFilter(this);
    if (QWindow* handle = m_window->windowHandle())
        handle->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

// While a window manager frames the window it may have sized the frame only in part (Qt then
// reports margins that are negative): a frame reported later counts once the window is mapped
// in it.
std::optional<QMargins> TScreenCentring::reportedFrame(bool onceMapped) const {
    const QWindow* handle = m_window->windowHandle();
    if (!handle || (onceMapped && !handle->isExposed()))
        return std::nullopt;
    const QMargins frame = handle->frameMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return std::nullopt;
    return frame;
}

void TScreenCentring::place(QMargins frame) {
    m_frameUsed = frame;
    const QSize inside(std::max(1, m_outerSize.width() - frame.left() - frame.right()),
                       std::max(1, m_outerSize.height() - frame.top() - frame.bottom()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        m_window->resize(inside);
        return;
    }
    const QRect full = screen->geometry();
    const QPoint outerTopLeft(full.x() + std::max(0, (full.width() - m_outerSize.width()) / 2),
                              full.y() + std::max(0, (full.height() - m_outerSize.height()) / 2));
    // The inside is placed, not the frame: the widget's own idea of its frame may not yet
    // have caught up with the one the window manager has just reported.
    m_window->setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), inside));
}

void TScreenCentring::placeAgainIfTheFrameChanged() {
    if (!m_watching)
        return;
    if (placedByItsState(m_window)) {
        stopWatching();
        return;
    }
    const std::optional<QMargins> frame = reportedFrame(true);
    if (!frame || *frame == m_frameUsed)
        return;
    // Once: the frame the window manager gave is the window's from here on, and where the
    // operator then puts the window is where it stays.
    stopWatching();
    place(*frame);
}

void TScreenCentring::stopWatching() {
    if (!m_watching)
        return;
    m_watching = false;
    m_window->removeEventFilter(this);
    if (QWindow* handle = m_window->windowHandle())
        handle->removeEventFilter(this);
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

// Qt's own handling of an event comes first (it learns the frame from it), so the look at the
// frame is queued behind it.
void TScreenCentring::queueLookAtTheFrame() {
    QMetaObject::invokeMethod(
        this, [this] { placeAgainIfTheFrameChanged(); }, Qt::QueuedConnection);
}

bool TScreenCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window || watched == m_window->windowHandle()) {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
            queueLookAtTheFrame();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TScreenCentring::nativeEventFilter(const QByteArray& eventType, void* message,
                                        qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t" || !m_window->internalWinId())
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (windowOfFrameEvent(event) == static_cast<xcb_window_t>(m_window->internalWinId()))
        queueLookAtTheFrame();
    return false;
}
