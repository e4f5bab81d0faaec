// The window of buffered rows around a data set's current row: the rows in the data set's order,
// which of them is current, and the beginning- and end-of-table flags. It reads rows through a
// RowSource and never more than the size a load is given.
// Invariants: an empty window has no current row (active() == -1), else 0 <= active() < size();
// size() <= capacity(), the size the last read of rows was given (an insert may raise it).
#pragma once

#include "db/RecordData.h"

#include <vector>

// Where a window reads its rows: the data set's fetch hooks. Each returns at most n rows.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::vector<TRecordData> fetchFirst(int n) = 0;
    virtual std::vector<TRecordData> fetchLast(int n) = 0; // nearest the end first
    virtual std::vector<TRecordData> fetchAfter(const TRecordData& from, int n) = 0;
    virtual std::vector<TRecordData> fetchBefore(const TRecordData& from,
                                                 int n) = 0; // nearest first
};

class RowWindow {
public:
    const std::vector<TRecordData>& rows() const { return m_rows; }
    int size() const { return static_cast<int>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    int active() const { return m_active; } // the current row's place, -1 when there is none
    int capacity() const { return m_capacity; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    const TRecordData* current() const;

    // Loads, each for `size` rows (at least 1). A failed read leaves the window as it was.
    // The first rows, the first current: bof = true, eof = (no rows).
    void loadFirst(RowSource& source, int size);
    // The last rows, the last current: bof = (no rows), eof = true.
    void loadLast(RowSource& source, int size);
    // The rows around `anchor`, which is current and stands at `place` when enough rows lie
    // before it; rows missing after it (near the end) are made up with more before it.
    // bof = eof = false.
    void loadAround(RowSource& source, int size, const TRecordData& anchor, int place);
    // The same rows read again for a new size around the current row (from the first when
    // there is none), in the current row's place; the flags are kept.
    void resize(RowSource& source, int size);

    // Moves the current row by `distance` (not 0) rows, reading past the window's ends as
    // needed and dropping rows at the other end beyond `size`. Both flags are cleared, and the
    // end that the move ran into is set; an empty window sets both. Returns the distance moved
    // and by how many rows the contents moved (positive: towards the start).
    struct Shift {
        int moved = 0;
        int shifted = 0;
    };
    Shift shift(RowSource& source, int size, int distance);

    // No rows: bof = eof = true.
    void clear();
    void setFlags(bool bof, bool eof);
    void replaceCurrent(TRecordData row);
    // `row` before the current one (first in an empty window) and current; a row beyond `size`
    // drops off the end. The flags are kept.
    void insertAtCurrent(TRecordData row, int size);
    // The last size - 1 rows followed by `row`, which is current: bof = false, eof = true.
    void loadLastThen(RowSource& source, int size, TRecordData row);
    // Takes the current row out; the one after it (else the new last) becomes current.
    void removeCurrent();

private:
    void fillFirst(RowSource& source, int size);
    void fillLast(RowSource& source, int size);
    void fillAround(RowSource& source, int size, const TRecordData& anchor, int place);

    std::vector<TRecordData> m_rows;
    int m_active = -1;
    int m_capacity = 0;
    bool m_bof = true;
    bool m_eof = true;
};
