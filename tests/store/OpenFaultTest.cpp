// Files the store cannot trust, each prepared as another program or a careless copy leaves it,
// and what opening (or the first write, or a statement) must answer: the store's code and its
// text naming the table; the folder's files are unchanged afterwards. Each attempt runs in a
// child process, so that a lock or a process of another user is real.
#include "StoreFixture.h"
#include "testkit/ChildRun.h"

#include "store/TableSchema.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace storetest;
using store::Value;

namespace {

namespace fs = std::filesystem;

// Runs SQL on a file with SQLite alone, as another program would.
void rawSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Every file of the folder with its size and a hash of its bytes.
std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string all = bytes.str();
        contents[entry.path().filename().string()] = std::to_string(all.size()) + " bytes, hash " +
                                                     std::to_string(std::hash<std::string>{}(all));
    }
    return contents;
}

// A child process that holds the file with BEGIN EXCLUSIVE until this object goes.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const std::string& file) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            throw std::runtime_error("pipe");
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(m_release[1]);
            sqlite3* db = nullptr;
            char ok =
                sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            (void)!::write(ready[1], &ok, 1);
            char byte = 0;
            (void)!::read(m_release[0], &byte, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_release[0]);
        char ok = 0;
        if (::read(ready[0], &ok, 1) != 1 || !ok)
            throw std::runtime_error("the holder could not begin its transaction");
        ::close(ready[0]);
    }
    ~ExclusiveHolder() {
        ::close(m_release[1]);
        ::waitpid(m_child, nullptr, 0);
    }
    ExclusiveHolder(const ExclusiveHolder&) = delete;
    ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;

private:
    pid_t m_child = -1;
    int m_release[2] = {-1, -1};
};

enum class Attempt {
    OpenFromFolder,
    OpenFromDictionary,
    Insert,
    StatementOnFolder,
    StatementOnDictionary
};

// How long an attempt may take in its child before it counts as hung.
constexpr int kChildSeconds = 60;

struct Outcome {
    int code = -1;
    std::string text;
};

// Runs `attempt` in a child process and gives what it raised there: the store's code and text,
// code -2 and the text of any other exception, code 0 when it succeeded, code -3 when the child
// ended without an answer or did not end within kChildSeconds.
Outcome outcomeInChild(const std::function<void()>& attempt) {
    const auto message = runInChild(
        [&]() -> std::string {
            try {
                attempt();
                return "0\n";
            } catch (const store::StoreError& error) {
                return std::to_string(error.code()) + "\n" + error.what();
            } catch (const std::exception& error) {
                return "-2\n" + std::string(error.what());
            }
        },
        kChildSeconds);
    if (!message)
        return {-3, "the child gave no answer"};
    const auto newline = message->find('\n');
    return {std::stoi(message->substr(0, newline)), message->substr(newline + 1)};
}

// The attempt, run in a child process (as the unprivileged user "nobody" when asked and this
// process runs as root, since root writes into any folder). Code 0: it succeeded.
Outcome attemptInChild(const StoreFixture& fixture, Attempt attempt, bool asAnotherUser) {
    return outcomeInChild([&] {
        if (asAnotherUser && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
             ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(2);
        switch (attempt) {
        case Attempt::OpenFromFolder:
            fixture.connectFolder()->openTable(fixture.file("MWTRN.ADT"));
            break;
        case Attempt::OpenFromDictionary:
            fixture.connectDictionary()->openTable("MWTRN.ADT");
            break;
        case Attempt::Insert:
            fixture.connectFolder()
                ->openTable(fixture.file("MWTRN.ADT"))
                ->insert({std::string("NEW"), std::int64_t{1}, Value{}, Value{}, Value{}});
            break;
        case Attempt::StatementOnFolder:
            fixture.connectFolder()->prepare("Delete From MWTRN Where Amount = 0")->execute();
            break;
        case Attempt::StatementOnDictionary:
            fixture.connectDictionary()->prepare("Delete From MWTRN Where Amount = 0")->execute();
            break;
        }
    });
}

using Prepare = std::function<std::shared_ptr<void>(StoreFixture&)>;

struct OpenFault {
    const char* name;
    Prepare prepare; // changes the files; what it returns is kept until the attempt is over
    Attempt attempt;
    bool asAnotherUser;
    int code;
    std::string text; // "{table}" stands for the table file's path
};

std::shared_ptr<void> nothingHeld() {
    return nullptr;
}

// Another copy of the table in WAL mode leaves a log with committed rows; it is copied beside
// the table, as a backup restored file by file would leave it.
std::shared_ptr<void> staleLogBeside(StoreFixture& fixture) {
    const std::string other = fixture.file("OTHER.DB");
    fs::copy_file(fixture.file("MWTRN.ADT"), other);
    sqlite3* db = nullptr;
    sqlite3_open_v2(other.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; DELETE FROM MWTRN; INSERT INTO MWTRN(\"Chart "
                 "Number\") VALUES ('X')",
                 nullptr, nullptr, nullptr);
    fs::copy_file(other + "-wal", fixture.file("MWTRN.ADT-wal"));
    sqlite3_close(db);
    fs::remove(other);
    return nullptr;
}

std::string withTable(std::string text, const std::string& table) {
    const std::string mark = "{table}";
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
        text.replace(at, mark.size(), table);
    return text;
}

} // namespace

TEST(OpenFaultTest, EachUntrustedFileGivesItsOwnErrorAndStaysAsItWas) {
    const auto sql = [](const std::string& statement) {
        return [statement](StoreFixture& fixture) {
            rawSql(fixture.file("MWTRN.ADT"), statement);
            return nothingHeld();
        };
    };
    const std::string top = std::to_string(std::numeric_limits<std::int64_t>::max());
    const OpenFault faults[] = {
        {"a column renamed by another program",
         sql("ALTER TABLE MWTRN RENAME COLUMN \"Attending Provider\" TO \"Provider\""),
         Attempt::OpenFromFolder, false, store::ErrBadColumns,
         "Table 'MWTRN': column 'Attending Provider' of its metadata is not in the table"},
        {"a column dropped by another program", sql("ALTER TABLE MWTRN DROP COLUMN \"Amount\""),
         Attempt::OpenFromFolder, false, store::ErrBadColumns,
         "Table 'MWTRN': column 'Amount' of its metadata is not in the table"},
        {"a column added by another program", sql("ALTER TABLE MWTRN ADD COLUMN \"Notes\" TEXT"),
         Attempt::OpenFromDictionary, false, store::ErrBadColumns,
         "Table 'MWTRN': column 'Notes' is not in the table's metadata"},
        {"a read-only folder",
         [](StoreFixture& fixture) {
             ::chmod(fixture.file("MWTRN.ADT").c_str(), 0666);
             ::chmod(fixture.folder().c_str(), 0555);
             return std::shared_ptr<void>(
                 nullptr, [&fixture](void*) { ::chmod(fixture.folder().c_str(), 0700); });
         },
         Attempt::OpenFromFolder, true, store::ErrReadOnly,
         "The folder of '{table}' is read-only: the file cannot be written"},
        {"a read-only file",
         [](StoreFixture& fixture) {
             ::chmod(fixture.file("MWTRN.ADT").c_str(), 0444);
             ::chmod(fixture.folder().c_str(), 0777);
             return std::shared_ptr<void>(
                 nullptr, [&fixture](void*) { ::chmod(fixture.folder().c_str(), 0700); });
         },
         Attempt::OpenFromFolder, true, store::ErrReadOnly, "The file '{table}' is read-only"},
        {"a file another program holds with BEGIN EXCLUSIVE",
         [](StoreFixture& fixture) {
             return std::shared_ptr<void>(
                 std::make_shared<ExclusiveHolder>(fixture.file("MWTRN.ADT")));
         },
         Attempt::OpenFromFolder, false, store::ErrFileInUse,
         "The file '{table}' is locked by another program"},
        {"a file that is no database",
         [](StoreFixture& fixture) {
             std::ofstream(fixture.file("MWTRN.ADT"), std::ios::trunc)
                 << "a text file that someone named MWTRN.ADT\n";
             return nothingHeld();
         },
         Attempt::OpenFromFolder, false, store::ErrNotAStoreFile,
         "Not a table of this store: {table}"},
        {"a database that is not the store's", sql("DROP TABLE _brenlo_meta"),
         Attempt::OpenFromFolder, false, store::ErrNotAStoreFile,
         "Not a table of this store: {table}"},
        {"a statement on a database that is not the store's", sql("DROP TABLE _brenlo_meta"),
         Attempt::StatementOnFolder, false, store::ErrNotAStoreFile,
         "Not a table of this store: {table}"},
        {"a stale log of another file beside the table", staleLogBeside, Attempt::OpenFromFolder,
         false, store::ErrForeignLog,
         "A write-ahead log that is not the file's own lies beside '{table}': move '{table}-wal' "
         "away"},
        {"a statement on a table with a stale log beside it", staleLogBeside,
         Attempt::StatementOnDictionary, false, store::ErrForeignLog,
         "A write-ahead log that is not the file's own lies beside '{table}': move '{table}-wal' "
         "away"},
        {"a dictionary entry naming a missing file",
         [](StoreFixture& fixture) {
             fs::remove(fixture.file("MWTRN.ADT"));
             return nothingHeld();
         },
         Attempt::OpenFromDictionary, false, store::ErrTableNotFound, "Table not found: MWTRN.ADT"},
        {"a statement through a dictionary entry naming a missing file",
         [](StoreFixture& fixture) {
             fs::remove(fixture.file("MWTRN.ADT"));
             return nothingHeld();
         },
         Attempt::StatementOnDictionary, false, store::ErrTableNotFound, "Table not found: MWTRN"},
        {"a statement naming a table that is not in the folder",
         [](StoreFixture& fixture) {
             fs::remove(fixture.file("MWTRN.ADT"));
             return nothingHeld();
         },
         Attempt::StatementOnFolder, false, store::ErrTableNotFound, "Table not found: MWTRN"},
        {"the next row id at the top of the range",
         sql("UPDATE _brenlo_meta SET value = " + top + " WHERE key = 'next_row_id'"),
         Attempt::Insert, false, store::ErrRowIdRange,
         "Table 'MWTRN' has no row id left for a new row"},
        {"a row at the top of the range",
         sql("INSERT INTO MWTRN(rowid, \"Chart Number\") VALUES (" + top + ", 'TOP')"),
         Attempt::Insert, false, store::ErrRowIdRange,
         "Table 'MWTRN' has no row id left for a new row"},
        {"a row id below 1 from another program",
         sql("INSERT INTO MWTRN(rowid, \"Chart Number\") VALUES (-5, 'LOW')"),
         Attempt::OpenFromFolder, false, store::ErrRowIdRange,
         "Table 'MWTRN' holds row id -5; row ids start at 1"},
        {"a row id 0 from another program",
         sql("INSERT INTO MWTRN(rowid, \"Chart Number\") VALUES (0, 'ZERO')"),
         Attempt::OpenFromDictionary, false, store::ErrRowIdRange,
         "Table 'MWTRN' holds row id 0; row ids start at 1"},
        {"a width beyond what a grid can draw",
         sql("UPDATE _brenlo_columns SET width = 2147483648 WHERE name = 'Chart Number'"),
         Attempt::OpenFromFolder, false, store::ErrBadColumns,
         "Table 'MWTRN': column 'Chart Number' has width 2147483648; a text column is at most "
         "65530 wide"},
        {"a negative width",
         sql("UPDATE _brenlo_columns SET width = -1 WHERE name = 'Attending Provider'"),
         Attempt::OpenFromFolder, false, store::ErrBadColumns,
         "Table 'MWTRN': column 'Attending Provider' has width -1; a text column is at most 65530 "
         "wide"},
    };
    for (const OpenFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        StoreFixture fixture;
        fixture.makeTable("MWTRN.ADT", transactionTable(),
                          {{std::string("C1"), std::int64_t{1}, Value{}, Value{}, 0.0},
                           {std::string("C2"), std::int64_t{2}, Value{}, std::string("P1"), 5.0}});
        fixture.makeDictionary({"MWTRN"});
        std::shared_ptr<void> held = fault.prepare(fixture);
        const auto before = folderContents(fixture.folder());
        const Outcome outcome = attemptInChild(fixture, fault.attempt, fault.asAnotherUser);
        EXPECT_EQ(outcome.code, fault.code) << outcome.text;
        EXPECT_EQ(outcome.text, withTable(fault.text, fixture.file("MWTRN.ADT")));
        EXPECT_EQ(folderContents(fixture.folder()), before) << "the attempt changed the folder";
        held.reset();
    }
}

// A file made in WAL mode (by an older version, or the sqlite3 shell) whose log still holds
// committed rows: the open folds the log in and switches the file to the rollback journal, so
// that the table file alone holds every row from then on.
TEST(OpenFaultTest, AFileInWalModeIsSwitchedWithItsLogFoldedIn) {
    StoreFixture fixture;
    fixture.makeTable("MWTRN.ADT", transactionTable(),
                      {{std::string("C1"), std::int64_t{1}, Value{}, Value{}, 0.0}});
    const std::string file = fixture.file("MWTRN.ADT");
    {
        // A writer in WAL mode that dies before it folds its log into the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode = WAL; INSERT INTO MWTRN(rowid, \"Chart "
                               "Number\") VALUES (2, 'IN-LOG')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
    }
    ASSERT_TRUE(fs::exists(file + "-wal"));
    {
        auto connection = fixture.connectFolder();
        auto table = connection->openTable(file);
        EXPECT_EQ(table->read(2).values[0], Value{std::string("IN-LOG")});
    }
    EXPECT_FALSE(fs::exists(file + "-wal"));
    const StoreFixture backup;
    fs::copy_file(file, backup.file("MWTRN.ADT"));
    auto connection = backup.connectFolder();
    EXPECT_EQ(rowsText(connection->openTable(backup.file("MWTRN.ADT"))->openCursor("")->first(10)),
              "1:'C1'|1|1|null|0; 2:'IN-LOG'|null|null|null|null");
}

// A write the system refuses (here the file size limit of the writing process: EFBIG) keeps its
// cause, an I/O error naming the file, and the table stays sound.
TEST(OpenFaultTest, AnIoErrorWhilePostingIsSaidSoAndTheTableStaysSound) {
    StoreFixture fixture;
    fixture.makeTable("MWTRN.ADT", transactionTable());
    const std::string file = fixture.file("MWTRN.ADT");
    const auto limitedInsert = [&](off_t limit) {
        return outcomeInChild([&] {
            auto connection = fixture.connectFolder();
            auto table = connection->openTable(file);
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit size {
                static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)
            };
            ::setrlimit(RLIMIT_FSIZE, &size);
            for (int k = 0; k < 2000; ++k)
                table->insert({std::string("ROW") + std::to_string(k % 10), std::int64_t{k},
                               Value{}, std::string("P1"), 1.0});
        });
    };
    const Outcome failed = limitedInsert(static_cast<off_t>(fs::file_size(file)) + 3 * 4096 + 100);
    EXPECT_EQ(failed.code, store::ErrIo) << failed.text;
    EXPECT_EQ(failed.text.rfind("I/O error on '" + file + "': ", 0), 0u) << failed.text;

    auto connection = fixture.connectFolder();
    auto table = connection->openTable(file);
    const std::int64_t rows = table->openCursor("")->count();
    EXPECT_GT(rows, 0);
    EXPECT_NO_THROW(
        table->insert({std::string("AFTER"), std::int64_t{1}, Value{}, Value{}, Value{}}));
}
