#include "config/PasswordFile.h"

#include "ansi/CodePage.h"
#include "config/ESettingsError.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace config {
namespace {

std::string quoted(const QString& path, int codePage) {
    return "'" + ansi::CodePage(codePage).fromUnicode(path) + "'";
}

// Closes the descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::string readPasswordFile(const QString& path, int codePage) {
    const std::string name = quoted(path, codePage);
    // The checks are made on the open descriptor, so the file read is the file checked.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw ESettingsError("The password file " + name +
                             " cannot be read: " + std::strerror(errno) + ".");
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw ESettingsError("The password file " + name + " is not a regular file.");
    if (info.st_uid != ::geteuid())
        throw ESettingsError("The password file " + name +
                             " is not owned by the user running Brenlo.");
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw ESettingsError(
            "The password file " + name +
            " can be read by others; make it readable by its owner only (chmod 600).");

    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw ESettingsError("The password file " + name +
                                 " cannot be read: " + std::strerror(errno) + ".");
        }
        if (got == 0)
            break;
        content.append(buffer, static_cast<size_t>(got));
    }
    if (!content.empty() && content.back() == '\n')
        content.pop_back();
    if (!content.empty() && content.back() == '\r')
        content.pop_back();
    const std::string password =
        ansi::CodePage(codePage).fromUnicode(QString::fromStdString(content));
    std::fill(content.begin(), content.end(), '\0');
    return password;
}

} // namespace config
