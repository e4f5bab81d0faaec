// TAdsQuery: a statement run on a connection with execSQL(). Its text is the SQL lines, each
// followed by CR LF. execSQL connects the connection on demand and leaves it connected, leaves
// the connection's open tables alone, prepares the text once and keeps the prepared statement
// until the text changes or the connection disconnects. rowsAffected() is the count the store
// reports for the last run, -1 before a run and when the store gives no count. Failures are
// EADSDatabaseError "<component>: <store text>". The store's statements return no rows, so a
// query is never opened as a data set.
#pragma once

#include "ads/AdsConnectionClient.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace store {
class Statement;
class Connection;
} // namespace store

class TAdsQuery : public QObject, public TAdsConnectionClient {
    Q_OBJECT
public:
    explicit TAdsQuery(QObject* owner = nullptr);
    ~TAdsQuery() override;

    // The statement's lines, ANSI bytes.
    std::vector<std::string>& sql() { return m_sql; }
    const std::vector<std::string>& sql() const { return m_sql; }
    void setSQL(std::vector<std::string> lines) { m_sql = std::move(lines); }
    std::string text() const; // every line followed by "\r\n"

    void execSQL();
    int rowsAffected() const { return m_rowsAffected; }
    bool active() const { return false; }
    bool isPrepared() const { return m_statement != nullptr; }

private:
    QObject* clientObject() override { return this; }
    QObject* clientOwner() const override { return parent(); }
    void closeForDisconnect() override {}
    void dropStoreHandles() noexcept override;

    std::vector<std::string> m_sql;
    int m_rowsAffected = -1;
    std::unique_ptr<store::Statement> m_statement;
    std::string m_preparedText;
    store::Connection* m_preparedOn = nullptr;
};
