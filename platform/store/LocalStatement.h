// The local engine's Statement: an in-memory main database to which the table files that the
// text names are attached (at most SQLite's ten), and the text as SQLite accepts it (see
// StatementText), prepared once. execute() runs it to its end in one transaction, so each
// attached file it writes commits durably; the count is SQLite's changes for INSERT, UPDATE,
// DELETE. A row it would change or delete that another holder has locked fails it whole.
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

class ConnectionLocks;
class SqliteStatement;
class StatementRowLocks;

// The native path of the table file that a name in a statement stands for, or none.
using TableFileResolver = std::function<std::optional<std::string>(std::string_view name)>;

class LocalStatement : public Statement {
public:
    static constexpr int kMaxAttachedTables = 10;

    // Throws ErrTooManyTables, ErrTableNotFound, ErrSql (the engine refused the text), or the
    // error of a file that cannot be used, naming it.
    LocalStatement(std::string_view sql, const TableFileResolver& resolve,
                   std::shared_ptr<const ConnectionLocks> connectionLocks = nullptr);
    ~LocalStatement() override;

    void execute() override;
    std::int64_t recordCount() const override;

private:
    void attach(std::size_t i, const std::string& file);
    void run();
    // The attached file that a failure of the given store code most likely came from.
    std::string failedFile(int code) const;

    SqliteDatabase m_db;
    std::vector<std::string> m_files;
    std::string m_target; // the file the statement writes, when it writes one table
    std::unique_ptr<StatementRowLocks> m_rowLocks;
    std::vector<std::unique_ptr<SqliteStatement>> m_statements;
    bool m_givesRowCount = false;
    std::optional<std::int64_t> m_count;
    std::string m_detail; // SQLite's text of the last failure
};

} // namespace store
