/*
 * Shows and parses boolean field values, which are held as integers. formatText() turns them into
 * words, and convert() brings numbers and typed text to 0, 1 or null before they are stored.
 */
#include "db/Field.h"

#include "db/FieldErrors.h"

#include "ansi/CodePage.h"

#include <QString>

QString TBooleanField::formatText(const TValue& v) const {
    // Any integer other than 0 shows as True; values of another type, null included, are left to
    // the base class.
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i != 0 ? QStringLiteral("True") : QStringLiteral("False");
    return TField::formatText(v);
}

// Stored as the integer 0 or 1.
TValue TBooleanField::convert(const TValue& v) const {
    if (::isNull(v))
        return TValue{};
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return TValue{std::int64_t{*i != 0 ? 1 : 0}};
    if (const auto* r = std::get_if<double>(&v))
        return TValue{std::int64_t{*r != 0.0 ? 1 : 0}};
    const std::string& typed = std::get<std::string>(v);
    const QString text = QString::fromLatin1(trimmedText(typed).c_str());
    // Text of blanks only clears the field to null and does not count as False.
    if (text.isEmpty())
        return TValue{};
    // The whole text must match, in any case: "yES" gives 1, but "Ye" runs through both lists and
    // raises the error below.
    for (const char* yes : {"True", "T", "Yes", "Y", "1"}) {
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return TValue{std::int64_t{1}};
    }
    for (const char* no : {"False", "F", "No", "N", "0"}) {
        if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return TValue{std::int64_t{0}};
    }
    raiseFieldError(*this, "'" + typed + "' is not a valid boolean value for field '" +
                               ansi::toAnsi(fieldName()) + "'");
}
