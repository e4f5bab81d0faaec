// A writer killed with SIGKILL at random moments leaves a sound file in which every row
// holds either its first value or a value that was posted, and every post that returned
// before the kill is there. A writer ended by SIGTERM (a logout) has every returned post in the
// table file itself: the file copied alone holds them, and no log lies beside it.
#include "StoreFixture.h"

#include "store/SqliteDatabase.h"
#include "store/SqliteStatement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;
using store::Value;

namespace {

constexpr int kRows = 10;

// Post k writes row k % kRows + 1: "Chart Number" "V<k>" and "Case Number" k together, so a
// row whose two values disagree was torn.
void postForever(const StoreFixture& fixture, int reportFd, std::int64_t start) {
    auto connection = fixture.connectFolder();
    auto table = connection->openTable(fixture.file("MWTRN.ADT"));
    for (std::int64_t k = start;; ++k) {
        table->update(k % kRows + 1, {{0, "V" + std::to_string(k)}, {1, k}});
        (void)!::write(reportFd, &k, sizeof k);
    }
}

struct Writer {
    pid_t pid;
    int reports; // the read end of the pipe on which the writer reports each post that returned
};

// Starts `post` in a child process with the write end of the report pipe; it posts until it is
// ended, and a failure there ends the child with exit code 3.
Writer startWriter(const std::function<void(int reportFd)>& post) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork");
    if (child == 0) {
        ::close(report[0]);
        try {
            post(report[1]);
        } catch (...) {
        }
        ::_exit(3);
    }
    ::close(report[1]);
    return {child, report[0]};
}

} // namespace

TEST(CrashTest, KilledWriterLeavesOldOrPostedValues) {
    StoreFixture fixture;
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < kRows; ++i)
        rows.push_back({std::string("V0"), std::int64_t{0}, Value{}, Value{}, Value{}});
    fixture.makeTable("MWTRN.ADT", transactionTable(), rows);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(0, 40);
    std::vector<std::int64_t> lastReported(kRows + 1, 0);
    std::int64_t next = 1;
    int roundsWithPosts = 0;

    for (int round = 0; round < 20; ++round) {
        const Writer writer =
            startWriter([&](int reportFd) { postForever(fixture, reportFd, next); });
        std::int64_t k = 0;
        bool posted = false;
        const auto noteReported = [&] {
            posted = true;
            lastReported[k % kRows + 1] = k;
            next = std::max(next, k + 2); // k + 1 may have been committed without a report
        };
        // The kill comes at a random moment once the writer posts (opening a table takes
        // longer on a loaded machine; killing before it would test nothing).
        if (::read(writer.reports, &k, sizeof k) == static_cast<ssize_t>(sizeof k))
            noteReported();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(writer.pid, SIGKILL);
        int status = 0;
        ::waitpid(writer.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own, round " << round;
        while (::read(writer.reports, &k, sizeof k) == static_cast<ssize_t>(sizeof k))
            noteReported();
        ::close(writer.reports);
        roundsWithPosts += posted ? 1 : 0;
        next += kRows; // values of the next round never repeat an unreported one

        store::SqliteDatabase db(fixture.file("MWTRN.ADT"), store::SqliteDatabase::Mode::ReadWrite);
        {
            store::SqliteStatement check(db, "PRAGMA integrity_check");
            ASSERT_TRUE(check.step());
            ASSERT_EQ(check.text(0), "ok") << "round " << round << ", seed " << seed;
        }
        store::SqliteStatement read(
            db, "SELECT rowid, \"Chart Number\", \"Case Number\" FROM MWTRN ORDER BY rowid");
        int seen = 0;
        while (read.step()) {
            ++seen;
            const std::int64_t id = read.integer(0);
            const std::int64_t value = read.integer(2);
            EXPECT_EQ(read.text(1), "V" + std::to_string(value))
                << "torn row " << id << ", seed " << seed;
            EXPECT_TRUE(value == 0 || value % kRows + 1 == id)
                << "row " << id << " holds " << value;
            EXPECT_GE(value, lastReported[id])
                << "a returned post was lost, row " << id << ", seed " << seed;
        }
        EXPECT_EQ(seen, kRows);
    }
    EXPECT_GE(roundsWithPosts, 10) << "most kills should come after some posts";
    std::printf("%d of 20 rounds were killed after posts; last value %lld\n", roundsWithPosts,
                static_cast<long long>(next));
}

TEST(CrashTest, PostsOfAWriterEndedBySigtermAreInTheTableFileCopiedAlone) {
    StoreFixture fixture;
    fixture.makeTable("MWTRN.ADT", transactionTable());
    const Writer writer = startWriter([&](int reportFd) {
        auto connection = fixture.connectFolder();
        auto table = connection->openTable(fixture.file("MWTRN.ADT"));
        for (std::int64_t k = 1;; ++k) {
            const store::Row row =
                table->insert({"T" + std::to_string(k), k, Value{}, Value{}, Value{}});
            (void)!::write(reportFd, &row.id, sizeof row.id);
        }
    });
    std::set<store::RowId> posted;
    store::RowId id = 0;
    while (posted.size() < 20 &&
           ::read(writer.reports, &id, sizeof id) == static_cast<ssize_t>(sizeof id))
        posted.insert(id);
    ::kill(writer.pid, SIGTERM); // the table stays open in the child until the signal ends it
    int status = 0;
    ::waitpid(writer.pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
    while (::read(writer.reports, &id, sizeof id) == static_cast<ssize_t>(sizeof id))
        posted.insert(id);
    ::close(writer.reports);
    ASSERT_GE(posted.size(), 20u);

    namespace fs = std::filesystem;
    EXPECT_FALSE(fs::exists(fixture.file("MWTRN.ADT-wal")));
    const StoreFixture backup;
    fs::copy_file(fixture.file("MWTRN.ADT"), backup.file("MWTRN.ADT"));
    auto connection = backup.connectFolder();
    auto table = connection->openTable(backup.file("MWTRN.ADT"));
    for (store::RowId postedId : posted)
        EXPECT_NO_THROW(table->read(postedId))
            << "row " << postedId << " is not in the copied file";
}
