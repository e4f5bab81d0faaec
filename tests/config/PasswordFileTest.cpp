/*
 * Checks how config::readPasswordFile takes a password from a file: the first line without its LF
 * or CRLF, and only if the file's mode keeps group and others out. The table test writes a file,
 * sets its mode and then expects either the text or an ESettingsError. Two further tests pin down
 * the full message and the refusal of a missing file or a folder.
 */
#include "config/PasswordFile.h"
#include "config/ESettingsError.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <ostream>
#include <sys/stat.h>

namespace {

struct PasswordCase {
    const char* what;
    QByteArray content;
    mode_t mode;
    std::string expected; // empty with refused set: an error is expected
    bool refused;
    // Looked for only in refused rows; it may be a part of the message.
    const char* messagePart;
};

void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.what;
}

class PasswordFileTable : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(PasswordFileTable, ReadsOrRefuses) {
    const auto& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("pw");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    // Closed before the read, as buffered content may not have reached the disk yet.
    file.close();
    // An explicit chmod, because the mode a new file gets depends on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
    if (!c.refused) {
        EXPECT_EQ(config::readPasswordFile(path, 1252), c.expected);
        return;
    }
    try {
        config::readPasswordFile(path, 1252);
        FAIL() << "not refused";
    } catch (const ESettingsError& e) {
        EXPECT_NE(e.message().find(c.messagePart), std::string::npos) << e.message();
        // The refused rows all contain the word secret, so its presence in the message would give
        // the password away.
        EXPECT_EQ(e.message().find("secret"), std::string::npos) << "the password is never shown";
    }
}

// The mode decides by its last two octal digits: 0600 and 0400 have 00 there and pass, while 40,
// 44 and 02 are refused. The 0602 row shows that a write bit for others is enough.
INSTANTIATE_TEST_SUITE_P(
    Table, PasswordFileTable,
    ::testing::Values(
        PasswordCase{"mode 0600, LF stripped", "secret\n", 0600, "secret", false, ""},
        PasswordCase{"mode 0400, CRLF stripped", "secret\r\n", 0400, "secret", false, ""},
        PasswordCase{"later lines ignored", "secret\nnext line\n", 0600, "secret", false, ""},
        PasswordCase{"an empty line after it ignored", "secret\n\n", 0600, "secret", false, ""},
        PasswordCase{"CRLF, later lines ignored", "se cret\r\nother\r\n", 0600, "se cret", false,
                     ""},
        PasswordCase{"an empty first line is an empty password", "\nsecret\n", 0600, "", false, ""},
        PasswordCase{"a CR inside the line is kept", "se\rcret\n", 0600, "se\rcret", false, ""},
        PasswordCase{"no line end", "se cret", 0600, "se cret", false, ""},
        PasswordCase{"empty file", "", 0600, "", false, ""},
        PasswordCase{"group may read", "secret\n", 0640, "", true,
                     "can be read by others; make it readable by its owner only (chmod 600)."},
        PasswordCase{"all may read", "secret\n", 0644, "", true, "can be read by others"},
        PasswordCase{"others may write", "secret\n", 0602, "", true, "can be read by others"}));

TEST(PasswordFile, TheMessageNamesTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pw");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);
    try {
        config::readPasswordFile(path, 1252);
        FAIL();
    } catch (const ESettingsError& e) {
        EXPECT_EQ(e.message(),
                  "The password file '" + path.toStdString() +
                      "' can be read by others; make it readable by its owner only (chmod 600).");
        EXPECT_STREQ(e.className(), "ESettingsError");
    }
}

TEST(PasswordFile, AMissingFileOrAFolderIsRefused) {
    QTemporaryDir dir;
    EXPECT_THROW(config::readPasswordFile(dir.filePath("none"), 1252), ESettingsError);
    EXPECT_THROW(config::readPasswordFile(dir.path(), 1252), ESettingsError);
}

} // namespace
