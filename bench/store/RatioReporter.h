// A console reporter that also keeps each benchmark's time per iteration, and at the end
// prints each store figure beside its raw-SQLite baseline and beside the same figure on the
// small store. Names are "<operation>/<store|raw>/<rows>".
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void printRatios() const;

private:
    std::map<std::string, double> m_microseconds; // by benchmark name
};

} // namespace bench
