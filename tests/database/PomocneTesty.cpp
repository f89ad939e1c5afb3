/*
 * Reads table and column names back from a catalogue file. Columns come straight from SQLite,
 * while table names go through the program's own connection.
 */
#include "PomocneTesty.h"

#include "database/Databaze.h"
#include "platform/db/Connection.h"

#include <sqlite3.h>

QList<SloupecSouboru> sloupceSouboru(const QString &soubor, const QString &tabulka)
{
    sqlite3 *db = nullptr;
    QList<SloupecSouboru> v;
    // Read-only, so looking at a file neither changes nor creates it. A file that cannot be opened
    // gives an empty list.
    if (sqlite3_open_v2(QFile::encodeName(soubor).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // The row's columns, then those of its cover table (without its key).
        for (const QString &t : {tabulka, tabulka + "__Obaly"}) {
            sqlite3_stmt *s = nullptr;
            const QByteArray sql = "PRAGMA table_info(\"" + t.toUtf8() + "\")";
            sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
            while (s && sqlite3_step(s) == SQLITE_ROW) {
                // Field 5 is the column's place in the primary key, 0 when it is not part of it.
                const bool klic = sqlite3_column_int(s, 5) != 0;
                if (t != tabulka && klic)
                    continue;
                v.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))),
                          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 2))), klic});
            }
            sqlite3_finalize(s);
        }
    }
    // Needed after a failed open as well, since SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return v;
}

QStringList tabulkySouboru(const QString &soubor)
{
    db::Connection c;
    c.setConnectionString(Databaze::RetezecPripojeni(soubor));
    c.Open();
    QStringList t = c.GetTableNames();
    c.Close();
    return t;
}
