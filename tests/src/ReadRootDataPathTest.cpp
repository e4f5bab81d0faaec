/*
 * Checks how the root data path is read from the registry file of a Wine prefix. Each test gets a
 * temporary prefix through WINEPREFIX, writes a user registry into it or leaves it empty, and
 * calls ReadRootDataPath. A missing file gives an empty text, while a value of the wrong type
 * raises an exception.
 */
#include "../registry/RegistryFixture.h"

#include "Vantuk.h"
#include "registry/ERegistryException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Points WINEPREFIX at a temporary prefix for one test.
class ReadRootDataPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("WINEPREFIX"))
            m_old = old;
        ::setenv("WINEPREFIX", m_prefix.path().toLocal8Bit().constData(), 1);
    }
    // A variable that was not set before is removed again, not left empty.
    void TearDown() override {
        if (m_old)
            ::setenv("WINEPREFIX", m_old->c_str(), 1);
        else
            ::unsetenv("WINEPREFIX");
    }
    void writeUserReg(const QByteArray& body) {
        writeRegistryFile(m_prefix, kRegistryHeader + body);
    }

    QTemporaryDir m_prefix;
    std::optional<std::string> m_old;
};

TEST_F(ReadRootDataPathTest, ReadsTheValueOfTheUsersPrefix) {
    // Backslashes are doubled in the file and single in the result; the trailing space is kept.
    writeUserReg(
        "[Software\\\\Zudoriva] 1700000000\n\"Root Data Path\"=\"c:\\\\zudoriva\\\\data \"\n");
    EXPECT_EQ(ReadRootDataPath(), "c:\\zudoriva\\data ");
}

TEST_F(ReadRootDataPathTest, NoRegistryFileGivesTheEmptyText) {
    EXPECT_EQ(ReadRootDataPath(), "");
}

TEST_F(ReadRootDataPathTest, ANumberRaisesInvalidDataType) {
    writeUserReg("[Software\\\\Zudoriva]\n\"Root Data Path\"=dword:00000007\n");
    try {
        ReadRootDataPath();
        FAIL();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.message(), "Invalid data type for 'Root Data Path'");
    }
}

TEST_F(ReadRootDataPathTest, ARelativePrefixIsIgnored) {
    ::setenv("WINEPREFIX", "relative/prefix", 1);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // An empty home keeps the real user's registry from answering.
    QTemporaryDir fakeHome;
    // Copied, because setenv may invalidate the pointer from getenv.
    const std::string oldHome = home;
    ::setenv("HOME", fakeHome.path().toLocal8Bit().constData(), 1);
    EXPECT_EQ(ReadRootDataPath(), "");
    ::setenv("HOME", oldHome.c_str(), 1);
}

} // namespace
