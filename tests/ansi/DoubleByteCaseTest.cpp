// The case rule of the path rewrite on the far-east code pages: a double-byte letter is
// upper-cased as a whole to its capital where the page holds that capital in two bytes too, and
// left as it is otherwise; a trail byte is never upper-cased or matched on its own; every text
// keeps its length in bytes.
#include "ansi/CodePage.h"
#include "rtl/StrUtils.h"
#include "testkit/Bytes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using testkit::bytes;
using testkit::hex;

// One row of the upper-casing table. text and expected are raw bytes of the page, not Unicode, and
// must be equally long, since the test also compares the length of the result with that of text.
struct UpperCase {
    int page;
    std::string text;
    std::string expected;
    const char* what;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type. Without it a failing row would be shown as a byte dump of the struct.
void PrintTo(const UpperCase& c, std::ostream* os) {
    *os << c.page << ": " << c.what;
}

class DoubleByteUpper : public ::testing::TestWithParam<UpperCase> {};

TEST_P(DoubleByteUpper, MapsWholeCharactersAndKeepsTheLength) {
    const auto& c = GetParam();
    const ansi::CodePage page(c.page);
    const std::string up = page.upper(c.text);
    EXPECT_EQ(hex(up), hex(c.expected)) << c.what;
    EXPECT_EQ(up.size(), c.text.size());
}

// The mixed rows tell a walk by characters from a walk by bytes. In 82 61 61 on page 932 the first
// 61 follows the lead byte 82 and belongs to it, so it stays, while the second stands alone as the
// letter a and becomes 41: the result is 82 61 41. Upper-casing byte by byte would give 82 41 41
// and break the pair.
INSTANTIATE_TEST_SUITE_P(
    Table, DoubleByteUpper,
    ::testing::Values(
        UpperCase{932, bytes({0x82, 0x81}), bytes({0x82, 0x60}), "full-width a to A"},
        UpperCase{932, bytes({0x82, 0x60}), bytes({0x82, 0x60}), "full-width A stays"},
        UpperCase{932, bytes({0x83, 0xBF}), bytes({0x83, 0x9F}), "Greek alpha to Alpha"},
        UpperCase{932, bytes({0x84, 0x70}), bytes({0x84, 0x40}), "Cyrillic a to A"},
        UpperCase{932, bytes({0x84, 0x8D}), bytes({0x84, 0x5C}),
                  "Cyrillic yeru to its capital, whose trail byte is 0x5C"},
        UpperCase{932, bytes({0x84, 0x5C, 0x5C}), bytes({0x84, 0x5C, 0x5C}),
                  "capital yeru and a backslash stay"},
        UpperCase{932, bytes({0xEE, 0xF7}), bytes({0x87, 0x5C}),
                  "small Roman nine (NEC-selected IBM row) to the capital's first encoding"},
        UpperCase{932, bytes({'a', 0x83, 0x5C, 'b'}), bytes({'A', 0x83, 0x5C, 'B'}),
                  "katakana so (trail 0x5C) between ASCII letters"},
        UpperCase{932, bytes({0x82, 0x61, 'a'}), bytes({0x82, 0x61, 'A'}),
                  "a trail byte that is an ASCII letter stays"},
        UpperCase{932, bytes({'a', 0x82}), bytes({'A', 0x82}), "a lead byte at the end stays"},

        UpperCase{936, bytes({0xA3, 0xE1}), bytes({0xA3, 0xC1}), "full-width a to A"},
        UpperCase{936, bytes({0xA6, 0xC1}), bytes({0xA6, 0xA1}), "Greek alpha to Alpha"},
        UpperCase{936, bytes({0xA7, 0xD1}), bytes({0xA7, 0xA1}), "Cyrillic a to A"},
        UpperCase{936, bytes({0x81, 0x5C, 'x'}), bytes({0x81, 0x5C, 'X'}),
                  "a hanzi with trail byte 0x5C"},
        UpperCase{936, bytes({0xA8, 0xA1}), bytes({0xA8, 0xA1}),
                  "a with macron stays: its capital is not in the page"},
        UpperCase{936, bytes({0x81, 0x61}), bytes({0x81, 0x61}),
                  "a trail byte that is an ASCII letter stays"},

        UpperCase{949, bytes({0xA3, 0xE1}), bytes({0xA3, 0xC1}), "full-width a to A"},
        UpperCase{949, bytes({0xA5, 0xE1}), bytes({0xA5, 0xC1}), "Greek alpha to Alpha"},
        UpperCase{949, bytes({0xAC, 0xD1}), bytes({0xAC, 0xA1}), "Cyrillic a to A"},
        UpperCase{949, bytes({0xA8, 0xCD}), bytes({0xA8, 0xCD}),
                  "circled small a stays: its capital is not in the page"},
        UpperCase{949, bytes({0xA9, 0xA5}), bytes({0xA9, 0xA5}),
                  "dotless i stays: its capital I is a single byte"},
        // The page has no trail byte 0x5C; its trail bytes include the ASCII letters.
        UpperCase{949, bytes({0x81, 0x61, 'a'}), bytes({0x81, 0x61, 'A'}),
                  "a trail byte that is an ASCII letter stays"},

        UpperCase{950, bytes({0xA2, 0xE9}), bytes({0xA2, 0xCF}), "full-width a to A"},
        UpperCase{950, bytes({0xA3, 0x5C}), bytes({0xA3, 0x44}),
                  "Greek alpha, whose trail byte is 0x5C, to Alpha"}));

// Tries every pair of a lead byte and a possible trail byte on the four pages, and uses Unicode
// case mapping as the reference for each pair that upper() changes.
TEST(DoubleByteUpper, EveryMappedCharacterIsACapitalOfTheSameLength) {
    for (int number : {932, 936, 949, 950}) {
        const ansi::CodePage page(number);
        int mapped = 0;
        // The counter is unsigned and not unsigned char: a byte would wrap from 0xFF to 0 and
        // never reach the bound 0x100.
        for (unsigned lead = 0x81; lead < 0x100; ++lead) {
            if (!page.isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            // Pairs the page does not assign, such as 82 40 on 932, are not skipped, so the length
            // rule is checked on them too.
            for (unsigned trail = 0x40; trail < 0x100; ++trail) {
                const std::string pair = bytes({lead, trail});
                const std::string up = page.upper(pair);
                ASSERT_EQ(up.size(), 2u);
                // A pair that comes back as it was is not judged here: it may be a capital, no
                // letter at all, or a letter whose capital the page lacks. The tables cover such
                // cases one by one.
                if (up == pair)
                    continue;
                ++mapped;
                // Comparing the decoded text accepts whichever encoding of the capital was chosen.
                // On 932 the pair EE F7 decodes to the small Roman nine and its result 87 5C to
                // the capital one.
                const QString letter = page.toUnicode(pair);
                EXPECT_EQ(page.toUnicode(up), letter.toUpper()) << number << " " << hex(pair);
                EXPECT_TRUE(page.isLeadByte(static_cast<unsigned char>(up[0])))
                    << number << " " << hex(pair);
            }
        }
        // Guards against an empty pass: if upper() changed nothing, each pair would take the
        // continue above and no letter would be compared. The 26 full-width Latin and 24 Greek
        // small letters alone make 50.
        EXPECT_GT(mapped, 40) << number << ": full-width, Greek and Cyrillic at least";
    }
}

// The text replace with its ignore-case option on and its replace-all option off, as the
// rewrite calls it. Texts are written in Unicode and held in the code page's bytes.
struct Replacement {
    int page;
    const char* text;
    const char* oldText;
    // Goes to the replace as it stands, with no conversion to the code page, so the rows keep it
    // to ASCII.
    const char* newText;
    const char* expected;
    const char* what;
};

void PrintTo(const Replacement& c, std::ostream* os) {
    *os << c.page << ": " << c.what;
}

class DoubleByteReplace : public ::testing::TestWithParam<Replacement> {};

// The same cases on each of `pages`.
std::vector<Replacement> onEachPage(std::initializer_list<int> pages,
                                    std::initializer_list<Replacement> cases) {
    std::vector<Replacement> all;
    for (const int page : pages)
        for (Replacement c : cases) {
            // c is a copy, since the elements of an initializer_list are const. Three pages and
            // two cases give six rows, grouped by page.
            c.page = page;
            all.push_back(c);
        }
    return all;
}

TEST_P(DoubleByteReplace, MatchesAcrossCaseByWholeCharacters) {
    const auto& c = GetParam();
    const ansi::CodePage page(c.page);
    const QString text = QString::fromUtf8(c.text);
    const QString oldText = QString::fromUtf8(c.oldText);
    ASSERT_TRUE(page.canEncode(text) && page.canEncode(oldText)) << c.what;
    const std::string s = page.fromUnicode(text);
    const std::string o = page.fromUnicode(oldText);
    // With equal lengths a byte offset in the upper-cased copy points at the same character in the
    // original.
    EXPECT_EQ(page.upper(s).size(), s.size());
    EXPECT_EQ(page.upper(o).size(), o.size());
    const std::string result = StringReplace(
        s, o, c.newText, TReplaceFlags{.replaceAll = false, .ignoreCase = true}, page);
    EXPECT_EQ(page.toUnicode(result).toStdString(), c.expected) << c.what;
    EXPECT_EQ(hex(result), hex(page.fromUnicode(QString::fromUtf8(c.expected)))) << c.what;
}

// Greek and Cyrillic letters, which every page here holds in two bytes with their capitals (on
// 932 the capital of yeru ends in the byte 0x5C).
INSTANTIATE_TEST_SUITE_P(
    EveryPage, DoubleByteReplace,
    ::testing::ValuesIn(onEachPage({932, 936, 949},
                                   {Replacement{0, "αβγ\\δ", "ΒΓ\\", "x", "αxδ", "Greek"},
                                    Replacement{0, "путь\\данные", "ДАННЫЕ", "data", "путь\\data",
                                                "Cyrillic"}})));

// On 932 the text of the row with so and hyo is 83 5C 5C 95 5C 5C. A plain byte search for 5C
// would stop at offset 1, inside the first character; the expected hit is offset 2. The backslash
// at the end stays because only the first match is replaced.
INSTANTIATE_TEST_SUITE_P(
    Table, DoubleByteReplace,
    ::testing::Values(
        Replacement{932, "C:\\ｄａｔａ\\P1", "ＤＡＴＡ", "NEW", "C:\\NEW\\P1",
                    "full-width small letters found by their capitals"},
        Replacement{932, "C:\\ＤＡＴＡ\\P1", "ｄａｔａ", "new", "C:\\new\\P1",
                    "full-width capitals found by small letters"},
        Replacement{932, "Ы\\x", "\\", "/", "Ы/x", "the trail byte 0x5C of yeru is no backslash"},
        Replacement{932, "ソ\\表\\", "\\", "/", "ソ/表\\",
                    "the trail bytes 0x5C of so and hyo are no backslashes"},
        Replacement{932, "ａＢ", "AB", "x", "ａＢ", "full-width letters never match ASCII ones"},

        Replacement{936, "D:\\ｄａｔａ", "ＤＡＴＡ", "NEW", "D:\\NEW",
                    "full-width small letters found by their capitals"},
        Replacement{936, "乗\\x", "\\", "/", "乗/x",
                    "the trail byte 0x5C of a hanzi is no backslash"},
        Replacement{936, "pīn\\yīn", "PīN", "x", "x\\yīn",
                    "i with macron, whose capital is not in the page, matches itself only"},
        Replacement{936, "pīn", "PIN", "x", "pīn", "i with macron is no i"},

        Replacement{949, "E:\\ｄａｔａ", "ＤＡＴＡ", "NEW", "E:\\NEW",
                    "full-width small letters found by their capitals"},
        Replacement{949, "갵a", "a", "b", "갵b",
                    "the trail byte 'a' of a syllable is never matched"},
        Replacement{949, "ⓐb", "ⓐB", "x", "x",
                    "circled a, whose capital is not in the page, matches itself"},
        Replacement{949, "ıd", "ID", "x", "ıd", "dotless i does not take its single-byte capital"},
        Replacement{949, "ıd", "ıD", "x", "x", "dotless i matches itself"},

        Replacement{950, "ａα\\", "ＡΑ", "x", "x\\",
                    "full-width a and Greek alpha, whose trail byte is 0x5C"}));

} // namespace
