/*
 * Runs SQL text on the bound connection and keeps the prepared statement for the next run. execSQL
 * binds, connects, prepares when needed, executes and then reads the row count; dropStoreHandles
 * clears the statement together with the text and connection it was prepared for.
 */
#include "ads/AdsQuery.h"

#include "ads/AdsConnection.h"
#include "ads/EADSDatabaseError.h"

#include "store/Store.h"

#include <limits>

TAdsQuery::TAdsQuery(QObject* owner) : QObject(owner) {}

TAdsQuery::~TAdsQuery() {
    dropStoreHandles();
    unbindFromConnection();
}

std::string TAdsQuery::text() const {
    std::string result;
    for (const auto& line : m_sql) {
        result += line;
        result += "\r\n";
    }
    return result;
}

void TAdsQuery::dropStoreHandles() noexcept {
    m_statement.reset();
    m_preparedText.clear();
    m_preparedOn = nullptr;
}

void TAdsQuery::execSQL() {
    const std::string component = componentName();
    TAdsConnection& connection = requireConnection();
    connectOnDemand(connection);
    store::Connection* on = connection.storeConnection();

    m_rowsAffected = -1;
    const std::string statementText = text();
    try {
        if (!m_statement || m_preparedText != statementText || m_preparedOn != on) {
            // Dropping first means a failed prepare leaves no statement behind, so the next run
            // prepares again.
            dropStoreHandles();
            m_statement = on->prepare(statementText);
            m_preparedText = statementText;
            m_preparedOn = on;
        }
        m_statement->execute();
    } catch (const store::StoreError& error) {
        throw EADSDatabaseError(component, error.code(), error.what());
    }
    // The statement has already run here, so ErrNoRowCount is not a failure and yields -1. With a
    // 32-bit int, a count of 3000000000 is reported as 2147483647.
    try {
        const std::int64_t count = m_statement->recordCount();
        m_rowsAffected = count > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                 : static_cast<int>(count);
    } catch (const store::StoreError& error) {
        if (error.code() != store::ErrNoRowCount)
            throw EADSDatabaseError(component, error.code(), error.what());
        m_rowsAffected = -1;
    }
}
