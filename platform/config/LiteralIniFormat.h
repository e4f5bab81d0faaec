// A QSettings format for INI files whose values are taken literally. Qt's own INI format reads
// a backslash as an escape and a comma as a list separator, which silently mangles Windows
// paths such as C:\Data\MWDDF.ADD; here "[Section]" opens a section, "key = value" sets
// "Section/key" (blanks around both trimmed, one pair of enclosing double quotes removed),
// and lines starting with ';' or '#' are comments. The file is UTF-8 and at most
// kMaxSettingsFileBytes long; the reader refuses a longer one.
#pragma once

#include <QSettings>

#include <cstdint>

namespace config {

// No settings file is larger than this.
inline constexpr std::int64_t kMaxSettingsFileBytes = 1024 * 1024;

// Registered once per process; the format reads only (writing is refused).
QSettings::Format literalIniFormat();

// The reader behind the format, open for tests.
bool readLiteralIni(QIODevice& device, QSettings::SettingsMap& map);

} // namespace config
