#pragma once
// Covers of many rows read at once, for a reader that works apart from the list (an export
// writing pictures on its own threads).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// The values of the cover columns `columns` of the rows of `table` whose keys (Id_radku) are
// `keys`, in one statement: key -> one value a column, empty where it holds none; a row without
// covers may be missing. Throws DbError.
QHash<qint64, QList<QByteArray>> ReadCovers(Connection &connection, const QString &table, const QStringList &columns,
                                            const QList<qint64> &keys);

} // namespace db
