// The transactions grid on a practice of 1,000,000 transactions beside one of 10,000: opening
// the table into the grid, Ctrl+End to the last row and Ctrl+Home back, each timed to the
// first screen (the grid painted) and to idle (also the scroll bar's exact place, which counts
// rows after the screen is up). Equal figures for both sizes show that the grid never reads
// every row. Peak memory of one open-end-home round is measured in a fresh process for each
// size. Offscreen. Run: bench_grid [benchmark options].
#include "GridPractice.h"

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

#include <sys/resource.h>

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

void registerAll() {
    for (const std::int64_t rows : {kSmall, kLarge}) {
        const std::string n = "/" + std::to_string(rows);
        for (const bool idle : {false, true}) {
            const std::string until = idle ? "/idle" : "/screen";
            benchmark::RegisterBenchmark(
                ("OpenGrid" + until + n).c_str(),
                [rows, idle](benchmark::State& s) { openGrid(s, rows, idle); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("CtrlEnd" + until + n).c_str(), [rows, idle](
                                                                              benchmark::State& s) {
                endKey(s, rows, true, idle);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(
                ("CtrlHome" + until + n).c_str(),
                [rows, idle](benchmark::State& s) { endKey(s, rows, false, idle); })
                ->Unit(benchmark::kMillisecond);
        }
    }
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Resident memory now, from /proc.
long residentKiB() {
    long kib = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1)
                break;
        std::fclose(status);
    }
    return kib;
}

// One round as the operator does it, in this fresh process: open, Ctrl+End, Ctrl+Home.
int memoryProbe(std::int64_t rows) {
    GridWindow window(gridbench::practiceFolder(rows));
    GridWindow::idle();
    const long before = residentKiB();
    window.table().open();
    GridWindow::idle();
    window.key(Qt::Key_End, true);
    GridWindow::idle();
    window.key(Qt::Key_Home, true);
    GridWindow::idle();
    std::printf("%ld %ld %ld\n", peakKiB(), before, residentKiB());
    return 0;
}

void reportMemory(const char* program, std::int64_t rows) {
    QProcess probe;
    probe.start(QString::fromLocal8Bit(program), {"--memory-probe", QString::number(rows)});
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0) {
        std::printf("peak memory, %lld transactions: the probe failed\n",
                    static_cast<long long>(rows));
        return;
    }
    long peak = 0;
    long before = 0;
    long after = 0;
    std::sscanf(probe.readAllStandardOutput().constData(), "%ld %ld %ld", &peak, &before, &after);
    std::printf("memory, %lld transactions: peak %.1f MiB; open + Ctrl+End + Ctrl+Home added "
                "%.2f MiB resident\n",
                static_cast<long long>(rows), static_cast<double>(peak) / 1024.0,
                static_cast<double>(after - before) / 1024.0);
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

    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    reportMemory(argv[0], kSmall);
    reportMemory(argv[0], kLarge);
    benchmark::Shutdown();
    return 0;
}
