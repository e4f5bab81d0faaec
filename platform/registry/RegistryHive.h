// A hive read from a registry file (the format of the current user's user.reg): the keys that
// a read selects, with their values by name, and whether each selected key exists, matched
// without regard to case. A key exists when it has a section of its own or any key below it
// has one. The file is read line by line and only what the selection asks for is kept, so a
// read needs little more memory than the selected keys' values, whatever the file's size. The
// hive never changes after the read; nothing is ever written back.
#pragma once

#include "registry/RegistryLines.h"
#include "registry/RegistryValue.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace registry {

struct RegistryKey {
    QHash<QString, RegistryValue> values; // by case-folded name
};

// The keys whose values and existence a read keeps: all of them (small files, tests), or
// those at the given paths. A read that wants only the keys' existence ends as soon as every
// one is known to exist.
struct KeySelection {
    std::optional<QStringList> paths; // nullopt: every key
    bool values = true;

    static KeySelection all() { return {}; }
    static KeySelection keys(const QStringList& paths) { return {paths, true}; }
    static KeySelection existenceOf(const QStringList& paths) { return {paths, false}; }
};

class RegistryHive {
public:
    // Reads the lines of a registry file. Throws ERegistryException naming the file and line 1
    // when the first line is not the registry file's signature. When the lines cannot be read
    // to their end, `complete` (if given) is set false and what was read is kept.
    static RegistryHive read(RegistryLines& lines, const QString& fileName,
                             const KeySelection& selection, bool* complete = nullptr);
    // The same over a file's whole content in memory.
    static RegistryHive parse(const QByteArray& content, const QString& fileName,
                              const KeySelection& selection = KeySelection::all());

    QString fileName() const { return m_fileName; }
    // True when the file says it is the hive of a 64-bit prefix (#arch=win64); known only
    // after a read of the whole file.
    bool isWin64() const { return m_win64; }

    // Whether the key exists; known only for the keys selected.
    bool hasKey(const QString& path) const;
    // The key at the path ("Software\Zudoriva", components separated by one backslash);
    // nullptr when it has no values of its own, does not exist or was not selected.
    const RegistryKey* findKey(const QString& path) const;
    // The path as a 32-bit program sees it: on a 64-bit hive, Software\X is read from
    // Software\Wow6432Node\X when that key exists (both must be selected).
    QString path32(const QString& path) const;
    // The path that path32() reads in place of `path` on a 64-bit hive, or `path` itself.
    static QString wow64Path(const QString& path);

    static QString normalizedPath(const QString& path);

private:
    QString m_fileName;
    bool m_win64 = false;
    QHash<QString, RegistryKey> m_keys; // by normalized path
    QSet<QString> m_existing;           // the selected keys that exist (all: every key and parent)
};

} // namespace registry
