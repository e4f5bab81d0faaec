// Closes the program's real modal message boxes with real input while a handler waits in the
// box's own event loop: a timer looks for the application's modal QMessageBox, records its
// caption and text once it is on screen, and presses its button by a pointer click or by the
// Return key, through the X server. A box that real input has not closed within a few seconds
// is closed by the program and counted, so that a test fails and never hangs.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class QMessageBox;

class ModalBoxCloser {
public:
    enum class Way { Click, ReturnKey };

    // `onShown` runs once for each box when it is on screen, before it is closed.
    explicit ModalBoxCloser(std::function<void(QMessageBox*)> onShown = {});

    // The way to close the next box; boxes with none queued are closed by a click.
    void closeNextBy(Way way) { m_ways.push_back(way); }

    QStringList texts() const { return m_texts; }
    QStringList captions() const { return m_captions; }
    int forcedCloses() const { return m_forced; }
    QStringList toolErrors() const { return m_errors; }

private:
    void look();

    std::function<void(QMessageBox*)> m_onShown;
    QTimer m_timer;
    std::deque<Way> m_ways;
    QPointer<QMessageBox> m_box;
    bool m_pressed = false;
    int m_ticksSincePress = 0;
    QStringList m_texts;
    QStringList m_captions;
    int m_forced = 0;
    QStringList m_errors;
};
