/*
 * Offers the next record number by asking for Max over the column on the caller's connection, so
 * gaps below the highest number stay unused.
 */
#include "database/DalsiCislo.h"

#include "platform/db/Query.h"

int DalsiCislo(db::Connection &spojeni, const QString &tabulka, const QString &sloupec)
{
    try {
        db::Query q(&spojeni);
        q.setSQL(QStringLiteral("SELECT Max(%1) AS m FROM %2").arg(sloupec, tabulka));
        q.Open();
        if (q.IsEmpty() || q.Fields(0).IsNull())
            return 1;
        return int(q.Fields(0).AsLargeInt()) + 1;
    } catch (const std::exception &) {
        return 1;
    }
}
