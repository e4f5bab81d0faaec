/*
 * Runs the sqlite3 program once per call and turns its printed text into Qt strings. Both value
 * and count go through lines, so a failed statement reaches the test as an exception, not as an
 * empty answer.
 */
#include "SqliteShell.h"

#include <QProcess>

#include <stdexcept>

QStringList SqliteShell::lines(const QString& file, const QString& sql) {
    QProcess process;
    process.start("sqlite3", {"-batch", "-bail", file, sql});
    if (!process.waitForFinished(5000))
        throw std::runtime_error("sqlite3 did not end in time on " + file.toStdString());
    // Error text counts as a failure even when the exit code is 0.
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitCode() != 0 || !errors.isEmpty())
        throw std::runtime_error("sqlite3 " + file.toStdString() + " '" + sql.toStdString() +
                                 "': " + errors.toStdString());
    QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (output.endsWith('\n'))
        output.chop(1);
    // Splitting an empty string would give one empty line, not an empty list.
    return output.isEmpty() ? QStringList() : output.split('\n');
}

QString SqliteShell::value(const QString& file, const QString& sql) {
    const QStringList output = lines(file, sql);
    return output.isEmpty() ? QString() : output.first();
}

int SqliteShell::count(const QString& file, const QString& sql) {
    bool ok = false;
    const int n = value(file, sql).toInt(&ok);
    if (!ok)
        throw std::runtime_error("sqlite3 gave no count for '" + sql.toStdString() + "'");
    return n;
}
