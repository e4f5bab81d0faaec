// The record locks that one connection's tables hold, for the connection's statements to ask:
// a statement may change a row that its own connection holds locked (the operator's own
// edit), but not one that another connection or process holds. Tables add their lock file on
// opening and take it away on closing.
#pragma once

#include "store/Store.h"

#include <vector>

#include <sys/types.h>

namespace store {

class RecordLockFile;

class ConnectionLocks {
public:
    void add(const RecordLockFile* locks) { m_files.push_back(locks); }
    void remove(const RecordLockFile* locks);
    // Whether a table of this connection holds the row of the file (device, inode) locked.
    bool holds(dev_t device, ino_t inode, RowId id) const;

private:
    std::vector<const RecordLockFile*> m_files;
};

} // namespace store
