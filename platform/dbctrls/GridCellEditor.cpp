/*
 * Tracks through m_pending whether the text shown is the operator's or the field's. textEdited
 * fires for user edits but not for setText(), so loading a text never marks it pending by itself.
 * start() binds the field to editor and validator alike, writeToField() and undo() settle pending
 * text, and finish() unbinds both.
 */
#include "dbctrls/GridCellEditor.h"

#include "db/Field.h"
#include "dbctrls/FieldTextValidator.h"

TGridCellEditor::TGridCellEditor(QWidget* parent)
    : QLineEdit(parent), m_validator(new TFieldTextValidator(this)) {
    setFrame(false);
    setValidator(m_validator);
    hide();
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_pending = true;
        emit typed();
    });
}

void TGridCellEditor::start(TField* field, int column, const QString& typed) {
    m_field = field;
    m_column = column;
    m_validator->setField(field);
    m_active = true;
    if (typed.isEmpty()) {
        setText(field ? field->displayText() : QString());
        selectAll();
        m_pending = false;
    } else {
        setText(typed);
        // The cursor goes behind the first character without selecting it, so the next keystroke
        // appends instead of replacing it.
        end(false);
        m_pending = true;
    }
    show();
    setFocus(Qt::OtherFocusReason);
}

void TGridCellEditor::finish() {
    m_active = false;
    m_pending = false;
    m_field = nullptr;
    m_validator->setField(nullptr);
    m_column = -1;
    hide();
}

void TGridCellEditor::writeToField() {
    if (!m_active || !m_pending || !m_field)
        return;
    m_field->setText(text());
    m_pending = false;
}

void TGridCellEditor::undo() {
    setText(m_field ? m_field->displayText() : QString());
    selectAll();
    m_pending = false;
}

void TGridCellEditor::reload() {
    if (m_active && !m_pending)
        undo();
}
