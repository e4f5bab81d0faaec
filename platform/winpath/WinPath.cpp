/*
 * Turns Windows paths in code-page bytes into Linux paths by looking at the disk. toNative takes a
 * base from the drive map, the root or the current folder, then adds the components one by one,
 * matching them against real directory entries until one is missing. The existence tests run stat
 * on its result. The drive map and the current code page are shared state, so both must be set
 * before the first lookup.
 */
#include "winpath/WinPath.h"

#include "ansi/CodePage.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace winpath {

namespace {

std::map<char, std::string>& drives() {
    static std::map<char, std::string> map;
    return map;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// Splits at "\" and "/", stepping over the trail byte of a double-byte character (which may
// be 0x5C on a far-east code page). Empty components are dropped.
std::vector<std::string> splitComponents(std::string_view path) {
    const ansi::CodePage& page = ansi::CodePage::current();
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // On code page 932 the bytes 0x83 0x5C are one character: both are copied here, so 0x5C
        // does not split the name. A lead byte that ends the path has no partner and is handled as
        // a single byte.
        if (page.isDoubleByte() && page.isLeadByte(static_cast<unsigned char>(c)) &&
            i + 1 < path.size()) {
            current += c;
            current += path[++i];
            continue;
        }
        if (isSeparator(c)) {
            if (!current.empty())
                parts.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is emptied before reuse.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(std::move(current));
    return parts;
}

std::string toFileName(std::string_view ansiBytes) {
    return ansi::CodePage::current().toUnicode(ansiBytes).toUtf8().toStdString();
}

std::string joined(const std::string& base, const std::string& name) {
    if (base.empty())
        return name;
    if (base.back() == '/')
        return base + name;
    return base + "/" + name;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of `folder` that is `name` exactly, else the first (in byte order) that matches
// it without regard to case; empty when none does.
std::string matchEntry(const std::string& folder, const std::string& name) {
    if (exists(joined(folder, name)))
        return name;
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    std::error_code error;
    std::filesystem::directory_iterator it(folder.empty() ? std::string(".") : folder, error);
    // A folder that is missing or cannot be read counts as no match, and the caller keeps the name
    // as given.
    if (error)
        return {};
    std::vector<std::string> matches;
    for (const auto& entry : it) {
        const std::string candidate = entry.path().filename().string();
        if (QString::fromUtf8(candidate.data(), static_cast<qsizetype>(candidate.size()))
                .compare(wanted, Qt::CaseInsensitive) == 0)
            matches.push_back(candidate);
    }
    if (matches.empty())
        return {};
    // Directory order is unspecified; the minimum makes the choice repeatable, "DATA" before
    // "Data".
    return *std::min_element(matches.begin(), matches.end());
}

// Works on the text alone: "/srv/data" gives "/srv", "/srv" gives "/", and "data" gives an empty
// string, which matchEntry reads as the current folder.
std::string parentOf(const std::string& path) {
    if (path == "/")
        return path;
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    if (slash == 0)
        return std::string(1, '/');
    return path.substr(0, slash);
}

} // namespace

void setDriveMap(std::map<char, std::string> map) {
    std::map<char, std::string> upper;
    // toNative looks up upper-case letters only. If both 'C' and 'c' are given, 'c' comes later in
    // the map's order and wins.
    for (auto& [letter, folder] : map)
        upper[ansi::upperAscii(letter)] = std::move(folder);
    drives() = std::move(upper);
}

const std::map<char, std::string>& driveMap() {
    return drives();
}

std::string toNative(std::string_view windowsPath) {
    std::string base;
    std::string_view rest = windowsPath;
    bool hasDrive = false;
    // "C:data" resolves like "C:\data", from the mapped folder. An unmapped "X:" stays in the rest
    // and becomes an ordinary component.
    if (rest.size() >= 2 && ansi::isAsciiLetter(static_cast<unsigned char>(rest[0])) &&
        rest[1] == ':') {
        const char letter = ansi::upperAscii(rest[0]);
        const auto found = drives().find(letter);
        if (found != drives().end()) {
            base = found->second.empty() ? std::string("/") : found->second;
            rest.remove_prefix(2);
            hasDrive = true;
        }
    }
    if (!hasDrive) {
        if (!rest.empty() && isSeparator(rest.front())) {
            base.assign(1, '/');
        } else {
            std::error_code error;
            // On failure this is empty, and the result is a relative path.
            base = std::filesystem::current_path(error).string();
        }
    }

    // After the first missing component ".." is appended, not resolved: without a "New" in /srv,
    // "New\..\a" gives "/srv/New/../a".
    bool resolving = true;
    for (const std::string& part : splitComponents(rest)) {
        if (part == ".")
            continue;
        if (part == ".." && resolving) {
            base = parentOf(base);
            continue;
        }
        const std::string name = toFileName(part);
        if (resolving) {
            const std::string match = matchEntry(base, name);
            if (!match.empty()) {
                base = joined(base, match);
                continue;
            }
            resolving = false;
        }
        base = joined(base, name);
    }
    return base;
}

bool fileExists(std::string_view windowsPath) {
    struct stat info {};
    return ::stat(toNative(windowsPath).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool folderExists(std::string_view windowsPath) {
    struct stat info {};
    return ::stat(toNative(windowsPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace winpath
