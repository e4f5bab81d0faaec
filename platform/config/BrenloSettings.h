// The installation's settings, read once from the INI file that settingsFilePath() finds:
//   [PracticeData] DefaultConnectPath (default empty), UserName (default "user"),
//                  PasswordFile (a file only its owner can read; no setting: empty password)
//   [Text]         CodePage (default 1252)
//   [Drives]       one key per drive letter: C = /srv/zudoriva
// Keys match without regard to case; values are literal (see LiteralIniFormat.h). Texts that
// the system uses are returned as ANSI bytes in the configured code page. The settings never
// change after loading; the password is read from its file on each call and never kept.
#pragma once

#include <QMap>
#include <QString>

#include <map>
#include <string>

class BrenloSettings {
public:
    // Reads the file; a missing file gives every default. Throws ESettingsError for a file
    // that is no regular file (a named pipe, a device, a folder, or a link to one), is larger
    // than kMaxSettingsFileBytes, cannot be read or parsed, or sets a code page that the
    // system cannot convert.
    explicit BrenloSettings(const QString& filePath);

    // The process's settings, loaded from settingsFilePath() at the first call.
    static const BrenloSettings& instance();

    QString filePath() const { return m_filePath; }

    std::string defaultConnectPath() const;
    std::string userName() const;
    // Absolute path of the password file, relative names taken from the settings file's
    // folder and a leading "~/" from the home folder; empty when not set.
    QString passwordFile() const;
    // The password from passwordFile(); empty when no file is set. Throws ESettingsError when
    // the file cannot be read or others may read it.
    std::string password() const;
    int codePage() const { return m_codePage; }
    // Drive letter (upper case) to a Linux folder.
    std::map<char, std::string> drives() const;

private:
    QString text(const QString& key, const QString& defaultValue = QString()) const;
    std::string ansiText(const QString& key, const QString& defaultValue = QString()) const;

    QString m_filePath;
    QMap<QString, QString> m_values; // keys in lower case, "section/key"
    int m_codePage = 1252;
};
