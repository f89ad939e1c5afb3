// Scanning one column in a query's order: what the search toolbar walks through.
#include "DbFixture.h"

#include "platform/db/ColumnTexts.h"

#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

// Runs `check` on the list as read, then again while its row 10 is being edited (a list of one
// table's rows only).
template <class Check>
void shownAndWhileEditing(db::Query &q, Check check)
{
    check();
    // The grouped lists do not select Id_radku, so they stop after the first pass; only the SELECT
    // * lists go on to the edit.
    if (!q.FindField("Id_radku"))
        return;
    // Record numbers count from 1 while the rows handed to the callbacks count from 0, so this is
    // row 9 there.
    q.setRecNo(10);
    q.Edit();
    // The new title is set but not posted. The checks compare a bulk read with the value the query
    // gives for the same row, so both must treat the pending edit alike.
    q.FieldByName("Nazev_filmu").setAsString("Upravený");
    check();
    q.Cancel();
}

TEST_F(DbTest, ScanColumnReadsOneColumnInTheQueryOrderFromARow)
{
    exec("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Datum_vlozeni DATETIME)");
    // Each title gets its loop number appended, so all 600 are different and each of the five
    // beginnings occurs 120 times.
    const char *const nazvy[] = {"Žabí král", "Anděl", "Čert", "Bába", "Cesta"};
    conn.BeginTrans();
    for (int i = 0; i < 600; ++i)   // more rows than one chunk of keys
        exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Datum_vlozeni) VALUES (\"%1 %2\", #3/7/2004#)")
                 .arg(QString::fromUtf8(nazvy[i % 5])).arg(i));
    conn.CommitTrans();
    for (const char *sql : {"SELECT * FROM Seznam ORDER BY Nazev_filmu DESC, Id_radku",
                            "SELECT Nazev_filmu, Datum_vlozeni FROM Seznam GROUP BY Id_radku ORDER BY Nazev_filmu DESC, Id_radku"}) {
        SCOPED_TRACE(sql);
        auto q = open(QLatin1String(sql));
        // The position depends on the select list: Nazev_filmu comes second in the table but first
        // in the grouped statement, so it is looked up for each query.
        const int nazev = q->FieldByName("Nazev_filmu").Index();
        // Walking the cursor gives the expected order, against which the row numbers returned by
        // ScanColumn are checked.
        QStringList order;
        for (q->First(); !q->Eof(); q->Next())
            order << q->FieldByName("Nazev_filmu").AsString();
        // Puts the cursor on a known row away from the start, so that a scan that moved it would
        // show at the end.
        q->setRecNo(3);
        // The inner lambda copies the text, because the outer parameter is gone by the time the
        // scan calls it.
        auto hit = [&](const QString &text) { return [text](const QString &v) { return v.contains(text, Qt::CaseInsensitive); }; };
        // QStringList matches the expression against the whole string, hence the trailing ".*". In
        // descending order the 120 "Žabí král" rows come first, so the hit is row 120.
        EXPECT_EQ(q->ScanColumn(nazev, 0, hit("čert")), int(order.indexOf(QRegularExpression("Čert.*"))));
        // Row 300 lies among the "Cesta" rows (240 to 359), and the "Anděl" rows begin at 480, so
        // the scan has to cross "Bába" to find its hit.
        const int from = 300;
        const int next = q->ScanColumn(nazev, from, hit("anděl"));
        ASSERT_GE(next, from);
        EXPECT_TRUE(order[next].startsWith(QStringLiteral("Anděl")));
        // A later "Anděl" row would pass the test above, so the rows skipped on the way are
        // checked as well.
        for (int r = from; r < next; ++r)
            EXPECT_FALSE(order[r].startsWith(QStringLiteral("Anděl")));
        EXPECT_EQ(q->ScanColumn(nazev, 0, hit("nikde")), -1);
        // Starting on the last row shows that the starting row itself is scanned.
        EXPECT_EQ(q->ScanColumn(q->FieldByName("Datum_vlozeni").Index(), 599, hit("7.3.2004")), 599) << "the shown text";
        EXPECT_EQ(q->RecNo(), 3) << "the cursor stays";
    }
}

TEST_F(DbTest, ReadColumnsGivesWhatEachRowHoldsInTheQueryOrder)
{
    exec("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Pujceno LOGICAL, Obal OLEOBJECT)");
    conn.BeginTrans();
    for (int i = 0; i < 700; ++i)
        exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Pujceno, Obal) VALUES (\"%1 %2\", %3, %4)")
                 .arg(i % 3 ? QStringLiteral("Čert") : QStringLiteral("Anděl")).arg(i)
                 .arg(i % 7 ? QStringLiteral("False") : QStringLiteral("True"))
                 .arg(i % 5 ? QStringLiteral("NULL") : QStringLiteral("x'0102'")));
    conn.CommitTrans();
    // A sorted and filtered list, a list whose rows the layer holds itself, and a row being edited.
    for (const char *sql : {"SELECT * FROM Seznam WHERE Id_radku % 4 <> 1 ORDER BY Nazev_filmu DESC, Id_radku",
                            "SELECT Nazev_filmu, Pujceno, Obal FROM Seznam GROUP BY Id_radku ORDER BY Nazev_filmu"}) {
        SCOPED_TRACE(sql);
        auto q = open(QLatin1String(sql));
        shownAndWhileEditing(*q, [&] {
            // The columns are asked for in another order than the table's, so v must follow cols
            // and not the field order.
            const QList<int> cols{q->FieldByName("Pujceno").Index(), q->FieldByName("Nazev_filmu").Index(),
                                  q->FieldByName("Obal").Index()};
            // Declared inside the lambda so that the count starts again from 0 for the pass during
            // the edit.
            int rows = 0;
            q->ReadColumns(cols, [&](int r, const QVariantList &v) {
                // Comparing with a running count catches rows that are skipped, repeated or out of
                // order. A failed ASSERT leaves only this callback, and the read goes on with the
                // next row.
                ASSERT_EQ(r, rows++);
                ASSERT_EQ(v.size(), 3);
                EXPECT_EQ(v[0], q->rowValue(r, cols[0])) << r;
                EXPECT_EQ(v[1], q->rowValue(r, cols[1])) << r;
                EXPECT_FALSE(v[2].isValid()) << "covers are not read";
            });
            // Without this a read that never called back would pass. The filtered list drops 175
            // of the 700 rows, those whose number leaves 1 when divided by 4, and so has 525.
            EXPECT_EQ(rows, q->RecordCount());
        });
        EXPECT_THROW(q->ReadColumns({99}, [](int, const QVariantList &) {}), db::DbError);
    }
}

TEST_F(DbTest, ReadColumnTextsGivesTheShownTextOfEveryKindInTheQueryOrder)
{
    exec("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Popis MEMO, Rok_vydani INTEGER, Shlednuto LOGICAL, "
         "Datum_vlozeni DATETIME, Cena_media MONEY, Delka DOUBLE, Obal OLEOBJECT)");
    // Values of every storage class in every kind, as older files and imports leave them too; the
    // cover is kept apart and shows empty.
    const char *const values[] = {
        "'Čert a Káča', 'He said \"no\";' || char(13, 10) || 'over', 1999, -1, '2004-03-07', 125.5, 1.25",
        "'Anděl', NULL, NULL, 0, '2004-03-07 18:30:00', 99, 2",
        "CAST(x'41C3' AS TEXT), CAST(x'EFBBBF42' AS TEXT), '12a', 'True', 'not a date', 'cheap', x'0102'",
        "x'4EC3A9', 7.5, 3000000000, 2.5, 38000, '7', NULL",
        "NULL, '', -42, 'abc', 38000.25, -0.00001, -0.0",
    };
    // The rows are written through a plain SQLite handle, so that values of the wrong kind reach
    // the columns without going through the layer's field setters.
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 1500; ++i) {   // enough rows to measure room for the rest by the first
        // Each entry of values is a list of seven SQL expressions, one for each named column. Obal
        // is not among them and stays NULL.
        const QByteArray insert = QByteArray("INSERT INTO Seznam (Nazev_filmu, Popis, Rok_vydani, Shlednuto, Datum_vlozeni, "
                                             "Cena_media, Delka) SELECT ") + values[i % 5];
        ASSERT_EQ(sqlite3_exec(h, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    }
    // The list is read through another connection, which sees these rows only once they are
    // committed.
    ASSERT_EQ(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    for (const char *sql : {"SELECT * FROM Seznam WHERE Id_radku % 7 <> 3 ORDER BY Rok_vydani DESC, Nazev_filmu, Id_radku",
                            "SELECT Nazev_filmu, Popis, Rok_vydani, Shlednuto, Datum_vlozeni, Cena_media, Delka, Obal "
                            "FROM Seznam GROUP BY Id_radku ORDER BY Nazev_filmu"}) {
        SCOPED_TRACE(sql);
        auto q = open(QLatin1String(sql));
        QList<int> cols;
        for (int c = q->FieldCount() - 1; c >= 0; --c)   // not in the table's order
            cols << c;
        // Asks for one column twice. With the eight fields of the grouped list cols is 7, 6, 5, 4,
        // 3, 2, 1, 0, 7, and both places must get the same text.
        cols << cols.first();
        shownAndWhileEditing(*q, [&] {
            int rows = 0;
            // The pointer carries no length: it leads to one UTF-8 text for each entry of cols, in
            // that order.
            db::ReadColumnTexts(*q, cols, [&](int r, const QByteArrayView *texts) {
                ASSERT_EQ(r, rows++);
                for (int i = 0; i < cols.size(); ++i)
                    ASSERT_EQ(texts[i].toByteArray(), q->displayText(r, cols[i]).toUtf8()) << "row " << r << " column " << cols[i];
            });
            EXPECT_EQ(rows, q->RecordCount());
        });
        EXPECT_THROW(db::ReadColumnTexts(*q, {99}, [](int, const QByteArrayView *) {}), db::DbError);
    }
    // A row deleted by another program after the list was read shows empty, as in the grid.
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu DESC"));
    // The handle h plays the other program. Its transaction ended above, so this deletion is
    // committed at once, while q is already open.
    ASSERT_EQ(sqlite3_exec(h, "DELETE FROM Seznam WHERE Id_radku = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(h);
    // The key is read along because a living row always shows one, whereas a title can be empty by
    // itself: every fifth row was stored with a NULL title.
    const int nazev = q->FieldByName("Nazev_filmu").Index(), key = q->FieldByName("Id_radku").Index();
    int gone = 0;
    db::ReadColumnTexts(*q, {key, nazev}, [&](int r, const QByteArrayView *texts) {
        if (texts[0].isEmpty()) {
            ++gone;
            EXPECT_TRUE(texts[1].isEmpty());
        } else {
            EXPECT_EQ(texts[1].toByteArray(), q->displayText(r, nazev).toUtf8());
        }
    });
    // Exactly one, so the rows around the deleted one were neither lost nor blanked.
    EXPECT_EQ(gone, 1);
}

TEST_F(DbTest, ReadColumnTextsShowsEdgeValuesOfEveryKindAsTheGridDoes)
{
    exec("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Popis MEMO, Rok_vydani INTEGER, Shlednuto LOGICAL, "
         "Datum_vlozeni DATETIME, Cena_media MONEY, Delka DOUBLE)");
    // Each value goes into every column: stored bytes a pass may take as they are, or must not.
    const char *const values[] = {
        "NULL", "''", "'plain ascii text'", "'a' || char(0) || 'b'", "char(127)",
        "CAST(x'616263646566676869707172737475767778797a616263646566676869707172737475767778797a80' AS TEXT)",
        "CAST(x'6162636465666768696A806B6C6D6E6F707172737475' AS TEXT)", "CAST(x'6162636465666768EFBBBF69' AS TEXT)",
        "CAST(x'FF' AS TEXT)", "CAST(x'C080' AS TEXT)", "CAST(x'EDA080' AS TEXT)", "CAST(x'EFBBBF' AS TEXT)",
        "CAST(x'EFBBBF616263' AS TEXT)", "CAST(x'61EFBBBF62' AS TEXT)", "CAST(x'F09F9880' AS TEXT)", "'Žluťoučký kůň'",
        "'-1'", "'0'", "'2004-03-07'", "'12.5'", "0", "-1", "1", "2", "9223372036854775807", "-9223372036854775808",
        "38000", "0.5", "-0.0", "1e300", "38000.75", "x'00'",
    };
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    for (const char *v : values) {
        // The same expression is repeated seven times, once for each column, so every value meets
        // every kind of field.
        const QByteArray insert = QByteArray("INSERT INTO Seznam (Nazev_filmu, Popis, Rok_vydani, Shlednuto, Datum_vlozeni, "
                                             "Cena_media, Delka) SELECT ") + v + ", " + v + ", " + v + ", " + v + ", " + v +
                                  ", " + v + ", " + v;
        ASSERT_EQ(sqlite3_exec(h, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << v << sqlite3_errmsg(h);
    }
    sqlite3_close(h);
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Id_radku DESC"));
    // The failure message below finds the stored value by counting back from the end of the array,
    // which holds only if every insert gave one row.
    ASSERT_EQ(q->RecordCount(), int(std::size(values)));
    QList<int> cols;
    for (int c = 0; c < q->FieldCount(); ++c) cols << c;
    auto check = [&] {
        int rows = 0;
        db::ReadColumnTexts(*q, cols, [&](int r, const QByteArrayView *texts) {
            ++rows;
            // EXPECT rather than ASSERT, so that one run reports every column and value that
            // differs.
            for (int i = 0; i < cols.size(); ++i)
                EXPECT_EQ(texts[i].toByteArray(), q->displayText(r, cols[i]).toUtf8())
                    << values[std::size(values) - 1 - size_t(r)] << " in " << q->Fields(cols[i]).FieldName().toStdString();
        });
        EXPECT_EQ(rows, q->RecordCount());
    };
    check();
    // Read again while the connection has a change of its own under way.
    conn.BeginTrans();
    // The row is added after q was opened, and the check still measures the read against the
    // list's own RecordCount.
    exec("INSERT INTO Seznam (Nazev_filmu) VALUES ('nový')");
    check();
    conn.RollbackTrans();
}

TEST_F(DbTest, ScanColumnOfALargeTableFindsTheFirstHitInTheQueryOrder)
{
    // Large enough to be read in parts at once beyond the rows near the start.
    exec("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Datum_vlozeni DATETIME)");
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    // Row 777 alone has another date, and since 777 % 5 is 2 its title is "Čert 777". The extra
    // title starting with "Aaa" sorts below all the others and so ends the descending list.
    const char *fill = R"(
        BEGIN;
        WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 29999)
        INSERT INTO Seznam (Nazev_filmu, Datum_vlozeni)
        SELECT CASE i % 5 WHEN 0 THEN 'Žabí král' WHEN 1 THEN 'Anděl' WHEN 2 THEN 'Čert' WHEN 3 THEN 'Bába' ELSE 'Cesta' END || ' ' || i,
               CASE WHEN i = 777 THEN '2010-01-02' ELSE '2004-03-07' END
        FROM c;
        INSERT INTO Seznam (Nazev_filmu) VALUES ('Aaa úplně poslední');
        COMMIT;)";
    ASSERT_EQ(sqlite3_exec(h, fill, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);

    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu DESC"));
    const int nazev = q->FieldByName("Nazev_filmu").Index(), datum = q->FieldByName("Datum_vlozeni").Index();
    QStringList order;
    for (q->First(); !q->Eof(); q->Next())
        order << q->FieldByName("Nazev_filmu").AsString();
    ASSERT_EQ(order.size(), 30001);
    q->setRecNo(3);
    auto hit = [](const QString &text) { return [text](const QString &v) { return v.contains(text, Qt::CaseInsensitive); }; };
    // A plain walk over the expected order with the same comparison as hit gives the reference
    // answer, -1 included.
    auto firstFrom = [&](int from, const QString &text) {
        for (int r = from; r < order.size(); ++r)
            if (order[r].contains(text, Qt::CaseInsensitive)) return r;
        return -1;
    };
    // In this order the "Žabí král" titles fill rows 0 to 5999 and the "Anděl" titles rows 24000
    // to 29999. Searching for "Žabí" from 29000 must therefore give -1 and not wrap round to the
    // start.
    struct Case {
        int from;
        const char *text;
    } cases[] = {{0, "úplně poslední"}, {0, "Anděl 1"}, {9000, "anděl 2"}, {29000, "Žabí"}, {0, "Čert 29997"},
                 {0, "nikde"}, {25000, "Žabí král 5"}};
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(q->ScanColumn(nazev, c.from, hit(text)), firstFrom(c.from, text)) << c.text << " from " << c.from;
    }
    // The expected row is written out here, so the result does not rest on firstFrom alone.
    EXPECT_EQ(q->ScanColumn(nazev, 0, hit(QStringLiteral("úplně poslední"))), 30000);
    // The shown text of a date, far down the list.
    const int r777 = int(order.indexOf(QStringLiteral("Čert 777")));
    // Without this guard a missing title would give -1, which equals the answer of a scan that
    // finds nothing, and the next check would pass for the wrong reason.
    ASSERT_GE(r777, 0);
    EXPECT_EQ(q->ScanColumn(datum, 0, hit(QStringLiteral("2.1.2010"))), r777);
    EXPECT_EQ(q->RecNo(), 3) << "the cursor stays";
}

TEST_F(DbTest, AHeldReadLetsTheListBeReadAndWrittenAndLetsOthersWriteOnlyAfterwards)
{
    exec("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Obal OLEOBJECT)");
    for (int i = 0; i < 40; ++i)
        exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Obal) VALUES (\"film %1\", %2)")
                 .arg(i).arg(i % 3 ? QStringLiteral("NULL") : QStringLiteral("x'0102'")));
    // Done before the list is opened; the covers must still come through the Obal field below.
    conn.SeparateCovers();
    auto q = open("SELECT * FROM Seznam ORDER BY Id_radku");
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    // Returns the result code instead of checking it, because the same write has to fail during
    // the hold and succeed after it. No busy timeout is set on this handle, so a locked file is
    // reported at once.
    const auto otherWrites = [&] {
        return sqlite3_exec(other, "UPDATE Seznam SET Nazev_filmu = 'other' WHERE Id_radku = 40", nullptr, nullptr, nullptr);
    };
    {
        // The hold lasts as long as this object, which is why the block around it ends before the
        // other program tries again.
        const db::ReadHeld held(*q);
        int covers = 0;
        for (q->First(); !q->Eof(); q->Next())
            covers += q->FieldByName("Obal").AsBytes() == QByteArray("\x01\x02", 2);
        // Covers were stored where i is divisible by 3, from 0 to 39, which makes 14 of the 40
        // rows.
        EXPECT_EQ(covers, 14);
        q->setRecNo(2);
        q->Edit();
        q->FieldByName("Nazev_filmu").setAsString("own");
        // The list's own connection must be able to write while its read is held. The list is
        // sorted by Id_radku, so record 2 is the row with number 2.
        q->Post();
        EXPECT_EQ(otherWrites(), SQLITE_BUSY) << "the held read keeps the file as it is for others";
    }
    EXPECT_EQ(otherWrites(), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(scalar("SELECT Nazev_filmu FROM Seznam WHERE Id_radku = 2"), "own");
    // The two writers changed different rows, and both changes must be in the file.
    EXPECT_EQ(scalar("SELECT Nazev_filmu FROM Seznam WHERE Id_radku = 40"), "other");
    // Nothing to hold on a closed query.
    q->Close();
    // There is nothing to compare: creating and destroying the object without an error is the
    // whole check.
    const db::ReadHeld none(*q);
}

} // namespace
