// Name rules the store applies to the names it is given: letters a to z compared in upper case
// (never by locale), and "MWTRN.ADT" naming the same table as "MWTRN".
#pragma once

#include <string>
#include <string_view>

namespace store {

inline std::string upperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

inline bool hasTableExtension(std::string_view name)
{
    return name.size() > 4 && upperAscii(name.substr(name.size() - 4)) == ".ADT";
}

// The table's name without its ".ADT" file extension, in the case given.
inline std::string bareTableName(std::string_view name)
{
    return std::string(hasTableExtension(name) ? name.substr(0, name.size() - 4) : name);
}

} // namespace store
