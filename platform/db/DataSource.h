// TDataSource joins a data set to the data-aware controls; each control holds a TDataLink on
// it. The data set tells every link of each change: opened or closed (activeChanged), rows of
// the window replaced (dataSetChanged), the window moved by whole rows (dataSetScrolled),
// one field or the current row's values changed (recordChanged), Edit or Insert begun or ended
// (editingChanged); before a post it asks each link to write its pending input (updateData).
// A link says how many rows its control shows (bufferCount); the data set keeps at least that
// many rows in its window around the current one.
#pragma once

#include <QObject>

#include <vector>

class TDataSet;
class TField;
class TDataLink;

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* owner = nullptr);
    ~TDataSource() override;
    TDataSet* dataSet() const { return m_dataSet; }
    void setDataSet(TDataSet* dataSet);
    const std::vector<TDataLink*>& links() const { return m_links; }

private:
    friend class TDataLink;
    friend class TDataSet; // clears m_dataSet when the data set goes
    TDataSet* m_dataSet = nullptr;
    std::vector<TDataLink*> m_links;
};

class TDataLink {
public:
    TDataLink();
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TDataSource* source);
    TDataSet* dataSet() const;
    bool active() const;  // the data set is open
    bool editing() const; // in Edit or Insert state
    int bufferCount() const { return m_bufferCount; }
    void setBufferCount(int rows);
    int recordCount() const;  // rows in the data set's window, at most bufferCount
    int activeRecord() const; // the current row's place in the window, or -1

    // Called by the data set (through its data source).
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    virtual void dataSetScrolled(int distance) {
        (void)distance;
        dataSetChanged();
    }
    virtual void recordChanged(TField* field) { (void)field; }
    virtual void editingChanged() {}
    virtual void updateData() {}

private:
    friend class TDataSource;
    TDataSource* m_dataSource = nullptr;
    int m_bufferCount = 1;
};
