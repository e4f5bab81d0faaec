#include "registry/RegistryHive.h"

#include "ansi/CodePage.h"
#include "registry/ERegistryException.h"
#include "registry/RegistryEscapes.h"
#include "registry/RegistryValueData.h"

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

// The first byte that is not a blank, or 0 for a line of blanks.
char firstNonBlank(const QByteArray& line) {
    for (const char c : line)
        if (c != ' ' && c != '\t')
            return c;
    return 0;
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

// What a read keeps of the keys it meets, by normalized path.
class Keeper {
public:
    explicit Keeper(const KeySelection& selection) : m_selection(selection) {
        if (m_selection.paths)
            for (const QString& path : *m_selection.paths)
                m_wanted << RegistryHive::normalizedPath(path);
    }

    // A section header: records which selected keys now exist; true when its values are kept.
    bool enter(const QString& normalized, QSet<QString>& existing) {
        if (!m_selection.paths) {
            for (QString parent = normalized;;) {
                existing.insert(parent);
                const auto cut = parent.lastIndexOf(u'\\');
                if (parent.isEmpty())
                    break;
                parent = cut < 0 ? QString() : parent.left(cut);
            }
            return true;
        }
        bool kept = false;
        for (const QString& wanted : std::as_const(m_wanted)) {
            if (wanted == normalized)
                kept = m_selection.values;
            if (wanted == normalized || wanted.isEmpty() ||
                (normalized.size() > wanted.size() && normalized.startsWith(wanted) &&
                 normalized[wanted.size()] == u'\\'))
                existing.insert(wanted);
        }
        return kept;
    }

    // True when the rest of the file can tell nothing more.
    bool done(const QSet<QString>& existing) const {
        if (!m_selection.paths || m_selection.values)
            return false;
        for (const QString& wanted : m_wanted)
            if (!existing.contains(wanted))
                return false;
        return true;
    }

private:
    const KeySelection& m_selection;
    QStringList m_wanted;
};

} // namespace

QString RegistryHive::normalizedPath(const QString& path) {
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    return folded(parts.join(u'\\'));
}

RegistryHive RegistryHive::parse(const QByteArray& content, const QString& fileName,
                                 const KeySelection& selection) {
    RegistryLines lines = RegistryLines::over(content);
    return read(lines, fileName, selection);
}

RegistryHive RegistryHive::read(RegistryLines& lines, const QString& fileName,
                                const KeySelection& selection, bool* complete) {
    RegistryHive hive;
    hive.m_fileName = fileName;
    QByteArray bytes;
    if (!lines.next(bytes) && lines.failed()) {
        if (complete)
            *complete = false;
        return hive;
    }
    if (bytes != kSignature)
        throw ERegistryException("The registry file '" + ansi::toAnsi(fileName) +
                                 "' cannot be read at line 1: it does not begin with \"" +
                                 kSignature.toStdString() + "\".");

    Keeper keeper(selection);
    // The kept section that values now belong to: none before the first section, after a
    // header that cannot be parsed, and in the sections not selected. Their values are read
    // all the same (a hex list's continuation lines are part of it) and then dropped.
    RegistryKey* key = nullptr;
    while (lines.next(bytes)) {
        const char first = firstNonBlank(bytes);
        if (first == 0 || first == ';')
            continue;
        if (first == '#') {
            if (QString::fromUtf8(bytes).trimmed() == u"#arch=win64")
                hive.m_win64 = true;
            continue;
        }
        if (first == '[') {
            const QString text = QString::fromUtf8(bytes);
            const QStringView line = withoutLeadingBlanks(text);
            qsizetype pos = 1;
            QString path;
            key = nullptr;
            if (!readEscaped(line, pos, u']', path))
                continue; // a header that cannot be parsed: its values belong to no key
            const QString normalized = normalizedPath(path);
            if (keeper.enter(normalized, hive.m_existing))
                key = &hive.m_keys[normalized];
            if (keeper.done(hive.m_existing))
                break;
            continue;
        }
        if (first != '"' && first != '@')
            continue;

        const QString text = QString::fromUtf8(bytes);
        const QStringView line = withoutLeadingBlanks(text);
        RegistryValue value;
        value.line = lines.number();
        QStringView data;
        if (!parseValueLine(line, value.name, data))
            continue;
        QString joined;
        if (isHexData(data)) {
            // A trailing backslash continues the byte list on the next line.
            joined = data.toString();
            while (joined.trimmed().endsWith(u'\\')) {
                if (!lines.next(bytes))
                    break;
                joined = joined.trimmed();
                joined.chop(1);
                joined += withoutLeadingBlanks(QString::fromUtf8(bytes));
            }
            data = joined;
        }
        if (!key)
            continue;
        parseValueData(data, value);
        key->values.insert(folded(value.name), value);
    }
    if (complete)
        *complete = !lines.failed();
    return hive;
}

bool RegistryHive::hasKey(const QString& path) const {
    return m_existing.contains(normalizedPath(path));
}

const RegistryKey* RegistryHive::findKey(const QString& path) const {
    const auto found = m_keys.constFind(normalizedPath(path));
    return found == m_keys.constEnd() ? nullptr : &found.value();
}

QString RegistryHive::wow64Path(const QString& path) {
    const QString normalized = normalizedPath(path);
    const QString software = QStringLiteral("software\\");
    const QString wow = software + QStringLiteral("wow6432node");
    if (!normalized.startsWith(software) || normalized == wow || normalized.startsWith(wow + u'\\'))
        return path;
    return QStringLiteral("Software\\Wow6432Node\\") + normalized.mid(software.size());
}

QString RegistryHive::path32(const QString& path) const {
    if (!m_win64)
        return path;
    const QString redirected = wow64Path(path);
    return redirected != path && hasKey(redirected) ? redirected : path;
}

} // namespace registry
