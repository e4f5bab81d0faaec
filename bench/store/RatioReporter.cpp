#include "RatioReporter.h"

#include <cstdio>
#include <set>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.iterations == 0)
            continue;
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        m_microseconds[run.benchmark_name()] = seconds * 1e6;
    }
}

void RatioReporter::printRatios() const
{
    std::set<std::pair<std::string, std::string>> operations; // (operation, rows)
    for (const auto& [name, us] : m_microseconds) {
        const auto first = name.find('/');
        const auto second = name.find('/', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        operations.insert({name.substr(0, first), name.substr(second + 1)});
    }
    std::printf("\n%-22s %8s %12s %12s %8s %12s\n", "operation", "rows", "store us", "raw us", "ratio", "vs small");
    for (const auto& [operation, rows] : operations) {
        const auto store = m_microseconds.find(operation + "/store/" + rows);
        const auto raw = m_microseconds.find(operation + "/raw/" + rows);
        if (store == m_microseconds.end() || raw == m_microseconds.end())
            continue;
        const auto small = m_microseconds.find(operation + "/store/10000");
        const double vsSmall = small == m_microseconds.end() ? 0 : store->second / small->second;
        std::printf("%-22s %8s %12.1f %12.1f %8.2f %12.2f\n", operation.c_str(), rows.c_str(), store->second,
                    raw->second, store->second / raw->second, vsSmall);
    }
}

} // namespace bench
