// The tables behind one ANSI code page, built once from the system's iconv: what each byte
// (and each lead/trail pair of a double-byte page) means in Unicode, the way back, and the
// upper-case mapping. Built tables are shared and never change, so copies are cheap.
#pragma once

#include "ansi/CodePage.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace ansi {

struct CodePageTables {
    static constexpr char32_t kNone = 0xFFFFFFFFu;

    int number = 0;
    bool doubleByte = false;
    std::array<bool, 256> lead{};
    // Unicode of each byte alone; kNone for lead bytes.
    std::array<char32_t, 256> single{};
    // Unicode of each valid double-byte character, keyed by lead << 8 | trail.
    std::unordered_map<std::uint16_t, char32_t> pairs;
    // The bytes (one or two) of each Unicode character the page holds.
    std::unordered_map<char32_t, std::string> encode;
    // The single byte of each character U+0000 to U+00FF that the page holds in one byte,
    // -1 where it does not: the quick path of the way back for the usual texts.
    std::array<std::int16_t, 256> latinEncode{};
    std::array<unsigned char, 256> upper{};
    // The capital of each double-byte character whose capital the page holds in two bytes
    // too, both keyed by lead << 8 | trail; a character missing here keeps its case.
    std::unordered_map<std::uint16_t, std::uint16_t> upperPairs;
};

// Throws std::invalid_argument when iconv does not know the code page.
CodePageTables buildCodePageTables(int number);

// The code page's private name for its tables.
struct CodePage::Tables : CodePageTables {
    explicit Tables(CodePageTables built) : CodePageTables(std::move(built)) {}
};

} // namespace ansi
