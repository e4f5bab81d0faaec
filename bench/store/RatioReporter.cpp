/*
 * Keeps one time per benchmark while runs are reported, then pairs store and raw times by
 * operation and row count in a closing table. ReportRuns fills the map that printRatios reads, so
 * the ratios are printed after the benchmarks have run.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <set>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    // One figure per benchmark: the run itself, or the median of its repetitions.
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if ((run.run_type == Run::RT_Iteration && run.iterations > 0) || median) {
            // The adjusted time is per iteration in the run's own unit: 250 at a microsecond unit
            // is 0.00025 s, kept as 250. A median has the same run name as its repetitions and
            // replaces their figure.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_microseconds[run.run_name.str()] = seconds * 1e6;
        }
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
        const auto third = name.find('/', second + 1); // "/iterations:N" may follow
        // "FillProvider/raw/1000000/iterations:3" gives ("FillProvider", "1000000"), and its store
        // twin gives the same pair, which the set keeps once.
        operations.insert({name.substr(0, first), name.substr(second + 1, third == std::string::npos
                                                                             ? std::string::npos
                                                                             : third - second - 1)});
    }
    std::printf("\n%-22s %8s %12s %12s %8s %12s\n", "operation", "rows", "store us", "raw us", "ratio", "vs small");
    for (const auto& [operation, rows] : operations) {
        // Matches by prefix, so a name with "/iterations:3" at its end is still found.
        const auto find = [this](const std::string& prefix) {
            auto it = m_microseconds.lower_bound(prefix);
            return it != m_microseconds.end() && it->first.rfind(prefix, 0) == 0 ? it : m_microseconds.end();
        };
        const auto store = find(operation + "/store/" + rows);
        const auto raw = find(operation + "/raw/" + rows);
        // An operation with no raw side, such as one measured against "folder", gets no row.
        if (store == m_microseconds.end() || raw == m_microseconds.end())
            continue;
        const auto small = m_microseconds.find(operation + "/store/10000");
        char vsSmall[32] = "-";
        if (small != m_microseconds.end())
            std::snprintf(vsSmall, sizeof vsSmall, "%.2f", store->second / small->second);
        std::printf("%-22s %8s %12.1f %12.1f %8.2f %12s\n", operation.c_str(), rows.c_str(), store->second,
                    raw->second, store->second / raw->second, vsSmall);
    }
}

} // namespace bench
