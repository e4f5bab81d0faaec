// TDataSet's editing: the edit buffer of the current row, and edit, insert, append, post,
// cancel and remove (the platform's Delete), with the field writes that fill the buffer.
#include "db/DataSet.h"

#include "db/DBError.h"
#include "db/DataSetImpl.h"

#include "ansi/CodePage.h"

#include <algorithm>
#include <utility>

using ansi::toAnsi;

void TDataSet::setFieldValue(TField* field, const TValue& value) {
    const StateChange change(*this);
    if (!d->edit)
        throw EDatabaseError(toAnsi(name()), "Dataset not in edit or insert mode");
    if (!field || field->m_fieldNo < 0)
        return;
    d->edit->set(static_cast<size_t>(field->m_fieldNo), value);
    m_modified = true;
    notifyLinks(&TDataLink::recordChanged, field);
}

void TDataSet::checkBrowseMode() {
    const StateChange change(*this);
    checkActive();
    if (!d->edit)
        return;
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

// Ends the pending edit or insert without writing and without events (close and destruction).
void TDataSet::forceEndEdit() noexcept {
    if (!d->edit)
        return;
    const EditBuffer buffer = std::move(*d->edit);
    d->edit.reset();
    m_modified = false;
    m_state = TDataSetState::dsBrowse;
    if (!buffer.isInsert() && buffer.original) {
        try {
            internalCancel(*buffer.original);
        } catch (...) {
            // the lock dies with the table handle, which the close that follows drops
        }
    }
}

void TDataSet::edit() {
    const StateChange change(*this);
    checkActive();
    if (d->edit)
        return;
    if (d->window.empty()) {
        insert();
        return;
    }
    if (!canModify())
        throw EDatabaseError(toAnsi(name()), "Cannot modify a read-only dataset");
    fire(BeforeEdit, this);
    const TRecordData row = *d->window.current();
    internalEdit(row);
    // The row as it stands now, under the lock, so that the edit starts from the stored values.
    try {
        auto fresh = fetchBookmark(row.bookmark);
        if (!fresh)
            throw EDatabaseError(toAnsi(name()), "Record not found");
        d->window.replaceCurrent(std::move(*fresh));
    } catch (...) {
        try {
            internalCancel(row);
        } catch (...) {
        }
        throw;
    }
    d->edit = EditBuffer::forUpdate(*d->window.current(), m_fieldDefs.size());
    m_state = TDataSetState::dsEdit;
    m_modified = false;
    notifyLinks(&TDataLink::editingChanged);
    notifyLinks(&TDataLink::recordChanged, nullptr);
    fire(AfterEdit, this);
}

void TDataSet::beginInsert(bool atEnd) {
    const StateChange change(*this);
    checkBrowseMode();
    if (!canModify())
        throw EDatabaseError(toAnsi(name()), "Cannot modify a read-only dataset");
    fire(BeforeInsert, this);
    fire(BeforeScroll, this);
    EditBuffer buffer = EditBuffer::forInsert(m_fieldDefs.size());
    buffer.appended = atEnd;
    buffer.bofBefore = bof();
    buffer.eofBefore = eof();
    if (const TRecordData* current = currentRecord(); current && !atEnd)
        buffer.returnTo = *current;

    TRecordData placeholder;
    placeholder.values.assign(m_fieldDefs.size(), TValue{});
    if (atEnd)
        d->window.loadLastThen(*d, windowSize(), std::move(placeholder));
    else
        d->window.insertAtCurrent(std::move(placeholder), windowSize());
    d->edit = std::move(buffer);
    m_state = TDataSetState::dsInsert;
    m_modified = false;
    notifyLinks(&TDataLink::dataSetChanged);
    notifyLinks(&TDataLink::editingChanged);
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
    const StateChange change(*this);
    checkActive();
    if (!d->edit)
        return;
    updateRecord();
    fire(BeforePost, this);
    const EditBuffer& buffer = *d->edit;
    // On failure the row stays pending with its changes (and its lock).
    TRecordData stored = internalPost(buffer.original, buffer.changes());
    const bool inPlace = buffer.original && keepsPlace(*buffer.original, stored);
    d->edit.reset();
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    d->window.setFlags(false, false);
    if (inPlace) {
        // The rows around it are where they were: only the posted row is new.
        d->window.replaceCurrent(std::move(stored));
        notifyLinks(&TDataLink::recordChanged, nullptr);
    } else {
        resyncAt(stored);
    }
    notifyLinks(&TDataLink::editingChanged);
    fire(AfterPost, this);
}

void TDataSet::cancel() {
    const StateChange change(*this);
    checkActive();
    if (!d->edit)
        return;
    fire(BeforeCancel, this);
    const EditBuffer buffer = std::move(*d->edit);
    d->edit.reset();
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    if (!buffer.isInsert()) {
        notifyLinks(&TDataLink::editingChanged);
        notifyLinks(&TDataLink::recordChanged, nullptr);
        if (buffer.original)
            internalCancel(*buffer.original);
        fire(AfterCancel, this);
        return;
    }
    // A new row: it leaves the window, and the row current before it is current again.
    const int place = d->window.active();
    d->window.removeCurrent();
    d->window.setFlags(buffer.bofBefore, buffer.eofBefore);
    if (buffer.returnTo) {
        reloadAround(*buffer.returnTo, place);
        d->window.setFlags(buffer.bofBefore, buffer.eofBefore);
    } else {
        d->window.loadLast(*d, windowSize());
        // After an append the last row is current, at the end; else the flags from before.
        if (!buffer.appended || d->window.empty())
            d->window.setFlags(buffer.bofBefore, buffer.eofBefore);
        notifyLinks(&TDataLink::dataSetChanged);
    }
    notifyLinks(&TDataLink::editingChanged);
    fire(AfterCancel, this);
    fire(AfterScroll, this);
}

void TDataSet::remove() {
    const StateChange change(*this);
    checkActive();
    if (d->inserting()) {
        cancel();
        return;
    }
    if (d->window.empty())
        throw EDatabaseError(toAnsi(name()), "Cannot perform this operation on an empty dataset");
    if (!canModify())
        throw EDatabaseError(toAnsi(name()), "Cannot modify a read-only dataset");
    fire(BeforeDelete, this);
    fire(BeforeScroll, this);
    const TRecordData row =
        d->edit && d->edit->original ? *d->edit->original : *d->window.current();
    internalDelete(row);
    const bool wasEditing = d->edit.has_value();
    d->edit.reset();
    m_state = TDataSetState::dsBrowse;
    m_modified = false;
    d->window.setFlags(false, false);
    // The row after the deleted one becomes current; after the last row, the one before it.
    resyncNear(row);
    if (wasEditing)
        notifyLinks(&TDataLink::editingChanged);
    fire(AfterDelete, this);
    fire(AfterScroll, this);
}
