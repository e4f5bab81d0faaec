/*
 * Reads the password from a file after checking its owner and permissions. RegularFile opens it
 * within the size limit, the status checks follow, and only then is the content read, cut to its
 * first line and converted from UTF-8 to the code page. Each refusal is an ESettingsError that
 * names the file.
 */
#include "config/PasswordFile.h"

#include "ansi/CodePage.h"
#include "config/ESettingsError.h"

#include "rtl/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <unistd.h>

namespace config {
namespace {

std::string quoted(const QString& path, int codePage) {
    return "'" + ansi::CodePage(codePage).fromUnicode(path) + "'";
}

} // namespace

std::string readPasswordFile(const QString& path, int codePage) {
    const std::string name = quoted(path, codePage);
    // The checks are made on the open descriptor, so the file read is the file checked.
    rtl::RegularFile file(QFile::encodeName(path).toStdString(), kMaxPasswordFileBytes);
    if (!file.isOpen())
        throw ESettingsError("The password file " + name + " " + file.problemText() + ".");
    const struct stat& info = file.status();
    // The effective user counts, which differs from the real one when the program runs under a
    // changed identity.
    if (info.st_uid != ::geteuid())
        throw ESettingsError("The password file " + name +
                             " is not owned by the user running Brenlo.");
    // Any single bit for group or others is enough to refuse: mode 0640 leaves 0040 here, while
    // 0600 and 0400 leave zero.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw ESettingsError(
            "The password file " + name +
            " can be read by others; make it readable by its owner only (chmod 600).");

    std::string content;
    if (!file.readAll(content))
        throw ESettingsError("The password file " + name + " " + file.problemText() + ".");
    // The password is the first line without its line end; later lines are ignored.
    const std::string::size_type lineEnd = content.find('\n');
    if (lineEnd != std::string::npos) {
        // The later lines are overwritten first, because resize() only shortens the string and
        // does not clear the bytes behind its new end.
        std::fill(content.begin() + static_cast<std::ptrdiff_t>(lineEnd), content.end(), '\0');
        content.resize(lineEnd);
    }
    // Needed for CRLF files: "abc\r\n" is cut at the line feed to "abc\r" and here to "abc".
    if (!content.empty() && content.back() == '\r')
        content.pop_back();
    const std::string password =
        ansi::CodePage(codePage).fromUnicode(QString::fromStdString(content));
    std::fill(content.begin(), content.end(), '\0');
    return password;
}

} // namespace config
