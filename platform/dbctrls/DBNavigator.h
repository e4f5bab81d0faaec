// TDBNavigator: the bar of ten buttons that move and edit its data set (first, prior, next,
// last, insert, delete, edit, post, cancel, refresh). Each button is enabled only where it can
// act: all off while the data set is closed; first/prior off at the beginning of the table,
// next/last off at its end; insert whenever the data set can be changed, and delete and edit
// then too when there is a row (edit in browse state only; insert and delete also while a row
// is pending, which the data set ends first); post and cancel only while editing or inserting;
// refresh always. The buttons take no focus, so Tab never reaches them. Delete asks "Delete
// record?" first (ConfirmDelete), the same question the grid asks. Every click runs guarded: a
// failure goes to the error box.
#pragma once

#include "dbctrls/ControlDataLink.h"

#include <QWidget>

#include <array>

class QToolButton;
class TDataSource;

enum class TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    static constexpr int ButtonCount = 10;

    explicit TDBNavigator(QWidget* parent = nullptr);
    ~TDBNavigator() override;

    TDataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(TDataSource* source);

    bool confirmDelete() const { return m_confirmDelete; }
    void setConfirmDelete(bool value) { m_confirmDelete = value; }

    QToolButton* button(TNavigateBtn which) const;
    // What a press of the button does (also for a press made by the program).
    void btnClick(TNavigateBtn which);

private:
    void updateButtons();
    bool canAct(TNavigateBtn which) const;

    TControlDataLink m_link;
    std::array<QToolButton*, ButtonCount> m_buttons{};
    bool m_confirmDelete = true;
};
