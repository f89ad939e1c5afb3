// Covers kept in a table of their own, shown as columns of their list.
#include "DbFixture.h"
#include "platform/db/CoverBatch.h"

#include <QFile>
#include <QMap>
#include <sqlite3.h>

using db::DbError;
using db::Query;

namespace {

// Rows of a statement on a file, read with plain SQLite (no layer in between).
QList<QVariantList> rawRows(const QString &file, const char *sql)
{
    // This is a handle of its own beside the layer's, so the rows come back as they lie in the
    // file, and changes another connection has not committed do not show. Being read-only, it
    // neither creates a missing file nor alters one.
    sqlite3 *h = nullptr;
    QList<QVariantList> out;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    // A statement that fails to prepare leaves s null. The expectation above has then recorded the
    // error, the loop is skipped and the result is an empty list.
    while (s && sqlite3_step(s) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            // SQLite keeps the type with each value, so it is asked per value and not per column.
            // NULL becomes an invalid QVariant, which is how the tests tell a missing cover from
            // bytes. A floating-point value would arrive as text.
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_NULL: row.append(QVariant()); break;
            case SQLITE_INTEGER: row.append(qint64(sqlite3_column_int64(s, i))); break;
            case SQLITE_BLOB:
                // The length is passed because cover bytes may contain zeros. The array copies
                // them because SQLite's pointer is good only until the next step.
                row.append(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i)));
                break;
            default: row.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i))));
            }
        }
        out.append(row);
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

using Covers = QMap<qint64, QVariantList>; // Id_radku -> Obal, Obal2, Obal3

// The map is sorted by key, so comparing two of them does not depend on the order in which the
// rows were read.
Covers coversThroughLayer(db::Connection &c, const QString &table)
{
    Covers out;
    Query q(&c);
    q.setSQL(QStringLiteral("SELECT * FROM ") + table);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        QVariantList v;
        for (const char *f : {"Obal", "Obal2", "Obal3"}) v.append(q.FieldByName(f).Value());
        out.insert(q.FieldByName("Id_radku").AsLargeInt(), v);
    }
    return out;
}

// The same covers read in one batch by key, as a reader apart from the list does.
Covers coversInBatch(db::Connection &c, const QString &table, const QList<qint64> &keys)
{
    const auto read = db::ReadCovers(c, table, {"Obal", "Obal2", "Obal3"}, keys);
    Covers out;
    // The loop walks the keys asked for, not those returned. A key absent from the result gets
    // three empty arrays and so keeps an entry, as a row without covers does in
    // coversThroughLayer.
    for (const qint64 k : keys) {
        QVariantList v;
        // An empty array becomes an invalid QVariant, the form rawRows gives to NULL, so the maps
        // can be compared. A cover of zero bytes would look like no cover here.
        for (const QByteArray &b : read.value(k, {{}, {}, {}}))
            v.append(b.isEmpty() ? QVariant() : QVariant(b));
        out.insert(k, v);
    }
    return out;
}

// The raw contents of both list tables are taken first as the truth. The layer's two ways of
// reading are held against them before and after the move, and the cover tables at the end.
TEST(EarlierLayout, CoversMoveOutOfTheRowsWithEveryByte)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Stary.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TABULON_SOURCE_DIR "/tests/db/fixtures/earlier_layout.mdb"), file));
    // QFile::copy carries the permissions over, so the copy of a read-only fixture would be
    // read-only too and the move could not write to it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QMap<QString, Covers> before;
    for (const char *t : {"Seznam", "SeznamKnih"}) {
        for (const auto &r : rawRows(file, qPrintable(QStringLiteral("SELECT Id_radku, Obal, Obal2, Obal3 FROM %1").arg(t))))
            before[t].insert(r[0].toLongLong(), r.mid(1));
    }
    // Without rows and at least one real cover in the fixture, the comparisons below would pass on
    // empty maps.
    ASSERT_EQ(before["Seznam"].size(), 3);
    ASSERT_FALSE(before["Seznam"][2][0].isNull()); // the fixture has covers in its rows

    db::Connection c;
    c.setConnectionString(file);
    c.Open();
    // opening alone leaves the file as it is, and the layer reads it all the same
    EXPECT_EQ(rawRows(file, "SELECT count(*) FROM pragma_table_info('Seznam') WHERE type = 'OLEOBJECT'")[0][0], 3);
    EXPECT_EQ(coversThroughLayer(c, "Seznam"), before["Seznam"]);
    EXPECT_EQ(coversInBatch(c, "Seznam", before["Seznam"].keys()), before["Seznam"]);
    // The move runs without a surrounding transaction here; the packing test below calls it inside
    // one.
    c.SeparateCovers();
    for (const char *t : {"Seznam", "SeznamKnih"}) {
        EXPECT_EQ(coversThroughLayer(c, t), before[t]) << t;
        EXPECT_EQ(coversInBatch(c, t, before[t].keys()), before[t]) << t;
        EXPECT_EQ(c.GetFieldNames(t).mid(c.GetFieldNames(t).size() - 3), (QStringList{"Obal", "Obal2", "Obal3"}));
    }
    EXPECT_FALSE(c.GetTableNames().contains(QStringLiteral("Seznam__Obaly")));
    c.Close();

    // In the file: no cover column in the rows, every cover in the cover table.
    EXPECT_EQ(rawRows(file, "SELECT count(*) FROM pragma_table_info('Seznam') WHERE type = 'OLEOBJECT'")[0][0], 0);
    for (const char *t : {"Seznam", "SeznamKnih"}) {
        Covers apart;
        for (const auto &r : rawRows(file, qPrintable(QStringLiteral("SELECT Id_radku, Obal, Obal2, Obal3 FROM %1__Obaly").arg(t))))
            apart.insert(r[0].toLongLong(), r.mid(1));
        Covers withCovers = before[t];
        // A row with three NULLs gets no row in the cover table, so it leaves the expectation. A
        // row with at least one cover stays, with NULL for the others.
        withCovers.removeIf([](const auto &it) { return it.value() == QVariantList{{}, {}, {}}; });
        EXPECT_EQ(apart, withCovers) << t;
    }
    EXPECT_EQ(rawRows(file, "PRAGMA integrity_check")[0][0], QStringLiteral("ok"));
    // A second move finds nothing to move.
    c.Open();
    c.SeparateCovers();
    EXPECT_EQ(coversThroughLayer(c, "Seznam"), before["Seznam"]);
}

TEST(EarlierLayout, TheListTableIsPackedAfterTheMoveAndKeepsItsRowsAndTriggers)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Siroky.mdb"));
    {
        // The file is built with plain SQLite because the layer would put the covers into a table
        // of their own at once.
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
        // 300 rows with a cover of 3 KB in each: about one row a page.
        const char *sql =
            "CREATE TABLE Seznam (Id_radku INTEGER PRIMARY KEY AUTOINCREMENT, Nazev TEXT(50), Obal OLEOBJECT);"
            "CREATE TABLE Zmeny (Kolik INTEGER);"
            "CREATE TRIGGER Seznam_pridan AFTER INSERT ON Seznam BEGIN INSERT INTO Zmeny VALUES (1); END;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "INSERT INTO Seznam (Nazev, Obal) SELECT 'Film ' || i, CASE WHEN i % 3 THEN randomblob(3000) END FROM n;"
            "DELETE FROM Seznam WHERE Id_radku = 7;";
        // i % 3 is 0 for 3, 6 and so on to 300, so 100 rows have no cover and 200 have one. Row 7
        // had one and is deleted, which leaves 299 rows and 199 covers, while the insert trigger
        // and the key counter both stand at 300.
        ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
    }
    const auto rows = rawRows(file, "SELECT Id_radku, Nazev FROM Seznam ORDER BY Id_radku");
    const auto covers = rawRows(file, "SELECT Id_radku, Obal FROM Seznam WHERE Obal IS NOT NULL ORDER BY Id_radku");
    // The query runs anew on each call and needs an SQLite built with dbstat. With pages of 4096
    // bytes, about 200 pages over 299 rows make some 2,700 bytes a row before the move; the names
    // alone fit on a few pages.
    const auto pageBytesPerRow = [&] {
        return rawRows(file, "SELECT sum(pgsize) / (SELECT count(*) FROM Seznam) FROM dbstat WHERE name = 'Seznam'")[0][0].toLongLong();
    };
    ASSERT_GT(pageBytesPerRow(), 2000);

    db::Connection c;
    c.setConnectionString(file);
    c.Open();
    c.BeginTrans();
    c.SeparateCovers();
    c.CommitTrans();
    c.Close();

    EXPECT_LT(pageBytesPerRow(), 200) << "the rows are packed as a new table holds them";
    EXPECT_EQ(rawRows(file, "SELECT Id_radku, Nazev FROM Seznam ORDER BY Id_radku"), rows);
    EXPECT_EQ(rawRows(file, "SELECT Id_radku, Obal FROM Seznam__Obaly ORDER BY Id_radku"), covers);
    EXPECT_EQ(rawRows(file, "SELECT seq FROM sqlite_sequence WHERE name = 'Seznam'")[0][0], 300) << "keys are not reused";
    // Putting the 299 rows back with the insert trigger active would have raised the count to 599.
    EXPECT_EQ(rawRows(file, "SELECT count(*) FROM Zmeny")[0][0], 300) << "the rewrite fired no trigger of the table";
    EXPECT_EQ(rawRows(file, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")[0][0], 2);
    EXPECT_GT(rawRows(file, "PRAGMA freelist_count")[0][0].toLongLong(), 0) << "the space left is free, so compaction finds it";
    EXPECT_EQ(rawRows(file, "PRAGMA integrity_check")[0][0], QStringLiteral("ok"));
    // the table's own trigger still works, and so does the covers' delete trigger
    db::Connection again;
    again.setConnectionString(file);
    again.Open();
    again.Execute(QStringLiteral("INSERT INTO Seznam (Nazev) VALUES ('Nový')"));
    // Row 2 has a cover, as 2 % 3 is not 0, so the last check sees a cover row that really has to
    // go.
    again.Execute(QStringLiteral("DELETE FROM Seznam WHERE Id_radku = 2"));
    again.Close();
    EXPECT_EQ(rawRows(file, "SELECT count(*) FROM Zmeny")[0][0], 301);
    EXPECT_EQ(rawRows(file, "SELECT count(*) FROM Seznam__Obaly WHERE Id_radku = 2")[0][0], 0);
}

class CoverTable : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The covers are declared ahead of Rok on purpose: the layer lists them last all the same.
        // The rows get the keys 1, 2 and 3, and only row 2 starts with a cover.
        exec(QStringLiteral("CREATE TABLE Seznam (Id_radku AUTOINCREMENT, Nazev TEXT(50), Obal OLEOBJECT, Obal2 OLEOBJECT, Rok INTEGER)"));
        exec(QStringLiteral("INSERT INTO Seznam (Nazev, Rok) VALUES ('Kolja', 1996)"));
        exec(QStringLiteral("INSERT INTO Seznam (Nazev, Obal, Rok) VALUES ('Pelíšky', x'0A0B', 1999)"));
        exec(QStringLiteral("INSERT INTO Seznam (Nazev, Rok) VALUES ('Obecná škola', 1991)"));
    }
    // This reads around the layer, so it shows what has reached the file and not what a query
    // holds in memory.
    QList<QVariantList> apart() { return rawRows(path, "SELECT Id_radku, Obal, Obal2 FROM Seznam__Obaly ORDER BY Id_radku"); }
};

TEST_F(CoverTable, ListWritesReplacesAndDeletesCoversInTheCoverTable)
{
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev"));
    EXPECT_EQ(q->GetFieldNames(), (QStringList{"Id_radku", "Nazev", "Rok", "Obal", "Obal2"}));
    ASSERT_TRUE(q->Locate("Nazev", "Kolja"));
    EXPECT_TRUE(q->FieldByName("Obal").IsNull());
    q->Edit();
    q->FieldByName("Obal2").setAsBytes("nový");
    q->Post();
    // Row 1 had no row in the cover table until this Post, which creates one with NULL for the
    // cover that was not set.
    EXPECT_EQ(apart(), (QList<QVariantList>{{1, {}, QByteArray("nový")}, {2, QByteArray("\x0A\x0B"), {}}}));
    // One Post now changes a cover and an ordinary column, which lie in two tables.
    q->Edit();
    q->FieldByName("Obal2").setAsBytes("jiný");
    q->FieldByName("Rok").setAsInteger(1997);
    q->Post();
    EXPECT_EQ(apart()[0][2], QByteArray("jiný"));
    EXPECT_EQ(q->FieldByName("Obal2").AsBytes(), QByteArray("jiný"));
    // The last cover gone: its row in the cover table goes too.
    q->Edit();
    q->FieldByName("Obal2").Clear();
    q->Post();
    EXPECT_TRUE(q->FieldByName("Obal2").IsNull());
    EXPECT_EQ(apart().size(), 1);
    // Insert with a cover, then delete the row: nothing of it stays.
    q->Append();
    q->FieldByName("Nazev").setAsString("Vesničko má středisková");
    q->FieldByName("Obal").setAsBytes("v");
    q->Post();
    // Post leaves the query on the new row with its generated key already readable.
    const qint64 id = q->FieldByName("Id_radku").AsLargeInt();
    EXPECT_EQ(apart().last(), (QVariantList{id, QByteArray("v"), {}}));
    q->Delete();
    EXPECT_EQ(apart().size(), 1);
    // Deleted by any program: the file's trigger takes the covers along.
    exec(QStringLiteral("DELETE FROM Seznam WHERE Nazev = 'Pelíšky'"));
    EXPECT_TRUE(apart().isEmpty());
}

TEST_F(CoverTable, StatementsReadAndWriteCoversAsColumns)
{
    // Rows 1 and 3 match, with 1996 and 1991. The same statement lifts row 1 to 1997, where the
    // condition no longer holds, so its cover is written only if the rows are chosen by their old
    // values.
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE Seznam SET Obal = x'01', Rok = Rok + 1 WHERE Rok < 1997")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Seznam WHERE Obal IS NOT NULL")), QStringLiteral("3"));
    // The sum is 1997 + 1999 + 1992, so each matching year rose exactly once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Sum(Rok) FROM Seznam")), QStringLiteral("5988"));
    EXPECT_EQ(conn.Execute(QStringLiteral("UPDATE Seznam SET Obal = NULL WHERE Nazev = 'Kolja'")), 1);
    EXPECT_EQ(apart().size(), 2);
    // Without a column list the values follow the order the layer shows, covers last, not the
    // order of CREATE TABLE.
    exec(QStringLiteral("INSERT INTO Seznam VALUES (10, 'Samotáři', 2000, x'02', x'03')"));
    EXPECT_EQ(apart().last(), (QVariantList{10, QByteArray("\x02"), QByteArray("\x03")}));
    // A join with aliases; a cover read as a result column keeps its name.
    auto q = open(QStringLiteral("SELECT s.Nazev, s.Obal2, t.Nazev AS Druhy FROM Seznam s, Seznam t WHERE s.Id_radku = t.Id_radku AND s.Obal2 IS NOT NULL"));
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("Obal2").AsBytes(), QByteArray("\x03"));
    // Cover columns added and dropped by DDL go to the cover table.
    exec(QStringLiteral("ALTER TABLE Seznam ADD Obal3 OLEOBJECT"));
    exec(QStringLiteral("ALTER TABLE Seznam ADD Poznamka MEMO"));
    EXPECT_EQ(conn.GetFieldNames("Seznam"), (QStringList{"Id_radku", "Nazev", "Rok", "Poznamka", "Obal", "Obal2", "Obal3"}));
    exec(QStringLiteral("ALTER TABLE Seznam DROP COLUMN Obal3"));
    EXPECT_THROW(exec(QStringLiteral("ALTER TABLE Seznam ADD Obal2 OLEOBJECT")), DbError);
    exec(QStringLiteral("DROP TABLE Seznam"));
    // The pattern also matches the cover table, so dropping the list must take that along.
    EXPECT_TRUE(rawRows(path, "SELECT name FROM sqlite_master WHERE name LIKE 'Seznam%'").isEmpty());
}

TEST_F(CoverTable, AFailedCoverWriteLeavesTheRowAsItWas)
{
    // The second of the two writes fails, as a crash between them would end it.
    sqlite3_exec(conn.handle(), "CREATE TEMP TRIGGER selze BEFORE INSERT ON Seznam__Obaly BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                 nullptr, nullptr, nullptr);
    // The trigger is temporary and belongs to the connection's handle, so it stops the layer's
    // cover writes without becoming part of the file.
    auto q = open(QStringLiteral("SELECT * FROM Seznam"));
    q->Edit();
    q->FieldByName("Nazev").setAsString("Kolja 2");
    q->FieldByName("Obal").setAsBytes("x");
    // The row's new name and its cover must be written together or not at all: when the cover
    // fails, the name has to go back too.
    EXPECT_THROW(q->Post(), DbError);
    // A failed Post leaves the edit open, and Cancel ends it before the next one begins.
    q->Cancel();
    q->Append();
    q->FieldByName("Nazev").setAsString("Nový");
    q->FieldByName("Obal").setAsBytes("y");
    EXPECT_THROW(q->Post(), DbError);
    q->Cancel();
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO Seznam (Nazev, Obal) VALUES ('Třetí', x'01')")), DbError);
    EXPECT_EQ(rawRows(path, "SELECT group_concat(Nazev, '|') FROM Seznam")[0][0], QStringLiteral("Kolja|Pelíšky|Obecná škola"));
    EXPECT_EQ(apart().size(), 1);
}

TEST_F(CoverTable, ListScansReadNoCover)
{
    // The counters are static and go on from test to test, so only their growth since this point
    // means anything.
    const quint64 covers = Query::coverReads(), blobs = Query::blobReads(), scanned = Query::scanBlobBytes();
    auto q = open(QStringLiteral("SELECT * FROM Seznam WHERE Nazev LIKE '%l%' ORDER BY Nazev"));
    q->setSort(QStringLiteral("Rok DESC"));
    // Every cell is asked for its display text, the cover columns included, and even that must not
    // fetch a cover.
    for (int r = 0; r < q->RecordCount(); ++r)
        for (int c = 0; c < q->FieldCount(); ++c) q->displayText(r, c);
    q->Requery();
    q->Last();
    EXPECT_EQ(Query::coverReads(), covers);
    EXPECT_EQ(Query::blobReads(), blobs);
    ASSERT_TRUE(q->Locate("Nazev", "Pelíšky"));
    EXPECT_EQ(q->FieldByName("Obal").AsBytes(), QByteArray("\x0A\x0B"));
    EXPECT_GT(Query::coverReads(), covers);
    EXPECT_EQ(Query::scanBlobBytes(), scanned) << "a cover read by its key is no scan";

    // A statement that does read the covers of its rows is counted, byte for byte.
    auto all = open(QStringLiteral("SELECT s.Nazev, s.Obal FROM Seznam s, Seznam t WHERE s.Id_radku = t.Id_radku AND s.Obal IS NOT NULL"));
    // Only row 2 has a cover, the two bytes 0A 0B, which is why the counter grows by exactly 2.
    ASSERT_EQ(all->RecordCount(), 1);
    EXPECT_EQ(Query::scanBlobBytes(), scanned + 2);
}

} // namespace
