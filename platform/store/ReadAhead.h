// The cursor's read-ahead, as a client library keeps one: when a call goes on from exactly
// the row the previous call ended on, in the same direction and soon after it, the seek reads
// some rows more and keeps them for the next such call. Kept rows are dropped by any write
// through the same table, by a call that does not go on from the last row, and when they are
// older than kFreshFor, so only a tight walk (many moves in a row) sees rows that another
// connection may have changed in those few milliseconds.
#pragma once

#include "store/Store.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

namespace store {

class ReadAhead {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kFreshFor = std::chrono::milliseconds(20);
    static constexpr int kRows = 64;

    // `writeGeneration` counts the table's writes; null when the table is never written.
    explicit ReadAhead(const std::uint64_t* writeGeneration) : m_writeGeneration(writeGeneration) {}

    // Whether a call from `from` goes on from where the previous call ended.
    bool continues(const Row& from, bool forward, Clock::time_point now) const;
    // Up to n kept rows that follow the last row returned; call only when continues().
    std::vector<Row> take(int n, Clock::time_point now);
    // After a call: the last row it returned (none: the walk hit an end) and, when it read
    // ahead, the rows beyond it.
    void remember(const Row* last, bool forward, Clock::time_point now);
    void keep(std::vector<Row> rows, Clock::time_point now);
    void clear();

private:
    std::uint64_t generation() const { return m_writeGeneration ? *m_writeGeneration : 0; }

    const std::uint64_t* m_writeGeneration;
    bool m_active = false;
    bool m_forward = true;
    Row m_last;
    Clock::time_point m_lastCall{};
    Clock::time_point m_keptAt{};
    std::uint64_t m_generation = 0;
    std::deque<Row> m_kept;
};

} // namespace store
