// Record locks of one table object: open-file-description locks (F_OFD_SETLK) on a sidecar
// file NAME.ADT.lck, one byte at the offset of the row id. Such a lock conflicts with every
// other open of the file, in this process or another, and dies with the descriptor, so a
// killed holder frees its rows. The SQLite file itself is never locked here: closing another
// descriptor of it would drop SQLite's own POSIX locks.
#pragma once

#include "store/Store.h"

#include <set>
#include <string>
#include <sys/types.h>

namespace store {

class RecordLockFile {
public:
    explicit RecordLockFile(std::string tableNativePath);
    ~RecordLockFile();
    RecordLockFile(const RecordLockFile&) = delete;
    RecordLockFile& operator=(const RecordLockFile&) = delete;

    // Fails at once with ErrRecordLocked when another holder has the row; taking a row this
    // object holds already is no error.
    void lock(RowId id);
    void unlock(RowId id); // a row not held is no error
    bool isLocked(RowId id) const { return m_held.count(id) != 0; }
    const std::string& path() const { return m_path; } // the lock file, NAME.ADT.lck
    // The table file this object locks rows of (device and inode, so that two spellings of
    // one path are one file); both 0 when the file could not be looked at.
    dev_t device() const { return m_device; }
    ino_t inode() const { return m_inode; }

private:
    void open();

public:
    // Holds a row for the length of one write when its object does not hold it already, so
    // that no write goes through another holder's lock; fails at once like lock().
    class ForWrite {
    public:
        ForWrite(RecordLockFile& locks, RowId id);
        ~ForWrite();
        ForWrite(const ForWrite&) = delete;
        ForWrite& operator=(const ForWrite&) = delete;

    private:
        RecordLockFile& m_locks;
        RowId m_id;
        bool m_taken;
    };

private:
    std::string m_path;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    int m_fd = -1;
    std::set<RowId> m_held;
};

} // namespace store
