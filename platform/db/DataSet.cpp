#include "db/DataSet.h"

#include "db/DBError.h"
#include "db/DataSource.h"
#include "db/FieldFactory.h"

#include "ansi/CodePage.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

std::string ansiText(const QString& text) {
    return ansi::CodePage::current().fromUnicode(text);
}

// Whether a persistent field of kind `field` may show a column of kind `column`.
bool acceptsColumn(TFieldType field, TFieldType column) {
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

// The edit buffer of the current row: the row as it was read when the edit began (none for a
// new row), the values as edited, which of them were written, and the operation. Cancel
// restores from `original`; post writes exactly the changed values.
struct EditBuffer {
    enum class Operation { Update, Insert };
    Operation operation = Operation::Update;
    std::optional<TRecordData> original;
    std::vector<TValue> values;
    std::vector<bool> changed;
    // Insert only: the row that was current before (it is current again after a cancel), and
    // whether the new row was appended at the end; the flags to restore on cancel.
    std::optional<TRecordData> returnTo;
    bool appended = false;
    bool bofBefore = true;
    bool eofBefore = true;
};

struct TDataSet::Impl {
    // The buffered rows around the current one, in the data set's order. While inserting, the
    // new row's place holds a row with bookmark 0 whose values live in `edit`.
    std::vector<TRecordData> window;
    int active = -1; // the current row's place in `window`, -1 when there is none
    std::optional<EditBuffer> edit;
    std::vector<TDataLink*> links;
    // Costly answers of the subclass, asked for lazily and kept until the rows change.
    std::optional<std::int64_t> recordCount;
    std::optional<std::pair<std::int64_t, std::int64_t>> recNo; // bookmark, place

    void forgetCounts() {
        recordCount.reset();
        recNo.reset();
    }
};

TDataSet::TDataSet(QObject* owner) : QObject(owner), d(std::make_unique<Impl>()) {}

// The subclass has closed already (closeForDestruction); here only the bonds are cut.
TDataSet::~TDataSet() {
    for (TField* field : m_fields) {
        field->m_dataSet = nullptr;
        field->m_fieldNo = -1;
        if (field->m_isDefault)
            delete field;
    }
    m_fields.clear();
    for (TDataLink* link : d->links) {
        if (TDataSource* source = link->dataSource(); source && source->m_dataSet == this)
            source->m_dataSet = nullptr;
    }
}

// --- notifications ------------------------------------------------------------------------

namespace {
template <typename Call> void forEachLink(const std::vector<TDataLink*>& links, Call call) {
    const std::vector<TDataLink*> copy = links; // a handler may attach or detach links
    for (TDataLink* link : copy)
        call(link);
}

void fire(const TDataSetNotifyEvent& event, TDataSet* dataSet) {
    if (event)
        event(dataSet);
}
} // namespace

void TDataSet::attachLink(TDataLink* link) {
    if (std::find(d->links.begin(), d->links.end(), link) == d->links.end())
        d->links.push_back(link);
    bufferCountChanged();
}

void TDataSet::detachLink(TDataLink* link) {
    std::erase(d->links, link);
}

void TDataSet::updateRecord() {
    forEachLink(d->links, [](TDataLink* link) { link->updateData(); });
}

int TDataSet::windowRowCount() const {
    return static_cast<int>(d->window.size());
}

int TDataSet::activeWindowRow() const {
    return d->active;
}

// --- the window ---------------------------------------------------------------------------

namespace {
int largestBufferCount(const std::vector<TDataLink*>& links) {
    int size = 1;
    for (const TDataLink* link : links)
        size = std::max(size, link->bufferCount());
    return size;
}
} // namespace

// Fills the window around `anchor` so that it stands at `place` when enough rows lie before it;
// rows missing after it (near the end) are made up with more rows before it.
static void
loadWindowAround(std::vector<TRecordData>& window, int& active, int size, const TRecordData& anchor,
                 int place,
                 const std::function<std::vector<TRecordData>(const TRecordData&, int)>& before,
                 const std::function<std::vector<TRecordData>(const TRecordData&, int)>& after) {
    place = std::clamp(place, 0, size - 1);
    std::vector<TRecordData> above = place > 0 ? before(anchor, place) : std::vector<TRecordData>{};
    const int wantedBelow = size - 1 - static_cast<int>(above.size());
    std::vector<TRecordData> below =
        wantedBelow > 0 ? after(anchor, wantedBelow) : std::vector<TRecordData>{};
    const int missing = size - 1 - static_cast<int>(above.size() + below.size());
    if (missing > 0 && static_cast<int>(above.size()) == place) {
        auto more = before(above.empty() ? anchor : above.back(), missing);
        above.insert(above.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    }
    window.clear();
    window.reserve(above.size() + 1 + below.size());
    window.insert(window.end(), std::make_move_iterator(above.rbegin()),
                  std::make_move_iterator(above.rend()));
    active = static_cast<int>(window.size());
    window.push_back(anchor);
    window.insert(window.end(), std::make_move_iterator(below.begin()),
                  std::make_move_iterator(below.end()));
}

void TDataSet::resyncAt(const std::optional<TRecordData>& row) {
    const int size = largestBufferCount(d->links);
    if (row) {
        loadWindowAround(
            d->window, d->active, size, *row, std::max(d->active, 0),
            [this](const TRecordData& from, int n) { return fetchBefore(from, n); },
            [this](const TRecordData& from, int n) { return fetchAfter(from, n); });
        m_bof = false;
        m_eof = false;
    } else {
        d->window = fetchFirst(size);
        d->active = d->window.empty() ? -1 : 0;
        m_bof = true;
        m_eof = d->window.empty();
    }
    d->forgetCounts();
    forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
}

const TRecordData* TDataSet::currentRecord() const {
    if (d->active < 0 || d->active >= static_cast<int>(d->window.size()))
        return nullptr;
    return &d->window[d->active];
}

void TDataSet::bufferCountChanged() {
    if (!active() || d->edit)
        return; // a window being edited keeps its rows; the next move sizes it
    const int size = largestBufferCount(d->links);
    if (static_cast<int>(d->window.size()) == size)
        return;
    if (d->window.empty()) {
        d->window = fetchFirst(size);
        d->active = d->window.empty() ? -1 : 0;
    } else {
        const TRecordData current = d->window[d->active];
        loadWindowAround(
            d->window, d->active, size, current, d->active,
            [this](const TRecordData& from, int n) { return fetchBefore(from, n); },
            [this](const TRecordData& from, int n) { return fetchAfter(from, n); });
    }
    forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
}

// --- open and close -----------------------------------------------------------------------

void TDataSet::setActive(bool value) {
    if (value == active())
        return;
    if (!value) {
        // A modified pending row is posted, never dropped: a failed post raises here and the
        // data set stays open with the row pending.
        if (d->edit) {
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
    m_fieldDefs = internalOpen();
    try {
        bindFields();
        m_state = TDataSetState::dsBrowse;
        d->window = fetchFirst(largestBufferCount(d->links));
        d->active = d->window.empty() ? -1 : 0;
        m_bof = true;
        m_eof = d->window.empty();
    } catch (...) {
        closeNow();
        throw;
    }
    forEachLink(d->links, [](TDataLink* link) { link->activeChanged(); });
    fire(AfterOpen, this);
    if (!d->window.empty())
        fire(AfterScroll, this);
}

void TDataSet::bindFields() {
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
        field->m_fieldNo = -1;
        for (size_t i = 0; i < m_fieldDefs.size(); ++i) {
            const QString columnName = ansi::CodePage::current().toUnicode(m_fieldDefs[i].name);
            if (columnName.compare(field->fieldName(), Qt::CaseInsensitive) == 0) {
                field->m_fieldNo = static_cast<int>(i);
                break;
            }
        }
        if (field->m_fieldNo < 0)
            throw EDatabaseError(ansiText(name()),
                                 "Field '" + ansiText(field->fieldName()) + "' not found");
        const TFieldType column = m_fieldDefs[field->m_fieldNo].dataType;
        if (!acceptsColumn(field->dataType(), column)) {
            const std::string fieldName = ansiText(field->fieldName());
            field->m_fieldNo = -1;
            throw EDatabaseError(ansiText(name()),
                                 "Type mismatch for field '" + fieldName +
                                     "', expecting: " + fieldTypeName(field->dataType()) +
                                     " actual: " + fieldTypeName(column));
        }
    }
}

// Ends the pending edit or insert without writing and without events (close and destruction).
void TDataSet::forceEndEdit() noexcept {
    if (!d->edit)
        return;
    const EditBuffer buffer = std::move(*d->edit);
    d->edit.reset();
    m_modified = false;
    m_state = TDataSetState::dsBrowse;
    if (buffer.operation == EditBuffer::Operation::Update && buffer.original) {
        try {
            internalCancel(*buffer.original);
        } catch (...) {
            // the lock dies with the table handle, which the close that follows drops
        }
    }
}

void TDataSet::closeNow() noexcept {
    const bool wasActive = active();
    forceEndEdit();
    try {
        internalClose();
    } catch (...) {
        // the subclass drops its handles in any case; nothing is left to undo
    }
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
    d->active = -1;
    d->forgetCounts();
    m_state = TDataSetState::dsInactive;
    m_bof = true;
    m_eof = true;
    m_modified = false;
    if (wasActive) {
        try {
            forEachLink(d->links, [](TDataLink* link) { link->activeChanged(); });
        } catch (...) {
            // a control that fails to redraw must not keep the data set open
        }
    }
}

void TDataSet::forceClose() noexcept {
    if (active())
        closeNow();
}

void TDataSet::closeForDestruction() noexcept {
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
    for (TField* field : m_fields) {
        if (field->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return field;
    }
    return nullptr;
}

TField* TDataSet::fieldByName(const QString& fieldName) const {
    if (TField* field = findField(fieldName))
        return field;
    throw EDatabaseError(ansiText(name()), "Field '" + ansiText(fieldName) + "' not found");
}

void TDataSet::addField(TField* field) {
    if (active())
        throw EDatabaseError(ansiText(name()), "Cannot perform this operation on an open dataset");
    if (std::find(m_fields.begin(), m_fields.end(), field) == m_fields.end())
        m_fields.push_back(field);
}

void TDataSet::removeField(TField* field) noexcept {
    std::erase(m_fields, field);
}

TValue TDataSet::fieldValue(const TField* field) const {
    return fieldValueAt(field, d->active);
}

TValue TDataSet::fieldValueAt(const TField* field, int windowRow) const {
    if (!field || field->m_fieldNo < 0 || windowRow < 0 ||
        windowRow >= static_cast<int>(d->window.size()))
        return TValue{};
    const auto column = static_cast<size_t>(field->m_fieldNo);
    if (d->edit && windowRow == d->active)
        return column < d->edit->values.size() ? d->edit->values[column] : TValue{};
    const auto& values = d->window[static_cast<size_t>(windowRow)].values;
    return column < values.size() ? values[column] : TValue{};
}

void TDataSet::setFieldValue(TField* field, const TValue& value) {
    if (!d->edit)
        throw EDatabaseError(ansiText(name()), "Dataset not in edit or insert mode");
    if (!field || field->m_fieldNo < 0)
        return;
    const auto column = static_cast<size_t>(field->m_fieldNo);
    d->edit->values[column] = value;
    d->edit->changed[column] = true;
    m_modified = true;
    forEachLink(d->links, [field](TDataLink* link) { link->recordChanged(field); });
}

// --- moves --------------------------------------------------------------------------------

void TDataSet::checkActive() const {
    if (!active())
        throw EDatabaseError(ansiText(name()), "Cannot perform this operation on a closed dataset");
}

void TDataSet::checkBrowseMode() {
    checkActive();
    if (!d->edit)
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

bool TDataSet::isEmpty() const {
    return !active() || (d->window.empty() && !d->edit);
}

void TDataSet::first() {
    checkBrowseMode();
    fire(BeforeScroll, this);
    d->window = fetchFirst(largestBufferCount(d->links));
    d->active = d->window.empty() ? -1 : 0;
    m_bof = true;
    m_eof = d->window.empty();
    forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
    fire(AfterScroll, this);
}

void TDataSet::last() {
    checkBrowseMode();
    fire(BeforeScroll, this);
    auto rows = fetchLast(largestBufferCount(d->links));
    std::reverse(rows.begin(), rows.end());
    d->window = std::move(rows);
    d->active = static_cast<int>(d->window.size()) - 1;
    m_bof = d->window.empty();
    m_eof = true;
    forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
    fire(AfterScroll, this);
}

void TDataSet::next() {
    moveBy(1);
}

void TDataSet::prior() {
    moveBy(-1);
}

int TDataSet::moveBy(int distance) {
    // A move of INT_MIN rows has no positive twin; it goes as far as INT_MAX would.
    distance = std::max(distance, -std::numeric_limits<int>::max());
    checkBrowseMode();
    if (distance == 0 || (distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    fire(BeforeScroll, this);
    m_bof = false;
    m_eof = false;
    const int size = largestBufferCount(d->links);
    auto& window = d->window;
    int moved = 0;
    int shifted = 0; // rows by which the window's contents moved
    if (window.empty()) {
        m_bof = m_eof = true;
    } else if (distance > 0) {
        const int inWindow = std::min(distance, static_cast<int>(window.size()) - 1 - d->active);
        d->active += inWindow;
        moved = inWindow;
        if (distance > inWindow) {
            const int wanted = distance - inWindow;
            auto rows = fetchAfter(window.back(), wanted);
            moved += static_cast<int>(rows.size());
            if (static_cast<int>(rows.size()) < wanted)
                m_eof = true;
            window.insert(window.end(), std::make_move_iterator(rows.begin()),
                          std::make_move_iterator(rows.end()));
            if (static_cast<int>(window.size()) > size) {
                shifted = static_cast<int>(window.size()) - size;
                window.erase(window.begin(), window.begin() + shifted);
            }
            d->active = static_cast<int>(window.size()) - 1;
        }
    } else {
        const int back = -distance;
        const int inWindow = std::min(back, d->active);
        d->active -= inWindow;
        moved = -inWindow;
        if (back > inWindow) {
            const int wanted = back - inWindow;
            auto rows = fetchBefore(window.front(), wanted); // nearest first
            moved -= static_cast<int>(rows.size());
            if (static_cast<int>(rows.size()) < wanted)
                m_bof = true;
            window.insert(window.begin(), std::make_move_iterator(rows.rbegin()),
                          std::make_move_iterator(rows.rend()));
            if (static_cast<int>(window.size()) > size)
                window.resize(static_cast<size_t>(size));
            shifted = -static_cast<int>(rows.size());
            d->active = 0;
        }
    }
    if (shifted > -size && shifted < size)
        forEachLink(d->links, [shifted](TDataLink* link) { link->dataSetScrolled(shifted); });
    else
        forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
    fire(AfterScroll, this);
    return moved;
}

std::int64_t TDataSet::bookmark() const {
    const TRecordData* row = currentRecord();
    return row && !(d->edit && d->edit->operation == EditBuffer::Operation::Insert) ? row->bookmark
                                                                                    : 0;
}

std::vector<std::int64_t> TDataSet::bookmarksAhead() {
    std::vector<std::int64_t> ahead;
    if (!active() || d->active < 0)
        return ahead;
    // Where the walk goes on from: the current row as stored (not its edited values); for a
    // new row, the row it was inserted before, which itself follows it.
    TRecordData last;
    if (d->edit && d->edit->operation == EditBuffer::Operation::Insert) {
        if (d->edit->appended || !d->edit->returnTo)
            return ahead;
        last = *d->edit->returnTo;
        ahead.push_back(last.bookmark);
    } else if (d->edit && d->edit->original) {
        last = *d->edit->original;
    } else {
        last = d->window[static_cast<std::size_t>(d->active)];
    }
    constexpr int kBatch = 256;
    for (;;) {
        const std::vector<TRecordData> rows = fetchAfter(last, kBatch);
        for (const TRecordData& row : rows)
            ahead.push_back(row.bookmark);
        if (static_cast<int>(rows.size()) < kBatch)
            break;
        last = rows.back();
    }
    return ahead;
}

void TDataSet::gotoBookmark(std::int64_t target) {
    checkBrowseMode();
    fire(BeforeScroll, this);
    const auto row = fetchBookmark(target);
    if (!row)
        throw EDatabaseError(ansiText(name()), "Record not found");
    const int size = largestBufferCount(d->links);
    loadWindowAround(
        d->window, d->active, size, *row, size / 2,
        [this](const TRecordData& from, int n) { return fetchBefore(from, n); },
        [this](const TRecordData& from, int n) { return fetchAfter(from, n); });
    m_bof = false;
    m_eof = false;
    forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
    fire(AfterScroll, this);
}

void TDataSet::refresh() {
    checkBrowseMode();
    d->forgetCounts();
    const TRecordData* current = currentRecord();
    if (!current) {
        resyncAt(std::nullopt);
        return;
    }
    const TRecordData old = *current;
    if (auto fresh = fetchBookmark(old.bookmark)) {
        resyncAt(*fresh);
        return;
    }
    // The current row was deleted elsewhere: the row after it takes its place, else the one
    // before, else the set is empty now.
    auto after = fetchAfter(old, 1);
    if (after.empty())
        after = fetchBefore(old, 1);
    if (after.empty()) {
        d->window.clear();
        d->active = -1;
        m_bof = m_eof = true;
        forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
        return;
    }
    resyncAt(after.front());
}

// --- editing ------------------------------------------------------------------------------

void TDataSet::edit() {
    checkActive();
    if (d->edit)
        return;
    if (d->window.empty()) {
        insert();
        return;
    }
    if (!canModify())
        throw EDatabaseError(ansiText(name()), "Cannot modify a read-only dataset");
    fire(BeforeEdit, this);
    const TRecordData row = d->window[static_cast<size_t>(d->active)];
    internalEdit(row);
    // The row as it stands now, under the lock, so that the edit starts from the stored values.
    try {
        auto fresh = fetchBookmark(row.bookmark);
        if (!fresh)
            throw EDatabaseError(ansiText(name()), "Record not found");
        d->window[static_cast<size_t>(d->active)] = std::move(*fresh);
    } catch (...) {
        try {
            internalCancel(row);
        } catch (...) {
        }
        throw;
    }
    EditBuffer buffer;
    buffer.operation = EditBuffer::Operation::Update;
    buffer.original = d->window[static_cast<size_t>(d->active)];
    buffer.values = buffer.original->values;
    buffer.values.resize(m_fieldDefs.size());
    buffer.changed.assign(m_fieldDefs.size(), false);
    d->edit = std::move(buffer);
    m_state = TDataSetState::dsEdit;
    m_modified = false;
    forEachLink(d->links, [](TDataLink* link) { link->editingChanged(); });
    forEachLink(d->links, [](TDataLink* link) { link->recordChanged(nullptr); });
    fire(AfterEdit, this);
}

void TDataSet::beginInsert(bool atEnd) {
    checkBrowseMode();
    if (!canModify())
        throw EDatabaseError(ansiText(name()), "Cannot modify a read-only dataset");
    fire(BeforeInsert, this);
    fire(BeforeScroll, this);
    const int size = largestBufferCount(d->links);
    EditBuffer buffer;
    buffer.operation = EditBuffer::Operation::Insert;
    buffer.values.assign(m_fieldDefs.size(), TValue{});
    buffer.changed.assign(m_fieldDefs.size(), false);
    buffer.appended = atEnd;
    buffer.bofBefore = m_bof;
    buffer.eofBefore = m_eof;
    if (const TRecordData* current = currentRecord(); current && !atEnd)
        buffer.returnTo = *current;

    TRecordData placeholder;
    placeholder.values.assign(m_fieldDefs.size(), TValue{});
    if (atEnd) {
        auto rows = size > 1 ? fetchLast(size - 1) : std::vector<TRecordData>{};
        std::reverse(rows.begin(), rows.end());
        d->window = std::move(rows);
        d->window.push_back(std::move(placeholder));
        d->active = static_cast<int>(d->window.size()) - 1;
        m_bof = false;
        m_eof = true;
    } else {
        const int place = std::max(d->active, 0);
        d->window.insert(d->window.begin() + place, std::move(placeholder));
        if (static_cast<int>(d->window.size()) > size)
            d->window.pop_back();
        d->active = place;
    }
    d->edit = std::move(buffer);
    m_state = TDataSetState::dsInsert;
    m_modified = false;
    forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
    forEachLink(d->links, [](TDataLink* link) { link->editingChanged(); });
    fire(AfterInsert, this);
    fire(AfterScroll, this);
}

void TDataSet::insert() {
    beginInsert(false);
}

void TDataSet::append() {
    beginInsert(true);
}

void TDataSet::post() {
    checkActive();
    if (!d->edit)
        return;
    updateRecord();
    fire(BeforePost, this);
    EditBuffer& buffer = *d->edit;
    std::vector<std::pair<int, TValue>> changes;
    for (size_t i = 0; i < buffer.changed.size(); ++i) {
        if (buffer.changed[i])
            changes.emplace_back(static_cast<int>(i), buffer.values[i]);
    }
    // On failure the row stays pending with its changes (and its lock).
    TRecordData stored = internalPost(buffer.original, changes);
    const bool inPlace = buffer.original && keepsPlace(*buffer.original, stored);
    d->edit.reset();
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    m_bof = false;
    m_eof = false;
    if (inPlace) {
        // The rows around it are where they were: only the posted row is new.
        d->window[static_cast<size_t>(d->active)] = std::move(stored);
        forEachLink(d->links, [](TDataLink* link) { link->recordChanged(nullptr); });
    } else {
        resyncAt(stored);
    }
    forEachLink(d->links, [](TDataLink* link) { link->editingChanged(); });
    fire(AfterPost, this);
}

void TDataSet::cancel() {
    checkActive();
    if (!d->edit)
        return;
    fire(BeforeCancel, this);
    const EditBuffer buffer = std::move(*d->edit);
    d->edit.reset();
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    if (buffer.operation == EditBuffer::Operation::Update) {
        forEachLink(d->links, [](TDataLink* link) { link->editingChanged(); });
        forEachLink(d->links, [](TDataLink* link) { link->recordChanged(nullptr); });
        if (buffer.original)
            internalCancel(*buffer.original);
        fire(AfterCancel, this);
        return;
    }
    // A new row: it leaves the window, and the row current before it is current again.
    d->window.erase(d->window.begin() + d->active);
    if (buffer.returnTo) {
        resyncAt(buffer.returnTo);
        m_bof = buffer.bofBefore;
        m_eof = buffer.eofBefore;
    } else {
        m_bof = buffer.bofBefore;
        m_eof = buffer.eofBefore;
        auto rows = fetchLast(largestBufferCount(d->links));
        std::reverse(rows.begin(), rows.end());
        d->window = std::move(rows);
        d->active = static_cast<int>(d->window.size()) - 1;
        if (buffer.appended && !d->window.empty()) {
            m_bof = false;
            m_eof = true;
        }
        forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
    }
    forEachLink(d->links, [](TDataLink* link) { link->editingChanged(); });
    fire(AfterCancel, this);
    fire(AfterScroll, this);
}

void TDataSet::remove() {
    checkActive();
    if (d->edit && d->edit->operation == EditBuffer::Operation::Insert) {
        cancel();
        return;
    }
    if (d->window.empty())
        throw EDatabaseError(ansiText(name()), "Cannot perform this operation on an empty dataset");
    if (!canModify())
        throw EDatabaseError(ansiText(name()), "Cannot modify a read-only dataset");
    fire(BeforeDelete, this);
    fire(BeforeScroll, this);
    const TRecordData row = d->edit && d->edit->original
                                ? *d->edit->original
                                : d->window[static_cast<size_t>(d->active)];
    internalDelete(row);
    const bool wasEditing = d->edit.has_value();
    d->edit.reset();
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    m_bof = false;
    m_eof = false;
    // The row after the deleted one becomes current; after the last row, the one before it.
    auto next = fetchAfter(row, 1);
    if (next.empty())
        next = fetchBefore(row, 1);
    if (next.empty()) {
        d->window.clear();
        d->active = -1;
        d->forgetCounts();
        m_bof = m_eof = true;
        forEachLink(d->links, [](TDataLink* link) { link->dataSetChanged(); });
    } else {
        resyncAt(next.front());
    }
    if (wasEditing)
        forEachLink(d->links, [](TDataLink* link) { link->editingChanged(); });
    fire(AfterDelete, this);
    fire(AfterScroll, this);
}

// --- counts -------------------------------------------------------------------------------

std::int64_t TDataSet::recordCount() {
    if (!active())
        return 0;
    if (!d->recordCount)
        d->recordCount = internalRecordCount();
    return *d->recordCount;
}

std::int64_t TDataSet::recNo() {
    const TRecordData* row = currentRecord();
    if (!row || (d->edit && d->edit->operation == EditBuffer::Operation::Insert))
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
    if (static_cast<int>(before.size()) < kNearAnEnd)
        return static_cast<std::int64_t>(before.size()) + 1;
    const auto after = fetchAfter(row, kNearAnEnd);
    if (static_cast<int>(after.size()) < kNearAnEnd)
        return recordCount() - static_cast<std::int64_t>(after.size());
    return internalRecNo(row);
}
