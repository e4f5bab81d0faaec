// The store's cursor and statement costs on a 1,000,000-transaction practice and on a
// 10,000-transaction one, each beside raw SQLite doing the least work that gives the same
// rows; an open with the file's pages dropped from the page cache first (cold); a connect to a
// data dictionary already logged into once beside a folder connect; and the peak memory of a
// whole walk (in a fresh process, so that making the stores does not count).
// Run: bench_store [benchmark options].
#include "BenchStores.h"
#include "RatioReporter.h"

#include "store/DictionaryFile.h"
#include "store/Store.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <random>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kWindow = 50; // rows a grid asks for around what it shows
// The NextMoves figures cover the whole chain, so one move costs a thousandth of the time
// reported.
constexpr int kNextMoves = 1000;
constexpr std::int64_t kLarge = 1000000;
constexpr std::int64_t kSmall = 10000;

// The rowid has to stay first: readRaw takes column 0 as the id and the other ten as values.
const char* const kColumns =
    "rowid, \"Chart Number\", \"Case Number\", \"Date From\", \"Entry Number\", "
    "\"Attending Provider\", \"Procedure Code\", \"Transaction Type\", \"Amount\", \"Units\", "
    "\"Description\"";

// The update in the form given to the store. fillProviderRaw holds the same join and conditions in
// SQLite's own UPDATE ... FROM, and the two must change together or the pair no longer compares
// equal work.
const std::string kFillProvider =
    "Update MWTRN\r\nSet MWTRN.\"Attending Provider\" = MWCAS.\"Assigned Provider\"\r\nFrom "
    "MWCAS\r\nWhere\r\n"
    "MWCAS.\"Chart Number\" = MWTRN.\"Chart Number\"\r\nand MWCAS.\"Case Number\" = MWTRN.\"Case "
    "Number\"\r\n"
    "and (MWTRN.\"Attending Provider\" is Null or MWTRN.\"Attending Provider\" = '')\r\n";

// ---- raw SQLite: the same rows with the least work ----

struct RawRow {
    std::int64_t id = 0;
    std::vector<store::Value> values;
};

// Copies the row the statement stands on, so the last sqlite3_step must have returned SQLITE_ROW.
// The copy is needed because SQLite's text pointers end with the next step, reset or finalize.
RawRow readRaw(sqlite3_stmt* statement) {
    RawRow row;
    row.id = sqlite3_column_int64(statement, 0);
    const int columns = sqlite3_column_count(statement);
    row.values.reserve(static_cast<std::size_t>(columns - 1));
    for (int i = 1; i < columns; ++i) {
        // The type is asked for before the value is read, since SQLite leaves it undefined after a
        // conversion.
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_NULL:
            row.values.emplace_back();
            break;
        case SQLITE_INTEGER:
            row.values.emplace_back(std::int64_t{sqlite3_column_int64(statement, i)});
            break;
        case SQLITE_FLOAT:
            row.values.emplace_back(sqlite3_column_double(statement, i));
            break;
        default:
            // Text and blobs both end here. The explicit length keeps any zero bytes inside the
            // value.
            row.values.emplace_back(
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
        }
    }
    return row;
}

// Owns one SQLite handle on a single table file. Copying is deleted because two owners would close
// the same handle twice.
class RawTable {
public:
    explicit RawTable(const std::string& path) {
        // Without the create flag, SQLite does not make an empty database where the file is
        // missing.
        sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawTable() { sqlite3_close_v2(m_db); }
    RawTable(const RawTable&) = delete;
    RawTable& operator=(const RawTable&) = delete;

    // The first `n` rows of an ORDER BY; prepared here, so its cost counts.
    std::vector<RawRow> rows(const std::string& order, int n) {
        const std::string sql = std::string("SELECT ") + kColumns + " FROM MWTRN ORDER BY " +
                                order + " LIMIT " + std::to_string(n);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr);
        std::vector<RawRow> result;
        while (sqlite3_step(statement) == SQLITE_ROW)
            result.push_back(readRaw(statement));
        sqlite3_finalize(statement);
        return result;
    }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Many rows can share a provider, so the rowid settles ties and makes the order total. The
// descending form turns both columns round, which makes it the exact reverse of this one.
const std::string kProviderOrder = "\"Attending Provider\", rowid";
const std::string kProviderOrderDown = "\"Attending Provider\" DESC, rowid DESC";
const std::string kProcedureOrder = "\"Procedure Code\", rowid";

std::string tableFile(std::int64_t rows) {
    return bench::practiceFolder(rows) + "/MWTRN.ADT";
}

// ---- the benchmarks ----

struct Opened {
    // Members are destroyed from the last to the first, so the cursor goes before its table and
    // the table before its connection. Keep this order of declaration.
    std::unique_ptr<store::Connection> connection;
    std::unique_ptr<store::Table> table;
    std::unique_ptr<store::Cursor> cursor;
};

Opened openStore(std::int64_t rows, const char* index) {
    Opened opened;
    opened.connection =
        store::Connection::connect({bench::practiceFolder(rows), "", "", store::ServerLocal});
    opened.table = opened.connection->openTable(tableFile(rows));
    // A null index leaves the cursor empty, which memoryProbe uses to measure an open table before
    // any walk.
    if (index)
        opened.cursor = opened.table->openCursor(index);
    return opened;
}

void openFirstStore(benchmark::State& state, std::int64_t rows) {
    // Makes the practice before the timed loop. Otherwise the first iteration would include
    // writing all its rows.
    bench::practiceFolder(rows);
    for (auto _ : state) {
        // Everything opened here is closed at the end of the iteration, so the time covers
        // connect, open, first window and close.
        Opened opened = openStore(rows, "idxProvider");
        benchmark::DoNotOptimize(opened.cursor->first(kWindow));
    }
}

void openFirstRaw(benchmark::State& state, std::int64_t rows) {
    const std::string file = tableFile(rows);
    for (auto _ : state) {
        RawTable table(file);
        benchmark::DoNotOptimize(table.rows(kProviderOrder, kWindow));
    }
}

void lastStore(benchmark::State& state, std::int64_t rows) {
    // Opened once outside the loop, so an iteration is just the fetch of the last window from a
    // cursor already in use.
    Opened opened = openStore(rows, "idxProvider");
    for (auto _ : state)
        benchmark::DoNotOptimize(opened.cursor->last(kWindow));
}

void lastRaw(benchmark::State& state, std::int64_t rows) {
    RawTable table(tableFile(rows));
    // Prepared once, as the store keeps its statements: only the walk itself is timed.
    const std::string sql = std::string("SELECT ") + kColumns + " FROM MWTRN ORDER BY " +
                            kProviderOrderDown + " LIMIT " + std::to_string(kWindow);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(table.handle(), sql.c_str(), -1, &statement, nullptr);
    for (auto _ : state) {
        std::vector<RawRow> result;
        while (sqlite3_step(statement) == SQLITE_ROW)
            result.push_back(readRaw(statement));
        // Sends the statement back to its start without preparing it again; the next iteration
        // then walks the same 50 rows.
        sqlite3_reset(statement);
        benchmark::DoNotOptimize(result);
    }
    sqlite3_finalize(statement);
}

void switchIndexStore(benchmark::State& state, std::int64_t rows) {
    Opened opened = openStore(rows, "idxProvider");
    for (auto _ : state) {
        // The connection and table stay open while a new cursor on the other index is made in each
        // iteration. The raw side likewise keeps its handle and prepares a new statement.
        auto cursor = opened.table->openCursor("idxProcedure");
        benchmark::DoNotOptimize(cursor->first(kWindow));
    }
}

void switchIndexRaw(benchmark::State& state, std::int64_t rows) {
    RawTable table(tableFile(rows));
    for (auto _ : state)
        benchmark::DoNotOptimize(table.rows(kProcedureOrder, kWindow));
}

void nextMovesStore(benchmark::State& state, std::int64_t rows) {
    Opened opened = openStore(rows, "idxProvider");
    // Read before timing starts; it is the common starting point of every iteration. front() needs
    // a row to be there, so the practice must not be empty.
    const store::Row start = opened.cursor->first(1).front();
    for (auto _ : state) {
        store::Row row = start;
        // Each move is a separate request that passes the row just received as its position. The
        // practice must hold more than kNextMoves rows, since front() on an empty result is
        // undefined.
        for (int i = 0; i < kNextMoves; ++i)
            row = opened.cursor->after(row, 1).front();
        benchmark::DoNotOptimize(row);
    }
}

void nextMovesRaw(benchmark::State& state, std::int64_t rows) {
    RawTable table(tableFile(rows));
    const std::string sql =
        std::string("SELECT ") + kColumns + " FROM MWTRN ORDER BY " + kProviderOrder;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(table.handle(), sql.c_str(), -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_reset(statement);
        RawRow row;
        // The bound is inclusive: 1001 steps read the starting row and then 1000 more, ending as
        // many rows from the start as the store's chain does.
        for (int i = 0; i <= kNextMoves && sqlite3_step(statement) == SQLITE_ROW; ++i)
            row = readRaw(statement);
        benchmark::DoNotOptimize(row);
    }
    sqlite3_finalize(statement);
}

void countStore(benchmark::State& state, std::int64_t rows) {
    Opened opened = openStore(rows, "idxProvider");
    for (auto _ : state)
        benchmark::DoNotOptimize(opened.cursor->count());
}

void countRaw(benchmark::State& state, std::int64_t rows) {
    RawTable table(tableFile(rows));
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(table.handle(), "SELECT count(*) FROM MWTRN", -1, &statement, nullptr);
    for (auto _ : state) {
        sqlite3_step(statement);
        // The count has to be read before the reset, which ends the current row.
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
}

// Store and raw runs get separate folders, so neither works on files the other has already
// updated.
std::string fillFolder(const char* kind) {
    return std::string(BRENLO_BENCH_CACHE) + "/fill-" + kind;
}

void fillProviderStore(benchmark::State& state, std::int64_t rows) {
    const std::string folder = fillFolder("store");
    std::int64_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new copy for each iteration, because the update fills the very providers its condition
        // looks for and a second run on the same file would find far fewer rows. Copying is kept
        // out of the time.
        bench::copyPractice(rows, folder);
        state.ResumeTiming();
        auto connection = store::Connection::connect({folder, "", "", store::ServerLocal});
        auto statement = connection->prepare(kFillProvider);
        statement->execute();
        count = statement->recordCount();
    }
    // Shown beside the time so that both sides can be seen to have updated the same number of
    // rows.
    state.counters["rows"] = static_cast<double>(count);
}

void fillProviderRaw(benchmark::State& state, std::int64_t rows) {
    const std::string folder = fillFolder("raw");
    const std::string sql =
        "UPDATE MWTRN SET \"Attending Provider\" = MWCAS.\"Assigned Provider\" FROM MWCAS "
        "WHERE MWCAS.\"Chart Number\" = MWTRN.\"Chart Number\" "
        "AND MWCAS.\"Case Number\" = MWTRN.\"Case Number\" "
        "AND (MWTRN.\"Attending Provider\" IS NULL OR MWTRN.\"Attending Provider\" = '')";
    std::int64_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::copyPractice(rows, folder);
        state.ResumeTiming();
        RawTable table(folder + "/MWTRN.ADT");
        // Makes SQLite sync at commit, so the raw time includes getting the changes to disk.
        sqlite3_exec(table.handle(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
        // The two tables live in separate files. Once the second is attached, SQLite finds the
        // unqualified name MWCAS there and can join across both.
        sqlite3_exec(table.handle(), ("ATTACH '" + folder + "/MWCAS.ADT' AS c").c_str(), nullptr,
                     nullptr, nullptr);
        sqlite3_exec(table.handle(), sql.c_str(), nullptr, nullptr, nullptr);
        count = sqlite3_changes64(table.handle());
    }
    state.counters["rows"] = static_cast<double>(count);
}

// ---- cold open: the table file's pages dropped from the page cache first ----

void dropFromPageCache(const std::string& file) {
    // The kernel drops only clean pages, so dirty ones are written out before the advice is given.
    // Offset 0 with length 0 means the whole file. A file that cannot be opened is left as it is.
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void coldOpenStore(benchmark::State& state, std::int64_t rows) {
    const std::string file = tableFile(rows);
    for (auto _ : state) {
        state.PauseTiming();
        // The previous iteration's connection is already closed here, as it went out of scope at
        // the end of the loop body. Pages still mapped by an open connection would not be dropped.
        dropFromPageCache(file);
        state.ResumeTiming();
        Opened opened = openStore(rows, "idxProvider");
        benchmark::DoNotOptimize(opened.cursor->first(kWindow));
    }
}

void coldOpenRaw(benchmark::State& state, std::int64_t rows) {
    const std::string file = tableFile(rows);
    for (auto _ : state) {
        state.PauseTiming();
        dropFromPageCache(file);
        state.ResumeTiming();
        RawTable table(file);
        benchmark::DoNotOptimize(table.rows(kProviderOrder, kWindow));
    }
}

// ---- a dictionary connect (logged into once already) beside a folder connect ----

// A dictionary beside the practice's tables with a password made for this run, at the cost a
// real dictionary has.
struct BenchDictionary {
    std::string file;
    std::string password;
};

const BenchDictionary& benchDictionary(std::int64_t rows) {
    static std::map<std::int64_t, BenchDictionary> made;
    // Creates an empty entry on first use; an empty file name therefore means not yet made.
    // References into a std::map stay valid as others are added, so returning one is sound.
    auto& entry = made[rows];
    if (!entry.file.empty())
        return entry;
    const std::string folder =
        std::string(BRENLO_BENCH_CACHE) + "/dictionary-" + std::to_string(rows);
    // The password lives only in this process, so a dictionary kept from an earlier run could not
    // be opened and is replaced.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::random_device random;
    for (int i = 0; i < 16; ++i)
        entry.password += static_cast<char>('a' + random() % 26);
    entry.file = folder + "/MWDDF.ADD";
    auto dictionary = store::DictionaryFile::create(entry.file);
    dictionary.addUser("user", entry.password, store::PasswordCost::Interactive);
    // Points at the practice's own table file, so dictionary and folder connects read the same
    // rows.
    dictionary.addTable({"MWTRN", tableFile(rows), std::nullopt});
    return entry;
}

// Both connect benchmarks run this same path and differ just in options and table name: a
// dictionary takes the name "MWTRN", a folder the file's path. Closing all three objects on return
// is part of the time.
void connectOpenFirst(const store::ConnectOptions& options, const std::string& table) {
    auto connection = store::Connection::connect(options);
    auto opened = connection->openTable(table);
    auto cursor = opened->openCursor("idxProvider");
    benchmark::DoNotOptimize(cursor->first(kWindow));
}

void dictionaryConnectStore(benchmark::State& state, std::int64_t rows) {
    const BenchDictionary& dictionary = benchDictionary(rows);
    const store::ConnectOptions options{dictionary.file, "user", dictionary.password,
                                        store::ServerLocal};
    connectOpenFirst(options, "MWTRN"); // the first login of the process: the full check
    for (auto _ : state)
        connectOpenFirst(options, "MWTRN");
}

void folderConnect(benchmark::State& state, std::int64_t rows) {
    const store::ConnectOptions options{bench::practiceFolder(rows), "", "", store::ServerLocal};
    for (auto _ : state)
        connectOpenFirst(options, tableFile(rows));
}

// ---- peak memory, measured in a fresh process ----

long maxRssKiB() {
    // Linux gives ru_maxrss in KiB as a high-water mark that never falls, so the difference
    // between two readings is how far the peak rose between them.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Prints the two peaks as the only output on stdout, where reportMemory parses them. Anything
// printed there earlier would break the parse.
int memoryProbe(std::int64_t rows) {
    Opened opened = openStore(rows, nullptr);
    const long empty = maxRssKiB();
    {
        auto cursor = opened.table->openCursor("idxProvider");
        benchmark::DoNotOptimize(cursor->first(kWindow));
        benchmark::DoNotOptimize(cursor->last(kWindow));
        // The new cursor is made before the assignment releases the old one, so both exist for a
        // moment and the peak includes that.
        cursor = opened.table->openCursor("idxProcedure");
        store::Row row = cursor->first(kWindow).front();
        for (int i = 0; i < kNextMoves; ++i)
            row = cursor->after(row, 1).front();
    }
    const long walked = maxRssKiB();
    std::printf("%ld %ld\n", empty, walked);
    return 0;
}

void reportMemory(const char* self, std::int64_t rows) {
    // Makes the practice here in the parent, so the probe finds it complete and its first reading
    // holds no trace of the building.
    bench::practiceFolder(rows);
    const std::string command =
        std::string("'") + self + "' --memory-probe " + std::to_string(rows);
    std::FILE* probe = ::popen(command.c_str(), "r");
    long empty = 0, walked = 0;
    // The null test comes first, so fscanf is not reached without a pipe. A probe that prints
    // fewer than two numbers is reported as failed.
    if (!probe || std::fscanf(probe, "%ld %ld", &empty, &walked) != 2) {
        std::printf("memory probe failed\n");
    } else {
        // Readings of 20480 and 30720 KiB print as 20.0 MiB, 30.0 MiB and 10.00 MiB above.
        std::printf(
            "peak memory, %lld rows: empty open %.1f MiB, after the walk %.1f MiB, %.2f MiB above "
            "(target <= 32)\n",
            static_cast<long long>(rows), static_cast<double>(empty) / 1024.0,
            static_cast<double>(walked) / 1024.0, static_cast<double>(walked - empty) / 1024.0);
    }
    if (probe)
        ::pclose(probe);
}

void registerPair(const char* operation, void (*store)(benchmark::State&, std::int64_t),
                  void (*raw)(benchmark::State&, std::int64_t), std::int64_t rows,
                  int iterations = 0, const char* baseline = "raw") {
    // Builds names such as "Last/store/10000" and "Last/raw/10000", the shape RatioReporter splits
    // at the slashes to find its pairs.
    const std::string suffix = "/" + std::to_string(rows);
    auto* a = benchmark::RegisterBenchmark((operation + std::string("/store") + suffix).c_str(),
                                           store, rows);
    auto* b = benchmark::RegisterBenchmark(
        (operation + std::string("/") + baseline + suffix).c_str(), raw, rows);
    for (auto* registered : {a, b}) {
        registered->Unit(benchmark::kMicrosecond);
        // Zero leaves the count to the library. A fixed count also adds "/iterations:3" to the
        // name.
        if (iterations)
            registered->Iterations(iterations);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Handled before anything is registered or run, so the child process does the walk alone and
    // then exits.
    if (argc == 3 && std::strcmp(argv[1], "--memory-probe") == 0)
        return memoryProbe(std::stoll(argv[2]));

    for (std::int64_t rows : {kSmall, kLarge}) {
        registerPair("OpenFirst", openFirstStore, openFirstRaw, rows);
        registerPair("Last", lastStore, lastRaw, rows);
        registerPair("SwitchIndexFirst", switchIndexStore, switchIndexRaw, rows);
        registerPair("NextMoves1000", nextMovesStore, nextMovesRaw, rows);
        registerPair("Count", countStore, countRaw, rows);
    }
    // Fixed counts bound the untimed work too: three iterations mean three copies of the large
    // tables on each side.
    registerPair("FillProvider", fillProviderStore, fillProviderRaw, kLarge, 3);
    registerPair("ColdOpenFirst", coldOpenStore, coldOpenRaw, kLarge, 20);
    registerPair("DictionaryConnect", dictionaryConnectStore, folderConnect, kSmall, 0, "folder");

    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    // Both practices are made before the first benchmark starts, so building them does not disturb
    // a measurement.
    bench::practiceFolder(kSmall);
    bench::practiceFolder(kLarge);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    // Starts this same program again through argv[0], once for each size, since a peak from one
    // walk would hide the next.
    reportMemory(argv[0], kSmall);
    reportMemory(argv[0], kLarge);
    benchmark::Shutdown();
    return 0;
}
