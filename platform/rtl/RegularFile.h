// A file opened for reading only when it is a regular file of bounded size. Start-up reads
// files that a machine may hold in any form: a named pipe would block open() and read(), a
// device such as /dev/zero never ends, a folder cannot be read. The open never blocks
// (O_NONBLOCK), the kind is checked on the open descriptor (fstat, so a symbolic link counts
// as what it points to), and no read goes past the size limit given: a file that is larger,
// or grows past it while being read, is refused.
#pragma once

#include <cstdint>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

namespace rtl {

class RegularFile {
public:
    enum class Problem { None, Missing, CannotOpen, NotRegular, TooLarge, ReadFailed };

    // Opens `path` (file-system bytes) for reading; check problem() before reading.
    RegularFile(const std::string& path, std::int64_t maxBytes);
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return m_problem == Problem::None; }
    Problem problem() const { return m_problem; }
    // What is wrong, as the end of a sentence that names the file: "is a named pipe, not a
    // regular file", "cannot be read: Permission denied", "is larger than 64 KiB".
    std::string problemText() const;
    // The open file's status (owner, mode, size); only while isOpen().
    const struct stat& status() const { return m_status; }
    std::int64_t maxBytes() const { return m_maxBytes; }

    // Reads up to `size` bytes at `offset`; returns the count (0 at the end), or -1 with
    // problem() set to TooLarge or ReadFailed.
    std::int64_t readAt(std::int64_t offset, char* buffer, std::int64_t size);
    // The whole content; false with problem() set when it cannot be read.
    bool readAll(std::string& content);

private:
    void fail(Problem problem, int error);

    int m_fd = -1;
    Problem m_problem = Problem::None;
    int m_error = 0;            // errno of CannotOpen and ReadFailed
    std::string m_kind;         // of a file that is not regular: "a named pipe", ...
    bool m_throughLink = false; // the path is a symbolic link
    std::int64_t m_maxBytes;
    struct stat m_status {};
};

} // namespace rtl
