#include "registry/TRegIniFile.h"

#include "ansi/CodePage.h"
#include "registry/ERegistryException.h"
#include "registry/UserRegistryFile.h"

namespace {

QString unicode(const std::string& text) {
    return ansi::CodePage::current().toUnicode(text);
}

std::string ansiText(const QString& text) {
    return ansi::CodePage::current().fromUnicode(text);
}

// UTF-16LE units up to the first NUL, or all of them; an odd last byte is no unit.
QString stringData(const QByteArray& data) {
    QString text;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(data[i]) |
                                                static_cast<unsigned char>(data[i + 1]) << 8);
        if (unit == 0)
            break;
        text += QChar(unit);
    }
    return text;
}

} // namespace

TRegIniFile::TRegIniFile(const std::string& keyName)
    : TRegIniFile(keyName, registry::userRegistryFile()) {}

TRegIniFile::TRegIniFile(const std::string& keyName, const QString& registryFile)
    : m_keyName(keyName), m_hive(registry::RegistryHive::load(registryFile)) {
    m_holdsKey = m_hive && m_hive->hasKey(unicode(keyName));
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& defaultValue) const {
    if (!m_holdsKey)
        return defaultValue;
    const QString path = m_hive->path32(unicode(m_keyName) + u'\\' + unicode(section));
    const registry::RegistryKey* key = m_hive->findKey(path);
    if (!key)
        return defaultValue;
    const auto found = key->values.constFind(unicode(ident).toCaseFolded());
    if (found == key->values.constEnd())
        return defaultValue;

    const registry::RegistryValue& value = found.value();
    if (value.unreadable)
        throw ERegistryException("The registry file '" + ansiText(m_hive->fileName()) +
                                 "' cannot be read at line " + std::to_string(value.line) +
                                 ": the data of '" + ident + "' are unreadable (" +
                                 ansiText(value.problem) + ").");
    if (value.data.isEmpty())
        return std::string();
    if (value.type != registry::REG_SZ && value.type != registry::REG_EXPAND_SZ)
        throw ERegistryException("Invalid data type for '" + ident + "'");
    return ansiText(stringData(value.data));
}
