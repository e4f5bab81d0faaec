#include "store/LocalStatement.h"

#include "store/SqlName.h"
#include "store/SqliteStatement.h"
#include "store/StatementText.h"

#include <sqlite3.h>

#include <cctype>

namespace store {

namespace {

bool isBlankText(const char* text)
{
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

} // namespace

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
    const char* rest = rewritten.c_str();
    while (*rest && !isBlankText(rest)) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(m_db.handle(), rest, -1, &raw, &tail);
        if (rc != SQLITE_OK)
            m_db.raise(rc);
        sqlite3_finalize(raw);
        const std::string_view one(rest, static_cast<std::size_t>(tail - rest));
        if (raw)
            m_statements.push_back(std::make_unique<SqliteStatement>(m_db, one));
        rest = tail;
    }
}

LocalStatement::~LocalStatement()
{
    m_statements.clear();
}

void LocalStatement::execute()
{
    m_count.reset();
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
    if (m_givesRowCount)
        m_count = m_db.changes();
}

std::int64_t LocalStatement::recordCount() const
{
    if (!m_count)
        throw StoreError(ErrNoRowCount, "The statement gives no count of affected rows");
    return *m_count;
}

} // namespace store
