/*
 * Serves a query's rows to item views and keeps their current row and the query's cursor in step,
 * in both directions. The source's dataSetChanged and the observer callbacks drive it: each reset
 * re-reads the row and column counts into m_rows and m_cols, which views see until the next
 * notification. Cell values are not cached but asked of the query by position, so painting never
 * moves the cursor. A view's row change goes to setRecNo(), a query's move comes back through
 * syncView(), and m_syncing stops one from triggering the other.
 */
#include "platform/db/QueryModel.h"

#include <QItemSelectionModel>

namespace db {

QueryModel::QueryModel(DataSource *source, QObject *parent) : QAbstractTableModel(parent), m_source(source)
{
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, [this](Query *q) { setQuery(q); });
        connect(source, &QObject::destroyed, this, [this] { setQuery(nullptr); });
        setQuery(source->DataSet());
    }
}

QueryModel::~QueryModel()
{
    if (m_query) m_query->removeObserver(this);
}

void QueryModel::setQuery(Query *q)
{
    beginResetModel();
    if (m_query) m_query->removeObserver(this);
    m_query = q;
    if (m_query) m_query->addObserver(this);
    // A closed query counts as an empty table, because RecordCount() throws when closed.
    m_rows = m_query && m_query->Active() ? m_query->RecordCount() : 0;
    m_cols = m_query && m_query->Active() ? m_query->FieldCount() : 0;
    endResetModel();
    syncView();
}

Field *QueryModel::fieldAt(int column) const
{
    if (!m_query || !m_query->Active() || column < 0 || column >= m_query->FieldCount()) return nullptr;
    return &m_query->Fields(column);
}

int QueryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
int QueryModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!m_query || !index.isValid()) return {};
    if (role == Qt::DisplayRole) return m_query->displayText(index.row(), index.column());
    if (role == Qt::EditRole) return m_query->rowValue(index.row(), index.column());
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) {
        if (Field *f = fieldAt(section)) return f->FieldName();
        return {};
    }
    return section + 1;
}

void QueryModel::attachSelection(QItemSelectionModel *selection)
{
    // Row numbers are passed to the query unmapped, so a selection over another model, such as a
    // sorting proxy, is refused.
    if (!selection || selection->model() != this) return;
    m_selections.append(selection);
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || !m_query || !m_query->Active() || !current.isValid()) return;
        if (m_query->ControlsDisabled()) return;
        // Model rows are 0-based and RecNo 1-based: selecting row 4 while RecNo is 5 does nothing,
        // so no scroll events are raised.
        if (m_query->RecNo() == current.row() + 1) return;
        m_syncing = true;
        try {
            m_query->setRecNo(current.row() + 1);
        } catch (...) {
            // A throwing scroll handler must not leave the flag set, or later row changes in the
            // views would be ignored.
            m_syncing = false;
            throw;
        }
        m_syncing = false;
    });
    connect(selection, &QObject::destroyed, this, [this, selection] { m_selections.removeAll(selection); });
    syncView();
}

void QueryModel::syncView()
{
    if (!m_query || !m_query->Active() || m_query->ControlsDisabled() || m_rows == 0) return;
    const int row = m_query->RecNo() - 1;
    if (row < 0 || row >= m_rows) return;
    m_syncing = true;
    for (auto &sel : m_selections) {
        if (!sel) continue;
        const QModelIndex cur = sel->currentIndex();
        if (cur.isValid() && cur.row() == row) continue;
        // Keeps the view's current column, or takes column 0 if it had no current cell.
        sel->setCurrentIndex(index(row, cur.isValid() ? cur.column() : 0),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_syncing = false;
}

void QueryModel::queryReset()
{
    beginResetModel();
    m_rows = m_query && m_query->Active() ? m_query->RecordCount() : 0;
    m_cols = m_query && m_query->Active() ? m_query->FieldCount() : 0;
    endResetModel();
    syncView();
}

void QueryModel::queryRowChanged(int row)
{
    if (row >= 0 && row < m_rows) Q_EMIT dataChanged(index(row, 0), index(row, std::max(0, m_cols - 1)));
}

void QueryModel::queryRowInserted(int row)
{
    beginInsertRows({}, row, row);
    // Updated only between the begin and end calls, so rowCount() still gives the old count when
    // beginInsertRows() runs.
    m_rows = m_query->RecordCount();
    endInsertRows();
}

void QueryModel::queryRowRemoved(int row)
{
    beginRemoveRows({}, row, row);
    m_rows = m_query->RecordCount();
    endRemoveRows();
}

void QueryModel::queryCurrentChanged(int) { syncView(); }

// Moves made while controls were disabled were not passed on, so everything is re-read and the
// views are repositioned.
void QueryModel::queryControlsEnabled() { queryReset(); }

} // namespace db
