// A write transaction on one handle: BEGIN IMMEDIATE on construction (so that a writer in
// another process makes it wait, not fail later), rolled back on destruction unless commit()
// was called. Each write of the store is one such transaction.
#pragma once

#include "store/SqliteDatabase.h"

namespace store {

class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db) : m_db(db) { m_db.exec("BEGIN IMMEDIATE"); }
    ~SqliteTransaction() {
        if (!m_done) {
            try {
                m_db.exec("ROLLBACK");
            } catch (...) {
                // The engine rolls back on its own when it cannot; nothing more to do here.
            }
        }
    }
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit() {
        m_db.exec("COMMIT");
        m_done = true;
    }

private:
    SqliteDatabase& m_db;
    bool m_done = false;
};

} // namespace store
