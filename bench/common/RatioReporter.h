// A console reporter that also keeps each benchmark's time per iteration, and at the end
// prints each figure beside its baseline of the same run and beside the same figure on the
// small store. Names are "<operation>/<kind>/<rows>": kind "store" is Brenlo's figure, any
// other kind (raw SQLite, a folder connect, a plain Qt view) is the baseline it is set beside.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // `small` is the row count the "vs small" column divides by.
    explicit RatioReporter(std::int64_t small = 10000) : m_small(small) {}
    void ReportRuns(const std::vector<Run>& runs) override;
    void printRatios() const;

private:
    std::int64_t m_small;
    std::map<std::string, double> m_microseconds; // by benchmark name
};

} // namespace bench
