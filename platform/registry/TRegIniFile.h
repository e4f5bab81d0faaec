// The registry ini-file object over the current user's hive (HKEY_CURRENT_USER): created on a
// key name, it reads string values of that key's subkeys ("sections"). It reads only: no key
// is created and nothing is written, so an operator who may read the registry file but not
// write it still sees every value. The file is opened once, when the object is created, and
// held until it is freed: a read goes through it line by line and keeps only the key it
// reads, so a registry file of any size is read in little memory. A file that is no regular
// file (a named pipe, a device, a folder, or a link to one) or is larger than
// kMaxRegistryFileBytes is not read: like a file that cannot be opened, it holds no key.
// Names and texts are ANSI bytes in the current code page.
#pragma once

#include "rtl/RegularFile.h"

#include <QString>

#include <cstdint>
#include <string>

// No registry file is larger than this.
inline constexpr std::int64_t kMaxRegistryFileBytes = std::int64_t{1} << 30;

class TRegIniFile {
public:
    // Over the current user's registry file (userRegistryFile()). A missing or unreadable file
    // or a missing key gives an object that holds no key. Throws ERegistryException when the
    // file is not a registry file.
    explicit TRegIniFile(const std::string& keyName);
    TRegIniFile(const std::string& keyName, const QString& registryFile);

    // True while the object holds its key (the key exists in a readable file).
    bool holdsKey() const { return m_holdsKey; }

    // The string value `ident` of the subkey `section`; the default when the key, the section
    // or the value is missing; the empty text for data of zero length; for a string or
    // expandable string its data up to the first NUL (taken as stored, not expanded). Throws
    // ERegistryException "Invalid data type for '%s'" for a value of any other type with data,
    // and one naming the file and line for a value whose data the file gives unreadably.
    std::string ReadString(const std::string& section, const std::string& ident,
                           const std::string& defaultValue) const;

private:
    std::string m_keyName;
    QString m_fileName;
    mutable rtl::RegularFile m_file; // each read moves through it
    bool m_holdsKey = false;
};
