// The registry file is read in memory that does not grow with the file: a generated file of
// tens of megabytes, of the forms a real user.reg holds, read in a fresh process whose peak
// resident size is compared with that of the same read of a small file.
#include "RegistryFixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

constexpr qint64 kTargetBytes = 40 * 1024 * 1024;

// Writes a registry file of about `bytes` bytes with the product's key at its end, where a
// read that stops early or keeps everything would show.
QString writeLargeRegistryFile(const QTemporaryDir& dir, qint64 bytes, const QByteArray& name) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kRegistryHeader);
    file.write("#arch=win32\n\n");
    QByteArray blob;
    for (int i = 0; i < 200; ++i)
        blob += QByteArray::number(i % 256, 16).rightJustified(2, '0') +
                (i % 25 == 24 ? ",\\\n  " : ",");
    blob += "00";
    for (qint64 key = 0; file.size() < bytes; ++key) {
        QByteArray section = "[Software\\\\Vendor" + QByteArray::number(key % 97) +
                             "\\\\Application\\\\Settings" + QByteArray::number(key) +
                             "] 1700000000\n#time=1d9a3b2c4e5f607\n";
        section += "\"Name\"=\"C:\\\\Program Files\\\\Vendor\\\\caf\\xe9 " +
                   QByteArray::number(key) + "\"\n";
        section += "\"Count\"=dword:0000002a\n";
        section += "\"Expanded\"=str(2):\"%USERPROFILE%\\\\AppData\\\\Local\"\n";
        section += "\"Blob\"=hex:" + blob + "\n";
        section += "@=\"default value of the key\"\n\n";
        file.write(section);
    }
    file.write("[Software\\\\Zudoriva] 1700000000\n\"Root Data Path\"=\"Z:\\\\srv\\\\data\"\n");
    return path;
}

struct ProbeRun {
    std::string value;
    qint64 peakKiB = -1;
};

ProbeRun probe(const QString& path) {
    QProcess process;
    // Under AddressSanitizer freed memory waits in a quarantine that would count as the read's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sanitizer = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       sanitizer + (sanitizer.isEmpty() ? "" : ":") + "quarantine_size_mb=0");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(REGISTRY_READ_PROBE), {path});
    EXPECT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
    if (lines.size() < 2)
        return {};
    return {lines[0].toStdString(), lines[1].toLongLong()};
}

TEST(RegistryMemory, PeakMemoryOfAReadStaysWithinTwiceTheFileSize) {
    QTemporaryDir dir;
    const QString small = writeLargeRegistryFile(dir, 4096, "small.reg");
    const QString large = writeLargeRegistryFile(dir, kTargetBytes, "large.reg");
    const qint64 largeBytes = QFile(large).size();
    ASSERT_GE(largeBytes, kTargetBytes);

    const ProbeRun base = probe(small);
    const ProbeRun run = probe(large);
    EXPECT_EQ(base.value, "Z:\\srv\\data");
    EXPECT_EQ(run.value, "Z:\\srv\\data") << "the key at the end of the file is found";
    ASSERT_GT(base.peakKiB, 0);
    ASSERT_GT(run.peakKiB, 0);
    const double growth = double(run.peakKiB - base.peakKiB) * 1024.0;
    const double ratio = growth / double(largeBytes);
    RecordProperty("file_bytes", std::to_string(largeBytes));
    RecordProperty("peak_growth_bytes", std::to_string(static_cast<long long>(growth)));
    EXPECT_LE(ratio, 2.0) << "peak grew by " << growth / 1048576 << " MiB for a file of "
                          << largeBytes / 1048576 << " MiB";
    std::printf("registry read: %lld MiB file, peak %lld KiB (small file %lld KiB), ratio %.3f\n",
                static_cast<long long>(largeBytes / 1048576), static_cast<long long>(run.peakKiB),
                static_cast<long long>(base.peakKiB), ratio);
}

} // namespace
