/*
 * Keeps rows read beyond a cursor call for the next one. A caller asks continues() first, then
 * take(), and reports back with remember() and keep().
 */
#include "store/ReadAhead.h"

namespace store {

bool ReadAhead::continues(const Row& from, bool forward, Clock::time_point now) const {
    return m_active && forward == m_forward && m_generation == generation() &&
           now - m_lastCall < kFreshFor && from.id == m_last.id && from.values == m_last.values;
}

std::vector<Row> ReadAhead::take(int n, Clock::time_point now) {
    std::vector<Row> rows;
    // Age counts from keep(), not from the last call: with a call every 5 ms the walk still
    // continues, but rows kept 20 ms ago are dropped.
    if (now - m_keptAt >= kFreshFor) {
        m_kept.clear();
        return rows;
    }
    while (static_cast<int>(rows.size()) < n && !m_kept.empty()) {
        rows.push_back(std::move(m_kept.front()));
        m_kept.pop_front();
    }
    return rows;
}

void ReadAhead::remember(const Row* last, bool forward, Clock::time_point now) {
    // Without a last row there is nothing to continue from.
    if (!last) {
        clear();
        return;
    }
    m_active = true;
    m_forward = forward;
    m_last = *last;
    m_lastCall = now;
    m_generation = generation();
}

void ReadAhead::keep(std::vector<Row> rows, Clock::time_point now) {
    m_kept.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    m_keptAt = now;
}

void ReadAhead::clear() {
    m_active = false;
    m_kept.clear();
}

} // namespace store
