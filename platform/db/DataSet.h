// TDataSet: a table-like set of rows with one current row, the base of every data set (the
// Advantage tables and queries derive from it). It owns the fields, the edit buffer of the
// current row and a small window of buffered rows around it that the data-aware controls show;
// it never holds every row it has passed. Subclasses supply rows through the protected hooks.
//
// States, each move named by the call that makes it:
//
//                 open(), setActive(true)
//   +----------+ -----------------------> +--------+    edit()     +------+
//   | Inactive |                          | Browse | ------------> | Edit |
//   +----------+ <----------------------- +--------+ <------------ +------+
//        ^        close(), setActive(false) |    ^   post(), cancel(),
//        |                                  |    |   remove()
//        |                 insert(),        |    |   post(), cancel(),
//        |                 append()         v    |   remove()
//        |                                 +--------+
//        +------ close() from any state -- | Insert |
//                                          +--------+
// edit() on an empty data set is insert(). A move (first, last, next, prior, moveBy,
// gotoBookmark, refresh, insert, append) ends a pending edit or insert first
// (checkBrowseMode): the controls write their pending input, then post() when the row was
// modified, else cancel().
//
// What each call does to the beginning- and end-of-table flags (bof()/eof()):
//   open(), first()            bof = true, eof = (table empty)
//   last()                     bof = (table empty), eof = true
//   next(), moveBy(n > 0)      both false; eof = true when it ran into the end, the last row
//                              staying current
//   prior(), moveBy(n < 0)     both false; bof = true when it ran into the start, the first
//                              row staying current
//   next() while eof, prior() while bof, moveBy(0): no move at all (and no AfterScroll)
//   gotoBookmark(), post(), refresh() onto a row: both false
//   remove()                   both false; both true when no row is left
//   insert(): flags kept; append(): bof = false, eof = true (the new row stands at the end)
//   cancel() of an insert      the flags from before it; edit(), cancel() of an edit: kept
//   close(), a closed data set, an empty table: both true
//
// AfterScroll follows every move (first, last, next, prior, moveBy, gotoBookmark), once per
// move, also one that ends where it started; also after open() with at least one row, after
// remove(), after insert()/append() (in Insert state) and after cancel() of an insert.
// Neither post(), refresh() nor close() raises it.
// close() with a modified row pending posts it first; when that post fails the error is raised
// and the data set stays open with the row pending. An unmodified pending row is dropped.
//
// Invariants, checked after every call that changes the state in the sanitizer build:
//   - the current row lies in the window: activeWindowRow() is -1 exactly when it is empty;
//   - an edit buffer exists exactly in Edit and Insert state (an insert's in Insert state),
//     and modified() only with one;
//   - the window holds no more rows than the largest link's bufferCount when it was last read
//     (a link that leaves, or shrinks during an edit, leaves it larger until the next read);
//   - a closed data set holds no rows, and bof and eof are both true.
#pragma once

#include "db/Field.h"
#include "db/RecordData.h"
#include "db/Value.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TDataLink;
class TDataSource;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a subclass knows of a column of its rows (the field definitions).
struct TFieldDef {
    std::string name;
    TFieldType dataType = TFieldType::ftString;
    int size = 0; // characters of a string field, else 0
    bool required = false;
};

using TDataSetNotifyEvent = std::function<void(class TDataSet* dataSet)>;

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    // The component's name (objectName): the "%s" before ": " in its database errors.
    QString name() const { return objectName(); }

    bool active() const { return m_state != TDataSetState::dsInactive; }
    void setActive(bool value);
    void open() { setActive(true); }
    void close() { setActive(false); }
    TDataSetState state() const { return m_state; }

    // Fields: persistent fields attached before opening bind to the definitions by name;
    // without any, the data set makes one field per definition when it opens and frees them
    // when it closes.
    const std::vector<TField*>& fields() const { return m_fields; }
    const std::vector<TFieldDef>& fieldDefs() const { return m_fieldDefs; }
    TField* findField(const QString& name) const;
    TField* fieldByName(const QString& name) const; // EDatabaseError "Field '%s' not found"

    bool bof() const;
    bool eof() const;
    bool isEmpty() const;
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);      // returns the distance actually moved
    std::int64_t bookmark() const; // of the current row; 0 when none
    // Bookmarks of the rows that follow the current one in the active order, to the end, read
    // without moving and without ending a pending edit or insert (a new row itself has none).
    std::vector<std::int64_t> bookmarksAhead();
    void gotoBookmark(std::int64_t bookmark);
    void refresh(); // re-reads the window around the current row

    void edit();   // Browse -> Edit (a row already in Edit or Insert stays so)
    void insert(); // a new row before the current one, in Insert state
    void append(); // a new row at the end, in Insert state
    void post();   // writes the edit buffer; Edit/Insert -> Browse
    void cancel(); // drops the edit buffer; Edit/Insert -> Browse
    void remove(); // deletes the current row (the platform's Delete)
    bool modified() const { return m_modified; }
    virtual bool canModify() const { return true; }
    // Ends a pending edit or insert: updateRecord(), then post() if modified, else cancel().
    void checkBrowseMode();
    void updateRecord(); // asks every link to write its pending input (before post)

    // Row count and the current row's place (from 1) for a scroll bar. Both may cost a scan
    // in the subclass, so controls ask for them only when they need them, never on open.
    virtual std::int64_t recordCount();
    virtual std::int64_t recNo();

    // Events, wired by the owner. Each gets this data set.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforeInsert, AfterInsert;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;

    // The window of rows as the controls see it: rows now in it, and the current row's place
    // in it (-1 when there is none).
    int windowRowCount() const;
    int activeWindowRow() const;

protected:
    // Hooks for subclasses. Each throws an Exception on failure.
    virtual std::vector<TFieldDef> internalOpen() = 0; // opens the rows, returns definitions
    virtual void internalClose() = 0;
    virtual std::vector<TRecordData> fetchFirst(int n) = 0;
    virtual std::vector<TRecordData> fetchLast(int n) = 0; // nearest the end first
    virtual std::vector<TRecordData> fetchAfter(const TRecordData& from, int n) = 0;
    virtual std::vector<TRecordData> fetchBefore(const TRecordData& from,
                                                 int n) = 0; // nearest first
    virtual std::optional<TRecordData> fetchBookmark(std::int64_t bookmark) = 0;
    virtual void internalEdit(const TRecordData& row) = 0;   // takes the record lock
    virtual void internalCancel(const TRecordData& row) = 0; // releases it (edit only)
    // internalPost releases the record lock of an edited row once it is written; internalDelete
    // releases it when the row was being edited.
    // Writes the changed values (by field-definition index); returns the row as stored.
    virtual TRecordData internalPost(const std::optional<TRecordData>& original,
                                     const std::vector<std::pair<int, TValue>>& changes) = 0;
    virtual void internalDelete(const TRecordData& row) = 0;
    virtual std::int64_t internalRecordCount() = 0;
    virtual std::int64_t internalRecNo(const TRecordData& row) = 0;
    // Whether an edited row, posted from `before` to `after`, keeps its place in the active
    // order (its order key is unchanged). Then the post keeps the window and its counts, and
    // only the current row is taken as stored; otherwise the window is read again around it.
    virtual bool keepsPlace(const TRecordData& before, const TRecordData& after) const {
        (void)before;
        (void)after;
        return false;
    }

    // For subclasses that change the order of an open data set (an index switch): reloads the
    // window around `row` (or the first row) without raising AfterScroll.
    void resyncAt(const std::optional<TRecordData>& row);
    // The current row, when there is one.
    const TRecordData* currentRecord() const;
    // For subclass destructors (the hooks are gone once ~TDataSet runs): posts a modified
    // pending row when it can, then closes without events. Never throws.
    void closeForDestruction() noexcept;
    // Closes at once without events and without posting: a pending row is dropped. For a
    // connection that must drop its handles even when an ordinary close() was refused.
    void forceClose() noexcept;

private:
    // The plumbing of fields and links. A field reads and writes the current row only through
    // these, after its own checks of state, width and kind; a link joins and sizes the window.
    friend class TField;
    friend class TDataSource;
    friend class TDataLink;
    TValue fieldValue(const TField* field) const;
    // Of the window row `windowRow`, for the controls; a field not bound gives null.
    TValue fieldValueAt(const TField* field, int windowRow) const;
    // Writes into the edit buffer; starts nothing.
    void setFieldValue(TField* field, const TValue& value);
    void addField(TField* field);             // TField::setDataSet
    void removeField(TField* field) noexcept; // a persistent field leaving
    void attachLink(TDataLink* link);
    void detachLink(TDataLink* link);
    void bufferCountChanged(); // a link's bufferCount changed: resize the window

    struct Impl;
    class StateChange;
    // Tells every link of a change: notifyLinks(&TDataLink::dataSetChanged).
    template <typename... Params, typename... Args>
    void notifyLinks(void (TDataLink::*call)(Params...), Args... args);
    int windowSize() const; // the largest bufferCount of the links, at least 1
    void checkInvariants() const;
    void checkActive() const;
    void bindFields();
    void beginInsert(bool atEnd);
    // Reads the window again around `row`, standing at `place`; flags cleared.
    void reloadAround(const TRecordData& row, int place);
    // After `gone` left the rows: the row after it becomes current, else the one before it,
    // else the window is empty.
    void resyncNear(const TRecordData& gone);
    void forceEndEdit() noexcept;
    void closeNow() noexcept;
    std::int64_t placeOf(const TRecordData& row);

    std::unique_ptr<Impl> d;
    TDataSetState m_state = TDataSetState::dsInactive;
    bool m_modified = false;
    std::vector<TField*> m_fields;
    std::vector<TFieldDef> m_fieldDefs;
};
