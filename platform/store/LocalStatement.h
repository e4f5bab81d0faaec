// The local engine's Statement: an in-memory main database to which the table files that the
// text names are attached (at most SQLite's ten), and the text as SQLite accepts it (see
// StatementText), prepared once. execute() runs it to its end in autocommit, so each attached
// file it writes commits durably; the count is SQLite's changes for INSERT, UPDATE, DELETE.
#pragma once

#include "store/SqliteDatabase.h"
#include "store/Store.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class SqliteStatement;

// The native path of the table file that a name in a statement stands for, or none.
using TableFileResolver = std::function<std::optional<std::string>(std::string_view name)>;

class LocalStatement : public Statement {
public:
    static constexpr int kMaxAttachedTables = 10;

    // Throws ErrTooManyTables, ErrSql (the engine refused the text) or ErrIo.
    LocalStatement(std::string_view sql, const TableFileResolver& resolve);
    ~LocalStatement() override;

    void execute() override;
    std::int64_t recordCount() const override;

private:
    SqliteDatabase m_db;
    std::vector<std::unique_ptr<SqliteStatement>> m_statements;
    bool m_givesRowCount = false;
    std::optional<std::int64_t> m_count;
};

} // namespace store
