/*
 * Turns the text after a value's '=' into a type number and raw bytes. parseValueData picks a
 * parser by the prefix; the tagged forms go through parseTagged, which takes the type from the tag
 * and passes the rest to the same quoted or hex parser that the plain forms use. The parsers walk
 * the text with a cursor, pos, which the helpers move on by reference. Type and data are set only
 * after the whole text has been accepted, and every failure ends in unreadable(), so a value is
 * never left half filled.
 */
#include "registry/RegistryValueData.h"

#include "registry/RegistryEscapes.h"

#include <optional>

namespace registry {
namespace {

void skipBlanks(QStringView text, qsizetype& pos) {
    while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
        ++pos;
}

bool onlyBlanksFrom(QStringView text, qsizetype pos) {
    skipBlanks(text, pos);
    return pos == text.size();
}

// The low byte goes first whatever the byte order of the machine. "A" becomes 41 00 00 00, one
// unit and the NUL, and an empty string still gives two bytes.
QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    bytes += '\0';
    bytes += '\0';
    return bytes;
}

// Reads a hexadecimal number at pos; nullopt when there is no digit.
std::optional<std::uint32_t> readHex(QStringView text, qsizetype& pos, int maxDigits) {
    std::uint32_t number = 0;
    int digits = 0;
    // Stops at the first character that is no digit or after maxDigits, with pos left there, so
    // the caller must check what follows. Eight digits, the most asked for here, just fill the 32
    // bits.
    while (digits < maxDigits && pos < text.size()) {
        const int digit = hexDigit(text[pos]);
        if (digit < 0)
            break;
        number = number * 16 + static_cast<std::uint32_t>(digit);
        ++digits;
        ++pos;
    }
    if (digits == 0)
        return std::nullopt;
    return number;
}

// The type is left as it was, so a reader has to look at `unreadable` before it trusts type or
// data.
void unreadable(RegistryValue& value, const QString& problem) {
    value.unreadable = true;
    value.problem = problem;
    value.data.clear();
}

void parseQuoted(QStringView text, qsizetype pos, std::uint32_t type, RegistryValue& value) {
    if (pos >= text.size() || text[pos] != u'"')
        return unreadable(value, QStringLiteral("a quoted string was expected"));
    ++pos;
    QString string;
    if (!readEscaped(text, pos, u'"', string))
        return unreadable(value, QStringLiteral("the string has no closing quote"));
    if (!onlyBlanksFrom(text, pos))
        return unreadable(value, QStringLiteral("unexpected text after the string"));
    value.type = type;
    value.data = utf16le(string);
}

void parseHexBytes(QStringView text, qsizetype pos, std::uint32_t type, RegistryValue& value) {
    QByteArray bytes;
    skipBlanks(text, pos);
    // Empty text skips the loop and gives a value of the type with no bytes. A comma at the very
    // end also ends the loop, so "01," gives one byte.
    while (pos < text.size()) {
        const qsizetype start = pos;
        const auto byte = readHex(text, pos, 2);
        // readHex is content with a single digit, so the length is checked too: "1,2" is refused.
        // With "012" the byte 01 is read and the '2' then fails the comma check.
        if (!byte || pos - start != 2)
            return unreadable(value, QStringLiteral("two hex digits were expected"));
        bytes += static_cast<char>(*byte);
        skipBlanks(text, pos);
        if (pos == text.size())
            break;
        if (text[pos] != u',')
            return unreadable(value, QStringLiteral("a comma was expected between bytes"));
        ++pos;
        skipBlanks(text, pos);
    }
    value.type = type;
    value.data = bytes;
}

void parseDword(QStringView text, qsizetype pos, RegistryValue& value) {
    const auto number = readHex(text, pos, 8);
    // At most eight digits are taken, so a ninth is left over and fails the check for blanks.
    if (!number || !onlyBlanksFrom(text, pos))
        return unreadable(value, QStringLiteral("eight hex digits were expected"));
    value.type = REG_DWORD;
    value.data.clear();
    // Lowest byte first: 12345678 is stored as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8)
        value.data += static_cast<char>((*number >> shift) & 0xFF);
}

using DataParser = void (*)(QStringView text, qsizetype pos, std::uint32_t type,
                            RegistryValue& value);

// Data after a "str(N):" or "hex(N):" tag, whose N is the value's type; `expected` names the
// tag when it is malformed.
void parseTagged(QStringView text, DataParser parse, const QString& expected,
                 RegistryValue& value) {
    // Both "str(" and "hex(" are four characters long. In "hex(2):61,00" readHex leaves pos at 5,
    // on the "):", and the data start at 7. The type is read as hexadecimal, so hex(10) means type
    // 16.
    qsizetype pos = 4;
    const auto type = readHex(text, pos, 8);
    if (!type || !text.sliced(pos).startsWith(u"):"))
        return unreadable(value, expected);
    parse(text, pos + 2, *type, value);
}

} // namespace

// Only the prefix is looked at, so a malformed "hex(" tag counts as well; its fault comes out when
// the data are parsed.
bool isHexData(QStringView text) {
    return text.startsWith(u"hex:") || text.startsWith(u"hex(");
}

void parseValueData(QStringView text, RegistryValue& value) {
    if (text.startsWith(u'"'))
        return parseQuoted(text, 0, REG_SZ, value);
    if (text.startsWith(u"str:"))
        return parseQuoted(text, 4, REG_SZ, value);
    if (text.startsWith(u"str("))
        return parseTagged(text, parseQuoted,
                           QStringLiteral("a string type such as str(2): was expected"), value);
    if (text.startsWith(u"dword:"))
        return parseDword(text, 6, value);
    if (text.startsWith(u"hex:"))
        return parseHexBytes(text, 4, REG_BINARY, value);
    if (text.startsWith(u"hex("))
        return parseTagged(text, parseHexBytes,
                           QStringLiteral("a type such as hex(2): was expected"), value);
    // The prefixes are matched with their case and from the first character, so "DWORD:1" or a
    // leading blank ends here too.
    unreadable(value, QStringLiteral("the data are of no known form"));
}

} // namespace registry
