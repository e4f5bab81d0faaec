// Splits a statement's text into tokens without losing a byte: words, quoted identifiers
// ("..", [..], `..`), string literals, numbers, punctuation, blanks and comments. Joining the
// tokens' texts gives the statement back, so a rewrite changes only the tokens it means to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace store {

struct SqlToken {
    enum class Kind { Word, QuotedName, String, Number, Punctuation, Blank, Comment };
    Kind kind;
    std::string text;

    bool isName() const { return kind == Kind::Word || kind == Kind::QuotedName; }
    bool isBlank() const { return kind == Kind::Blank || kind == Kind::Comment; }
    bool is(char c) const { return kind == Kind::Punctuation && text.size() == 1 && text[0] == c; }
    bool isWord(std::string_view upperWord) const; // a bare word, compared without regard to case
    std::string name() const;                      // a name without its quotes
};

std::vector<SqlToken> tokenizeSql(std::string_view sql);

} // namespace store
