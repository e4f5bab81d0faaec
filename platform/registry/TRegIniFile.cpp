/*
 * Looks up string values in a registry file through one descriptor kept open. The constructor goes
 * through the file once to learn whether the key exists; ReadString goes through it again on each
 * call and parses only the section asked for. Between calls only the key's presence is remembered,
 * not its values. Names are converted from ANSI to Unicode on the way in, and texts back on the
 * way out.
 */
#include "registry/TRegIniFile.h"

#include "ansi/CodePage.h"
#include "registry/ERegistryException.h"
#include "registry/RegistryHive.h"
#include "registry/UserRegistryFile.h"

#include <QFile>

namespace {

QString unicode(const std::string& text) {
    return ansi::CodePage::current().toUnicode(text);
}

// UTF-16LE units up to the first NUL, or all of them; an odd last byte is no unit.
QString stringData(const QByteArray& data) {
    QString text;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        // Without the casts to unsigned char, a byte of 0x80 or more would be sign-extended where
        // char is signed and overwrite the high byte: E9 00 would give FFE9 instead of 00E9.
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                                static_cast<unsigned char>(data[i + 1]) << 8);
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

// The reader keeps a reference to the file, so the lines must not outlive it.
registry::RegistryLines linesOf(rtl::RegularFile& file) {
    return registry::RegistryLines([&file](std::int64_t offset, char* buffer, std::int64_t size) {
        return file.readAt(offset, buffer, size);
    });
}

} // namespace

TRegIniFile::TRegIniFile(const std::string& keyName)
    : TRegIniFile(keyName, registry::userRegistryFile()) {}

TRegIniFile::TRegIniFile(const std::string& keyName, const QString& registryFile)
    : m_keyName(keyName), m_fileName(registryFile),
      m_file(QFile::encodeName(registryFile).toStdString(), kMaxRegistryFileBytes) {
    // m_holdsKey stays false here, which makes every ReadString return its default.
    if (!m_file.isOpen())
        return;
    registry::RegistryLines lines = linesOf(m_file);
    const QString key = unicode(keyName);
    const auto hive =
        registry::RegistryHive::read(lines, m_fileName, registry::KeySelection::existenceOf({key}));
    m_holdsKey = hive.hasKey(key);
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) const {
    // The file is asked again because a failed read closes it for good: the key was found at the
    // start, but from then on each call gives the default.
    if (!m_holdsKey || !m_file.isOpen())
        return defaultValue;
    const QString asked = unicode(m_keyName) + u'\\' + unicode(section);
    registry::RegistryLines lines = linesOf(m_file);
    bool complete = true;
    // Both paths are kept from the same pass, because hive.path32 is asked which one to look up
    // only after the hive has been read.
    const auto hive = registry::RegistryHive::read(
        lines, m_fileName,
        registry::KeySelection::keys({asked, registry::RegistryHive::wow64Path(asked)}), &complete);
    if (!complete)
        return defaultValue; // the file could not be read to its end: as if unreadable
    const registry::RegistryKey* key = hive.findKey(hive.path32(asked));
    if (!key)
        return defaultValue;
    // The name is case-folded for the lookup, so the case in which the caller spells it does not
    // matter.
    const auto found = key->values.constFind(unicode(ident).toCaseFolded());
    if (found == key->values.constEnd())
        return defaultValue;

    const registry::RegistryValue& value = found.value();
    // This check must come before the one for empty data: an unreadable value has had its data
    // cleared and would otherwise pass for an empty text. The empty check in turn precedes the
    // type check, so a value of any type without data gives the empty text and no exception.
    if (value.unreadable)
        throw ERegistryException("The registry file '" + ansi::toAnsi(m_fileName) +
                                 "' cannot be read at line " + std::to_string(value.line) +
                                 ": the data of '" + ident + "' are unreadable (" +
                                 ansi::toAnsi(value.problem) + ").");
    if (value.data.isEmpty())
        return std::string();
    if (value.type != registry::REG_SZ && value.type != registry::REG_EXPAND_SZ)
        throw ERegistryException("Invalid data type for '" + ident + "'");
    return ansi::toAnsi(stringData(value.data));
}
