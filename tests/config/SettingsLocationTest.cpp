/*
 * Checks the order in which config::settingsFilePath picks a file: the BRENLO_SETTINGS variable,
 * then an existing user file, then an existing system file, and the user's path if none exists.
 * Each test sets the variables it needs through ScopedEnv, whose destructor puts the old values
 * back, so the tests do not affect each other.
 */
#include "config/SettingsLocation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : m_name(name) {
        // Copied at once, since the pointer from getenv may be invalid after setenv. An m_old
        // without a value means the variable was not set and has to be unset again.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Not copied: the name must outlive the object, as the string literals here do.
    const char* m_name;
    std::optional<std::string> m_old;
};

void touch(const QString& path) {
    // QFile::open creates no folders.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(SettingsLocation, TheOverrideWins) {
    const ScopedEnv over("BRENLO_SETTINGS", "/somewhere/else.ini");
    EXPECT_EQ(config::settingsFilePath(), "/somewhere/else.ini");
}

TEST(SettingsLocation, UserFileBeforeSystemFile) {
    QTemporaryDir dir;
    const ScopedEnv over("BRENLO_SETTINGS", std::nullopt);
    const ScopedEnv home("XDG_CONFIG_HOME", dir.filePath("home").toStdString());
    const ScopedEnv dirs("XDG_CONFIG_DIRS",
                         (dir.filePath("sys1") + ":" + dir.filePath("sys2")).toStdString());
    const QString user = dir.filePath("home/Brenlo/Brenlo.ini");
    const QString system2 = dir.filePath("sys2/Brenlo/Brenlo.ini");

    EXPECT_EQ(config::settingsFilePath(), user) << "nothing exists: the user's file";
    touch(system2);
    EXPECT_EQ(config::settingsFilePath(), system2);
    touch(user);
    EXPECT_EQ(config::settingsFilePath(), user);
}

TEST(SettingsLocation, RelativeXdgFoldersAreIgnored) {
    const ScopedEnv over("BRENLO_SETTINGS", std::nullopt);
    const ScopedEnv home("XDG_CONFIG_HOME", "relative/folder");
    QTemporaryDir empty;
    const ScopedEnv dirs("XDG_CONFIG_DIRS", empty.path().toStdString());
    // "/.config" has 8 characters, so only the start of the path is compared.
    EXPECT_EQ(config::settingsFilePath().left(QDir::homePath().size() + 8),
              QDir::homePath() + "/.config");
}

} // namespace
