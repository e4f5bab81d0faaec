#include "store/LocalStatement.h"

#include "store/SqlName.h"
#include "store/SqliteStatement.h"
#include "store/SqliteTransaction.h"
#include "store/StatementText.h"
#include "store/TableNames.h"

#include <map>

namespace store {

LocalStatement::LocalStatement(std::string_view sql, const TableFileResolver& resolve)
    : m_db(std::string(), SqliteDatabase::Mode::Memory)
{
    const StatementText text(sql);
    m_givesRowCount = text.givesRowCount();

    std::vector<std::string> files;
    std::vector<std::string> givenNames; // as the statement names each file's table
    for (const std::string& name : text.candidateTableNames()) {
        if (const auto file = resolve(name)) {
            files.push_back(*file);
            givenNames.push_back(upperAscii(bareTableName(name)));
        }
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
    // A dictionary may name a table otherwise than its file does: the statement then calls it
    // by the name in the file's metadata.
    std::map<std::string, std::string> fileTableNames;
    for (std::size_t i = 0; i < files.size(); ++i) {
        SqliteStatement name(m_db, "SELECT value FROM " + quoted("t" + std::to_string(i)) +
                                       "._brenlo_meta WHERE key = 'table_name'");
        if (name.step()) {
            const std::string inFile = name.text(0);
            if (upperAscii(inFile) != givenNames[i])
                fileTableNames.emplace(givenNames[i], inFile);
        }
    }

    // The text may hold more than one statement; each is prepared now, in order.
    const std::string rewritten = text.forSqlite(fileTableNames);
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
