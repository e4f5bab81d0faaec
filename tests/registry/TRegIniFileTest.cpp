/*
 * Checks what TRegIniFile gives for one value, "Root Data Path" in the key "Zudoriva" below
 * "Software", by writing small registry files and reading them back. A table pairs file bodies
 * with the text expected or with the message of the exception. The single tests after it cover
 * files that are missing, closed to the reader or read-only, the 32-bit view, and the rule that
 * reading changes nothing on disk. The file must exist before the object is built, because the
 * constructor already refuses a wrong header, while bad data in a value is reported only by
 * ReadString.
 */
#include "RegistryFixture.h"

#include "registry/ERegistryException.h"
#include "registry/TRegIniFile.h"

#include <gtest/gtest.h>

#include <QDir>

#include <ostream>
#include <sys/stat.h>

namespace {

// A row uses either `expected` or `error`. An empty `error` means the read must succeed, so an
// empty `expected` beside it is a real result, the empty string; in the rows with an error
// `expected` is not looked at.
struct ReadCase {
    const char* what;
    QByteArray body;      // the file after its header
    std::string expected; // the text read, when no error
    std::string error;    // the exception's message, or empty
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.what;
}

class ReadStringTable : public ::testing::TestWithParam<ReadCase> {};

// The default is "<default>" and not an empty text, so that a value that is absent can be told
// from one that is present and empty.
TEST_P(ReadStringTable, ReadsRootDataPath) {
    const auto& c = GetParam();
    QTemporaryDir dir;
    const QString path = writeRegistryFile(dir, kRegistryHeader + c.body);
    const TRegIniFile registry("Software", path);
    if (c.error.empty()) {
        EXPECT_EQ(registry.ReadString("Zudoriva", "Root Data Path", "<default>"), c.expected);
        return;
    }
    // Only ERegistryException is caught. Any other type leaves the body and GoogleTest reports it
    // as a failure.
    try {
        registry.ReadString("Zudoriva", "Root Data Path", "<default>");
        FAIL() << "no exception";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.message(), c.error);
        EXPECT_STREQ(e.className(), "ERegistryException");
    }
}

// The message is compared whole, so the name in it has to be spelled as the caller asked for it.
const std::string kInvalidType = "Invalid data type for 'Root Data Path'";

// Two layers of escapes apply: four backslashes here are two in the file and one in the value. Hex
// strings are UTF-16, low byte first: 43,00,3a,00,5c,00,00,00 is "C:\" and a NUL, at which the
// text ends. The row over two lines has no NUL and still gives "E:\". Empty hex data reads as an
// empty text, but hex:43,00 is refused, so the type matters once there is data. An accented letter
// may come as \xe9 or as UTF-8; both become one byte of the code page.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadStringTable,
    ::testing::Values(
        ReadCase{"string",
                 "[Software\\\\Zudoriva] 1\n\"Root Data Path\"=\"C:\\\\Zudoriva\\\\Data\"\n",
                 "C:\\Zudoriva\\Data", ""},
        ReadCase{"kept exactly: case, blanks, no backslash",
                 "[Software\\\\Zudoriva]\n\"Root Data Path\"=\"  c:\\\\data  \"\n", "  c:\\data  ",
                 ""},
        ReadCase{"no key Zudoriva", "[Software\\\\Other]\n\"Root Data Path\"=\"x\"\n", "<default>",
                 ""},
        ReadCase{"no key Software", "[Control Panel\\\\Desktop]\n", "<default>", ""},
        ReadCase{"key without the value", "[Software\\\\Zudoriva]\n\"Other\"=\"x\"\n", "<default>",
                 ""},
        ReadCase{"names without regard to case",
                 "[SOFTWARE\\\\zudoriva]\n\"root data PATH\"=\"D:\\\\\"\n", "D:\\", ""},
        ReadCase{"expandable string unexpanded",
                 "[Software\\\\Zudoriva]\n\"Root Data Path\"=str(2):\"%ZUDO%\\\\Data\"\n",
                 "%ZUDO%\\Data", ""},
        ReadCase{"NUL in the middle",
                 "[Software\\\\Zudoriva]\n\"Root Data Path\"=\"C:\\\\A\\0B\"\n", "C:\\A", ""},
        ReadCase{"empty string", "[Software\\\\Zudoriva]\n\"Root Data Path\"=\"\"\n", "", ""},
        ReadCase{"zero-length binary", "[Software\\\\Zudoriva]\n\"Root Data Path\"=hex:\n", "", ""},
        ReadCase{"zero-length string in hex form",
                 "[Software\\\\Zudoriva]\n\"Root Data Path\"=hex(1):\n", "", ""},
        ReadCase{"string in hex form",
                 "[Software\\\\Zudoriva]\n\"Root Data Path\"=hex(1):43,00,3a,00,5c,00,00,00\n",
                 "C:\\", ""},
        ReadCase{"expandable string in hex over lines",
                 "[Software\\\\Zudoriva]\n\"Root Data Path\"=hex(2):45,00,3a,00,\\\n  5c,00\n",
                 "E:\\", ""},
        ReadCase{"accented text to the code page",
                 "[Software\\\\Zudoriva]\n\"Root Data "
                 "Path\"=\"C:\\\\Caf\\xe9\\\\D\xc3\xa9p\xc3\xb4t\"\n",
                 "C:\\Caf\xe9\\D\xe9p\xf4t", ""},
        ReadCase{"characters the code page lacks",
                 "[Software\\\\Zudoriva]\n\"Root Data Path\"=\"C:\\\\\\x65e5\"\n", "C:\\?", ""},
        ReadCase{"a later duplicate wins",
                 "[Software\\\\Zudoriva]\n\"Root Data Path\"=\"A\"\n\"Root Data Path\"=\"B\"\n",
                 "B", ""},
        ReadCase{"two sections merge",
                 "[Software\\\\Zudoriva]\n\"X\"=\"1\"\n[software\\\\ZUDORIVA]\n\"Root Data "
                 "Path\"=\"M\"\n",
                 "M", ""},
        ReadCase{"value before any section",
                 "\"Root Data Path\"=\"lost\"\n[Software\\\\Zudoriva]\n", "<default>", ""},
        ReadCase{"a number", "[Software\\\\Zudoriva]\n\"Root Data Path\"=dword:00000001\n", "",
                 kInvalidType},
        ReadCase{"binary with data", "[Software\\\\Zudoriva]\n\"Root Data Path\"=hex:43,00\n", "",
                 kInvalidType},
        ReadCase{"list of strings", "[Software\\\\Zudoriva]\n\"Root Data Path\"=str(7):\"a\\0\"\n",
                 "", kInvalidType},
        ReadCase{"no type with data", "[Software\\\\Zudoriva]\n\"Root Data Path\"=hex(0):01\n", "",
                 kInvalidType},
        ReadCase{"a bad value elsewhere is ignored",
                 "[Software\\\\Other]\n\"Root Data Path\"=hex:zz\n[Software\\\\Zudoriva]\n\"Root "
                 "Data Path\"=\"ok\"\n",
                 "ok", ""}));

// The bad value stands on the second line of the body, and the line number in the message counts
// the header's lines as well.
TEST(TRegIniFile, UnreadableDataNamesTheFileAndLine) {
    QTemporaryDir dir;
    const QString path = writeRegistryFile(
        dir, kRegistryHeader + "[Software\\\\Zudoriva]\n\"Root Data Path\"=hex:4,00\n");
    // Built outside the try block on purpose of the check: the constructor has to accept this
    // file, and only reading the damaged value may throw.
    const TRegIniFile registry("Software", path);
    try {
        registry.ReadString("Zudoriva", "Root Data Path", "");
        FAIL();
    } catch (const ERegistryException& e) {
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // message and leaves the reason after the colon open.
        EXPECT_EQ(e.message().rfind("The registry file '" + path.toStdString() +
                                        "' cannot be read at line 5:",
                                    0),
                  0u)
            << e.message();
    }
}

TEST(TRegIniFile, AMissingFileGivesTheDefault) {
    QTemporaryDir dir;
    // The folder is new and empty, so the path names nothing. The constructor must not throw for
    // that.
    const TRegIniFile registry("Software", dir.filePath("none.reg"));
    EXPECT_FALSE(registry.holdsKey());
    EXPECT_EQ(registry.ReadString("Zudoriva", "Root Data Path", "d"), "d");
}

TEST(TRegIniFile, AFileThatCannotBeOpenedGivesTheDefault) {
    // File modes do not bind root, who would open the file and read "x".
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    QTemporaryDir dir;
    const QString path = writeRegistryFile(
        dir, kRegistryHeader + "[Software\\\\Zudoriva]\n\"Root Data Path\"=\"x\"\n");
    ::chmod(QFile::encodeName(path).constData(), 0);
    // The file holds "x" and the default is empty, so a read that got through in spite of mode 0
    // would show.
    EXPECT_EQ(TRegIniFile("Software", path).ReadString("Zudoriva", "Root Data Path", ""), "");
}

TEST(TRegIniFile, AFolderInPlaceOfTheFileGivesTheDefault) {
    QTemporaryDir dir;
    // On POSIX systems a folder can be opened for reading and only the read itself fails, so a
    // successful open alone does not prove that there is a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("user.reg"));
    const TRegIniFile registry("Software", dir.filePath("user.reg"));
    EXPECT_FALSE(registry.holdsKey());
    EXPECT_EQ(registry.ReadString("Zudoriva", "Root Data Path", ""), "");
}

// Reading asked for full access once, which refused operators who may only read.
TEST(TRegIniFile, AReadOnlyFileIsRead) {
    QTemporaryDir dir;
    const QString path = writeRegistryFile(
        dir, kRegistryHeader + "[Software\\\\Zudoriva]\n\"Root Data Path\"=\"R:\\\\\"\n");
    ::chmod(QFile::encodeName(path).constData(), 0444);
    // The lambda's QFile is closed when it returns, before the read under test begins.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The temporary object is destroyed at the end of this statement, so the comparison below
    // would also see anything written by its destructor.
    EXPECT_EQ(TRegIniFile("Software", path).ReadString("Zudoriva", "Root Data Path", ""), "R:\\");
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "nothing is written";
}

// The file is a valid registry without the key "Software". Neither building the object nor reading
// through it may add the key, so the bytes are compared afterwards.
TEST(TRegIniFile, NoKeyIsCreated) {
    QTemporaryDir dir;
    const QByteArray content = kRegistryHeader + "[Control Panel]\n";
    const QString path = writeRegistryFile(dir, content);
    const TRegIniFile registry("Software", path);
    EXPECT_FALSE(registry.holdsKey());
    EXPECT_EQ(registry.ReadString("Zudoriva", "Root Data Path", ""), "");
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
}

// In a win64 file the value below Wow6432Node goes before the plain one, and the plain key is used
// when there is no Wow6432Node.
TEST(TRegIniFile, ThirtyTwoBitViewOnASixtyFourBitPrefix) {
    QTemporaryDir dir;
    // Both files live in one folder, so each gets a name of its own.
    const QString both = writeRegistryFile(
        dir,
        kRegistryHeader + "#arch=win64\n"
                          "[Software\\\\Zudoriva]\n\"Root Data Path\"=\"64\"\n"
                          "[Software\\\\Wow6432Node\\\\Zudoriva]\n\"Root Data Path\"=\"32\"\n",
        "both.reg");
    EXPECT_EQ(TRegIniFile("Software", both).ReadString("Zudoriva", "Root Data Path", ""), "32");
    const QString only64 =
        writeRegistryFile(dir,
                          kRegistryHeader + "#arch=win64\n"
                                            "[Software\\\\Zudoriva]\n\"Root Data Path\"=\"64\"\n",
                          "only64.reg");
    EXPECT_EQ(TRegIniFile("Software", only64).ReadString("Zudoriva", "Root Data Path", ""), "64");
}

TEST(TRegIniFile, NotARegistryFileIsRefused) {
    QTemporaryDir dir;
    // The header itself is right, but the UTF-8 byte order mark in front means the file no longer
    // begins with it.
    const QString path = writeRegistryFile(dir, "\xEF\xBB\xBF" + kRegistryHeader);
    EXPECT_THROW(TRegIniFile("Software", path), ERegistryException);
}

} // namespace
