/*
 * Translates the data set's window into Qt model signals. sync() compares the cached column
 * pointers and row count with what the link reports, then emits either a full reset or just the
 * row difference followed by a refresh of the remaining cells. The query methods take their bounds
 * from these caches and the cell text from the fields, so a row that the data set gains stays
 * invisible until sync() has run. rowChanged() refreshes one row and leaves both caches alone.
 */
#include "dbctrls/DBGridModel.h"

#include "db/DataSet.h"
#include "db/DataSource.h"
#include "db/Field.h"

#include <algorithm>

namespace {

bool isNumeric(TFieldType type) {
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return true;
    default:
        return false;
    }
}

} // namespace

TDBGridModel::TDBGridModel(const TDataLink& link, QObject* parent)
    : QAbstractTableModel(parent), m_link(link) {}

int TDBGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TDBGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

TField* TDBGridModel::field(int column) const {
    // The stored pointers are QPointers, so a column within range still yields nullptr once its
    // field is destroyed, and callers have to test the result.
    if (column < 0 || column >= static_cast<int>(m_fields.size()))
        return nullptr;
    return m_fields[static_cast<std::size_t>(column)].data();
}

TGridIndicator TDBGridModel::indicator(int row) const {
    if (row < 0 || row >= m_rows || row != m_link.activeRecord())
        return TGridIndicator::None;
    const TDataSet* dataSet = m_link.dataSet();
    switch (dataSet ? dataSet->state() : TDataSetState::dsInactive) {
    case TDataSetState::dsEdit:
        return TGridIndicator::Editing;
    case TDataSetState::dsInsert:
        return TGridIndicator::Inserting;
    default:
        return TGridIndicator::Current;
    }
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
    // The cached row count is the limit here, so an index kept from before a removal gives an
    // empty value instead of reading past the window.
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    TField* f = field(index.column());
    if (!f || !m_link.active())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The current row reads through the field so that an edit buffer shows as typed.
        return index.row() == m_link.activeRecord() ? f->displayText()
                                                    : f->displayTextAt(index.row());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (isNumeric(f->dataType()) ? Qt::AlignRight : Qt::AlignLeft));
    default:
        return {};
    }
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (role != Qt::DisplayRole)
            return {};
        const TField* f = field(section);
        return f ? QVariant(f->fieldName()) : QVariant();
    }
    // The vertical header answers this one role only; row numbers are never supplied.
    if (role == IndicatorRole)
        return static_cast<int>(indicator(section));
    return {};
}

std::vector<TField*> TDBGridModel::currentFields() const {
    std::vector<TField*> result;
    const TDataSet* dataSet = m_link.dataSet();
    if (!dataSet || !m_link.active())
        return result;
    for (TField* f : dataSet->fields())
        if (f)
            result.push_back(f);
    return result;
}

bool TDBGridModel::columnsMatch(const std::vector<TField*>& fields) const {
    // Columns are compared by identity and order, not by name. A destroyed field reads as null,
    // which currentFields() never returns, so it forces a rebuild.
    if (fields.size() != m_fields.size())
        return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (m_fields[i].data() != fields[i])
            return false;
    return true;
}

bool TDBGridModel::sync() {
    const std::vector<TField*> fields = currentFields();
    // A closed link counts as zero rows, and a negative record count is raised to zero to keep the
    // ranges below valid.
    const int rows = m_link.active() ? std::max(0, m_link.recordCount()) : 0;
    if (!columnsMatch(fields)) {
        // Both caches change between the begin and end calls, as Qt requires, so views never see
        // new columns with the old row count.
        beginResetModel();
        m_fields.assign(fields.begin(), fields.end());
        m_rows = rows;
        endResetModel();
        return true;
    }
    if (rows > m_rows) {
        // Qt takes inclusive bounds: growing from 3 rows to 5 announces rows 3 to 4, and shrinking
        // from 5 to 3 removes the same two. The difference is always put at the tail, wherever the
        // data set changed, which is why every cell is refreshed afterwards.
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows(QModelIndex(), rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (m_rows > 0) {
        if (!m_fields.empty())
            emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
    }
    return false;
}

void TDBGridModel::rowChanged(int row) {
    if (row < 0 || row >= m_rows || m_fields.empty())
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}
