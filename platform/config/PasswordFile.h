// The practice-data password, kept in a file that only its owner may read, as database
// clients keep theirs. The file must be a regular file owned by the user running the program
// with no permission for group or others (mode 0600 or stricter); anything else is refused.
// The password is never logged; it is read when needed and not kept.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

namespace config {

// No password file is larger than this; a larger one is refused unread.
inline constexpr std::int64_t kMaxPasswordFileBytes = 64 * 1024;

// The file's first line (UTF-8) without its line end (LF or CRLF), in the given ANSI code
// page; later lines are ignored, and an empty first line is an empty password. Throws
// ESettingsError for a file that cannot be read, is no regular file (a named pipe, a device,
// a folder, or a link to one), is larger than kMaxPasswordFileBytes, is not the user's, or
// others may read.
std::string readPasswordFile(const QString& path, int codePage);

} // namespace config
