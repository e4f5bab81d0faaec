// The dictionary test on a connect path, the table folder and the table path.
#include "ads/AdsTablePath.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct PathCase {
    const char* connectPath;
    bool dictionary;
    const char* folder;
    const char* tablePath; // of "MWDBLIST.ADT"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathCase. A failing case is then shown by its path.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << '"' << c.connectPath << '"';
}

class TablePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(TablePathTest, Rules) {
    const PathCase& c = GetParam();
    EXPECT_EQ(isDictionaryPath(c.connectPath), c.dictionary) << c.connectPath;
    EXPECT_EQ(tableFolder(c.connectPath), c.folder) << c.connectPath;
    EXPECT_EQ(tablePath(c.connectPath, "MWDBLIST.ADT"), c.tablePath) << c.connectPath;
}

// A path counts as a dictionary when ".ADD" stands anywhere in it, in either case, so
// "C:\Data.Addresses\" is one too. Tables of a dictionary go by their bare name. Otherwise one
// final separator is cut, and no more than one: "DATA\\" keeps a backslash. The join uses a
// backslash even after a path with slashes, and spaces are not trimmed. An empty path gives an
// empty folder, but still a table path that begins with the backslash.
INSTANTIATE_TEST_SUITE_P(
    Table, TablePathTest,
    ::testing::Values(
        PathCase{"C:\\ZUDO\\DATA\\", false, "C:\\ZUDO\\DATA", "C:\\ZUDO\\DATA\\MWDBLIST.ADT"},
        PathCase{"C:\\ZUDO\\DATA", false, "C:\\ZUDO\\DATA", "C:\\ZUDO\\DATA\\MWDBLIST.ADT"},
        PathCase{"/srv/data/", false, "/srv/data", "/srv/data\\MWDBLIST.ADT"},
        PathCase{"C:\\ZUDO\\DATA\\\\", false, "C:\\ZUDO\\DATA\\", "C:\\ZUDO\\DATA\\\\MWDBLIST.ADT"},
        PathCase{" c:\\data ", false, " c:\\data ", " c:\\data \\MWDBLIST.ADT"},
        PathCase{"C:\\DATA\\MWDDF.ADD", true, "C:\\DATA", "MWDBLIST.ADT"},
        PathCase{"c:\\data\\mwddf.add", true, "c:\\data", "MWDBLIST.ADT"},
        PathCase{"C:\\Data.Addresses\\", true, "C:\\Data.Addresses", "MWDBLIST.ADT"},
        PathCase{"C:\\X.aDd\\Y", true, "C:\\X.aDd\\Y", "MWDBLIST.ADT"},
        PathCase{"MWDDF.ADD", true, "", "MWDBLIST.ADT"},
        PathCase{".ADD", true, ".ADD", "MWDBLIST.ADT"}, PathCase{"\\", false, "", "\\MWDBLIST.ADT"},
        PathCase{"", false, "", "\\MWDBLIST.ADT"}));

} // namespace
