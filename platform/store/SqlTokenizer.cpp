/*
 * Cuts SQL text into tokens that cover it without gaps. The first byte, and for comments the
 * second, chooses the kind, and each branch then finds the token's end. Unclosed quotes and
 * comments run to the end of the text and raise no error.
 */
#include "store/SqlTokenizer.h"

#include "ansi/CodePage.h"

namespace store {

namespace {

bool isWordByte(unsigned char c) {
    // Bytes from 0x80 up count as letters, so a name with non-ASCII characters stays one word.
    return ansi::isAsciiAlnum(c) || c == '_' || c == '$' || c >= 0x80;
}

// The end of a quoted stretch that starts at `start` and closes with `close`; a doubled
// closing quote stands for one and does not close.
std::size_t quotedEnd(std::string_view sql, std::size_t start, char close) {
    std::size_t i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            // In 'it''s' the quotes at 3 and 4 are skipped as a pair and the one at 6 closes,
            // giving 7. A bracket has no doubled form, so the first ] ends the name.
            if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

} // namespace

// Only the token's side is raised to upper case, so upperWord must already be in capitals.
bool SqlToken::isWord(std::string_view upperWord) const {
    if (kind != Kind::Word || text.size() != upperWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (ansi::upperAscii(text[i]) != upperWord[i])
            return false;
    return true;
}

std::string SqlToken::name() const {
    if (kind != Kind::QuotedName || text.size() < 2)
        return text;
    const char close = text.back();
    std::string inner = text.substr(1, text.size() - 2);
    if (close == ']')
        return inner;
    // Halves the doubled quotes: "a""b" becomes a"b.
    std::string result;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        result += inner[i];
        if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close)
            ++i;
    }
    return result;
}

std::vector<SqlToken> tokenizeSql(std::string_view sql) {
    std::vector<SqlToken> tokens;
    std::size_t i = 0;
    while (i < sql.size()) {
        const auto c = static_cast<unsigned char>(sql[i]);
        // The default is one byte of punctuation, so the loop moves on whatever it meets.
        std::size_t end = i + 1;
        SqlToken::Kind kind = SqlToken::Kind::Punctuation;
        if (ansi::isAsciiSpace(c)) {
            kind = SqlToken::Kind::Blank;
            while (end < sql.size() && ansi::isAsciiSpace(static_cast<unsigned char>(sql[end])))
                ++end;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            kind = SqlToken::Kind::Comment;
            // The line break is left out and starts the next blank token.
            end = sql.find('\n', i);
            end = end == std::string_view::npos ? sql.size() : end;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            kind = SqlToken::Kind::Comment;
            end = sql.find("*/", i + 2);
            end = end == std::string_view::npos ? sql.size() : end + 2;
        } else if (c == '\'') {
            kind = SqlToken::Kind::String;
            end = quotedEnd(sql, i, '\'');
        } else if (c == '"' || c == '`' || c == '[') {
            kind = SqlToken::Kind::QuotedName;
            end = quotedEnd(sql, i, c == '[' ? ']' : static_cast<char>(c));
        } else if (ansi::isAsciiDigit(c)) {
            // Tested before words, because digits are word bytes too. Letters and dots are taken
            // in, so 0x1F and 1.5e3 are one token each, while 1e-5 becomes three.
            kind = SqlToken::Kind::Number;
            while (end < sql.size() &&
                   (ansi::isAsciiAlnum(static_cast<unsigned char>(sql[end])) || sql[end] == '.'))
                ++end;
        } else if (isWordByte(c)) {
            kind = SqlToken::Kind::Word;
            while (end < sql.size() && isWordByte(static_cast<unsigned char>(sql[end])))
                ++end;
        }
        tokens.push_back(SqlToken{kind, std::string(sql.substr(i, end - i))});
        i = end;
    }
    return tokens;
}

} // namespace store
