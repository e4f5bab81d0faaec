// Small registry files written into a temporary folder for the tests.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline const QByteArray kRegistryHeader =
    "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21\n\n";

// The file goes away with `dir`, so the caller must keep that object alive while the path is used;
// a second write under the same name replaces the content.
inline QString writeRegistryFile(const QTemporaryDir& dir, const QByteArray& content,
                                 const QString& name = QStringLiteral("user.reg")) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}
