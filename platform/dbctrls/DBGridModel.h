// The item model behind TDBGrid: exactly the rows of the data set's window (never more than the
// grid shows, whatever the table holds) and one column per visible field in field order, titled
// by the field's name. It reads through the grid's data link and is told by the grid to follow
// each notification; the shape signals (reset, row inserts and removals) all come from sync().
#pragma once

#include "db/Field.h"

#include "dbctrls/GridIndicator.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <vector>

class TDataLink;

class TDBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Header data role of the vertical header: the row's TGridIndicator as an int.
    static constexpr int IndicatorRole = Qt::UserRole + 1;

    explicit TDBGridModel(const TDataLink& link, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The field shown in a column, or nullptr when there is none (any more).
    TField* field(int column) const;
    TGridIndicator indicator(int row) const;

    // Follows the data set after any notification: the column list when the fields changed,
    // the number of window rows, every cell and the indicator. Returns true when the columns
    // were rebuilt.
    bool sync();
    // Only the cells of one window row changed (a field of the current row was written).
    void rowChanged(int row);

private:
    std::vector<TField*> currentFields() const;
    bool columnsMatch(const std::vector<TField*>& fields) const;

    const TDataLink& m_link;
    std::vector<QPointer<TField>> m_fields;
    int m_rows = 0;
};
