/*
 * Checks a code page's three jobs: raising bytes to capitals, telling lead bytes from single ones,
 * and converting text to and from Unicode. Pages 1250, 1251 and 1252 stand for single-byte pages
 * and 932 for double-byte ones, where a byte's meaning depends on the one before it. Most tests
 * build their own page object. The current page is shared by the whole process, so the test that
 * changes it does so inside a scope that puts the old one back.
 */
#include "ansi/CodePage.h"

#include "testkit/Bytes.h"
#include "testkit/ScopedCodePage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

using testkit::bytes;

struct UpperCase {
    int page;
    unsigned byte;
    unsigned expected;
    const char* what;
};

// Names a failing case by its page and description instead of by the raw bytes of the struct.
void PrintTo(const UpperCase& c, std::ostream* os) {
    *os << c.page << ": " << c.what;
}

class CodePageUpper : public ::testing::TestWithParam<UpperCase> {};

TEST_P(CodePageUpper, MapsTheByteToItsCapital) {
    const auto& c = GetParam();
    const ansi::CodePage page(c.page);
    EXPECT_EQ(page.upper(static_cast<unsigned char>(c.byte)), c.expected) << c.what;
}

// The distance to the capital is not fixed: on 1252, 0xE9 goes down by 0x20 but 0xFF goes to 0x9F.
// It also depends on the page, as 0xFF becomes 0xDF on 1251. A letter whose capital has no single
// byte in the page stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Table, CodePageUpper,
    ::testing::Values(UpperCase{1252, 'a', 'A', "a to A"}, UpperCase{1252, 'z', 'Z', "z to Z"},
                      UpperCase{1252, 'A', 'A', "a capital stays"},
                      UpperCase{1252, '1', '1', "a digit stays"},
                      UpperCase{1252, 0xE9, 0xC9, "e acute to E acute"},
                      UpperCase{1252, 0xFF, 0x9F, "y diaeresis to its capital at 0x9F"},
                      UpperCase{1252, 0x9A, 0x8A, "s caron to S caron"},
                      UpperCase{1252, 0x9C, 0x8C, "oe ligature to OE"},
                      UpperCase{1252, 0xB5, 0xB5,
                                "micro sign: its capital (Greek Mu) is not in the page"},
                      UpperCase{1252, 0xDF, 0xDF, "sharp s has no single capital"},
                      UpperCase{1252, 0x81, 0x81, "an undefined byte stays"},
                      UpperCase{1250, 0xB9, 0xA5, "a ogonek to A ogonek"},
                      UpperCase{1250, 0xE8, 0xC8, "c caron to C caron"},
                      UpperCase{1251, 0xE0, 0xC0, "Cyrillic a to A"},
                      UpperCase{1251, 0xFF, 0xDF, "Cyrillic ya to YA"},
                      UpperCase{932, 'q', 'Q', "ASCII letters on a double-byte page"},
                      UpperCase{932, 0xB1, 0xB1, "half-width katakana has no case"}));

TEST(CodePage, EveryPageUpperCasesAToZ) {
    for (int number : {1250, 1251, 1252, 932}) {
        const ansi::CodePage page(number);
        for (unsigned char c = 'a'; c <= 'z'; ++c)
            EXPECT_EQ(page.upper(c), c - 0x20) << number << " " << c;
        for (unsigned char c = 'A'; c <= 'Z'; ++c)
            EXPECT_EQ(page.upper(c), c) << number << " " << c;
    }
}

// One byte goes in and one comes out, so offsets into a path stay valid. That is why sharp s is
// kept and not written as "SS".
TEST(CodePage, UpperKeepsTheLengthAndEveryOtherByte) {
    const ansi::CodePage page(1252);
    const std::string text = bytes({'c', ':', '\\', 0xE9, 't', 0xE9, ' ', 0xFF, '/', 0xDF});
    const std::string up = page.upper(text);
    EXPECT_EQ(up, bytes({'C', ':', '\\', 0xC9, 'T', 0xC9, ' ', 0x9F, '/', 0xDF}));
    EXPECT_EQ(page.upper(std::string_view()), "");
}

TEST(CodePage, UpperLeavesTrailBytesOfDoubleByteCharactersAlone) {
    const ansi::CodePage page(932);
    // 0x82 0x61 is a full-width capital letter; its trail byte is an ASCII 'a'.
    const std::string text = bytes({'a', 0x82, 0x61, 'b'});
    // Taken byte by byte, 0x61 would turn into 0x41 and the pair into another character. The walk
    // has to skip the byte after a lead byte and resume at 'b'.
    EXPECT_EQ(page.upper(text), bytes({'A', 0x82, 0x61, 'B'}));
}

TEST(CodePage, LeadBytesOfCodePage932) {
    const ansi::CodePage page(932);
    EXPECT_TRUE(page.isDoubleByte());
    // Lead bytes of page 932 lie in two ranges, from 0x81 to 0x9F and from 0xE0 up. Between them,
    // 0xA1 to 0xDF are single-byte katakana, so both edges of that gap are tested.
    for (unsigned b : {0x81u, 0x82u, 0x88u, 0x9Fu, 0xE0u, 0xEAu})
        EXPECT_TRUE(page.isLeadByte(static_cast<unsigned char>(b))) << b;
    for (unsigned b : {0x00u, 0x41u, 0x7Fu, 0xA1u, 0xB1u, 0xDFu})
        EXPECT_FALSE(page.isLeadByte(static_cast<unsigned char>(b))) << b;
}

TEST(CodePage, SingleBytePagesHaveNoLeadBytes) {
    for (int number : {1250, 1251, 1252}) {
        const ansi::CodePage page(number);
        EXPECT_FALSE(page.isDoubleByte()) << number;
        for (unsigned b = 0; b < 256; ++b)
            EXPECT_FALSE(page.isLeadByte(static_cast<unsigned char>(b))) << number << " " << b;
    }
}

TEST(CodePage, EveryByteOfASingleBytePageSurvivesTheRoundTrip) {
    for (int number : {1250, 1251, 1252}) {
        const ansi::CodePage page(number);
        std::string all;
        // Built byte by byte because the first one is zero, where a C string would end.
        for (unsigned b = 0; b < 256; ++b)
            all += static_cast<char>(b);
        const QString shown = page.toUnicode(all);
        // One character per byte, undefined bytes included: 0x81 on 1252 becomes U+0081 and so
        // finds its way back.
        EXPECT_EQ(shown.size(), 256) << number;
        EXPECT_EQ(page.fromUnicode(shown), all) << number;
    }
}

TEST(CodePage, ConvertsKnownCharacters) {
    const ansi::CodePage page(1252);
    EXPECT_EQ(page.toUnicode(bytes({'C', 'a', 'f', 0xE9, 0x80})),
              QString::fromUtf8("Caf\u00e9\u20ac"));
    EXPECT_EQ(page.fromUnicode(QString::fromUtf8("\u00c9t\u00e9 \u20ac")),
              bytes({0xC9, 't', 0xE9, ' ', 0x80}));
    EXPECT_EQ(page.toUnicode(bytes({0x81})), QString(QChar(0x81)));
}

TEST(CodePage, DoubleByteRoundTrip) {
    const ansi::CodePage page(932);
    const QString text = QString::fromUtf8("\u65e5\u672c\u30c7\u30fc\u30bf C:\\\u30a2");
    const std::string encoded = page.fromUnicode(text);
    EXPECT_EQ(encoded.substr(0, 2), bytes({0x93, 0xFA}));
    EXPECT_EQ(page.toUnicode(encoded), text);
    EXPECT_TRUE(page.canEncode(text));
}

TEST(CodePage, UnencodableCharactersBecomeQuestionMarks) {
    const ansi::CodePage page(1252);
    const QString text = QString::fromUtf8("a\u65e5b\U0001F600c");
    EXPECT_FALSE(page.canEncode(text));
    // The emoji takes two UTF-16 units in a QString but gives one question mark, so a surrogate
    // pair counts as one character.
    EXPECT_EQ(page.fromUnicode(text), "a?b?c");
    EXPECT_TRUE(page.canEncode(QString::fromUtf8("plain \u00e9")));
    // Put together from a QChar, since valid UTF-8 cannot hold half a surrogate pair.
    const QString loneSurrogate = QString("x") + QChar(0xD800) + QString("y");
    EXPECT_EQ(page.fromUnicode(loneSurrogate), "x?y");
    EXPECT_FALSE(page.canEncode(loneSurrogate));
}

TEST(CodePage, ALeadByteAtTheEndIsShownAsReplacement) {
    const ansi::CodePage page(932);
    // The missing trail byte gives one U+FFFD. The lead byte is neither dropped nor paired with
    // something past the end.
    EXPECT_EQ(page.toUnicode(bytes({'A', 0x82})), QString::fromUtf8("A\ufffd"));
}

TEST(CodePage, UnknownNumberIsRefused) {
    EXPECT_THROW(ansi::CodePage(99999), std::invalid_argument);
}

TEST(CodePage, CurrentDefaultsTo1252AndFollowsSetCurrent) {
    EXPECT_EQ(ansi::CodePage::current().number(), 1252);
    // Taken before the page changes. The reference then reports 1251 as well, so a caller that
    // holds one follows the change.
    const ansi::CodePage& current = ansi::CodePage::current();
    {
        const testkit::ScopedCodePage cyrillic(1251);
        EXPECT_EQ(current.number(), 1251);
        EXPECT_EQ(ansi::CodePage::current().upper(static_cast<unsigned char>(0xE0)), 0xC0);
    }
    EXPECT_EQ(ansi::CodePage::current().number(), 1252);
}

TEST(CodePage, CopiesShareTheirPage) {
    const ansi::CodePage a(1250);
    ansi::CodePage b(1252);
    b = a;
    EXPECT_EQ(b.number(), 1250);
    const ansi::CodePage c(b);
    // 0xB9 becomes 0xA5 on 1250, while on 1252 it is no letter. The result shows that the copied
    // object brought its mapping along, not just its number.
    EXPECT_EQ(c.upper(static_cast<unsigned char>(0xB9)), 0xA5);
}

} // namespace
