// The ANSI code page in which every text of the system is held: single-byte strings (or
// double-byte for far-east pages such as 932). It gives the upper-case mapping of the
// platform's CharUpperBuffA (every letter that has a capital, length in bytes kept), the lead
// bytes of a double-byte page, and conversion to Unicode for display and back for typing.
// Its tables are derived from the system's iconv once per code page.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <string_view>

namespace ansi {

class CodePage {
public:
    // Throws std::invalid_argument for a code page that iconv cannot convert.
    explicit CodePage(int number);
    ~CodePage();
    CodePage(const CodePage&);
    CodePage& operator=(const CodePage&);

    // The process's code page: 1252 until setCurrent() is called (from the settings).
    static const CodePage& current();
    static void setCurrent(int number);

    int number() const;
    bool isDoubleByte() const;
    bool isLeadByte(unsigned char byte) const;

    // Upper-cases by the code page's mapping; the result has the same length in bytes. A
    // single byte maps to its capital where the page holds that in one byte; a double-byte
    // character maps as a whole to its capital where the page holds that in two bytes, and a
    // trail byte is never mapped on its own.
    std::string upper(std::string_view text) const;
    unsigned char upper(unsigned char byte) const;

    QString toUnicode(std::string_view text) const;
    // Characters that the code page cannot hold become '?'. canEncode tells beforehand.
    std::string fromUnicode(const QString& text) const;
    bool canEncode(const QString& text) const;

private:
    struct Tables;
    std::shared_ptr<const Tables> m_tables;
};

// A text of the user interface in the process's code page: the one conversion every layer uses
// for names, captions and messages that go into the system's single-byte strings.
std::string toAnsi(const QString& text);

// Letters a to z in upper case, every other byte as it is: the rule for names (tables, indexes,
// extensions, drive letters). Never by locale, which the application object sets.
std::string upperAscii(std::string_view text);
char upperAscii(char letter);

// The ASCII classes of a byte, never by locale: a Latin-1 locale would count 0xE9 as a letter
// and 0xA0 as a space. Names, drive letters, numbers and the blanks of statements use these.
constexpr bool isAsciiLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isAsciiAlnum(unsigned char c) {
    return isAsciiLetter(c) || isAsciiDigit(c);
}
constexpr bool isAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace ansi
