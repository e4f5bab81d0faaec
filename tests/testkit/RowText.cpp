/*
 * Joins the values of a row into one text, choosing the format by the type each variant holds.
 */
#include "RowText.h"

namespace testkit {

// Reals get six decimals, so 7, 1.5 and null give "7|1.500000|~".
std::string rowText(const std::vector<TValue>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += "|";
        const TValue& v = values[i];
        if (const auto* s = std::get_if<std::string>(&v))
            text += *s;
        else if (const auto* n = std::get_if<std::int64_t>(&v))
            text += std::to_string(*n);
        else if (const auto* r = std::get_if<double>(&v))
            text += std::to_string(*r);
        else
            text += "~";
    }
    return text;
}

} // namespace testkit
