// Byte strings written as the numbers of their bytes, for texts in a code page's encoding, and
// their hex text, so that a failed comparison shows each byte.
#pragma once

#include <initializer_list>
#include <string>

namespace testkit {

inline std::string bytes(std::initializer_list<unsigned> values) {
    std::string s;
    for (unsigned v : values)
        s += static_cast<char>(v);
    return s;
}

// "82 60 " for the bytes 0x82 0x60: two hex digits and a space per byte.
inline std::string hex(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 0xF];
        out += ' ';
    }
    return out;
}

} // namespace testkit
