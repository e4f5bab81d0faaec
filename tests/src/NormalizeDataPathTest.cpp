/*
 * Checks that NormalizeDataPath raises the bytes a to z to capitals and ends a text in a
 * backslash, adding one only where it is missing and leaving an empty text empty. A table covers
 * chosen paths and a sweep the other byte values.
 */
#include "Vantuk.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct NormalizeCase {
    const char* what;
    std::string given;
    std::string expected;
};

void PrintTo(const NormalizeCase& c, std::ostream* os) {
    *os << c.what;
}

class NormalizeTable : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeTable, GivesTheNormalForm) {
    const auto& c = GetParam();
    const std::string given = c.given;
    EXPECT_EQ(NormalizeDataPath(given), c.expected);
    EXPECT_EQ(given, c.given) << "the caller's text is unchanged";
    // A second pass must find nothing to do: "c" becomes "C\", which then stays.
    EXPECT_EQ(NormalizeDataPath(NormalizeDataPath(given)), c.expected) << "normalising twice";
}

// A forward slash does not count as an ending, so "c:/data/" gets a backslash too. The NUL row
// gives its lengths, 3 and 4, because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeTable,
    ::testing::Values(
        NormalizeCase{"empty", "", ""}, NormalizeCase{"one backslash", "\\", "\\"},
        NormalizeCase{"one letter", "c", "C\\"},
        NormalizeCase{"ends in a backslash", "c:\\data\\", "C:\\DATA\\"},
        NormalizeCase{"ends in a forward slash", "c:/data/", "C:/DATA/\\"},
        NormalizeCase{"ends in two backslashes", "c:\\data\\\\", "C:\\DATA\\\\"},
        NormalizeCase{"network path kept", "\\\\server\\share", "\\\\SERVER\\SHARE\\"},
        NormalizeCase{"blanks at either end kept", " c:\\a b ", " C:\\A B \\"},
        NormalizeCase{"only a to z change", "aZ09`{~_-.@[", "AZ09`{~_-.@[\\"},
        NormalizeCase{"accented letters keep their case", "c:\\caf\xe9\xff", "C:\\CAF\xe9\xff\\"},
        NormalizeCase{"a NUL byte is kept", std::string("a\0b", 3), std::string("A\0B\\", 4)}));

TEST(NormalizeDataPath, EveryByteOutsideAToZIsUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        if (b != '\\')
            all += static_cast<char>(b);
    // The backslash was left out, so the text does not end in one and 255 bytes must become 256.
    const std::string result = NormalizeDataPath(all);
    ASSERT_EQ(result.size(), all.size() + 1);
    EXPECT_EQ(result.back(), '\\');
    for (size_t i = 0; i < all.size(); ++i) {
        // Plain char may be signed, so bytes from 0x80 up are compared as unsigned.
        const auto b = static_cast<unsigned char>(all[i]);
        const auto expected = b >= 'a' && b <= 'z' ? static_cast<unsigned char>(b - 0x20) : b;
        EXPECT_EQ(static_cast<unsigned char>(result[i]), expected) << static_cast<int>(b);
    }
}

} // namespace
