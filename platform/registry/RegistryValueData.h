// The data part of a value line, after the '=': a quoted string ("..." or str:"...",
// str(2):"...", str(7):"..."), dword:XXXXXXXX, hex:.. or hex(N):.. with comma-separated
// two-digit bytes (continuation lines already joined). Quoted data get their final NUL back,
// which the file leaves out, and are held as UTF-16LE like the registry holds them.
#pragma once

#include "registry/RegistryValue.h"

#include <QStringView>

namespace registry {

// Fills type and data of `value`, or marks it unreadable with the reason.
void parseValueData(QStringView text, RegistryValue& value);

// True when the data text is in hex form (and so may continue on the next line).
bool isHexData(QStringView text);

} // namespace registry
