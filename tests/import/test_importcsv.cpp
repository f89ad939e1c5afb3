// CSV import: fixture files imported value for value, the lines the catalogue refuses, and
// the round trip of every list through the CSV export.
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "import/ImportCSV.h"
#include "mainwindow/GridColumns.h"
#include "mainwindow/MainWindowTexts.h"
#include "output/CsvExport.h"
#include "platform/DateHelper.h"
#include "platform/TextFile.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include <QFile>

namespace {

using ImportCSV::Prirazeni;
using ImportCSV::Zdroj;

// The number s picks the source column, counted from 0. The name beside it is only a label here:
// the files' headers read "Title" or "a", never "h0", and the import still finds the column.
Prirazeni pole(int s, int t) { return {{s, QStringLiteral("h%1").arg(s)}, t}; }
// A source number of -1 marks a fixed value, and the text then travels in the place of the header
// name. Every imported row gets it, whatever the file holds.
Prirazeni konstanta(const QString &v, int t) { return {{-1, v}, t}; }

// Today as the catalogue prints it, so it depends on the locale that SetUp puts in place. Outside
// a test of this class the same day may be written differently.
QString dnes() { return DateHelper::formatDate(QDate::currentDate()); }

// Every test here calls f.open() itself, so it can change settings before the catalogue opens. The
// helpers below write an input file and read a table back as text, which lets the tests compare
// rows without knowing column types.
class CsvImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected values are written the Czech way: "12,75" has a decimal comma and
        // "1.2.2020" is day, month, year. Under another locale both the parsing and the text read
        // back would differ.
        DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
        // The captions the export writes and the import lists are the language's.
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
    }
    // The locale is set through a static call and outlives the test object, so it is put back for
    // tests that run later in the same process.
    void TearDown() override { DateHelper::setLocale(QLocale::c()); }

    CatalogueFixture f{false};
    // Counts the files written by one test, so that each gets its own name: f1.csv, f2.csv and so
    // on.
    int soubory = 0;

    // Writes the bytes untouched: without the text flag CR LF, zero bytes and broken encodings
    // reach the import exactly as given. The file is flushed and closed when out goes out of
    // scope, before the caller gets the path.
    QString soubor(const QByteArray &obsah)
    {
        const QString p = f.dir.filePath(QStringLiteral("f%1.csv").arg(++soubory));
        QFile out(p);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(obsah);
        return p;
    }

    // The rows of a table in their order, each column as text ("-" for no value).
    static QList<QHash<QString, QString>> radky(const char *table)
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        // Without the ordering a database may return rows in any order, and the tests compare them
        // by position with the lines of the file.
        q.setSQL(QStringLiteral("SELECT * FROM %1 ORDER BY Id_radku").arg(QLatin1String(table)));
        q.Open();
        QList<QHash<QString, QString>> out;
        for (q.First(); !q.Eof(); q.Next()) {
            QHash<QString, QString> r;
            for (int i = 0; i < q.FieldCount(); ++i) {
                db::Field &fld = q.Fields(i);
                // A null value and an empty text must stay apart, so null becomes "-" and an empty
                // text stays empty. A stored "-" would look like null, so no case should use one
                // as a value.
                r.insert(fld.FieldName(), fld.IsNull() ? QStringLiteral("-") : fld.AsString());
            }
            out << r;
        }
        return out;
    }
};

// One file, its mapping and what must come of it. All cases run through the same loop, so a new
// rule needs only a new entry.
struct Pripad {
    const char *nazev;
    // Index of the list to fill: 0 films, 1 books, 2 authors, 3 contacts, 4 loans, 5 reservations.
    // It also indexes the table names in the test.
    int cil;
    QByteArray obsah;
    // The order counts when two items name the same target. With the line "A;B;" mapped as 0 to 1
    // and then 1 to 1, the title is "B"; mapped as 0 to 2 and then 2 to 2, the empty third field
    // wins and the value is null.
    QList<Prirazeni> mapa;
    // Expected rows: column = value ("-" no value, "DNES" today), only the columns named.
    QList<QList<std::pair<const char *, QString>>> radky;
    QList<int> chybne = {};   // line numbers refused
};

} // namespace

TEST_F(CsvImport, FixtureFilesAreImportedValueForValue)
{
    f.open();
    // 21 letters; the contact row holding them is the one expected to be refused, while "Novak"
    // and "Svoboda" pass under the same mapping.
    const QString dlouhy(21, QLatin1Char('x'));
    const QList<Pripad> pripady = {
        {"defaults of new films fill what the file leaves empty",
         0,
         "Title;Year\nAlien;1979\n",
         {pole(0, 1), pole(1, 15)},
         {{{"Nazev_filmu", "Alien"}, {"Rok_vydani", "1979"}, {"Typ_media", "-"}, {"Pocet_disku", "1"},
           {"Hodnoceni", "50"}, {"Vlastni_hodnoceni", "4"}, {"Region", "2"}, {"Cena_media", "0"},
           {"Shlednuto", "False"}, {"Film_s_menu", "True"}, {"Cislo_disku", "0"}, {"Delka_filmu", "0"},
           {"Pocet_pujceni", "0"}, {"Vlastni_pocitadlo", "0"}, {"Vyrazeno", "False"}, {"Vlastni_CheckBox", "False"},
           {"Pujceno", "False"}, {"Datum_vlozeni", "DNES"}, {"Datum_porizeni", "DNES"},
           {"Datum_posledni_uprava", "DNES"}, {"Datum_pujceni", "-"}, {"Datum_vraceni", "-"}, {"Popis", "-"},
           {"Editoval", "-"}}}},
        {"values that fail their check are replaced",
         0,
         "a;b;c;d;e\n1999x;12,75;x;31.2.2020;99999999999\n",
         {pole(0, 15), pole(1, 31), pole(2, 7), pole(3, 5), pole(4, 3)},
         {{{"Rok_vydani", "0"}, {"Cena_media", "12,75"}, {"Pocet_disku", "1"}, {"Datum_vlozeni", "DNES"},
           {"Cislo_disku", "0"}}}},
        {"flags in any letter case; anything else false or the setting",
         0,
         "a;b\ntrue;FALSE\nTrUe;yes\n;\n",
         {pole(0, 20), pole(1, 36)},
         {{{"Shlednuto", "True"}, {"Film_s_menu", "False"}},
          {{"Shlednuto", "True"}, {"Film_s_menu", "True"}},
          {{"Shlednuto", "False"}, {"Film_s_menu", "True"}}}},
        {"a line ending with \";\", a short line after a long one, an empty line, CR LF",
         0,
         "a;b;c;\r\nOne;7;Drama;\r\nTwo\r\n\r\n",
         {pole(0, 1), pole(1, 13), pole(2, 10), pole(3, 2)},
         {{{"Nazev_filmu", "One"}, {"Delka_filmu", "7"}, {"Zanr", "Drama"}, {"Puvodni_nazev_filmu", "-"}},
          {{"Nazev_filmu", "Two"}, {"Delka_filmu", "0"}, {"Zanr", "-"}},
          {{"Nazev_filmu", "-"}, {"Pocet_disku", "1"}}}},
        {"fixed values, one holding \"|\", and a header field beginning with \"|\" that is no fixed value",
         0,
         "|x|;b\nFirst;1\nSecond;2\n",
         {pole(0, 1), konstanta(QStringLiteral("DVD"), 6), konstanta(QStringLiteral("a|b"), 18)},
         {{{"Nazev_filmu", "First"}, {"Typ_media", "DVD"}, {"Rezie", "a|b"}},
          {{"Nazev_filmu", "Second"}, {"Typ_media", "DVD"}, {"Rezie", "a|b"}}}},
        {"the later mapping item wins, even with an empty value",
         0,
         "a;b;c\nA;B;\n",
         {pole(0, 1), pole(1, 1), pole(0, 2), pole(2, 2)},
         {{{"Nazev_filmu", "B"}, {"Puvodni_nazev_filmu", "-"}}}},
        {"a spreadsheet's quoted fields keep their \";\", quotes and line breaks; quotes become \"´\"",
         0,
         "a;b;c\r\n\"Film \"\"v uvozovkách\"\"\";\"one; \"\"two\"\"\r\nthree\";Hřebejk\r\n"
         "\"It's\";5\" disk;\"\"\r\n\"a\"b;;\"\"\"\"\r\n",
         {pole(0, 1), pole(1, 17), pole(2, 18)},
         {{{"Nazev_filmu", QStringLiteral("Film ´v uvozovkách´")}, {"Popis", QStringLiteral("one; ´two´\r\nthree")},
           {"Rezie", QStringLiteral("Hřebejk")}},
          {{"Nazev_filmu", QStringLiteral("It´s")}, {"Popis", QStringLiteral("5´ disk")}, {"Rezie", "-"}},
          {{"Nazev_filmu", "ab"}, {"Popis", "-"}, {"Rezie", QStringLiteral("´")}}}},
        {"cells the export marked as text lose the mark, other apostrophes stay",
         0,
         "a;b;c;d;e;f\n'=1+2;'-5;'@x;'abc;';''=x\n'+a;;\"'\t\";;;\n",
         {pole(0, 1), pole(1, 15), pole(2, 2), pole(3, 18), pole(4, 19), pole(5, 21)},
         {{{"Nazev_filmu", "=1+2"}, {"Rok_vydani", "-5"}, {"Puvodni_nazev_filmu", "@x"},
           {"Rezie", QStringLiteral("´abc")}, {"Producent", QStringLiteral("´")}, {"Hlavni_role", QStringLiteral("´´=x")}},
          {{"Nazev_filmu", "+a"}, {"Rok_vydani", "0"}, {"Puvodni_nazev_filmu", "\t"}}}},
        {"a line over the bound is refused by its line number, after a record of two lines",
         0,
         "a;b\n\"x\ny\";1\n" + QByteArray(ImportCSV::NejdelsiRadek, 'x') + ";2\nlast;3\n"
             + QByteArray(ImportCSV::NejdelsiRadek / 2, 'q') + ";\"" + QByteArray(ImportCSV::NejdelsiRadek / 2, 'q')
             + "\n\";4\nend;5",
         {pole(0, 1), pole(1, 15)},
         {{{"Nazev_filmu", "x\ny"}, {"Rok_vydani", "1"}}, {{"Nazev_filmu", "last"}, {"Rok_vydani", "3"}},
          {{"Nazev_filmu", "end"}, {"Rok_vydani", "5"}}},
         {4, 6}},
        {"a quote never closed refuses the rest of the file by the line it begins on",
         0,
         "a;b\nfirst;1\nsecond;\"2\nthird;3\n",
         {pole(0, 1), pole(1, 15)},
         {{{"Nazev_filmu", "first"}, {"Rok_vydani", "1"}}},
         {3}},
        {"a book rating that is no whole number takes the default",
         1,
         "t;h\nBook;abc\nOther;70\n",
         {pole(0, 1), pole(1, 15)},
         {{{"Nazev_knihy", "Book"}, {"Hodnoceni", "50"}, {"Precteno", "True"}, {"Pocet_vytisku", "1"}},
          {{"Nazev_knihy", "Other"}, {"Hodnoceni", "70"}}}},
        {"an open loan stays open and money keeps its fraction",
         4,
         "od;do;nazev;trzba\n;;Alien;12,5\n1.2.2020;x;Alien;3\n",
         {pole(0, 0), pole(1, 1), pole(2, 6), pole(3, 9)},
         {{{"Datum_pujceni", "DNES"}, {"Datum_vraceni", "-"}, {"Trzba", "12,5"}, {"Pujceno", "False"}, {"Cislo", "0"}},
          {{"Datum_pujceni", "1.2.2020"}, {"Datum_vraceni", "-"}, {"Trzba", "3"}}}},
        {"a reservation likewise",
         5,
         "a;b;c\n;;7,25\n",
         {pole(0, 0), pole(1, 1), pole(2, 9)},
         {{{"Datum_zadani", "DNES"}, {"Datum_rezervace", "-"}, {"Zaloha", "7,25"}, {"Rezervace", "False"}}}},
        {"a row the catalogue refuses is left out and named by its line",
         3,
         "a;b\nNovak;1\n" + dlouhy.toUtf8() + ";2\nSvoboda;3\n",
         {pole(0, 2), pole(1, 0), pole(0, 5)},
         {{{"Prijmeni", "Novak"}, {"Cislo", "1"}, {"Zasilat_novinky", "False"}, {"Datum_vlozeni", "DNES"}},
          {{"Prijmeni", "Svoboda"}, {"Cislo", "3"}}},
         {3}},
        {"a header only stores nothing", 2, "Autor;Narozen\n", {pole(0, 0)}, {}},
        {"an empty file stores nothing", 2, "", {pole(0, 0)}, {}},
    };
    // Must stand in the order of the import's targets, because the case's target number picks the
    // table to read back.
    const char *const tabulky[] = {"Seznam", "SeznamKnih", "Ciselnik_Autor", "Kontakty", "Pujceni", "Rezervace"};
    for (const Pripad &p : pripady) {
        SCOPED_TRACE(p.nazev);
        // The cases share one catalogue that is not emptied between them. The count taken before
        // the run lets the comparison skip the rows of earlier cases.
        const int pred = int(radky(tabulky[p.cil]).size());
        const ImportCSV::Vysledek v = ImportCSV::Importovat(*DM, p.cil, soubor(p.obsah), p.mapa, Nastaveni);
        QList<int> chybne;
        for (const auto &c : v.chybne) chybne << c.radek;
        EXPECT_EQ(chybne, p.chybne);
        // The run's own count of stored rows is checked apart from the table, so a wrong report
        // cannot hide behind right data.
        EXPECT_EQ(v.ulozeno, int(p.radky.size()));
        const auto vse = radky(tabulky[p.cil]).mid(pred);
        // The loop below indexes the expected rows by the stored ones, so the sizes must match
        // first. A mismatch ends the whole test, and later cases do not run.
        ASSERT_EQ(vse.size(), p.radky.size());
        // Columns a case does not name are not checked. A column name the table lacks reads as an
        // empty text, which matches neither "-" nor a real value, so a misspelt name fails.
        for (int r = 0; r < vse.size(); ++r)
            for (const auto &[sloupec, hodnota] : p.radky[r])
                EXPECT_EQ(vse[r].value(QLatin1String(sloupec)), hodnota == QLatin1String("DNES") ? dnes() : hodnota)
                    << "row " << r << " " << sloupec;
    }
    // The run sets the edit mode of its list while it works, and must leave both modes empty after
    // refused lines as well as after good ones.
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_TRUE(Editace::RezimEditaceKnihy.isEmpty());
}

TEST_F(CsvImport, WindowsFilesAndWideLinesAreRead)
{
    f.open();
    // Windows-1250 bytes (not valid UTF-8) and a header of 120 fields, the title in the 111th.
    QStringList hlavicka, radek;
    // Each field except the title holds its own number. If the reader lost or added a field on a
    // wide line, the year taken from field 119 would no longer be "119".
    for (int i = 0; i < 120; ++i) {
        hlavicka << QStringLiteral("c%1").arg(i);
        radek << (i == 110 ? QStringLiteral("Žluťoučký kůň") : QString::number(i));
    }
    const QByteArray obsah = TextFile::toWindows1250(hlavicka.join(u';') + "\r\n" + radek.join(u';') + "\r\n");
    const QString p = soubor(obsah);
    EXPECT_EQ(ImportCSV::NacistHlavicku(p).size(), 120);
    // The byte order mark must not stick to the first caption, and the ";" inside quotes must not
    // split it: two captions come back, not three.
    EXPECT_EQ(ImportCSV::NacistHlavicku(soubor("\xEF\xBB\xBF\"Name; full\";\"Year\"\r\nx;1\r\n")),
              QStringList({"Name; full", "Year"}));
    // In the header an unclosed quote fails the whole file, since no columns can be told apart. In
    // a later line it only refuses the rest, as the case table shows.
    EXPECT_THROW(ImportCSV::NacistHlavicku(soubor("\"Name;Year\nx;1\n")), ImportCSV::ChybaSouboru);
    ImportCSV::Importovat(*DM, 0, p, {pole(110, 1), pole(119, 15)}, Nastaveni);
    const auto r = radky("Seznam");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value("Nazev_filmu"), QStringLiteral("Žluťoučký kůň"));
    EXPECT_EQ(r[0].value("Rok_vydani"), "119");
    EXPECT_TRUE(Databaze::ObnovitMiniatury);

    // The run sets the mode of the list it fills, not the films' for every list.
    QStringList rezimy;
    // The modes can be seen only while the run is under way, so the progress callback records
    // them. Films stand before the slash and books after it.
    ImportCSV::Importovat(*DM, 1, soubor("t\nBook\n"), {pole(0, 1)}, Nastaveni, [&](int, int, const QString &) {
        rezimy << Editace::RezimEditaceFilmu + "/" + Editace::RezimEditaceKnihy;
    });
    // A single entry: the callback came once for the one line, with the film mode empty and the
    // book mode "edit".
    EXPECT_EQ(rezimy, QStringList({"/edit"}));
    EXPECT_TRUE(Editace::RezimEditaceKnihy.isEmpty());

    // A file that cannot be read ends the run before anything is stored.
    EXPECT_THROW(ImportCSV::Importovat(*DM, 0, f.dir.filePath("missing.csv"), {pole(0, 1)}, Nastaveni),
                 ImportCSV::ChybaSouboru);
}

TEST_F(CsvImport, AnImportEndsLikeASaveWithTheCountPreviewAndFiguresRefreshed)
{
    // Switched on before the catalogue opens, so that the statistics are wanted from the start. It
    // is switched off again further down to check the other branch.
    Nastaveni.ZobrazitPanelStatistiky = true;
    f.open();
    // Opening writes to the log too; clearing it leaves only what the import causes.
    f.window.log.clear();
    ImportCSV::Importovat(*DM, 0, soubor("t\nPrvni\nDruhy\n"), {pole(0, 1)}, Nastaveni);
    EXPECT_EQ(f.window.pocetZaznamu, 2);
    EXPECT_EQ(f.window.nahled[0].value(0).toString(), DM->ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString());
    // An empty preview would read as an empty text in the comparison above, so it is ruled out
    // separately.
    EXPECT_FALSE(f.window.nahled[0].isEmpty());
    // Two rows were stored but the figures are refreshed once, at the end of the run and not for
    // each row.
    EXPECT_EQ(f.window.Pocet("statistika"), 1) << f.window.log.join(" / ").toStdString();

    // A list that is not shown is counted when shown; the figures follow all the same.
    f.window.log.clear();
    // Contacts are not the list on show, yet the statistics must still follow, again exactly once.
    ImportCSV::Importovat(*DM, 3, soubor("p\nNovak\n"), {pole(0, 1)}, Nastaveni);
    EXPECT_EQ(f.window.Pocet("statistika"), 1);
    // Nothing stored, nothing refreshed; nor without the panel.
    f.window.log.clear();
    // A header alone, with the panel still on. The log is not cleared before the next import, so
    // the zero below covers both runs.
    ImportCSV::Importovat(*DM, 0, soubor("t\n"), {pole(0, 1)}, Nastaveni);
    Nastaveni.ZobrazitPanelStatistiky = false;
    ImportCSV::Importovat(*DM, 0, soubor("t\nTreti\n"), {pole(0, 1)}, Nastaveni);
    EXPECT_EQ(f.window.Pocet("statistika"), 0);
    // Two films from the first import and "Treti" from the last. The record count follows even
    // when the statistics panel is off.
    EXPECT_EQ(f.window.pocetZaznamu, 3);
}

TEST_F(CsvImport, EveryListComesBackFromItsExport)
{
    // Each list exported with all its columns and imported with the mapping "Insert all" gives
    // back its rows. What the format cannot carry is the format's loss, checked last.
    f.open();
    // The order must be that of the import targets, as t indexes both.
    const GridColors::Mrizka mrizky[] = {GridColors::Mrizka::Filmy, GridColors::Mrizka::Knihy,
                                         GridColors::Mrizka::Autori, GridColors::Mrizka::Kontakty,
                                         GridColors::Mrizka::Pujceni, GridColors::Mrizka::Rezervace};
    // The number of importable fields in each list, written out so that adding or dropping a
    // column is noticed here and not passed over by a comparison of two lists that changed
    // together.
    const int pocty[] = {54, 64, 6, 20, 11, 11};
    for (int t = 0; t < ImportCSV::PocetCilu; ++t) {
        const ImportCSV::Cil &cil = ImportCSV::CilImportu(t);
        SCOPED_TRACE(cil.tabulka);
        ASSERT_EQ(int(cil.pole.size()), pocty[t]);

        // The export's columns are the import's fields, in order and under the same captions.
        QList<SloupecMrizky> sloupce = GridColumns::navrh(mrizky[t]);
        for (SloupecMrizky &s : sloupce)
            s.titulek = MainWindowTexts::TitulekSloupce(QLatin1String(cil.mrizkaJmeno), s.jmeno, Nastaveni);
        // Columns the import has no field for: the row's key, and those beginning with "Obal"
        // unless they end in "umisteni". They are left out by caption, so the captions have to be
        // set before this.
        QStringList vynechat;
        for (const SloupecMrizky &s : sloupce)
            if (s.pole == QLatin1String("Id_radku")
                || (s.pole.startsWith(QLatin1String("Obal")) && !s.pole.endsWith(QLatin1String("umisteni"))))
                vynechat << s.titulek;
        const QList<CsvExport::Sloupec> export_ = CsvExport::ExportovaneSloupce(sloupce, {}, vynechat, false);
        const QStringList titulky = ImportCSV::TitulkyPoli(t, Nastaveni);
        // The two lists are compared place by place below, and later field k of the file is mapped
        // to target k. Both need equal lengths.
        ASSERT_EQ(export_.size(), titulky.size());
        for (int k = 0; k < export_.size(); ++k) {
            EXPECT_EQ(export_[k].pole, QLatin1String(cil.pole[size_t(k)].sloupec));
            EXPECT_EQ(export_[k].titulek, titulky[k]);
        }

        // Two rows with a value in every column, of every kind.
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(cil.tabulka)));
        q.Open();
        // Two rows, so that each rule is tried with two different values, for example a date with
        // and without a time.
        for (int r = 0; r < 2; ++r) {
            q.Append();
            int k = 0;
            for (const ImportCSV::Pole &p : cil.pole) {
                db::Field &fld = q.FieldByName(QLatin1String(p.sloupec));
                // Raised before the value is made, so the first column gets 1 and not 0, which the
                // import also uses as a replacement for a missing number.
                ++k;
                switch (p.pravidlo) {
                // Differs by column and row, so swapped columns show: the third field holds 3 in
                // the first row and 1003 in the second.
                case ImportCSV::Pravidlo::Cele: fld.setAsInteger(1000 * r + k); break;
                // A quarter is exact in binary, so the value read back can be compared as text.
                // The fifth field gives 5.25 and then 6.25.
                case ImportCSV::Pravidlo::Castka: fld.setAsFloat(k + 0.25 + r); break;
                case ImportCSV::Pravidlo::Datum:
                    // The first row has midnight and the second 14:30, so both a bare date and one
                    // with a time go through the file. For the first field these are 4 February
                    // 2001 and 5 February 2001 at 14:30.
                    fld.setAsDateTime(QDateTime(QDate(2001, 2, 3).addDays(k + r), r ? QTime(14, 30) : QTime(0, 0)));
                    break;
                // The sum turns odd or even with the row, so every flag column is once True and
                // once False and a default cannot pass for an imported value.
                case ImportCSV::Pravidlo::Priznak: fld.setAsBoolean((k + r) % 2); break;
                case ImportCSV::Pravidlo::Zadne:
                    // At most 12 letters of the column's name plus 4 more, 16 in all, to stay
                    // within narrow text columns. The accented letters check the encoding on the
                    // way out and back.
                    fld.setAsString(QString::fromUtf8(p.sloupec).left(12) + QStringLiteral(" ěš%1").arg(r));
                    break;
                }
            }
            q.Post();
        }
        // Taken before the export and the delete, since afterwards the file is the only other
        // trace of these rows.
        const auto puvodni = radky(cil.tabulka);
        QString rezim;
        const QString csv = f.dir.filePath(QLatin1String(cil.tabulka) + ".csv");
        CsvExport::Zapsat(q, rezim, export_, csv);
        q.Close();

        // Without this the old rows would still be there and the comparison would read them
        // instead of the imported ones.
        DM->ADOConnectionDatabaze.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(cil.tabulka)));
        QList<Prirazeni> vse;
        // Mapping each field to the target of the same number is right only because the order of
        // columns was checked above.
        for (int k = 0; k < titulky.size(); ++k) vse << pole(k, k);
        const ImportCSV::Vysledek v = ImportCSV::Importovat(*DM, t, csv, vse, Nastaveni);
        EXPECT_TRUE(v.chybne.isEmpty());
        const auto zpet = radky(cil.tabulka);
        ASSERT_EQ(zpet.size(), puvodni.size());
        // Only the import's own fields are compared; the row key is not among them and may differ
        // after the rows are stored anew.
        for (int r = 0; r < zpet.size(); ++r)
            for (const ImportCSV::Pole &p : cil.pole)
                EXPECT_EQ(zpet[r].value(QLatin1String(p.sloupec)), puvodni[r].value(QLatin1String(p.sloupec)))
                    << "row " << r << " " << p.sloupec;
    }

    // The format's loss: ";" is dropped, quotes become "´", line breaks blanks; a number or a
    // date without a value comes back as its replacement.
    DM->ADOConnectionDatabaze.Execute(QStringLiteral("DELETE FROM Seznam"));
    db::Query q(&DM->ADOConnectionDatabaze);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    q.Open();
    q.Append();
    // Holds all three characters the export changes in a text: the separator, the double quote and
    // the apostrophe.
    q.FieldByName("Nazev_filmu").setAsString(QStringLiteral("a;b \"c\" it's"));
    q.FieldByName("Popis").setAsString(QStringLiteral("one\r\ntwo"));
    q.Post();
    ASSERT_EQ(q.RecordCount(), 1);
    QList<CsvExport::Sloupec> sloupce;
    QList<Prirazeni> mapa;
    for (const char *s : {"Nazev_filmu", "Popis", "Cislo_disku", "Datum_vlozeni", "Datum_pujceni"}) {
        // The size before the append is the column's place in the file, and the lambda finds the
        // target number by column name. The search has no end check, so each name in the list must
        // be a film field.
        mapa << pole(int(sloupce.size()), [&] {
            int i = 0;
            while (qstrcmp(ImportCSV::CilImportu(0).pole[size_t(i)].sloupec, s) != 0) ++i;
            return i;
        }());
        sloupce.append({QLatin1String(s), QLatin1String(s)});
    }
    QString rezim;
    const QString csv = f.dir.filePath("loss.csv");
    CsvExport::Zapsat(q, rezim, sloupce, csv);
    q.Close();
    DM->ADOConnectionDatabaze.Execute(QStringLiteral("DELETE FROM Seznam"));
    ImportCSV::Importovat(*DM, 0, csv, mapa, Nastaveni);
    const auto r = radky("Seznam");
    ASSERT_EQ(r.size(), 1);
    // The ";" vanishes without a blank in its place, and both kinds of quote turn into the same
    // "´", so the original cannot be rebuilt from the file.
    EXPECT_EQ(r[0].value("Nazev_filmu"), QStringLiteral("ab ´c´ it´s"));
    // CR and LF each become a blank, hence two between the words.
    EXPECT_EQ(r[0].value("Popis"), QStringLiteral("one  two"));
    // The three fields were null and differ in their replacement: the number becomes 0, the date
    // of entry becomes today, and the loan date stays null.
    EXPECT_EQ(r[0].value("Cislo_disku"), "0");
    EXPECT_EQ(r[0].value("Datum_vlozeni"), dnes());
    EXPECT_EQ(r[0].value("Datum_pujceni"), "-");
}

namespace {

// Works on 16-bit units and not on whole characters, and adds no byte order mark; callers put one
// in front where the case wants it. "Ž" is U+017D, so it gives 7D 01 in little-endian order and 01
// 7D in big-endian.
QByteArray utf16(const QString &s, bool le)
{
    QByteArray out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        const char hi = char(u >> 8), lo = char(u & 0xff);
        out.append(le ? lo : hi).append(le ? hi : lo);
    }
    return out;
}

// Goes by whole code points, since one UTF-32 unit holds a full character. "Ž" becomes 7D 01 00 00
// or, in big-endian order, 00 00 01 7D.
QByteArray utf32(const QString &s, bool le)
{
    QByteArray out;
    // Little-endian shifts by 0, 8, 16, 24 and big-endian by 24, 16, 8, 0.
    for (const char32_t u : s.toUcs4())
        for (int k = 0; k < 4; ++k) out.append(char(u >> (8 * (le ? k : 3 - k))));
    return out;
}

} // namespace

// However the file writes its letters, the films get their Czech titles; a file whose bytes fit
// no encoding the import reads is refused with the reason before a row is stored.
TEST_F(CsvImport, EveryEncodingGivesTheCzechTitles)
{
    f.open();
    const QStringList nazvy = {QStringLiteral("Žluťoučký kůň"), QStringLiteral("Příliš úpěl ďábelské ódy")};
    const QString text = QStringLiteral("Název;Rok\n") + nazvy[0] + ";1999\n" + nazvy[1] + ";2000\n";
    QString cr = text;
    // The same text with no LF at all, so a reader that splits only on LF would take the whole
    // file for its header.
    cr.replace(u'\n', u'\r');
    // The byte arrays given with a length hold zero bytes, at which a plain C string would end.
    // The UTF-32 LE mark begins with the two bytes of the UTF-16 LE mark, so these two cases
    // together check that the longer one is told apart. The stray zero byte must not make UTF-8
    // pass for UTF-16.
    const struct {
        const char *nazev;
        QByteArray obsah;
    } citelne[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"Windows-1250", TextFile::toWindows1250(text)},
        {"UTF-16 LE with its mark", "\xFF\xFE" + utf16(text, true)},
        {"UTF-16 BE with its mark", "\xFE\xFF" + utf16(text, false)},
        {"UTF-16 LE without a mark", utf16(text, true)},
        {"UTF-16 BE without a mark", utf16(text, false)},
        {"UTF-32 LE with its mark", QByteArray("\xFF\xFE\0\0", 4) + utf32(text, true)},
        {"UTF-32 BE with its mark", QByteArray("\0\0\xFE\xFF", 4) + utf32(text, false)},
        {"lines ended by CR only", cr.toUtf8()},
        {"Windows-1250, lines ended by CR only", TextFile::toWindows1250(cr)},
        {"UTF-8 with a stray zero byte in a field not imported",
         text.toUtf8().replace("1999\n", QByteArray("1999;\0\n", 7))},
        {"lines ended by CR LF", QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8()},
    };
    for (const auto &c : citelne) {
        SCOPED_TRACE(c.nazev);
        const QString p = soubor(c.obsah);
        EXPECT_EQ(ImportCSV::NacistHlavicku(p), QStringList({QStringLiteral("Název"), "Rok"}));
        // Each encoding starts from an empty table, so exactly two rows must be there afterwards.
        DM->ADOConnectionDatabaze.Execute(QStringLiteral("DELETE FROM Seznam"));
        const ImportCSV::Vysledek v = ImportCSV::Importovat(*DM, 0, p, {pole(0, 1), pole(1, 15)}, Nastaveni);
        EXPECT_EQ(v.ulozeno, 2);
        const auto r = radky("Seznam");
        ASSERT_EQ(r.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(r[i].value("Nazev_filmu"), nazvy[i]);
            EXPECT_EQ(r[i].value("Rok_vydani"), QString::number(1999 + i));
        }
    }

    QByteArray zblouda = text.toUtf8();
    zblouda.insert(zblouda.indexOf("Příliš"), '\xE8');   // one Windows-1250 "č" in UTF-8 letters
    QByteArray lichy = "\xFF\xFE" + utf16(text, true);
    // Leaves an odd number of bytes, so the last 16-bit unit is only half there.
    lichy.chop(1);
    // With the UTF-8 mark the encoding is settled, so a bad byte is an error and no reason to try
    // Windows-1250. In the last case D800, the first half of a pair, is followed by a line feed
    // and not by its second half.
    const struct {
        const char *nazev;
        QByteArray obsah;
        const char *duvod;
    } nectitelne[] = {
        {"a stray byte among UTF-8 letters", zblouda, "line 3 holds bytes that are not UTF-8"},
        {"a stray byte after the UTF-8 mark", "\xEF\xBB\xBF" "Title\nK\xF9n\n", "line 2 holds bytes that are not UTF-8"},
        {"UTF-16 cut in the middle of a letter", lichy, "not text in any encoding"},
        {"a lone UTF-16 surrogate", "\xFF\xFE" + utf16(QStringLiteral("T\nx"), true) + QByteArray("\x00\xD8\n\0", 4),
         "not text in any encoding"},
    };
    // The last readable case left two films, and the check below expects none.
    DM->ADOConnectionDatabaze.Execute(QStringLiteral("DELETE FROM Seznam"));
    for (const auto &c : nectitelne) {
        SCOPED_TRACE(c.nazev);
        const QString p = soubor(c.obsah);
        for (const bool hlavicka : {true, false}) {
            try {
                if (hlavicka) ImportCSV::NacistHlavicku(p);
                else ImportCSV::Importovat(*DM, 0, p, {pole(0, 1)}, Nastaveni);
                ADD_FAILURE() << "read";
            } catch (const ImportCSV::ChybaSouboru &e) {
                // The user sees this message, so it has to name the file first and then the
                // reason.
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(p + ": ")) << e.what();
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.duvod))) << e.what();
            }
        }
        EXPECT_EQ(radky("Seznam").size(), 0);
    }
}

// A file that shrinks while its lines go in (a drive taken out, another program) ends the run
// with its name and the reason; nothing of it is kept and the program goes on.
TEST_F(CsvImport, AFileThatShrinksDuringTheImportIsNamedAndNothingIsKept)
{
    f.open();
    QByteArray obsah = "Title;Year\n";
    // Lines of 46 to 49 bytes, about 146 kB in all, so that most of the file is still to be read
    // when it is cut.
    for (int i = 0; i < 3000; ++i) obsah += "A film with a fairly long title number " + QByteArray::number(i) + ";2000\n";
    const QString p = soubor(obsah);
    int volani = 0;
    try {
        ImportCSV::Importovat(*DM, 0, p, {pole(0, 1)}, Nastaveni, [&](int hotovo, int, const QString &) {
            ++volani;
            // Cut from inside the run, after ten lines are reported. The 100 bytes left hold the
            // header (11), the first film (46) and 43 bytes of the second, which ends within its
            // year. Its title is whole, so the second import below stores two rows.
            if (hotovo == 10) QFile::resize(p, 100);
        });
        ADD_FAILURE() << "imported";
    } catch (const ImportCSV::ChybaSouboru &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), p + ": the file changed while it was being read");
    }
    // Shows that the callback got as far as the cut; without it the test could pass for another
    // reason.
    EXPECT_GE(volani, 10);
    // Lines had already gone in when the file shrank, so an empty table means they were taken
    // back.
    EXPECT_EQ(radky("Seznam").size(), 0);
    // The file as it is now imports as it is.
    EXPECT_EQ(ImportCSV::Importovat(*DM, 0, p, {pole(0, 1)}, Nastaveni).ulozeno, 2);
}
