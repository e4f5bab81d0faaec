/*
 * Works out the path from the environment anew on each call, without checking that the file
 * exists; that shows when the caller opens it.
 */
#include "registry/UserRegistryFile.h"

#include <QDir>

#include <cstdlib>

namespace registry {

QString userRegistryFile() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix && *prefix) {
        const QString folder = QFile::decodeName(prefix);
        if (QDir::isAbsolutePath(folder))
            return QDir(folder).filePath(QStringLiteral("user.reg"));
    }
    return QDir::homePath() + QStringLiteral("/.wine/user.reg");
}

} // namespace registry
