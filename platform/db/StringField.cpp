#include "db/Field.h"

#include "db/FieldErrors.h"

#include "ansi/CodePage.h"

namespace {
std::string withoutTrailingBlanks(const std::string& text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
} // namespace

std::string TStringField::asString() const {
    const TValue v = value();
    if (const auto* s = std::get_if<std::string>(&v))
        return withoutTrailingBlanks(*s);
    return TField::asString();
}

bool TStringField::isValidChar(QChar c) const {
    return ansi::CodePage::current().canEncode(QString(c));
}

QString TStringField::formatText(const TValue& v) const {
    if (const auto* s = std::get_if<std::string>(&v))
        return ansi::CodePage::current().toUnicode(withoutTrailingBlanks(*s));
    return TField::formatText(v);
}

// A text wider than Size is refused, never cut: the row keeps its previous value. Trailing
// blanks are a fixed-width field's padding and carry nothing, so they are not stored: a text of
// blanks alone is the empty text, and the empty text is the field's empty value (null). So a
// provider typed as blanks is blank to the repair statements too, as it reads.
TValue TStringField::convert(const TValue& v) const {
    std::string text;
    if (::isNull(v))
        return TValue{};
    if (const auto* s = std::get_if<std::string>(&v))
        text = withoutTrailingBlanks(*s);
    else
        text = withoutTrailingBlanks(ansi::toAnsi(TField::formatText(v)));
    if (text.empty())
        return TValue{};
    if (size() > 0 && text.size() > static_cast<size_t>(size()))
        raiseFieldError(*this, "Field '" + ansi::toAnsi(fieldName()) + "' can hold at most " +
                                   std::to_string(size()) + " characters");
    return TValue{text};
}
