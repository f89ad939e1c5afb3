// Jet SQL: translation, functions, Czech text semantics, DDL, files.
#include "DbFixture.h"

#include "platform/db/JetSql.h"

#include <QFile>
#include <sqlite3.h>

using db::DbError;

namespace {
class JetTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // One row is enough: eval selects an expression from this table, so each expression is
        // computed once and comes back as a single value. The text in double quotes is itself Jet
        // syntax that has to be translated.
        exec(QStringLiteral("CREATE TABLE Jedna (Id_radku AUTOINCREMENT, Nazev TEXT(255))"));
        exec(QStringLiteral("INSERT INTO Jedna (Nazev) VALUES (\"x\")"));
    }
    QString eval(const QString &expr) { return scalar(QStringLiteral("SELECT ") + expr + QStringLiteral(" FROM Jedna")); }
};
} // namespace

TEST_F(JetTest, ConstructsAndFunctionsGiveJetResults)
{
    // The separator is taken from the pinned locale because the character used for Czech differs
    // between versions of the locale data.
    const QString group = DateHelper::locale().groupSeparator();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    struct Case { QString expr; QString expected; };
    // Results are read as text in the Czech locale, so 12.5 comes back as "12,5", while date
    // literals keep the American order of month and day. CInt rounds halves to the even number:
    // 2.5 gives 2 and 3.5 gives 4. DateDiff counts the boundaries crossed, not the time passed, so
    // 23:59 to 0:01 is one hour. InStr ignores case unless its last argument is 0: "C" in "abcABC"
    // is found at 3, and at 6 with the 0.
    const QList<Case> cases = {
        {R"("a""b" & 'c''d')", R"(a"bc'd)"},
        {"#1/5/2024#", "2024-01-05"},
        {"#12/31/2023 1:05:09 PM#", "2023-12-31 13:05:09"},
        {"#2024-02-29#", "2024-02-29"},
        {R"("x" & 1 & Null & "y")", "x1y"},
        {"Null & Null", ""},
        {"True", "-1"},
        {"False", "0"},
        {"Not True", "0"},
        {"7 Mod 3", "1"},
        {"[Nazev] & \"!\"", "x!"},
        {R"(IIf(1 > 2, "a", "b"))", "b"},
        {R"(Nz(Null, "z"))", "z"},
        {"Nz(5)", "5"},
        {"Year(#3/7/2021#)", "2021"},
        {"Month(#3/7/2021#)", "3"},
        {"Day(#3/7/2021#)", "7"},
        {"Weekday(#1/7/2024#)", "1"}, // a Sunday
        {"Weekday(#1/7/2024#, 2)", "7"},
        {R"(Mid("abcdef", 2, 3))", "bcd"},
        {R"(Mid("abcdef", 4))", "def"},
        {R"(Left("abc", 2))", "ab"},
        {R"(Right("abc", 2))", "bc"},
        {R"(Len("čapek"))", "5"},
        {R"(InStr("abcABC", "C"))", "3"},
        {R"(InStr(4, "abcabc", "b"))", "5"},
        {R"(InStr(1, "abcABC", "C", 0))", "6"},
        {R"(UCase("čapek"))", "ČAPEK"},
        {R"(LCase("ŽLUŤOUČKÝ"))", "žluťoučký"},
        {R"(Trim("  a b  ") & "|")", "a b|"},
        {R"(LTrim("  a ") & "|")", "a |"},
        {R"(RTrim("  a ") & "|")", "  a|"},
        {R"(Val("12.5abc"))", "12,5"},
        {R"(Val(" 4 2 "))", "42"},
        {R"(Val("x"))", "0"},
        {"Str(5)", " 5"},
        {"Str(-5)", "-5"},
        {"CStr(2.5)", "2,5"},
        {"CInt(2.5)", "2"},
        {"CInt(3.5)", "4"},
        {R"(CLng("1234"))", "1234"},
        {R"(CDbl("1,5"))", "1,5"},
        {R"(CDate("29.2.2024"))", "2024-02-29"},
        {R"(Format(#1/5/2024#, "yyyy-mm-dd"))", "2024-01-05"},
        {R"(Format(#1/5/2024 13:05:00#, "dd.mm.yyyy hh:nn"))", "05.01.2024 13:05"},
        {R"(Format(#1/5/2024 13:05:00#, "d.m.yy h:mm"))", "5.1.24 13:05"},
        {R"(Format(#1/5/2024#, "Short Date"))", "5.1.2024"},
        {R"(Format(1234.5, "0.00"))", "1234,50"},
        {R"(Format(1234.5, "#,##0.00"))", "1" + group + "234,50"},
        {R"(Format(0.256, "0.0%"))", "25,6%"},
        {R"(Format(7, "000"))", "007"},
        {R"(Format(-1, "Yes/No"))", "Yes"},
        {R"(DateDiff("d", #1/1/2024#, #3/1/2024#))", "60"},
        {R"(DateDiff("m", #1/31/2024#, #2/1/2024#))", "1"},
        {R"(DateDiff("yyyy", #12/31/2023#, #1/1/2024#))", "1"},
        {R"(DateDiff("h", #1/1/2024 23:59:00#, #1/2/2024 0:01:00#))", "1"},
        {R"(DateDiff("ww", #1/6/2024#, #1/7/2024#))", "1"}, // Saturday to Sunday
        {R"(DateAdd("m", 1, #1/31/2024#))", "2024-02-29"},
        {R"(DateAdd("d", -1, #3/1/2024#))", "2024-02-29"},
        {R"(DateAdd("h", 2, #1/1/2024 23:00:00#))", "2024-01-02 01:00:00"},
        {R"(DatePart("q", #5/5/2024#))", "2"},
        {R"(DatePart("y", #2/1/2024#))", "32"},
        {"Date()", today},
        {"Left(Now(), 10)", today},
        {R"(Nazev LIKE "X")", "1"},
    };
    for (const auto &c : cases) {
        // An expression that throws is recorded as a failure of its own, so the remaining cases
        // still run.
        try {
            EXPECT_EQ(eval(c.expr), c.expected) << c.expr.toStdString();
        } catch (const DbError &e) {
            ADD_FAILURE() << c.expr.toStdString() << ": " << e.what();
        }
    }
}

TEST_F(JetTest, DateArgumentsBeyondTheRangeOverflowAsInJet)
{
    struct Case { const char *expr; const char *error; };
    // The first count is 2 to the 32nd plus 1: cut to 32 bits it would be 1 and quietly give 2025.
    // The others leave the years 100 to 9999, the range of a result type, such as 40000 for CInt,
    // or the first weekdays 0 to 7. A bad weekday is an invalid call, not an overflow.
    const Case refused[] = {
        {R"(DateAdd("yyyy", 4294967297, #1/1/2024#))", "Overflow"},
        {R"(DateAdd("d", 1e300, #1/1/2024#))", "Overflow"},
        {R"(DateAdd("d", -1e300, #1/1/2024#))", "Overflow"},
        {R"(DateAdd("yyyy", 8000, #1/1/2024#))", "Overflow"},
        {R"(DateAdd("m", -2147483647, #1/1/2024#))", "Overflow"},
        {R"(DateAdd("s", 2147483647, #12/31/9999#))", "Overflow"},
        {R"(DateAdd("d", 1, 1e300))", "Overflow"},
        {R"(DateDiff("s", #1/1/100#, #12/31/9999#))", "Overflow"},
        {R"(DateDiff("d", -1e300, #1/1/2024#))", "Overflow"},
        {R"(DateDiff("ww", #1/1/2024#, #2/1/2024#, -2147483648))", "Invalid procedure call"},
        {"Weekday(#1/7/2024#, 2147483647)", "Invalid procedure call"},
        {"Weekday(#1/7/2024#, 8)", "Invalid procedure call"},
        {"Weekday(1e300)", "Overflow"},
        {"Year(-1e18)", "Overflow"},
        {"CLng(1e300)", "Overflow"},
        {"CInt(40000)", "Overflow"},
    };
    for (const Case &c : refused) {
        try {
            const QString got = eval(QString::fromUtf8(c.expr));
            // This line is reached only when the expression gave a value instead of throwing, and
            // the value is shown.
            ADD_FAILURE() << c.expr << " gave " << got.toStdString();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.error))) << c.expr << " -> " << e.what();
        }
    }
    // The edges themselves still work.
    EXPECT_EQ(eval(R"(DateAdd("yyyy", 7975, #1/1/2024#))"), QStringLiteral("9999-01-01"));
    // The first day of the year 100 is the lower edge.
    EXPECT_EQ(eval(R"(DateAdd("d", -1, #1/2/100#))"), QStringLiteral("0100-01-01"));
    // Sixty years with 15 leap days are 21,915 days of 86,400 seconds, which still fits a signed
    // 32-bit number. The span from the year 100 to 9999 in the table above does not.
    EXPECT_EQ(eval(R"(DateDiff("s", #1/1/2000#, #1/1/2060#))"), QStringLiteral("1893456000"));
    // The date is a Sunday, so it is day 2 of a week that begins on Saturday.
    EXPECT_EQ(eval("Weekday(#1/7/2024#, 7)"), QStringLiteral("2"));
    // With 0 as the first day, Sunday comes out as 7, just as in a week that begins on Monday.
    EXPECT_EQ(eval("Weekday(#1/7/2024#, 0)"), QStringLiteral("7"));
}

TEST_F(JetTest, TopBracketsAndNestedSelects)
{
    exec(QStringLiteral("CREATE TABLE [Moje tabulka] (Id_radku COUNTER, [Cislo kusu] INTEGER)"));
    for (int i = 1; i <= 5; ++i) exec(QStringLiteral("INSERT INTO [Moje tabulka] ([Cislo kusu]) VALUES (%1)").arg(i));
    // The closing semicolon is part of the test: the row limit has to end up in front of it, not
    // behind.
    auto q = open(QStringLiteral("SELECT TOP 2 * FROM [Moje tabulka] ORDER BY [Cislo kusu] DESC;"));
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Cislo kusu")).AsInteger(), 5);
    // The limit belongs inside the inner SELECT. Moved to the outer statement it would leave all
    // five values in the list, and the count would be 5.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM [Moje tabulka] WHERE [Cislo kusu] IN "
                                    "(SELECT TOP 3 [Cislo kusu] FROM [Moje tabulka] ORDER BY [Cislo kusu])")),
              QStringLiteral("3"));
    // The text is compared to the blank: TOP and its number are taken out where they stood, their
    // spaces remain, and LIMIT goes to the end.
    EXPECT_EQ(db::jet::translate(QStringLiteral("SELECT DISTINCT TOP 1 a FROM t")), QStringLiteral("SELECT DISTINCT   a FROM t LIMIT 1"));
}

TEST_F(JetTest, UntranslatableConstructsAreNamed)
{
    // The second member is the piece of text the error message must contain, so that a user can
    // see which construct was refused.
    struct Case { const char *sql; const char *named; };
    const Case cases[] = {
        {"TRANSFORM Count(*) SELECT Nazev FROM Jedna GROUP BY Nazev PIVOT Nazev", "TRANSFORM"},
        {"SELECT TOP 10 PERCENT * FROM Jedna", "PERCENT"},
        {"SELECT DLookup(\"Nazev\", \"Jedna\") FROM Jedna", "DLookup"},
        {"SELECT DISTINCTROW Nazev FROM Jedna", "DISTINCTROW"},
        {"SELECT * FROM Jedna IN 'jina.mdb'", "IN '<database>'"},
        {"SELECT Nazev INTO Kopie FROM Jedna", "SELECT ... INTO"},
        {"SELECT 2 ^ 3 FROM Jedna", "^"},
        {"SELECT Switch(1=1, 'a') FROM Jedna", "Switch"},
        {"ALTER TABLE Jedna ALTER COLUMN Nazev TEXT(10)", "ALTER TABLE ... ALTER"},
        {"SELECT * FROM Jedna WHERE Nazev = 'x", "Unterminated"},
        {"SELECT #13/45/2024# FROM Jedna", "#13/45/2024#"},
    };
    for (const auto &c : cases) {
        try {
            // All cases go through a query's Open, the ALTER TABLE one too, since the refusal is
            // expected before anything runs.
            auto q = open(QString::fromUtf8(c.sql));
            ADD_FAILURE() << c.sql << " was accepted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.named))) << c.sql << " -> " << e.what();
        }
    }
    // Several statements in one text are refused, not cut.
    EXPECT_THROW(exec(QStringLiteral("DELETE FROM Jedna; DROP TABLE Jedna")), DbError);
    // The row is still there, so the first of the two statements was not carried out before the
    // text was refused.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Jedna")), QStringLiteral("1"));
}

TEST_F(JetTest, CzechOrderAndCaseFreeComparison)
{
    exec(QStringLiteral("CREATE TABLE Autori (Id_radku AUTOINCREMENT, Autor TEXT(255), Pozn MEMO)"));
    const QStringList names = {"hrad", "Čapek", "chata", "cesta", "Cibulka", "Dvořák", "čapek", "Ctibor", "Hůlka", "Řehoř", "Rudolf", "Šťastný", "Svoboda", "Žák", "Zelený"};
    // Both places marked %1 receive the name, so the TEXT and the MEMO column can be searched for
    // the same words.
    for (const QString &n : names) exec(QStringLiteral("INSERT INTO Autori (Autor, Pozn) VALUES ('%1', '%1')").arg(n));

    auto q = open(QStringLiteral("SELECT * FROM Autori ORDER BY Autor"));
    QStringList order;
    // The names are lowered because "Čapek" and "čapek" compare as equal, and their order between
    // themselves is not fixed.
    for (; !q->Eof(); q->Next()) order << q->FieldByName(QStringLiteral("Autor")).AsString().toLower();
    // Czech sorts "ch" as a letter of its own after "h", so "chata" follows "hůlka". Letters with
    // a háček come after their plain ones: "čapek" after "ctibor", "žák" after "zelený". The ring
    // in "hůlka" does not move it ahead of or behind other words in "hu".
    EXPECT_EQ(order, (QStringList{"cesta", "cibulka", "ctibor", "čapek", "čapek", "dvořák", "hrad", "hůlka", "chata",
                                  "rudolf", "řehoř", "svoboda", "šťastný", "zelený", "žák"}));

    struct Case { const char *where; int count; };
    // Comparison ignores case but not accents, so 'capek' finds nothing. Above 'ch' lie "chata"
    // and the six names from "Rudolf" on, 7 in all. LIKE works by single characters instead, so
    // 'c%' finds "chata" along with "cesta", "Cibulka" and "Ctibor".
    const Case cases[] = {
        {"Autor = 'čapek'", 2},
        {"Autor = 'ČAPEK'", 2},
        {"Autor = 'capek'", 0},
        {"Autor LIKE 'čap%'", 2},
        {"Autor LIKE 'ČAP%'", 2},
        {"Autor LIKE '_apek'", 2},
        {"Autor LIKE '%ŘEH%'", 1},
        {"Pozn LIKE 'ŠŤ%'", 1},
        {"Pozn = 'ŽÁK'", 1},
        {"Autor > 'ch'", 7},
        {"Autor LIKE 'c%'", 4},
        {"Autor LIKE 'ch%'", 1},
        {"Autor NOT LIKE '%a%'", 6}, // accents count: "Dvořák", "Žák"
    };
    for (const auto &c : cases)
        EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Autori WHERE ") + QString::fromUtf8(c.where)), QString::number(c.count)) << c.where;
    // Grouping uses the same comparison: the two spellings of Čapek fall into one group, so 15
    // names make 14.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM (SELECT Autor FROM Autori GROUP BY Autor)")), QString::number(names.size() - 1));
    // LIKE with an escape character finds a wildcard itself.
    exec(QStringLiteral("INSERT INTO Autori (Autor) VALUES ('100% Ž')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Autori WHERE Autor LIKE '%0!%%' ESCAPE '!'")), QStringLiteral("1"));
    // A direct call gives the same order as the sorted query: "chata" comes after "Hrad", whatever
    // the case.
    EXPECT_EQ(db::jet::compareText(QStringLiteral("chata"), QStringLiteral("Hrad")), 1);
}

TEST_F(JetTest, DdlKeepsTheColumnStorageAndCoversLast)
{
    exec(QStringLiteral("CREATE TABLE Filmy (Id_radku AUTOINCREMENT,Nazev TEXT(50),Obal OLEOBJECT,Obal_umisteni MEMO,"
                        "Cena MONEY,Pujceno LOGICAL,Datum DATETIME,Pocet INTEGER)"));
    exec(QStringLiteral("CREATE INDEX idxPrimary ON Filmy (Id_radku) WITH PRIMARY"));
    EXPECT_EQ(conn.GetFieldNames(QStringLiteral("Filmy")),
              (QStringList{"Id_radku", "Nazev", "Obal_umisteni", "Cena", "Pujceno", "Datum", "Pocet", "Obal"}));
    auto decl = open(QStringLiteral("SELECT group_concat(type, ',') FROM pragma_table_info('Filmy')"));
    // AUTOINCREMENT is declared as INTEGER and MEMO as LONGTEXT, while the other types keep their
    // Jet names. Obal is missing because the table itself does not hold it.
    EXPECT_EQ(decl->Fields(0).AsString(), QStringLiteral("INTEGER,TEXT(50),LONGTEXT,MONEY,LOGICAL,DATETIME,INTEGER"));
    // The cover lives in the table's cover table, keyed by the row.
    decl = open(QStringLiteral("SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info('Filmy__Obaly')"));
    EXPECT_EQ(decl->Fields(0).AsString(), QStringLiteral("Id_radku INTEGER,Obal OLEOBJECT"));

    // Rows with covers survive a column added ahead of the covers; the counter goes on.
    exec(QStringLiteral("INSERT INTO Filmy (Nazev, Obal) VALUES ('a', x'0102')"));
    exec(QStringLiteral("INSERT INTO Filmy (Nazev) VALUES ('b')"));
    exec(QStringLiteral("DELETE FROM Filmy WHERE Nazev = 'b'"));
    exec(QStringLiteral("ALTER TABLE Filmy ADD Priznak TEXT(20)"));
    // Index 6 is Pocet, the last ordinary column before the change, so the new one must come
    // directly after it and ahead of the cover.
    EXPECT_EQ(conn.GetFieldNames(QStringLiteral("Filmy")).mid(6), (QStringList{"Pocet", "Priznak", "Obal"}));
    EXPECT_EQ(open(QStringLiteral("SELECT Obal FROM Filmy WHERE Nazev = 'A'"))->Fields(0).AsBytes(), QByteArray("\x01\x02"));
    exec(QStringLiteral("INSERT INTO Filmy (Nazev) VALUES ('c')"));
    // Row "b" had key 2 and was deleted before the column was added. The next key is still 3, so
    // adding a column must keep the counter and not restart it from the highest key left.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Id_radku FROM Filmy WHERE Nazev = 'c'")), QStringLiteral("3"));
    // TEXT(20) is a real limit here: 21 characters are refused, although SQLite by itself ignores
    // the length in a declared type.
    EXPECT_THROW(exec(QStringLiteral("INSERT INTO Filmy (Priznak) VALUES ('%1')").arg(QString(21, u'1'))), DbError);
    exec(QStringLiteral("ALTER TABLE Filmy ADD COLUMN Obal2 OLEOBJECT"));
    EXPECT_EQ(conn.GetFieldNames(QStringLiteral("Filmy")).last(), QStringLiteral("Obal2"));

    // Repeated steps fail clearly and change nothing.
    EXPECT_THROW(exec(QStringLiteral("ALTER TABLE Filmy ADD Priznak TEXT(20)")), DbError);
    EXPECT_THROW(exec(QStringLiteral("CREATE TABLE Filmy (Id_radku AUTOINCREMENT)")), DbError);
    EXPECT_THROW(exec(QStringLiteral("CREATE INDEX idxPrimary ON Neni (Id_radku) WITH PRIMARY")), DbError);
    // The primary key of Filmy is Id_radku, so WITH PRIMARY on another column is refused, while
    // the same clause on Id_radku was accepted above.
    EXPECT_THROW(exec(QStringLiteral("CREATE INDEX idxPrimary ON Filmy (Nazev) WITH PRIMARY")), DbError);
    EXPECT_THROW(exec(QStringLiteral("CREATE TABLE X (Y WEIRDTYPE)")), DbError);
    // Neither the refused X nor the cover table of Filmy may appear in the list.
    EXPECT_EQ(conn.GetTableNames(), (QStringList{"Jedna", "Filmy"}));
    // Names differing only in case reach the same table and column.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAZEV FROM filmy WHERE id_RADKU = 1")), QStringLiteral("a"));
}

TEST_F(JetTest, FilesConnectionsAndHandles)
{
    // Creating over an existing file fails and leaves it as it was.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // The fixture has already created this file, so the path is taken.
    EXPECT_THROW(db::Connection::CreateDatabase(connString()), DbError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    // A Jet file and a missing file are refused with a clear message.
    const QString jetPath = dir.filePath(QStringLiteral("Stary.mdb"));
    QFile jf(jetPath);
    ASSERT_TRUE(jf.open(QIODevice::WriteOnly));
    // The length is given because the header starts with a zero byte, at which a plain C string
    // would end. Its 20 bytes are 4, then the 15 of the name and a closing zero.
    jf.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2048, '\0'));
    jf.close();
    db::Connection jet;
    jet.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + jetPath);
    try {
        jet.Open();
        ADD_FAILURE() << "a Jet file was opened";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Jet"))) << e.what();
    }
    db::Connection missing;
    missing.setConnectionString(QStringLiteral("Data Source=") + dir.filePath(QStringLiteral("nic.mdb")) + QStringLiteral(";Jet OLEDB:Engine Type=5"));
    EXPECT_THROW(missing.Open(), DbError);
    // SQLite's plain open call would create the missing file, so the layer must refuse it without
    // leaving an empty one behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nic.mdb"))));

    // Every connection to one file shares one handle; it is a rollback-journal file.
    db::Connection second;
    second.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QStringLiteral(";Jet OLEDB:Engine Type=5"));
    second.Open();
    // The two connection strings differ in their options and agree only in the path, so the handle
    // is shared by file and not by text.
    EXPECT_EQ(second.handle(), conn.handle());
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA foreign_keys")), QStringLiteral("1"));
    conn.Close();
    // Closing one connection must not close the shared handle while another still uses it; the
    // insert that follows proves that it works.
    EXPECT_TRUE(second.Connected());
    second.Execute(QStringLiteral("INSERT INTO Jedna (Nazev) VALUES ('y')"));

    // Transactions roll back.
    second.BeginTrans();
    second.Execute(QStringLiteral("DELETE FROM Jedna"));
    second.RollbackTrans();
    // scalar reads through conn, which was closed above, so it has to be opened again first. The
    // rows "x" and "y" are both back after the rollback.
    conn.Open();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Jedna")), QStringLiteral("2"));

    // The Command binds to its connection and opens it.
    db::Command cmd;
    // Without a connection there is nothing to run on, and Execute throws.
    EXPECT_THROW(cmd.Execute(), DbError);
    db::Connection third;
    third.setConnectionString(connString());
    cmd.setConnection(&third);
    cmd.CommandText = QStringLiteral("UPDATE Jedna SET Nazev = \"z\"");
    // The third connection was never opened here, so Execute has to do it. Two is the number of
    // rows updated.
    EXPECT_EQ(cmd.Execute(), 2);
}

TEST(ConnectionString, ThePathIsReadWholeWhenQuoted)
{
    struct Case { QString text; QString path; };
    // The path contains all that could end or split a value: a semicolon, both kinds of quotes, an
    // equals sign and spaces.
    const QString odd = QStringLiteral("/data/Filmy; stare/\"x\" 'y'=z/Katalog.mdb");
    // The key is found in any case and with blanks around it, and a text that is nothing but a
    // path is taken whole. A string with other keys but no Data Source gives an empty path.
    const QList<Case> cases = {
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a/b.mdb;Persist Security Info=False"), QStringLiteral("/a/b.mdb")},
        {QStringLiteral("data source = /a/b.mdb "), QStringLiteral("/a/b.mdb")},
        {QStringLiteral("/a/b c.mdb"), QStringLiteral("/a/b c.mdb")},
        {QStringLiteral("Provider=X;Data Source=") + db::Connection::quoteValue(odd) + QStringLiteral(";Jet OLEDB:Engine Type=5"), odd},
        {db::Connection::forPath(odd), odd},
        {QStringLiteral("Data Source='/a;b.mdb'"), QStringLiteral("/a;b.mdb")},
        {QStringLiteral("Provider=X;Persist=False"), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db::Connection::pathFromConnectionString(c.text), c.path) << c.text.toStdString();
}

TEST(StoredDates, WrittenAsTheIsoFormatterWritesThem)
{
    struct Case { QDateTime value; const char *text; };
    // Midnight is written as the date alone. Milliseconds are cut, not rounded, and the time is
    // judged after that: 23:59:59.999 stays in its second, and half a second past midnight gives
    // only the date. Years are filled up to four digits, and an invalid value gives an empty text.
    const Case cases[] = {
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), "1900-01-01"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)), "2024-12-31 23:59:59"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0, 500)), "2024-02-29"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0, 1)), "2024-02-29 00:00:01"},
        {QDateTime(QDate(99, 7, 4), QTime(7, 5)), "0099-07-04 07:05:00"},
        {QDateTime(QDate(9999, 12, 31), QTime(0, 0)), "9999-12-31"},
        {QDateTime(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(db::jet::isoDateTime(c.value), QString::fromLatin1(c.text)) << c.text;
    // Beyond four digits the general formatter speaks; the text reads back as the same day.
    const QDateTime far(QDate(12345, 6, 7), QTime(0, 0));
    // The expected text is built by Qt itself, so the test holds the two formatters equal for the
    // year 12345 without fixing how it is spelt.
    EXPECT_EQ(db::jet::isoDateTime(far), far.date().toString(QStringLiteral("yyyy-MM-dd")));
}
