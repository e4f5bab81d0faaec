// Reads the store's files from outside the program with the sqlite3 shell, as an operator
// repairing a store would: the answer is what is on disk, not what the window's data sets
// hold. Reading only; the shell never writes while the window has a table open.
#pragma once

#include <QString>
#include <QStringList>

class SqliteShell {
public:
    // The output lines of the statements run on the file ("|" between columns, "" for null).
    static QStringList lines(const QString& file, const QString& sql);
    // The first line of the output, for a statement that answers one value.
    static QString value(const QString& file, const QString& sql);
    static int count(const QString& file, const QString& sql);
};
