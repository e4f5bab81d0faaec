// Places a top-level window at its first show as the platform's forms with poScreenCenter do:
// the window's outer size, border and title bar included, is the size given, and the window is
// centred on the primary screen by that outer size, never at a negative position. Under a window
// manager the frame is known only once the manager has framed the mapped window and says so
// (_NET_FRAME_EXTENTS, or the window's first frame change): the window is placed at once with
// the frame known then (none, before it is mapped), and placed again, once, when the frame the
// window manager reports differs from the one used. Without a window manager there is no frame
// and the window itself has the outer size. A window shown maximised, minimised or full screen
// is not placed. Made on the window, owned by it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QSize>

#include <optional>

class QWidget;

class TScreenCentring : public QObject, public QAbstractNativeEventFilter {
public:
    TScreenCentring(QWidget* window, QSize outerSize);
    ~TScreenCentring() override;

    // Places the window by the frame known now and watches for the window manager's frame.
    void placeAtFirstShow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::optional<QMargins> reportedFrame(bool onceMapped) const;
    void place(QMargins frame);
    void placeAgainIfTheFrameChanged();
    void queueLookAtTheFrame();
    void stopWatching();

    QWidget* m_window;
    QSize m_outerSize;
    QMargins m_frameUsed;
    bool m_watching = false;
};
