/*
 * Holds a run of neighbouring rows from a RowSource, the index of the current one, and the bof and
 * eof flags. The fill functions replace rows and leave the flags alone; the load functions also
 * set them. shift moves within the rows it has and fetches only what lies beyond an edge. An empty
 * window has index -1.
 */
#include "db/RowWindow.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

void appendRows(std::vector<TRecordData>& to, std::vector<TRecordData>& rows) {
    to.insert(to.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

} // namespace

const TRecordData* RowWindow::current() const {
    if (m_active < 0 || m_active >= size())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(m_active)];
}

void RowWindow::fillFirst(RowSource& source, int size) {
    m_rows = source.fetchFirst(size);
    m_active = m_rows.empty() ? -1 : 0;
    m_capacity = size;
}

void RowWindow::fillLast(RowSource& source, int size) {
    // loadLastThen can ask for zero rows here. fetchLast hands rows over from the end backwards,
    // so they are reversed into window order.
    auto rows = size > 0 ? source.fetchLast(size) : std::vector<TRecordData>{};
    std::reverse(rows.begin(), rows.end());
    m_rows = std::move(rows);
    m_active = this->size() - 1;
    m_capacity = size;
}

void RowWindow::fillAround(RowSource& source, int size, const TRecordData& anchor, int place) {
    // The size must be at least 1 for this range to be valid.
    place = std::clamp(place, 0, size - 1);
    auto above = place > 0 ? source.fetchBefore(anchor, place) : std::vector<TRecordData>{};
    const int wantedBelow = size - 1 - static_cast<int>(above.size());
    auto below =
        wantedBelow > 0 ? source.fetchAfter(anchor, wantedBelow) : std::vector<TRecordData>{};
    // Near the end of the data, rows from above fill the gap. With size 5 and place 2, two rows
    // above and one below leave one missing; it is fetched before the farthest row above, and the
    // anchor lands at index 3. If the first fetch above came up short, there is nothing more to
    // ask for.
    const int missing = size - 1 - static_cast<int>(above.size() + below.size());
    if (missing > 0 && static_cast<int>(above.size()) == place) {
        auto more = source.fetchBefore(above.empty() ? anchor : above.back(), missing);
        appendRows(above, more);
    }
    std::vector<TRecordData> rows;
    rows.reserve(above.size() + 1 + below.size());
    rows.insert(rows.end(), std::make_move_iterator(above.rbegin()),
                std::make_move_iterator(above.rend()));
    const int active = static_cast<int>(rows.size());
    rows.push_back(anchor);
    appendRows(rows, below);
    m_rows = std::move(rows);
    m_active = active;
    m_capacity = size;
}

void RowWindow::loadFirst(RowSource& source, int size) {
    fillFirst(source, size);
    m_bof = true;
    m_eof = m_rows.empty();
}

void RowWindow::loadLast(RowSource& source, int size) {
    fillLast(source, size);
    m_bof = m_rows.empty();
    m_eof = true;
}

void RowWindow::loadAround(RowSource& source, int size, const TRecordData& anchor, int place) {
    fillAround(source, size, anchor, place);
    m_bof = false;
    m_eof = false;
}

// Keeps the current row current, at its old place where the new size allows, and leaves both flags
// as they were.
void RowWindow::resize(RowSource& source, int size) {
    if (m_rows.empty()) {
        fillFirst(source, size);
        return;
    }
    const TRecordData anchor = m_rows[static_cast<std::size_t>(m_active)];
    fillAround(source, size, anchor, m_active);
}

RowWindow::Shift RowWindow::shift(RowSource& source, int size, int distance) {
    // Reaching the first or last row sets no flag; only a fetch that returns fewer rows than
    // wanted does. A distance of 0 just clears both flags.
    m_bof = false;
    m_eof = false;
    Shift result;
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return result;
    }
    // With size 5, five rows, index 3 and distance 4, one step stays inside and three rows are
    // wanted. If two arrive, moved is 3, eof is set, two rows drop off the front, shifted is 2 and
    // the index is 4.
    if (distance > 0) {
        const int inWindow = std::min(distance, this->size() - 1 - m_active);
        m_active += inWindow;
        result.moved = inWindow;
        if (distance > inWindow) {
            const int wanted = distance - inWindow;
            auto rows = source.fetchAfter(m_rows.back(), wanted);
            result.moved += static_cast<int>(rows.size());
            if (static_cast<int>(rows.size()) < wanted)
                m_eof = true;
            appendRows(m_rows, rows);
            if (this->size() > size) {
                result.shifted = this->size() - size;
                m_rows.erase(m_rows.begin(), m_rows.begin() + result.shifted);
            }
            m_active = this->size() - 1;
            m_capacity = size;
        }
    } else {
        const int back = -distance;
        const int inWindow = std::min(back, m_active);
        m_active -= inWindow;
        result.moved = -inWindow;
        if (back > inWindow) {
            const int wanted = back - inWindow;
            auto rows = source.fetchBefore(m_rows.front(), wanted); // nearest first
            result.moved -= static_cast<int>(rows.size());
            if (static_cast<int>(rows.size()) < wanted)
                m_bof = true;
            m_rows.insert(m_rows.begin(), std::make_move_iterator(rows.rbegin()),
                          std::make_move_iterator(rows.rend()));
            if (this->size() > size)
                m_rows.resize(static_cast<std::size_t>(size));
            // The vector still has its length after its elements were moved out. The count is
            // negative because existing rows slid down.
            result.shifted = -static_cast<int>(rows.size());
            m_active = 0;
            m_capacity = size;
        }
    }
    return result;
}

void RowWindow::clear() {
    m_rows.clear();
    m_active = -1;
    m_bof = true;
    m_eof = true;
}

void RowWindow::setFlags(bool bof, bool eof) {
    m_bof = bof;
    m_eof = eof;
}

void RowWindow::replaceCurrent(TRecordData row) {
    // Needs a current row, since the index is not checked.
    m_rows[static_cast<std::size_t>(m_active)] = std::move(row);
}

// The new row takes the current place and pushes the former current row down. In an empty window
// it goes to index 0; in a full one the last row is dropped.
void RowWindow::insertAtCurrent(TRecordData row, int size) {
    const int place = std::max(m_active, 0);
    m_rows.insert(m_rows.begin() + place, std::move(row));
    if (this->size() > size)
        m_rows.pop_back();
    m_active = place;
    m_capacity = std::max(m_capacity, size);
}

void RowWindow::loadLastThen(RowSource& source, int size, TRecordData row) {
    // One row fewer leaves room for the new row at the end.
    fillLast(source, size - 1);
    m_rows.push_back(std::move(row));
    m_active = this->size() - 1;
    m_capacity = size;
    m_bof = false;
    m_eof = true;
}

void RowWindow::removeCurrent() {
    m_rows.erase(m_rows.begin() + m_active);
    // The following row moves into the gap and becomes current. After removing the last row the
    // one before it is current, and an emptied window gets -1.
    m_active = std::min(m_active, size() - 1);
}
