/*
 * Gives fields their common reading and writing; the values themselves stay in the data set.
 * Readers take value() and format or parse it, while writers end in setValue, which checks the
 * state, the read-only flag and the value before the row changes. Subclasses adapt both directions
 * by overriding formatText and convert.
 */
#include "db/Field.h"

#include "db/DataSet.h"
#include "db/FieldErrors.h"

#include "ansi/CodePage.h"

#include <charconv>
#include <cmath>

const char* fieldTypeName(TFieldType type) {
    switch (type) {
    case TFieldType::ftString:
        return "String";
    case TFieldType::ftInteger:
        return "Integer";
    case TFieldType::ftAutoInc:
        return "AutoInc";
    case TFieldType::ftDate:
        return "Date";
    case TFieldType::ftFloat:
        return "Float";
    case TFieldType::ftCurrency:
        return "Currency";
    case TFieldType::ftBoolean:
        return "Boolean";
    case TFieldType::ftUnknown:
        break;
    }
    return "Unknown";
}

TField::TField(QObject* owner) : QObject(owner) {}

TField::~TField() {
    if (m_dataSet)
        m_dataSet->removeField(this);
}

void TField::setDataSet(TDataSet* dataSet) {
    if (dataSet == m_dataSet)
        return;
    // Leaving an open data set is refused here, before either data set's field list changes.
    if (m_dataSet && m_dataSet->active())
        throw EDatabaseError(ansi::toAnsi(m_dataSet->name()),
                             "Cannot perform this operation on an open dataset");
    if (dataSet)
        dataSet->addField(this); // refuses an open data set before anything changes
    if (m_dataSet)
        m_dataSet->removeField(this);
    m_dataSet = dataSet;
    // The definition index belonged to the previous data set, so the field counts as unbound
    // again.
    m_fieldNo = -1;
}

int TField::index() const {
    if (!m_dataSet)
        return -1;
    const auto& fields = m_dataSet->fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == this)
            return static_cast<int>(i);
    }
    return -1;
}

// Without a data set the value is null, so isNull() is true, asString() gives "" and asInteger()
// gives 0.
TValue TField::value() const {
    return m_dataSet ? m_dataSet->fieldValue(this) : TValue{};
}

bool TField::isNull() const {
    return ::isNull(value());
}

std::string TField::asString() const {
    return ansi::toAnsi(formatText(value()));
}

std::int64_t TField::asInteger() const {
    const TValue v = value();
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (const auto* r = std::get_if<double>(&v))
        return std::llround(*r);
    if (const auto* s = std::get_if<std::string>(&v)) {
        const std::string text = trimmedText(*s);
        std::int64_t result = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
        // The whole trimmed text must be a number: for "12a" parsing stops at the "a" and the call
        // raises. Empty text raises too, unlike null.
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            raiseFieldError(*this, "'" + *s + "' is not a valid integer value for field '" +
                                       ansi::toAnsi(m_fieldName) + "'");
        return result;
    }
    // Null reads as 0, so a caller that must tell the two apart has to ask isNull().
    return 0;
}

QString TField::displayText() const {
    return formatText(value());
}

QString TField::displayTextAt(int windowRow) const {
    return formatText(m_dataSet ? m_dataSet->fieldValueAt(this, windowRow) : TValue{});
}

void TField::setValue(const TValue& v) {
    if (!m_dataSet || (m_dataSet->state() != TDataSetState::dsEdit &&
                       m_dataSet->state() != TDataSetState::dsInsert))
        raiseFieldError(*this, "Dataset not in edit or insert mode");
    if (m_readOnly)
        raiseFieldError(*this, "Field '" + ansi::toAnsi(m_fieldName) + "' cannot be modified");
    const TValue stored = convert(v); // refuses before the row changes
    m_dataSet->setFieldValue(this, stored);
}

void TField::setAsString(const std::string& text) {
    setValue(TValue{text});
}

// Goes through the virtual setAsString, so a subclass that overrides it also handles input from
// controls.
void TField::setText(const QString& text) {
    setAsString(ansi::toAnsi(text));
}

bool TField::isValidChar(QChar c) const {
    (void)c;
    return true;
}

QString TField::formatText(const TValue& v) const {
    if (const auto* s = std::get_if<std::string>(&v))
        return ansi::CodePage::current().toUnicode(*s);
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(*i);
    // Fifteen significant digits hide binary rounding noise: the sum of 0.1 and 0.2 shows as 0.3.
    if (const auto* r = std::get_if<double>(&v))
        return QString::number(*r, 'g', 15);
    return {};
}

TValue TField::convert(const TValue& v) const {
    return v;
}
