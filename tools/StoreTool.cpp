/*
 * Carries out the store tool's four commands as functions that return the process exit code. Each
 * sets up a parser, hands it to parse() and returns at once if that says the run is over; the work
 * on the store then happens in a try block, where failed() turns an exception into a message and
 * exit code 1. In a dump, rows go from a cursor through csvField() to writeOut(). The state shared
 * between functions is g_signalled, which the handler set up by runSample() writes and the sample
 * maker's stop callback reads.
 */
#include "StoreTool.h"

#include "SampleStore.h"

#include "store/DictionaryFile.h"
#include "store/LocalTable.h"
#include "winpath/WinPath.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

namespace tool {

namespace {

// The parser's help with the usage line naming the tool and the command, not the binary's path.
QString helpOf(const QCommandLineParser& parser, const QString& command) {
    QString text = parser.helpText();
    // With "Usage: /bin/tool [options] ROOT" this finds 16, so the 9 characters from position 7 on
    // are replaced. Help text that does not have this form is returned unchanged.
    const qsizetype options = text.indexOf(" [options]");
    if (text.startsWith("Usage: ") && options > 0)
        text.replace(7, options - 7, "brenlo-store " + command);
    return text;
}

// Parses `arguments` (with the program and command in front, as QCommandLineParser wants);
// false when the run ends here: --help shown, or wrong usage reported.
bool parse(QCommandLineParser& parser, const QString& command, const QStringList& arguments,
           int positionals, int& exitCode) {
    parser.addHelpOption();
    QStringList full = arguments;
    // The parser skips the first element as the program name; without this one the first real
    // argument would be lost.
    full.prepend(QCoreApplication::applicationName() + " " + command);
    // parse() reports errors through its result, where process() would exit the program itself, so
    // the caller keeps control of the exit code.
    if (!parser.parse(full)) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        exitCode = 2;
        return false;
    }
    // Tested before the positional count, so that --help works without the required arguments.
    if (parser.isSet("help")) {
        std::fputs(qPrintable(helpOf(parser, command)), stdout);
        exitCode = 0;
        return false;
    }
    if (parser.positionalArguments().size() != positionals) {
        std::fputs(qPrintable(helpOf(parser, command)), stderr);
        exitCode = 2;
        return false;
    }
    return true;
}

std::string native(const QString& path) {
    return winpath::toNative(path.toStdString());
}

// A write to standard output that failed (a full disk, a closed pipe) is an error.
void checkWrittenOut(bool written) {
    // errno is read here, so nothing that could change it may come between the failed write and
    // this call.
    if (!written)
        throw std::runtime_error(std::string("Cannot write the rows to standard output: ") +
                                 std::strerror(errno));
}

// With an element size of 1, fwrite returns a byte count that can be compared with the text's
// size. Output may still sit in the stdio buffer afterwards, so success here does not yet mean
// that it was written.
void writeOut(const std::string& text) {
    checkWrittenOut(std::fwrite(text.data(), 1, text.size(), stdout) == text.size());
}

int failed(const std::exception& error) {
    std::fprintf(stderr, "brenlo-store: %s\n", error.what());
    return 1;
}

// Turns one value into one CSV field. Null gives an empty field, as empty text does. Only text
// holding a comma, a quote or a line break is quoted.
std::string csvField(const store::Value& value) {
    if (std::holds_alternative<std::monostate>(value))
        return std::string();
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return std::to_string(*number);
    if (const auto* real = std::get_if<double>(&value)) {
        char text[64];
        // Decimals of up to 15 significant digits survive the trip through a double, so rounding
        // noise stays out of the output; 2.0 comes out as 2. The longest result is far below 64
        // characters.
        std::snprintf(text, sizeof text, "%.15g", *real);
        return text;
    }
    const std::string& text = std::get<std::string>(value);
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string result = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled: say "hi" becomes "say ""hi""".
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + "\"";
}

// This is the type a signal handler may portably write. It is never set back to 0, so a stop
// request holds for the rest of the process.
volatile std::sig_atomic_t g_signalled = 0;

// Only sets the flag, because file work and memory allocation are not allowed in a signal handler;
// the cleaning up is left to normal code.
void noteSignal(int) {
    g_signalled = 1;
}

// Makes an interrupt, a hang-up or a termination end the run as a failure, so that it removes
// what it made; a second such signal ends the tool at once.
void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    // SA_RESETHAND restores the default action of the delivered signal alone, so a second SIGINT
    // kills the process. SA_RESTART lets interrupted system calls such as reads and writes resume
    // where they can, instead of failing with EINTR.
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGHUP, SIGTERM})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int runSample(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Makes a sample root data folder: a practice list MWDBLIST.ADT and practices "
        "with MWTRN, MWCAS and MWALL, every other one behind a data dictionary "
        "MWDDF.ADD with the user \"user\".");
    parser.addPositionalArgument("ROOT", "The root data folder to make.");
    // The defaults are given as text, so value() returns something to convert even when the option
    // is absent, and the number checks below cover both cases.
    parser.addOption({"practices",
                      "Number of practices (default 2, at most " +
                          QString::number(sample::kMaxPractices) +
                          ": codes P001..P999, then PA00..PZZZ).",
                      "N", "2"});
    parser.addOption({"transactions", "Transactions per practice (default 1000).", "N", "1000"});
    parser.addOption({"seed", "Seed of the row generator (default 1).", "N", "1"});
    parser.addOption({"password-file",
                      "File holding the dictionaries' password; made with mode 0600 and a random "
                      "password when missing (default ROOT/practice-password).",
                      "FILE"});
    parser.addOption(
        {"fast-hash", "Hash the password at libsodium's lowest cost (for tests only)."});
    int exitCode = 0;
    if (!parse(parser, "sample", arguments, 1, exitCode))
        return exitCode;
    sample::SampleOptions options;
    options.root = native(parser.positionalArguments().at(0));
    // Each conversion overwrites its flag, so one shared flag would hide an earlier failure.
    bool ok1 = false, ok2 = false, ok3 = false;
    options.practices = parser.value("practices").toInt(&ok1);
    options.transactions = parser.value("transactions").toLongLong(&ok2);
    options.seed = parser.value("seed").toULongLong(&ok3);
    // Zero is accepted for practices and transactions. The seed is unsigned and needs no test for
    // negative values.
    if (!ok1 || !ok2 || !ok3 || options.practices < 0 || options.transactions < 0) {
        std::fprintf(stderr,
                     "brenlo-store: --practices, --transactions and --seed take whole numbers\n");
        return 2;
    }
    if (options.practices > sample::kMaxPractices) {
        std::fprintf(stderr,
                     "brenlo-store: --practices takes at most %d: a practice code has 4 characters "
                     "(P001..P999, then PA00..PZZZ)\n",
                     sample::kMaxPractices);
        return 2;
    }
    // Without the option the field keeps the default of SampleOptions.
    if (parser.isSet("password-file"))
        options.passwordFile = native(parser.value("password-file"));
    if (parser.isSet("fast-hash"))
        options.passwordCost = store::PasswordCost::Minimum;
    options.stopRequested = [] { return g_signalled != 0; };
    // Installed only once the arguments are accepted; before that, and in the other commands,
    // signals keep their default effect.
    stopOnSignals();
    try {
        const auto result = sample::makeSampleStore(options);
        // Paths are printed only after makeSampleStore() has returned, so a run that throws lists
        // none.
        for (const auto& practice : result.practices)
            std::printf("%s%s\n", practice.dataPath.c_str(),
                        practice.hasDictionary ? "  (data dictionary)" : "");
        if (!result.practices.empty())
            std::printf("password file: %s\n", result.passwordFile.c_str());
        return 0;
    } catch (const std::exception& error) {
        return failed(error);
    }
}

// Reading the password from standard input keeps it out of the argument list, which other
// processes on the machine can see.
int runAddUser(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Adds a user to a data dictionary, or gives an existing user a new password. "
        "The password is read from the first line of standard input; input that "
        "ends before a line, or an empty line, changes nothing.");
    parser.addPositionalArgument("DICT", "The data dictionary (.ADD).");
    parser.addPositionalArgument("NAME", "The user name.");
    parser.addOption({"empty-password", "Set an empty password; standard input is not read."});
    parser.addOption(
        {"fast-hash", "Hash the password at libsodium's lowest cost (for tests only)."});
    int exitCode = 0;
    if (!parse(parser, "add-user", arguments, 2, exitCode))
        return exitCode;
    const std::string name = parser.positionalArguments().at(1).toStdString();
    if (name.empty()) {
        std::fprintf(stderr, "brenlo-store: the user name must not be empty\n");
        return 2;
    }
    try {
        // Constructed before the password is read, so an exception here ends the command without
        // waiting for input.
        store::DictionaryFile dictionary(native(parser.positionalArguments().at(0)));
        std::string password;
        if (!parser.isSet("empty-password")) {
            // getline also accepts a last line without a newline; it fails when the input ends
            // before any character.
            if (!std::getline(std::cin, password))
                throw std::runtime_error(
                    "Standard input ended before a password line; nothing was changed");
            // A line ending in CR LF leaves the CR behind, which would otherwise become part of
            // the password. A line of just CR becomes empty and is refused below.
            if (!password.empty() && password.back() == '\r')
                password.pop_back();
            if (password.empty())
                throw std::runtime_error(
                    "The password line is empty; nothing was changed (an empty password "
                    "is set with --empty-password)");
        }
        dictionary.addUser(name, password,
                           parser.isSet("fast-hash") ? store::PasswordCost::Minimum
                                                     : store::PasswordCost::Interactive);
        return 0;
    } catch (const std::exception& error) {
        return failed(error);
    }
}

int runDefaultIndex(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Sets the default index of a data dictionary's table, or with --none clears it.");
    parser.addPositionalArgument("DICT", "The data dictionary (.ADD).");
    parser.addPositionalArgument("TABLE", "The table (\"MWTRN\" or \"MWTRN.ADT\").");
    parser.addPositionalArgument("INDEX", "The index; left out with --none.");
    parser.addOption({"none", "The table gets no default index."});
    int exitCode = 0;
    // Looked up in the raw arguments because parse() must be told the number of positionals before
    // the parser has read any options.
    const bool none = arguments.contains("--none");
    if (!parse(parser, "default-index", arguments, none ? 2 : 3, exitCode))
        return exitCode;
    const QStringList values = parser.positionalArguments();
    try {
        const std::string dictionaryPath = native(values.at(0));
        store::DictionaryFile dictionary(dictionaryPath);
        // Clearing needs no index name, so the table file is not opened.
        if (none) {
            dictionary.setDefaultIndex(values.at(1).toStdString(), std::nullopt);
            return 0;
        }
        const auto table = dictionary.table(values.at(1).toStdString());
        if (!table)
            throw store::StoreError(store::ErrTableNotFound,
                                    "Table not found: " + values.at(1).toStdString());
        // The table's path is taken relative to the dictionary's folder. For "P001/MWDDF.ADD" the
        // slash is at 4 and the folder is "P001/"; without a slash it is empty, which means the
        // current directory.
        const auto slash = dictionaryPath.find_last_of('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : dictionaryPath.substr(0, slash + 1);
        store::LocalTable file(winpath::toNative(folder + table->path), table->name);
        // Called for its exception alone. It must stay ahead of setDefaultIndex(), so that an
        // unknown index leaves the dictionary unchanged.
        file.indexKey(values.at(2).toStdString()); // throws ErrIndexNotFound
        dictionary.setDefaultIndex(table->name, values.at(2).toStdString());
        return 0;
    } catch (const std::exception& error) {
        return failed(error);
    }
}

int runDump(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes a free table's rows as CSV with a header line to standard output, "
        "in the table's natural order or in an index's order.");
    parser.addPositionalArgument("TABLE-FILE", "The table file (.ADT).");
    parser.addOption({"index", "Order the rows by this index.", "NAME"});
    int exitCode = 0;
    if (!parse(parser, "dump", arguments, 1, exitCode))
        return exitCode;
    try {
        const QString path = parser.positionalArguments().at(0);
        store::LocalTable table(native(path), path.toStdString());
        // The index is checked before anything is written.
        auto cursor = table.openCursor(parser.value("index").toStdString());
        std::string line;
        for (const store::Column& column : table.columns())
            line += (line.empty() ? "" : ",") + csvField(column.name);
        line += '\n';
        writeOut(line);
        constexpr int kBatch = 1000;
        // Fetches at most kBatch rows at a time, each batch continuing after the last row of the
        // one before. Only an empty batch ends the loop, so rows.back() always has a row; an empty
        // table gives just the header line.
        for (auto rows = cursor->first(kBatch); !rows.empty();
             rows = cursor->after(rows.back(), kBatch)) {
            for (const store::Row& row : rows) {
                line.clear();
                // The position decides on the comma, not whether the line is still empty: a null
                // first value adds no text, and null followed by 5 must give ",5".
                for (std::size_t i = 0; i < row.values.size(); ++i)
                    line += (i ? "," : "") + csvField(row.values[i]);
                line += '\n';
                writeOut(line);
            }
        }
        // Forces out what stdio still buffers while a failure can still be reported; at exit it
        // would go unnoticed and the code would be 0.
        checkWrittenOut(std::fflush(stdout) == 0);
        return 0;
    } catch (const std::exception& error) {
        return failed(error);
    }
}

} // namespace tool
