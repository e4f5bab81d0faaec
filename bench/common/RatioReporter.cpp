/*
 * Collects one time per benchmark while the usual console output goes on, then prints a comparison
 * table from those times. ReportRuns fills the map in microseconds and printRatios only reads it,
 * so the table has to be printed after the benchmarks have run. The name is the only link between
 * figures: operation and rows must match as text for a baseline to be found.
 */
#include "RatioReporter.h"

#include <cstdio>
#include <optional>
#include <set>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    // One figure per benchmark: the run itself, or the median of its repetitions.
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // A median arrives under the same run name as its repetitions and after them, so it
        // overwrites their entry in the map.
        if ((run.run_type == Run::RT_Iteration && run.iterations > 0) || median) {
            const double seconds =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            std::string name = run.run_name.str();
            // A fixed iteration count becomes part of the name:
            // "LastRow/qt-sql/10000/iterations:10" is cut to "LastRow/qt-sql/10000", or its rows
            // part would not equal the store's "10000".
            if (const auto extra = name.find("/iterations:"); extra != std::string::npos)
                name.erase(extra);
            m_microseconds[name] = seconds * 1e6;
        }
    }
}

void RatioReporter::printRatios() const {
    struct Parts {
        std::string operation, kind, rows;
    };
    auto split = [](const std::string& name) -> std::optional<Parts> {
        const auto first = name.find('/');
        const auto second = first == std::string::npos ? first : name.find('/', first + 1);
        if (second == std::string::npos)
            return std::nullopt;
        return Parts{name.substr(0, first), name.substr(first + 1, second - first - 1),
                     name.substr(second + 1)};
    };
    std::printf("\n%-26s %8s %12s %12s %-10s %8s %9s\n", "operation", "rows", "store us",
                "baseline us", "baseline", "ratio", "vs small");
    for (const auto& [name, us] : m_microseconds) {
        const auto parts = split(name);
        if (!parts || parts->kind != "store")
            continue;
        std::string baselineKind = "-";
        double baseline = 0;
        // With several baselines for one operation and row count, the last in name order is the
        // one shown.
        for (const auto& [other, otherUs] : m_microseconds) {
            const auto o = split(other);
            if (o && o->operation == parts->operation && o->rows == parts->rows &&
                o->kind != "store") {
                baselineKind = o->kind;
                baseline = otherUs;
            }
        }
        char ratio[32] = "-";
        if (baseline > 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", us / baseline);
        char vsSmall[32] = "-";
        const auto small =
            m_microseconds.find(parts->operation + "/store/" + std::to_string(m_small));
        if (small != m_microseconds.end() && small->first != name)
            std::snprintf(vsSmall, sizeof vsSmall, "%.2f", us / small->second);
        std::printf("%-26s %8s %12.1f %12.1f %-10s %8s %9s\n", parts->operation.c_str(),
                    parts->rows.c_str(), us, baseline, baselineKind.c_str(), ratio, vsSmall);
    }
}

} // namespace bench
