// The sample store that the store tool makes: a practice list whose data paths open (also
// upper-cased, as the system normalises them), practices of both kinds, and the rows that
// the repair statements are about.
#include "SampleStore.h"

#include "store/Store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Turns "/tmp/a" into "\TMP\A\". A final slash has already become a backslash when the end is
// tested, so "/a/" gives "\A\" and not two of them. The path must not be empty, because back()
// needs a character.
std::string upperWithFinalBackslash(std::string path) {
    for (char& c : path)
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return path.back() == '\\' ? path : path + "\\";
}

// Runs the statement and returns how many rows it touched. The callers set a column to itself,
// which counts the rows matching a condition while leaving their values as they were.
std::int64_t countOf(store::Connection& connection, const std::string& sql) {
    auto statement = connection.prepare(sql);
    statement->execute();
    return statement->recordCount();
}

} // namespace

TEST(SampleStoreTest, MakesPracticesOfBothKindsThatOpenFromTheirDataPaths) {
    QTemporaryDir dir;
    sample::SampleOptions options;
    options.root = dir.path().toStdString() + "/root";
    options.practices = 3;
    options.transactions = 400;
    options.seed = 7;
    options.passwordCost = store::PasswordCost::Minimum;
    const auto result = sample::makeSampleStore(options);
    ASSERT_EQ(result.practices.size(), 3u);

    // The mask keeps only the permission bits; 0600 means that the owner alone can read and write
    // the password file.
    struct stat info {};
    ASSERT_EQ(::stat(result.passwordFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The file exists by now, so this reads the stored password back, and the same one must open
    // the dictionary practices below.
    const std::string password = sample::readOrMakePassword(result.passwordFile);
    EXPECT_GE(password.size(), 16u);

    auto root = store::Connection::connect({options.root, "", "", store::ServerLocal});
    // The root uses slashes and the file is joined with a backslash, so opening the list also
    // proves that mixed separators are accepted.
    auto list = root->openTable(options.root + "\\MWDBLIST.ADT");
    const int dataPath = 2;
    EXPECT_EQ(list->columns()[dataPath].name, "Data Path");
    EXPECT_EQ(list->columns()[dataPath].width, 80);
    const auto rows = list->openCursor("")->first(10);
    ASSERT_EQ(rows.size(), 3u);

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string path = std::get<std::string>(rows[i].values[dataPath]);
        EXPECT_EQ(path, result.practices[i].dataPath);
        const std::string folder = upperWithFinalBackslash(path);
        std::unique_ptr<store::Connection> practice;
        // A dictionary practice must refuse a wrong password as well as take the right one. A
        // folder practice has no users and is opened with both fields empty.
        if (result.practices[i].hasDictionary) {
            EXPECT_THROW(store::Connection::connect(
                             {folder + "MWDDF.ADD", "user", "wrong", store::ServerLocal}),
                         store::StoreError);
            practice = store::Connection::connect(
                {folder + "MWDDF.ADD", "user", password, store::ServerLocal});
        } else {
            practice = store::Connection::connect({folder, "", "", store::ServerLocal});
        }
        // A dictionary connection finds the table by name alone, while a folder connection is
        // given the full path, here in its upper-cased form.
        auto transactions =
            practice->openTable(practice->isDictionary() ? "MWTRN.ADT" : folder + "MWTRN.ADT");
        EXPECT_EQ(transactions->indexNames(),
                  (std::vector<std::string>{"Primary", "idxProcedure", "idxProvider", "idxType"}));
        EXPECT_EQ(transactions->openCursor("idxProvider")->count(), 400);
        // Null and empty providers are counted separately, since SQL's = '' never matches a null.
        // The sample must hold both, as the fill statement treats either one as blank.
        EXPECT_GT(
            countOf(*practice,
                    "Update MWTRN Set \"Units\" = \"Units\" Where \"Attending Provider\" Is Null"),
            0);
        EXPECT_GT(
            countOf(*practice,
                    "Update MWTRN Set \"Units\" = \"Units\" Where \"Attending Provider\" = ''"),
            0);
        // Counts transactions whose chart and case pair has no row in MWCAS, the ones the fill
        // statement has to leave alone.
        EXPECT_GT(
            countOf(*practice,
                    "Update MWTRN Set \"Units\" = \"Units\" Where Not Exists (Select 1 From MWCAS "
                    "Where MWCAS.\"Chart Number\" = MWTRN.\"Chart Number\" "
                    "And MWCAS.\"Case Number\" = MWTRN.\"Case Number\")"),
            0);
        // Null and zero amounts must both occur: the delete statement removes the zeros and keeps
        // the nulls, so a sample with only one kind could not show the difference.
        EXPECT_GT(countOf(*practice, "Update MWALL Set Amount = Amount Where Amount Is Null"), 0);
        EXPECT_GT(countOf(*practice, "Update MWALL Set Amount = Amount Where Amount = 0"), 0);
    }
}

TEST(SampleStoreTest, RefusesAPasswordFileOthersMayRead) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/pw";
    // The first call creates the file. After the chmod to 0644 the same call must throw instead of
    // returning the password.
    EXPECT_FALSE(sample::readOrMakePassword(path).empty());
    ::chmod(path.c_str(), 0644);
    EXPECT_THROW(sample::readOrMakePassword(path), std::runtime_error);
}

// Up to 999 the code is P and three digits. From 1000 on it is P, a letter and two base-36 digits
// counted from n - 1000: 1036 gives 36, so "PA10"; 2295 gives 1295 = 35 * 36 + 35, so "PAZZ"; 2296
// moves on to the next letter, "PB00". Digits sort before letters in ASCII, which keeps "P999"
// ahead of "PA00".
TEST(SampleStoreTest, PracticeCodesFitTheirFourCharactersAndSortInOrder) {
    const std::pair<int, const char*> cases[] = {
        {1, "P001"},
        {9, "P009"},
        {999, "P999"},
        {1000, "PA00"},
        {1009, "PA09"},
        {1010, "PA0A"},
        {1035, "PA0Z"},
        {1036, "PA10"},
        {2295, "PAZZ"},
        {2296, "PB00"},
        {sample::kMaxPractices, "PZZZ"},
    };
    for (const auto& [n, code] : cases)
        EXPECT_EQ(sample::practiceCode(n), std::optional<std::string>(code)) << n;
    EXPECT_EQ(sample::practiceCode(0), std::nullopt);
    EXPECT_EQ(sample::practiceCode(sample::kMaxPractices + 1), std::nullopt);
    // An empty string sorts before every code, so the first comparison holds without a special
    // case.
    std::string previous;
    for (int n = 1; n <= sample::kMaxPractices; ++n) {
        const std::string code = *sample::practiceCode(n);
        ASSERT_EQ(code.size(), 4u) << n;
        ASSERT_LT(previous, code) << n << ": codes are distinct and sort in practice order";
        previous = code;
    }
}

// Past the 999th practice the list goes on with the wider codes. Made on a memory file system
// where there is one: a thousand practices are four thousand files.
TEST(SampleStoreTest, MakesMoreThanNineHundredNinetyNinePractices) {
    QTemporaryDir dir(QDir("/dev/shm").exists()
                          ? QStringLiteral("/dev/shm/brenlo-sample-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/brenlo-sample-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    sample::SampleOptions options;
    options.root = dir.path().toStdString() + "/root";
    options.practices = 1001;
    // Only the list and its codes matter here, so the practices get no transactions.
    options.transactions = 0;
    options.passwordCost = store::PasswordCost::Minimum;
    const auto result = sample::makeSampleStore(options);
    ASSERT_EQ(result.practices.size(), 1001u);
    auto root = store::Connection::connect({options.root, "", "", store::ServerLocal});
    auto list = root->openTable(options.root + "/MWDBLIST.ADT");
    auto cursor = list->openCursor("");
    EXPECT_EQ(cursor->count(), 1001);
    std::vector<std::string> codes;
    // Each page starts after the last row of the one before. The 1001 rows come as 500, 500 and 1,
    // and the empty fourth page ends the loop.
    for (auto rows = cursor->first(500); !rows.empty(); rows = cursor->after(rows.back(), 500))
        for (const auto& row : rows)
            codes.push_back(std::get<std::string>(row.values[0]));
    ASSERT_EQ(codes.size(), 1001u);
    // Indexes are one below the practice number: entry 998 is practice 999, the last with three
    // digits, and entry 999 is the first with a letter.
    EXPECT_EQ(codes[998], "P999");
    EXPECT_EQ(codes[999], "PA00");
    EXPECT_EQ(codes[1000], "PA01");
}
