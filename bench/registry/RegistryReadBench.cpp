// The root data path read from registry files of growing size, the product's key at the end:
// the bytes read per second stay the same from one size to the next when the read's time is
// linear in the file's size.
#include "registry/TRegIniFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// One file per size for the whole run, in a folder removed at the end.
QString registryFileOf(std::int64_t megabytes) {
    static QTemporaryDir dir;
    static std::map<std::int64_t, QString> made;
    if (auto found = made.find(megabytes); found != made.end())
        return found->second;
    const QString path = dir.filePath(QString::number(megabytes) + QStringLiteral(".reg"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(
        "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21\n\n#arch=win32\n");
    for (std::int64_t key = 0; file.size() < megabytes * 1024 * 1024; ++key) {
        file.write("[Software\\\\Vendor" + QByteArray::number(key % 97) + "\\\\Settings" +
                   QByteArray::number(key) +
                   "] 1700000000\n#time=1d9a3b2c4e5f607\n"
                   "\"Name\"=\"C:\\\\Program Files\\\\Vendor\\\\App\"\n\"Count\"=dword:0000002a\n"
                   "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,\\\n"
                   "  10,11,12,13,14,15,16,17,18,19,1a,1b,1c,1d,1e,1f\n\n");
    }
    file.write("[Software\\\\Zudoriva] 1700000000\n\"Root Data Path\"=\"Z:\\\\data\"\n");
    made[megabytes] = path;
    return path;
}

void BM_ReadRootDataPath(benchmark::State& state) {
    const QString path = registryFileOf(state.range(0));
    const auto bytes = QFile(path).size();
    for (auto _ : state) {
        const TRegIniFile registry("Software", path);
        benchmark::DoNotOptimize(registry.ReadString("Zudoriva", "Root Data Path", ""));
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel(std::to_string(state.range(0)) + " MiB");
}

BENCHMARK(BM_ReadRootDataPath)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
