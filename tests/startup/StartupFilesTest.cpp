// The files read at start-up in every form a machine may hold in their place: a named pipe, a
// device, a folder, a symbolic link to one of them, a file too large to be one. The settings
// file and the password file are refused with their message in the start-up error box; the
// registry file is read as holding no value. Each read runs in a child under a time limit, so
// that a read that blocks or never ends fails here.
#include "testkit/ChildRun.h"

#include "Vantuk.h"
#include "config/BrenloSettings.h"
#include "config/LiteralIniFormat.h"
#include "config/PasswordFile.h"
#include "registry/TRegIniFile.h"
#include "ui/Application.h"
#include "ui/ModalSeam.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSeconds = 10;

enum class StartupFile { Settings, Password, Registry };
enum class Kind { NamedPipe, Device, Folder, LinkToPipe, LinkToDevice, LinkToFolder, TooLarge };

const char* nameOf(StartupFile file) {
    switch (file) {
    case StartupFile::Settings:
        return "settings";
    case StartupFile::Password:
        return "password";
    case StartupFile::Registry:
        return "registry";
    }
    return "";
}

std::int64_t limitOf(StartupFile file) {
    switch (file) {
    case StartupFile::Settings:
        return config::kMaxSettingsFileBytes;
    case StartupFile::Password:
        return config::kMaxPasswordFileBytes;
    case StartupFile::Registry:
        return kMaxRegistryFileBytes;
    }
    return 0;
}

struct BadFileCase {
    StartupFile file;
    Kind kind;
    const char* kindName;
    // The error box's text with %1 for the file's path, or "" for the registry's no value.
    const char* expected;
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << nameOf(c.file) << " file: " << c.kindName;
}

// Makes the bad file of the case at `path`.
void make(const BadFileCase& c, const QTemporaryDir& dir, const QString& path) {
    const QByteArray target = QFile::encodeName(path);
    const QByteArray other = QFile::encodeName(dir.filePath("other"));
    switch (c.kind) {
    case Kind::NamedPipe:
        ASSERT_EQ(::mkfifo(target.constData(), 0600), 0);
        break;
    case Kind::Device: // /dev/zero itself
        break;
    case Kind::Folder:
        ASSERT_EQ(::mkdir(target.constData(), 0700), 0);
        break;
    case Kind::LinkToPipe:
        ASSERT_EQ(::mkfifo(other.constData(), 0600), 0);
        ASSERT_EQ(::symlink(other.constData(), target.constData()), 0);
        break;
    case Kind::LinkToDevice:
        ASSERT_EQ(::symlink("/dev/zero", target.constData()), 0);
        break;
    case Kind::LinkToFolder:
        ASSERT_EQ(::mkdir(other.constData(), 0700), 0);
        ASSERT_EQ(::symlink(other.constData(), target.constData()), 0);
        break;
    case Kind::TooLarge: {
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, limitOf(c.file) + 1), 0); // sparse: no time, no disk
        ::close(fd);
        break;
    }
    }
}

// The text of the start-up error box for a failure, as the program shows it.
std::string errorBoxOf(const std::exception& e) {
    QString shown;
    setModalAnswerer([&shown](const TModalRequest& request) {
        shown = request.caption + u'|' + request.text;
        return TModalAnswer{};
    });
    ShowApplicationError(e);
    setModalAnswerer({});
    return shown.toStdString();
}

class BadStartupFiles : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(BadStartupFiles, AreRefusedOrReadAsNoValueWithoutHanging) {
    const auto& c = GetParam();
    QTemporaryDir dir;
    // /dev/zero itself is read in place of the file; every other kind is made in the folder.
    const QString path =
        c.kind == Kind::Device ? QStringLiteral("/dev/zero") : dir.filePath(QStringLiteral("file"));
    make(c, dir, path);
    const QString settingsFile = dir.filePath(QStringLiteral("Brenlo.ini"));
    if (c.file == StartupFile::Password) {
        QFile ini(settingsFile);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[PracticeData]\nPasswordFile=" + path.toUtf8() + "\n");
    }

    const auto answer = runInChild(
        [&]() -> std::string {
            try {
                switch (c.file) {
                case StartupFile::Settings:
                    (void)BrenloSettings(path);
                    return "read";
                case StartupFile::Password:
                    (void)BrenloSettings(settingsFile).password();
                    return "read";
                case StartupFile::Registry:
                    return TRegIniFile("Software", path)
                        .ReadString("Zudoriva", "Root Data Path", "");
                }
            } catch (const std::exception& e) {
                return errorBoxOf(e);
            }
            return "?";
        },
        kSeconds);
    ASSERT_TRUE(answer.has_value()) << "the read did not end within " << kSeconds << " s";
    const std::string expected =
        *c.expected ? QStringLiteral("Application Error|Exception ESettingsError in module "
                                     "Brenlo.\n%1")
                          .arg(QString::fromUtf8(c.expected).arg(path))
                          .toStdString()
                    : std::string();
    EXPECT_EQ(*answer, expected);
}

#define SETTINGS "The settings file '%1' "
#define PASSWORD "The password file '%1' "

INSTANTIATE_TEST_SUITE_P(
    Table, BadStartupFiles,
    ::testing::Values(
        BadFileCase{StartupFile::Settings, Kind::NamedPipe, "named pipe",
                    SETTINGS "is a named pipe, not a regular file."},
        BadFileCase{StartupFile::Settings, Kind::Device, "/dev/zero",
                    SETTINGS "is a device, not a regular file."},
        BadFileCase{StartupFile::Settings, Kind::Folder, "folder",
                    SETTINGS "is a folder, not a regular file."},
        BadFileCase{StartupFile::Settings, Kind::LinkToPipe, "link to a named pipe",
                    SETTINGS "is a symbolic link to a named pipe, not to a regular file."},
        BadFileCase{StartupFile::Settings, Kind::LinkToDevice, "link to /dev/zero",
                    SETTINGS "is a symbolic link to a device, not to a regular file."},
        BadFileCase{StartupFile::Settings, Kind::LinkToFolder, "link to a folder",
                    SETTINGS "is a symbolic link to a folder, not to a regular file."},
        BadFileCase{StartupFile::Settings, Kind::TooLarge, "over the limit",
                    SETTINGS "is larger than 1 MiB."},
        BadFileCase{StartupFile::Password, Kind::NamedPipe, "named pipe",
                    PASSWORD "is a named pipe, not a regular file."},
        BadFileCase{StartupFile::Password, Kind::Device, "/dev/zero",
                    PASSWORD "is a device, not a regular file."},
        BadFileCase{StartupFile::Password, Kind::Folder, "folder",
                    PASSWORD "is a folder, not a regular file."},
        BadFileCase{StartupFile::Password, Kind::LinkToPipe, "link to a named pipe",
                    PASSWORD "is a symbolic link to a named pipe, not to a regular file."},
        BadFileCase{StartupFile::Password, Kind::LinkToDevice, "link to /dev/zero",
                    PASSWORD "is a symbolic link to a device, not to a regular file."},
        BadFileCase{StartupFile::Password, Kind::LinkToFolder, "link to a folder",
                    PASSWORD "is a symbolic link to a folder, not to a regular file."},
        BadFileCase{StartupFile::Password, Kind::TooLarge, "over the limit",
                    PASSWORD "is larger than 64 KiB."},
        BadFileCase{StartupFile::Registry, Kind::NamedPipe, "named pipe", ""},
        BadFileCase{StartupFile::Registry, Kind::Device, "/dev/zero", ""},
        BadFileCase{StartupFile::Registry, Kind::Folder, "folder", ""},
        BadFileCase{StartupFile::Registry, Kind::LinkToPipe, "link to a named pipe", ""},
        BadFileCase{StartupFile::Registry, Kind::LinkToDevice, "link to /dev/zero", ""},
        BadFileCase{StartupFile::Registry, Kind::LinkToFolder, "link to a folder", ""},
        BadFileCase{StartupFile::Registry, Kind::TooLarge, "over the limit", ""}));

#undef SETTINGS
#undef PASSWORD

// The same registry file found through the user's prefix, as the window's first show reads
// it: a named pipe there gives an empty root data path, at once.
TEST(BadStartupFiles, ANamedPipeAsTheUsersRegistryFileGivesAnEmptyRootDataPath) {
    QTemporaryDir prefix;
    ASSERT_EQ(::mkfifo(QFile::encodeName(prefix.filePath("user.reg")).constData(), 0600), 0);
    const auto answer = runInChild(
        [&] {
            ::setenv("WINEPREFIX", QFile::encodeName(prefix.path()).constData(), 1);
            return "[" + ReadRootDataPath() + "]";
        },
        kSeconds);
    ASSERT_TRUE(answer.has_value()) << "the read did not end within " << kSeconds << " s";
    EXPECT_EQ(*answer, "[]");
}

// A link to a regular file is read like the file.
TEST(BadStartupFiles, ALinkToARegularFileIsRead) {
    QTemporaryDir dir;
    QFile ini(dir.filePath("real.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PracticeData]\nUserName=linked\n");
    ini.close();
    const QString link = dir.filePath("Brenlo.ini");
    ASSERT_EQ(::symlink("real.ini", QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(BrenloSettings(link).userName(), "linked");
}

} // namespace
