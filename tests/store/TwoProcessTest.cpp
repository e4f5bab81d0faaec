// Two processes on one practice, on a folder and on a dictionary. One browses with its cursor
// in the middle of the transactions while the other posts, inserts and runs both repair
// statements: no read holds a lock between calls, so none of that waits. Then one process holds
// a row locked (an edit) while the other runs each statement: it is refused whole with the lock
// error and changes nothing, and runs once the lock is gone. A lock of the statement's own
// connection does not stop it.
#include "StoreFixture.h"

#include "testkit/RepairStatements.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;
using store::Value;

namespace {

const std::string kDeleteZeroAllowed = testkit::withLineBreaks(testkit::deleteZeroAllowedLines());
const std::string kFillProvider = testkit::withLineBreaks(testkit::fillProviderLines());
constexpr int kTransactions = 300;

// Runs `take` in a child process; its answer is the store code it ended with (0: success),
// -1 for any other failure. With `waitForRelease` the child then waits for release(), so that
// the parent can act while the child holds what it took.
class Child {
public:
    Child(std::function<void()> take, bool waitForRelease) {
        if (::pipe(m_answer) != 0 || ::pipe(m_release) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_answer[0]);
            ::close(m_release[1]);
            int code = 0;
            try {
                take();
            } catch (const store::StoreError& error) {
                code = error.code();
            } catch (...) {
                code = -1;
            }
            (void)!::write(m_answer[1], &code, sizeof code);
            if (waitForRelease) {
                char byte = 0;
                (void)!::read(m_release[0], &byte, 1);
            }
            ::_exit(0);
        }
        ::close(m_answer[1]);
        ::close(m_release[0]);
    }
    ~Child() { release(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    int answer() {
        int code = -2;
        if (::read(m_answer[0], &code, sizeof code) != static_cast<ssize_t>(sizeof code))
            code = -2;
        return code;
    }
    void release() {
        if (m_pid <= 0)
            return;
        ::close(m_release[1]);
        ::close(m_answer[0]);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_answer[2] = {-1, -1};
    int m_release[2] = {-1, -1};
};

template <typename Call> int codeOf(Call&& call) {
    try {
        call();
        return 0;
    } catch (const store::StoreError& error) {
        return error.code();
    }
}

struct StoreKind {
    const char* name;
    bool dictionary;
};

class TwoProcessTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        std::vector<std::vector<Value>> transactions;
        std::vector<std::vector<Value>> cases;
        for (int k = 0; k < kTransactions; ++k) {
            const std::string chart = "C" + std::to_string(k);
            // Every third transaction has no provider; its case assigns one.
            transactions.push_back({chart, std::int64_t{1}, Value{},
                                    k % 3 == 0 ? Value{} : Value{std::string("P1")},
                                    static_cast<double>(k)});
            cases.push_back({chart, std::int64_t{1}, std::string("DOC")});
        }
        fixture.makeTable("MWTRN.ADT", transactionTable(), transactions);
        fixture.makeTable("MWCAS.ADT", caseTable(), cases);
        fixture.makeTable("MWALL.ADT", allowedTable(),
                          {{std::string("A"), 0.0},
                           {std::string("B"), 5.0},
                           {std::string("C"), 0.0},
                           {std::string("D"), Value{}}});
        fixture.makeDictionary({"MWTRN", "MWCAS", "MWALL"});
    }
    std::unique_ptr<store::Connection> connect() const {
        return GetParam().dictionary ? fixture.connectDictionary() : fixture.connectFolder();
    }
    std::unique_ptr<store::Table> open(store::Connection& connection,
                                       const std::string& name) const {
        return connection.openTable(GetParam().dictionary ? name : fixture.file(name));
    }
    // Every row of a table as one text, read on a connection of its own.
    std::string contents(const std::string& name) const {
        auto connection = connect();
        return rowsText(open(*connection, name)->openCursor("")->first(kTransactions * 2));
    }
    std::int64_t run(store::Connection& connection, const std::string& sql) const {
        auto statement = connection.prepare(sql);
        statement->execute();
        return statement->recordCount();
    }
    StoreFixture fixture;
};

} // namespace

TEST_P(TwoProcessTest, AnotherProcessWritesWhileThisOneBrowsesMidTable) {
    auto connection = connect();
    auto table = open(*connection, "MWTRN.ADT");
    auto cursor = table->openCursor("idxProvider");
    const std::vector<store::Row> shown = cursor->after(cursor->first(100).back(), 50);
    ASSERT_EQ(shown.size(), 50u);
    const store::RowId middle = shown[25].id;

    Child writer(
        [this, middle] {
            auto other = connect();
            auto transactions = open(*other, "MWTRN.ADT");
            transactions->update(middle, {{0, std::string("POSTED")}});
            transactions->insert({std::string("NEW"), std::int64_t{1}, Value{}, Value{}, 1.0});
            if (run(*other, kDeleteZeroAllowed) != 2 ||
                run(*other, kFillProvider) != kTransactions / 3)
                throw std::runtime_error("unexpected counts");
        },
        false);
    EXPECT_EQ(writer.answer(), 0) << "the other process could not write while this one browsed";
    writer.release();

    // The browse goes on from where it stood and sees what was written.
    const std::vector<store::Row> next = cursor->after(shown.back(), 10);
    EXPECT_EQ(next.size(), 10u);
    EXPECT_EQ(table->read(middle).values[0], Value{std::string("POSTED")});
    EXPECT_EQ(cursor->count(), kTransactions + 1);
}

TEST_P(TwoProcessTest, ARowLockedInAnotherProcessRefusesEachStatementWholeUntilReleased) {
    struct Case {
        const char* statement;
        const char* table;
        store::RowId lockedRow; // a row the statement would change or delete
        std::int64_t count;     // once the lock is gone
    };
    const Case cases[] = {
        {kDeleteZeroAllowed.c_str(), "MWALL.ADT", 3, 2},
        {kFillProvider.c_str(), "MWTRN.ADT", 4, kTransactions / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string table = c.table;
        Child holder(
            [&] {
                // Kept open until the child ends: the lock lives as long as its table.
                store::Connection* own = connect().release();
                open(*own, table).release()->lock(c.lockedRow);
            },
            true);
        ASSERT_EQ(holder.answer(), 0) << "the holder could not lock its row";
        const std::string before = contents(table);

        auto connection = connect();
        auto statement = connection->prepare(c.statement);
        try {
            statement->execute();
            ADD_FAILURE() << "the statement went through another process's lock";
        } catch (const store::StoreError& error) {
            EXPECT_EQ(error.code(), store::ErrRecordLocked);
            EXPECT_STREQ(error.what(), "The record is locked by another user");
        }
        EXPECT_EQ(contents(table), before) << "a refused statement changed rows";
        EXPECT_EQ(codeOf([&] { statement->execute(); }), store::ErrRecordLocked)
            << "refused again while held";

        holder.release();
        statement->execute();
        EXPECT_EQ(statement->recordCount(), c.count) << "the second run after the release";
        EXPECT_NE(contents(table), before);
    }
}

TEST_P(TwoProcessTest, ALockOfTheStatementsOwnConnectionDoesNotStopIt) {
    auto connection = connect();
    auto allowed = open(*connection, "MWALL.ADT");
    allowed->lock(1); // the operator's own edit of a row the statement deletes
    EXPECT_EQ(run(*connection, kDeleteZeroAllowed), 2);
    EXPECT_TRUE(allowed->isLocked(1));

    auto other = connect();
    auto transactions = open(*other, "MWTRN.ADT");
    transactions->lock(1); // another connection of this process counts as another holder
    EXPECT_EQ(codeOf([&] { run(*connection, kFillProvider); }), store::ErrRecordLocked);
    transactions->unlock(1);
    EXPECT_EQ(run(*connection, kFillProvider), kTransactions / 3);
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoProcessTest,
                         ::testing::Values(StoreKind{"Folder", false},
                                           StoreKind{"Dictionary", true}),
                         [](const ::testing::TestParamInfo<StoreKind>& kind) {
                             return std::string(kind.param.name);
                         });
