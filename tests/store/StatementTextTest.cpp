// What the store makes of a statement's text before SQLite sees it.
#include "store/StatementText.h"

#include <gtest/gtest.h>

using store::StatementText;

// SQLite's grammar takes no table qualifier on a Set target, so it is dropped there, in any case
// and also for an alias. It stays in values, in the Where, in quoted text and in comments. A comma
// inside parentheses, as in f(MWTRN.A, 2), does not start a new target.
TEST(StatementTextTest, SetTargetsLoseTheUpdatedTablesQualifierOnly) {
    struct Case {
        const char* given;
        const char* forSqlite;
    } cases[] = {
        {"Update MWTRN Set MWTRN.\"A\" = 1", "Update MWTRN Set \"A\" = 1"},
        {"update mwtrn set Mwtrn.A = MWCAS.B, MWTRN.\"C\" = 'MWTRN.x' where MWTRN.A = 1",
         "update mwtrn set A = MWCAS.B, \"C\" = 'MWTRN.x' where MWTRN.A = 1"},
        {"Update MWTRN AS t Set t.A = f(MWTRN.A, 2), T.B = (1, 2) From MWCAS",
         "Update MWTRN AS t Set A = f(MWTRN.A, 2), B = (1, 2) From MWCAS"},
        {"Update MWTRN Set OTHER.A = 1", "Update MWTRN Set OTHER.A = 1"},
        {"Update \"MWTRN.ADT\" Set \"MWTRN.ADT\".A = 1", "Update \"MWTRN\" Set A = 1"},
        {"Select MWTRN.A From MWTRN -- MWTRN.A = 1\r\n",
         "Select MWTRN.A From MWTRN -- MWTRN.A = 1\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatementText(c.given).forSqlite(), c.forSqlite) << c.given;
}

TEST(StatementTextTest, NamesAndCounts) {
    const StatementText fill(
        "Update MWTRN\r\nSet MWTRN.\"Attending Provider\" = MWCAS.\"Assigned Provider\"\r\n"
        "From MWCAS\r\nWhere\r\nMWCAS.\"Chart Number\" = MWTRN.\"Chart Number\"\r\n");
    // The candidates are a superset: keywords such as Set appear too, each word once in order of
    // first use, and the quoted column names after a dot are left out.
    EXPECT_EQ(fill.candidateTableNames(),
              (std::vector<std::string>{"Update", "MWTRN", "Set", "MWCAS", "From", "Where"}));
    EXPECT_TRUE(fill.givesRowCount());
    // The first keyword decides, in any case, after leading blanks and comments are skipped; an
    // empty text gives no count.
    struct Case {
        const char* sql;
        bool counts;
    } cases[] = {
        {"Delete From MWALL", true},          {"  insert into X values (1)", true},
        {"/* c */ UPDATE X SET a = 1", true}, {"Replace Into X Values (1)", true},
        {"Select * From X", false},           {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatementText(c.sql).givesRowCount(), c.counts) << c.sql;
}
