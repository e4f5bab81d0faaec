// Quoting of SQL identifiers: every table, column and index name that the store puts into a
// statement goes through quoted(), since the product's names hold blanks ("Chart Number").
#pragma once

#include <string>
#include <string_view>

namespace store {

inline std::string quoted(std::string_view name) {
    std::string text = "\"";
    for (const char c : name) {
        if (c == '"')
            text += '"';
        text += c;
    }
    text += '"';
    return text;
}

} // namespace store
