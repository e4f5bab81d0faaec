/*
 * Backs a data set with a store table and a cursor on it. internalOpen creates both and
 * internalClose drops both; in between, the fetch methods walk the cursor, while edits, posts and
 * deletes go to the table by row id, which serves as the bookmark. Store failures pass through
 * raiseStoreError, mostly by way of storeCall. The last methods are the connection's calls: they
 * post a pending row, close the table and take over a dictionary's default index.
 */
#include "ads/AdsTable.h"

#include "ads/AdsConnection.h"
#include "ads/AdsTablePath.h"
#include "ads/EADSDatabaseError.h"

#include "ansi/CodePage.h"
#include "store/Store.h"

#include <QString>

namespace {

const char* const kDefaultIndexName = "ADS_DEFAULT";

bool isDefaultIndexName(const std::string& name) {
    return QString::fromStdString(name).compare(QLatin1String(kDefaultIndexName),
                                                Qt::CaseInsensitive) == 0;
}

// A folder that is empty is refused before any connect; a dictionary resolves the bare table
// name, so a relative dictionary path ("MWDDF.ADD") opens from the current folder.
bool namesTableFolder(const std::string& connectPath) {
    // A path of a single "\" is refused as well, since tableFolder strips the final separator and
    // leaves nothing.
    return !tableFolder(connectPath).empty() || isDictionaryPath(connectPath);
}

TFieldType fieldTypeOf(store::ColumnKind kind) {
    switch (kind) {
    case store::ColumnKind::Text:
        return TFieldType::ftString;
    case store::ColumnKind::Integer:
        return TFieldType::ftInteger;
    case store::ColumnKind::AutoInc:
        return TFieldType::ftAutoInc;
    case store::ColumnKind::Date:
        return TFieldType::ftDate;
    case store::ColumnKind::Money:
        return TFieldType::ftCurrency;
    case store::ColumnKind::Logical:
        return TFieldType::ftBoolean;
    }
    // The switch has no default, so a column kind it does not list ends here.
    return TFieldType::ftUnknown;
}

// The store's row and the data set's row hold the same values in the same column order.
TRecordData recordOf(store::Row row) {
    return TRecordData{row.id, std::move(row.values)};
}

store::Row rowOf(const TRecordData& record) {
    return store::Row{record.bookmark, record.values};
}

std::vector<TRecordData> recordsOf(std::vector<store::Row> rows) {
    std::vector<TRecordData> records;
    records.reserve(rows.size());
    for (auto& row : rows)
        records.push_back(recordOf(std::move(row)));
    return records;
}

} // namespace

TAdsTable::TAdsTable(QObject* owner) : TDataSet(owner) {}

TAdsTable::~TAdsTable() {
    // Closed here, before the unbind, while this class's overrides still apply: a virtual call
    // made from a base destructor would no longer reach internalClose.
    closeForDestruction();
    unbindFromConnection();
}

void TAdsTable::raiseStoreError(const std::exception& error) const {
    // An exception that is not a StoreError has no store code and is raised with ErrGeneric.
    const auto* storeError = dynamic_cast<const store::StoreError*>(&error);
    throw EADSDatabaseError(ansi::toAnsi(name()),
                            storeError ? storeError->code() : store::ErrGeneric, error.what());
}

// Runs one call of the store, raising its failure as this table's EADSDatabaseError.
template <typename Call> auto TAdsTable::storeCall(Call call) const -> decltype(call()) {
    // Only StoreError is translated; other exceptions pass unchanged. raiseStoreError never
    // returns, so the catch branch needs no return value.
    try {
        return call();
    } catch (const store::StoreError& error) {
        raiseStoreError(error);
    }
}

void TAdsTable::setTableName(const std::string& tableName) {
    if (active())
        throw EADSDatabaseError(ansi::toAnsi(name()), 0,
                                "Cannot perform this operation on an open dataset");
    m_tableName = tableName;
}

std::string TAdsTable::storeIndexName(const std::string& indexName) const {
    // The placeholder is replaced only when a default index is remembered; otherwise the name goes
    // to the store as it stands.
    if (isDefaultIndexName(indexName) && m_defaultIndex)
        return *m_defaultIndex;
    return indexName;
}

std::vector<TFieldDef> TAdsTable::internalOpen() {
    const std::string component = componentName();
    TAdsConnection& connection = requireConnection(namesTableFolder);
    // The table lies where the path checked names it, whatever a BeforeConnect handler does.
    const std::string connectPath = connection.connectPath();
    connectOnDemand(connection);
    // The type is checked after the connect, and only for a folder connection; on a dictionary the
    // setting is not looked at.
    if (m_tableType != ttAdsADT && !connection.isDictionary())
        throw EADSDatabaseError(component, store::ErrNotAStoreFile,
                                "The table store opens ADT tables only");

    const std::string path = tablePath(connectPath, m_tableName);
    try {
        m_table = connection.storeConnection()->openTable(path);
        // m_indexName is read only now because the connect above may have changed it through
        // connectedToDictionary.
        m_cursor = m_table->openCursor(storeIndexName(m_indexName));
    } catch (const store::StoreError& error) {
        // openCursor can fail with the table already open. Both handles are dropped so that a
        // failed open leaves nothing half open, the cursor before the table it came from.
        m_cursor.reset();
        m_table.reset();
        raiseStoreError(error);
    }
    std::vector<TFieldDef> defs;
    // Only text columns carry a width; the other kinds pass 0.
    for (const store::Column& column : m_table->columns())
        defs.push_back(TFieldDef{column.name, fieldTypeOf(column.kind),
                                 column.kind == store::ColumnKind::Text ? column.width : 0, false});
    return defs;
}

void TAdsTable::internalClose() {
    // The cursor was opened from the table, so it goes first.
    m_cursor.reset();
    m_table.reset(); // a lock still held dies with the table object
}

std::vector<TRecordData> TAdsTable::fetchFirst(int n) {
    return storeCall([&] { return recordsOf(m_cursor->first(n)); });
}

std::vector<TRecordData> TAdsTable::fetchLast(int n) {
    return storeCall([&] { return recordsOf(m_cursor->last(n)); });
}

std::vector<TRecordData> TAdsTable::fetchAfter(const TRecordData& from, int n) {
    return storeCall([&] { return recordsOf(m_cursor->after(rowOf(from), n)); });
}

std::vector<TRecordData> TAdsTable::fetchBefore(const TRecordData& from, int n) {
    return storeCall([&] { return recordsOf(m_cursor->before(rowOf(from), n)); });
}

std::optional<TRecordData> TAdsTable::fetchBookmark(std::int64_t bookmark) {
    try {
        // Read from the table by row id, so the cursor's order plays no part. A missing row is an
        // ordinary empty result; other store errors are raised.
        return recordOf(m_table->read(bookmark));
    } catch (const store::StoreError& error) {
        if (error.code() == store::ErrRowNotFound)
            return std::nullopt;
        raiseStoreError(error);
    }
}

void TAdsTable::internalEdit(const TRecordData& row) {
    storeCall([&] { m_table->lock(row.bookmark); });
}

void TAdsTable::internalCancel(const TRecordData& row) {
    // The lock is tested first, so cancelling a row that holds none, or with no table open, does
    // nothing.
    if (m_table && m_table->isLocked(row.bookmark))
        storeCall([&] { m_table->unlock(row.bookmark); });
}

// One store transaction per post. An edited row is unlocked once written; a failed write keeps
// the lock, with the row pending.
TRecordData TAdsTable::internalPost(const std::optional<TRecordData>& original,
                                    const std::vector<std::pair<int, TValue>>& changes) {
    try {
        if (original) {
            store::Row stored = m_table->update(original->bookmark, changes);
            if (m_table->isLocked(original->bookmark))
                m_table->unlock(original->bookmark);
            return recordOf(std::move(stored));
        }
        // An insert sends a value for every column. With four columns and one change to column 2,
        // values[2] is set and the other three stay default-constructed. The column numbers are
        // not range-checked, so they must be valid positions in the table's column list.
        std::vector<store::Value> values(m_table->columns().size());
        for (const auto& [column, value] : changes)
            values[static_cast<size_t>(column)] = value;
        return recordOf(m_table->insert(values));
    } catch (const store::StoreError& error) {
        raiseStoreError(error);
    }
}

void TAdsTable::internalDelete(const TRecordData& row) {
    // A failed remove raises here, before the unlock, so the row keeps its lock.
    storeCall([&] { m_table->remove(row.bookmark); });
    if (m_table->isLocked(row.bookmark))
        storeCall([&] { m_table->unlock(row.bookmark); });
}

std::int64_t TAdsTable::internalRecordCount() {
    return storeCall([&] { return m_cursor->count(); });
}

std::int64_t TAdsTable::internalRecNo(const TRecordData& row) {
    // The cursor's position 0 becomes record number 1.
    return storeCall([&] { return m_cursor->position(rowOf(row)) + 1; });
}

// The order is the cursor's index key, then the row id: a row whose key values are unchanged
// stands where it stood.
bool TAdsTable::keepsPlace(const TRecordData& before, const TRecordData& after) const {
    if (!m_cursor || before.bookmark != after.bookmark)
        return false;
    const std::string index = m_cursor->indexName();
    // Without an index the row id alone gives the order, and the ids were found equal above.
    if (index.empty())
        return true;
    std::vector<int> key;
    try {
        key = m_table->indexKey(index);
    } catch (const store::StoreError&) {
        return false; // read the window again
    }
    // With a key of column 2 alone, a change in column 0 keeps the place and a change in column 2
    // does not. A key column beyond either record's values counts as moved.
    for (const int column : key) {
        const auto at = static_cast<std::size_t>(column);
        if (at >= before.values.size() || at >= after.values.size() ||
            !(before.values[at] == after.values[at]))
            return false;
    }
    return true;
}

void TAdsTable::setIndexName(const std::string& indexName) {
    if (!active()) {
        m_indexName = indexName;
        return;
    }
    // Pending work is settled before the cursor is touched, so a failed post leaves the old order
    // in place.
    checkBrowseMode();
    // The new cursor is opened into a local, and the members change only once that has succeeded;
    // a missing index therefore leaves name and cursor as they were.
    std::unique_ptr<store::Cursor> cursor;
    storeCall([&] { cursor = m_table->openCursor(storeIndexName(indexName)); });
    m_indexName = indexName;
    m_cursor = std::move(cursor);
    // A copy of the current row, left empty when there is none, tells resyncAt where to stand in
    // the new order.
    std::optional<TRecordData> current;
    if (const TRecordData* row = currentRecord())
        current = *row;
    resyncAt(current);
}

// --- the connection's calls ------------------------------------------------------------------

void TAdsTable::postPendingRow() {
    if (state() != TDataSetState::dsEdit && state() != TDataSetState::dsInsert)
        return;
    // modified() is asked only after updateRecord, so a change which that call brings into the row
    // is posted too. An unmodified row is not posted.
    updateRecord();
    if (modified())
        post();
}

void TAdsTable::closeForDisconnect() {
    close();
}

void TAdsTable::dropStoreHandles() noexcept {
    forceClose();
}

void TAdsTable::closeForDestruction() noexcept {
    // Both bases have a method of this name. The qualifier selects the data set's version; without
    // it the method would call itself.
    TDataSet::closeForDestruction();
}

// The dictionary's default index for this table is remembered; "ADS_DEFAULT" then stands for
// it, and is set when no index is named. Without one, "ADS_DEFAULT" is cleared.
void TAdsTable::connectedToDictionary(store::Connection& connection) {
    std::optional<std::string> found;
    // The answer goes into a local first, so a failed lookup keeps the default index remembered
    // before.
    storeCall([&] { found = connection.defaultIndex(m_tableName); });
    m_defaultIndex = found;
    if (found) {
        // An index named explicitly is kept. An empty name, or "ads_default" in any letter case,
        // becomes "ADS_DEFAULT", which storeIndexName resolves when a cursor is opened.
        if (m_indexName.empty() || isDefaultIndexName(m_indexName))
            m_indexName = kDefaultIndexName;
    } else if (isDefaultIndexName(m_indexName)) {
        m_indexName.clear();
    }
}
