/*
 * Derives the folder of a connect path and joins it with a table name unless the path is a
 * dictionary's.
 */
#include "ads/AdsTablePath.h"

#include "ansi/CodePage.h"

namespace {
bool isSeparator(char c) {
    return c == '\\' || c == '/';
}
} // namespace

std::string tableFolder(std::string_view connectPath) {
    std::string folder(connectPath);
    if (folder.size() > 4 && ansi::upperAscii(folder.substr(folder.size() - 4)) == ".ADD") {
        const auto slash = folder.find_last_of("\\/");
        // "C:\data\MAIN.ADD" is cut to "C:\data\" and loses its final separator below; "MAIN.ADD"
        // has no folder and gives an empty string.
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    if (!folder.empty() && isSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

std::string tablePath(std::string_view connectPath, std::string_view tableName) {
    if (isDictionaryPath(connectPath))
        return std::string(tableName);
    return tableFolder(connectPath) + "\\" + std::string(tableName);
}
