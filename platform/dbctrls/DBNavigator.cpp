/*
 * Keeps a row of tool buttons in step with a data set and turns their clicks into calls on it.
 * Link notifications, a change of source and the source's destruction all lead to updateButtons(),
 * which asks canAct() about each button. A click passes through btnClick(), which makes the call
 * under runGuarded() and then updates the buttons again. The enum value doubles as the index into
 * the looks table and the button array, so all three must keep the same order.
 */
#include "dbctrls/DBNavigator.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "dbctrls/DeleteQuestion.h"
#include "dbctrls/GuardedAction.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

struct ButtonLook {
    const char* glyph;
    const char* hint;
};

// In TNavigateBtn order.
constexpr ButtonLook kLooks[TDBNavigator::ButtonCount] = {
    {"|\u25C0", "First record"}, {"\u25C0", "Prior record"}, {"\u25B6", "Next record"},
    {"\u25B6|", "Last record"},  {"+", "Insert record"},     {"\u2212", "Delete record"},
    {"\u25B2", "Edit record"},   {"\u2713", "Post edit"},    {"\u2717", "Cancel edit"},
    {"\u21BB", "Refresh data"},
};

std::size_t slot(TNavigateBtn which) {
    return static_cast<std::size_t>(which);
}

} // namespace

TDBNavigator::TDBNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(kLooks[i].glyph));
        b->setToolTip(QString::fromUtf8(kLooks[i].hint));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumSize(8, 8);
        // Copied into the lambda by value: each button keeps its own action after the loop has
        // moved on.
        const auto which = static_cast<TNavigateBtn>(i);
        connect(b, &QToolButton::clicked, this, [this, which] { btnClick(which); });
        layout->addWidget(b);
        m_buttons[i] = b;
    }
    setFocusPolicy(Qt::NoFocus);

    // All four notifications get the same full update, since a move, an edit or a closing can each
    // change several buttons at once.
    m_link.onActiveChanged = [this] { updateButtons(); };
    m_link.onDataSetChanged = [this] { updateButtons(); };
    m_link.onDataSetScrolled = [this](int) { updateButtons(); };
    m_link.onEditingChanged = [this] { updateButtons(); };
    updateButtons();
}

TDBNavigator::~TDBNavigator() {
    // Detaching happens in the destructor body, while the members and the child buttons still
    // exist, so a callback raised by it can still run updateButtons().
    m_link.setDataSource(nullptr);
}

void TDBNavigator::setDataSource(TDataSource* source) {
    // Dropping the old connection keeps a former source from triggering updates, and setting the
    // same source twice from connecting it twice.
    if (TDataSource* old = m_link.dataSource())
        disconnect(old, &QObject::destroyed, this, nullptr);
    m_link.setDataSource(source);
    if (source)
        connect(source, &QObject::destroyed, this, [this] { updateButtons(); });
    updateButtons();
}

QToolButton* TDBNavigator::button(TNavigateBtn which) const {
    return m_buttons[slot(which)];
}

bool TDBNavigator::canAct(TNavigateBtn which) const {
    // A link that is not active yields no data set, which disables every button, refresh included.
    const TDataSet* dataSet = m_link.active() ? m_link.dataSet() : nullptr;
    if (!dataSet)
        return false;
    const bool browsing = dataSet->state() == TDataSetState::dsBrowse;
    // This comes from the link, while browsing comes from the data set's own state. Edit needs the
    // browse state, so it is off while a row is pending.
    const bool editing = m_link.editing();
    const bool modifiable = dataSet->canModify();
    switch (which) {
    case TNavigateBtn::nbFirst:
    case TNavigateBtn::nbPrior:
        return !dataSet->bof();
    case TNavigateBtn::nbNext:
    case TNavigateBtn::nbLast:
        return !dataSet->eof();
    // Insert, delete and refresh stay usable while a row is pending: the data set ends the
    // pending row first (refresh and insert post it; delete drops a new row or deletes the
    // edited one, after the question).
    case TNavigateBtn::nbInsert:
        return modifiable;
    case TNavigateBtn::nbDelete:
        return modifiable && !dataSet->isEmpty();
    case TNavigateBtn::nbEdit:
        return browsing && modifiable && !dataSet->isEmpty();
    case TNavigateBtn::nbPost:
    case TNavigateBtn::nbCancel:
        return editing;
    case TNavigateBtn::nbRefresh:
        return true;
    }
    // Reached only by a value outside the enumeration.
    return false;
}

void TDBNavigator::updateButtons() {
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setEnabled(canAct(static_cast<TNavigateBtn>(i)));
}

void TDBNavigator::btnClick(TNavigateBtn which) {
    // Only an inactive link is filtered out here. canAct() is not consulted, so a call from the
    // program reaches the data set even when the button is disabled, and any failure is left to
    // the guard.
    TDataSet* dataSet = m_link.active() ? m_link.dataSet() : nullptr;
    if (!dataSet)
        return;
    runGuarded([&] {
        switch (which) {
        case TNavigateBtn::nbFirst:
            dataSet->first();
            break;
        case TNavigateBtn::nbPrior:
            dataSet->prior();
            break;
        case TNavigateBtn::nbNext:
            dataSet->next();
            break;
        case TNavigateBtn::nbLast:
            dataSet->last();
            break;
        case TNavigateBtn::nbInsert:
            dataSet->insert();
            break;
        case TNavigateBtn::nbDelete:
            // With confirmation switched off the short circuit skips the question; otherwise a
            // refusal ends the action without touching the data set.
            if (!m_confirmDelete || askDeleteRecord())
                dataSet->remove();
            break;
        case TNavigateBtn::nbEdit:
            dataSet->edit();
            break;
        case TNavigateBtn::nbPost:
            dataSet->post();
            break;
        case TNavigateBtn::nbCancel:
            dataSet->cancel();
            break;
        case TNavigateBtn::nbRefresh:
            dataSet->refresh();
            break;
        }
    });
    // A failed action may leave the data set where no notification reported it.
    updateButtons();
}
