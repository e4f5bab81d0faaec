// Where a table lies for a connect path. A connect path names a data dictionary by the store's
// rule (store::isDictionaryPath); any other names a folder of free tables. The table's folder
// is the part before the file name when the path is longer than four characters and ends in
// ".ADD", else the path itself, with one final "\" or "/" removed in both cases.
#pragma once

#include "store/Store.h"

#include <string>
#include <string_view>

using store::isDictionaryPath;
std::string tableFolder(std::string_view connectPath);
// The path handed to the store: the bare name on a dictionary, else folder + "\" + name.
std::string tablePath(std::string_view connectPath, std::string_view tableName);
