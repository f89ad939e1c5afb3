// Scanning one column in a query's order: what the search toolbar walks through.
#include "DbFixture.h"

#include <QRegularExpression>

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

} // namespace
