/*
 * Guards rows with open file description locks on a lock file per table, where the byte offset is
 * the row id. watch() registers a table once and creates triggers that call back into allows().
 * For each run, take() locks the free rows and notes those held by others, the triggers check each
 * touched row against that note, and release() drops the locks. The SQL function holds a pointer
 * to this object, which ties the triggers to its list of files.
 */
#include "store/StatementRowLocks.h"

#include "store/ConnectionLocks.h"
#include "store/RecordLockFile.h"
#include "store/SqlName.h"
#include "store/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace store {

namespace {

constexpr const char* kAllowsRow = "brenlo_allows_row";
constexpr RowId kLastRow = std::numeric_limits<RowId>::max();
constexpr int kTries = 50; // another statement's run ends soon: try again for about a second
constexpr RowId kRowsOneByOne = 4096; // a longer range is another statement's, not record locks

// An error result aborts the running statement. allows() sets the refusal before it returns false,
// so there is a text to pass on.
void allowsRow(sqlite3_context* context, int, sqlite3_value** arguments) {
    auto* locks = static_cast<StatementRowLocks*>(sqlite3_user_data(context));
    if (!locks->allows(sqlite3_value_int(arguments[0]), sqlite3_value_int64(arguments[1])))
        sqlite3_result_error(context, locks->refusal()->what(), -1);
}

// Rows 5 to 9 become start 5 and length 5. A length of 0 means "to the end of the file" to fcntl,
// so an empty range must never be passed in.
struct flock rangeOf(short type, RowId first, RowId last) {
    // The empty initializer also sets l_pid to 0, which the F_OFD commands require.
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(first);
    range.l_len = last == kLastRow ? 0 : static_cast<off_t>(last - first + 1); // 0: to the end
    return range;
}

[[noreturn]] void lockFileError(const std::string& path) {
    throw StoreError(ErrIo, "Cannot lock records in '" + path + "': " + std::strerror(errno));
}

} // namespace

StatementRowLocks::StatementRowLocks(SqliteDatabase& db,
                                     std::shared_ptr<const ConnectionLocks> connectionLocks)
    : m_db(db), m_connectionLocks(std::move(connectionLocks)) {
    const int rc =
        sqlite3_create_function_v2(m_db.handle(), kAllowsRow, 2, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                   this, allowsRow, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        m_db.raise(rc);
}

StatementRowLocks::~StatementRowLocks() {
    release();
}

void StatementRowLocks::watch(const std::string& schema, const std::string& tableName,
                              const std::string& nativePath) {
    // This position is written into the trigger text and comes back in allows(), so entries of
    // m_files must not be removed or reordered.
    const int index = static_cast<int>(m_files.size());
    File file;
    {
        // Device and inode are what takeFree() later gives to the connection's locks to recognise
        // its own rows.
        const RecordLockFile identity(nativePath);
        file.lockPath = identity.path();
        file.device = identity.device();
        file.inode = identity.inode();
    }
    m_files.push_back(std::move(file));
    const std::string target = quoted(schema) + "." + quoted(tableName);
    const std::string call = std::string(" BEGIN SELECT ") + kAllowsRow + "(" +
                             std::to_string(index) + ", OLD.rowid); END";
    // Temporary triggers belong to this handle alone and leave the table's file unchanged. BEFORE
    // makes the check come ahead of the change to the row.
    for (const char* event : {"UPDATE", "DELETE"})
        m_db.exec("CREATE TEMP TRIGGER " +
                  quoted("brenlo_lock_" + std::to_string(index) + "_" + event) + " BEFORE " +
                  event + " ON " + target + call);
}

void StatementRowLocks::take() {
    m_refusal.reset();
    for (File& file : m_files) {
        // Open file description locks belong to this one open, so they conflict even with other
        // descriptors of the same process. The descriptor stays open until release().
        if (file.fd < 0)
            file.fd = ::open(file.lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (file.fd < 0)
            lockFileError(file.lockPath);
        bool taken = false;
        for (int attempt = 0; attempt < kTries && !taken; ++attempt) {
            taken = takeFree(file);
            if (!taken)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Still not taken: the rows others hold are refused when touched, and no row is held
        // here, as another statement holds the rest.
    }
}

// One pass: finds every lock of another descriptor, then locks the gaps between them. False
// when a new lock came in between, or another statement holds a range: then try again.
bool StatementRowLocks::takeFree(File& file) {
    // Each pass starts with nothing held, whatever an earlier pass or run had locked.
    struct flock all = rangeOf(F_UNLCK, 1, kLastRow);
    ::fcntl(file.fd, F_OFD_SETLK, &all);
    file.others.clear();
    std::vector<Range> held; // by anyone, in order
    bool rangeHeld = false;
    for (RowId from = 1;;) {
        struct flock probe = rangeOf(F_WRLCK, from, kLastRow);
        // fcntl overwrites the probe with a conflicting lock, or sets its type to F_UNLCK when
        // there is none. The next probe starts behind the range found.
        if (::fcntl(file.fd, F_OFD_GETLK, &probe) != 0)
            lockFileError(file.lockPath);
        if (probe.l_type == F_UNLCK)
            break;
        // Row ids begin at 1, so a lock that covers byte 0 is cut to start there.
        const RowId first = std::max<RowId>(1, probe.l_start);
        const RowId last =
            probe.l_len == 0 ? kLastRow : static_cast<RowId>(probe.l_start + probe.l_len - 1);
        held.emplace_back(first, last);
        // Rows 1 to 4096 are still checked singly; 1 to 4097 count as a statement's range.
        if (last - first < kRowsOneByOne) {
            // Record locks of one holder on neighbouring rows come back as one range.
            for (RowId id = first;; ++id) {
                // Rows locked by the own connection are left out of `others`, so the statement may
                // change them. They stay in `held`, so the gaps below go around them.
                if (!m_connectionLocks || !m_connectionLocks->holds(file.device, file.inode, id))
                    file.others.emplace_back(id, id);
                // Leaving on equality keeps the id from being incremented past the largest RowId.
                if (id == last)
                    break;
            }
        } else {
            file.others.emplace_back(first, last); // another statement's run
            rangeHeld = true;
        }
        if (last == kLastRow)
            break;
        from = last + 1;
    }
    // With rows 5 and 9 held, the gaps locked are 1 to 4, 6 to 8, and 10 to the end.
    RowId gapStart = 1;
    bool complete = true;
    for (const Range& range : held) {
        // Without this test, a range that starts right at gapStart would give a gap of length 0,
        // which would lock to the end of the file.
        if (range.first > gapStart) {
            struct flock gap = rangeOf(F_WRLCK, gapStart, range.first - 1);
            // F_OFD_SETLK does not wait: a lock set since the probe makes it fail, and the
            // remaining gaps are then skipped.
            complete = complete && ::fcntl(file.fd, F_OFD_SETLK, &gap) == 0;
        }
        gapStart = range.second == kLastRow ? kLastRow : range.second + 1;
    }
    if (held.empty() || held.back().second != kLastRow) {
        struct flock rest = rangeOf(F_WRLCK, gapStart, kLastRow);
        complete = complete && ::fcntl(file.fd, F_OFD_SETLK, &rest) == 0;
    }
    // A partial result is given back whole, so that two statements do not block each other with
    // half of the rows each.
    if (complete && !rangeHeld)
        return true;
    ::fcntl(file.fd, F_OFD_SETLK, &all);
    return false;
}

// Answers from the list that the last take() made, without a system call per row. With no take()
// before the run the list is empty and every row passes.
bool StatementRowLocks::allows(int index, RowId id) {
    if (index < 0 || index >= static_cast<int>(m_files.size()))
        return true;
    const File& file = m_files[static_cast<std::size_t>(index)];
    const bool others =
        std::any_of(file.others.begin(), file.others.end(),
                    [id](const Range& range) { return range.first <= id && id <= range.second; });
    if (!others)
        return true;
    m_refusal = StoreError(ErrRecordLocked, "The record is locked by another user");
    return false;
}

// Can be called repeatedly. The entries themselves stay, as the triggers refer to them by
// position, and the next take() opens the files again.
void StatementRowLocks::release() {
    for (File& file : m_files) {
        if (file.fd >= 0)
            ::close(file.fd); // closing the descriptor frees its locks
        file.fd = -1;
        file.others.clear();
    }
}

} // namespace store
