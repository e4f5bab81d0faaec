/*
 * Carries dates as text in two forms: convert turns accepted input into the stored form, and
 * formatText turns stored text into the display form, both by way of parseDate. Text that is no
 * date is shown unchanged by formatText but refused by convert.
 */
#include "db/Field.h"

#include "db/FieldErrors.h"

#include "ansi/CodePage.h"

#include <QDate>

namespace {
const char* const kStoredFormat = "yyyy-MM-dd";
const char* const kDisplayFormat = "MM/dd/yyyy";

QDate parseDate(const std::string& text) {
    const QString typed = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // The first format that gives a valid date wins. The month precedes the day in both slash
    // forms, so "3/7/2024" is March 7 and is stored as "2024-03-07".
    for (const char* format : {kStoredFormat, kDisplayFormat, "M/d/yyyy"}) {
        const QDate date = QDate::fromString(typed, QLatin1String(format));
        if (date.isValid())
            return date;
    }
    return {};
}
} // namespace

bool TDateField::isValidChar(QChar c) const {
    return c.isDigit() || c == QLatin1Char('/') || c == QLatin1Char('-');
}

QString TDateField::formatText(const TValue& v) const {
    if (const auto* s = std::get_if<std::string>(&v)) {
        const QDate date = parseDate(*s);
        return date.isValid() ? date.toString(QLatin1String(kDisplayFormat))
                              : TField::formatText(v);
    }
    return TField::formatText(v);
}

// Takes the stored form "YYYY-MM-DD" or the display form "MM/dd/yyyy"; stores the former.
TValue TDateField::convert(const TValue& v) const {
    if (::isNull(v))
        return TValue{};
    const auto* s = std::get_if<std::string>(&v);
    // A number is judged by its text form. Blank text becomes null below and raises no error.
    const std::string text = s ? trimmedText(*s) : ansi::toAnsi(TField::formatText(v));
    if (text.empty())
        return TValue{};
    const QDate date = parseDate(text);
    if (!date.isValid())
        raiseFieldError(*this, "'" + text + "' is not a valid date for field '" +
                                   ansi::toAnsi(fieldName()) + "'");
    return TValue{date.toString(QLatin1String(kStoredFormat)).toStdString()};
}
