/*
 * Keeps pointers it does not own, so a lock file must be removed here before it is destroyed;
 * holds() then asks every listed lock file on the same device and inode.
 */
#include "store/ConnectionLocks.h"

#include "store/RecordLockFile.h"

#include <algorithm>

namespace store {

void ConnectionLocks::remove(const RecordLockFile* locks) {
    m_files.erase(std::remove(m_files.begin(), m_files.end(), locks), m_files.end());
}

bool ConnectionLocks::holds(dev_t device, ino_t inode, RowId id) const {
    return std::any_of(m_files.begin(), m_files.end(), [&](const RecordLockFile* locks) {
        // A lock file that reports inode 0 never matches, even when 0 is asked for.
        return locks->inode() != 0 && locks->device() == device && locks->inode() == inode &&
               locks->isLocked(id);
    });
}

} // namespace store
