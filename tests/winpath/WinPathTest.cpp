// Windows path rules on the Linux file system, over a small folder tree made per test.
#include "winpath/WinPath.h"

#include "testkit/ScopedCodePage.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace {

// Gives each test its own tree with known upper and lower case. Both/abc and Both/ABC stand side
// by side, which needs a file system that tells case apart.
class WinPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops here if the temporary folder could not be made, before any path is built on it.
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        std::filesystem::create_directories(root + "/Data/Practice1");
        std::filesystem::create_directories(root + "/Data/MWDDF.ADD"); // a folder, not a file
        std::filesystem::create_directories(root + "/Both/abc");
        std::filesystem::create_directories(root + "/Both/ABC");
        // The unnamed stream is closed at the end of the statement, so the file is complete before
        // a test looks for it.
        std::ofstream(root + "/Data/Practice1/MWTRN.ADT") << "x";
        std::ofstream(root + "/Both/abc/only-lower") << "x";
        std::ofstream(root + "/Both/ABC/only-upper") << "x";
    }
    // The drive map outlives the fixture, so it is emptied to keep mappings into this test's
    // folder from reaching the next test.
    void TearDown() override { winpath::setDriveMap({}); }
    // Deletes the whole tree when the fixture is destroyed.
    QTemporaryDir dir;
    std::string root;
};

} // namespace

TEST_F(WinPathTest, ResolvesSeparatorsAndCase) {
    // An existing name takes the spelling on disk, and an exact match wins over one that differs
    // in case. From the first missing name on, the given spelling is kept: in
    // \DATA\Missing\MoreStuff.ADT just DATA changes, to Data. Doubled and trailing separators
    // disappear, and "." and ".." are resolved. For Abc both folders match without case, and ABC
    // comes first because B is byte 0x42 and b is 0x62.
    struct Case {
        std::string windows;
        std::string native;
    } cases[] = {
        {root + "/Data/Practice1/MWTRN.ADT", root + "/Data/Practice1/MWTRN.ADT"},
        {root + "\\Data\\Practice1\\MWTRN.ADT", root + "/Data/Practice1/MWTRN.ADT"},
        {root + "\\DATA\\PRACTICE1\\mwtrn.adt", root + "/Data/Practice1/MWTRN.ADT"},
        {root + "\\DATA\\PRACTICE1\\", root + "/Data/Practice1"},
        {root + "\\\\Data//Practice1", root + "/Data/Practice1"},
        {root + "\\Data\\.\\Practice1\\..\\Practice1", root + "/Data/Practice1"},
        {root + "\\DATA\\Missing\\MoreStuff.ADT", root + "/Data/Missing/MoreStuff.ADT"},
        {root + "\\Both\\abc", root + "/Both/abc"},
        {root + "\\Both\\ABC", root + "/Both/ABC"},
        {root + "\\Both\\Abc", root + "/Both/ABC"}, // no exact match: the first in byte order
    };
    for (const Case& c : cases)
        EXPECT_EQ(winpath::toNative(c.windows), c.native) << c.windows;
}

TEST_F(WinPathTest, DriveLettersMapThroughTheDriveMap) {
    // One key is lower case and the other upper: 'c' must be stored as 'C', and paths may use
    // either case for the letter.
    winpath::setDriveMap({{'c', root + "/Data"}, {'D', root}});
    EXPECT_EQ(winpath::driveMap().count('C'), 1u);
    EXPECT_EQ(winpath::toNative("C:\\PRACTICE1\\MWTRN.ADT"), root + "/Data/Practice1/MWTRN.ADT");
    EXPECT_EQ(winpath::toNative("c:/practice1"), root + "/Data/Practice1");
    EXPECT_EQ(winpath::toNative("d:\\data"), root + "/Data");
    // The bare drive root gives the mapped folder itself, with no slash at its end.
    EXPECT_EQ(winpath::toNative("C:\\"), root + "/Data");
    EXPECT_TRUE(winpath::fileExists("c:\\Practice1\\mwtrn.ADT"));
    // Just the last five characters are compared, so the test leaves open which folder stands in
    // front of them.
    const std::string unmapped = winpath::toNative("E:\\x");
    EXPECT_EQ(unmapped.substr(unmapped.size() - 5), "/E:/x") << "kept as a folder name";
}

TEST_F(WinPathTest, RelativePathsStartAtTheCurrentFolder) {
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end. The checks between are EXPECTs, which do not return on failure, so the last line is
    // still reached.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(root + "/Data");
    EXPECT_EQ(winpath::toNative("practice1\\mwtrn.adt"), root + "/Data/Practice1/MWTRN.ADT");
    EXPECT_TRUE(winpath::fileExists("PRACTICE1\\MWTRN.ADT"));
    // The name exists in the current folder but is a folder, so it does not count as a file.
    EXPECT_FALSE(winpath::fileExists("MWDDF.ADD"));
    std::filesystem::current_path(previous);
}

TEST_F(WinPathTest, ExistenceTestsTellFilesFromFolders) {
    struct Case {
        std::string path;
        bool file;
        bool folder;
    } cases[] = {
        {root + "\\DATA\\PRACTICE1\\MWTRN.ADT", true, false},
        {root + "\\DATA\\PRACTICE1\\", false, true},
        {root + "\\DATA\\MWDDF.ADD", false, true},
        {root + "\\DATA\\NOTHING.ADD", false, false},
        {"", false, true}, // the current folder
    };
    // Each path is put to both functions, since a folder must fail the file test and a missing
    // path must fail both.
    for (const Case& c : cases) {
        EXPECT_EQ(winpath::fileExists(c.path), c.file) << c.path;
        EXPECT_EQ(winpath::folderExists(c.path), c.folder) << c.path;
    }
}

TEST_F(WinPathTest, AnsiBytesBecomeUtf8NamesAndMatchWithoutCase) {
    std::filesystem::create_directories(root + "/\xC3\xA9tudes"); // "études" in UTF-8
    // Ignoring case has to work on characters, not bytes: the single byte 0xC9 becomes É, which
    // matches the é stored on disk as 0xC3 0xA9. The hex escape ends before the T, which is no hex
    // digit.
    EXPECT_EQ(winpath::toNative(root + "\\\xC9TUDES"), root + "/\xC3\xA9tudes")
        << "1252 byte 0xC9 is \"É\"";
    // Nothing on disk matches this name, so it keeps its lower case, but its byte 0xE9 must still
    // come out as the two UTF-8 bytes.
    EXPECT_EQ(winpath::toNative(root + "\\\xE9t\\new"), root + "/\xC3\xA9t/new")
        << "a missing name, converted";
}

TEST_F(WinPathTest, ATrailByteThatLooksLikeABackslashDoesNotSeparate) {
    // The code page must be set before toNative splits the path. A split on raw bytes would cut
    // the character in two and look for a folder named by the lone byte 0x95.
    const testkit::ScopedCodePage japanese(932);
    // On disk the name is three UTF-8 bytes, while the path below gives the same character as two
    // bytes.
    std::filesystem::create_directories(root + "/\xE8\xA1\xA8/sub"); // U+8868 in UTF-8
    // In code page 932 U+8868 is 0x95 0x5C: its trail byte is the backslash's byte.
    EXPECT_EQ(winpath::toNative(root + "\\\x95\x5C\\SUB"), root + "/\xE8\xA1\xA8/sub");
}
