// Scanning one column in a query's order: what the search toolbar walks through.
#include "DbFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <sqlite3.h>

namespace {

TEST_F(DbTest, ScanColumnReadsOneColumnInTheQueryOrderFromARow)
{
    exec("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Datum_vlozeni DATETIME)");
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
        const int nazev = q->FieldByName("Nazev_filmu").Index();
        QStringList order;
        for (q->First(); !q->Eof(); q->Next())
            order << q->FieldByName("Nazev_filmu").AsString();
        q->setRecNo(3);
        auto hit = [&](const QString &text) { return [text](const QString &v) { return v.contains(text, Qt::CaseInsensitive); }; };
        EXPECT_EQ(q->ScanColumn(nazev, 0, hit("čert")), int(order.indexOf(QRegularExpression("Čert.*"))));
        const int from = 300;
        const int next = q->ScanColumn(nazev, from, hit("anděl"));
        ASSERT_GE(next, from);
        EXPECT_TRUE(order[next].startsWith(QStringLiteral("Anděl")));
        for (int r = from; r < next; ++r)
            EXPECT_FALSE(order[r].startsWith(QStringLiteral("Anděl")));
        EXPECT_EQ(q->ScanColumn(nazev, 0, hit("nikde")), -1);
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
        for (const bool editing : {false, true}) {
            if (editing) {
                if (!q->FindField("Id_radku"))
                    continue;
                q->setRecNo(10);
                q->Edit();
                q->FieldByName("Nazev_filmu").setAsString("Upravený");
            }
            const QList<int> cols{q->FieldByName("Pujceno").Index(), q->FieldByName("Nazev_filmu").Index(),
                                  q->FieldByName("Obal").Index()};
            int rows = 0;
            q->ReadColumns(cols, [&](int r, const QVariantList &v) {
                ASSERT_EQ(r, rows++);
                ASSERT_EQ(v.size(), 3);
                EXPECT_EQ(v[0], q->rowValue(r, cols[0])) << r;
                EXPECT_EQ(v[1], q->rowValue(r, cols[1])) << r;
                EXPECT_FALSE(v[2].isValid()) << "covers are not read";
            });
            EXPECT_EQ(rows, q->RecordCount());
            if (editing) {
                q->Cancel();
            }
        }
        EXPECT_THROW(q->ReadColumns({99}, [](int, const QVariantList &) {}), db::DbError);
    }
}

TEST_F(DbTest, ScanColumnOfALargeTableFindsTheFirstHitInTheQueryOrder)
{
    // Large enough to be read in parts at once beyond the rows near the start.
    exec("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Datum_vlozeni DATETIME)");
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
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
    auto firstFrom = [&](int from, const QString &text) {
        for (int r = from; r < order.size(); ++r)
            if (order[r].contains(text, Qt::CaseInsensitive)) return r;
        return -1;
    };
    struct Case {
        int from;
        const char *text;
    } cases[] = {{0, "úplně poslední"}, {0, "Anděl 1"}, {9000, "anděl 2"}, {29000, "Žabí"}, {0, "Čert 29997"},
                 {0, "nikde"}, {25000, "Žabí král 5"}};
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(q->ScanColumn(nazev, c.from, hit(text)), firstFrom(c.from, text)) << c.text << " from " << c.from;
    }
    EXPECT_EQ(q->ScanColumn(nazev, 0, hit(QStringLiteral("úplně poslední"))), 30000);
    // The shown text of a date, far down the list.
    const int r777 = int(order.indexOf(QStringLiteral("Čert 777")));
    ASSERT_GE(r777, 0);
    EXPECT_EQ(q->ScanColumn(datum, 0, hit(QStringLiteral("2.1.2010"))), r777);
    EXPECT_EQ(q->RecNo(), 3) << "the cursor stays";
}

} // namespace
