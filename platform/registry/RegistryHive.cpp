#include "registry/RegistryHive.h"

#include "ansi/CodePage.h"
#include "registry/ERegistryException.h"
#include "registry/RegistryEscapes.h"
#include "registry/RegistryValueData.h"

#include <QFile>
#include <QStringList>

namespace registry {
namespace {

const QByteArray kSignature = "WINE REGISTRY Version 2";

QStringView withoutLeadingBlanks(QStringView line) {
    qsizetype pos = 0;
    while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t'))
        ++pos;
    return line.sliced(pos);
}

QString folded(const QString& name) {
    return name.toCaseFolded();
}

// The lines of the file, each without its LF and one trailing CR, decoded from UTF-8.
QStringList splitLines(const QByteArray& content) {
    QStringList lines;
    qsizetype start = 0;
    while (start <= content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        qsizetype length = end - start;
        if (length > 0 && content[start + length - 1] == '\r')
            --length;
        lines << QString::fromUtf8(content.constData() + start, length);
        start = end + 1;
    }
    return lines;
}

// Parses a value line: a quoted name or '@', '=' and the data. False when the name cannot be
// read; then the line is skipped like any line of no known form.
bool parseValueLine(QStringView line, QString& name, QStringView& data) {
    qsizetype pos = 0;
    if (line[0] == u'@') {
        pos = 1;
    } else {
        pos = 1;
        if (!readEscaped(line, pos, u'"', name))
            return false;
    }
    data = withoutLeadingBlanks(line.sliced(pos));
    if (!data.startsWith(u'='))
        return false;
    data = withoutLeadingBlanks(data.sliced(1));
    return true;
}

} // namespace

QString RegistryHive::normalizedPath(const QString& path) {
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    return folded(parts.join(u'\\'));
}

RegistryHive RegistryHive::parse(const QByteArray& content, const QString& fileName) {
    RegistryHive hive;
    hive.m_fileName = fileName;
    const QStringList lines = splitLines(content);
    QByteArray first =
        content.left(content.indexOf('\n') < 0 ? content.size() : content.indexOf('\n'));
    if (first.endsWith('\r'))
        first.chop(1);
    if (first != kSignature)
        throw ERegistryException("The registry file '" +
                                 ansi::CodePage::current().fromUnicode(fileName) +
                                 "' cannot be read at line 1: it does not begin with \"" +
                                 kSignature.toStdString() + "\".");

    RegistryKey* key = nullptr; // the section that values now belong to; none before the first
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const QStringView line = withoutLeadingBlanks(lines[index]);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'#')) {
            if (line.trimmed() == u"#arch=win64")
                hive.m_win64 = true;
            continue;
        }
        if (line.startsWith(u'[')) {
            qsizetype pos = 1;
            QString path;
            key = nullptr;
            if (!readEscaped(line, pos, u']', path))
                continue; // a header that cannot be parsed: its values belong to no key
            const QString normalized = normalizedPath(path);
            key = &hive.m_keys[normalized];
            for (QString parent = normalized;;) {
                hive.m_existing.insert(parent);
                const auto cut = parent.lastIndexOf(u'\\');
                if (parent.isEmpty())
                    break;
                parent = cut < 0 ? QString() : parent.left(cut);
            }
            continue;
        }
        if (!line.startsWith(u'"') && !line.startsWith(u'@'))
            continue;

        RegistryValue value;
        value.line = static_cast<int>(index + 1);
        QStringView data;
        if (!parseValueLine(line, value.name, data))
            continue;
        QString joined;
        if (isHexData(data)) {
            // A trailing backslash continues the byte list on the next line.
            joined = data.toString();
            while (joined.trimmed().endsWith(u'\\') && index + 1 < lines.size()) {
                joined = joined.trimmed();
                joined.chop(1);
                joined += withoutLeadingBlanks(lines[++index]);
            }
            data = joined;
        }
        parseValueData(data, value);
        if (key)
            key->values.insert(folded(value.name), value);
    }
    return hive;
}

std::optional<RegistryHive> RegistryHive::load(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll(), fileName);
}

bool RegistryHive::hasKey(const QString& path) const {
    return m_existing.contains(normalizedPath(path));
}

const RegistryKey* RegistryHive::findKey(const QString& path) const {
    const auto found = m_keys.constFind(normalizedPath(path));
    return found == m_keys.constEnd() ? nullptr : &found.value();
}

QString RegistryHive::path32(const QString& path) const {
    if (!m_win64)
        return path;
    const QString normalized = normalizedPath(path);
    const QString software = QStringLiteral("software\\");
    const QString wow = software + QStringLiteral("wow6432node");
    if (!normalized.startsWith(software) || normalized == wow || normalized.startsWith(wow + u'\\'))
        return path;
    const QString redirected =
        QStringLiteral("Software\\Wow6432Node\\") + normalized.mid(software.size());
    return hasKey(redirected) ? redirected : path;
}

} // namespace registry
