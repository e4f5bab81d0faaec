// The table view inside TDBGrid that shows the window's rows. It moves nothing by itself: every
// key, click and wheel turn is handed to the grid through the callbacks (a callback returning
// false lets the event go on as unhandled). Its own vertical scroll bar is off, since its model
// never holds more rows than fit; the horizontal one scrolls the columns.
#pragma once

#include <QTableView>

#include <functional>

class TGridCellView : public QTableView {
    Q_OBJECT
public:
    explicit TGridCellView(QWidget* parent = nullptr);

    std::function<bool(QKeyEvent*)> onKey;
    std::function<void(QMouseEvent*)> onMousePress;
    std::function<void(QMouseEvent*)> onMouseDoubleClick;
    std::function<bool(QWheelEvent*)> onWheel;
    std::function<void()> onViewportResized;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
