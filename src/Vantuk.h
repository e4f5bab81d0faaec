// The shared helper unit of the system: the lookup of the product's root data folder in the
// current user's registry, and the fixed form of a practice's data path. Texts are bytes in
// the ANSI code page.
#pragma once

#include <string>

// The value "Root Data Path" of HKEY_CURRENT_USER\Software\Zudoriva exactly as stored, up to
// its first NUL; the empty text when there is none. Raises ERegistryException for a value of
// another type that holds data.
std::string ReadRootDataPath();

// The path with one backslash appended when its last byte is not one (the empty text stays
// empty) and the letters a to z, and only those, in upper case. Looks at no file.
std::string NormalizeDataPath(std::string path);
