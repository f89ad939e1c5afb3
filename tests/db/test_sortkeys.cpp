// Lists sorted by the layer's collation keys keep the engine's Czech order.
#include "DbFixture.h"
#include "platform/db/JetSql.h"

#include <QFile>
#include <sqlite3.h>

namespace {

class SortKeys : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (Id_radku AUTOINCREMENT, Nazev TEXT(50), Rok INTEGER, Datum DATETIME, Obal OLEOBJECT)"));
        const char *titles[] = {"chata", "Hrad",  "Cukr",  "Čaj",   "čapek", "CUKR",  "Ábel",  "abeceda", "Zámek", "Žába",
                                "Řeka",  "Reka",  "rež",   "ch",    "H",     "i",     "Ch",    "",        "Ďábel", "Dům",
                                "Ústí",  "Uhel",  "éčko",  "Ecko",  "2001",  "10",    "ﬁlm",   "Ångström", "Œil",  "hrad"};
        int n = 0;
        conn.BeginTrans();
        for (const char *t : titles) {
            auto q = open(QStringLiteral("SELECT * FROM T"));
            q->Append();
            q->FieldByName("Nazev").setAsString(QString::fromUtf8(t));
            q->FieldByName("Rok").setAsInteger(1990 + n % 4);
            if (n % 5) q->FieldByName("Datum").setAsString(QStringLiteral("2020-0%1-1%2").arg(1 + n % 9).arg(n % 10));
            q->Post();
            ++n;
        }
        exec(QStringLiteral("INSERT INTO T (Rok) VALUES (1991)")); // a NULL title
        conn.CommitTrans();
    }
    // Ids in the order the list gives.
    QList<qint64> ids(const QString &sql)
    {
        db::Query q0(&conn);
        q0.setSQL(sql);
        if (db::Parameter *p = q0.Parameters.FindParam(QStringLiteral("od"))) p->Value = 1992;
        q0.Open();
        db::Query *q = &q0;
        QList<qint64> out;
        for (; !q->Eof(); q->Next()) out.append(q->FieldByName("Id_radku").AsLargeInt());
        return out;
    }
    QStringList titles(const QString &sql)
    {
        auto q = open(sql);
        QStringList out;
        for (; !q->Eof(); q->Next()) out.append(q->FieldByName("Nazev").AsString());
        return out;
    }
};

TEST_F(SortKeys, OrderEqualsTheEngineCollationOnTrickyTitles)
{
    // An explicit COLLATE leaves the sorting to the engine (its collation compares each pair).
    struct Case {
        const char *ours, *engine;
    } cases[] = {
        {"ORDER BY Nazev", "ORDER BY Nazev COLLATE NOCASE"},
        {"ORDER BY Nazev DESC", "ORDER BY Nazev COLLATE NOCASE DESC"},
        {"ORDER BY Rok, Nazev DESC", "ORDER BY Rok, Nazev COLLATE NOCASE DESC"},
        {"ORDER BY Datum DESC, Nazev", "ORDER BY Datum DESC, Nazev COLLATE NOCASE"},
        {"WHERE Nazev LIKE '%a%' ORDER BY [Nazev]", "WHERE Nazev LIKE '%a%' ORDER BY Nazev COLLATE NOCASE"},
        {"WHERE Rok >= :od ORDER BY Nazev", "WHERE Rok >= :od ORDER BY Nazev COLLATE NOCASE"},
    };
    for (const Case &c : cases) {
        const QString base = QStringLiteral("SELECT * FROM T ");
        EXPECT_EQ(ids(base + c.ours), ids(base + c.engine)) << c.ours;
    }
    const QStringList t = titles(QStringLiteral("SELECT * FROM T ORDER BY Nazev"));
    EXPECT_EQ(t.first(), QString()); // NULL and the empty text first
    auto before = [&](const char *a, const char *b) { return t.indexOf(QString::fromUtf8(a)) < t.indexOf(QString::fromUtf8(b)); };
    EXPECT_TRUE(before("Hrad", "chata"));   // "ch" after "h"
    EXPECT_TRUE(before("chata", "i"));      // and before "i"
    EXPECT_TRUE(before("Cukr", "Čaj"));     // "č" after "c"
    EXPECT_TRUE(before("Reka", "Řeka"));
    EXPECT_TRUE(before("rež", "Řeka"));
    EXPECT_TRUE(before("Zámek", "Žába"));
    EXPECT_TRUE(before("Ábel", "abeceda") == (db::jet::compareText("Ábel", "abeceda") < 0));
    EXPECT_TRUE(before("10", "2001"));
    // Case-insensitive ties keep the order of the rows.
    EXPECT_EQ(t.indexOf("CUKR"), t.indexOf("Cukr") + 1);
    EXPECT_EQ(t.indexOf("hrad"), t.indexOf("Hrad") + 1);
}

TEST_F(SortKeys, ReopenedListsKeepTheirOrderAndRows)
{
    auto q = open(QStringLiteral("SELECT * FROM T ORDER BY Nazev"));
    const int n = q->RecordCount();
    exec(QStringLiteral("UPDATE T SET Nazev = 'Áčko' WHERE Nazev = 'Žába'"));
    q->Requery();
    EXPECT_EQ(q->RecordCount(), n);
    ASSERT_TRUE(q->Locate("Nazev", QStringLiteral("Áčko")));
    EXPECT_LT(q->RecNo(), 10);
    q->Close();
    q->setSQL(QStringLiteral("SELECT * FROM T WHERE Nazev LIKE 'c%' ORDER BY Nazev DESC"));
    q->Open();
    QStringList got;
    for (; !q->Eof(); q->Next()) got.append(q->FieldByName("Nazev").AsString());
    // LIKE folds case, not accents; ties (ch, Ch) keep the order of the rows.
    EXPECT_EQ(got, (QStringList{"chata", "ch", "Ch", "Cukr", "CUKR"}));
}

} // namespace

namespace {

// A table large enough to be read in several parts at once.
class LargeSort : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (Id_radku AUTOINCREMENT, Nazev TEXT(50), Rok INTEGER, Druh TEXT(10))"));
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        const char *fill = R"(
            CREATE TEMP TABLE w (t TEXT);
            INSERT INTO w VALUES ('chata'), ('Hrad'), ('Cukr'), ('Čaj'), ('čapek'), ('CUKR'), ('Ábel'), ('abeceda'),
                ('Zámek'), ('Žába'), ('Řeka'), ('Reka'), ('rež'), ('ch'), ('H'), ('i'), ('Ch'), (''), ('Ďábel'),
                ('Dům'), ('Ústí'), ('Uhel'), ('éčko'), ('Ecko'), ('2001'), ('10'), ('Ångström'), ('Œil'), ('hrad'),
                ('Černí Šakalí podejte'), ('Černí Šakalí podejte pero');
            BEGIN;
            WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 30000)
            INSERT INTO T (Nazev, Rok, Druh)
            SELECT CASE WHEN i % 97 = 0 THEN NULL
                        ELSE (SELECT t FROM w WHERE rowid = 1 + i % 31) || CASE WHEN i % 3 = 0 THEN '' ELSE ' ' || (i * 7919 % 1000) END END,
                   CASE i % 11 WHEN 0 THEN NULL WHEN 1 THEN 'x' || (i % 5) WHEN 2 THEN 1990.5 ELSE 1990 + i % 7 END,
                   'DVD'
            FROM c;
            COMMIT;)";
        char *err = nullptr;
        EXPECT_EQ(sqlite3_exec(h, fill, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(h);
    }
    QList<qint64> ids(const QString &sql, int od = 1993)
    {
        db::Query q(&conn);
        q.setSQL(sql);
        if (db::Parameter *p = q.Parameters.FindParam(QStringLiteral("od"))) p->Value = od;
        q.Open();
        QList<qint64> out;
        out.reserve(q.RecordCount());
        for (; !q.Eof(); q.Next()) out.append(q.FieldByName("Id_radku").AsLargeInt());
        return out;
    }
    // Checks that our order of `base` + `ours` is the engine's of `base` + `engine`; gives ours.
    QList<qint64> sameOrder(const QString &base, const char *ours, const char *engine, const char *note = "")
    {
        const QList<qint64> a = ids(base + QLatin1String(ours)), b = ids(base + QLatin1String(engine));
        EXPECT_EQ(a.size(), b.size()) << ours << note;
        if (a.size() != b.size()) return a;
        const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
        EXPECT_TRUE(diff.first == a.end()) << ours << note << ": the orders part at place " << (diff.first - a.begin());
        return a;
    }
};

TEST_F(LargeSort, PartsReadAtOnceGiveTheEngineOrder)
{
    // The engine sorts when told the collation; equal values keep the order of the rows there too.
    struct Case {
        const char *ours, *engine;
    } cases[] = {
        {"ORDER BY Nazev", "ORDER BY Nazev COLLATE NOCASE, Id_radku"},
        {"ORDER BY Nazev DESC", "ORDER BY Nazev COLLATE NOCASE DESC, Id_radku"},
        {"ORDER BY Rok DESC, Nazev", "ORDER BY Rok DESC, Nazev COLLATE NOCASE, Id_radku"},
        // The orders before, kept, serve their reverses, whose equal values keep the order of the rows.
        {"ORDER BY Rok, Nazev DESC", "ORDER BY Rok, Nazev COLLATE NOCASE DESC, Id_radku"},
        {"WHERE Nazev LIKE '%a%' ORDER BY Nazev", "WHERE Nazev LIKE '%a%' ORDER BY Nazev COLLATE NOCASE, Id_radku"},
        {"WHERE Rok >= :od ORDER BY Nazev DESC", "WHERE Rok >= :od ORDER BY Nazev COLLATE NOCASE DESC, Id_radku"},
        {"WHERE Rok >= :od ORDER BY Rok, Nazev DESC", "WHERE Rok >= :od ORDER BY Rok, Nazev COLLATE NOCASE DESC, Id_radku"},
        {"WHERE Id_radku > 29990 OR Id_radku < 3 ORDER BY Rok", "WHERE Id_radku > 29990 OR Id_radku < 3 ORDER BY Rok, Id_radku"},
        // Values in the order of the rows already: one value throughout, keys counting up or down.
        {"ORDER BY Druh", "ORDER BY Druh COLLATE NOCASE, Id_radku"},
        {"ORDER BY Druh DESC", "ORDER BY Druh COLLATE NOCASE DESC, Id_radku"},
        {"ORDER BY Druh DESC, Rok", "ORDER BY Druh COLLATE NOCASE DESC, Rok, Id_radku"},
        {"ORDER BY Id_radku DESC", "ORDER BY Id_radku DESC"},
        {"ORDER BY Druh, Id_radku", "ORDER BY Druh COLLATE NOCASE, Id_radku"},
    };
    // A filtered list is read in one pass while the file fits the connection's cache, in parts beyond.
    for (const char *cache : {"", "PRAGMA cache_size=-64"}) {
        if (*cache) exec(QString::fromLatin1(cache));
        for (const Case &c : cases)
            EXPECT_FALSE(sameOrder(QStringLiteral("SELECT * FROM T "), c.ours, c.engine, cache).isEmpty()) << c.ours;
    }
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM T ORDER BY Nazev")).size(), 30000);
}

TEST_F(LargeSort, ListsReadAgainSeeEveryChangeOfTheFile)
{
    const QString base = QStringLiteral("SELECT * FROM T ");
    const char *lists[][2] = {
        {"ORDER BY Nazev", "ORDER BY Nazev COLLATE NOCASE, Id_radku"},
        {"WHERE Nazev LIKE 'c%' ORDER BY Nazev DESC", "WHERE Nazev LIKE 'c%' ORDER BY Nazev COLLATE NOCASE DESC, Id_radku"},
        {"WHERE Rok > 1992 ORDER BY Nazev", "WHERE Rok > 1992 ORDER BY Nazev COLLATE NOCASE, Id_radku"},
    };
    auto same = [&](const char *when) {
        for (const auto &l : lists)
            EXPECT_EQ(ids(base + l[0]), ids(base + l[1])) << l[0] << ", " << when;
    };
    same("first");
    const QList<qint64> first = ids(base + lists[0][0]);
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(QFile::copy(path, copy));

    exec(QStringLiteral("UPDATE T SET Nazev = 'Cukr 0', Rok = 2000 WHERE Id_radku IN (29999, 7)"));
    exec(QStringLiteral("DELETE FROM T WHERE Id_radku BETWEEN 100 AND 200"));
    same("after changes of this connection");
    EXPECT_NE(ids(base + lists[0][0]), first);

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "UPDATE T SET Nazev = 'čapek 1', Rok = 1999 WHERE Id_radku % 1000 = 5", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    same("after a change of another program");

    // The catalogue closed, its file replaced by an earlier copy and opened again.
    conn.Close();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(copy, path));
    conn.Open();
    same("in the file put back");
    EXPECT_EQ(ids(base + lists[0][0]), first);
}

TEST_F(LargeSort, LongTextsAlikeInTheirBeginningsKeepTheEngineOrder)
{
    // Descriptions that share beginnings of every length up to long ones and part only later (by
    // a letter, an accent, a case, a length), repeat, or run to hundreds of thousands of
    // characters; beside them a few empty, missing or numeric values.
    exec(QStringLiteral("CREATE TABLE L (Id_radku AUTOINCREMENT, Popis MEMO, Rok INTEGER)"));
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    const char *fill = R"(
        CREATE TEMP TABLE e (t TEXT);
        INSERT INTO e VALUES ('a'), ('A'), ('á'), ('b'), ('ch'), ('č'), ('c'), (''), (' '), ('.'), ('aa'), ('h');
        BEGIN;
        WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 26000)
        INSERT INTO L (Popis, Rok)
        SELECT CASE WHEN i % 53 = 0 THEN NULL
                    WHEN i % 59 = 0 THEN i % 7
                    WHEN i % 61 = 0 THEN ''
                    WHEN i % 7 = 2 THEN substr('Vesničko má středisková, Pelíšky', 1, i % 31) || CASE i % 2 WHEN 0 THEN 'ba' ELSE 'ab' END
                    WHEN i % 3 = 0 THEN 'Černí baroni. Šakalí léta. Vesničko má středisková ' || (i * 7919 % 97)
                                        || (SELECT t FROM e WHERE rowid = 1 + i % 12)
                    WHEN i % 3 = 1 THEN 'ČERNÍ BARONI. Šakalí léta. Vesničko ma středisková ' || (SELECT t FROM e WHERE rowid = 1 + i % 12)
                                        || (i % 13)
                    ELSE (SELECT t FROM e WHERE rowid = 1 + i % 12) || (i * 31 % 1000) END,
               i % 4
        FROM c;
        UPDATE L SET Popis = printf('%.*c', 300000, 'x') || (Id_radku % 3) WHERE Id_radku IN (7, 12007, 25007, 25010);
        UPDATE L SET Popis = printf('%.*c', 300001, 'x') WHERE Id_radku = 19007;
        COMMIT;)";
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(h, fill, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);

    struct Case {
        const char *ours, *engine;
    } cases[] = {
        {"ORDER BY Popis", "ORDER BY Popis COLLATE NOCASE, Id_radku"},
        {"ORDER BY Popis DESC", "ORDER BY Popis COLLATE NOCASE DESC, Id_radku"},
        {"ORDER BY Rok, Popis DESC", "ORDER BY Rok, Popis COLLATE NOCASE DESC, Id_radku"},
        {"ORDER BY Popis, Rok DESC", "ORDER BY Popis COLLATE NOCASE, Rok DESC, Id_radku"},
        {"WHERE Popis LIKE '%a%' ORDER BY Popis", "WHERE Popis LIKE '%a%' ORDER BY Popis COLLATE NOCASE, Id_radku"},
    };
    for (const Case &c : cases)
        sameOrder(QStringLiteral("SELECT * FROM L "), c.ours, c.engine);
}

TEST_F(LargeSort, AFilteredListReSortedReadsItsRowsAgainWhenTheyMayDiffer)
{
    const QString base = QStringLiteral("SELECT * FROM T WHERE Rok >= :od ");
    const char *orders[][2] = {{"ORDER BY Nazev", "ORDER BY Nazev COLLATE NOCASE, Id_radku"},
                               {"ORDER BY Nazev DESC", "ORDER BY Nazev COLLATE NOCASE DESC, Id_radku"}};
    // The same filter with other values bound, and after a change of the file.
    auto resorted = [&](int od, const char *when) {
        for (const auto &o : orders)
            EXPECT_EQ(ids(base + QLatin1String(o[0]), od), ids(base + QLatin1String(o[1]), od)) << o[0] << ", " << od << when;
    };
    for (const char *when : {"", " after a change"}) {
        ids(QStringLiteral("SELECT * FROM T ORDER BY Nazev")); // the whole table's order, kept
        for (int od : {1993, 1995, 1993}) resorted(od, when);
        // A filter calling a function may match other rows each time it is read.
        const QString random = QStringLiteral("SELECT * FROM T WHERE abs(random()) % 2 = 0 ");
        QList<qint64> first = ids(random + QStringLiteral("ORDER BY Nazev")), again = ids(random + QStringLiteral("ORDER BY Nazev DESC"));
        std::sort(first.begin(), first.end());
        std::sort(again.begin(), again.end());
        EXPECT_NE(first, again) << when;
        exec(QStringLiteral("UPDATE T SET Rok = 1989 WHERE Id_radku % 2 = 0"));
    }
}

TEST_F(LargeSort, NumbersAloneKeepTheEngineOrder)
{
    // One sort column of numbers and NULLs only: many rows share a value, some differ only far
    // down their bits (negative, fractional, huge, zero of either sign). Whole lists are read in
    // parts, filtered ones in one pass, and with a small cache in parts as well.
    const QString base = QStringLiteral("SELECT * FROM T ");
    sameOrder(base, "ORDER BY Rok DESC", "ORDER BY Rok DESC, Id_radku", " (texts among the numbers)");
    exec(QStringLiteral("UPDATE T SET Rok = CASE Id_radku % 13 WHEN 0 THEN NULL WHEN 1 THEN -0.0 WHEN 2 THEN 0 "
                        "WHEN 3 THEN -(Id_radku % 5) - 0.25 WHEN 4 THEN 1e300 WHEN 5 THEN -1e300 WHEN 6 THEN 1990.5 "
                        "WHEN 7 THEN -(Id_radku % 3) ELSE 1990 + Id_radku % 10 END"));
    struct Case {
        const char *ours, *engine;
    } cases[] = {
        {"ORDER BY Rok", "ORDER BY Rok, Id_radku"},
        {"ORDER BY Rok DESC", "ORDER BY Rok DESC, Id_radku"},
        {"WHERE Rok BETWEEN 1990 AND 1999 ORDER BY Rok DESC", "WHERE Rok BETWEEN 1990 AND 1999 ORDER BY Rok DESC, Id_radku"},
        {"WHERE Nazev LIKE '%a%' ORDER BY Rok", "WHERE Nazev LIKE '%a%' ORDER BY Rok, Id_radku"},
        {"WHERE Rok IS NULL OR Rok < 1 ORDER BY Rok DESC", "WHERE Rok IS NULL OR Rok < 1 ORDER BY Rok DESC, Id_radku"},
    };
    for (const char *cache : {"", "PRAGMA cache_size=-64"}) {
        if (*cache) exec(QString::fromLatin1(cache));
        for (const Case &c : cases)
            EXPECT_FALSE(sameOrder(base, c.ours, c.engine, cache).isEmpty()) << c.ours;
    }
}

TEST_F(LargeSort, UncommittedRowsAndFailuresOfTheScan)
{
    // Rows written in this connection's open transaction are in the list.
    conn.BeginTrans();
    exec(QStringLiteral("INSERT INTO T (Nazev) VALUES ('Áaa nový')"));
    const QList<qint64> inTransaction = ids(QStringLiteral("SELECT * FROM T ORDER BY Nazev"));
    conn.RollbackTrans();
    EXPECT_EQ(inTransaction.size(), 30001);
    EXPECT_EQ(ids(QStringLiteral("SELECT * FROM T ORDER BY Nazev")).size(), 30000);

    // An error while the rows are read leaves the list closed with the engine's message.
    db::Query q(&conn);
    q.setSQL(QStringLiteral("SELECT * FROM T WHERE Rok < abs(-9223372036854775807 - 1) ORDER BY Nazev"));
    EXPECT_THROW(q.Open(), db::DbError);
    EXPECT_FALSE(q.Active());
}

} // namespace
