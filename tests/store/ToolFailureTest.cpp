// The store tool under bad arguments and input and where its writes fail: each case gives the
// exit status, a part of the message, and what is on disk afterwards, so that no failure is
// silent and none leaves something half-made behind.
#include "ToolProcess.h"

#include "SampleStore.h"

#include "store/DictionaryFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>
#include <ostream>

#include <sys/stat.h>

namespace {

enum class Setup { Nothing, Sample, SampleWithPracticeFolder, EmptyRoot, PasswordFileIsAPipe };

// A sample of one practice at DIR/r, its dictionary's user "user" with the password "old".
void makeSample(const QString& dir) {
    const std::string passwordFile = (dir + "/pw").toStdString();
    QFile pw(dir + "/pw");
    // GoogleTest's ASSERT macros leave the function with a plain return, so a helper that uses
    // them must return void, as prepare() does too.
    ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
    pw.write("old\n");
    pw.close();
    ::chmod(passwordFile.c_str(), 0600);
    sample::SampleOptions options;
    options.root = (dir + "/r").toStdString();
    // One practice gives exactly the PRACTICE1 entries in kSample; with more, the cases that
    // compare against it would fail.
    options.practices = 1;
    options.transactions = 5;
    options.passwordFile = passwordFile;
    options.passwordCost = store::PasswordCost::Minimum;
    sample::makeSampleStore(options);
}

void prepare(Setup setup, const QString& dir) {
    switch (setup) {
    case Setup::Nothing:
        break;
    case Setup::Sample:
        makeSample(dir);
        break;
    case Setup::SampleWithPracticeFolder:
        // mkpath makes the parent r as well, and both must still be there afterwards, because the
        // tool may remove only what it made itself.
        ASSERT_TRUE(QDir(dir).mkpath("r/PRACTICE2"));
        break;
    case Setup::EmptyRoot:
        ASSERT_TRUE(QDir(dir).mkpath("r"));
        break;
    case Setup::PasswordFileIsAPipe:
        // A plain open of a pipe for reading waits for a writer, and none comes here, so a tool
        // that did not look at the file's type first would hang.
        ASSERT_EQ(::mkfifo((dir + "/pw").toLocal8Bit().constData(), 0600), 0);
        break;
    }
}

// Every path under the folder, relative and sorted, one after another.
std::string listing(const QString& dir) {
    QStringList paths;
    // Hidden and System bring in dot files and special files. Without System the named pipe of one
    // case would be missing from its expected "pw". Folders are listed as well as files, so an
    // empty folder left behind shows too.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(dir).relativeFilePath(it.next());
    // The iterator promises no order, so sorting is what makes the text comparable. An empty
    // folder gives "".
    paths.sort();
    return paths.join(' ').toStdString();
}

// The same without the sidecars that SQLite may leave beside a file a reader had open when it
// was killed (-wal, -shm): they hold no data of their own.
std::string storeFiles(const QString& dir) {
    QStringList kept;
    // Splitting at blanks relies on no path in the store holding one. SkipEmptyParts keeps an
    // empty listing from becoming one empty path. For example, "r/A r/A-wal" is cut to "r/A".
    for (const QString& path : QString::fromStdString(listing(dir)).split(' ', Qt::SkipEmptyParts))
        if (!path.endsWith("-wal") && !path.endsWith("-shm"))
            kept << path;
    return kept.join(' ').toStdString();
}

// Which of the passwords the sample's user logs in with now.
std::string loginOf(const QString& dir) {
    // Opens the dictionary of the sample's first practice, so only cases that have that file on
    // disk can use this function.
    const store::DictionaryFile dictionary((dir + "/r/PRACTICE1/MWDDF.ADD").toStdString());
    // The first password that fits is the answer. The list holds the sample's old password and
    // each one the add-user cases set, so a case with another password must add it here, or the
    // result would read "none".
    for (const char* password : {"old", "", "new pass", "no end"})
        if (dictionary.checkLogin("user", password))
            return std::string("user logs in with '") + password + "'";
    return "user logs in with none";
}

// Written in the order listing() sorts. It serves both for the store from makeSample() and for one
// the tool makes itself with one practice, so the two must leave the same names.
const std::string kSample =
    "pw r r/MWDBLIST.ADT r/PRACTICE1 r/PRACTICE1/MWALL.ADT r/PRACTICE1/MWCAS.ADT "
    "r/PRACTICE1/MWDDF.ADD r/PRACTICE1/MWTRN.ADT";

// One row of the table: the disk before, how to run the tool, and what must come out. The table
// fills the fields by position, so a new field or a changed order touches its rows.
struct ToolCase {
    const char* what;
    Setup setup;
    QStringList arguments; // %D stands for the case's folder
    // add-user takes its password from the first line. With "new pass\r\nmore\n" the user then
    // logs in with "new pass": the CR is not kept and the second line is left alone.
    QByteArray input;
    ToolOutput output;
    // In bytes and for each file by itself, not for the store as a whole; 0 sets no limit.
    long fileSizeLimit;
    int status;          // exit code, or minus the signal
    const char* message; // a part of standard error; "" for none
    const char* out;     // standard output exactly, or nullptr for any
    // Looks at the case's folder once the tool has ended: listing for the names on disk,
    // storeFiles where the tool was killed while reading, loginOf where the password matters.
    std::function<std::string(const QString&)> afterwards;
    std::string expected; // what afterwards() gives
};

// GoogleTest finds this through the namespace of ToolCase and prints the case's name in failures;
// without it, it would print the raw bytes of the struct.
void PrintTo(const ToolCase& c, std::ostream* os) {
    *os << c.what;
}

class ToolFailures : public ::testing::TestWithParam<ToolCase> {};

// prepare() sets the disk up, runToolProcess() returns only when the tool has ended, and the
// folder is read after that, so nothing is still being written when it is compared.
TEST_P(ToolFailures, FailLoudlyAndLeaveNothingHalfMade) {
    const ToolCase& c = GetParam();
    QTemporaryDir dir;
    prepare(c.setup, dir.path());
    QStringList arguments;
    // The argument is copied first because replace() changes a string in place, and the parameters
    // of a case are const.
    for (const QString& argument : c.arguments)
        arguments << QString(argument).replace("%D", dir.path());
    const ToolProcessRun run = runToolProcess(arguments, c.input, c.output, c.fileSizeLimit);
    EXPECT_EQ(run.status, c.status) << run.err;
    // An empty message is a check of its own: searching for "" would succeed on any output, so a
    // case that expects silence compares the whole of standard error.
    if (*c.message) {
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    } else {
        EXPECT_EQ(run.err, "");
    }
    if (c.out) {
        EXPECT_EQ(run.out, c.out);
    }
    EXPECT_EQ(c.afterwards(dir.path()), c.expected);
}

// Long enough by itself: with a folder and a slash in front, the root passes the 80 of the
// practice list however short the temporary folder's path is.
const std::string kLong(80, 'x');

// Status 2 goes with refused arguments, 1 with work that failed, and minus SIGPIPE with a tool
// ended by that signal. 34696 is one above the limit its message names. 256 * 1024 allows 262144
// bytes for each file, which 3 practices of 3000 transactions are expected to overrun. After that
// failure a root the tool made is gone and the listing is empty, while a root that was there stays
// as a bare "r", without the password file inside it.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolFailures,
    ::testing::Values(
        ToolCase{"sample: more practices than codes",
                 Setup::Nothing,
                 {"sample", "%D/r", "--practices", "34696"},
                 {},
                 ToolOutput::Captured,
                 0,
                 2,
                 "--practices takes at most 34695",
                 "",
                 listing,
                 ""},
        ToolCase{"sample: a negative count",
                 Setup::Nothing,
                 {"sample", "%D/r", "--practices", "-1"},
                 {},
                 ToolOutput::Captured,
                 0,
                 2,
                 "take whole numbers",
                 "",
                 listing,
                 ""},
        ToolCase{"sample: data paths too long for the list",
                 Setup::Nothing,
                 {"sample", QString::fromStdString("%D/" + kLong), "--fast-hash"},
                 {},
                 ToolOutput::Captured,
                 0,
                 1,
                 "more than the 80 of the practice list; choose a shorter ROOT",
                 "",
                 listing,
                 ""},
        ToolCase{"sample: a practice list is there already",
                 Setup::Sample,
                 {"sample", "%D/r", "--password-file", "%D/pw", "--fast-hash"},
                 {},
                 ToolOutput::Captured,
                 0,
                 1,
                 "MWDBLIST.ADT' exists already",
                 "",
                 listing,
                 kSample},
        ToolCase{"sample: a practice folder is there already",
                 Setup::SampleWithPracticeFolder,
                 {"sample", "%D/r", "--fast-hash"},
                 {},
                 ToolOutput::Captured,
                 0,
                 1,
                 "PRACTICE2' exists already; the sample makes its practice folders itself",
                 "",
                 listing,
                 "r r/PRACTICE2"},
        ToolCase{"sample: the password file is a named pipe",
                 Setup::PasswordFileIsAPipe,
                 {"sample", "%D/r", "--password-file", "%D/pw", "--fast-hash"},
                 {},
                 ToolOutput::Captured,
                 0,
                 1,
                 "pw' is a named pipe, not a regular file. Removed the 1 file or folder",
                 "",
                 listing,
                 "pw"},
        ToolCase{"sample: the disk fills up on the way",
                 Setup::Nothing,
                 {"sample", "%D/r", "--practices", "3", "--transactions", "3000", "--fast-hash"},
                 {},
                 ToolOutput::Captured,
                 256 * 1024,
                 1,
                 "Removed the",
                 "",
                 listing,
                 ""},
        ToolCase{"sample: the disk fills up in a root that was there",
                 Setup::EmptyRoot,
                 {"sample", "%D/r", "--practices", "3", "--transactions", "3000", "--password-file",
                  "%D/r/pw", "--fast-hash"},
                 {},
                 ToolOutput::Captured,
                 256 * 1024,
                 1,
                 "Removed the",
                 "",
                 listing,
                 "r"},
        ToolCase{"sample: a folder of its own",
                 Setup::Nothing,
                 {"sample", "%D/r", "--practices", "1", "--transactions", "5", "--password-file",
                  "%D/pw", "--fast-hash"},
                 {},
                 ToolOutput::Captured,
                 0,
                 0,
                 "",
                 nullptr,
                 listing,
                 kSample},
        ToolCase{"dump: to a full disk",
                 Setup::Sample,
                 {"dump", "%D/r/MWDBLIST.ADT"},
                 {},
                 ToolOutput::DevFull,
                 0,
                 1,
                 "Cannot write the rows to standard output: No space left on device",
                 nullptr,
                 listing,
                 kSample},
        ToolCase{"dump: to a closed pipe, SIGPIPE ignored",
                 Setup::Sample,
                 {"dump", "%D/r/PRACTICE1/MWTRN.ADT"},
                 {},
                 ToolOutput::ClosedPipeSignalIgnored,
                 0,
                 1,
                 "Cannot write the rows to standard output: Broken pipe",
                 nullptr,
                 listing,
                 kSample},
        ToolCase{"dump: to a closed pipe",
                 Setup::Sample,
                 {"dump", "%D/r/PRACTICE1/MWTRN.ADT"},
                 {},
                 ToolOutput::ClosedPipe,
                 0,
                 -SIGPIPE,
                 "",
                 nullptr,
                 storeFiles,
                 kSample},
        ToolCase{"dump: an index that is not there",
                 Setup::Sample,
                 {"dump", "%D/r/PRACTICE1/MWTRN.ADT", "--index", "idxNothing"},
                 {},
                 ToolOutput::Captured,
                 0,
                 1,
                 "Index not found: idxNothing",
                 "",
                 listing,
                 kSample},
        ToolCase{"add-user: an empty name",
                 Setup::Sample,
                 {"add-user", "%D/r/PRACTICE1/MWDDF.ADD", "", "--fast-hash"},
                 "new pass\n",
                 ToolOutput::Captured,
                 0,
                 2,
                 "the user name must not be empty",
                 "",
                 loginOf,
                 "user logs in with 'old'"},
        ToolCase{"add-user: input ends before a line",
                 Setup::Sample,
                 {"add-user", "%D/r/PRACTICE1/MWDDF.ADD", "user", "--fast-hash"},
                 "",
                 ToolOutput::Captured,
                 0,
                 1,
                 "Standard input ended before a password line; nothing was changed",
                 "",
                 loginOf,
                 "user logs in with 'old'"},
        ToolCase{"add-user: an empty line",
                 Setup::Sample,
                 {"add-user", "%D/r/PRACTICE1/MWDDF.ADD", "user", "--fast-hash"},
                 "\nnew pass\n",
                 ToolOutput::Captured,
                 0,
                 1,
                 "an empty password is set with --empty-password",
                 "",
                 loginOf,
                 "user logs in with 'old'"},
        ToolCase{
            "add-user: an empty password asked for",
            Setup::Sample,
            {"add-user", "%D/r/PRACTICE1/MWDDF.ADD", "user", "--empty-password", "--fast-hash"},
            "",
            ToolOutput::Captured,
            0,
            0,
            "",
            "",
            loginOf,
            "user logs in with ''"},
        ToolCase{"add-user: a new password, CRLF",
                 Setup::Sample,
                 {"add-user", "%D/r/PRACTICE1/MWDDF.ADD", "user", "--fast-hash"},
                 "new pass\r\nmore\n",
                 ToolOutput::Captured,
                 0,
                 0,
                 "",
                 "",
                 loginOf,
                 "user logs in with 'new pass'"},
        ToolCase{"add-user: a last line without its end",
                 Setup::Sample,
                 {"add-user", "%D/r/PRACTICE1/MWDDF.ADD", "user", "--fast-hash"},
                 "no end",
                 ToolOutput::Captured,
                 0,
                 0,
                 "",
                 "",
                 loginOf,
                 "user logs in with 'no end'"},
        ToolCase{"add-user: no such dictionary",
                 Setup::Nothing,
                 {"add-user", "%D/none/MWDDF.ADD", "user", "--fast-hash"},
                 "new pass\n",
                 ToolOutput::Captured,
                 0,
                 1,
                 "does not exist",
                 "",
                 listing,
                 ""}));

} // namespace

namespace {

// A sample stopped by a signal on the way is a failure like any other: what it made is gone.
TEST(ToolFailures, ASampleStoppedByASignalRemovesWhatItMade) {
    QTemporaryDir dir;
    QProcess process;
    // The large transaction count keeps the run going long enough for the signal to arrive in the
    // middle of it.
    process.start(BRENLO_STORE_TOOL, {"sample", dir.path() + "/r", "--practices", "2",
                                      "--transactions", "5000000", "--fast-hash"});
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Stopping the tool before anything is on disk would prove little, so this waits, for up to 30
    // seconds, until the first practice folder is there.
    while (!QDir(dir.path() + "/r/PRACTICE1").exists() && waited.elapsed() < 30000)
        QThread::msleep(10);
    ASSERT_TRUE(QDir(dir.path() + "/r/PRACTICE1").exists());
    ASSERT_EQ(process.state(), QProcess::Running) << "the run ended before it could be stopped";
    process.terminate(); // SIGTERM
    ASSERT_TRUE(process.waitForFinished(60000));
    // A process killed by SIGTERM would report CrashExit. NormalExit with code 1 shows that the
    // tool took the signal, cleaned up and ended by itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_NE(err.find("Interrupted. Removed the"), std::string::npos) << err;
    EXPECT_EQ(listing(dir.path()), "");
}

} // namespace
