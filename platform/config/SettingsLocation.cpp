/*
 * Works out the path of the settings file from environment variables and the file system.
 * Candidates are tried from the most specific to the most general, and the result may name a file
 * that does not exist. Nothing is cached here, so each call looks again.
 */
#include "config/SettingsLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdlib>

namespace config {
namespace {

const QString kRelativePath = QStringLiteral("Brenlo/Brenlo.ini");

QString environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

// The XDG rules: a relative or empty folder in these variables is ignored.
QString userConfigFolder() {
    const QString configHome = environment("XDG_CONFIG_HOME");
    // A relative value is passed over as if the variable were unset.
    if (!configHome.isEmpty() && QDir::isAbsolutePath(configHome))
        return configHome;
    return QDir::homePath() + QStringLiteral("/.config");
}

QStringList systemConfigFolders() {
    QStringList folders;
    for (const QString& folder : environment("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    // The default also applies when the variable is set but holds no absolute folder.
    if (folders.isEmpty())
        folders << QStringLiteral("/etc/xdg");
    return folders;
}

bool isFile(const QString& path) {
    // True for a link to a regular file too; a folder of that name is passed over and the search
    // goes on.
    return QFileInfo(path).isFile();
}

} // namespace

QString settingsFilePath() {
    const QString overridden = environment("BRENLO_SETTINGS");
    // Returned without a look at the disk: when the named file is missing, the search does not
    // fall back to the other places.
    if (!overridden.isEmpty())
        return overridden;
    const QString user = userConfigFolder() + u'/' + kRelativePath;
    if (isFile(user))
        return user;
    for (const QString& folder : systemConfigFolders()) {
        const QString system = folder + u'/' + kRelativePath;
        if (isFile(system))
            return system;
    }
    return user;
}

} // namespace config
