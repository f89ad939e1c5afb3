#include <QDate>
#include <gtest/gtest.h>
#include <vector>

#include "common/CatalogueFixture.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/Statistika.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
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

QString jetDatum(const QDate &d)
{
    return d.toString(QStringLiteral("#M/d/yyyy#"));
}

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
    CatalogueFixture::exec(c.path, pet);
    c.open();
    TDM &dm = c.dm();
    filtrovat(dm.ADOQueryDatabaze, R"(SELECT * FROM Seznam WHERE Zanr = "Pět" ORDER BY Nazev_filmu DESC)");
    filtrovat(dm.ADOQueryKontakty, R"(SELECT * FROM Kontakty WHERE Prijmeni LIKE "Nov%")");

    const StatistikaKatalogu st = SpocitatStatistiku(dm, c.path, 30);
    EXPECT_EQ(st.filmy, 5);
    EXPECT_EQ(st.disky, 2) << "\"2\" counts, \"x\", empty, none and 1.5 count 0";
    EXPECT_EQ(st.pujceno, 3) << "two of the five films and one book";
    EXPECT_EQ(st.posledniFilm, QStringLiteral("24.12.2021"));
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

TEST_F(Statistika, LeavesEveryListAsItWas)
{
    c.open();
    TDM &dm = c.dm();
    db::Query &filmy = dm.ADOQueryDatabaze;
    filmy.Last();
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
    EXPECT_TRUE(st.posledniKniha.isEmpty());
    EXPECT_EQ(filmy.SQL(), sql);
    EXPECT_EQ(filmy.RecNo(), zaznam);
    EXPECT_EQ(filmy.RecordCount(), pocet);
    EXPECT_EQ(filmy.FieldByName("Nazev_filmu").AsString(), nazev);
    EXPECT_EQ(dm.ADOQueryDatabazeKnihy.SQL(), "SELECT Nazev_knihy FROM SeznamKnih WHERE Cislo_knihy = 2");
    EXPECT_EQ(dm.ADOQueryDatabazeKnihy.FieldByName("Nazev_knihy").AsString(), "R.U.R.");
}

TEST_F(Statistika, ListsNotReadYetCountTheirWholeTableAndStayUnread)
{
    CatalogueFixture::exec(c.path, {
        R"(INSERT INTO SeznamKnih (Nazev_knihy, Pujceno, Datum_porizeni) VALUES ("Lent", True, #5/6/2019#))",
    });
    c.open();   // the window shows the films tab only
    TDM &dm = c.dm();
    db::Query *neotevrene[] = {&dm.ADOQueryDatabazeKnihy, &dm.ADOQueryHerci, &dm.ADOQueryAutori,
                               &dm.ADOQueryKontakty, &dm.ADOQueryPujceni, &dm.ADOQueryRezervace};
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
    for (db::Query *q : neotevrene)
        EXPECT_FALSE(q->Active()) << q->Name.toStdString() << " was read by the count";

    // Read later, the lists show what was counted.
    c.openEveryList();
    const StatistikaKatalogu po = SpocitatStatistiku(dm, c.path, 30);
    const auto cisla = [](const StatistikaKatalogu &st) {
        return std::vector<qint64>{st.filmy, st.knihy, st.herci, st.autori, st.kontakty, st.pujceni,
                                   st.rezervace, st.disky, st.pujceno};
    };
    EXPECT_EQ(cisla(po), cisla(pred));
    EXPECT_EQ(po.posledniKniha, pred.posledniKniha);
    EXPECT_EQ(PocetRadkuSeznamu(dm, SeznamDM::Knihy), CatalogueFixture::Books + 1);

    // Without a catalogue there is nothing to count.
    c.close();
    EXPECT_EQ(PocetRadkuSeznamu(dm, SeznamDM::Knihy), 0);
    EXPECT_EQ(PocetRadkuSeznamu(dm, SeznamDM::Kontakty), 0);
}

TEST_F(Statistika, EmptyListsHaveNoLatestDate)
{
    c.open();
    filtrovat(c.dm().ADOQueryDatabaze, "SELECT * FROM Seznam WHERE Nazev_filmu = \"nic\"");
    const StatistikaKatalogu st = SpocitatStatistiku(c.dm(), c.path, 30);
    EXPECT_EQ(st.filmy, 0);
    EXPECT_EQ(st.disky, 0);
    EXPECT_TRUE(st.posledniFilm.isEmpty());
}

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
        c.dm().ADOQueryNastaveni.Requery();
        const PosledniZaloha z = NacistPosledniZalohu(c.dm(), p.dni);
        const QString cekany = p.hodnota.isEmpty() ? Texty::str(u"sNeprovedena") : c.dm().ADOQueryNastaveni.FieldByName("Posledni_zaloha").AsString();
        EXPECT_EQ(z.text, cekany) << p.hodnota.toStdString();
        EXPECT_FALSE(z.text.isEmpty());
        EXPECT_EQ(z.cervene, p.cervene) << p.hodnota.toStdString() << " / " << p.dni;
    }
}

}  // namespace
