/*
 * Creates catalogues in the shape of older versions, lets the program open them and checks that
 * they end in the current schema with their rows unchanged. Further tests cover a file that
 * already has some of the new tables, an upgrade that fails midway and a current file that must
 * stay as it is. The usual order is to write the file, point Databaze::CestaDatabaze at it, call
 * NacistDatabazi, close, and only then read the file through separate connections.
 */
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "OcekavaneSchema.h"
#include "StarySchema.h"
#include "PomocneTesty.h"
#include "common/CatalogueFixture.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/DatabazeText.h"
#include "database/uDM.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {

// For example "CREATE TABLE Ciselnik_Zanr (Id_radku AUTOINCREMENT,Zanr TEXT(255))". No key is
// declared here; vytvoritStarouDatabazi adds it as an index.
QString vytvoreni(const OcekavanaTabulka &t)
{
    QStringList s;
    for (const auto &c : t.sloupce)
        s << c.first + " " + c.second;
    return "CREATE TABLE " + t.nazev + " (" + s.join(",") + ")";
}

// Called once to store the cover and again to compare it after the upgrade, so it has to give the
// same bytes each time.
QByteArray obal()
{
    return ZapisBlobObalu(UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Jpeg));
}

// An older catalogue at `verze` with rows in it.
void vytvoritStarouDatabazi(const QString &cesta, const QString &verze)
{
    const Tvar tvar = tvarVerze(verze);
    db::Connection::CreateDatabase(Databaze::RetezecPripojeniSchematu(cesta));
    db::Connection c;
    c.setConnectionString(Databaze::RetezecPripojeni(cesta));
    c.Open();
    // Tables, indexes and rows go into one transaction, committed once the cover is stored.
    c.BeginTrans();
    QStringList tabulky;
    for (const OcekavanaTabulka &t : starySchema(tvar)) {
        c.Execute(vytvoreni(t));
        tabulky << t.nazev;
    }
    // Every table in the schema has an Id_radku column, so one statement serves them all.
    for (const QString &t : tabulky)
        c.Execute("CREATE INDEX idxPrimary ON " + t + " (Id_radku) WITH PRIMARY");
    // Names only columns that every shape has; User_Agent_List, for one, is missing in V400. The
    // version written here is what the finished upgrade must have replaced.
    c.Execute("INSERT INTO Nastaveni_DB (Verze_programu, Ulozeni_obrazku, Poznamky, Posledni_zaloha) VALUES (\""
              + verze + "\", \"/data/Obrázky/\", \"stará poznámka\", #3/15/2011 10:20:30#)");
    c.Execute("INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Zanr, Cena_media, Shlednuto, Datum_vlozeni) VALUES "
              "(\"Obecná škola\", 7, \"Komedie\", 149.9, True, #1/2/2010#)");
    c.Execute("INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni) VALUES (4, \"Petr\", \"Černý\")");
    c.Execute("INSERT INTO Pujceni (Jmeno, Cislo, Nazev, Cislo_media, Pujceno, Trzba) VALUES "
              "(\"Petr\", 4, \"Obecná škola\", 7, True, 25.5)");
    c.Execute("INSERT INTO Ciselnik_Hlavni_role (Hlavni_role) VALUES (\"Rudolf Hrušínský\")");
    c.Execute("INSERT INTO Ciselnik_Zanr (Zanr) VALUES (\"Komedie\")");
    // The V400 shape has no SeznamKnih, so this insert would fail there.
    if (tvar != Tvar::V400)
        c.Execute("INSERT INTO SeznamKnih (Nazev_knihy, Cislo_knihy, Autor) VALUES (\"Krakatit\", 3, \"Karel Čapek\")");
    // The cover is bytes, so it is set through an edited row, not in SQL text. The table holds a
    // single row, which makes the first row the right one.
    db::Query q(&c);
    q.setSQL("SELECT * FROM Seznam");
    q.Open();
    q.Edit();
    q.FieldByName("Obal").setAsBytes(obal());
    q.Post();
    q.Close();
    c.CommitTrans();
    // Closed before the program opens the same file.
    c.Close();
}

// Lower-cased names as a set, so comparisons ignore order and case. Duplicates collapse and would
// go unnoticed.
QSet<QString> mnozina(const QStringList &l)
{
    QSet<QString> s;
    for (const QString &x : l)
        s.insert(x.toLower());
    return s;
}

// Compares the names of tables and columns in both directions: a missing name fails and so does a
// surplus one. Declared types and column order are not compared.
void zkontrolovatAktualniTvar(const QString &cesta)
{
    const QList<OcekavanaTabulka> ocekavane = OcekavaneSchema();
    QStringList nazvy;
    for (const auto &t : ocekavane)
        nazvy << t.nazev;
    EXPECT_EQ(mnozina(tabulkySouboru(cesta)), mnozina(nazvy));
    for (const OcekavanaTabulka &t : ocekavane) {
        QStringList sloupce, soubor;
        for (const auto &c : t.sloupce)
            sloupce << c.first;
        for (const auto &c : sloupceSouboru(cesta, t.nazev))
            soubor << c.nazev;
        EXPECT_EQ(mnozina(soubor), mnozina(sloupce)) << t.nazev.toStdString();
    }
}

class Aktualizace : public ::testing::TestWithParam<const char *> {};

}  // namespace

TEST_P(Aktualizace, OlderFileEndsCurrentWithEveryRowIntact)
{
    const QString verze = GetParam();
    CatalogueFixture f(false);
    const QString cesta = f.dir.filePath("Stary.mdb");
    vytvoritStarouDatabazi(cesta, verze);
    // Records any question asked while the file is opened; the upgrade is expected to run without
    // one.
    TaskDialogRecorder dialogy;
    Databaze::CestaDatabaze = cesta;
    NacistDatabazi(Databaze::CestaDatabaze);
    EXPECT_TRUE(dialogy.seen.isEmpty());
    EXPECT_EQ(Databaze::CestaDatabaze, cesta);
    EXPECT_EQ(Databaze::VerzeDatabaze, "4.2.3.0");
    EXPECT_EQ(Databaze::AdresarObrazku, "/data/Obrázky/");
    EXPECT_EQ(f.window.poznamky, "stará poznámka");
    EXPECT_EQ(f.dm().ADOQueryDatabaze.RecordCount(), 1);
    // Closed first, because the checks below read the file through connections of their own.
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, true);

    zkontrolovatAktualniTvar(cesta);
    EXPECT_EQ(valueOf(cesta, "SELECT Verze_programu FROM Nastaveni_DB").toString(), "4.2.3.0");
    EXPECT_EQ(valueOf(cesta, "SELECT Poznamky FROM Nastaveni_DB").toString(), "stará poznámka");
    // The literal #3/15/2011 10:20:30# has the month first, so this is 15 March.
    EXPECT_EQ(valueOf(cesta, "SELECT Posledni_zaloha FROM Nastaveni_DB").toDateTime(),
              QDateTime(QDate(2011, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(valueOf(cesta, "SELECT Nazev_filmu FROM Seznam WHERE Cislo_disku = 7").toString(), "Obecná škola");
    EXPECT_DOUBLE_EQ(valueOf(cesta, "SELECT Cena_media FROM Seznam").toDouble(), 149.9);
    EXPECT_TRUE(valueOf(cesta, "SELECT Shlednuto FROM Seznam").toBool());
    EXPECT_EQ(valueOf(cesta, "SELECT Obal FROM Seznam").toByteArray(), obal());
    // Where the upgrade adds the column it has no value, and where the old file had it the insert
    // left it out. Both read as Null, which valueOf returns as an invalid QVariant.
    EXPECT_FALSE(valueOf(cesta, "SELECT Priznak FROM Seznam").isValid());
    EXPECT_EQ(valueOf(cesta, "SELECT Prijmeni FROM Kontakty WHERE Cislo = 4").toString(), "Černý");
    EXPECT_DOUBLE_EQ(valueOf(cesta, "SELECT Trzba FROM Pujceni").toDouble(), 25.5);
    EXPECT_EQ(valueOf(cesta, "SELECT Hlavni_role FROM Ciselnik_Hlavni_role").toString(), "Rudolf Hrušínský");
    EXPECT_EQ(valueOf(cesta, "SELECT COUNT(*) FROM Ciselnik_Zanr").toInt(), 1);
    EXPECT_EQ(valueOf(cesta, "SELECT COUNT(*) FROM SeznamKnih").toInt(), verze == "4.0.0.0" ? 0 : 1);
    // No row is ever put in here, whether the table is old or made by the upgrade.
    EXPECT_EQ(valueOf(cesta, "SELECT COUNT(*) FROM Ciselnik_Cena_pujceni").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Versions, Aktualizace,
                         ::testing::Values("4.0.0.0", "4.1.0.0", "4.1.0.1", "4.1.1.0", "4.1.2.0", "4.1.3.0",
                                           "4.1.4.0", "4.1.5.0", "4.1.6.0", "4.2.0.0", "4.2.1.0", "4.2.2.0"));

TEST(AktualizaceSchematu, ExistingTablesAndColumnsAreSkipped)
{
    CatalogueFixture f(false);
    const QString cesta = f.dir.filePath("Stary.mdb");
    vytvoritStarouDatabazi(cesta, "4.0.0.0");
    // Book tables and one of the step's columns that a file has already.
    const auto schema = OcekavaneSchema();
    CatalogueFixture::exec(cesta, {vytvoreni(schema[4]), vytvoreni(schema[22]),
                                   "INSERT INTO SeznamKnih (Nazev_knihy) VALUES (\"Bílá nemoc\")",
                                   "ALTER TABLE Pujceni ADD Tabulka TEXT(15)",
                                   "UPDATE Pujceni SET Tabulka = \"film\""});
    Databaze::CestaDatabaze = cesta;
    NacistDatabazi(Databaze::CestaDatabaze);
    EXPECT_EQ(Databaze::VerzeDatabaze, "4.2.3.0");
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, true);
    zkontrolovatAktualniTvar(cesta);
    EXPECT_EQ(valueOf(cesta, "SELECT Nazev_knihy FROM SeznamKnih").toString(), "Bílá nemoc");
    EXPECT_EQ(valueOf(cesta, "SELECT Tabulka FROM Pujceni").toString(), "film");
}

TEST(AktualizaceSchematu, FailedStepIsRolledBackAndReported)
{
    CatalogueFixture f(false);
    const QString cesta = f.dir.filePath("Stary.mdb");
    vytvoritStarouDatabazi(cesta, "4.0.0.0");
    // The actors' table is gone, so adding its columns fails after the book tables were made.
    CatalogueFixture::exec(cesta, {"DROP TABLE Ciselnik_Hlavni_role"});
    // Taken after the drop, so the comparison below expects exactly the tables present when the
    // upgrade began.
    const QStringList tabulkyPred = tabulkySouboru(cesta);
    Databaze::CestaDatabaze = cesta;
    try {
        NacistDatabazi(Databaze::CestaDatabaze);
        // Reached only when no exception came; without it a silent success would pass this part.
        ADD_FAILURE() << "a failed upgrade was accepted";
    } catch (const ChybaDatabaze &e) {
        // The message has to begin with the text for the version the failed step started from;
        // what follows is left open.
        EXPECT_TRUE(e.Zprava().startsWith(ZpravyDatabaze::AktualizaceSelhala().arg("4.0.0.0"))) << e.what();
    }
    // After the failure both connections must be closed and no Stary.ldb may remain beside the
    // file.
    EXPECT_FALSE(f.dm().ADOConnectionNastaveni.Connected());
    EXPECT_FALSE(f.dm().ADOConnectionZalozitDB.Connected());
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("Stary.ldb")));
    EXPECT_EQ(valueOf(cesta, "SELECT Verze_programu FROM Nastaveni_DB").toString(), "4.0.0.0");
    // Book tables made before the failing statement must be gone again. The lists are compared
    // with their order.
    EXPECT_EQ(tabulkySouboru(cesta), tabulkyPred);
    QStringList pujceni;
    for (const auto &s : sloupceSouboru(cesta, "Pujceni"))
        pujceni << s.nazev;
    EXPECT_FALSE(pujceni.contains("Tabulka"));
    EXPECT_EQ(valueOf(cesta, "SELECT Nazev FROM Pujceni").toString(), "Obecná škola");
}

TEST(AktualizaceSchematu, CurrentFileRunsNoStatement)
{
    CatalogueFixture f;
    // Opened and closed once before the bytes are taken, so whatever that first round writes is
    // already in the baseline.
    f.open();
    f.close();
    const QByteArray pred = TestFiles::get(f.path);
    f.open();
    EXPECT_EQ(Databaze::VerzeDatabaze, "4.2.3.0");
    OdpojitDatabaze();
    // Compares the whole file, so a rewritten version or date would show even if the schema stayed
    // the same.
    EXPECT_EQ(TestFiles::get(f.path), pred);
}
