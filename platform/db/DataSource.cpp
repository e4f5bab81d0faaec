/*
 * Keeps two registrations in step: a source lists its links and each link points back at it, while
 * the source's data set is told of the same links. A link finds its data set through its source,
 * so its state queries follow a change of data set without storing anything. Changes to either
 * pointer finish the registration first and call activeChanged last.
 */
#include "db/DataSource.h"

#include "db/DataSet.h"

#include <algorithm>

TDataSource::TDataSource(QObject* owner) : QObject(owner) {}

// Links may outlive their source. They are detached and left without one, and get no activeChanged
// here.
TDataSource::~TDataSource() {
    for (TDataLink* link : m_links) {
        if (m_dataSet)
            m_dataSet->detachLink(link);
        link->m_dataSource = nullptr;
    }
}

void TDataSource::setDataSet(TDataSet* dataSet) {
    if (dataSet == m_dataSet)
        return;
    for (TDataLink* link : m_links) {
        if (m_dataSet)
            m_dataSet->detachLink(link);
        if (dataSet)
            dataSet->attachLink(link);
    }
    m_dataSet = dataSet;
    // The pointer is already switched, so a handler that asks for dataSet() gets the new one. The
    // copy lets a handler attach or detach links during the loop.
    const std::vector<TDataLink*> copy = m_links;
    for (TDataLink* link : copy)
        link->activeChanged();
}

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
    if (m_dataSource) {
        if (TDataSet* dataSet = m_dataSource->m_dataSet)
            dataSet->detachLink(this);
        std::erase(m_dataSource->m_links, this);
    }
}

void TDataLink::setDataSource(TDataSource* source) {
    if (source == m_dataSource)
        return;
    if (m_dataSource) {
        if (TDataSet* dataSet = m_dataSource->m_dataSet)
            dataSet->detachLink(this);
        std::erase(m_dataSource->m_links, this);
    }
    m_dataSource = source;
    if (source) {
        source->m_links.push_back(this);
        if (TDataSet* dataSet = source->m_dataSet)
            dataSet->attachLink(this);
    }
    activeChanged();
}

TDataSet* TDataLink::dataSet() const {
    return m_dataSource ? m_dataSource->m_dataSet : nullptr;
}

bool TDataLink::active() const {
    const TDataSet* set = dataSet();
    return set && set->active();
}

bool TDataLink::editing() const {
    const TDataSet* set = dataSet();
    return set &&
           (set->state() == TDataSetState::dsEdit || set->state() == TDataSetState::dsInsert);
}

void TDataLink::setBufferCount(int rows) {
    rows = std::max(rows, 1);
    if (rows == m_bufferCount)
        return;
    m_bufferCount = rows;
    if (TDataSet* set = dataSet())
        set->bufferCountChanged();
}

int TDataLink::recordCount() const {
    const TDataSet* set = dataSet();
    // The window can hold more rows than this link shows: 20 rows with a buffer count of 5 give 5.
    return set && set->active() ? std::min(set->windowRowCount(), m_bufferCount) : 0;
}

int TDataLink::activeRecord() const {
    const TDataSet* set = dataSet();
    return set && set->active() ? set->activeWindowRow() : -1;
}
