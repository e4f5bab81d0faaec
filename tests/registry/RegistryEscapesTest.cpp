/*
 * Checks how registry::readEscaped decodes a quoted text into UTF-16 units. The table's inputs
 * each end at an unescaped quote, and one separate input never closes. The function starts at pos,
 * moves it past the closing quote and returns whether it found one.
 */
#include "registry/RegistryEscapes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct EscapeCase {
    const char* what;
    QString escaped; // the text after the opening quote
    QString expected;
    qsizetype rest; // characters left after the closing quote
};

void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << c.what;
}

class EscapeTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTable, Unescapes) {
    const auto& c = GetParam();
    qsizetype pos = 0;
    QString out;
    ASSERT_TRUE(registry::readEscaped(c.escaped, pos, u'"', out));
    EXPECT_EQ(out, c.expected);
    // In the second case " tail" follows the quote, so 5 characters remain.
    EXPECT_EQ(c.escaped.size() - pos, c.rest);
}

// Builds the text unit by unit, so it can hold NULs and control characters.
QString units(std::initializer_list<char16_t> list) {
    QString s;
    for (char16_t u : list)
        s += QChar(u);
    return s;
}

// Digit limits matter here: \1012 is octal 101, an 'A', followed by a plain '2'.
INSTANTIATE_TEST_SUITE_P(
    Table, EscapeTable,
    ::testing::Values(
        EscapeCase{"plain", "C:\\\\Data\"", "C:\\Data", 0},
        EscapeCase{"quote and backslash", "a\\\"b\\\\c\" tail", "a\"b\\c", 5},
        EscapeCase{"x with padding", "\\x00e9d\"", units({0x00E9, u'd'}), 0},
        EscapeCase{"x with two digits", "caf\\xe9\"", units({u'c', u'a', u'f', 0xE9}), 0},
        EscapeCase{"x takes at most four digits", "\\x12345\"", units({0x1234, u'5'}), 0},
        EscapeCase{"bare x is an x", "\\xyz\"", "xyz", 0},
        EscapeCase{"octal NUL", "a\\0b\"", units({u'a', 0, u'b'}), 0},
        EscapeCase{"three octal digits", "\\000\\101\\1012\"", units({0, u'A', u'A', u'2'}), 0},
        EscapeCase{"letters", "\\a\\b\\e\\f\\n\\r\\t\\v\"",
                   units({7, 8, 0x1B, 0x0C, 0x0A, 0x0D, 9, 0x0B}), 0},
        EscapeCase{"other characters stand for themselves", "\\[\\]\\q\"", "[]q", 0},
        EscapeCase{"surrogate pair joined", "\\xd83d\\xde00\"", QString::fromUtf8("\U0001F600"), 0},
        EscapeCase{"empty", "\"", "", 0}));

TEST(RegistryEscapes, NoClosingQuote) {
    qsizetype pos = 0;
    QString out;
    // The last quote is escaped and so belongs to the text; the input ends without a closing one.
    EXPECT_FALSE(registry::readEscaped(u"abc\\\"", pos, u'"', out));
}

} // namespace
