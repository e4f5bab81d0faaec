// Every statement a cursor prepares seeks through its index: no temporary sort, and a full
// scan only for the first and last rows of an order (which read from one end of the index).
#include "StoreFixture.h"

#include "store/IndexCursor.h"
#include "store/RowSelect.h"
#include "store/SqliteDatabase.h"
#include "store/SqliteStatement.h"
#include "store/TableSchema.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace storetest;
using store::Value;

namespace {

// Joins the detail column (index 3) of each EXPLAIN QUERY PLAN row, one line per plan step, so the
// caller can search the whole plan as text.
std::string planOf(store::SqliteDatabase& db, const std::string& sql) {
    store::SqliteStatement explain(db, "EXPLAIN QUERY PLAN " + sql);
    std::string plan;
    while (explain.step())
        plan += explain.text(3) + "\n";
    return plan;
}

} // namespace

TEST(QueryPlanTest, CursorStatementsSeekWithoutSorting) {
    StoreFixture fixture;
    std::vector<std::vector<Value>> rows;
    // The values repeat on purpose: seven charts, three cases, four providers, and a null provider
    // in 10 of the 50 rows. Both indexes therefore hold ties, and idxProvider holds nulls as well.
    for (int i = 0; i < 50; ++i)
        rows.push_back({std::string("C") + std::to_string(i % 7), std::int64_t{i % 3}, Value{},
                        i % 5 == 0 ? Value{} : Value{std::string("P") + std::to_string(i % 4)},
                        1.0});
    fixture.makeTable("MWTRN.ADT", transactionTable(), rows);

    store::SqliteDatabase db(fixture.file("MWTRN.ADT"), store::SqliteDatabase::Mode::ReadWrite);
    const store::TableSchema schema = store::TableSchema::read(db);
    const store::RowSelect select(schema);
    for (const char* index : {"", "idxProvider", "Primary"}) {
        const auto* info = schema.findIndex(index);
        store::IndexCursor cursor(db, schema, select, index, info ? info->key : std::vector<int>{});
        // first(100) returns all 50 rows, so the moves start from null and non-null keys alike.
        for (const store::Row& row : cursor.first(100)) {
            cursor.after(row, 2);
            cursor.before(row, 2);
            cursor.position(row);
        }
        cursor.last(3);
        cursor.count();

        int checked = 0;
        // sqlite3_next_stmt lists only statements not yet finalised, so this walk must happen
        // while the cursor is alive.
        for (sqlite3_stmt* statement = sqlite3_next_stmt(db.handle(), nullptr); statement;
             statement = sqlite3_next_stmt(db.handle(), statement)) {
            const std::string sql = sqlite3_sql(statement);
            if (sql.rfind("EXPLAIN", 0) == 0)
                continue;
            const std::string plan = planOf(db, sql);
            ++checked;
            // TEMP B-TREE is how SQLite reports a sort that no index could satisfy.
            EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << sql << "\n" << plan;
            const bool hasWhere = sql.find(" WHERE ") != std::string::npos;
            // The empty index name has no index to look for, and count(*) may use whichever one
            // SQLite picks, so both are exempt from the USING INDEX check.
            if (hasWhere) {
                EXPECT_NE(plan.find("SEARCH"), std::string::npos) << sql << "\n" << plan;
            } else if (sql.find("count(*)") == std::string::npos && *index) {
                EXPECT_NE(plan.find(std::string("USING INDEX ") + index), std::string::npos)
                    << sql << "\n"
                    << plan;
            }
        }
        // Without this the loop would pass even if it had found no statements to check.
        EXPECT_GT(checked, 3) << index;
    }
}
