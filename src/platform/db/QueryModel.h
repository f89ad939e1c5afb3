#pragma once
// A table model over the query of a data source: one row per record, one
// column per field (field name as header, AsString as display text; BLOB
// columns show nothing and are never read). Values are read for visible rows
// only. attachSelection() keeps a view's current row and the query's in step.
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QAbstractTableModel>
#include <QPointer>

class QItemSelectionModel;

namespace db {

class QueryModel : public QAbstractTableModel, private QueryObserver {
    Q_OBJECT
public:
    explicit QueryModel(DataSource *source, QObject *parent = nullptr);
    ~QueryModel() override;

    DataSource *dataSource() const { return m_source; }
    Query *query() const { return m_query; }
    // Field index of a model column.
    Field *fieldAt(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // The current row of a view's selection (set up by the window on this model)
    // moves the query; the query's moves move it (not while its controls are disabled).
    void attachSelection(QItemSelectionModel *selection);

private:
    void setQuery(Query *q);
    void queryReset() override;
    void queryRowChanged(int row) override;
    void queryRowInserted(int row) override;
    void queryRowRemoved(int row) override;
    void queryCurrentChanged(int row) override;
    void queryControlsEnabled() override;
    void syncView();

    QPointer<DataSource> m_source;
    Query *m_query = nullptr;
    QList<QPointer<QItemSelectionModel>> m_selections;
    int m_rows = 0;
    int m_cols = 0;
    bool m_syncing = false;
};

} // namespace db
