// Queries: events, navigation, values by kind, editing, covers.
#include "DbFixture.h"

#include <QFile>
#include "platform/db/JetSql.h"
#include <sqlite3.h>

using db::DbError;
using db::Query;

namespace {

// Gives the tests a fresh table with one column for each kind of value they check, on top of what
// the shared database fixture provides. The nine columns and the limit of 20 characters on
// Nazev_filmu are relied on by number in the tests below, so a change here has to be followed
// there.
class QueryTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Obal is declared third on purpose of the checks: NavigationCountsAndEnds expects it as
        // the last field name, so the declared order and the order of fields differ.
        exec(QStringLiteral("CREATE TABLE Seznam (Id_radku AUTOINCREMENT,Nazev_filmu TEXT(20),Obal OLEOBJECT,"
                            "Popis MEMO,Rok_vydani INTEGER,Cena_media MONEY,Shlednuto LOGICAL,Datum_vlozeni DATETIME,"
                            "Hodnota DOUBLE)"));
        // The primary index makes Id_radku the key. Posting an edit finds its row by this key, so
        // the editing tests depend on it.
        exec(QStringLiteral("CREATE INDEX idxPrimary ON Seznam (Id_radku) WITH PRIMARY"));
    }
    // Adds one row per title and derives the year from the title's place in the list: "A", "B",
    // "C" get 2000, 2001 and 2002. Tests filter and sort by these years. A title given twice would
    // get the same year both times, since indexOf finds the first one.
    void addFilms(const QStringList &titles)
    {
        // A single quote is doubled to stay inside the SQL literal, so Rock'n"roll is sent as
        // 'Rock''n"roll'. The double quote needs no change there.
        for (const QString &t : titles)
            exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Rok_vydani) VALUES ('%1', %2)").arg(QString(t).replace(u'\'', QLatin1String("''"))).arg(2000 + titles.indexOf(t)));
    }
};

std::vector<std::string> *g_log = nullptr;

// Hooks the query's events so that each appends its own name to the log. A test then compares the
// whole sequence, which catches a missing, extra or misplaced event alike.
void wireLog(Query &q, std::vector<std::string> &log)
{
    // The outer lambda makes one handler per event. The log is held by reference, so clearing it
    // in the test also clears what the handlers write to. Only the pointer to the name is kept,
    // which is enough because string literals live for the whole run.
    auto ev = [&log](const char *name) { return [&log, name](Query &) { log.emplace_back(name); }; };
    q.BeforeOpen = ev("BeforeOpen");
    q.AfterOpen = ev("AfterOpen");
    q.BeforeClose = ev("BeforeClose");
    q.AfterClose = ev("AfterClose");
    q.BeforeScroll = ev("BeforeScroll");
    q.AfterScroll = ev("AfterScroll");
    q.BeforeEdit = ev("BeforeEdit");
    q.AfterEdit = ev("AfterEdit");
    q.BeforeInsert = ev("BeforeInsert");
    q.AfterInsert = ev("AfterInsert");
    q.OnNewRecord = ev("OnNewRecord");
    q.BeforePost = ev("BeforePost");
    q.AfterPost = ev("AfterPost");
    q.BeforeCancel = ev("BeforeCancel");
    q.AfterCancel = ev("AfterCancel");
    q.BeforeDelete = ev("BeforeDelete");
    q.AfterDelete = ev("AfterDelete");
}

using Log = std::vector<std::string>;

} // namespace

// The log is cleared after each comparison, so every expectation covers just the calls since the
// one before. The steps build on each other: the row renamed, added or deleted in one step is the
// state the next one starts from.
TEST_F(QueryTest, EventOrderOfOpenScrollPostDeleteAndClose)
{
    addFilms({"A", "B", "C"});
    Query q(&conn);
    Log log;
    wireLog(q, log);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));

    q.Open();
    // Opening arrives at the first row without leaving another, so there is an AfterScroll but no
    // BeforeScroll.
    EXPECT_EQ(log, (Log{"BeforeOpen", "AfterOpen", "AfterScroll"}));
    log.clear();
    q.Next();
    q.Last();
    q.Next(); // at the end: still a move request
    // Three calls give three pairs: row 1 to 2, row 2 to 3, and a last Next that has no row to go
    // to.
    EXPECT_EQ(log, (Log{"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll"}));
    log.clear();

    q.Edit();
    q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("CC"));
    q.Post();
    // Setting a field raises none of the logged events, and posting an edit raises no scroll.
    EXPECT_EQ(log, (Log{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}));
    log.clear();

    q.Append();
    q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("D"));
    q.Post();
    // The first five events come from Append and the last two from Post. OnNewRecord falls between
    // BeforeScroll and AfterInsert, so a handler filling in default values runs before AfterInsert
    // is raised.
    EXPECT_EQ(log, (Log{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}));
    log.clear();

    q.Delete();
    // The deleted row was the current one, so the query has to settle on another. That move is
    // reported inside the deletion: BeforeScroll comes before AfterDelete and AfterScroll closes
    // the sequence.
    EXPECT_EQ(log, (Log{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    log.clear();

    // Moving while editing posts the change first.
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("AA"));
    // Cleared after the edit has begun, so that the events of First and Edit stay out of the
    // comparison and only those caused by Next remain.
    log.clear();
    q.Next();
    EXPECT_EQ(log, (Log{"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}));
    log.clear();

    // Suspended controls do not stop the events.
    q.DisableControls();
    // Next above left the query on row 2, so this is a real move to row 1. EnableControls adds no
    // event of its own.
    q.Prior();
    q.EnableControls();
    EXPECT_EQ(log, (Log{"BeforeScroll", "AfterScroll"}));
    log.clear();

    q.Close();
    EXPECT_EQ(log, (Log{"BeforeClose", "AfterClose"}));
    log.clear();

    // An empty result raises no after-scroll.
    q.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Rok_vydani = 1"));
    // The films have the years 2000 to 2002, so a year of 1 matches none. With no row to arrive
    // at, AfterOpen is the last event.
    q.Open();
    EXPECT_EQ(log, (Log{"BeforeOpen", "AfterOpen"}));
}

// Checks how position, count and the two end flags change together, on four rows held in
// descending order: D, C, B, A.
TEST_F(QueryTest, NavigationCountsAndEnds)
{
    addFilms({"A", "B", "C", "D"});
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu DESC"));
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_TRUE(q->Bof());
    EXPECT_FALSE(q->Eof());
    // Field names are matched without regard to case.
    EXPECT_EQ(q->FieldByName(QStringLiteral("nazev_FILMU")).AsString(), QStringLiteral("D"));
    EXPECT_EQ(q->MoveBy(2), 2);
    EXPECT_EQ(q->RecNo(), 3);
    // MoveBy returns the rows really moved, not those asked for. From row 3 of 4 a request for 5
    // moves by 1, and running past the last row sets Eof while row 4 stays current and readable.
    EXPECT_EQ(q->MoveBy(5), 1);
    EXPECT_TRUE(q->Eof());
    EXPECT_EQ(q->RecNo(), 4);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("A"));
    q->Prior();
    // Any step back from the end clears Eof, even though the row left was the last one.
    EXPECT_FALSE(q->Eof());
    EXPECT_EQ(q->RecNo(), 3);

    // A loop to the end visits every row once.
    QStringList seen;
    // This loop form depends on Eof turning true only when a move tries to pass the last row. Were
    // it already true on arrival at row 4, "A" would be skipped.
    for (q->First(); !q->Eof(); q->Next()) seen << q->FieldByName(QStringLiteral("Nazev_filmu")).AsString();
    EXPECT_EQ(seen, (QStringList{"D", "C", "B", "A"}));

    EXPECT_THROW(q->FieldByName(QStringLiteral("Neni")), DbError);
    EXPECT_EQ(q->FieldCount(), 9);
    EXPECT_EQ(q->GetFieldNames().last(), QStringLiteral("Obal")); // covers are stored last

    q->Close();
    // A closed query has no position or count, and asking for one is an error rather than a zero.
    EXPECT_THROW(q->RecNo(), DbError);
    EXPECT_THROW(q->RecordCount(), DbError);
}

// Writes one value of each kind through its setter, reads it back through a second query, and
// compares the display texts. The second query is what shows that the values reached the table and
// not just the first query's own row.
TEST_F(QueryTest, ValueTextsByKind)
{
    Query q(&conn);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    q.Open();
    q.Append();
    q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("Pelíšky"));
    // The leading zeros would be lost if the memo passed through a number anywhere on its way.
    q.FieldByName(QStringLiteral("Popis")).setAsString(QStringLiteral("00123"));
    q.FieldByName(QStringLiteral("Rok_vydani")).setAsString(QStringLiteral("1999"));
    // Money keeps four decimals, so 12.34567 is rounded to 12.3457. The checks below expect it as
    // text with a decimal comma and as a number with the rounded value.
    q.FieldByName(QStringLiteral("Cena_media")).setAsFloat(12.34567);
    q.FieldByName(QStringLiteral("Shlednuto")).setAsBoolean(true);
    q.FieldByName(QStringLiteral("Datum_vlozeni")).setAsDateTime(QDateTime(QDate(2024, 1, 5), QTime(13, 45, 10)));
    q.FieldByName(QStringLiteral("Hodnota")).setAsFloat(2.5);
    q.Post();
    // The key is assigned during the insert. After Post the current row already carries it,
    // without a new Open.
    const qint64 id = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    EXPECT_GT(id, 0);

    auto r = open(QStringLiteral("SELECT * FROM Seznam WHERE Id_radku = %1").arg(id));
    // Reads the row of r at the time of the call, so the same helper shows the new values after
    // the edit further down.
    auto s = [&](const char *f) { return r->FieldByName(QLatin1String(f)).AsString(); };
    EXPECT_EQ(s("Nazev_filmu"), QStringLiteral("Pelíšky"));
    EXPECT_EQ(s("Popis"), QStringLiteral("00123"));
    EXPECT_EQ(s("Rok_vydani"), QStringLiteral("1999"));
    EXPECT_EQ(s("Cena_media"), QStringLiteral("12,3457"));
    EXPECT_DOUBLE_EQ(r->FieldByName(QStringLiteral("Cena_media")).AsFloat(), 12.3457);
    EXPECT_EQ(s("Shlednuto"), QStringLiteral("True"));
    EXPECT_EQ(s("Datum_vlozeni"), QStringLiteral("5.1.2024 13:45:10"));
    EXPECT_EQ(s("Hodnota"), QStringLiteral("2,5"));
    EXPECT_EQ(s("Obal"), QString());
    EXPECT_TRUE(r->FieldByName(QStringLiteral("Obal")).IsNull());
    EXPECT_EQ(r->FieldByName(QStringLiteral("Id_radku")).Kind(), db::FieldKind::AutoInc);
    EXPECT_EQ(r->FieldByName(QStringLiteral("Nazev_filmu")).Size(), 20);

    // What the file holds: ISO date text, -1 for yes, a memo as text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Datum_vlozeni FROM Seznam")), QStringLiteral("5.1.2024 13:45:10"));
    // Each column is wrapped in an expression so that it no longer counts as a logical or date
    // column and comes back as stored: adding 0 gives the bare number, and joining an empty text
    // gives the bare date text. The plain select just above shows the display form of the same
    // date.
    auto raw = open(QStringLiteral("SELECT typeof(Popis), Shlednuto + 0, Datum_vlozeni || '' FROM Seznam"));
    EXPECT_EQ(raw->Fields(0).AsString(), QStringLiteral("text"));
    EXPECT_EQ(raw->Fields(1).AsString(), QStringLiteral("-1"));
    EXPECT_EQ(raw->Fields(2).AsString(), QStringLiteral("2024-01-05 13:45:10"));

    // Midnight shows no time; Null shows empty text; false reads "False".
    r->Edit();
    r->FieldByName(QStringLiteral("Datum_vlozeni")).setAsDateTime(QDateTime(QDate(2024, 1, 5), QTime(0, 0)));
    r->FieldByName(QStringLiteral("Shlednuto")).setAsBoolean(false);
    r->FieldByName(QStringLiteral("Rok_vydani")).Clear();
    r->Post();
    EXPECT_EQ(s("Datum_vlozeni"), QStringLiteral("5.1.2024"));
    EXPECT_EQ(s("Shlednuto"), QStringLiteral("False"));
    EXPECT_EQ(s("Rok_vydani"), QString());
    EXPECT_TRUE(r->FieldByName(QStringLiteral("Rok_vydani")).IsNull());
    // A Null read as a number gives 0, so IsNull is the way to tell it from a stored zero.
    EXPECT_EQ(r->FieldByName(QStringLiteral("Rok_vydani")).AsInteger(), 0);
}

TEST_F(QueryTest, MemoDigitsStayTextThroughSql)
{
    // Double quotes delimit a text here, so "00123" reaches the memo with its zeros. The bare
    // 00123 is a number, and becomes 123 before the text column turns it into text.
    exec(QStringLiteral("INSERT INTO Seznam (Popis, Nazev_filmu) VALUES (\"00123\", 00123)"));
    auto q = open(QStringLiteral("SELECT * FROM Seznam"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Popis")).AsString(), QStringLiteral("00123"));
    // A number given to a text column is kept as its text.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("123"));
}

TEST_F(QueryTest, LogicalReadsTrueFromMinusOneAndFromTrue)
{
    exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Shlednuto) VALUES ('a', -1)"));
    exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Shlednuto) VALUES ('b', True)"));
    exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Shlednuto) VALUES ('c', False)"));
    exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Shlednuto) VALUES ('d', 1)"));
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    QList<bool> got;
    for (; !q->Eof(); q->Next()) got << q->FieldByName(QStringLiteral("Shlednuto")).AsBoolean();
    // Reading takes any of the stored non-zero values as true, so the row given 1 counts along
    // with those given -1 and True.
    EXPECT_EQ(got, (QList<bool>{true, true, false, true}));
    // Comparing in SQL is stricter than reading. True is -1, so this finds rows a and b but not d,
    // which holds 1. The test against False finds a, b and d, which makes it the form that agrees
    // with AsBoolean.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Seznam WHERE Shlednuto = True")), QStringLiteral("2"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Seznam WHERE Shlednuto <> False")), QStringLiteral("3"));
    // After the loop the last row is still current, so its value can be read. It must be a real
    // boolean, not the number in the table.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Shlednuto")).Value().typeId(), QMetaType::Bool);
}

TEST_F(QueryTest, DatesRoundTripAndCompareWithJetLiterals)
{
    Query q(&conn);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    q.Open();
    // The set is chosen around one day: the midnight before, its own midnight, a time within it,
    // and a date far in the past.
    const QList<QDateTime> dates = {QDateTime(QDate(2024, 1, 4), QTime(0, 0)), QDateTime(QDate(2024, 1, 5), QTime(0, 0)),
                                    QDateTime(QDate(2024, 1, 5), QTime(10, 30)), QDateTime(QDate(1900, 1, 1), QTime(0, 0))};
    for (const auto &d : dates) {
        q.Append();
        q.FieldByName(QStringLiteral("Datum_vlozeni")).setAsDateTime(d);
        q.Post();
        EXPECT_EQ(q.FieldByName(QStringLiteral("Datum_vlozeni")).AsDateTime(), d);
    }
    struct Case { const char *where; int count; };
    // Literals with slashes are month/day/year, so #1/5/2024# is 5 January at midnight. Equality
    // therefore finds one row and misses the one at 10:30, which is greater. Less-than finds 4
    // January and the year 1900. A whole day needs an upper bound of 23:59:59, as in the BETWEEN
    // case, or the date functions.
    const Case cases[] = {
        {"Datum_vlozeni = #1/5/2024#", 1},
        {"Datum_vlozeni >= #1/5/2024#", 2},
        {"Datum_vlozeni > #1/5/2024#", 1},
        {"Datum_vlozeni < #1/5/2024#", 2},
        {"Datum_vlozeni = #1/5/2024 10:30:00#", 1},
        {"Datum_vlozeni = #2024-01-05 10:30#", 1},
        {"Datum_vlozeni BETWEEN #1/4/2024# AND #1/5/2024 23:59:59#", 3},
        {"Datum_vlozeni = #1/1/1900#", 1},
        {"Year(Datum_vlozeni) = 2024 AND Day(Datum_vlozeni) = 5", 2},
    };
    // The condition is printed on failure, since the counts alone would not tell which case broke.
    for (const auto &c : cases)
        EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Seznam WHERE ") + QLatin1String(c.where)), QString::number(c.count)) << c.where;
    // A date typed as text in the locale is taken as a date.
    q.Edit();
    // A leap day, so the text is checked against the calendar of its year.
    q.FieldByName(QStringLiteral("Datum_vlozeni")).setAsString(QStringLiteral("29.2.2024"));
    q.Post();
    EXPECT_EQ(q.FieldByName(QStringLiteral("Datum_vlozeni")).AsString(), QStringLiteral("29.2.2024"));
    q.Edit();
    // 31 February does not exist. The setter refuses it at once, before any Post, and the query
    // stays in edit state until Cancel.
    EXPECT_THROW(q.FieldByName(QStringLiteral("Datum_vlozeni")).setAsString(QStringLiteral("31.2.2024")), DbError);
    q.Cancel();
}

// The limit is checked on two paths, the field setter and an INSERT statement, and both must
// refuse.
TEST_F(QueryTest, TextLongerThanItsColumnIsRefused)
{
    Query q(&conn);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    q.Open();
    q.Append();
    EXPECT_THROW(q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QString(21, u'x')), DbError);
    // The limit counts characters, not bytes: twenty of these letters take 40 bytes in UTF-8 and
    // still fit. The refused attempt just before leaves the row open, so a fitting value can
    // follow and be posted.
    q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QString(20, u'ž'));
    q.Post();
    try {
        exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu) VALUES ('%1')").arg(QString(21, u'x')));
        FAIL() << "a too long text was stored";
    } catch (const DbError &e) {
        // The message has to name the column and its limit, so that the user can tell which value
        // to shorten.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Nazev_filmu"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("20"))) << e.what();
    }
    // Only the row with twenty characters is there; the refused insert left nothing behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Seznam")), QStringLiteral("1"));
}

// Rows saved one after another by one kept statement: each keeps its own texts, empty or
// holding a zero character, also after an edit of an earlier row.
TEST_F(QueryTest, RowsSavedInTurnKeepTheirOwnTexts)
{
    const QString zero = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
    // The second text is null and the third is empty but not null. They have the same length, so
    // both rows are named "film 0" and only the stored type tells them apart.
    const QStringList texts{QStringLiteral("dlouhý popis prvního"), QString(), QStringLiteral(""), zero, QStringLiteral("x")};
    Query q(&conn);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    q.Open();
    for (const QString &t : texts) {
        q.Append();
        q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("film %1").arg(t.size()));
        // A null text leaves the memo unset, which is stored as Null. An empty one is set and
        // stored as a text of length 0.
        if (!t.isNull()) q.FieldByName(QStringLiteral("Popis")).setAsString(t);
        q.Post();
    }
    q.First();
    q.Edit();
    q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("upraven"));
    q.Post();
    // The cast makes length() count bytes. On a text it counts characters and stops at the first
    // zero character, so "a", zero, "b" would give 1 instead of 3.
    auto r = open(QStringLiteral("SELECT Nazev_filmu, Popis, typeof(Popis), length(CAST(Popis AS BLOB)) FROM Seznam ORDER BY Id_radku"));
    QStringList got;
    for (; !r->Eof(); r->Next())
        got << QStringLiteral("%1|%2|%3").arg(r->Fields(0).AsString(), r->Fields(2).AsString(), r->Fields(3).AsString());
    // The first text has 20 characters, two of them accented and two bytes long each, hence 22.
    // The edit changed only that row's name, so its memo must still have its full length.
    EXPECT_EQ(got, (QStringList{QStringLiteral("upraven|text|22"), QStringLiteral("film 0|null|"),
                                QStringLiteral("film 0|text|0"), QStringLiteral("film 3|text|3"),
                                QStringLiteral("film 1|text|1")}));
    r->First();
    EXPECT_EQ(r->Fields(1).AsString(), texts[0]);
    r->Next();
    r->Next();
    r->Next();
    EXPECT_EQ(r->Fields(1).AsString(), zero);
}

// Rows inserted in turn write each text into the room the column's text of the row before
// left: every text must still be stored as toUtf8() gives it, whatever came before it.
TEST_F(QueryTest, TextsInsertedInTurnAreStoredAsTheirUtf8)
{
    // Builds a string straight from UTF-16 units, which allows halves of surrogate pairs that an
    // ordinary literal cannot express.
    const auto units = [](std::initializer_list<char16_t> u) { return QString(reinterpret_cast<const QChar *>(u.begin()), qsizetype(u.size())); };
    // The order matters: a long text is followed by a single letter, so anything left over from
    // the row before would show. The loop below adds 54 more, six special units or pairs at nine
    // places each. The run of b after it is 7 minus the place modulo 4, which brings a single unit
    // to a whole number of blocks: place 5 gives 5 + 1 + 6 = 12.
    QStringList texts{
        QStringLiteral("dlouhý popis prvního filmu, který zabere místo"),
        QStringLiteral("x"),
        QStringLiteral("Čeština ŽLUŤOUČKÝ kůň"),
        units({u'a', 0xD83C, 0xDFAC, u'b'}),   // a pair: one letter of four bytes
        units({u'a', 0xD83C}),                 // a high surrogate at the end
        units({0xDFAC, u'b'}),                 // a low surrogate alone
        units({0xD83C, u'c', 0xDFAC}),         // a high one before a letter
        units({0xFFFF, 0xFFFE, 0xFEFF, 0x07FF, 0x0800, 0x007F, 0x0080}),
        QStringLiteral(""),
        QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"),
        QStringLiteral("konec"),
    };
    // Plain letters read four at a time: one other unit at each place of a block, and the tails.
    for (const QString &other : {QString(QChar(0x80)), QString(QChar(0xE9)), QString(QChar(0x7FF)), QString(QChar(0x20AC)),
                                 units({0xD83C, 0xDFAC}), units({0xDC00})})
        for (int at = 0; at < 9; ++at)
            texts << QString(at, u'a') + other + QString(7 - at % 4, u'b');
    Query q(&conn);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    q.Open();
    for (const QString &t : texts) {
        q.Append();
        q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("film"));
        q.FieldByName(QStringLiteral("Popis")).setAsString(t);
        q.Post();
    }
    // A text too long for its column is still refused once the column has room kept.
    q.Append();
    EXPECT_THROW(q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QString(21, u'x')), DbError);
    // Drops the unfinished row. The table is compared with the list row by row, so no extra row
    // may be saved.
    q.Cancel();

    // The stored bytes as the engine holds them.
    sqlite3_stmt *s = nullptr;
    // Reads through the engine's own interface, so that no conversion of the query class can hide
    // a wrong byte.
    ASSERT_EQ(sqlite3_prepare_v2(conn.handle(), "SELECT Popis, typeof(Popis), Nazev_filmu FROM Seznam ORDER BY Id_radku", -1, &s, nullptr), SQLITE_OK);
    // Both sides are compared as hex, which keeps zero bytes and ill-formed sequences visible.
    // Each value is copied into its own array, because the engine's pointers are valid only until
    // the next step.
    QList<QByteArray> got, expected;
    while (sqlite3_step(s) == SQLITE_ROW)
        got << QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 0)), sqlite3_column_bytes(s, 0)).toHex() + '|'
                   + reinterpret_cast<const char *>(sqlite3_column_text(s, 1)) + '|' + reinterpret_cast<const char *>(sqlite3_column_text(s, 2));
    sqlite3_finalize(s);
    // Half surrogates are expected as toUtf8() replaces them, so the check fixes agreement with
    // that function and not one particular replacement.
    for (const QString &t : texts)
        expected << t.toUtf8().toHex() + "|text|film";
    EXPECT_EQ(got, expected);
}

// Numbers given as text to a whole-number column, and dates saved in turn into the room the
// date of the row before left, are stored as the general conversion stores them.
TEST_F(QueryTest, NumbersAndDatesSavedInTurnAreStoredAsTheGeneralConversionGivesThem)
{
    // The values sit at the edges of a digit-by-digit reading. There are 18 nines, then 19 digits
    // that still fit in 64 bits, then 20 that do not. Signs, spaces, a fraction and an exponent
    // follow, then digits of other scripts. The slash and the colon are the characters right
    // before "0" and right after "9".
    const QStringList numbers{
        QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("0080"), QStringLiteral("1950"),
        QStringLiteral("123456789012345678"), QStringLiteral("999999999999999999"),
        QStringLiteral("1234567890123456789"), QStringLiteral("99999999999999999999"),
        QStringLiteral("-5"), QStringLiteral("+5"), QStringLiteral(" 42"), QStringLiteral("42 "),
        QStringLiteral("4a"), QStringLiteral("1.5"), QStringLiteral("1e3"),
        QString(QChar(0x0663)), QStringLiteral("\uFF11\uFF12"), QStringLiteral("/"), QStringLiteral(":"),
    };
    // Lengths alternate on purpose: a date with a time is followed by a shorter one without, and a
    // five-digit year by a short one again. Leftovers of the row before would then show at the
    // end.
    const QList<QDateTime> dates{
        QDateTime(QDate(2004, 2, 3), QTime(18, 5, 7)), QDateTime(QDate(2011, 3, 14), QTime(0, 0)),
        QDateTime(QDate(1899, 12, 30), QTime(23, 59, 59)), QDateTime(QDate(12000, 1, 1), QTime(1, 2, 3)),
        QDateTime(QDate(2020, 1, 1), QTime(0, 0)),
    };
    Query q(&conn);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    q.Open();
    // Each number twice: by setAsString in turn, then as the general conversion of a value.
    QStringList refused;
    // Both passes save the numbers in the same order, so the two results can be compared by
    // position.
    for (const bool general : {false, true})
        for (const QString &t : numbers) {
            q.Append();
            q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(general ? QStringLiteral("general") : QStringLiteral("text"));
            try {
                if (general) q.FieldByName(QStringLiteral("Rok_vydani")).setValue(QVariant(t));
                else q.FieldByName(QStringLiteral("Rok_vydani")).setAsString(t);
            } catch (const DbError &) {
                // The first word tells which pass refused the value; the rest is the value itself,
                // with any spaces of its own.
                refused << (general ? QStringLiteral("general ") : QStringLiteral("text ")) + t;
            }
            // The row is posted even when its number was refused. Each pass therefore leaves
            // exactly one row per number and the lists stay aligned.
            q.Post();
        }
    for (const QDateTime &d : dates) {
        q.Append();
        q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("date"));
        q.FieldByName(QStringLiteral("Datum_vlozeni")).setAsDateTime(d);
        q.Post();
    }

    sqlite3_stmt *s = nullptr;
    // quote() writes the value as an SQL literal, so a Null, a number and a text with the same
    // digits all look different.
    ASSERT_EQ(sqlite3_prepare_v2(conn.handle(), "SELECT Nazev_filmu, quote(Rok_vydani), typeof(Datum_vlozeni), "
                                                "Datum_vlozeni FROM Seznam ORDER BY Id_radku", -1, &s, nullptr), SQLITE_OK);
    QList<QByteArray> asText, general, stored;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QByteArray kind = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
        if (kind == "date")
            stored << QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, 2))) + '|'
                          + QByteArray(static_cast<const char *>(sqlite3_column_blob(s, 3)), sqlite3_column_bytes(s, 3));
        else
            (kind == "text" ? asText : general) << reinterpret_cast<const char *>(sqlite3_column_text(s, 1));
    }
    sqlite3_finalize(s);
    // Checked first and fatally, because equal lists would also pass if both had lost the same
    // rows.
    ASSERT_EQ(asText.size(), numbers.size());
    EXPECT_EQ(asText, general);
    EXPECT_EQ(asText.mid(0, 7), (QList<QByteArray>{"0", "7", "80", "1950", "123456789012345678", "999999999999999999",
                                                  "1234567890123456789"}));
    QStringList refusedAsText, refusedGeneral;
    // Cuts off just the first word. For " 42" the entry is "text", two spaces and 42, and what
    // remains is " 42" with its own space.
    for (const QString &r : refused)
        (r.startsWith(u't') ? refusedAsText : refusedGeneral) << r.section(u' ', 1);
    EXPECT_EQ(refusedAsText, refusedGeneral);
    // A number beyond 64 bits has to be refused, not stored rounded or cut.
    EXPECT_TRUE(refusedAsText.contains(QStringLiteral("99999999999999999999")));
    QList<QByteArray> expected;
    for (const QDateTime &d : dates)
        expected << "text|" + db::jet::isoDateTime(d).toUtf8();
    EXPECT_EQ(stored, expected);
    // A fixed text beside the computed ones, so a fault shared by the stored value and isoDateTime
    // would still be noticed. At midnight the time is left out.
    EXPECT_EQ(stored[1], "text|2011-03-14");
}

// Follows the counter of cover reads through listing, null checks and sorting, where it must stand
// still, and then through one explicit read.
TEST_F(QueryTest, CoverIsNotReadUntilAsked)
{
    QByteArray cover(30000, '\0');
    // Multiplying by 7 and keeping the low byte runs through all 256 values, zeros included, so a
    // cover cut at a zero byte would not compare equal.
    for (int i = 0; i < cover.size(); ++i) cover[i] = char(i * 7);
    {
        Query q(&conn);
        q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
        q.Open();
        for (int i = 0; i < 5; ++i) {
            q.Append();
            q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("F%1").arg(i));
            // Rows F0, F2 and F4 get a cover; F1 and F3 stay Null.
            if (i % 2 == 0) q.FieldByName(QStringLiteral("Obal")).setAsBytes(cover);
            q.Post();
        }
    }
    // Taken after the writing query is gone, so only what the listing does is counted.
    const quint64 before = Query::blobReads();
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    QStringList empty;
    for (; !q->Eof(); q->Next()) {
        for (int f = 0; f < q->FieldCount(); ++f)
            if (!q->Fields(f).IsBlob()) (void)q->Fields(f).AsString();
        // Whether a cover is there must be known without loading it, which lets a list mark such
        // rows cheaply.
        if (q->FieldByName(QStringLiteral("Obal")).IsNull()) empty << q->FieldByName(QStringLiteral("Nazev_filmu")).AsString();
    }
    q->setSort(QStringLiteral("Nazev_filmu DESC"));
    EXPECT_EQ(empty, (QStringList{"F1", "F3"}));
    EXPECT_EQ(Query::blobReads(), before);

    q->First(); // F4 after the sort
    EXPECT_EQ(q->FieldByName(QStringLiteral("Obal")).AsBytes(), cover);
    EXPECT_EQ(Query::blobReads(), before + 1);
}

TEST_F(QueryTest, EditingWritesBackByKeyAndReadsNewKey)
{
    addFilms({"A", "B", "C"});
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    // Another list changes the order of rows; the edit still reaches its own row.
    q->Next(); // B
    const qint64 idB = q->FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    // Removes a row behind the query's back. The query keeps the rows it read, so its positions no
    // longer match the table, and an edit addressed by position would hit the wrong film.
    exec(QStringLiteral("DELETE FROM Seznam WHERE Nazev_filmu = 'A'"));
    q->Edit();
    q->FieldByName(QStringLiteral("Rok_vydani")).setAsInteger(1977);
    q->Post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT Rok_vydani FROM Seznam WHERE Id_radku = %1").arg(idB)), QStringLiteral("1977"));

    q->Insert();
    EXPECT_EQ(q->State(), db::DataSetState::dsInsert);
    q->FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("Nový"));
    q->Post();
    const qint64 newId = q->FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    EXPECT_GT(newId, idB);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("Nový"));
    // Three rows from the opening plus the new one. A is still counted although it is gone from
    // the table, because the query was not read again.
    EXPECT_EQ(q->RecordCount(), 4);

    // Cancel leaves the row as it was.
    q->Edit();
    q->FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("zmena"));
    q->Cancel();
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("Nový"));

    // Deleting the last row moves to the row before it.
    q->Last();
    // Steps back to read the name and forward again, so the last row is current when Delete runs.
    const QString before = [&] { q->Prior(); QString s = q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(); q->Next(); return s; }();
    q->Delete();
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), before);

    // Setting a field outside edit state is an error.
    EXPECT_THROW(q->FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("x")), DbError);
    q->Edit();
    // The key is assigned by the database, so it refuses a value even in edit state.
    EXPECT_THROW(q->FieldByName(QStringLiteral("Id_radku")).setAsInteger(5), DbError);
    q->Cancel();
}

// The years follow the order of this list, Čapek 2000 to cibule 2003, while the query sorts by
// name. The two orders differ, which lets the later sort be seen.
TEST_F(QueryTest, LocateBookmarksSortAndRequery)
{
    addFilms({"Čapek", "Adam", "Bára", "cibule"});
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    EXPECT_TRUE(q->Locate(QStringLiteral("Nazev_filmu"), QStringLiteral("čapek"), db::loCaseInsensitive));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("Čapek"));
    // Without options the case has to match, so the same text that was found above is not found
    // here.
    EXPECT_FALSE(q->Locate(QStringLiteral("Nazev_filmu"), QStringLiteral("čapek"), 0));
    EXPECT_TRUE(q->Locate(QStringLiteral("Nazev_filmu"), QStringLiteral("ci"), db::loCaseInsensitive | db::loPartialKey));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("cibule"));
    EXPECT_FALSE(q->Locate(QStringLiteral("Nazev_filmu"), QStringLiteral("nic"), db::loCaseInsensitive));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("cibule")); // not moved

    const qint64 idAdam = scalar(QStringLiteral("SELECT Id_radku FROM Seznam WHERE Nazev_filmu = 'Adam'")).toLongLong();
    EXPECT_TRUE(q->Locate(QStringLiteral("Id_radku"), idAdam));
    EXPECT_EQ(q->RecNo(), 1);
    // Several fields are separated by semicolons and take a list of values in the same order; all
    // must match one row. Bára is third in the list, hence 2002.
    EXPECT_TRUE(q->Locate(QStringLiteral("Nazev_filmu;Rok_vydani"), QVariantList{QStringLiteral("BÁRA"), 2002}, db::loCaseInsensitive));

    // A bookmark stands for a record, not for a row number, so it can be checked again after the
    // rows change.
    const db::Bookmark b = q->GetBookmark();
    q->First();
    q->GotoBookmark(b);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("Bára"));

    q->setSort(QStringLiteral("Rok_vydani DESC"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("Bára")); // same record
    q->First();
    // The latest year, 2003, belongs to cibule.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Nazev_filmu")).AsString(), QStringLiteral("cibule"));
    EXPECT_THROW(q->setSort(QStringLiteral("Neni ASC")), DbError);

    exec(QStringLiteral("DELETE FROM Seznam WHERE Nazev_filmu = 'Bára'"));
    // The deletion above went past the query, which learns of it only here. The bookmark of the
    // missing record then reports itself invalid, and going to it is an error.
    q->Requery();
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_FALSE(q->BookmarkValid(b));
    EXPECT_THROW(q->GotoBookmark(b), DbError);
}

TEST_F(QueryTest, ParametersCarryQuotesAsValues)
{
    addFilms({"Rock'n\"roll", "Jiný"});
    Query q(&conn);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Nazev_filmu LIKE :vzor ORDER BY Nazev_filmu"));
    // The parameters are known as soon as the SQL is set, so they can be filled in before Open.
    ASSERT_EQ(q.Parameters.Count(), 1);
    // The value holds both kinds of quotes. Pasted into the SQL text it would end the literal; as
    // a parameter it is only matched. The name is found regardless of case.
    q.ParamByName(QStringLiteral("VZOR")).Value = QStringLiteral("%'n\"%");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_THROW(q.ParamByName(QStringLiteral("jiny")), DbError);
}

// Open on a statement that returns no rows runs it and then throws. The caller must not take the
// error as a sign that nothing happened: the new column and the inserted row are both there.
TEST_F(QueryTest, StatementWithoutRowsExecutesThenFails)
{
    Query q(&conn);
    q.setSQL(QStringLiteral("ALTER TABLE Seznam ADD Priznak TEXT(20)"));
    EXPECT_THROW(q.Open(), DbError);
    EXPECT_FALSE(q.Active());
    EXPECT_TRUE(conn.GetFieldNames(QStringLiteral("Seznam")).contains(QStringLiteral("Priznak")));
    q.setSQL(QStringLiteral("INSERT INTO Seznam (Nazev_filmu) VALUES (\"x\")"));
    EXPECT_THROW(q.Open(), DbError);
    // Exactly one row, so the failing Open ran the insert once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Seznam")), QStringLiteral("1"));
    q.setSQL(QStringLiteral("SELECT * FROM Neni"));
    EXPECT_THROW(q.Open(), DbError);
    EXPECT_FALSE(q.Active());
}

TEST_F(QueryTest, OtherSelectsAreHeldAndReadOnlyWithoutKey)
{
    addFilms({"A", "B", "C"});
    auto agg = open(QStringLiteral("SELECT Count(*) AS Pocet, Max(Rok_vydani) AS Posledni FROM Seznam"));
    EXPECT_EQ(agg->FieldByName(QStringLiteral("Pocet")).AsInteger(), 3);
    EXPECT_EQ(agg->FieldByName(QStringLiteral("posledni")).AsString(), QStringLiteral("2002"));
    // A total stands for no single row and carries no key, so there is nothing to write an edit
    // back to.
    EXPECT_THROW(agg->Edit(), DbError);

    // A join that carries the key of one table only stays read-only too; a
    // select of one table with an alias is editable by its key.
    auto one = open(QStringLiteral("SELECT s.Id_radku, s.Nazev_filmu FROM Seznam AS s WHERE s.Rok_vydani > 2000 ORDER BY s.Nazev_filmu"));
    // The films have the years 2000, 2001 and 2002, so B and C remain.
    EXPECT_EQ(one->RecordCount(), 2);
    one->Edit();
    one->FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("Bé"));
    one->Post();
    // The name was saved as "Bé" and is found by "bé", since comparing texts in SQL ignores case.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Count(*) FROM Seznam WHERE Nazev_filmu = 'bé'")), QStringLiteral("1"));
}

TEST_F(QueryTest, ClosingTheConnectionClosesItsQueries)
{
    addFilms({"A"});
    Query q(&conn);
    Log log;
    q.AfterClose = [&](Query &) { log.emplace_back("AfterClose"); };
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    q.Open();
    // The connection closes the queries open on it, and they raise their own close events as if
    // closed directly.
    conn.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(log, (Log{"AfterClose"}));
    q.Open(); // opens the connection first
    EXPECT_TRUE(conn.Connected());
    // The SQL text and the stored film both survive the closing, so the query can be opened again
    // as it is.
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(QueryTest, AListShowsALongMemosBeginningAndItsFieldReadsItWhole)
{
    // Two-byte letters across the cut: the beginning ends on a whole character.
    QString dlouhy = QStringLiteral("a");
    while (dlouhy.size() < 150000) dlouhy += QStringLiteral("čř x");
    {
        Query q(&conn);
        q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
        q.Open();
        for (const QString &popis : {dlouhy, QStringLiteral("krátký")}) {
            q.Append();
            // The first five letters serve as names, "ačř x" and "krátk", so sorting by name puts
            // the long memo at row 0.
            q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(popis.left(5));
            q.FieldByName(QStringLiteral("Popis")).setAsString(popis);
            q.Post();
        }
    }
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    const int popis = q->FieldByName(QStringLiteral("Popis")).Index();
    // Reads a cell by row number, counted from 0, without moving the query.
    const QString bunka = q->displayText(0, popis);
    // The memo is one byte and then groups of six. After 10922 groups, 65533 bytes are used and
    // the next letter ends at 65535, so the one after it straddles the limit of 65536 and must be
    // left out whole.
    EXPECT_LE(bunka.toUtf8().size(), 64 * 1024);
    // Guards the next check, which an empty text would pass as well.
    EXPECT_GT(bunka.size(), 1000);
    EXPECT_TRUE(dlouhy.startsWith(bunka));
    EXPECT_EQ(q->rowValue(0, popis).toString(), bunka);
    EXPECT_EQ(q->displayText(1, popis), QStringLiteral("krátký"));

    EXPECT_EQ(q->FieldByName(QStringLiteral("Popis")).AsString(), dlouhy);
    // Saving another field of the row leaves the memo whole.
    q->Edit();
    q->FieldByName(QStringLiteral("Rok_vydani")).setAsInteger(1999);
    q->Post();
    // A new query reads the table again. Had the post written back the shortened text of the list,
    // the whole memo would be lost here.
    auto znovu = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    EXPECT_EQ(znovu->FieldByName(QStringLiteral("Popis")).AsString(), dlouhy);
    EXPECT_EQ(znovu->FieldByName(QStringLiteral("Rok_vydani")).AsString(), QStringLiteral("1999"));
}
