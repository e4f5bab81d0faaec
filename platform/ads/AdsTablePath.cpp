#include "ads/AdsTablePath.h"

#include <algorithm>

namespace {
std::string upperAscii(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return result;
}

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}
} // namespace

bool isDictionaryPath(std::string_view connectPath) {
    return upperAscii(connectPath).find(".ADD") != std::string::npos;
}

std::string tableFolder(std::string_view connectPath) {
    std::string folder(connectPath);
    if (folder.size() > 4 && upperAscii(folder.substr(folder.size() - 4)) == ".ADD") {
        const auto slash = folder.find_last_of("\\/");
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
