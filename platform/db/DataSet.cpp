/*
 * Keeps a window of rows around the current row and moves, reloads and resizes it for the attached
 * links. Opening takes the columns from internalOpen(), binds the fields to them and loads the
 * first rows; closing undoes this in closeNow(). Moves call checkBrowseMode() first, then change
 * the window between BeforeScroll and AfterScroll and notify the links before the latter. Field
 * values come from the window, or from the edit buffer for the row being edited. The record count
 * and number are cached until forgetCounts().
 */
#include "db/DataSet.h"

#include "db/DBError.h"
#include "db/DataSetImpl.h"
#include "db/DataSource.h"
#include "db/FieldFactory.h"
#include "db/Invariant.h"

#include "ansi/CodePage.h"

#include <algorithm>
#include <limits>
#include <utility>

using ansi::toAnsi;

namespace {

// Whether a persistent field of kind `field` may show a column of kind `column`.
bool acceptsColumn(TFieldType field, TFieldType column) {
    // Integer and auto-increment stand for each other in both directions, and so do float and
    // currency. Any other kind must match exactly, so an integer field on a float column is
    // refused.
    switch (field) {
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
        return column == TFieldType::ftInteger || column == TFieldType::ftAutoInc;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return column == TFieldType::ftFloat || column == TFieldType::ftCurrency;
    default:
        return field == column;
    }
}

} // namespace

TDataSet::TDataSet(QObject* owner) : QObject(owner), d(std::make_unique<Impl>(*this)) {}

// The subclass has closed already (closeForDestruction); here only the bonds are cut.
TDataSet::~TDataSet() {
    // Fields added by the program are only unbound, since this class deletes just the default ones
    // it created. The back pointer is cleared before the delete so that the list is not changed
    // while the loop runs over it.
    for (TField* field : m_fields) {
        field->m_dataSet = nullptr;
        field->m_fieldNo = -1;
        if (field->m_isDefault)
            delete field;
    }
    m_fields.clear();
    for (TDataLink* link : d->links) {
        // The source may already point to another data set; only a pointer to this one is cut.
        if (TDataSource* source = link->dataSource(); source && source->m_dataSet == this)
            source->m_dataSet = nullptr;
    }
}

void TDataSet::checkInvariants() const {
#ifdef BRENLO_CHECK_INVARIANTS
    const RowWindow& window = d->window;
    // An empty window has no active row, which is written as -1; otherwise the active index lies
    // inside the window.
    BRENLO_CHECK(window.empty() ? window.active() == -1
                                : window.active() >= 0 && window.active() < window.size());
    BRENLO_CHECK(window.size() <= window.capacity());
    const bool editing = m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert;
    // The edit buffer exists exactly while the state is dsEdit or dsInsert.
    BRENLO_CHECK(d->edit.has_value() == editing);
    BRENLO_CHECK(!d->edit || d->edit->isInsert() == (m_state == TDataSetState::dsInsert));
    BRENLO_CHECK(!d->edit || d->edit->values.size() == m_fieldDefs.size());
    BRENLO_CHECK(!d->edit || !window.empty()); // the row being edited stands in the window
    BRENLO_CHECK(!m_modified || d->edit);
    BRENLO_CHECK(active() || (window.empty() && window.bof() && window.eof()));
#endif
}

// --- links --------------------------------------------------------------------------------

void TDataSet::attachLink(TDataLink* link) {
    // Attaching the same link twice keeps one entry. The window is sized again afterwards, since
    // the link may show more rows than it holds.
    if (std::find(d->links.begin(), d->links.end(), link) == d->links.end())
        d->links.push_back(link);
    bufferCountChanged();
}

void TDataSet::detachLink(TDataLink* link) {
    std::erase(d->links, link);
}

void TDataSet::updateRecord() {
    notifyLinks(&TDataLink::updateData);
}

int TDataSet::windowRowCount() const {
    return d->window.size();
}

int TDataSet::activeWindowRow() const {
    return d->window.active();
}

int TDataSet::windowSize() const {
    // Starts at 1 so that the current row is held even without links. Links showing 10 and 25 rows
    // give 25.
    int size = 1;
    for (const TDataLink* link : d->links)
        size = std::max(size, link->bufferCount());
    return size;
}

// --- the window ---------------------------------------------------------------------------

void TDataSet::resyncAt(const std::optional<TRecordData>& row) {
    if (row) {
        // The row takes the window place of the old active row, so that the display does not jump.
        // An empty window has -1 there, which becomes place 0.
        reloadAround(*row, std::max(d->window.active(), 0));
        return;
    }
    const StateChange change(*this);
    d->window.loadFirst(*d, windowSize());
    d->forgetCounts();
    notifyLinks(&TDataLink::dataSetChanged);
}

void TDataSet::reloadAround(const TRecordData& row, int place) {
    const StateChange change(*this);
    d->window.loadAround(*d, windowSize(), row, place);
    d->forgetCounts();
    notifyLinks(&TDataLink::dataSetChanged);
}

// Finds a new current row after `gone` has disappeared. The row after it is preferred, then the
// one before: of A, B, C, losing B leads to C and losing C leads to B. When neither exists, the
// window is emptied. `gone` serves only as a position here, so the row itself need not exist any
// more.
void TDataSet::resyncNear(const TRecordData& gone) {
    auto near = fetchAfter(gone, 1);
    if (near.empty())
        near = fetchBefore(gone, 1);
    if (!near.empty()) {
        resyncAt(near.front());
        return;
    }
    d->window.clear();
    d->forgetCounts();
    notifyLinks(&TDataLink::dataSetChanged);
}

const TRecordData* TDataSet::currentRecord() const {
    return d->window.current();
}

void TDataSet::bufferCountChanged() {
    const StateChange change(*this);
    if (!active() || d->edit)
        return; // a window being edited keeps its rows; the next move sizes it
    const int size = windowSize();
    if (d->window.size() == size)
        return;
    d->window.resize(*d, size);
    notifyLinks(&TDataLink::dataSetChanged);
}

// --- open and close -----------------------------------------------------------------------

void TDataSet::setActive(bool value) {
    const StateChange change(*this);
    if (value == active())
        return;
    if (!value) {
        // A modified pending row is posted, never dropped: a failed post raises here and the
        // data set stays open with the row pending.
        if (d->edit) {
            // Must come before the test of m_modified, because the links hand over input they
            // still hold and that may modify the row.
            updateRecord();
            if (m_modified)
                post();
            else
                forceEndEdit();
        }
        fire(BeforeClose, this);
        closeNow();
        fire(AfterClose, this);
        return;
    }

    fire(BeforeOpen, this);
    // Outside the try block: when opening itself fails, no field is bound yet and the state is
    // still inactive.
    m_fieldDefs = internalOpen();
    try {
        bindFields();
        m_state = TDataSetState::dsBrowse;
        d->window.loadFirst(*d, windowSize());
    } catch (...) {
        // Unbinds the fields and releases what internalOpen() acquired, so that a failed open
        // leaves the data set closed and it can be opened again.
        closeNow();
        throw;
    }
    notifyLinks(&TDataLink::activeChanged);
    fire(AfterOpen, this);
    // An empty result has no current row to announce.
    if (!d->window.empty())
        fire(AfterScroll, this);
}

void TDataSet::bindFields() {
    // Without fields of its own the data set creates one for each column, in column order. They
    // are marked as default, so closeNow() deletes them and the next open builds them from the
    // columns found then.
    if (m_fields.empty()) {
        for (size_t i = 0; i < m_fieldDefs.size(); ++i) {
            const TFieldDef& def = m_fieldDefs[i];
            TField* field = createDefaultField(def.dataType, this);
            field->setFieldName(ansi::CodePage::current().toUnicode(def.name));
            field->setSize(def.dataType == TFieldType::ftString ? def.size : 0);
            field->m_isDefault = true;
            field->m_dataSet = this;
            field->m_fieldNo = static_cast<int>(i);
            m_fields.push_back(field);
        }
        return;
    }
    for (TField* field : m_fields) {
        // Fields that were added beforehand are matched by name, not by position. The reset to -1
        // is what reveals a missing column after the search; with two columns of the same name the
        // first is taken.
        field->m_fieldNo = -1;
        for (size_t i = 0; i < m_fieldDefs.size(); ++i) {
            const QString columnName = ansi::CodePage::current().toUnicode(m_fieldDefs[i].name);
            if (columnName.compare(field->fieldName(), Qt::CaseInsensitive) == 0) {
                field->m_fieldNo = static_cast<int>(i);
                break;
            }
        }
        if (field->m_fieldNo < 0)
            throw EDatabaseError(toAnsi(name()),
                                 "Field '" + toAnsi(field->fieldName()) + "' not found");
        const TFieldType column = m_fieldDefs[field->m_fieldNo].dataType;
        if (!acceptsColumn(field->dataType(), column)) {
            const std::string fieldName = toAnsi(field->fieldName());
            // A refused field must not stay bound to a column of the wrong kind.
            field->m_fieldNo = -1;
            throw EDatabaseError(toAnsi(name()),
                                 "Type mismatch for field '" + fieldName +
                                     "', expecting: " + fieldTypeName(field->dataType()) +
                                     " actual: " + fieldTypeName(column));
        }
    }
}

void TDataSet::closeNow() noexcept {
    // Taken before the state is reset: after an open that failed while binding, the links never
    // heard of it and are not notified.
    const bool wasActive = active();
    forceEndEdit();
    try {
        internalClose();
    } catch (...) {
        // the subclass drops its handles in any case; nothing is left to undo
    }
    // Default fields are deleted, while the others stay in their order, unbound, for the next
    // open.
    std::vector<TField*> kept;
    for (TField* field : m_fields) {
        field->m_fieldNo = -1;
        if (field->m_isDefault) {
            field->m_dataSet = nullptr; // so that its destructor leaves m_fields alone
            delete field;
        } else {
            kept.push_back(field);
        }
    }
    m_fields = std::move(kept);
    m_fieldDefs.clear();
    d->window.clear();
    d->forgetCounts();
    // Set before the links are notified, so that they find the data set already closed.
    m_state = TDataSetState::dsInactive;
    m_modified = false;
    if (wasActive) {
        try {
            notifyLinks(&TDataLink::activeChanged);
        } catch (...) {
            // a control that fails to redraw must not keep the data set open
        }
    }
}

// Closes without posting: a pending row is dropped, and neither BeforeClose nor AfterClose is
// fired, unlike with setActive(false).
void TDataSet::forceClose() noexcept {
    const StateChange change(*this);
    if (active())
        closeNow();
}

// To be called from the subclass's destructor, because closing needs the subclass's
// internalClose(), which is out of reach once ~TDataSet() runs.
void TDataSet::closeForDestruction() noexcept {
    const StateChange change(*this);
    if (!active())
        return;
    // Best effort: a modified row is posted. When that post fails there is no one left to
    // raise the error to, so only here the pending row is lost.
    try {
        if (d->edit) {
            updateRecord();
            if (m_modified)
                post();
        }
    } catch (...) {
    }
    closeNow();
}

// --- fields -------------------------------------------------------------------------------

TField* TDataSet::findField(const QString& fieldName) const {
    // Names match without regard to case, and the first field in list order wins. A name that is
    // not found gives nullptr here and an exception in fieldByName().
    for (TField* field : m_fields) {
        if (field->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

TField* TDataSet::fieldByName(const QString& fieldName) const {
    if (TField* field = findField(fieldName))
        return field;
    throw EDatabaseError(toAnsi(name()), "Field '" + toAnsi(fieldName) + "' not found");
}

void TDataSet::addField(TField* field) {
    // Fields are bound to columns only during opening, so one added later would have no column.
    if (active())
        throw EDatabaseError(toAnsi(name()), "Cannot perform this operation on an open dataset");
    if (std::find(m_fields.begin(), m_fields.end(), field) == m_fields.end())
        m_fields.push_back(field);
}

void TDataSet::removeField(TField* field) noexcept {
    std::erase(m_fields, field);
}

TValue TDataSet::fieldValue(const TField* field) const {
    return fieldValueAt(field, d->window.active());
}

TValue TDataSet::fieldValueAt(const TField* field, int windowRow) const {
    // Gives null instead of an error for a field without a column or a row outside the window,
    // which includes the -1 of an empty window.
    if (!field || field->m_fieldNo < 0 || windowRow < 0 || windowRow >= d->window.size())
        return TValue{};
    const auto column = static_cast<size_t>(field->m_fieldNo);
    // The active row shows its pending values while it is edited; the other rows show what was
    // fetched.
    if (d->edit && windowRow == d->window.active())
        return column < d->edit->values.size() ? d->edit->values[column] : TValue{};
    const auto& values = d->window.rows()[static_cast<size_t>(windowRow)].values;
    return column < values.size() ? values[column] : TValue{};
}

// --- moves --------------------------------------------------------------------------------

void TDataSet::checkActive() const {
    if (!active())
        throw EDatabaseError(toAnsi(name()), "Cannot perform this operation on a closed dataset");
}

bool TDataSet::bof() const {
    return d->window.bof();
}

bool TDataSet::eof() const {
    return d->window.eof();
}

bool TDataSet::isEmpty() const {
    return !active() || (d->window.empty() && !d->edit);
}

void TDataSet::first() {
    const StateChange change(*this);
    checkBrowseMode();
    fire(BeforeScroll, this);
    // The cached counts are kept, since a move changes no rows; recNo() notices the new row by its
    // bookmark.
    d->window.loadFirst(*d, windowSize());
    notifyLinks(&TDataLink::dataSetChanged);
    fire(AfterScroll, this);
}

void TDataSet::last() {
    const StateChange change(*this);
    checkBrowseMode();
    fire(BeforeScroll, this);
    d->window.loadLast(*d, windowSize());
    notifyLinks(&TDataLink::dataSetChanged);
    fire(AfterScroll, this);
}

void TDataSet::next() {
    moveBy(1);
}

void TDataSet::prior() {
    moveBy(-1);
}

int TDataSet::moveBy(int distance) {
    const StateChange change(*this);
    // A move of INT_MIN rows has no positive twin; it goes as far as INT_MAX would.
    distance = std::max(distance, -std::numeric_limits<int>::max());
    checkBrowseMode();
    // Tested after checkBrowseMode(), so that the window's ends are judged as that call leaves
    // them. No event is fired when there is nowhere to go.
    if (distance == 0 || (distance > 0 && eof()) || (distance < 0 && bof()))
        return 0;
    fire(BeforeScroll, this);
    const int size = windowSize();
    const RowWindow::Shift shift = d->window.shift(*d, size, distance);
    // A shift smaller than the window leaves some rows on display, so the links can scroll. With
    // 10 rows, a shift of 3 keeps 7 of them, while a shift of 10 replaces them all and needs a
    // full redraw.
    if (shift.shifted > -size && shift.shifted < size)
        notifyLinks(&TDataLink::dataSetScrolled, shift.shifted);
    else
        notifyLinks(&TDataLink::dataSetChanged);
    fire(AfterScroll, this);
    return shift.moved;
}

std::int64_t TDataSet::bookmark() const {
    const TRecordData* row = currentRecord();
    // 0 means no bookmark: there is no current row, or it is a new one that is not stored yet.
    return row && !d->inserting() ? row->bookmark : 0;
}

// Lists the bookmarks of the rows that follow the current one, without moving it or touching the
// window.
std::vector<std::int64_t> TDataSet::bookmarksAhead() {
    std::vector<std::int64_t> ahead;
    const TRecordData* current = currentRecord();
    if (!active() || !current)
        return ahead;
    // Where the walk goes on from: the current row as stored (not its edited values); for a
    // new row, the row it was inserted before, which itself follows it.
    TRecordData last;
    if (d->inserting()) {
        // Nothing follows an appended row, nor a new row that has no row to return to.
        if (d->edit->appended || !d->edit->returnTo)
            return ahead;
        last = *d->edit->returnTo;
        ahead.push_back(last.bookmark);
    } else if (d->edit && d->edit->original) {
        last = *d->edit->original;
    } else {
        last = *current;
    }
    constexpr int kBatch = 256;
    for (;;) {
        const std::vector<TRecordData> rows = fetchAfter(last, kBatch);
        for (const TRecordData& row : rows)
            ahead.push_back(row.bookmark);
        // A short batch marks the end. With 600 rows ahead the batches are 256, 256 and 88; with
        // exactly 512, a third and empty one ends the walk.
        if (static_cast<int>(rows.size()) < kBatch)
            break;
        last = rows.back();
    }
    return ahead;
}

void TDataSet::gotoBookmark(std::int64_t target) {
    const StateChange change(*this);
    checkBrowseMode();
    fire(BeforeScroll, this);
    const auto row = fetchBookmark(target);
    // The window is still untouched at this point, so a bookmark that is not found leaves the
    // current row in place.
    if (!row)
        throw EDatabaseError(toAnsi(name()), "Record not found");
    const int size = windowSize();
    // Places the row in the middle of the window: of 11 rows it takes index 5, with 5 rows on
    // either side where the data has them.
    d->window.loadAround(*d, size, *row, size / 2);
    notifyLinks(&TDataLink::dataSetChanged);
    fire(AfterScroll, this);
}

void TDataSet::refresh() {
    const StateChange change(*this);
    checkBrowseMode();
    d->forgetCounts();
    const TRecordData* current = currentRecord();
    if (!current) {
        resyncAt(std::nullopt);
        return;
    }
    // A copy, because `current` points into the window, whose rows are replaced by the reload.
    const TRecordData old = *current;
    // Fetched again rather than reused, so that the window is built around the row's present
    // values.
    if (auto fresh = fetchBookmark(old.bookmark)) {
        resyncAt(*fresh);
        return;
    }
    // The current row was deleted elsewhere.
    resyncNear(old);
}

// --- counts -------------------------------------------------------------------------------

std::int64_t TDataSet::recordCount() {
    if (!active())
        return 0;
    // The subclass is asked once; the answer holds until forgetCounts().
    if (!d->recordCount)
        d->recordCount = internalRecordCount();
    return *d->recordCount;
}

// Counts from 1, and gives -1 without a current row or for a new row. The place is cached together
// with the bookmark it belongs to, so a move to another row makes it stale by itself.
std::int64_t TDataSet::recNo() {
    const TRecordData* row = currentRecord();
    if (!row || d->inserting())
        return -1;
    if (!d->recNo || d->recNo->first != row->bookmark)
        d->recNo = std::make_pair(row->bookmark, placeOf(*row));
    return d->recNo->second;
}

// A row near either end has its place from the few rows between it and that end (near the
// end: the count less the rows after it); only a row far from both asks the subclass, whose
// answer counts every row before it.
std::int64_t TDataSet::placeOf(const TRecordData& row) {
    constexpr int kNearAnEnd = 256;
    const auto before = fetchBefore(row, kNearAnEnd);
    // Fewer rows than asked for means that the start was reached: 9 rows before give place 10. A
    // full batch says only that there are at least 256.
    if (static_cast<int>(before.size()) < kNearAnEnd)
        return static_cast<std::int64_t>(before.size()) + 1;
    const auto after = fetchAfter(row, kNearAnEnd);
    // With 1000 records and 20 rows after this one, the place is 980.
    if (static_cast<int>(after.size()) < kNearAnEnd)
        return recordCount() - static_cast<std::int64_t>(after.size());
    return internalRecNo(row);
}
