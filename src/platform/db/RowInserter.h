#pragma once
// Appends many rows to one table fast: one prepared statement per set of columns given,
// each value converted and checked as a field converts it (text to the column's type,
// too long a text refused). Cover columns are not written here.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {

class RowInserter {
public:
    // Throws DbError when the table or one of the columns is missing, or a column is a cover.
    RowInserter(Connection &connection, const QString &table, const QStringList &columns);
    ~RowInserter();
    RowInserter(const RowInserter &) = delete;
    RowInserter &operator=(const RowInserter &) = delete;

    // One value per column, in the constructor's order; an invalid QVariant leaves its column
    // without a value. Returns the new row's Id_radku. A value its column refuses throws
    // DbError and writes nothing (the statement is atomic).
    qint64 insert(const QVariantList &values);
    // Why the column at `index` (the constructor's order) would refuse `value`; empty when it
    // takes it.
    QString refusal(int index, const QVariant &value) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace db
