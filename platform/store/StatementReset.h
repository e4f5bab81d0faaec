// Resets a prepared statement when a read or write ends, also by an exception, so that no
// read snapshot or bound state stays behind between calls.
#pragma once

#include "store/SqliteStatement.h"

namespace store {

class StatementReset {
public:
    explicit StatementReset(SqliteStatement& statement) : m_statement(statement) {}
    ~StatementReset() { m_statement.reset(); }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    SqliteStatement& m_statement;
};

} // namespace store
