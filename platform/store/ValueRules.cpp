/*
 * Decides whether a value may go into a column, by the column's kind. checkedValue() returns the
 * value to store or throws, and changes a value only when an integer is given for money.
 */
#include "store/ValueRules.h"

#include "ansi/CodePage.h"

namespace store {

namespace {

// Tests the form, not the calendar: "2024-02-31" passes, while "2024-2-3" fails on its length of
// 8. The length test comes first so that positions 4 and 7 exist.
bool isDateText(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7)
            continue;
        if (!ansi::isAsciiDigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

[[noreturn]] void wrongKind(const Column& column, const char* expected) {
    throw StoreError(ErrWrongValueKind, "Wrong kind of value for field '" + column.name +
                                            "' (expected " + expected + ")");
}

} // namespace

Value checkedValue(const Column& column, const Value& value) {
    if (std::holds_alternative<std::monostate>(value))
        return value;
    switch (column.kind) {
    case ColumnKind::Text: {
        const auto* text = std::get_if<std::string>(&value);
        if (!text)
            wrongKind(column, "text");
        // Width 0 means no limit. With width 3, three bytes pass and four are refused.
        if (column.width > 0 && text->size() > static_cast<std::size_t>(column.width))
            throw StoreError(ErrTextTooLong, "Text too long for field '" + column.name +
                                                 "' (width " + std::to_string(column.width) + ")");
        return value;
    }
    case ColumnKind::Date: {
        const auto* text = std::get_if<std::string>(&value);
        if (!text || !isDateText(*text))
            wrongKind(column, "a date YYYY-MM-DD");
        return value;
    }
    // No conversion takes place here: a double is refused even when it is a whole number such as
    // 3.0.
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
        if (!std::holds_alternative<std::int64_t>(value))
            wrongKind(column, "an integer");
        return value;
    case ColumnKind::Logical: {
        const auto* number = std::get_if<std::int64_t>(&value);
        if (!number || (*number != 0 && *number != 1))
            wrongKind(column, "0 or 1");
        return value;
    }
    case ColumnKind::Money:
        // An integer 5 is returned as 5.0, so money columns hold doubles only.
        if (const auto* number = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*number);
        if (!std::holds_alternative<double>(value))
            wrongKind(column, "an amount");
        return value;
    }
    return value;
}

} // namespace store
