#pragma once
// The link between a query and the views that show it; it can be re-pointed
// at another query, and views follow.
#include <QObject>

namespace db {

class Query;

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject *parent = nullptr) : QObject(parent) {}
    Query *DataSet() const { return m_dataSet; }
    void setDataSet(Query *q)
    {
        if (q == m_dataSet) return;
        m_dataSet = q;
        Q_EMIT dataSetChanged(q);
    }

Q_SIGNALS:
    void dataSetChanged(db::Query *q);

private:
    Query *m_dataSet = nullptr;
};

} // namespace db
