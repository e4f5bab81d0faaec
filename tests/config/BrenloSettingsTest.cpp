/*
 * Checks what BrenloSettings makes of an ini file: the values or their defaults, the drive map,
 * the password and the refusals. Files are written into a temporary folder per test, and the
 * settings object built from the path is read through its getters. The files hold UTF-8, while
 * texts such as the user name come back as bytes of the code page, 1252 unless the file says
 * otherwise. The last test goes through the process-wide instance() instead, which keeps what its
 * first call loads.
 */
#include "config/BrenloSettings.h"
#include "config/ESettingsError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <ostream>

namespace {

// EXPECT is used because ASSERT needs a function that returns void. The QFile closes when it goes
// out of scope, so the content is on disk before the caller opens the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

struct SettingsCase {
    const char* what;
    const char* ini;
    std::string connectPath;
    std::string userName;
    int codePage;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.what;
}

class SettingsTable : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTable, ReadsTheValuesOrTheirDefaults) {
    const auto& c = GetParam();
    QTemporaryDir dir;
    const BrenloSettings settings(writeFile(dir, "Brenlo.ini", c.ini));
    EXPECT_EQ(settings.defaultConnectPath(), c.connectPath);
    EXPECT_EQ(settings.userName(), c.userName);
    EXPECT_EQ(settings.codePage(), c.codePage);
}

// A blank at the end of an unquoted value is dropped, while quotes keep it: " op " gives four
// characters. In the last row the two UTF-8 bytes C3 A9 become the single byte E9 of page 1252.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingsTable,
    ::testing::Values(
        SettingsCase{"empty file", "", "", "user", 1252},
        SettingsCase{"values set",
                     "[PracticeData]\nDefaultConnectPath=C:\\Data\\MWDDF.ADD\nUserName=adssys\n"
                     "[Text]\nCodePage=1250\n",
                     "C:\\Data\\MWDDF.ADD", "adssys", 1250},
        SettingsCase{"backslashes and commas are literal",
                     "[PracticeData]\nDefaultConnectPath = \\\\server\\share\\a, b\\MWDDF.ADD \n",
                     "\\\\server\\share\\a, b\\MWDDF.ADD", "user", 1252},
        SettingsCase{"one pair of quotes removed, blanks inside kept",
                     "[PracticeData]\nUserName=\" op \"\n", "", " op ", 1252},
        SettingsCase{"keys match without regard to case, CRLF endings",
                     "[practicedata]\r\ndefaultconnectpath=D:\\X\r\nUSERNAME=Op\r\n", "D:\\X", "Op",
                     1252},
        SettingsCase{"comments skipped",
                     "; a comment\n# another\n[PracticeData]\n;UserName=nobody\n", "", "user",
                     1252},
        SettingsCase{"an empty user name stays empty", "[PracticeData]\nUserName=\n", "", "", 1252},
        SettingsCase{"UTF-8 converted to the code page",
                     "[PracticeData]\nDefaultConnectPath=C:\\Caf\xc3\xa9\n", "C:\\Caf\xe9", "user",
                     1252}));

TEST(BrenloSettings, AMissingFileGivesTheDefaults) {
    QTemporaryDir dir;
    const BrenloSettings settings(dir.filePath("none.ini"));
    EXPECT_EQ(settings.defaultConnectPath(), "");
    EXPECT_EQ(settings.userName(), "user");
    EXPECT_EQ(settings.codePage(), 1252);
    EXPECT_TRUE(settings.drives().empty());
    EXPECT_EQ(settings.passwordFile(), "");
    EXPECT_EQ(settings.password(), "");
}

TEST(BrenloSettings, DriveMapByUpperCaseLetter) {
    QTemporaryDir dir;
    // A drive key has to be one letter, in either case: d is stored as 'D', while AB and 1 are
    // passed over without an error.
    const BrenloSettings settings(writeFile(
        dir, "Brenlo.ini", "[Drives]\nC=/srv/zudoriva\nd = /mnt/d\nAB=/ignored\n1=/ignored\n"));
    const std::map<char, std::string> expected{{'C', "/srv/zudoriva"}, {'D', "/mnt/d"}};
    EXPECT_EQ(settings.drives(), expected);
}

TEST(BrenloSettings, PasswordFileRelativeToTheSettingsFolder) {
    QTemporaryDir dir;
    const BrenloSettings settings(
        writeFile(dir, "Brenlo.ini", "[PracticeData]\nPasswordFile=secret\n"));
    EXPECT_EQ(settings.passwordFile(), QDir(dir.path()).filePath("secret"));
    // A leading ~/ means the home folder, not a folder beside the settings file.
    const BrenloSettings home(writeFile(dir, "Home.ini", "[PracticeData]\nPasswordFile=~/p\n"));
    EXPECT_EQ(home.passwordFile(), QDir::homePath() + "/p");
}

TEST(BrenloSettings, PasswordReadFromTheFileNamed) {
    QTemporaryDir dir;
    const QString secret = writeFile(dir, "secret", "s3cr\xc3\xa9t\n");
    // readPasswordFile refuses a file that group or others can read, so the mode must not depend
    // on the umask.
    QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner);
    const BrenloSettings settings(
        writeFile(dir, "Brenlo.ini", "[PracticeData]\nPasswordFile=" + secret.toUtf8() + "\n"));
    EXPECT_EQ(settings.password(), "s3cr\xe9t");
}

TEST(BrenloSettings, ABadCodePageIsRefused) {
    QTemporaryDir dir;
    // One value is no number, the other a number that is refused as a code page; neither falls
    // back to 1252.
    EXPECT_THROW(BrenloSettings(writeFile(dir, "a.ini", "[Text]\nCodePage=latin\n")),
                 ESettingsError);
    EXPECT_THROW(BrenloSettings(writeFile(dir, "b.ini", "[Text]\nCodePage=99999\n")),
                 ESettingsError);
}

TEST(BrenloSettings, AnUnclosedSectionIsRefused) {
    QTemporaryDir dir;
    EXPECT_THROW(BrenloSettings(writeFile(dir, "a.ini", "[PracticeData\nUserName=x\n")),
                 ESettingsError);
}

} // namespace

namespace {

// The only test of this program that loads the process's settings.
TEST(BrenloSettings, TheProcessSettingsAreLoadedOnceFromTheFileFound) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "Brenlo.ini", "[PracticeData]\nUserName=fromFile\n");
    ::setenv("BRENLO_SETTINGS", QFile::encodeName(path).constData(), 1);
    // The variable must be set before this first call, which decides the file for the whole
    // process. Later calls return the same object, even with the variable gone.
    const BrenloSettings& first = BrenloSettings::instance();
    ::unsetenv("BRENLO_SETTINGS");
    EXPECT_EQ(first.filePath(), path);
    EXPECT_EQ(first.userName(), "fromFile");
    EXPECT_EQ(&BrenloSettings::instance(), &first);
}

} // namespace
