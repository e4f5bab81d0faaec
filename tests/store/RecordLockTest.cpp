// Record locks: seen by another table object in this process and by another process, freed
// by unlock and by the death of the holding process.
#include "StoreFixture.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;
using store::Value;

namespace {

class RecordLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < 3; ++i)
            rows.push_back(
                {std::string("C") + std::to_string(i), std::int64_t{i}, Value{}, Value{}, Value{}});
        fixture.makeTable("MWTRN.ADT", transactionTable(), rows);
    }
    // The store's error code of a call, 0 when it succeeds.
    template <typename Call> static int codeOf(Call&& call) {
        try {
            call();
            return 0;
        } catch (const store::StoreError& error) {
            return error.code();
        }
    }
    static int lockCode(store::Table& table, store::RowId id) {
        return codeOf([&] { table.lock(id); });
    }
    // MWTRN open on a connection of its own: one holder of locks. The table goes before its
    // connection.
    struct Holder {
        std::unique_ptr<store::Connection> connection;
        std::unique_ptr<store::Table> table;
    };
    Holder openHolder() const {
        Holder holder{fixture.connectFolder(), nullptr};
        holder.table = holder.connection->openTable(fixture.file("MWTRN.ADT"));
        return holder;
    }
    StoreFixture fixture;
};

} // namespace

TEST_F(RecordLockTest, TwoConnectionsInOneProcessConflictUntilUnlock) {
    const Holder first = openHolder();
    const Holder second = openHolder();
    const auto& a = first.table;
    const auto& b = second.table;
    a->lock(2);
    EXPECT_TRUE(a->isLocked(2));
    EXPECT_NO_THROW(a->lock(2)) << "the holder may take its own lock again";
    EXPECT_EQ(lockCode(*b, 2), store::ErrRecordLocked);
    EXPECT_FALSE(b->isLocked(2));
    EXPECT_EQ(lockCode(*b, 1), 0);
    a->unlock(2);
    EXPECT_FALSE(a->isLocked(2));
    EXPECT_EQ(lockCode(*b, 2), 0);
    EXPECT_EQ(lockCode(*a, 2), store::ErrRecordLocked);
}

// Regression: a delete or an update went through another holder's lock, so an operator's
// pending edit could lose its row under it.
TEST_F(RecordLockTest, WritesRespectAnotherHoldersLockAndLeaveNoneBehind) {
    const Holder first = openHolder();
    const Holder second = openHolder();
    const auto& holder = first.table;
    const auto& other = second.table;
    holder->lock(2);
    auto code = [](auto&& write) { return codeOf(write); };
    EXPECT_EQ(code([&] { other->remove(2); }), store::ErrRecordLocked);
    EXPECT_EQ(code([&] { other->update(2, {{0, std::string("X")}}); }), store::ErrRecordLocked);
    EXPECT_EQ(other->read(2).values[0], Value{std::string("C1")});

    EXPECT_EQ(code([&] { other->update(1, {{0, std::string("Y")}}); }), 0);
    EXPECT_FALSE(other->isLocked(1)) << "the write's own lock ends with it";
    EXPECT_EQ(lockCode(*holder, 1), 0);
    EXPECT_EQ(code([&] { holder->update(2, {{0, std::string("Z")}}); }), 0) << "the holder writes";
    EXPECT_TRUE(holder->isLocked(2)) << "and keeps its lock";
}

TEST_F(RecordLockTest, ClosingTheTableFreesItsLocks) {
    auto connection = fixture.connectFolder();
    auto other = connection->openTable(fixture.file("MWTRN.ADT"));
    {
        auto holder = connection->openTable(fixture.file("MWTRN.ADT"));
        holder->lock(1);
        EXPECT_EQ(lockCode(*other, 1), store::ErrRecordLocked);
    }
    EXPECT_EQ(lockCode(*other, 1), 0);
}

TEST_F(RecordLockTest, AnotherProcessSeesTheLockUntilItsHolderIsKilled) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        int status = 1;
        std::unique_ptr<store::Connection> connection;
        std::unique_ptr<store::Table> table; // kept open: the lock lives as long as the table
        try {
            connection = fixture.connectFolder();
            table = connection->openTable(fixture.file("MWTRN.ADT"));
            table->lock(2);
            status = 0;
        } catch (...) {
        }
        const char byte = static_cast<char>(status);
        (void)!::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 1;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 0) << "the child could not take its lock";

    auto connection = fixture.connectFolder();
    auto table = connection->openTable(fixture.file("MWTRN.ADT"));
    EXPECT_EQ(lockCode(*table, 2), store::ErrRecordLocked);
    EXPECT_EQ(lockCode(*table, 3), 0);

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(lockCode(*table, 2), 0);
}
