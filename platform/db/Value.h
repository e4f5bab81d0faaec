// The value a field holds: null, text (ANSI bytes; a date as "YYYY-MM-DD"), integer or real.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

using TValue = std::variant<std::monostate, std::string, std::int64_t, double>;

inline bool isNull(const TValue& v) {
    return std::holds_alternative<std::monostate>(v);
}
