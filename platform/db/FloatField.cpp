/*
 * Turns numbers and typed text into doubles for storage, and shows currency values with two
 * decimals. Blank text is stored as null.
 */
#include "db/Field.h"

#include "db/FieldErrors.h"

#include "ansi/CodePage.h"

#include <charconv>

bool TFloatField::isValidChar(QChar c) const {
    // Filters single characters only: "1e-3" passes, but so does "--", which convert then refuses.
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c == QLatin1Char('e') || c == QLatin1Char('E');
}

TValue TFloatField::convert(const TValue& v) const {
    if (::isNull(v))
        return TValue{};
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return TValue{static_cast<double>(*i)};
    if (const auto* r = std::get_if<double>(&v))
        return TValue{*r};
    const std::string& typed = std::get<std::string>(v);
    const std::string text = trimmedText(typed);
    if (text.empty())
        return TValue{};
    double result = 0;
    // from_chars accepts no leading plus, so "+1.5" is parsed from the "1".
    const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), result);
    // The whole text must be used up: "1.5x" leaves the "x" and raises.
    if (error != std::errc() || end != text.data() + text.size())
        raiseFieldError(*this, "'" + typed + "' is not a valid floating point value for field '" +
                                   ansi::toAnsi(fieldName()) + "'");
    return TValue{result};
}

QString TCurrencyField::formatText(const TValue& v) const {
    if (const auto* r = std::get_if<double>(&v))
        return QString::number(*r, 'f', 2);
    // An integer takes the same form, so 3 shows as "3.00".
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return QString::number(static_cast<double>(*i), 'f', 2);
    return TField::formatText(v);
}
