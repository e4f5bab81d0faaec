// The store tool from the command line: help on every command, the sample, users read from
// standard input, default indexes and CSV dumps.
#include "store/DictionaryFile.h"
#include "store/Store.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

ToolRun tool(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess process;
    process.start(BRENLO_STORE_TOOL, arguments);
    process.write(input);
    // Sends the end of input, without which a command that reads a password could wait for more.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ToolTest, EveryCommandAnswersHelp) {
    // Each help text must name its own command, so one general text for all four would fail.
    for (const char* command : {"sample", "add-user", "default-index", "dump"}) {
        const ToolRun run = tool({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        EXPECT_TRUE(run.out.startsWith(QString("Usage: brenlo-store ") + command))
            << qPrintable(run.out);
    }
    EXPECT_EQ(tool({"--help"}).exitCode, 0);
    EXPECT_EQ(tool({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(tool({"dump"}).exitCode, 2) << "a missing argument is wrong usage";
}

TEST(ToolTest, SampleUsersDefaultIndexAndDump) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/root";
    const QString passwordFile = dir.path() + "/pw";
    // The 2 practices and 50 transactions asked for here are what the line counts at the end rest
    // on.
    ToolRun run = tool({"sample", root, "--practices", "2", "--transactions", "50", "--seed", "3",
                        "--password-file", passwordFile, "--fast-hash"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const std::string dictionary = (root + "/PRACTICE1/MWDDF.ADD").toStdString();

    run =
        tool({"add-user", root + "/PRACTICE1/MWDDF.ADD", "admin", "--fast-hash"}, "s3cret pass\n");
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.err);
    EXPECT_TRUE(store::DictionaryFile(dictionary).checkLogin("admin", "s3cret pass"));
    // Shows that the line end is taken off and not stored as part of the password.
    EXPECT_FALSE(store::DictionaryFile(dictionary).checkLogin("admin", "s3cret pass\n"));

    EXPECT_EQ(
        tool({"default-index", root + "/PRACTICE1/MWDDF.ADD", "MWTRN.ADT", "idxProvider"}).exitCode,
        0);
    // A new DictionaryFile is opened for each check, so it reads what the tool left in the file.
    // The table was given to the tool with .ADT and is found here without it.
    EXPECT_EQ(store::DictionaryFile(dictionary).table("MWTRN")->defaultIndex,
              std::optional<std::string>("idxProvider"));
    run = tool({"default-index", root + "/PRACTICE1/MWDDF.ADD", "MWTRN", "idxNothing"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Index not found: idxNothing")) << qPrintable(run.err);
    EXPECT_EQ(tool({"default-index", root + "/PRACTICE1/MWDDF.ADD", "MWTRN", "--none"}).exitCode,
              0);
    // --none takes away the default set above, leaving no value at all and not an empty name.
    EXPECT_EQ(store::DictionaryFile(dictionary).table("MWTRN")->defaultIndex, std::nullopt);

    run = tool({"dump", root + "/MWDBLIST.ADT"});
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.err);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // One header and one line for each of the 2 practices: 1 + 2 = 3.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Practice Code,Practice Name,Data Path,Active");
    EXPECT_TRUE(lines[1].startsWith("P001,Sample practice 1,")) << qPrintable(lines[1]);
    run = tool({"dump", root + "/PRACTICE2/MWTRN.ADT", "--index", "idxType"});
    // The header and 50 rows from PRACTICE2 alone, so --transactions counts for each practice and
    // not for the sample as a whole.
    EXPECT_EQ(run.out.split('\n', Qt::SkipEmptyParts).size(), 51);
    EXPECT_EQ(tool({"dump", root + "/NOTHING.ADT"}).exitCode, 1);
}
