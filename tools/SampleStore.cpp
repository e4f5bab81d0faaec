/*
 * Plans, writes and, on failure, takes back a folder of generated practices. makeSampleStore
 * checks the options, has plannedPractices settle the paths and then, inside one try block, gets
 * the password, opens the list and fills one practice folder after another, noting in a
 * MadeThisRun what undo has to remove. The rows of one practice come from a single generator
 * passed by reference through the table writers, so the order of the draws is part of the result:
 * a draw added or moved changes the values after it.
 */
#include "SampleStore.h"

#include "MadeThisRun.h"
#include "SampleTables.h"

#include "rtl/RegularFile.h"

#include "store/DictionaryFile.h"
#include "store/TableFileWriter.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sample {

namespace {

using store::Value;

constexpr int kCasesPerChart = 3;
constexpr std::int64_t kMaxPasswordFileBytes = 64 * 1024;

// Padding to seven digits keeps text order equal to number order up to 9,999,999: chart 42 gives
// "C0000042", which fills the 8 characters of the Chart Number column.
std::string chartNumber(std::int64_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "C%07lld", static_cast<long long>(n));
    return text;
}

std::string providerCode(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "DR%03d", n);
    return text;
}

std::string procedureCode(int n) {
    return std::to_string(99000 + n);
}

std::string dateText(std::mt19937_64& random) {
    // Days stop at 28 so that each month drawn gives a real date, February included.
    std::uniform_int_distribution<int> year(2019, 2024), month(1, 12), day(1, 28);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year(random), month(random), day(random));
    return text;
}

// Whether a case row exists for the chart and case number: decided by a hash, so that the
// transactions and the cases agree without keeping a set.
bool hasCase(std::int64_t chart, int caseNumber, std::uint64_t seed) {
    // The sum differs for each pair of chart and case number 1 to 3: chart 1 gives 4, 5, 6 and
    // chart 2 gives 7, 8, 9. Nothing is drawn from the generator, so asking does not shift the
    // rows.
    std::uint64_t h = seed * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(chart * kCasesPerChart + caseNumber);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h % 10 < 8; // four cases in five exist
}

void writeCases(const std::string& path, std::int64_t charts, std::uint64_t seed,
                std::mt19937_64& random) {
    store::TableFileWriter writer(path, caseTable());
    std::uniform_int_distribution<int> provider(0, 24), blank(0, 19);
    // Charts and case numbers rise, so the rows arrive in the order of the Primary key.
    for (std::int64_t chart = 1; chart <= charts; ++chart) {
        for (int number = 1; number <= kCasesPerChart; ++number) {
            if (!hasCase(chart, number, seed))
                continue;
            // About one case in twenty gets a null provider, and no provider is drawn for it.
            const int kind = blank(random);
            const Value assigned = kind == 0 ? Value{} : Value{providerCode(provider(random))};
            writer.append({chartNumber(chart), std::int64_t{number}, assigned,
                           std::string("Case ") + std::to_string(number), dateText(random)});
        }
    }
    writer.finish();
}

void stopWhenAsked(const std::function<bool()>& stopRequested) {
    // An empty function means that the run cannot be stopped; calling it untested would throw
    // std::bad_function_call.
    if (stopRequested && stopRequested())
        throw std::runtime_error("Interrupted");
}

void writeTransactions(const std::string& path, std::int64_t count, std::int64_t charts,
                       std::mt19937_64& random, const std::function<bool()>& stopRequested) {
    store::TableFileWriter writer(path, transactionTable());
    std::uniform_int_distribution<std::int64_t> chart(1, charts);
    std::uniform_int_distribution<int> caseNumber(1, kCasesPerChart + 1); // case 4 never has a row
    std::uniform_int_distribution<int> provider(0, 24), providerKind(0, 19), procedure(0, 199),
        type(0, 9);
    std::uniform_int_distribution<int> cents(0, 50000), units(1, 4);
    static const char* const kTypes[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    // One row serves all transactions. Each pass assigns all its columns by position, so the
    // indexes below must follow the column order of transactionTable.
    std::vector<Value> row(transactionTable().columns.size());
    for (std::int64_t i = 0; i < count; ++i) {
        // Asked before the first row and then once in 4096 rows, so that even a short table
        // notices a stop.
        if (i % 4096 == 0)
            stopWhenAsked(stopRequested);
        // Of the 20 kinds, 0 leaves the provider null, 1 makes it an empty string and the other 18
        // name one of DR000 to DR024.
        const int kind = providerKind(random);
        row[0] = chartNumber(chart(random));
        row[1] = std::int64_t{caseNumber(random)};
        row[2] = dateText(random);
        row[3] = std::monostate{}; // the writer fills the entry number
        row[4] = kind == 0   ? Value{}
                 : kind == 1 ? Value{std::string()}
                             : Value{providerCode(provider(random))};
        row[5] = procedureCode(procedure(random));
        row[6] = std::string(kTypes[type(random)]);
        // Drawn as whole cents: 12345 becomes 123.45, and the highest amount is 500.00.
        row[7] = cents(random) / 100.0;
        row[8] = std::int64_t{units(random)};
        row[9] = std::string("Visit");
        writer.append(row);
    }
    writer.finish();
}

void writeAllowedAmounts(const std::string& path, std::mt19937_64& random) {
    store::TableFileWriter writer(path, allowedAmountTable());
    std::uniform_int_distribution<int> kind(0, 9), cents(1, 30000);
    // The 200 procedures are the codes 99000 to 99199 that the transactions draw from, so each
    // transaction's procedure has three rows here, one per insurance.
    for (int procedure = 0; procedure < 200; ++procedure) {
        for (int insurance = 1; insurance <= 3; ++insurance) {
            const int k = kind(random);
            // Drawn amounts start at one cent, so a zero comes only from kind 0.
            const Value amount = k == 0   ? Value{0.0}
                                 : k == 1 ? Value{}
                                          : Value{cents(random) / 100.0};
            writer.append({procedureCode(procedure), "INS" + std::to_string(insurance), amount});
        }
    }
    writer.finish();
}

std::string joined(const std::string& folder, const std::string& name) {
    // An empty folder gives the bare name, and a folder that ends in a slash, such as "/", gets no
    // second one.
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

std::optional<std::string> practiceCode(int n) {
    if (n < 1 || n > kMaxPractices)
        return std::nullopt;
    char code[8];
    if (n <= 999) {
        std::snprintf(code, sizeof code, "P%03d", n);
        return std::string(code);
    }
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Counts from the first letter code. Each letter covers 36 * 36 = 1296 codes: n = 1000 gives m
    // = 0 and PA00, n = 1037 gives m = 37 and PA11, and the last, n = 34695, gives m = 33695 and
    // PZZZ.
    const int m = n - 1000;
    return std::string{'P', static_cast<char>('A' + m / (36 * 36)), kDigits[m / 36 % 36],
                       kDigits[m % 36]};
}

std::string readOrMakePassword(const std::string& path, bool* made) {
    if (made)
        *made = false;
    rtl::RegularFile file(path, kMaxPasswordFileBytes);
    if (file.isOpen()) {
        // The mask covers all rights of group and others: mode 0640 leaves 040 and is refused,
        // 0600 leaves 0.
        if ((file.status().st_mode & 077) != 0)
            throw std::runtime_error("The password file '" + path +
                                     "' may be read by others (it must have mode 0600)");
        std::string content;
        if (!file.readAll(content))
            throw std::runtime_error("The password file '" + path + "' " + file.problemText());
        if (content.empty())
            throw std::runtime_error("The password file '" + path + "' holds no line");
        // Without a line feed, find gives npos and the whole content is taken. A carriage return
        // at the end is dropped next, so "abc\r\n" gives "abc".
        std::string password = content.substr(0, content.find('\n'));
        if (!password.empty() && password.back() == '\r')
            password.pop_back();
        return password;
    }
    // Only a missing file leads on to a new password; a file that is there but cannot be used ends
    // the call.
    if (file.problem() != rtl::RegularFile::Problem::Missing)
        throw std::runtime_error("The password file '" + path + "' " + file.problemText());
    if (sodium_init() < 0)
        throw std::runtime_error("The random generator cannot start");
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    // Two hex digits for each of the 12 bytes and the closing null make 25 characters.
    char text[sizeof bytes * 2 + 1];
    sodium_bin2hex(text, sizeof text, bytes, sizeof bytes);
    const std::string password(text);
    // O_EXCL makes the call fail when something has taken the path since the look above, so
    // nothing is overwritten. Giving the mode here means the file never exists with wider rights.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("Cannot make the password file '" + path +
                                 "': " + std::strerror(errno));
    if (made)
        *made = true;
    const std::string line = password + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    // Runs after a short write too, so the descriptor is released; its result counts because a
    // write error may show only at the close.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed)
        throw std::runtime_error("Cannot write the password file '" + path + "'");
    return password;
}

void writePracticeTables(const std::string& folder, std::int64_t transactions, std::uint64_t seed,
                         const std::function<bool()>& stopRequested) {
    std::mt19937_64 random(seed);
    // About 20 transactions per chart: 1000 give 50 charts. The minimum of 1 keeps the range from
    // 1 to charts valid when there are fewer than 20.
    const std::int64_t charts = std::max<std::int64_t>(1, transactions / 20);
    writeTransactions(joined(folder, "MWTRN.ADT"), transactions, charts, random, stopRequested);
    writeCases(joined(folder, "MWCAS.ADT"), charts, seed, random);
    writeAllowedAmounts(joined(folder, "MWALL.ADT"), random);
}

namespace {

// Each practice of the run as it will be made and listed, checked before anything is written.
std::vector<SamplePractice> plannedPractices(const std::string& root, int count) {
    std::vector<SamplePractice> practices;
    // Column 2 is the Data Path, so the limit follows the table definition.
    const std::size_t width = static_cast<std::size_t>(practiceListTable().columns[2].width);
    for (int i = 1; i <= count; ++i) {
        SamplePractice practice;
        practice.folder = joined(root, std::string("PRACTICE") + std::to_string(i));
        practice.hasDictionary = i % 2 == 1;
        // Odd practices are listed as Windows-style paths ("\" separators, final "\"),
        // even ones as plain Linux paths: both must open.
        if (practice.hasDictionary) {
            // With the root "/tmp/s", practice 1 is listed as "\tmp\s\PRACTICE1\" and practice 2
            // as "/tmp/s/PRACTICE2".
            practice.dataPath = practice.folder + "/";
            for (char& c : practice.dataPath)
                if (c == '/')
                    c = '\\';
        } else {
            practice.dataPath = practice.folder;
        }
        if (practice.dataPath.size() > width)
            throw std::runtime_error("The data path of practice " + std::to_string(i) +
                                     " would be " + std::to_string(practice.dataPath.size()) +
                                     " characters long, more than the " + std::to_string(width) +
                                     " of the practice list; choose a shorter ROOT");
        std::error_code error;
        // symlink_status does not follow links, so a dangling link also counts as taken.
        if (std::filesystem::symlink_status(practice.folder, error).type() !=
            std::filesystem::file_type::not_found)
            throw std::runtime_error("'" + practice.folder +
                                     "' exists already; the sample makes its practice "
                                     "folders itself");
        practices.push_back(std::move(practice));
    }
    return practices;
}

void writePractice(const SamplePractice& practice, int number, const SampleOptions& options,
                   const std::string& password) {
    // Adding the number gives each practice rows of its own: with seed 1, practice 1 uses 2 and
    // practice 2 uses 3.
    writePracticeTables(practice.folder, options.transactions,
                        options.seed + static_cast<std::uint64_t>(number), options.stopRequested);
    if (practice.hasDictionary) {
        auto dictionary = store::DictionaryFile::create(joined(practice.folder, "MWDDF.ADD"));
        dictionary.addUser("user", password, options.passwordCost);
        dictionary.addTable({"MWTRN", "MWTRN.ADT", std::nullopt});
        dictionary.addTable({"MWCAS", "MWCAS.ADT", std::nullopt});
        dictionary.addTable({"MWALL", "MWALL.ADT", std::nullopt});
    }
}

} // namespace

SampleResult makeSampleStore(const SampleOptions& options) {
    namespace fs = std::filesystem;
    if (options.practices < 0 || options.practices > kMaxPractices)
        throw std::runtime_error("The number of practices must be from 0 to " +
                                 std::to_string(kMaxPractices) +
                                 " (the practice code has 4 characters)");
    if (options.transactions < 0)
        throw std::runtime_error("The number of transactions must not be negative");
    const fs::path root = fs::absolute(options.root).lexically_normal();
    std::string rootText = root.string();
    // A root given as "store/" keeps its final slash through lexically_normal; it goes here, but a
    // root of "/" stays.
    if (rootText.size() > 1 && rootText.back() == '/')
        rootText.pop_back();
    const std::string listPath = joined(rootText, "MWDBLIST.ADT");
    std::error_code error;
    if (fs::symlink_status(listPath, error).type() != fs::file_type::not_found)
        throw std::runtime_error("'" + listPath + "' exists already");
    SampleResult result;
    result.practices = plannedPractices(rootText, options.practices);
    result.passwordFile =
        options.passwordFile.empty() ? joined(rootText, "practice-password") : options.passwordFile;

    MadeThisRun made;
    try {
        if (!fs::exists(root)) {
            // Each missing folder up to the root is the run's own.
            fs::path missing = root;
            // Climbs to the highest missing folder: for /tmp/a/b with only /tmp there, it stops at
            // /tmp/a, and removing that takes b with it. The comparison with the parent ends the
            // climb at "/".
            while (missing.has_parent_path() && missing.parent_path() != missing &&
                   !fs::exists(missing.parent_path()))
                missing = missing.parent_path();
            fs::create_directories(root);
            made.folder(missing.string());
        }
        std::string password;
        if (options.practices > 0) {
            bool madePassword = false;
            password = readOrMakePassword(result.passwordFile, &madePassword);
            // A password file that was there before the run is not recorded, so undo leaves it
            // alone.
            if (madePassword)
                made.file(result.passwordFile);
        }
        made.file(listPath);
        store::TableFileWriter list(listPath, practiceListTable());
        for (int i = 1; i <= options.practices; ++i) {
            stopWhenAsked(options.stopRequested);
            const SamplePractice& practice = result.practices[static_cast<std::size_t>(i - 1)];
            if (!fs::create_directory(practice.folder))
                throw std::runtime_error("'" + practice.folder + "' exists already");
            made.folder(practice.folder);
            writePractice(practice, i, options, password);
            // practiceCode has a value for each i here, because the number of practices was
            // checked against kMaxPractices.
            list.append({*practiceCode(i), "Sample practice " + std::to_string(i),
                         practice.dataPath, std::int64_t{1}});
        }
        // The last point at which a stop can still end the run as a failure.
        stopWhenAsked(options.stopRequested);
        list.finish();
    } catch (const std::exception& failure) {
        // The list writer is already destroyed when undo runs, since leaving the try block ends
        // its life.
        const std::string undone = made.undo();
        std::string message = failure.what();
        if (!message.empty() && message.back() != '.')
            message += '.';
        throw std::runtime_error(message + " " + undone);
    }
    return result;
}

} // namespace sample
