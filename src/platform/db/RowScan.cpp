/*
 * Runs a translated Jet SELECT straight on the connection's handle. The constructor compiles it
 * and refuses statements without columns; next() then steps it, and the column readers look at the
 * row SQLite currently stands on, so they need a next() that returned true. LimitSortMemory
 * changes settings of the connection itself, not of one scan.
 */
#include "platform/db/RowScan.h"

#include "platform/db/Connection.h"
#include "platform/db/Covers.h"
#include "platform/db/DbInternal.h"
#include "platform/db/JetSql.h"

namespace db {

struct RowScan::Impl {
    internal::Stmt stmt;
};

RowScan::RowScan(Connection &connection, const QString &jetSql) : d(std::make_unique<Impl>())
{
    sqlite3 *h = connection.handle();
    if (!h)
        throw DbError(QStringLiteral("The connection is closed"));
    const jet::Statement st = jet::translateStatement(jetSql);
    if (st.kind != jet::Statement::Sql)
        throw DbError(QStringLiteral("The statement returned no records, so the query cannot be opened"));
    d->stmt = internal::Stmt(h, internal::rewriteCoverReads(h, st.sql));
    if (sqlite3_column_count(d->stmt.get()) == 0)
        throw DbError(QStringLiteral("The statement returned no records, so the query cannot be opened"));
}

RowScan::~RowScan() = default;

bool RowScan::next() { return d->stmt.step(); }

bool RowScan::isNull(int col) const { return sqlite3_column_type(d->stmt.get(), col) == SQLITE_NULL; }

qint64 RowScan::integer(int col) const { return sqlite3_column_int64(d->stmt.get(), col); }

QByteArrayView RowScan::text(int col) const
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(d->stmt.get(), col));
    // The text call must come before the byte count, which then measures the UTF-8 form. NULL
    // gives a null view.
    return t ? QByteArrayView(t, sqlite3_column_bytes(d->stmt.get(), col)) : QByteArrayView();
}

void LimitSortMemory(Connection &connection, int cacheKb)
{
    sqlite3 *h = connection.handle();
    if (!h)
        throw DbError(QStringLiteral("The connection is closed"));
    // A negative cache_size counts KiB and not pages: cacheKb 2000 sends -2000.
    const QByteArray sql = QByteArrayLiteral("PRAGMA temp_store=FILE; PRAGMA cache_size=-") + QByteArray::number(cacheKb);
    const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        internal::throwSqlite(h, rc);
}

} // namespace db
