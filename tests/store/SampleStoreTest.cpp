// The sample store that the store tool makes: a practice list whose data paths open (also
// upper-cased, as the system normalises them), practices of both kinds, and the rows that
// the repair statements are about.
#include "SampleStore.h"

#include "store/Store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

std::string upperWithFinalBackslash(std::string path)
{
    for (char& c : path)
        c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return path.back() == '\\' ? path : path + "\\";
}

std::int64_t countOf(store::Connection& connection, const std::string& sql)
{
    auto statement = connection.prepare(sql);
    statement->execute();
    return statement->recordCount();
}

} // namespace

TEST(SampleStoreTest, MakesPracticesOfBothKindsThatOpenFromTheirDataPaths)
{
    QTemporaryDir dir;
    sample::SampleOptions options;
    options.root = dir.path().toStdString() + "/root";
    options.practices = 3;
    options.transactions = 400;
    options.seed = 7;
    options.passwordCost = store::PasswordCost::Minimum;
    const auto result = sample::makeSampleStore(options);
    ASSERT_EQ(result.practices.size(), 3u);

    struct stat info {};
    ASSERT_EQ(::stat(result.passwordFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string password = sample::readOrMakePassword(result.passwordFile);
    EXPECT_GE(password.size(), 16u);

    auto root = store::Connection::connect({options.root, "", "", store::ServerLocal});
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
        if (result.practices[i].hasDictionary) {
            EXPECT_THROW(store::Connection::connect({folder + "MWDDF.ADD", "user", "wrong", store::ServerLocal}),
                         store::StoreError);
            practice = store::Connection::connect({folder + "MWDDF.ADD", "user", password, store::ServerLocal});
        } else {
            practice = store::Connection::connect({folder, "", "", store::ServerLocal});
        }
        auto transactions = practice->openTable(practice->isDictionary() ? "MWTRN.ADT" : folder + "MWTRN.ADT");
        EXPECT_EQ(transactions->indexNames(),
                  (std::vector<std::string>{"Primary", "idxProcedure", "idxProvider", "idxType"}));
        EXPECT_EQ(transactions->openCursor("idxProvider")->count(), 400);
        EXPECT_GT(countOf(*practice, "Update MWTRN Set \"Units\" = \"Units\" Where \"Attending Provider\" Is Null"), 0);
        EXPECT_GT(countOf(*practice, "Update MWTRN Set \"Units\" = \"Units\" Where \"Attending Provider\" = ''"), 0);
        EXPECT_GT(countOf(*practice, "Update MWTRN Set \"Units\" = \"Units\" Where Not Exists (Select 1 From MWCAS "
                                     "Where MWCAS.\"Chart Number\" = MWTRN.\"Chart Number\" "
                                     "And MWCAS.\"Case Number\" = MWTRN.\"Case Number\")"),
                  0);
        EXPECT_GT(countOf(*practice, "Update MWALL Set Amount = Amount Where Amount Is Null"), 0);
        EXPECT_GT(countOf(*practice, "Update MWALL Set Amount = Amount Where Amount = 0"), 0);
    }
}

TEST(SampleStoreTest, RefusesAPasswordFileOthersMayRead)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/pw";
    EXPECT_FALSE(sample::readOrMakePassword(path).empty());
    ::chmod(path.c_str(), 0644);
    EXPECT_THROW(sample::readOrMakePassword(path), std::runtime_error);
}
