#include "SampleStore.h"

#include "SampleTables.h"

#include "store/DictionaryFile.h"
#include "store/TableFileWriter.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sample {

namespace {

using store::Value;

constexpr int kCasesPerChart = 3;

std::string chartNumber(std::int64_t n)
{
    char text[32];
    std::snprintf(text, sizeof text, "C%07lld", static_cast<long long>(n));
    return text;
}

std::string providerCode(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "DR%03d", n);
    return text;
}

std::string procedureCode(int n)
{
    return std::to_string(99000 + n);
}

std::string dateText(std::mt19937_64& random)
{
    std::uniform_int_distribution<int> year(2019, 2024), month(1, 12), day(1, 28);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year(random), month(random), day(random));
    return text;
}

// Whether a case row exists for the chart and case number: decided by a hash, so that the
// transactions and the cases agree without keeping a set.
bool hasCase(std::int64_t chart, int caseNumber, std::uint64_t seed)
{
    std::uint64_t h = seed * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(chart * kCasesPerChart + caseNumber);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return h % 10 < 8; // four cases in five exist
}

void writeCases(const std::string& path, std::int64_t charts, std::uint64_t seed, std::mt19937_64& random)
{
    store::TableFileWriter writer(path, caseTable());
    std::uniform_int_distribution<int> provider(0, 24), blank(0, 19);
    for (std::int64_t chart = 1; chart <= charts; ++chart) {
        for (int number = 1; number <= kCasesPerChart; ++number) {
            if (!hasCase(chart, number, seed))
                continue;
            const int kind = blank(random);
            const Value assigned = kind == 0 ? Value{} : Value{providerCode(provider(random))};
            writer.append({chartNumber(chart), std::int64_t{number}, assigned,
                           std::string("Case ") + std::to_string(number), dateText(random)});
        }
    }
    writer.finish();
}

void writeTransactions(const std::string& path, std::int64_t count, std::int64_t charts, std::mt19937_64& random)
{
    store::TableFileWriter writer(path, transactionTable());
    std::uniform_int_distribution<std::int64_t> chart(1, charts);
    std::uniform_int_distribution<int> caseNumber(1, kCasesPerChart + 1); // case 4 never has a row
    std::uniform_int_distribution<int> provider(0, 24), providerKind(0, 19), procedure(0, 199), type(0, 9);
    std::uniform_int_distribution<int> cents(0, 50000), units(1, 4);
    static const char* const kTypes[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
    std::vector<Value> row(transactionTable().columns.size());
    for (std::int64_t i = 0; i < count; ++i) {
        const int kind = providerKind(random);
        row[0] = chartNumber(chart(random));
        row[1] = std::int64_t{caseNumber(random)};
        row[2] = dateText(random);
        row[3] = Value{};
        row[4] = kind == 0 ? Value{} : kind == 1 ? Value{std::string()} : Value{providerCode(provider(random))};
        row[5] = procedureCode(procedure(random));
        row[6] = std::string(kTypes[type(random)]);
        row[7] = cents(random) / 100.0;
        row[8] = std::int64_t{units(random)};
        row[9] = std::string("Visit");
        writer.append(row);
    }
    writer.finish();
}

void writeAllowedAmounts(const std::string& path, std::mt19937_64& random)
{
    store::TableFileWriter writer(path, allowedAmountTable());
    std::uniform_int_distribution<int> kind(0, 9), cents(1, 30000);
    for (int procedure = 0; procedure < 200; ++procedure) {
        for (int insurance = 1; insurance <= 3; ++insurance) {
            const int k = kind(random);
            const Value amount = k == 0 ? Value{0.0} : k == 1 ? Value{} : Value{cents(random) / 100.0};
            writer.append({procedureCode(procedure), "INS" + std::to_string(insurance), amount});
        }
    }
    writer.finish();
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

std::string readOrMakePassword(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if ((info.st_mode & 077) != 0)
            throw std::runtime_error("The password file '" + path + "' may be read by others (it must have mode 0600)");
        std::ifstream file(path);
        std::string password;
        std::getline(file, password);
        if (!file && password.empty())
            throw std::runtime_error("Cannot read the password file '" + path + "'");
        return password;
    }
    if (sodium_init() < 0)
        throw std::runtime_error("The random generator cannot start");
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    char text[sizeof bytes * 2 + 1];
    sodium_bin2hex(text, sizeof text, bytes, sizeof bytes);
    const std::string password(text);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("Cannot make the password file '" + path + "': " + std::strerror(errno));
    const std::string line = password + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!written)
        throw std::runtime_error("Cannot write the password file '" + path + "'");
    return password;
}

void writePracticeTables(const std::string& folder, std::int64_t transactions, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    const std::int64_t charts = std::max<std::int64_t>(1, transactions / 20);
    writeTransactions(joined(folder, "MWTRN.ADT"), transactions, charts, random);
    writeCases(joined(folder, "MWCAS.ADT"), charts, seed, random);
    writeAllowedAmounts(joined(folder, "MWALL.ADT"), random);
}

SampleResult makeSampleStore(const SampleOptions& options)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::absolute(options.root).lexically_normal();
    fs::create_directories(root);
    const std::string rootText = root.string();
    SampleResult result;
    result.passwordFile = options.passwordFile.empty() ? joined(rootText, "practice-password") : options.passwordFile;
    const bool anyDictionary = options.practices > 0;
    const std::string password = anyDictionary ? readOrMakePassword(result.passwordFile) : std::string();

    store::TableFileWriter list(joined(rootText, "MWDBLIST.ADT"), practiceListTable());
    for (int i = 1; i <= options.practices; ++i) {
        SamplePractice practice;
        char code[16];
        std::snprintf(code, sizeof code, "P%03d", i);
        practice.folder = joined(rootText, std::string("PRACTICE") + std::to_string(i));
        practice.hasDictionary = i % 2 == 1;
        fs::create_directories(practice.folder);
        // Odd practices are listed as Windows-style paths ("\" separators, final "\"),
        // even ones as plain Linux paths: both must open.
        if (i % 2 == 1) {
            practice.dataPath = practice.folder + "/";
            for (char& c : practice.dataPath)
                if (c == '/')
                    c = '\\';
        } else {
            practice.dataPath = practice.folder;
        }
        writePracticeTables(practice.folder, options.transactions, options.seed + static_cast<std::uint64_t>(i));
        if (practice.hasDictionary) {
            auto dictionary = store::DictionaryFile::create(joined(practice.folder, "MWDDF.ADD"));
            dictionary.addUser("user", password, options.passwordCost);
            dictionary.addTable({"MWTRN", "MWTRN.ADT", std::nullopt});
            dictionary.addTable({"MWCAS", "MWCAS.ADT", std::nullopt});
            dictionary.addTable({"MWALL", "MWALL.ADT", std::nullopt});
        }
        list.append({std::string(code), "Sample practice " + std::to_string(i), practice.dataPath, std::int64_t{1}});
        result.practices.push_back(practice);
    }
    list.finish();
    return result;
}

} // namespace sample
