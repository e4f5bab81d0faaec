/*
 * Judges a text as Acceptable or Invalid, never Intermediate, so a line edit refuses a bad
 * keystroke or paste at once.
 */
#include "dbctrls/FieldTextValidator.h"

#include "db/Field.h"

TFieldTextValidator::TFieldTextValidator(QObject* parent) : QValidator(parent) {}

void TFieldTextValidator::setField(TField* field) {
    m_field = field;
}

QValidator::State TFieldTextValidator::validate(QString& input, int& pos) const {
    (void)pos;
    // Without a field, or after it is destroyed, any text passes.
    if (!m_field)
        return Acceptable;
    // A Size of 0 sets no limit; with Size 5, "abcde" passes and "abcdef" is refused.
    if (m_field->dataType() == TFieldType::ftString && m_field->size() > 0 &&
        input.size() > m_field->size())
        return Invalid;
    for (const QChar c : input)
        if (!m_field->isValidChar(c))
            return Invalid;
    return Acceptable;
}
