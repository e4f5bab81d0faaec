// One value of a registry key as the registry holds it: its type number and its raw data.
// String types hold UTF-16LE units with a final NUL, as on Windows. A value whose data the
// file gives in a form that cannot be parsed is kept as unreadable, with the line and reason.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace registry {

enum RegistryType : std::uint32_t {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_EXPAND_SZ = 2,
    REG_BINARY = 3,
    REG_DWORD = 4,
    REG_MULTI_SZ = 7,
    REG_QWORD = 11,
};

struct RegistryValue {
    QString name; // as written in the file; empty for the default value
    std::uint32_t type = REG_NONE;
    QByteArray data;
    bool unreadable = false;
    QString problem; // why the data could not be parsed
    int line = 0;    // line of the file, counting from 1
};

} // namespace registry
