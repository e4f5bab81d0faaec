/*
 * Loads the INI file into one map and answers each setting from it. The constructor does the
 * loading: it checks the file, copies its keys in lower case, then settles the code page, so a
 * constructed object has a page that can be converted. Most getters go through text(), which
 * lower-cases the key to match the map, and ansiText() then encodes the result in m_codePage.
 * drives() scans the map by prefix instead, and password() goes back to disk on each call.
 */
#include "config/BrenloSettings.h"

#include "ansi/CodePage.h"
#include "config/ESettingsError.h"
#include "config/LiteralIniFormat.h"
#include "config/PasswordFile.h"
#include "config/SettingsLocation.h"
#include "rtl/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <stdexcept>

namespace {

constexpr int kDefaultCodePage = 1252;

} // namespace

// The settings' own code page is not known while they are read: messages use the current one.
BrenloSettings::BrenloSettings(const QString& filePath) : m_filePath(filePath) {
    // QSettings opens the file by its name and would wait on a named pipe or read a device
    // without end: the file is checked first, and the format's reader reads no more than
    // kMaxSettingsFileBytes of whatever QSettings then opens.
    const rtl::RegularFile file(QFile::encodeName(filePath).toStdString(),
                                config::kMaxSettingsFileBytes);
    // A missing file passes this test: the map then stays empty and text() gives each caller its
    // default.
    if (!file.isOpen() && file.problem() != rtl::RegularFile::Problem::Missing)
        throw ESettingsError("The settings file '" + ansi::toAnsi(filePath) + "' " +
                             file.problemText() + ".");
    if (file.isOpen()) {
        QSettings settings(filePath, config::literalIniFormat());
        if (settings.status() != QSettings::NoError)
            throw ESettingsError("The settings file '" + ansi::toAnsi(filePath) +
                                 "' cannot be read.");
        // Two keys of a section that differ only in case end up as one entry, and the one inserted
        // last wins.
        for (const QString& key : settings.allKeys())
            m_values.insert(key.toLower(), settings.value(key).toString());
    }

    // An empty value counts as not set and gives the default page, while text that is no whole
    // number, such as "12x", is refused.
    const QString page = text(QStringLiteral("Text/CodePage"));
    if (!page.isEmpty()) {
        bool isNumber = false;
        m_codePage = page.toInt(&isNumber);
        if (!isNumber)
            throw ESettingsError("The setting Text/CodePage in '" + ansi::toAnsi(filePath) +
                                 "' must be a code page number, not '" + ansi::toAnsi(page) + "'.");
    } else {
        m_codePage = kDefaultCodePage;
    }
    // The object is built only for its exception, so an unsupported page fails at loading and not
    // at the first ansiText().
    try {
        ansi::CodePage check(m_codePage);
    } catch (const std::invalid_argument&) {
        throw ESettingsError("The code page " + std::to_string(m_codePage) + " set in '" +
                             ansi::toAnsi(filePath) + "' is not supported by this system.");
    }
}

const BrenloSettings& BrenloSettings::instance() {
    // When the constructor throws, the static stays uninitialized and the next call reads the file
    // again.
    static const BrenloSettings settings(config::settingsFilePath());
    return settings;
}

QString BrenloSettings::text(const QString& key, const QString& defaultValue) const {
    // The default stands in only for a missing key; a line "UserName=" gives an empty user name,
    // not "user".
    return m_values.value(key.toLower(), defaultValue);
}

std::string BrenloSettings::ansiText(const QString& key, const QString& defaultValue) const {
    return ansi::CodePage(m_codePage).fromUnicode(text(key, defaultValue));
}

std::string BrenloSettings::defaultConnectPath() const {
    return ansiText(QStringLiteral("PracticeData/DefaultConnectPath"));
}

std::string BrenloSettings::userName() const {
    return ansiText(QStringLiteral("PracticeData/UserName"), QStringLiteral("user"));
}

QString BrenloSettings::passwordFile() const {
    const QString file = text(QStringLiteral("PracticeData/PasswordFile"));
    if (file.isEmpty())
        return file;
    // Cutting one character keeps the slash, so "~/pw" becomes the home folder followed by "/pw".
    if (file.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + file.mid(1);
    if (QDir::isAbsolutePath(file))
        return file;
    // With settings in /etc/xdg/Brenlo/Brenlo.ini, the name "pw" gives /etc/xdg/Brenlo/pw.
    return QFileInfo(m_filePath).absoluteDir().filePath(file);
}

std::string BrenloSettings::password() const {
    const QString file = passwordFile();
    return file.isEmpty() ? std::string() : config::readPasswordFile(file, m_codePage);
}

std::map<char, std::string> BrenloSettings::drives() const {
    std::map<char, std::string> drives;
    // Lower case, because the constructor stores the keys that way.
    const QString prefix = QStringLiteral("drives/");
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const QString letter = it.key().mid(prefix.size());
        if (!it.key().startsWith(prefix) || letter.size() != 1 || !letter[0].isLetter() ||
            letter[0].unicode() > 0x7F)
            continue;
        // The folder is returned as UTF-8, unlike the texts that ansiText() encodes in the code
        // page. A key "drives/c" fills the entry 'C'.
        drives[static_cast<char>(letter[0].toUpper().unicode())] = it.value().toStdString();
    }
    return drives;
}
