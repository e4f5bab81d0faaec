// What the store reads from a statement's text before SQLite sees it: the names that may be
// tables (to resolve and attach), whether it gives a count of affected rows (INSERT, UPDATE,
// DELETE, REPLACE), and the text SQLite accepts: in an UPDATE's SET list a target qualified
// by the updated table (MWTRN."Attending Provider" = ...) loses its qualifier, and a quoted
// table name with the file's extension ("MWTRN.ADT") becomes the bare table name, and a table
// that a dictionary names otherwise than its file is called by the file's name.
#pragma once

#include "store/SqlTokenizer.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class StatementText {
public:
    explicit StatementText(std::string_view sql);

    // Names that stand where a table may stand, each once (first spelling kept), in order.
    std::vector<std::string> candidateTableNames() const;
    bool givesRowCount() const;
    // The table an UPDATE, DELETE, INSERT or REPLACE writes (bare name, as spelt), or "".
    std::string writtenTable() const;
    // `tableNames` maps a name as the statement gives it (upper case, no extension) to the
    // name of the table in its file, where the two differ (a dictionary's alias).
    std::string forSqlite(const std::map<std::string, std::string>& tableNames = {}) const;

private:
    std::vector<SqlToken> m_tokens;
};

} // namespace store
