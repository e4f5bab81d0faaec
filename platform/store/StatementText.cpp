/*
 * Answers questions about a statement from its tokens, without a full parse, and rebuilds its text
 * for SQLite. The token list keeps blanks and comments, so that unchanged parts come out as
 * written, while the methods look at the significant tokens by position. Table names are compared
 * in ASCII upper case and without extension. The tokens are not changed after construction, so the
 * methods can be called in any order.
 */
#include "store/StatementText.h"

#include "ansi/CodePage.h"
#include "store/SqlName.h"
#include "store/TableNames.h"

#include <algorithm>
#include <set>

namespace store {

namespace {

// Positions of the tokens that are neither blanks nor comments.
std::vector<std::size_t> significant(const std::vector<SqlToken>& tokens) {
    // The positions point into the full token list, so at[k + 1] is the next meaningful token even
    // when blanks or comments lie between.
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (!tokens[i].isBlank())
            positions.push_back(i);
    return positions;
}

// The caller tests this only outside parentheses, so the FROM of a subquery does not end the SET
// list.
bool isClauseEnd(const SqlToken& token) {
    return token.isWord("FROM") || token.isWord("WHERE") || token.isWord("RETURNING") ||
           token.isWord("ORDER") || token.isWord("LIMIT");
}

} // namespace

StatementText::StatementText(std::string_view sql) : m_tokens(tokenizeSql(sql)) {}

// Unqualified columns and aliases may be among the results, so a name here is only a candidate to
// look up.
std::vector<std::string> StatementText::candidateTableNames() const {
    const std::vector<std::size_t> at = significant(m_tokens);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const SqlToken& token = m_tokens[at[k]];
        if (!token.isName())
            continue;
        if (k > 0 && m_tokens[at[k - 1]].is('.'))
            continue; // a column after its qualifier
        const std::string name = bareTableName(token.name());
        // If mwtrn is followed by "MWTRN.ADT", both have the same key and only mwtrn is returned.
        if (seen.insert(ansi::upperAscii(name)).second)
            names.push_back(name);
    }
    return names;
}

// The first word after blanks and comments decides alone; a text without any gives false.
bool StatementText::givesRowCount() const {
    const std::vector<std::size_t> at = significant(m_tokens);
    if (at.empty())
        return false;
    const SqlToken& first = m_tokens[at.front()];
    return first.isWord("INSERT") || first.isWord("UPDATE") || first.isWord("DELETE") ||
           first.isWord("REPLACE");
}

std::string StatementText::writtenTable() const {
    const std::vector<std::size_t> at = significant(m_tokens);
    const auto word = [&](std::size_t k, std::string_view w) {
        return k < at.size() && m_tokens[at[k]].isWord(w);
    };
    // Zero can mean "not found" because position 0 holds the verb.
    std::size_t name = 0;
    if (word(0, "UPDATE")) {
        // In UPDATE OR IGNORE t, the table stands at position 3; without OR, at position 1.
        name = word(1, "OR") ? 3 : 1;
    } else if (word(0, "DELETE") && word(1, "FROM")) {
        name = 2;
    } else if (word(0, "INSERT") || word(0, "REPLACE")) {
        // INTO stands at position 1 in INSERT INTO t and at position 3 in INSERT OR REPLACE INTO
        // t.
        for (std::size_t k = 1; k < 4 && name == 0; ++k)
            if (word(k, "INTO"))
                name = k + 1;
    }
    if (name == 0)
        return {};
    while (name + 2 < at.size() && m_tokens[at[name + 1]].is('.') &&
           m_tokens[at[name + 2]].isName())
        name += 2; // schema.table: the table is the last name
    // A text that breaks off before the name gives an empty string.
    return name < at.size() && m_tokens[at[name]].isName()
               ? bareTableName(m_tokens[at[name]].name())
               : std::string();
}

std::string StatementText::forSqlite(const std::map<std::string, std::string>& tableNames) const {
    // Marks are kept per token of the full list, so that blanks between a qualifier and its dot
    // can go too.
    std::vector<bool> dropped(m_tokens.size(), false);
    const std::vector<std::size_t> at = significant(m_tokens);

    if (!at.empty() && m_tokens[at[0]].isWord("UPDATE")) {
        std::size_t k = 1;
        if (k + 1 < at.size() && m_tokens[at[k]].isWord("OR"))
            k += 2;
        // The names that may qualify a target: for UPDATE MWTRN AS m these are MWTRN and M.
        std::set<std::string> targets;
        if (k < at.size() && m_tokens[at[k]].isName()) {
            while (k + 2 < at.size() && m_tokens[at[k + 1]].is('.') && m_tokens[at[k + 2]].isName())
                k += 2; // schema.table: the table is the last name
            targets.insert(ansi::upperAscii(bareTableName(m_tokens[at[k]].name())));
            ++k;
        }
        if (k < at.size() && m_tokens[at[k]].isWord("AS"))
            ++k;
        // AS is optional, so a name here is an alias unless it is the word SET itself.
        if (k < at.size() && m_tokens[at[k]].isName() && !m_tokens[at[k]].isWord("SET"))
            targets.insert(ansi::upperAscii(m_tokens[at[k++]].name()));
        if (k < at.size() && m_tokens[at[k]].isWord("SET")) {
            ++k;
            // True only at the start of an assignment. In SET t.a = f(t.b, t.c), t.d = 1 the
            // qualifiers of a and d are dropped; b and c keep theirs, as the comma inside the
            // parentheses starts no assignment.
            bool atTarget = true;
            int depth = 0;
            for (; k < at.size(); ++k) {
                const SqlToken& token = m_tokens[at[k]];
                if (depth == 0 && isClauseEnd(token))
                    break;
                // The '=' must follow directly, and the qualifier must be the updated table or its
                // alias; otherwise the text stays as it is.
                if (atTarget && depth == 0 && k + 3 < at.size() && token.isName() &&
                    m_tokens[at[k + 1]].is('.') && m_tokens[at[k + 2]].isName() &&
                    m_tokens[at[k + 3]].is('=') &&
                    targets.count(ansi::upperAscii(bareTableName(token.name())))) {
                    for (std::size_t i = at[k]; i <= at[k + 1]; ++i)
                        dropped[i] = true;
                }
                atTarget = false;
                if (token.is('('))
                    ++depth;
                else if (token.is(')'))
                    --depth;
                else if (depth == 0 && token.is(','))
                    atTarget = true;
            }
        }
    }

    std::string text;
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        if (dropped[i])
            continue;
        const SqlToken& token = m_tokens[i];
        // A name right after '.' is a column, never a table.
        const bool afterDot = i > 0 && m_tokens[i - 1].is('.');
        // Column qualifiers are renamed along with the table, so that references such as MWTRN.x
        // still match it.
        const auto renamed = token.isName() && !afterDot
                                 ? tableNames.find(ansi::upperAscii(bareTableName(token.name())))
                                 : tableNames.end();
        // A dictionary name takes precedence over merely removing the extension. Other tokens are
        // copied verbatim, including literals and comments.
        if (renamed != tableNames.end())
            text += quoted(renamed->second);
        else if (token.kind == SqlToken::Kind::QuotedName && hasTableExtension(token.name()))
            text += quoted(bareTableName(token.name()));
        else
            text += token.text;
    }
    return text;
}

} // namespace store
