// Windows path rules on the Linux file system, as the product's data expects them: "\" and "/"
// both separate; names match without regard to case (an exact match is taken first); a drive
// letter "X:" maps through the drive map to a folder; a relative path is taken from the current
// folder. Paths are ANSI-code-page bytes; the Linux names they resolve to are UTF-8.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace winpath {

// Drive letter (upper case) to a Linux folder. Set once at start from the settings.
void setDriveMap(std::map<char, std::string> drives);
const std::map<char, std::string>& driveMap();

// The Linux path for a Windows path: each component that exists is resolved (exact name first,
// then without regard to case); a component that does not exist ends the resolving and it and
// the rest are kept as given. A drive letter without a mapping is kept as a folder name "X:".
std::string toNative(std::string_view windowsPath);

// True only when a regular file exists at the path; a folder of that name does not count.
bool fileExists(std::string_view windowsPath);
bool folderExists(std::string_view windowsPath);

} // namespace winpath
