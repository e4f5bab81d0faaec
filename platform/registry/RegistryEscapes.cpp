/*
 * Unescapes backslash sequences into UTF-16 units in a single pass. readEscaped() copies plain
 * characters and sends what follows a backslash to the hexadecimal, octal or single-character
 * branch, moving the caller's position along as it reads.
 */
#include "registry/RegistryEscapes.h"

namespace registry {
namespace {

bool isOctal(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'7';
}

// The letters that stand after a backslash for a control character: BEL BS ESC FF LF CR TAB VT.
struct SimpleEscape {
    char16_t letter;
    char16_t unit;
};
constexpr SimpleEscape kSimpleEscapes[] = {{u'a', 0x07}, {u'b', 0x08}, {u'e', 0x1B}, {u'f', 0x0C},
                                           {u'n', 0x0A}, {u'r', 0x0D}, {u't', 0x09}, {u'v', 0x0B}};

QChar simpleEscape(QChar c) {
    for (const SimpleEscape& escape : kSimpleEscapes) {
        if (c.unicode() == escape.letter)
            return QChar(escape.unit);
    }
    return c;
}

} // namespace

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool readEscaped(QStringView text, qsizetype& pos, QChar terminator, QString& out) {
    while (pos < text.size()) {
        const QChar c = text[pos++];
        if (c == terminator)
            return true;
        // A backslash that ends the text has nothing to escape and is kept as a plain character.
        if (c != u'\\' || pos >= text.size()) {
            out += c;
            continue;
        }
        // The character after a backslash is consumed here, so an escaped terminator never reaches
        // the test that ends the string.
        const QChar e = text[pos++];
        if (e == u'x') {
            unsigned unit = 0;
            int digits = 0;
            // Stops after four digits or at the first other character: \x41g gives A, then g.
            while (digits < 4 && pos < text.size() && hexDigit(text[pos]) >= 0) {
                unit = unit * 16 + static_cast<unsigned>(hexDigit(text[pos++]));
                ++digits;
            }
            out += digits ? QChar(static_cast<char16_t>(unit)) : QChar(u'x');
        } else if (isOctal(e)) {
            unsigned unit = static_cast<unsigned>(e.unicode() - u'0');
            // \101 gives 64 + 0 + 1 = 65, an A. The largest value, \777, is 511 and fits one unit.
            for (int digits = 1; digits < 3 && pos < text.size() && isOctal(text[pos]); ++digits)
                unit = unit * 8 + static_cast<unsigned>(text[pos++].unicode() - u'0');
            out += QChar(static_cast<char16_t>(unit));
        } else {
            out += simpleEscape(e);
        }
    }
    // On this path `out` and `pos` have already been changed.
    return false;
}

} // namespace registry
