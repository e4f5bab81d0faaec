// Accepts a text for a field only when the field could take it as typed: every character one
// that the field calls valid (a digit for a number field, ...) and, for a string field, no more
// characters than its Size. A longer text is refused whole, never cut (pasting included).
#pragma once

#include "db/Field.h"

#include <QPointer>
#include <QValidator>

class TFieldTextValidator : public QValidator {
    Q_OBJECT
public:
    explicit TFieldTextValidator(QObject* parent = nullptr);
    void setField(TField* field);
    State validate(QString& input, int& pos) const override;

private:
    QPointer<TField> m_field;
};
