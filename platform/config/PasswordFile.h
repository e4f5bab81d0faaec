// The practice-data password, kept in a file that only its owner may read, as database
// clients keep theirs. The file must be a regular file owned by the user running the program
// with no permission for group or others (mode 0600 or stricter); anything else is refused.
// The password is never logged; it is read when needed and not kept.
#pragma once

#include <QString>

#include <string>

namespace config {

// The file's text (UTF-8) without one trailing line end, in the given ANSI code page.
// Throws ESettingsError for a file that cannot be read, is not the user's, or others may read.
std::string readPasswordFile(const QString& path, int codePage);

} // namespace config
