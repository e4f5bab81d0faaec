// The alternative a user would otherwise pick for browsing the transactions: Qt's own
// QSqlQueryModel and QTableView over the same MWTRN.ADT file through Qt's SQLite driver, with
// the same seven columns, in the same window size. Time to the first screen, to the last row
// (the model fetches rows in batches as the view asks; Ctrl+End reaches the true last row only
// once every row is fetched), and the memory that takes.
#pragma once

#include <cstdint>
#include <string>

namespace sqlmodelbench {

void registerBenchmarks(std::int64_t rows, const std::string& tableFile);
// In a fresh process: open, first screen, to the last row. Prints "<before KiB> <after KiB> <peak
// KiB>".
int memoryProbe(const std::string& tableFile);

} // namespace sqlmodelbench
