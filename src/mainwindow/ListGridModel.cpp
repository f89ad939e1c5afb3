/*
 * Presents the grid's designed columns as a table model over a QueryModel, translating column
 * numbers through m_map. Signals of the source model are repeated for the views, with the map
 * rebuilt whenever the source's columns may have changed. As an observer of the query, the model
 * also passes the current record on to the grid. m_observed names the query registered with, and
 * sledovat is the one place that adds a registration.
 */
#include "mainwindow/ListGridModel.h"
#include "mainwindow/ListGrid.h"

#include "database/StavDotazu.h"
#include "mainwindow/GridPainting.h"
#include "mainwindow/GridState.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

using GridColors::Mrizka;

ListGridModel::ListGridModel(ListGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

ListGridModel::~ListGridModel()
{
    // The query holds a pointer to this observer, so it must be withdrawn before the object goes.
    if (m_observed)
        m_observed->removeObserver(this);
}

db::Query *ListGridModel::query() const { return m_source ? m_source->query() : nullptr; }

void ListGridModel::sledovat(db::Query *q)
{
    if (q == m_observed)
        return;
    if (m_observed)
        m_observed->removeObserver(this);
    m_observed = q;
    if (m_observed)
        m_observed->addObserver(this);
}

void ListGridModel::setDataSource(db::DataSource *source)
{
    beginResetModel();
    // The old query is left before its source model is deleted, and the new one is observed only
    // after the map is built.
    sledovat(nullptr);
    delete m_source;
    m_source = nullptr;
    if (source) {
        m_source = new db::QueryModel(source, this);
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
            // The order matters: the map must be right before endResetModel makes the views read
            // again, and the current row is reported last because a reset clears the views'
            // current index.
            remap();
            sledovat(query());
            endResetModel();
            queryControlsEnabled();
        });
        // A changed layout is passed on as a full reset, so no persistent indexes have to be
        // translated.
        connect(m_source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
        connect(m_source, &QAbstractItemModel::layoutChanged, this, [this] {
            remap();
            endResetModel();
        });
        connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        // The grid's own column count stays the same here; only the source numbers behind it
        // shift, hence the new map.
        connect(m_source, &QAbstractItemModel::columnsInserted, this, [this] {
            beginResetModel();
            remap();
            endResetModel();
        });
        connect(m_source, &QAbstractItemModel::columnsRemoved, this, [this] {
            beginResetModel();
            remap();
            endResetModel();
        });
        connect(m_source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &tl, const QModelIndex &br) {
                    // Source columns do not match grid columns, so a change is widened to whole
                    // rows. Without columns there is no valid last index to report.
                    if (columnCount() > 0)
                        Q_EMIT dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
                });
    }
    remap();
    sledovat(query());
    endResetModel();
}

void ListGridModel::remap()
{
    m_map.clear();
    db::Query *q = query();
    const bool open = q && m_source && m_source->columnCount() > 0;
    for (const SloupecMrizky &s : m_grid->sloupce()) {
        // A column keeps -1 when no query is open or the field is not found; data then returns
        // nothing for it.
        int col = -1;
        if (open) {
            if (db::Field *f = q->FindField(s.pole))
                col = f->Index();
        }
        m_map << col;
    }
    m_grid->obnovitPole();
}

int ListGridModel::sourceColumn(int column) const
{
    return column >= 0 && column < m_map.size() ? m_map.at(column) : -1;
}

int ListGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    return m_source->rowCount();
}

int ListGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->pocetSloupcu();
}

QVariant ListGridModel::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid())
        return {};
    const int src = sourceColumn(index.column());
    if (src < 0)
        return {};
    if (m_grid->sloupec(index.column()).druh == DruhSloupce::Graphic)
        return {}; // covers are never read by the grid
    return m_source->data(m_source->index(index.row(), src), role);
}

QVariant ListGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_grid->pocetSloupcu())
        return m_grid->sloupec(section).titulek;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ListGridModel::queryCurrentChanged(int row)
{
    m_grid->radekZDotazu(row);
}

void ListGridModel::queryControlsEnabled()
{
    db::Query *q = query();
    // RecNo counts from 1 and rows from 0, so record 3 is row 2; -1 tells the grid that there is
    // no current row.
    m_grid->radekZDotazu(q && q->Active() ? q->RecNo() - 1 : -1);
}
