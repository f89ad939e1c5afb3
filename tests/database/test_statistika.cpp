/*
 * Checks the figures of the statistics window and bar against catalogues whose rows were chosen
 * for their edge values. The counts follow the SQL text of each list in TDM, so a test first opens
 * or filters the lists, then counts, and often verifies that the lists were not disturbed. A count
 * can also be split: ZadatStatistiku or ZadatUdajeStatistik takes a request from the data module,
 * and the work then runs from that request alone, on another thread, with progress and a flag for
 * cancelling. Dates and amounts depend on the global locale, which the test classes set before
 * each test.
 */
#include <QDate>
#include <QHash>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "common/CatalogueFixture.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/Statistika.h"
#include "database/StavDotazu.h"
#include "database/UdajeStatistik.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

// Reopens a list of DM with the SQL text the filters would give it.
void filtrovat(db::Query &q, const QString &sql)
{
    q.Close();
    q.setSQL(sql);
    q.Open();
}

// The month comes first whatever the locale, as in Jet SQL: 4 March 2020 gives #3/4/2020#, which
// the Czech figures show as 4.3.2020.
QString jetDatum(const QDate &d)
{
    return d.toString(QStringLiteral("#M/d/yyyy#"));
}

// The locale is global and other tests change it, so it is set again before each test; the
// expected dates are in Czech form.
struct Statistika : ::testing::Test {
    CatalogueFixture c;
    void SetUp() override { DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ"))); }
};

TEST_F(Statistika, CountsTheRowsEachListShowsNow)
{
    // Five films of one genre (discs "2", "x", empty, none, a fraction; two lent) and films
    // outside the filter that must not count.
    const QStringList pet{
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Pocet_disku, Pujceno, Datum_porizeni) VALUES ("A", "Pět", "2", True, #3/4/2020#))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Pocet_disku, Pujceno, Datum_porizeni) VALUES ("B", "Pět", "x", False, #12/24/2021#))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Pocet_disku, Pujceno) VALUES ("C", "Pět", "", True))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Pujceno, Datum_porizeni) VALUES ("D", "Pět", False, #1/1/1900#))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Pocet_disku, Pujceno) VALUES ("E", "Pět", 1.5, False))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Pocet_disku, Pujceno, Datum_porizeni) VALUES ("F", "Jiný", 40, True, #1/1/2024#))",
        R"(INSERT INTO SeznamKnih (Nazev_knihy, Pujceno, Datum_porizeni) VALUES ("Lent", True, #5/6/2019#))",
    };
    // Inserted while the catalogue is closed, so the lists read the rows when they are opened.
    CatalogueFixture::exec(c.path, pet);
    c.open();
    TDM &dm = c.dm();
    // Leaves A to E. Film F would add 40 discs, one loan and the later date 1.1.2024 if the count
    // went to the table instead of the list.
    filtrovat(dm.ADOQueryDatabaze, R"(SELECT * FROM Seznam WHERE Zanr = "Pět" ORDER BY Nazev_filmu DESC)");
    // Keeps one of the sample contacts, so a count that ignored this filter would be seen.
    filtrovat(dm.ADOQueryKontakty, R"(SELECT * FROM Kontakty WHERE Prijmeni LIKE "Nov%")");

    const StatistikaKatalogu st = SpocitatStatistiku(dm, c.path, 30);
    EXPECT_EQ(st.filmy, 5);
    EXPECT_EQ(st.disky, 2) << "\"2\" counts, \"x\", empty, none and 1.5 count 0";
    EXPECT_EQ(st.pujceno, 3) << "two of the five films and one book";
    // The dates among the filtered films are 4.3.2020, 24.12.2021 and 1.1.1900, so B supplies the
    // latest.
    EXPECT_EQ(st.posledniFilm, QStringLiteral("24.12.2021"));
    // The books list has no filter, so the sample books count together with the added one.
    EXPECT_EQ(st.knihy, CatalogueFixture::Books + 1);
    EXPECT_EQ(st.posledniKniha, QStringLiteral("6.5.2019"));
    EXPECT_EQ(st.kontakty, 1);
    EXPECT_EQ(st.herci, CatalogueFixture::Actors);
    EXPECT_EQ(st.autori, CatalogueFixture::Authors);
    EXPECT_EQ(st.pujceni, CatalogueFixture::Loans);
    EXPECT_EQ(st.rezervace, CatalogueFixture::Reservations);
    EXPECT_EQ(st.databaze, QStringLiteral("Filmy.mdb"));
    EXPECT_EQ(st.datum, DateHelper::formatDateTime(DatumSouboru(c.path)));
}

// Counting must not move the cursor, reread a list or change its SQL text, because the user is
// looking at these lists meanwhile.
TEST_F(Statistika, LeavesEveryListAsItWas)
{
    c.open();
    TDM &dm = c.dm();
    db::Query &filmy = dm.ADOQueryDatabaze;
    filmy.Last();
    // Stands on the last row but one, the middle one of three films, so that a jump to either end
    // would change RecNo.
    filmy.Prior();
    const QString sql = filmy.SQL();
    const int zaznam = filmy.RecNo(), pocet = filmy.RecordCount();
    const QString nazev = filmy.FieldByName("Nazev_filmu").AsString();
    // A free SQL text on the books list that leaves out the figures' columns (the preview,
    // which needs them, is idle meanwhile).
    Editace::RezimEditaceKnihy = "tisk";
    filtrovat(dm.ADOQueryDatabazeKnihy, "SELECT Nazev_knihy FROM SeznamKnih WHERE Cislo_knihy = 2");
    dm.ADOQueryDatabazeKnihy.First();

    const StatistikaKatalogu st = SpocitatStatistiku(dm, c.path, 30);
    EXPECT_EQ(st.filmy, CatalogueFixture::Films);
    EXPECT_EQ(st.knihy, 1);
    // The free text selects no Datum_porizeni, so the date stays empty while the single row is
    // still counted.
    EXPECT_TRUE(st.posledniKniha.isEmpty());
    EXPECT_EQ(filmy.SQL(), sql);
    EXPECT_EQ(filmy.RecNo(), zaznam);
    EXPECT_EQ(filmy.RecordCount(), pocet);
    EXPECT_EQ(filmy.FieldByName("Nazev_filmu").AsString(), nazev);
    EXPECT_EQ(dm.ADOQueryDatabazeKnihy.SQL(), "SELECT Nazev_knihy FROM SeznamKnih WHERE Cislo_knihy = 2");
    EXPECT_EQ(dm.ADOQueryDatabazeKnihy.FieldByName("Nazev_knihy").AsString(), "R.U.R.");
}

// A list that has not been opened has no filter yet, so its figures come from the whole table, and
// they are obtained without opening its query.
TEST_F(Statistika, ListsNotReadYetCountTheirWholeTableAndStayUnread)
{
    CatalogueFixture::exec(c.path, {
        R"(INSERT INTO SeznamKnih (Nazev_knihy, Pujceno, Datum_porizeni) VALUES ("Lent", True, #5/6/2019#))",
    });
    c.open();   // the window shows the films tab only
    TDM &dm = c.dm();
    db::Query *neotevrene[] = {&dm.ADOQueryDatabazeKnihy, &dm.ADOQueryHerci, &dm.ADOQueryAutori,
                               &dm.ADOQueryKontakty, &dm.ADOQueryPujceni, &dm.ADOQueryRezervace};
    // ASSERT, because the rest of the test means nothing if one of these lists is already open.
    for (db::Query *q : neotevrene)
        ASSERT_FALSE(q->Active()) << q->Name.toStdString();

    const StatistikaKatalogu pred = SpocitatStatistiku(dm, c.path, 30);
    EXPECT_EQ(pred.knihy, CatalogueFixture::Books + 1);
    EXPECT_EQ(pred.posledniKniha, QStringLiteral("6.5.2019"));
    EXPECT_EQ(pred.herci, CatalogueFixture::Actors);
    EXPECT_EQ(pred.autori, CatalogueFixture::Authors);
    EXPECT_EQ(pred.kontakty, CatalogueFixture::Contacts);
    EXPECT_EQ(pred.pujceni, CatalogueFixture::Loans);
    EXPECT_EQ(pred.rezervace, CatalogueFixture::Reservations);
    // The count must not open the queries as a side effect; that would undo the reading of lists
    // only when they are shown.
    for (db::Query *q : neotevrene)
        EXPECT_FALSE(q->Active()) << q->Name.toStdString() << " was read by the count";

    // Read later, the lists show what was counted.
    c.openEveryList();
    const StatistikaKatalogu po = SpocitatStatistiku(dm, c.path, 30);
    // Puts the nine numbers into one vector, so that a single comparison covers them all; the date
    // texts are compared separately.
    const auto cisla = [](const StatistikaKatalogu &st) {
        return std::vector<qint64>{st.filmy, st.knihy, st.herci, st.autori, st.kontakty, st.pujceni,
                                   st.rezervace, st.disky, st.pujceno};
    };
    EXPECT_EQ(cisla(po), cisla(pred));
    EXPECT_EQ(po.posledniKniha, pred.posledniKniha);
    EXPECT_EQ(PocetRadkuSeznamu(dm, SeznamDM::Knihy), CatalogueFixture::Books + 1);

    // Without a catalogue there is nothing to count.
    c.close();
    // With the catalogue closed the result is 0 and not an exception, so the callers need no check
    // beforehand.
    EXPECT_EQ(PocetRadkuSeznamu(dm, SeznamDM::Knihy), 0);
    EXPECT_EQ(PocetRadkuSeznamu(dm, SeznamDM::Kontakty), 0);
}

// The request is taken on the thread that owns dm. The count on the other thread gets only the
// request, so it never touches the queries of the window.
TEST_F(Statistika, ATakenRequestCountsTheSameOnAnotherThreadAndStopsWhenCancelled)
{
    c.open();
    TDM &dm = c.dm();
    filtrovat(dm.ADOQueryDatabaze, "SELECT * FROM Seznam WHERE Pujceno = True ORDER BY Nazev_filmu");
    const StatistikaKatalogu zDm = SpocitatStatistiku(dm, c.path, 30);
    const ZadaniStatistiky zadani = ZadatStatistiku(dm, c.path);
    StatistikaKatalogu zVlakna;
    // join() returns only after the count has finished, so zVlakna can be read afterwards without
    // a lock.
    std::thread([&] { zVlakna = SpocitatStatistiku(zadani); }).join();
    const auto cisla = [](const StatistikaKatalogu &st) {
        return std::vector<qint64>{st.filmy, st.knihy, st.herci, st.autori, st.kontakty, st.pujceni,
                                   st.rezervace, st.disky, st.pujceno};
    };
    EXPECT_EQ(cisla(zVlakna), cisla(zDm));
    EXPECT_EQ(zVlakna.posledniFilm, zDm.posledniFilm);
    EXPECT_EQ(zVlakna.databaze, QStringLiteral("Filmy.mdb"));
    EXPECT_FALSE(zVlakna.datum.isEmpty());

    // Set before the call, so the count has to notice it by itself. It ends with the interrupt
    // code of SQLite as an exception, and no partly filled result is handed out.
    const std::atomic<bool> zruseno{true};
    try {
        SpocitatStatistiku(zadani, &zruseno);
        ADD_FAILURE() << "a cancelled count gives no figures";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.sqliteCode(), 9 /* interrupted */);
    }
}

TEST_F(Statistika, TheBarMovesWhileTheLargestListsAreStillRead)
{
    // The recursive query makes 20000 films in one statement, with 7 genres and 5 countries,
    // enough rows for progress to show within a single list.
    CatalogueFixture::exec(c.path, {"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                    "INSERT INTO Seznam (Nazev_filmu, Zanr, Zeme) SELECT 'Film ' || i, 'Žánr ' || (i % 7), 'Země ' || (i % 5) FROM n"});
    c.open();
    std::mutex zamek;
    std::vector<int> kroky;
    const UdajeStatistik u = SpocitatUdajeStatistik(ZadatUdajeStatistik(c.dm(), c.path, 30), nullptr, [&](int hotovo) {
        // Progress may be reported from more than one thread, so the vector is guarded by a mutex.
        const std::lock_guard l(zamek);
        kroky.push_back(hotovo);
    });
    EXPECT_EQ(u.katalog.filmy, c.dm().ADOQueryDatabaze.RecordCount());
    ASSERT_FALSE(kroky.empty());
    // Even the smallest piece of the work is more than a twentieth of the bar.
    EXPECT_LT(*std::min_element(kroky.begin(), kroky.end()), KrokuStatistik / 20) << "the first move waited for a whole piece";
    // Distinct values are counted, because repeated reports of the same position do not move the
    // bar.
    EXPECT_GE(std::set<int>(kroky.begin(), kroky.end()).size(), 20u);
    // Takes the largest value and not the last one, so the check does not rest on the order in
    // which the reports arrive.
    EXPECT_EQ(*std::max_element(kroky.begin(), kroky.end()), KrokuStatistik);
}

// Without rows the sums are 0 and the latest date is an empty text, not some default date.
TEST_F(Statistika, EmptyListsHaveNoLatestDate)
{
    c.open();
    filtrovat(c.dm().ADOQueryDatabaze, "SELECT * FROM Seznam WHERE Nazev_filmu = \"nic\"");
    const StatistikaKatalogu st = SpocitatStatistiku(c.dm(), c.path, 30);
    EXPECT_EQ(st.filmy, 0);
    EXPECT_EQ(st.disky, 0);
    EXPECT_TRUE(st.posledniFilm.isEmpty());
}

// The same backup, 31 days old, is red with a limit of 30 days and not red with 40; at exactly 30
// days it is not red yet. A missing date is always red.
TEST_F(Statistika, LastBackupAndItsColour)
{
    c.open();
    const QDate dnes = QDate::currentDate();
    const struct {
        QString hodnota;   // Jet literal, or empty for none
        int dni;           // the reminder setting
        bool cervene;
    } pripady[] = {
        {{}, 30, true},
        {jetDatum(dnes), 30, false},
        {jetDatum(dnes.addDays(-30)), 30, false},
        {jetDatum(dnes.addDays(-31)), 30, true},
        {jetDatum(dnes.addDays(-31)), 40, false},
    };
    for (const auto &p : pripady) {
        CatalogueFixture::exec(c.path, {"UPDATE Nastaveni_DB SET Posledni_zaloha = " + (p.hodnota.isEmpty() ? "NULL" : p.hodnota)});
        // The UPDATE goes to the file past the open settings query, which would otherwise still
        // hold the previous value.
        c.dm().ADOQueryNastaveni.Requery();
        const PosledniZaloha z = NacistPosledniZalohu(c.dm(), p.dni);
        // The expected text is read from the same field, so the check follows the locale's form of
        // the date; only the missing date has a fixed text.
        const QString cekany = p.hodnota.isEmpty() ? Texty::str(u"sNeprovedena") : c.dm().ADOQueryNastaveni.FieldByName("Posledni_zaloha").AsString();
        EXPECT_EQ(z.text, cekany) << p.hodnota.toStdString();
        EXPECT_FALSE(z.text.isEmpty());
        EXPECT_EQ(z.cervene, p.cervene) << p.hodnota.toStdString() << " / " << p.dni;
    }
}

// A catalogue of edge rows: zero, empty and tie-making prices, yearless films, ratings as numbers,
// empty and text, letter-case variants of one genre, empty dates, lent films and books.
struct StatistikyOkna : ::testing::Test {
    // Starts without sample rows, so that the four films and two books inserted below are all
    // there is and each figure can be worked out by hand.
    CatalogueFixture c{false};
    void SetUp() override
    {
        DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
        CatalogueFixture::exec(c.path, {
            R"(INSERT INTO Seznam (Nazev_filmu, Cena_media, Rok_vydani, Hodnoceni, Vlastni_hodnoceni, Delka_filmu, Pocet_disku, Datum_porizeni, Pujceno, Zanr, Zeme, Typ_media, Pocet_pujceni, Vlastni_pocitadlo) VALUES ("Alfa", 100, 2000, 70, "4", 120, 2, #3/4/2020#, True, "Drama", "CZ", "DVD", 3, 0))",
            R"(INSERT INTO Seznam (Nazev_filmu, Cena_media, Rok_vydani, Vlastni_hodnoceni, Datum_porizeni, Pujceno, Zanr, Typ_media, Pocet_pujceni) VALUES ("Beta", 0, 0, "x", NULL, False, "DRAMA", "dvd", 3))",
            R"(INSERT INTO Seznam (Nazev_filmu, Rok_vydani, Hodnoceni, Vlastni_hodnoceni, Delka_filmu, Pocet_disku, Datum_porizeni, Pujceno, Zanr, Zeme, Typ_media) VALUES ("Gama", 2010, 81, "5", 95, "x", #1/1/1900#, False, "drama", "", "Blu-ray"))",
            R"(INSERT INTO Seznam (Nazev_filmu, Cena_media, Hodnoceni, Vlastni_hodnoceni, Delka_filmu, Datum_porizeni, Pujceno, Zanr, Zeme, Typ_media, Pocet_pujceni, Vlastni_pocitadlo) VALUES ("Delta", 200.02, 0, "0", 0, #12/24/2021#, True, "Drama, Komedie", "SK", "DVD", 7, 2))",
            R"(INSERT INTO SeznamKnih (Nazev_knihy, Cena_media, Rok_vydani, Hodnoceni, Vlastni_hodnoceni, Pocet_stran, Pujceno, Zanr, Jazyk) VALUES ("Kniha", 0, 1990, 50, "3", "300", True, "Román", "čeština"))",
            R"(INSERT INTO SeznamKnih (Nazev_knihy, Cena_media, Pocet_stran, Pujceno, Zanr) VALUES ("Kniha", 0, "asi 200", False, "ROMÁN"))",
            R"(INSERT INTO Ciselnik_Zanr (Zanr) VALUES ("Drama"))",
            R"(INSERT INTO Ciselnik_Zanr (Zanr) VALUES ("Komedie"))",
            R"(INSERT INTO Ciselnik_Jazyk (Jazyk) VALUES ("čeština"))",
        });
        c.open();
    }
    // One test ends with the English locale set; without this it would carry over to tests that
    // run later and expect Czech texts.
    void TearDown() override { DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ"))); }
    // Turns the label and text pairs into a table for lookup by label. A null u stands for no open
    // catalogue. The two units are those of the film ratings and of the book ratings.
    static QHash<QString, QString> texty(const UdajeStatistik *u)
    {
        QHash<QString, QString> h;
        for (const auto &[label, text] : TextyStatistik(u, {QStringLiteral("%"), QStringLiteral("b.")}))
            h.insert(label, text);
        return h;
    }
};

// Each figure is checked in two locales; a row without an English text must read the same in both.
TEST_F(StatistikyOkna, FiguresInACzechAndAnEnglishLocale)
{
    // The Czech amounts have a no-break space before the currency, while the bracketed notes and
    // the plain zeros have an ordinary one, so the two must not be mixed up in the table.
    const QString nb = QString(QChar(0x00A0));
    const QString bez = Texty::text(u"FORMSTATISTIKY", u"LabelBezCenZa0");
    const QString bezKnih = Texty::text(u"FORMSTATISTIKY", u"LabelBezCenZa0Knihy");
    const QString min = Texty::text(u"FORMEDITACE", u"LabelMin");
    // Averages divide by all rows unless noted. Film lengths 120, none, 95 and 0 add up to 215,
    // and 215 div 4 is 53. Book ratings 50 and none give 25, own ratings "3" and none give 1.
    // Without zero prices, 300.02 is divided by the two priced films, which gives 150.01.
    const struct {
        const char *label;
        QString cs, en;   // en empty: as cs
    } ocekavane[] = {
        {"LabelDatabaze", "Filmy.mdb", {}},
        {"LabelVerzeDatabaze", Texty::text(u"FORMSTATISTIKY", u"LabelVerzeDatabaze") + " " + Databaze::VerzeDatabaze, {}},
        {"LabelPocetFilmuNO", "4", {}},
        {"LabelPocetDiskuNO", "2", {}},   // "x" and empty count 0
        {"LabelPocetKnihNO", "2", {}},
        {"LabelPocetKontaktuNO", "0", {}},
        {"LabelPujcenoPolozekNO", "3", {}},
        {"LabelPosledniZalohaNO", NacistPosledniZalohu(c.dm(), 30).text, {}},
        // 100 + 0 + empty + 200.02 over 4 rows; 75.005 rounds up when shown
        {"LabelCelkovaCenaMediiNO", "300,02" + nb + "Kč", "$300.02"},
        {"LabelPrumernaCenaMediaNO", "75,01" + nb + "Kč", "$75.01"},
        {"LabelPrumernaCenaMediaBez0NO", "150,01" + nb + "Kč (" + bez + " Kč)", "$150.01 (" + bez + " $)"},
        {"LabelPrumernyRokVydaniNO", "2005", {}},   // 2000 and 2010; 0 and empty left out
        {"LabelPrumerneHodnoceniNO", "37 %", {}},   // 151 div 4
        {"LabelPrumerneVlastniHodnoceniNO", "2", {}},   // "4" + "x" + "5" + "0" = 9 div 4
        {"LabelPrumernaDelkaFilmuNO", "53 " + min, {}},
        {"LabelCelkovaDelkaFilmuNO", "215 " + min, {}},
        {"LabelPrvniZaznamZalozenNO", "4.3.2020", "3/4/2020"},   // empty and 1.1.1900 are no dates
        {"LabelPosledniZaznamZalozenNO", "24.12.2021", "12/24/2021"},
        {"LabelCelkovaCenaKnihNO", "0,00" + nb + "Kč", "$0.00"},
        {"LabelPrumernaCenaKnihyNO", "0 Kč", "0 $"},
        {"LabelPrumernaCenaKnihyBez0NO", "0 Kč (" + bezKnih + " Kč)", "0 $ (" + bezKnih + " $)"},
        {"LabelPrumernyRokVydaniKnihyNO", "1990", {}},
        {"LabelPrumerneHodnoceniKnihyNO", "25 b.", {}},
        {"LabelPrumerneVlastniHodnoceniKnihyNO", "1", {}},
        {"LabelPrumernyPocetStranNO", "150", {}},   // "asi 200" is no number
        {"LabelCelkovyPocetStranNO", "300", {}},
        {"LabelPrvniZaznamZalozenKnihyNO", "", {}},
        {"LabelPosledniZaznamZalozenKnihyNO", "", {}},
    };
    for (const char *jazyk : {"cs_CZ", "en_US"}) {
        DateHelper::setLocale(QLocale(QLatin1String(jazyk)));
        const bool cesky = QLatin1String(jazyk) == QLatin1String("cs_CZ");
        // Counted anew after each change of locale, because the results already hold formatted
        // dates, such as the latest film's, and not just numbers.
        const UdajeStatistik u = SpocitatUdajeStatistik(c.dm(), c.path, 30);
        const QHash<QString, QString> t = texty(&u);
        for (const auto &o : ocekavane) {
            // A label missing from the table would otherwise read as an empty text and pass for
            // the figures that are expected to be empty.
            ASSERT_TRUE(t.contains(QLatin1String(o.label))) << o.label;
            // isNull() and not isEmpty(): a row left at {} falls back to the Czech text, while an
            // English text that is really empty could still be given.
            EXPECT_EQ(t.value(QLatin1String(o.label)), cesky || o.en.isNull() ? o.cs : o.en) << jazyk << " " << o.label;
        }
        EXPECT_EQ(t.value("LabelDatum"), DateHelper::formatDateTime(DatumSouboru(c.path)));
        EXPECT_FALSE(t.value("LabelDatum").isEmpty());
    }
    // The path serves for the file's name and date here; the rows come from the open catalogue, so
    // a wrong path does not make the count fail.
    EXPECT_TRUE(SpocitatStatistiku(c.dm(), c.path + ".chybi", 30).datum.isEmpty()) << "a missing file has no date";
}

// Amounts are whole ten-thousandths in 64 bits. 9223372036854775807 plus 2000200 makes
// 9223372036856776007, too large for one amount, while the averages made from it still fit and
// have to be exact.
TEST_F(StatistikyOkna, PricesPastSixtyFourBitsLeaveEveryOtherFigure)
{
    // The largest amount a price holds beside Delta's 200.02: the sum no longer fits 64 bits.
    CatalogueFixture::exec(c.path, {R"(UPDATE Seznam SET Cena_media = 922337203685477.5807 WHERE Nazev_filmu = "Alfa")"});
    c.dm().ADOQueryDatabaze.Requery();
    const UdajeStatistik u = SpocitatUdajeStatistik(c.dm(), c.path, 30);
    EXPECT_TRUE(u.katalog.nespocitane.isEmpty());
    const QHash<QString, QString> t = texty(&u);
    EXPECT_EQ(t.value("LabelPocetFilmuNO"), "4");
    EXPECT_EQ(t.value("LabelPujcenoPolozekNO"), "3");
    EXPECT_EQ(t.value("LabelCelkovaCenaMediiNO"), Texty::str(u"sNelzeZobrazit")) << "no amount holds the total";
    EXPECT_FALSE(t.value("LabelCelkovaCenaMediiNO").isEmpty());
    // The sum divided by 4 is 2305843009214194001.75, which rounds up to ...002. Computing in
    // double would lose these last digits.
    EXPECT_EQ(t.value("LabelPrumernaCenaMediaNO"), DateHelper::formatCurrency(2305843009214194002));
    // Half of the sum ends in 003.5, a tie, and goes to the even neighbour ...004.
    EXPECT_TRUE(t.value("LabelPrumernaCenaMediaBez0NO").startsWith(DateHelper::formatCurrency(4611686018428388004)));
    EXPECT_EQ(t.value("LabelCelkovaCenaKnihNO"), DateHelper::formatCurrency(0));
}

// A price past the range of money, as another program may write it, falsifies every figure of
// prices: none is shown as a number, none below 0; the books' prices keep theirs.
TEST_F(StatistikyOkna, APricePastTheRangeOfMoneyLeavesNoPriceFigure)
{
    // Both signs, because a value cut to the range or wrapped round could turn up as a believable
    // amount at either end.
    for (const char *cena : {"100000000000000000000000000", "-100000000000000000000000000"}) {
        CatalogueFixture::exec(c.path, {QStringLiteral("UPDATE Seznam SET Cena_media = %1 WHERE Nazev_filmu = \"Alfa\"").arg(cena)});
        c.dm().ADOQueryDatabaze.Requery();
        const UdajeStatistik u = SpocitatUdajeStatistik(c.dm(), c.path, 30);
        const QHash<QString, QString> t = texty(&u);
        const QString nelze = Texty::str(u"sNelzeZobrazit");
        EXPECT_EQ(t.value("LabelCelkovaCenaMediiNO"), nelze) << cena;
        EXPECT_EQ(t.value("LabelPrumernaCenaMediaNO"), nelze) << cena;
        // Only the amount is replaced by the text; the bracketed note after it stays.
        EXPECT_TRUE(t.value("LabelPrumernaCenaMediaBez0NO").startsWith(nelze + " (")) << cena;
        EXPECT_EQ(t.value("LabelCelkovaCenaKnihNO"), DateHelper::formatCurrency(0));
        EXPECT_EQ(t.value("LabelPocetFilmuNO"), "4");
    }
}

// Works on whole ten-thousandths: 5 / 2 = 2.5 goes to 2 and 7 / 2 = 3.5 goes to 4, with negative
// sums mirrored. 11 / 4 = 2.75 is no tie and gives 3. 3000200 / 4 is the average 75.005 of the
// films above. A count of 0 gives 0 instead of a division by zero.
TEST_F(StatistikyOkna, AveragesRoundTiesToEven)
{
    const struct {
        qint64 soucet, pocet, prumer;
    } pripady[] = {{5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {11, 4, 3}, {10, 4, 2},
                   {1, 3, 0}, {2, 3, 1}, {3000200, 4, 750050}, {0, 0, 0}};
    for (const auto &p : pripady)
        EXPECT_EQ(PrumernaCastka(p.soucet, p.pocet), p.prumer) << p.soucet << " / " << p.pocet;
}

TEST_F(StatistikyOkna, DistributionsGroupLetterCaseAndRankTitles)
{
    const UdajeStatistik u = SpocitatUdajeStatistik(c.dm(), c.path, 30);
    using R = QList<RadekRozdeleni>;
    // The order has to match the table Rozdeleni, since both are read with the same index. Within
    // a grid the largest count comes first.
    const R ocekavane[PocetRozdeleni] = {
        // genre: three spellings are one group, named as the latest film writes it; a list of
        // genres is a value of its own
        {{"drama", 3}, {"Drama, Komedie", 1}},
        {{"N/A", 2}, {"CZ", 1}, {"SK", 1}},           // none and "" together; ties by name
        {{"DVD", 3}, {"Blu-ray", 1}},
        {{"0", 2}, {"70", 1}, {"81", 1}},             // empty and 0 together
        {{"0", 1}, {"4", 1}, {"5", 1}, {"x", 1}},
        {{"Delta", 7}, {"Alfa", 3}, {"Beta", 3}, {"Gama", 0}},
        {{"Delta", 2}, {"Alfa", 0}, {"Beta", 0}, {"Gama", 0}},
        {{"ROMÁN", 2}},
        {{"čeština", 1}, {"N/A", 1}},                 // Czech order: č before N
        {{"0", 1}, {"50", 1}},
        {{"0", 1}, {"3", 1}},
        {{"Kniha", 0}, {"Kniha", 0}},                 // every row, a title twice too
        {{"Kniha", 0}, {"Kniha", 0}},
    };
    for (int i = 0; i < PocetRozdeleni; ++i)
        EXPECT_EQ(u.rozdeleni[size_t(i)].radky(), ocekavane[i]) << Rozdeleni[size_t(i)].mrizka;
    // Each grid filled on its own gives the same rows.
    for (int i = 0; i < PocetRozdeleni; ++i) {
        // The field prazdna has two uses: in a ranking it is the column that holds the title, in a
        // distribution it is the name given to empty values.
        const PopisRozdeleni &p = Rozdeleni[size_t(i)];
        EXPECT_EQ(p.poradi ? NaplnitPoradi(c.dm(), p.seznam, p.sloupec, p.prazdna)
                           : NaplnitRozdeleni(c.dm(), p.seznam, p.sloupec, p.prazdna),
                  ocekavane[i])
            << p.mrizka;
    }
    // The scale of the bars is the largest count, here the 3 films of the first genre. Where every
    // count is 0, or there are no rows, it is 100.
    EXPECT_EQ(MaximumPruhu(u.rozdeleni[0]), 3);
    EXPECT_EQ(MaximumPruhu(u.rozdeleni[11]), 100) << "every count 0";
    EXPECT_EQ(MaximumPruhu(RadkyRozdeleni{}), 100);

    // Code lists: every table whole, named by the language file, in name order.
    ASSERT_EQ(u.ciselnikyFilmu.size(), 17);
    ASSERT_EQ(u.ciselnikyKnih.size(), 20);
    for (const auto *seznam : {&u.ciselnikyFilmu, &u.ciselnikyKnih})
        for (int i = 1; i < seznam->size(); ++i)
            EXPECT_LE(db::jet::compareText((*seznam)[i - 1].nazev, (*seznam)[i].nazev), 0) << (*seznam)[i].nazev.toStdString();
    // Returns -1 for a name that is not in the list, so a missing code list cannot be taken for
    // one with no rows.
    const auto pocet = [](const QList<RadekRozdeleni> &seznam, const QString &nazev) {
        for (const RadekRozdeleni &r : seznam)
            if (r.nazev == nazev)
                return r.pocet;
        return -1;
    };
    EXPECT_EQ(pocet(u.ciselnikyFilmu, Texty::text(u"DBGRIDDATABAZE", u"Zanr")), 2);
    EXPECT_EQ(pocet(u.ciselnikyKnih, Texty::text(u"DBGRIDDATABAZEKNIHY", u"Knihy_Zanr")), 2);
    EXPECT_EQ(pocet(u.ciselnikyKnih, Texty::text(u"DBGRIDDATABAZEKNIHY", u"Knihy_Jazyk")), 1);
    // The films name countries, but nothing was put into the code list of countries: the figure
    // counts the code list's rows and not the values used by films.
    EXPECT_EQ(pocet(u.ciselnikyFilmu, Texty::text(u"DBGRIDDATABAZE", u"Zeme")), 0);
}

// All added titles have the count 0, so their order comes from the collation alone: "Cibule"
// before "čaj", "Hrad" before "Chata", and the two long titles are decided by their final letter
// whatever the case of the first.
TEST_F(StatistikyOkna, RankingsOrderEqualCountsByTitleInCzechAndCancellingStopsTheWork)
{
    // Titles sharing a long beginning are told apart by the rest; "ch" comes after "h".
    QStringList radky;
    for (const char *titul : {"Hrad", "Chata", "Cibule", "čaj", "Dlouhý společný začátek B", "dlouhý společný začátek a"})
        radky << QStringLiteral(R"(INSERT INTO Seznam (Nazev_filmu) VALUES ("%1"))").arg(QString::fromUtf8(titul));
    CatalogueFixture::exec(c.path, radky);
    const UdajeStatistik u = SpocitatUdajeStatistik(c.dm(), c.path, 30);
    QStringList poradi;
    for (const RadekRozdeleni &r : u.rozdeleni[5].radky())
        poradi << r.nazev;
    EXPECT_EQ(poradi, (QStringList{"Delta", "Alfa", "Beta", "Cibule", "čaj", "dlouhý společný začátek a",
                                   "Dlouhý společný začátek B", "Gama", "Hrad", "Chata"}));

    // Cancelled before the start, so no piece of the work may deliver a result.
    const std::atomic<bool> zruseno{true};
    EXPECT_THROW(SpocitatUdajeStatistik(ZadatUdajeStatistik(c.dm(), c.path, 30), &zruseno), db::DbError);
    // Cancelled part way: the pieces not begun are left, and the whole fails.
    std::atomic<bool> pozdeji{false};
    // Atomic, as the progress function may be called from several threads at once.
    std::atomic<int> kroku{0};
    EXPECT_THROW(SpocitatUdajeStatistik(ZadatUdajeStatistik(c.dm(), c.path, 30), &pozdeji,
                                        [&](int) {
                                            ++kroku;
                                            // The first report already cancels. Pieces running at
                                            // that moment may still report, which is why the check
                                            // below allows a few more steps.
                                            pozdeji = true;
                                        }),
                 db::DbError);
    EXPECT_GE(kroku, 1);
    EXPECT_LT(kroku, 6) << "not every piece ran";
}

// A grid as the window used to fill it, from every row the list shows: values equal when
// upper-cased form one group named as its latest row writes it; rankings hold every row; both
// largest count first, then by name under the catalogue's collation, then exactly.
QList<RadekRozdeleni> poStaru(TDM &dm, const PopisRozdeleni &p)
{
    // Takes the list's present SQL text and its connection, so a filter set in TDM also applies to
    // the expected rows.
    const RadkySeznamu r = RadkySeznamuDM(dm, p.seznam);
    db::Query q(r.seznam.connection());
    // The list's text becomes a subquery and is left as it is. The order of the rows it returns
    // does not matter, because the result is sorted at the end.
    q.setSQL("SELECT * FROM (" + r.sql + ") AS Seznam_statistiky");
    q.Open();
    QList<RadekRozdeleni> radky;
    struct Skupina {
        // posledni starts below any row number used here, so the first row of a group gives it a
        // name.
        int pocet = 0, posledni = -1;
        QString nazev;
    };
    QHash<QString, Skupina> skupiny;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString hodnota = q.FieldByName(p.sloupec).AsString();
        if (p.poradi) {
            // toInt() gives 0 for an empty or non-numeric count, so such films stay in the ranking
            // with 0.
            radky.append({q.FieldByName(p.prazdna).AsString(), hodnota.toInt()});
            continue;
        }
        const QString nazev = hodnota.isEmpty() ? QString::fromLatin1(p.prazdna) : hodnota;
        // The key is made after an empty value got its substitute name, so a missing value and ""
        // fall into one group. Upper-casing by the locale also joins "Černá komedie" with "ČERNÁ
        // KOMEDIE".
        Skupina &g = skupiny[DateHelper::locale().toUpper(nazev)];
        ++g.pocet;
        const int id = q.FieldByName("Id_radku").AsInteger();
        // The highest Id_radku names the group, whatever order the rows are read in: of "Drama",
        // "DRAMA" and "drama" the one stored last wins.
        if (id > g.posledni)
            g.posledni = id, g.nazev = nazev;
    }
    // A hash has no fixed order, so only the sort below makes the result comparable.
    for (const Skupina &g : std::as_const(skupiny))
        radky.append({g.nazev, g.pocet});
    std::stable_sort(radky.begin(), radky.end(), [](const RadekRozdeleni &a, const RadekRozdeleni &b) {
        if (a.pocet != b.pocet)
            return a.pocet > b.pocet;
        const int c = db::jet::compareText(a.nazev, b.nazev);
        // Names that the collation treats as equal are decided by an exact comparison, so that the
        // order is the same in every run.
        return c != 0 ? c < 0 : a.nazev < b.nazev;
    });
    return radky;
}

// Compares each grid with poStaru(), which works out the same rows in plain C++. The added rows
// aim at places where an SQL engine and Qt could differ: letter case beyond ASCII, accents,
// missing against empty values, and a negative count.
TEST_F(StatistikyOkna, TheEngineGroupsAndOrdersAsTheRowsReadOneByOneDid)
{
    // Letter cases in and beyond ASCII, empty and missing values, numbers, titles equal but for
    // case or accents, empty titles, and a filter on the films list.
    CatalogueFixture::exec(c.path, {
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Zeme, Hodnoceni, Vlastni_hodnoceni, Pocet_pujceni, Vlastni_pocitadlo, Typ_media) VALUES ("abc", "Sci-fi", "Česko", 5, "4", 2, 1, ""))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Zeme, Hodnoceni, Vlastni_hodnoceni, Pocet_pujceni, Vlastni_pocitadlo) VALUES ("ABC", "SCI-FI", "ČESKO", NULL, "", 2, 1))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Zeme, Hodnoceni, Vlastni_hodnoceni, Pocet_pujceni) VALUES ("Ábc", "sci-fi", "česko", 0, "04", 2))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Zeme, Hodnoceni, Pocet_pujceni, Vlastni_pocitadlo) VALUES ("chata", "Černá komedie", "Francie", 5, -3, 1))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Zeme, Pocet_pujceni) VALUES ("hrad", "ČERNÁ KOMEDIE", "francie", 2))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Pocet_pujceni) VALUES ("", "", 2))",
        R"(INSERT INTO Seznam (Zanr, Pocet_pujceni) VALUES (NULL, 2))",
        R"(INSERT INTO Seznam (Nazev_filmu, Zanr, Pocet_pujceni) VALUES ("Abc", "Sci-fi", 2))",
        R"(INSERT INTO SeznamKnih (Nazev_knihy, Zanr, Jazyk, Hodnoceni, Pocet_pujceni) VALUES ("Žena", "Poezie", "ČEŠTINA", 50, 4))",
        R"(INSERT INTO SeznamKnih (Nazev_knihy, Zanr, Jazyk, Pocet_pujceni, Vlastni_pocitadlo) VALUES ("zena", "POEZIE", "", 4, 9))",
    });
    TDM &dm = c.dm();
    for (const bool filtr : {false, true}) {
        if (filtr) {
            dm.ADOQueryDatabaze.Close();
            // Keeps the seven added films whose count is 2 and drops the four of SetUp. The equal
            // counts leave the ranking to the titles alone. The book grids are not filtered and
            // are simply compared again.
            dm.ADOQueryDatabaze.setSQL("SELECT * FROM Seznam WHERE Pocet_pujceni = 2 ORDER BY Nazev_filmu");
            dm.ADOQueryDatabaze.Open();
        }
        const UdajeStatistik u = SpocitatUdajeStatistik(dm, c.path, 30);
        for (int i = 0; i < PocetRozdeleni; ++i) {
            const QList<RadekRozdeleni> ocekavane = poStaru(dm, Rozdeleni[size_t(i)]);
            // Two empty lists would be equal as well, so the expected rows are required to exist.
            EXPECT_FALSE(ocekavane.isEmpty());
            EXPECT_EQ(u.rozdeleni[size_t(i)].radky(), ocekavane) << Rozdeleni[size_t(i)].mrizka << (filtr ? " filtered" : "");
        }
    }
}

TEST_F(StatistikyOkna, CountsTheShownRowsAndLeavesTheListsAsTheyWere)
{
    TDM &dm = c.dm();
    c.openEveryList();
    db::Query &filmy = dm.ADOQueryDatabaze;
    filtrovat(filmy, "SELECT * FROM Seznam WHERE Pujceno = True ORDER BY Nazev_filmu DESC");
    // Alfa and Delta are lent; in descending order Alfa is the last row, and the cursor must still
    // be there after the count.
    filmy.Last();
    // A free SQL text on the books list that leaves out most of the figures' columns.
    Editace::RezimEditaceKnihy = "tisk";
    filtrovat(dm.ADOQueryDatabazeKnihy, "SELECT Nazev_knihy, Zanr FROM SeznamKnih WHERE Pujceno = True");
    // The mode is needed only while the shortened list is being opened; it is cleared so that the
    // count runs in the normal state.
    Editace::RezimEditaceKnihy.clear();
    const QString sqlFilmu = filmy.SQL(), sqlKnih = dm.ADOQueryDatabazeKnihy.SQL();
    const int radek = filmy.RecNo();

    const UdajeStatistik u = SpocitatUdajeStatistik(dm, c.path, 30);
    EXPECT_EQ(u.katalog.filmy, 2);
    // The group is called "Drama" here and not "drama", because the filter drops Gama, whose
    // spelling would otherwise win as the latest one.
    EXPECT_EQ(u.rozdeleni[0].radky(), (QList<RadekRozdeleni>{{"Drama", 1}, {"Drama, Komedie", 1}}));
    EXPECT_EQ(u.rozdeleni[5].radky(), (QList<RadekRozdeleni>{{"Delta", 7}, {"Alfa", 3}}));
    EXPECT_EQ(u.katalog.knihy, 1);
    EXPECT_EQ(u.rozdeleni[7].radky(), (QList<RadekRozdeleni>{{"Román", 1}}));
    EXPECT_EQ(u.rozdeleni[8].radky(), (QList<RadekRozdeleni>{{"N/A", 1}})) << "a column the list lacks counts as empty";
    // Pocet_stran is not among the selected columns, so the pages add up to 0 and the count does
    // not fail.
    EXPECT_EQ(u.katalog.souhrnKnih.stran, 0);

    EXPECT_EQ(filmy.SQL(), sqlFilmu);
    EXPECT_EQ(filmy.RecNo(), radek);
    EXPECT_EQ(filmy.FieldByName("Nazev_filmu").AsString(), "Alfa");
    EXPECT_EQ(dm.ADOQueryDatabazeKnihy.SQL(), sqlKnih);
    EXPECT_TRUE(dm.ADOQueryDatabazeKnihy.Active());
}

TEST_F(StatistikyOkna, WithoutACatalogueOnlyTheUnitsShow)
{
    c.close();
    const QHash<QString, QString> t = texty(nullptr);
    const QString bez = Texty::text(u"FORMSTATISTIKY", u"LabelBezCenZa0");
    // The missing amount leaves its space behind, so two spaces stand before the bracket.
    EXPECT_EQ(t.value("LabelPrumernaCenaMediaBez0NO"), "  (" + bez + " Kč)");
    EXPECT_EQ(t.value("LabelPrumerneHodnoceniNO"), " %");
    EXPECT_EQ(t.value("LabelPrumerneHodnoceniKnihyNO"), " b.");
    EXPECT_EQ(t.value("LabelVerzeDatabaze"), Texty::text(u"FORMSTATISTIKY", u"LabelVerzeDatabaze"));
    int prazdne = 0;
    for (auto it = t.begin(); it != t.end(); ++it)
        prazdne += it.value().isEmpty();
    // Exactly five texts are not empty; the four compared above are among them. A new label that
    // shows something without a catalogue changes this number.
    EXPECT_EQ(prazdne, t.size() - 5);
    EXPECT_TRUE(t.value("LabelPocetFilmuNO").isEmpty());
    EXPECT_TRUE(t.value("LabelDatum").isEmpty());
}

}  // namespace
