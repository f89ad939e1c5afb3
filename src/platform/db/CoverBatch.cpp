/*
 * Fetches the covers of a set of rows with a single SELECT and returns them by row key, reading
 * the cover table when the table has one and the table itself otherwise.
 */
#include "platform/db/CoverBatch.h"

#include "platform/db/Connection.h"
#include "platform/db/Covers.h"
#include "platform/db/DbInternal.h"
#include "platform/db/SqlTokens.h"

namespace db {

QHash<qint64, QList<QByteArray>> ReadCovers(Connection &connection, const QString &table, const QStringList &columns,
                                            const QList<qint64> &keys)
{
    QHash<qint64, QList<QByteArray>> out;
    sqlite3 *h = connection.handle();
    if (!h)
        throw DbError(QStringLiteral("The catalogue is not open"));
    // With no columns the select list would end in a stray comma. The closed check stands before
    // this, so a closed connection throws even when no key is asked for.
    if (keys.isEmpty() || columns.isEmpty())
        return out;
    // A file of the earlier layout keeps its covers in the rows themselves.
    const QString from = internal::coverColumns(h, table).isEmpty() ? table : internal::coverTableName(table);
    QStringList names, numbers;
    for (const QString &c : columns)
        names << sql::quoteName(c);
    for (const qint64 k : keys)
        numbers << QString::number(k);
    internal::Stmt s(h, QStringLiteral("SELECT \"Id_radku\", %1 FROM %2 WHERE \"Id_radku\" IN (%3)")
                            .arg(names.join(QStringLiteral(", ")), sql::quoteName(from), numbers.join(QLatin1Char(','))));
    while (s.step()) {
        QList<QByteArray> values;
        for (int i = 0; i < columns.size(); ++i) {
            const void *b = sqlite3_column_blob(s.get(), i + 1);
            // Column 0 is the key, so cover i sits at i + 1. The bytes are copied because SQLite's
            // pointer ends with the next step; NULL and a zero-length blob both give a null
            // pointer and so an empty array.
            values << (b ? QByteArray(static_cast<const char *>(b), sqlite3_column_bytes(s.get(), i + 1)) : QByteArray());
        }
        out.insert(sqlite3_column_int64(s.get(), 0), values);
    }
    return out;
}

} // namespace db
