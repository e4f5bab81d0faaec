// The escaped strings of the registry file: quoted names and data, and key paths in brackets.
// After a backslash: a b e f n r t v are BEL BS ESC FF LF CR TAB VT; x with one to four hex
// digits and one to three octal digits are one UTF-16 unit each (a bare \x is an x); any other
// character stands for itself. The text has been decoded from UTF-8 already.
#pragma once

#include <QString>
#include <QStringView>

namespace registry {

// The value of a hexadecimal digit (either case), or -1 for any other character.
int hexDigit(QChar c);

// Reads from `pos` (just after an opening quote, or after '[') up to the first unescaped
// `terminator`, appending the unescaped text to `out`; on success `pos` is just past the
// terminator. False when the terminator never comes.
bool readEscaped(QStringView text, qsizetype& pos, QChar terminator, QString& out);

} // namespace registry
