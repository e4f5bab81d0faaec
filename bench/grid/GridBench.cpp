// The transactions grid on a practice of 1,000,000 transactions beside one of 10,000: opening
// the table into the grid, Ctrl+End to the last row and Ctrl+Home back, each timed to the
// first screen (the grid painted) and to idle (also the scroll bar's exact place, which counts
// rows after the screen is up), and the first move up after Ctrl+End (its place comes from
// the count, never from counting the rows before it). Equal figures for both sizes show that
// the grid never reads every row. Beside them Qt's own QSqlQueryModel + QTableView on the same
// file (SqlModelBench), and the main window's own figures (WindowBench). Peak memory is
// measured in a fresh process for each. Offscreen. Run: bench_grid [benchmark options].
#include "GridPractice.h"
#include "ProcessStatus.h"
#include "RatioReporter.h"
#include "SqlModelBench.h"
#include "WindowBench.h"

#include "ads/AdsConnection.h" // before AdsTable.h: its client pointer needs the full type
#include "ads/AdsTable.h"
#include "dbctrls/DBGrid.h"
#include "ui/Application.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kLarge = 1000000;
constexpr std::int64_t kSmall = 10000;

using gridbench::GridWindow;

// Opening the table into the grid; closed again outside the timing.
void openGrid(benchmark::State& state, std::int64_t rows, bool untilIdle) {
    GridWindow window(gridbench::practiceFolder(rows));
    for (auto _ : state) {
        window.table().open();
        window.paint();
        if (untilIdle)
            GridWindow::idle();
        state.PauseTiming();
        window.table().close();
        GridWindow::idle();
        state.ResumeTiming();
    }
}

// Ctrl+End on the open grid, then Ctrl+Home outside the timing (or the other way round).
void endKey(benchmark::State& state, std::int64_t rows, bool toEnd, bool untilIdle) {
    GridWindow window(gridbench::practiceFolder(rows));
    window.table().open();
    GridWindow::idle();
    for (auto _ : state) {
        if (!toEnd) {
            state.PauseTiming();
            window.key(Qt::Key_End, true);
            GridWindow::idle();
            state.ResumeTiming();
        }
        window.key(toEnd ? Qt::Key_End : Qt::Key_Home, true);
        window.paint();
        if (untilIdle)
            GridWindow::idle();
        if (toEnd) {
            state.PauseTiming();
            if (!window.table().eof())
                state.SkipWithError("Ctrl+End did not reach the end of the table");
            window.key(Qt::Key_Home, true);
            GridWindow::idle();
            state.ResumeTiming();
        }
    }
}

// Ctrl+End, then the first step up from the last row.
void firstMoveAfterEnd(benchmark::State& state, std::int64_t rows) {
    GridWindow window(gridbench::practiceFolder(rows));
    window.table().open();
    GridWindow::idle();
    for (auto _ : state) {
        state.PauseTiming();
        window.key(Qt::Key_End, true);
        window.paint();
        GridWindow::idle();
        state.ResumeTiming();
        window.key(Qt::Key_Up, false);
        window.paint();
        GridWindow::idle();
    }
}

void registerAll() {
    for (const std::int64_t rows : {kSmall, kLarge}) {
        const std::string n = "/store/" + std::to_string(rows);
        auto add = [](const std::string& name, auto run) {
            benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond);
        };
        add("FirstScreen" + n, [rows](benchmark::State& s) { openGrid(s, rows, false); });
        add("OpenToIdle" + n, [rows](benchmark::State& s) { openGrid(s, rows, true); });
        add("CtrlEndScreen" + n, [rows](benchmark::State& s) { endKey(s, rows, true, false); });
        add("LastRow" + n, [rows](benchmark::State& s) { endKey(s, rows, true, true); });
        add("CtrlHomeScreen" + n, [rows](benchmark::State& s) { endKey(s, rows, false, false); });
        add("CtrlHomeToIdle" + n, [rows](benchmark::State& s) { endKey(s, rows, false, true); });
        add("FirstMoveAfterEnd" + n, [rows](benchmark::State& s) { firstMoveAfterEnd(s, rows); });
        sqlmodelbench::registerBenchmarks(rows, gridbench::practiceFolder(rows) + "/MWTRN.ADT");
    }
    windowbench::registerBenchmarks();
}

// One round as the operator does it, in this fresh process: open, Ctrl+End, Ctrl+Home.
int memoryProbe(std::int64_t rows) {
    GridWindow window(gridbench::practiceFolder(rows));
    GridWindow::idle();
    const long before = processStatusKiB("VmRSS");
    window.table().open();
    GridWindow::idle();
    window.key(Qt::Key_End, true);
    GridWindow::idle();
    window.key(Qt::Key_Home, true);
    GridWindow::idle();
    std::printf("%ld %ld %ld\n", processStatusKiB("VmHWM"), before, processStatusKiB("VmRSS"));
    return 0;
}

// Runs this program again with `arguments` and reads the numbers it prints.
std::vector<long> probe(const char* program, const QStringList& arguments) {
    QProcess child;
    child.start(QString::fromLocal8Bit(program), arguments);
    std::vector<long> numbers;
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return numbers;
    for (const QByteArray& word : child.readAllStandardOutput().simplified().split(' '))
        numbers.push_back(word.toLong());
    return numbers;
}

double mib(long kib) {
    return static_cast<double>(kib) / 1024.0;
}

void reportMemory(const char* program, std::int64_t rows) {
    const auto grid = probe(program, {"--memory-probe", QString::number(rows)});
    if (grid.size() == 3)
        std::printf(
            "memory, %lld transactions, TDBGrid: peak %.1f MiB; open + Ctrl+End + Ctrl+Home "
            "added %.2f MiB resident\n",
            static_cast<long long>(rows), mib(grid[0]), mib(grid[2] - grid[1]));
    else
        std::printf("memory, %lld transactions, TDBGrid: the probe failed\n",
                    static_cast<long long>(rows));
    const auto sql = probe(program, {"--sql-memory-probe", QString::number(rows)});
    if (sql.size() == 3)
        std::printf("memory, %lld transactions, QSqlQueryModel + QTableView: peak %.1f MiB; open + "
                    "to the last row added %.2f MiB resident\n",
                    static_cast<long long>(rows), mib(sql[2]), mib(sql[1] - sql[0]));
    else
        std::printf("memory, %lld transactions, QSqlQueryModel: the probe failed\n",
                    static_cast<long long>(rows));
}

void reportDictionaryMemory(const char* program) {
    const auto numbers = probe(program, {"--dictionary-memory-probe"});
    if (numbers.size() == 2)
        std::printf(
            "memory, row change back onto a dictionary practice opened before: peak %.2f MiB "
            "above the state before it (target <= 16)\n",
            mib(numbers[1] - numbers[0]));
    else
        std::printf("memory, row change onto a dictionary practice: the probe failed\n");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The practices first, each in its own child process, before any window exists.
    gridbench::practiceFolder(kSmall);
    gridbench::practiceFolder(kLarge);

    int appArgc = 1;
    TApplication application(appArgc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--memory-probe") == 0)
        return memoryProbe(std::stoll(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--sql-memory-probe") == 0)
        return sqlmodelbench::memoryProbe(gridbench::practiceFolder(std::stoll(argv[2])) +
                                          "/MWTRN.ADT");
    if (argc == 2 && std::strcmp(argv[1], "--dictionary-memory-probe") == 0)
        return windowbench::dictionaryMemoryProbe();

    registerAll();
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    reportMemory(argv[0], kSmall);
    reportMemory(argv[0], kLarge);
    reportDictionaryMemory(argv[0]);
    benchmark::Shutdown();
    return 0;
}
