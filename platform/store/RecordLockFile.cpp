/*
 * Locks rows by locking single bytes of a sidecar file through one descriptor, and remembers the
 * held ids in a set. The set answers isLocked() without asking the system and tells ForWrite
 * whether a lock is its own to release.
 */
#include "store/RecordLockFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace store {

namespace {

struct flock rowRange(RowId id, short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(id);
    // Row 7 is the byte at offset 7. A length of 0 would reach to the end of the file and lock the
    // later rows as well.
    range.l_len = 1;
    range.l_pid = 0; // required to be 0 for open-file-description locks
    return range;
}

} // namespace

RecordLockFile::RecordLockFile(std::string tableNativePath) : m_path(tableNativePath + ".lck") {
    struct stat info {};
    if (::stat(tableNativePath.c_str(), &info) == 0) {
        m_device = info.st_dev;
        m_inode = info.st_ino;
    }
}

RecordLockFile::~RecordLockFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// Called by the first lock(), so a table that is only read makes no lock file.
void RecordLockFile::open() {
    if (m_fd >= 0)
        return;
    m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw StoreError(ErrIo,
                         "Cannot open the lock file '" + m_path + "': " + std::strerror(errno));
}

void RecordLockFile::lock(RowId id) {
    if (id < 1)
        throw StoreError(ErrRowIdRange,
                         "Row id " + std::to_string(id) + " is below 1, where row ids start");
    open();
    struct flock range = rowRange(id, F_WRLCK);
    // Does not wait. Either error number tested below can mean a conflict with another holder.
    if (::fcntl(m_fd, F_OFD_SETLK, &range) != 0) {
        if (errno == EAGAIN || errno == EACCES)
            throw StoreError(ErrRecordLocked, "The record is locked by another user");
        throw StoreError(ErrIo,
                         "Cannot lock a record in '" + m_path + "': " + std::strerror(errno));
    }
    m_held.insert(id);
}

void RecordLockFile::unlock(RowId id) {
    // Unlocking a row held by someone else ends here, as its id is not in the set.
    if (m_fd < 0 || m_held.erase(id) == 0)
        return;
    struct flock range = rowRange(id, F_UNLCK);
    ::fcntl(m_fd, F_OFD_SETLK, &range);
}

// When the caller already holds the row, m_taken is false and the destructor leaves that lock in
// place.
RecordLockFile::ForWrite::ForWrite(RecordLockFile& locks, RowId id)
    : m_locks(locks), m_id(id), m_taken(!locks.isLocked(id)) {
    if (m_taken)
        m_locks.lock(m_id);
}

RecordLockFile::ForWrite::~ForWrite() {
    if (m_taken)
        m_locks.unlock(m_id);
}

} // namespace store
