#pragma once
#include "platform/db/QueryModel.h"

#include <QAbstractTableModel>
#include <QList>

namespace db {
class DataSource;
class Query;
}
class ListGrid;

// The grid's own columns (as designed) over the layer's model of the query:
// the design order and the hidden columns hold whether or not a query is open.
class ListGridModel : public QAbstractTableModel, private db::QueryObserver {
    Q_OBJECT
public:
    explicit ListGridModel(ListGrid *grid);
    ~ListGridModel() override;

    void setDataSource(db::DataSource *source);
    db::QueryModel *queryModel() const { return m_source; }
    db::Query *query() const;
    int sourceColumn(int column) const; // -1 when the query lacks the field
    void remap();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void sledovat(db::Query *q);
    void queryReset() override {}
    void queryRowChanged(int) override {}
    void queryRowInserted(int) override {}
    void queryRowRemoved(int) override {}
    void queryCurrentChanged(int row) override;
    void queryControlsEnabled() override;

    ListGrid *m_grid;
    db::QueryModel *m_source = nullptr;
    db::Query *m_observed = nullptr;
    QList<int> m_map; // grid column -> source column
};
