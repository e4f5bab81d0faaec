// TAdsTable: a table of the store as a data set. It opens on its connection (connecting it on
// demand) from the folder of the connection's connect path, or by bare name from a dictionary,
// and walks the rows with a store cursor in the order its IndexName gives: none for the natural
// order, a named index, or "ADS_DEFAULT" for the default index a dictionary names for the table
// (remembered at connect). Editing a row holds the store's record lock until post or cancel.
// Store failures are EADSDatabaseError "<component>: <store text>" with the store's code.
#pragma once

#include "ads/AdsConnectionClient.h"
#include "ads/AdsTypes.h"
#include "db/DataSet.h"

#include <memory>
#include <optional>
#include <string>

namespace store {
class Table;
class Cursor;
} // namespace store

class TAdsTable : public TDataSet, public TAdsConnectionClient {
    Q_OBJECT
public:
    explicit TAdsTable(QObject* owner = nullptr);
    ~TAdsTable() override;

    const std::string& tableName() const { return m_tableName; }
    void setTableName(const std::string& name); // refused while open
    TAdsTableTypes tableType() const { return m_tableType; }
    void setTableType(TAdsTableTypes type) { m_tableType = type; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    bool canModify() const override { return !m_readOnly; }

    // On an open table: ends a pending edit (post if modified, else cancel; a failed post
    // raises first), then applies the index, also when the name is unchanged. A missing index
    // raises EADSDatabaseError and leaves the previous name, order and row. On a closed table
    // the name is kept for the next open.
    const std::string& indexName() const { return m_indexName; }
    void setIndexName(const std::string& name);
    // The default index the dictionary named at the last dictionary connect, if any.
    const std::optional<std::string>& defaultIndex() const { return m_defaultIndex; }

protected:
    std::vector<TFieldDef> internalOpen() override;
    void internalClose() override;
    std::vector<TRecordData> fetchFirst(int n) override;
    std::vector<TRecordData> fetchLast(int n) override;
    std::vector<TRecordData> fetchAfter(const TRecordData& from, int n) override;
    std::vector<TRecordData> fetchBefore(const TRecordData& from, int n) override;
    std::optional<TRecordData> fetchBookmark(std::int64_t bookmark) override;
    void internalEdit(const TRecordData& row) override;
    void internalCancel(const TRecordData& row) override;
    TRecordData internalPost(const std::optional<TRecordData>& original,
                             const std::vector<std::pair<int, TValue>>& changes) override;
    void internalDelete(const TRecordData& row) override;
    std::int64_t internalRecordCount() override;
    std::int64_t internalRecNo(const TRecordData& row) override;
    bool keepsPlace(const TRecordData& before, const TRecordData& after) const override;

private:
    QObject* clientObject() override { return this; }
    QObject* clientOwner() const override { return parent(); }
    void postPendingRow() override;
    void closeForDisconnect() override;
    void dropStoreHandles() noexcept override;
    void closeForDestruction() noexcept override;
    void connectedToDictionary(store::Connection& connection) override;

    std::string storeIndexName(const std::string& indexName) const;
    [[noreturn]] void raiseStoreError(const std::exception& error) const;
    template <typename Call> auto storeCall(Call call) const -> decltype(call());

    std::string m_tableName;
    TAdsTableTypes m_tableType = ttAdsADT;
    bool m_readOnly = false;
    std::string m_indexName;
    std::optional<std::string> m_defaultIndex;
    std::unique_ptr<store::Table> m_table;
    std::unique_ptr<store::Cursor> m_cursor;
};
