/*
 * Opens a path, checks what the descriptor really leads to and then serves reads of limited size.
 * The constructor makes its checks in order and stops at the first that fails. Every failure,
 * there or in a later read, goes through fail(), which records the problem and closes the
 * descriptor, so a failed object stays closed and further reads return -1 at once. readAll is
 * built on readAt and takes over its limit and its failures. Reads name their offset (pread), so
 * no file position is shared between them.
 */
#include "rtl/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace rtl {
namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

// Uses the largest unit that divides the size evenly, so nothing is rounded: 65536 gives "64 KiB",
// but 1536 gives "1536 bytes".
std::string sizeText(std::int64_t bytes) {
    if (bytes % (1024 * 1024) == 0)
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes % 1024 == 0)
        return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

RegularFile::RegularFile(const std::string& path, std::int64_t maxBytes) : m_maxBytes(maxBytes) {
    struct stat link {};
    // Serves only the wording of problemText(). open() follows the link, and the checks below
    // judge what it leads to.
    m_throughLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    // O_NONBLOCK: opening a named pipe with no writer would otherwise wait for one.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        fail(errno == ENOENT ? Problem::Missing : Problem::CannotOpen, errno);
        return;
    }
    if (::fstat(m_fd, &m_status) != 0) {
        fail(Problem::CannotOpen, errno);
        return;
    }
    if (!S_ISREG(m_status.st_mode)) {
        m_kind = kindOf(m_status.st_mode);
        fail(Problem::NotRegular, 0);
        return;
    }
    // A file of exactly the limit is accepted. The size is the one at opening, so readAt checks
    // the limit again.
    if (m_status.st_size > m_maxBytes) {
        fail(Problem::TooLarge, 0);
        return;
    }
    // The flag was needed only for the open. If the flags cannot be read it simply stays set, and
    // the file still counts as open.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
}

RegularFile::~RegularFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// The descriptor is taken out of `other`, so that only one of the two destructors closes it.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_problem(other.m_problem), m_error(other.m_error),
      m_kind(std::move(other.m_kind)), m_throughLink(other.m_throughLink),
      m_maxBytes(other.m_maxBytes), m_status(other.m_status) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    // Without this test, moving an object onto itself would close its descriptor and then keep the
    // closed number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_problem = other.m_problem;
        m_error = other.m_error;
        m_kind = std::move(other.m_kind);
        m_throughLink = other.m_throughLink;
        m_maxBytes = other.m_maxBytes;
        m_status = other.m_status;
    }
    return *this;
}

// The error number comes in as an argument, so the close() below cannot change what is recorded.
void RegularFile::fail(Problem problem, int error) {
    m_problem = problem;
    m_error = error;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

std::string RegularFile::problemText() const {
    switch (m_problem) {
    case Problem::None:
        return std::string();
    case Problem::Missing:
    case Problem::CannotOpen:
    case Problem::ReadFailed:
        return std::string("cannot be read: ") + std::strerror(m_error);
    case Problem::NotRegular:
        return m_throughLink ? "is a symbolic link to " + m_kind + ", not to a regular file"
                             : "is " + m_kind + ", not a regular file";
    case Problem::TooLarge:
        return "is larger than " + sizeText(m_maxBytes);
    }
    return std::string();
}

std::int64_t RegularFile::readAt(std::int64_t offset, char* buffer, std::int64_t size) {
    if (m_fd < 0)
        return -1;
    // One byte past the limit is asked for, so that a file that grew past it is noticed.
    const std::int64_t room = m_maxBytes + 1 - offset;
    if (room <= 0) {
        fail(Problem::TooLarge, 0);
        return -1;
    }
    // With a limit of 100, a read of 50 at offset 90 asks for 11 bytes: 10 are fine, while an
    // eleventh makes 101 and is refused below. At offset 100 one byte is asked for, and getting 0
    // proves the end.
    const auto wanted = static_cast<size_t>(size < room ? size : room);
    for (;;) {
        const ssize_t got = ::pread(m_fd, buffer, wanted, static_cast<off_t>(offset));
        // A signal interrupted the call before any byte was read, so the same read is simply
        // repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            fail(Problem::ReadFailed, errno);
            return -1;
        }
        // The buffer has already been written to at this point; on -1 its content must not be
        // used.
        if (offset + got > m_maxBytes) {
            fail(Problem::TooLarge, 0);
            return -1;
        }
        return got;
    }
}

bool RegularFile::readAll(std::string& content) {
    content.clear();
    // Room for the whole file at once: a secret read into it is never copied by growing.
    content.resize(
        static_cast<size_t>(m_status.st_size < m_maxBytes ? m_status.st_size : m_maxBytes) + 1);
    std::int64_t used = 0;
    for (;;) {
        // The buffer starts one byte larger than the file was at opening. For 10 bytes it holds
        // 11: the first full read leaves one free, and the next read returns 0 and ends the loop.
        // The buffer fills up, and has to grow, only if the file has grown since.
        if (used == static_cast<std::int64_t>(content.size()))
            content.resize(content.size() * 2);
        const std::int64_t got =
            readAt(used, content.data() + used, static_cast<std::int64_t>(content.size()) - used);
        if (got < 0) {
            // The caller gets an empty string, never the first part of a file.
            content.clear();
            return false;
        }
        if (got == 0)
            break;
        used += got;
    }
    content.resize(static_cast<size_t>(used));
    return true;
}

} // namespace rtl
