// The radio group: a frame titled by its caption holding one column of radio buttons, one per
// item. ItemIndex is the chosen item, -1 for none (the start). OnClick runs whenever ItemIndex
// changes, whether the operator chose another item or the program set it, and ItemIndex
// already holds the new item when it runs; choosing the item already chosen raises nothing.
// OnClick runs through the application's guarded(), so its failures reach the error box.
// Tab enters the group at its chosen item (the first when none is chosen); arrow keys move.
// The caption stands on the top edge of the frame, breaking its line, as a group box shows it
// on the platform, whatever the style draws for a group box's title.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QRadioButton;
class QVBoxLayout;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QString caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }

    QStringList items() const { return m_items; }
    // Replaces the items; the choice is cleared without raising OnClick.
    void setItems(const QStringList& items);

    int ItemIndex() const { return m_itemIndex; }
    int itemIndex() const { return m_itemIndex; }
    // Chooses the item (-1 for none); raises OnClick when the index changes. An index out of
    // range counts as -1.
    void setItemIndex(int index);

    QRadioButton* button(int index) const;

    std::function<void()> OnClick;

    // Where the frame runs and where the caption stands on its top edge, in the group's own
    // coordinates.
    QRect frameRect() const;
    QRect captionRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void chosenByOperator(int index);
    void showChoice();
    void raiseClick();

    QStringList m_items;
    std::vector<QRadioButton*> m_buttons;
    QVBoxLayout* m_layout;
    int m_itemIndex = -1;
};
