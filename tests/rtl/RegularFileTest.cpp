// The checked reader of small regular files: its size limit, counted on the bytes read as
// well as on the size the file had when opened, and the texts of its refusals.
#include "rtl/RegularFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Returns the path in the encoding of file names, as RegularFile takes it. The QFile closes on
// return, which puts the content on disk before the reader opens it. Each call reuses the name "f"
// and truncates what was there.
std::string write(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath("f");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return QFile::encodeName(path).toStdString();
}

TEST(RegularFile, ReadsUpToItsLimitAndNoFurther) {
    QTemporaryDir dir;
    struct Case {
        QByteArray content;
        bool read;
    };
    // With a limit of 8, eight bytes pass and nine are refused, so the limit itself is still
    // allowed.
    for (const Case& c : {Case{"", true}, Case{"12345678", true}, Case{"123456789", false}}) {
        rtl::RegularFile file(write(dir, c.content), 8);
        std::string content;
        // The refusal may come at opening or at reading; either way the text must be the same.
        EXPECT_EQ(file.isOpen() && file.readAll(content), c.read) << c.content.toStdString();
        if (c.read)
            EXPECT_EQ(content, c.content.toStdString());
        else
            EXPECT_EQ(file.problemText(), "is larger than 8 bytes");
    }
}

// Five bytes pass the check at opening. The 4096 appended ones make 4101, so only counting while
// reading can notice the excess.
TEST(RegularFile, AFileThatGrowsPastTheLimitWhileOpenIsRefused) {
    QTemporaryDir dir;
    const std::string path = write(dir, "small");
    rtl::RegularFile file(path, 1024);
    ASSERT_TRUE(file.isOpen());
    QFile grow(QString::fromStdString(path));
    ASSERT_TRUE(grow.open(QIODevice::Append));
    grow.write(QByteArray(4096, 'x'));
    // Closing flushes QFile's buffer, so the bytes are there for readAll.
    grow.close();
    std::string content;
    EXPECT_FALSE(file.readAll(content));
    EXPECT_EQ(file.problem(), rtl::RegularFile::Problem::TooLarge);
    EXPECT_EQ(file.problemText(), "is larger than 1 KiB");
    EXPECT_TRUE(content.empty());
}

TEST(RegularFile, AMissingFileSaysWhy) {
    QTemporaryDir dir;
    const rtl::RegularFile file(QFile::encodeName(dir.filePath("none")).toStdString(), 8);
    EXPECT_EQ(file.problem(), rtl::RegularFile::Problem::Missing);
    EXPECT_EQ(file.problemText(), "cannot be read: No such file or directory");
}

} // namespace
