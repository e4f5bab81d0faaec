#include "store/LocalStatement.h"

#include "store/SqlName.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"
#include "store/StatementText.h"

namespace store {

LocalStatement::LocalStatement(std::string_view sql, const TableFileResolver& resolve)
    : m_db(std::string(), SqliteDatabase::Mode::Memory)
{
    const StatementText text(sql);
    m_givesRowCount = text.givesRowCount();

    std::vector<std::string> files;
    for (const std::string& name : text.candidateTableNames()) {
        if (const auto file = resolve(name))
            files.push_back(*file);
    }
    if (static_cast<int>(files.size()) > kMaxAttachedTables)
        throw StoreError(ErrTooManyTables, "A statement may name at most " + std::to_string(kMaxAttachedTables) +
                                               " tables");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string schema = "t" + std::to_string(i);
        SqliteStatement attach(m_db, "ATTACH DATABASE ?1 AS " + quoted(schema));
        attach.bindText(1, files[i]);
        attach.step();
        m_db.exec("PRAGMA " + quoted(schema) + ".synchronous = FULL");
    }

    // The text may hold more than one statement; each is prepared now, in order.
    const std::string rewritten = text.forSqlite();
    std::string_view rest = rewritten;
    while (!rest.empty()) {
        std::size_t consumed = 0;
        auto statement = std::make_unique<SqliteStatement>(m_db, rest, &consumed);
        if (!statement->isEmpty())
            m_statements.push_back(std::move(statement));
        if (consumed == 0)
            break;
        rest.remove_prefix(consumed);
    }
}

LocalStatement::~LocalStatement()
{
    m_statements.clear();
}

// All the statements of the text go in one transaction, so that a failure in a later one
// leaves nothing of the earlier ones behind. (Each attached file commits on its own, as SQLite
// does for files in WAL mode.)
void LocalStatement::execute()
{
    m_count.reset();
    SqliteTransaction transaction(m_db);
    for (auto& statement : m_statements) {
        try {
            while (statement->step()) {
            }
        } catch (...) {
            statement->reset();
            throw;
        }
        statement->reset();
    }
    const std::int64_t changes = m_db.changes();
    transaction.commit();
    if (m_givesRowCount)
        m_count = changes;
}

std::int64_t LocalStatement::recordCount() const
{
    if (!m_count)
        throw StoreError(ErrNoRowCount, "The statement gives no count of affected rows");
    return *m_count;
}

} // namespace store
