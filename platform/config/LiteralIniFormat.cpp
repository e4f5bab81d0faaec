/*
 * Parses INI text line by line into a QSettings map and registers that parser as a read-only
 * format. The current section carries over from line to line and prefixes each key until the next
 * header. A false result from the reader surfaces as an error status of the QSettings object.
 */
#include "config/LiteralIniFormat.h"

#include <QIODevice>
#include <QString>

namespace config {
namespace {

QString unquoted(const QString& value) {
    // The length test keeps a value that is a single quote character from counting as both its
    // opening and closing quote.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

bool refuseWriting(QIODevice&, const QSettings::SettingsMap&) {
    return false;
}

} // namespace

bool readLiteralIni(QIODevice& device, QSettings::SettingsMap& map) {
    QString section;
    // Asking for one byte more than the limit tells a file of exactly the limit from a longer one.
    const QByteArray bytes = device.read(kMaxSettingsFileBytes + 1);
    if (bytes.size() > kMaxSettingsFileBytes)
        return false;
    const QString text = QString::fromUtf8(bytes);
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const auto close = line.indexOf(u']');
            if (close < 0)
                return false;
            section = line.mid(1, close - 1).trimmed();
            continue;
        }
        // The first '=' splits the line, so a value may contain more of them. A line without '='
        // or with nothing before it is skipped.
        const auto equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = unquoted(line.mid(equals + 1).trimmed());
        map.insert(section.isEmpty() ? key : section + u'/' + key, value);
    }
    return true;
}

QSettings::Format literalIniFormat() {
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), readLiteralIni, refuseWriting);
    return format;
}

} // namespace config
