/*
 * Reduces each accepted kind of value to a 64-bit integer and then checks it against the 32-bit
 * range. Null and blank text become null without a range check. An auto-increment field converts
 * likewise but is read-only from construction.
 */
#include "db/Field.h"

#include "db/FieldErrors.h"

#include "ansi/CodePage.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
} // namespace

bool TIntegerField::isValidChar(QChar c) const {
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
}

// A 32-bit integer, as the platform's integer field holds.
TValue TIntegerField::convert(const TValue& v) const {
    const std::string name = ansi::toAnsi(fieldName());
    std::int64_t result = 0;
    if (::isNull(v)) {
        return TValue{};
    } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
        result = *i;
    } else if (const auto* r = std::get_if<double>(&v)) {
        // A fraction such as 2.5 is refused, while 2.0 passes as 2. NaN fails the first test
        // because it differs from itself, and infinity fails the second. The bound also keeps the
        // cast below within 64 bits, where it is defined.
        if (std::trunc(*r) != *r || std::fabs(*r) > 9.0e18)
            raiseFieldError(*this, "'" + ansi::toAnsi(QString::number(*r, 'g', 15)) +
                                       "' is not a valid integer value for field '" + name + "'");
        result = static_cast<std::int64_t>(*r);
    } else {
        const std::string& typed = std::get<std::string>(v);
        const std::string text = trimmedText(typed);
        if (text.empty())
            return TValue{};
        const char* begin = text.data() + (text.front() == '+' ? 1 : 0);
        const auto [end, error] = std::from_chars(begin, text.data() + text.size(), result);
        if (error != std::errc() || end != text.data() + text.size())
            raiseFieldError(*this, "'" + typed + "' is not a valid integer value for field '" +
                                       name + "'");
    }
    // "3000000000" fits in 64 bits, so it parses and is refused here with the allowed range. Text
    // too large for 64 bits has already failed as not a valid integer.
    if (result < kLowest || result > kHighest)
        raiseFieldError(*this, std::to_string(result) + " is not a valid value for field '" + name +
                                   "'. The allowed range is " + std::to_string(kLowest) + " to " +
                                   std::to_string(kHighest));
    return TValue{result};
}

// The store fills an auto-increment column itself; no client writes it.
TAutoIncField::TAutoIncField(QObject* owner) : TIntegerField(owner) {
    setReadOnly(true);
}
