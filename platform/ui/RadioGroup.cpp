#include "ui/RadioGroup.h"

#include "ui/Application.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int kCaptionIndent = 8;  // from the frame's left edge to the caption's gap
constexpr int kCaptionPadding = 2; // the gap in the line on either side of the text

// A radio button that answers a click anywhere in its row, as the platform's buttons do, not
// only on its circle and text.
class GroupRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), m_layout(new QVBoxLayout(this)) {
    // Not NoFocus, so that the form can place the group in its tab order; the focus itself
    // always goes on to the proxy button.
    setFocusPolicy(Qt::TabFocus);
    // The buttons share the frame's inside evenly, as the platform's radio group lays them
    // out, so that every item fits whatever the style's spacing.
    m_layout->setContentsMargins(8, 2, 8, 2);
    m_layout->setSpacing(0);
}

void TRadioGroup::setItems(const QStringList& items) {
    for (QRadioButton* b : m_buttons)
        delete b;
    m_buttons.clear();
    m_items = items;
    m_itemIndex = -1;
    for (int i = 0; i < items.size(); ++i) {
        QRadioButton* b = new GroupRadioButton(items[i], this);
        // The group keeps the choice itself, so that "none chosen" can be shown.
        b->setAutoExclusive(false);
        b->installEventFilter(this);
        connect(b, &QRadioButton::clicked, this, [this, i] { chosenByOperator(i); });
        m_layout->addWidget(b, 1);
        m_buttons.push_back(b);
    }
    showChoice();
}

QRadioButton* TRadioGroup::button(int index) const {
    return index >= 0 && index < static_cast<int>(m_buttons.size())
               ? m_buttons[static_cast<size_t>(index)]
               : nullptr;
}

void TRadioGroup::setItemIndex(int index) {
    if (!button(index))
        index = -1;
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    showChoice();
    raiseClick();
}

void TRadioGroup::chosenByOperator(int index) {
    // A click on the chosen item would uncheck it; the choice stays.
    if (index == m_itemIndex) {
        showChoice();
        return;
    }
    m_itemIndex = index;
    showChoice();
    raiseClick();
}

// Arrow keys move the choice to the item before or after the focused one, round the list.
bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || m_buttons.empty())
        return QGroupBox::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    int step = 0;
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Left)
        step = -1;
    else if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Right)
        step = 1;
    if (step == 0 || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QGroupBox::eventFilter(watched, event);
    const auto found = std::find(m_buttons.begin(), m_buttons.end(), watched);
    if (found == m_buttons.end())
        return QGroupBox::eventFilter(watched, event);
    const int count = static_cast<int>(m_buttons.size());
    const int next = (static_cast<int>(found - m_buttons.begin()) + step + count) % count;
    m_buttons[static_cast<size_t>(next)]->setFocus(Qt::OtherFocusReason);
    chosenByOperator(next);
    return true;
}

void TRadioGroup::showChoice() {
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(static_cast<int>(i) == m_itemIndex);
    // Only one button is a Tab stop, the chosen one or else the first; the group hands Tab on
    // to it, like the platform's radio group.
    QRadioButton* stop = button(m_itemIndex >= 0 ? m_itemIndex : 0);
    for (QRadioButton* b : m_buttons)
        b->setFocusPolicy(b == stop ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusProxy(stop);
}

void TRadioGroup::raiseClick() {
    if (!OnClick)
        return;
    if (Application)
        Application->guarded(OnClick);
    else
        OnClick();
}

QRect TRadioGroup::frameRect() const {
    QRect frame = rect();
    frame.setTop(fontMetrics().height() / 2);
    return frame;
}

QRect TRadioGroup::captionRect() const {
    if (caption().isEmpty())
        return {};
    const QFontMetrics metrics = fontMetrics();
    const int width = metrics.horizontalAdvance(caption()) + 2 * kCaptionPadding;
    return QRect(kCaptionIndent, 0,
                 std::min(width, std::max(0, this->width() - 2 * kCaptionIndent)),
                 metrics.height());
}

void TRadioGroup::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // An etched line, as the platform draws a group's frame; a style's own group box frame
    // would leave room above it for a title of its own.
    qDrawShadeRect(&painter, frameRect(), palette(), true, 1, 0);
    const QRect captionArea = captionRect();
    if (captionArea.isEmpty())
        return;
    // The caption breaks the frame's line: the window's face behind it, then the text.
    painter.fillRect(captionArea, palette().brush(backgroundRole()));
    style()->drawItemText(&painter, captionArea, Qt::AlignCenter, palette(), isEnabled(), caption(),
                          QPalette::WindowText);
}
