// The stores the benchmarks run on: practice folders of free tables made by the sample code,
// built once and kept under the build folder (bench-cache/), so later runs start at once.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

// The folder of a practice with `transactions` rows in MWTRN.ADT; made when missing.
std::string practiceFolder(std::int64_t transactions);

// A fresh copy of MWTRN.ADT and MWCAS.ADT of that practice in `target` (made when missing).
void copyPractice(std::int64_t transactions, const std::string& target);

} // namespace bench
