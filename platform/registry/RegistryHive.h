// One hive read whole from a registry file (the format of the current user's user.reg):
// its keys by path and each key's values by name, both matched without regard to case. A key
// exists when it has a section of its own or any key below it has one. The hive is parsed
// once and never changes; nothing is ever written back.
#pragma once

#include "registry/RegistryValue.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace registry {

struct RegistryKey {
    QHash<QString, RegistryValue> values; // by case-folded name
};

class RegistryHive {
public:
    // Parses the file's whole content. Throws ERegistryException naming the file and line 1
    // when the first line is not the registry file's signature.
    static RegistryHive parse(const QByteArray& content, const QString& fileName);
    // Reads and parses the file; nullopt when it is missing or cannot be opened for reading.
    static std::optional<RegistryHive> load(const QString& fileName);

    QString fileName() const { return m_fileName; }
    // True when the file says it is the hive of a 64-bit prefix (#arch=win64).
    bool isWin64() const { return m_win64; }

    bool hasKey(const QString& path) const;
    // The key at the path ("Software\Zudoriva", components separated by one backslash);
    // nullptr when it has no values of its own or does not exist.
    const RegistryKey* findKey(const QString& path) const;
    // The path as a 32-bit program sees it: on a 64-bit hive, Software\X is read from
    // Software\Wow6432Node\X when that key exists.
    QString path32(const QString& path) const;

    static QString normalizedPath(const QString& path);

private:
    QString m_fileName;
    bool m_win64 = false;
    QHash<QString, RegistryKey> m_keys; // by normalized path
    QSet<QString> m_existing;           // every key with a section, and all its parents
};

} // namespace registry
