#pragma once
// Covers (OLEOBJECT columns) stored apart from the list rows.
//
// Physical layout: a table T whose key is its rowid (Id_radku, INTEGER PRIMARY
// KEY) keeps no OLEOBJECT column of its own. Those columns live in the table
// "T__Obaly" (Id_radku INTEGER PRIMARY KEY, then the cover columns in their
// order), one row per row of T that has at least one cover; a trigger in the
// file deletes that row with its row of T, whichever program deletes it.
// A scan of T therefore reads no cover byte: SQLite keeps up to about 4 KB of
// an overflowing value in its row page, which made every list scan read the
// beginnings of all covers. The database layer shows the cover columns as
// columns of T (fields, SELECT *, edits, inserts, statements) and reads a file
// with covers in its rows as it is, until separateAllCovers moves them.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace db::internal {

struct CoverColumn {
    QString name;
    QString declared; // the declared type kept in the file
};

QString coverTableName(const QString &table);
// True for the companion of a table (hidden from the table list).
bool isCoverTable(sqlite3 *db, const QString &name);
// The cover columns of a table in the companion (empty when it has none).
QList<CoverColumn> coverColumns(sqlite3 *db, const QString &table);
// Moves the OLEOBJECT columns still in the rows of `table` to its companion,
// keeping every byte; nothing when the table's key is not its rowid. Runs
// inside a savepoint of its own.
void separateCovers(sqlite3 *db, const QString &table);
// Every table of the file, in one transaction (the caller's, when one is open);
// on failure the file stays as it was (the layer reads both layouts) and false
// is returned.
bool separateAllCovers(sqlite3 *db, QString *error = nullptr);
// A statement that writes cover columns of a table with a companion, split in
// statements on the table and its companion, run in one savepoint; empty when
// it needs no split. `countFrom`: the statement whose changes are reported.
QStringList splitCoverWrite(sqlite3 *db, const QString &sqliteSql, int *countFrom);

// A statement reading cover columns of tables with a cover table, each such
// column read by the row's key from there (the text unchanged otherwise).
QString rewriteCoverReads(sqlite3 *db, const QString &sqliteSql);

// Counts the reads of one row's covers by its key (the preview, the card);
// a list scan makes none (Query::scanBlobBytes counts what scans read).
void countCoverRead();
quint64 coverReads();

} // namespace db::internal
