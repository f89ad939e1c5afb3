/*
 * Checks how the program's settings are read from an INI file, held in memory, changed one by one
 * and written back, working on files in a temporary folder. A table of keys, kinds and defaults
 * drives the broad check, and smaller tests write a short file, load it and look at the resulting
 * fields. Settings land in two places, a record of plain values and a per-list state with sort
 * pairs and filter column, so both must be reset before a load whose result is compared. Tests
 * that load by path work on the global pair instead of the fixture's own, and they share those
 * globals with the rest of the process.
 */
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/TestEnv.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TextHelpers.h"
#include "settings/Nastaveni.h"

namespace {

// The key tables of "SETTINGS" read at start, as the settings file's description gives them.
struct Vychozi {
    // Looked up by this name through HodnotaNastaveni. Case is ignored when the keys are counted,
    // so two rows that differ only in case count as duplicates.
    const char *klic;
    char druh;            // s string, i integer, b bool, c colour
    const char *hodnota;  // default as text; nullptr: computed
};

// A new row also needs the count in TheTableHoldsEveryKeyOfThePartOnce raised, and its kind letter
// must match the type the program stores, because the comparison does not convert between kinds.
// Numbers are given as plain decimal text, bools as 1 or 0, and colours as six upper-case digits
// with red first.
const Vychozi tabulka[] = {
    // Start, files and slide layouts
    {"vImport", 's', "1.0.0.0"}, {"LanguageFile", 's', "czech.ini"}, {"LanguageName", 's', "Česky"},
    {"Databaze", 's', ""}, {"UniverzalniObal", 's', nullptr}, {"hpc", 's', ""}, {"vpc", 's', ""},
    {"fdc", 's', ""}, {"bdc", 's', ""},
    // The update server's address (a key of our own)
    {"UpdateServer", 's', "https://www.vemdo.cz"},
    // Defaults of new film records
    {"VychoziTypMedia", 's', ""}, {"VychoziPocetDisku", 's', "1"}, {"VychoziHodnoceni", 's', "50"},
    {"VychoziVlastniHodnoceni", 'i', "4"}, {"VychoziVydavatelstvi", 's', ""}, {"VychoziZeme", 's', ""},
    {"VychoziZvuk", 's', ""}, {"VychoziFormatVidea", 's', ""}, {"VychoziTitulky", 's', ""},
    {"VychoziCenaMedia", 's', "0"}, {"VychoziUmisteni", 's', ""}, {"VychoziRegion", 's', "2"},
    {"VychoziFilmSmenu", 'b', "1"}, {"VychoziShlednuto", 'b', "0"},
    // Defaults of new book records
    {"VychoziHodnoceniKnihy", 's', "50"}, {"VychoziTypMediaKnihy", 's', ""},
    {"VychoziPocetVytiskuKnihy", 's', "1"}, {"VychoziVazbaKnihy", 's', ""},
    {"VychoziUmisteniKnihy", 's', ""}, {"VychoziKnizniFondKnihy", 's', ""},
    {"VychoziJazykKnihy", 's', ""}, {"VychoziVlastniHodnoceniKnihy", 'i', "4"},
    {"VychoziPrectenoKnihy", 'b', "1"},
    // Contacts, lending and news
    {"VychoziZasilatNovinky", 'b', "1"}, {"VypujcitNa", 'i', "5"}, {"Novinka", 'i', "5"},
    {"PoVraceniMediaSmazatZaznam", 'b', "0"}, {"VDialoguPujceniVraceniPouzivatPouzeCisla", 'b', "0"},
    {"Pujcovna", 'b', "0"},
    {"BonusPondeli", 'b', "0"}, {"BonusUtery", 'b', "0"}, {"BonusStreda", 'b', "0"},
    {"BonusCtvrtek", 'b', "0"}, {"BonusPatek", 'b', "0"}, {"BonusSobota", 'b', "0"},
    {"BonusNedele", 'b', "0"},
    {"iBonusPondeli", 'i', "0"}, {"iBonusUtery", 'i', "0"}, {"iBonusStreda", 'i', "0"},
    {"iBonusCtvrtek", 'i', "0"}, {"iBonusPatek", 'i', "0"}, {"iBonusSobota", 'i', "0"},
    {"iBonusNedele", 'i', "0"},
    // Covers, web import and saving
    {"UkladatObrazky", 'i', "0"}, {"VychoziDatabazeImport", 's', "filmy-priklad.ini"},
    {"VychoziNajdiObal", 's', "obrazky.ini"}, {"VychoziDatabazeImportKnihy", 's', "knihy-priklad.ini"},
    {"VychoziNajdiObalKnihy", 's', "obrazky.ini"}, {"VychoziPrefix", 's', ""},
    {"VychoziPrefixKnihy", 's', ""}, {"ImportNahrazovatUdaje", 'i', "0"}, {"PriImportu", 'i', "0"},
    {"PriEditaciUdaju", 'i', "0"}, {"PriUlozeniPrevadetZanrNaMalaPismena", 'b', "1"},
    {"PriUlozeniPrevadetNazevFilmuNaVelkaPismena", 'b', "0"},
    {"PriUlozeniKontrolovatDuplicitu", 'b', "1"},
    {"UserAgent", 's', "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)"},
    // Colours of the lists
    {"clPujcene", 'c', "FF0000"}, {"clNovinka", 'c', "000000"}, {"clVyrazeno", 'c', "808080"},
    {"clRezervovano", 'c', "3399FF"}, {"clNalezenyZaznam", 'c', "0000FF"}, {"clShlednuto", 'c', "000000"},
    {"clPujcenePozadi", 'c', "FFFFFF"}, {"clNovinkaPozadi", 'c', "FFFFFF"},
    {"clVyrazenoPozadi", 'c', "FFFFFF"}, {"clRezervovanoPozadi", 'c', "FFFFFF"},
    {"clNalezenyZaznamPozadi", 'c', "FFFFFF"}, {"clShlednutoPozadi", 'c', "FFFFFF"},
    {"clLicheRadky", 'c', "DDDDDD"}, {"clSudeRadky", 'c', "FFFFFF"}, {"clNeaktivniVyber", 'c', "FFFFE1"},
    {"clVyber", 'c', "87CDD6"}, {"clZvyraznitSloupceDleRazeni", 'c', "F4F4F4"},
    // Grids
    {"PouzitLicheRadky", 'b', "0"}, {"PouzitSudeRadky", 'b', "0"}, {"ZvyraznitSloupceDleRazeni", 'b', "0"},
    {"PovolitPretazeniSloupcu", 'b', "1"}, {"ZobrazitMrizku", 'b', "1"},
    {"ZamknoutSloupceDatabaze", 'b', "0"}, {"ZamknoutSloupceKontakty", 'b', "0"},
    {"ZamknoutSloupcePujceni", 'b', "0"}, {"ZamknoutSloupceRezervace", 'b', "0"},
    {"ZamknoutSloupceDatabazeKnihy", 'b', "0"}, {"ZamknoutSloupceAutori", 'b', "0"},
    {"ZamknoutSloupceHerci", 'b', "0"},
    {"PocetZamknutychSloupcuDatabaze", 'i', "0"}, {"PocetZamknutychSloupcuKontakty", 'i', "0"},
    {"PocetZamknutychSloupcuPujceni", 'i', "0"}, {"PocetZamknutychSloupcuRezervace", 'i', "0"},
    {"PocetZamknutychSloupcuDatabazeKnihy", 'i', "0"}, {"PocetZamknutychSloupcuAutori", 'i', "0"},
    {"PocetZamknutychSloupcuHerci", 'i', "0"},
    {"PovolitSkrytiSloupcuPretazenim", 'b', "0"}, {"VyskaRadkuVTabulce", 'i', "16"},
    {"PoklepanimNaPolozku", 'i', "0"},
    // Views, tabs, panels (films tab: the rule after reading turns it on)
    {"VelikostIkon", 'i', "1"}, {"VMiniaturachZobrazit", 'i', "0"}, {"ZobrazitTabulku", 'b', "1"},
    {"ZobrazitPodrobnosti", 'b', "0"}, {"ZobrazitMiniatury", 'b', "0"},
    {"ZobrazitTabulkuKnihy", 'b', "1"}, {"ZobrazitPodrobnostiKnihy", 'b', "0"},
    {"ZobrazitMiniaturyKnihy", 'b', "0"}, {"ZobrazitTabSheetFilmy", 'b', "1"},
    {"ZobrazitTabsheetKnihy", 'b', "0"}, {"ZobrazitTabsheetKontakty", 'b', "1"},
    {"ZobrazitTabsheetPujceni", 'b', "1"}, {"ZobrazitTabsheetRezervace", 'b', "1"},
    {"ZobrazitPanelStatistiky", 'b', "1"},
    // Custom fields
    {"VlastniPole1", 's', ""}, {"VlastniPole2", 's', ""}, {"VlastniPole3", 's', ""},
    {"VlastniCheckBox", 's', ""}, {"VlastniPole1Knihy", 's', ""}, {"VlastniPole2Knihy", 's', ""},
    {"VlastniPole3Knihy", 's', ""}, {"VlastniPole4Knihy", 's', ""}, {"VlastniPole5Knihy", 's', ""},
    {"VlastniPole6Knihy", 's', ""}, {"VlastniCheckBoxKnihy", 's', ""},
    // Templates, covers and ratings in output
    {"Vzhled", 's', "gray"}, {"VzhledPosta", 's', "pdf"}, {"VzhledKnihy", 's', "gray"},
    {"VzhledPostaKnihy", 's', "pdf"}, {"VzhledPdf", 's', "pdf"}, {"VzhledPdfKnihy", 's', "pdf"},
    {"SirkaObal1", 'i', "130"}, {"SirkaObal2", 'i', "274"}, {"SirkaObal3", 'i', "274"},
    {"Vyskaobal1", 'i', "180"}, {"Vyskaobal2", 'i', "180"}, {"Vyskaobal3", 'i', "180"},
    {"OkrajObal1", 'i', "0"}, {"OkrajObal2", 'i', "0"}, {"OkrajObal3", 'i', "0"},
    {"SirkaKnihyObal1", 'i', "130"}, {"SirkaKnihyObal2", 'i', "274"}, {"SirkaKnihyObal3", 'i', "274"},
    {"VyskaKnihyObal1", 'i', "180"}, {"VyskaKnihyObal2", 'i', "180"}, {"VyskaKnihyObal3", 'i', "180"},
    {"OkrajKnihyObal1", 'i', "0"}, {"OkrajKnihyObal2", 'i', "0"}, {"OkrajKnihyObal3", 'i', "0"},
    {"ZpusobHodnoceni", 's', "%"}, {"ZpusobHodnoceniKnihy", 's', "%"}, {"TiskZobrazitNahled", 'b', "1"},
    // Program behaviour
    {"KontrolovatAktualizace", 'b', "1"}, {"OptimalizovatDatabaziPriVypnutiProgramu", 'b', "1"},
    {"UpozornitNaZalohuStarsi", 'i', "30"}, {"SpustitDialogZalohovani", 'b', "0"},
    {"IgnorovatDiakritiku", 'b', "1"}, {"PriznakMetoda", 's', "AND"},
    {"RychlyFiltrDatabaze", 's', "Nazev_filmu"}, {"RychlyFiltrHerci", 's', "Hlavni_role"},
    {"RychlyFiltrKontakty", 's', "Prijmeni"}, {"RychlyFiltrPujceni", 's', "Prijmeni"},
    {"RychlyFiltrRezervace", 's', "Prijmeni"}, {"RychlyFiltrDatabazeKnihy", 's', "Nazev_knihy"},
    {"RychlyFiltrAutori", 's', "Autor"},
    // E-mail
    {"Email", 's', ""}, {"SMTPServer", 's', ""}, {"Port", 'i', "25"}, {"UzivatelskeJmeno", 's', ""},
    {"Heslo", 's', ""}, {"PredmetZpravy", 's', ""},
};

// Turns a stored value into the text form used by the table. The type is checked before the
// conversion, because QVariant would otherwise convert silently: a string "5" would pass for the
// integer 5. On a mismatch the result is a marker such as "<not int>", which equals no default in
// the table and shows the cause in the failure message.
QString hodnotaJakoText(const QVariant &v, char druh)
{
    switch (druh) {
    case 'i': return v.typeId() == QMetaType::Int ? QString::number(v.toInt()) : "<not int>";
    case 'b': return v.typeId() == QMetaType::Bool ? (v.toBool() ? "1" : "0") : "<not bool>";
    case 'c': return v.metaType() == QMetaType::fromType<QColor>() ? BarvaNaHex(v.value<QColor>()) : "<not colour>";
    default: return v.typeId() == QMetaType::QString ? v.toString() : "<not string>";
    }
}

// Gives the text a key should have when the file says nothing about it.
QString ocekavano(const Vychozi &v)
{
    // Only a null pointer means computed. An empty default "" is a valid pointer, so it takes this
    // branch and gives an empty string. The conversion is from UTF-8 because of defaults such as
    // "Česky".
    if (v.hodnota)
        return QString::fromUtf8(v.hodnota);
    // No separator is put between the two parts, so programDir() has to end with one for this to
    // match.
    return Paths::programDir() + "Img/nopic.png";   // UniverzalniObal
}

// Gives each test its own folder, settings record and list state. GoogleTest builds a new fixture
// object per test, so nothing stored here passes from one test to the next; the globals Nastaveni
// and StavDotazu are not covered by that.
class SettingsFile : public ::testing::Test {
protected:
    // Also called directly inside loops to start the next case with fresh values. It resets only
    // the two records: the folder and the files already written in it stay.
    void SetUp() override
    {
        // A fatal failure here keeps GoogleTest from running the test body, so no test works with
        // a folder that could not be made.
        ASSERT_TRUE(dir.isValid());
        n = NastaveniProgramu{};
        stav = TStavDotazu{};
    }
    QString path(const char *name = "Settings.ini") const { return dir.filePath(name); }
    // Replaces the whole content, since opening a QFile with WriteOnly alone truncates it. The
    // file is closed when f goes out of scope, so the text is on disk before a following read()
    // opens it.
    void write(const QByteArray &text, const char *name = "Settings.ini") const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Loads into the fixture's records and passes on the result of the overload that takes an
    // IniFile. That result tells whether older keys were converted, so false is normal for a plain
    // file. The overload that takes a path is expected to return true for such a file, so the two
    // results must not be mixed up. Values already in n are not cleared first, which the language
    // tests rely on.
    bool read(const char *name = "Settings.ini")
    {
        IniFile ini(path(name));
        return NacistNastaveni(ini, n, stav);
    }
    QString value(const char *key) const { return HodnotaNastaveni(n, stav, key).toString(); }

    // Removed with its content when the fixture is destroyed.
    QTemporaryDir dir;
    NastaveniProgramu n;
    TStavDotazu stav;
};

// Guards the table itself. The first count notices a lost or added row; the second, over
// lower-cased names in a set, drops below 177 when a key is listed twice, even in different case.
TEST_F(SettingsFile, TheTableHoldsEveryKeyOfThePartOnce)
{
    QSet<QString> keys;
    for (const Vychozi &v : tabulka)
        keys.insert(QString::fromLatin1(v.klic).toLower());
    EXPECT_EQ(std::size(tabulka), 177u);
    EXPECT_EQ(keys.size(), 177);
}

TEST_F(SettingsFile, MissingOrEmptyFileGivesEveryDefault)
{
    // Creates Settings.ini with no bytes; missing.ini is deliberately not created, so the loop
    // covers both situations.
    write("");   // empty file
    for (const char *name : {"missing.ini", "Settings.ini"}) {
        // Without this the second pass would start from the values loaded in the first and could
        // pass on leftovers.
        SetUp();
        EXPECT_FALSE(read(name)) << name << ": nothing to convert, nothing written";
        for (const Vychozi &v : tabulka) {
            const QVariant got = HodnotaNastaveni(n, stav, v.klic);
            // Stops at an unknown key, as an invalid value has nothing to compare.
            ASSERT_TRUE(got.isValid()) << "unknown key " << v.klic;
            EXPECT_EQ(hodnotaJakoText(got, v.druh), ocekavano(v)) << name << ": " << v.klic;
        }
        EXPECT_TRUE(n.ComboBoxSQL.isEmpty());
        EXPECT_TRUE(n.ComboBoxFiltr.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(path("missing.ini"))) << "reading never creates the file";
}

// With no file, each list sorts by one field: the first slot holds the pair and the remaining
// slots are inactive.
TEST_F(SettingsFile, DefaultSortOfEveryList)
{
    read("missing.ini");
    const struct { Seznam s; const char *pole; } cases[] = {
        {Seznam::Filmy, "Nazev_filmu"}, {Seznam::Herci, "Hlavni_role"}, {Seznam::Kontakty, "Prijmeni"},
        {Seznam::Pujceni, "Datum_vraceni"}, {Seznam::Rezervace, "Datum_rezervace"},
        {Seznam::Knihy, "Nazev_knihy"}, {Seznam::Autori, "Autor"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(stav[c.s].PoleRazeni[0], (PolozkaRazeni{c.pole, "ASC"})) << c.pole;
        // The clause begins with a space, so it can be appended straight to a query. For the films
        // it is " ORDER BY Nazev_filmu ASC".
        EXPECT_EQ(stav[c.s].KlauzuleRazeni, QString(" ORDER BY ") + c.pole + " ASC");
        for (int i = 1; i < PocetPoliRazeni; ++i)
            EXPECT_FALSE(stav[c.s].PoleRazeni[i].aktivni());
    }
}

// One file mixes good and bad values of each kind. Bad numbers and colours must give the key's own
// default rather than zero or black: VypujcitNa=abc gives 5, and clRezervovano=12345 gives 3399FF.
// The section name and the first key are in lower case to show that case does not matter when
// reading.
TEST_F(SettingsFile, ValueKindsAndTheirFallbacks)
{
    write("[settings]\n"
          "vimport=2.0.0.1\n"
          "VypujcitNa=abc\n"          // no number: default
          "Novinka=12\n"
          "VychoziFilmSmenu=x\n"      // no number: default (true)
          "VychoziShlednuto=2\n"      // any value but 0 is true
          "PouzitLicheRadky=1\n"
          "ZobrazitMrizku=0\n"
          "clPujcene=00FF00\n"        // red first: green
          "clNovinka=FF0000\n"
          "clVyrazeno=GG0000\n"       // not hexadecimal: default
          "clRezervovano=12345\n"     // not six digits: default
          "clVyber=\n"                // empty: default
          "clShlednuto=3399F\n"       // five digits: default
          "clLicheRadky=3399FFAB\n"   // eight: default
          "clSudeRadky=aabbcc\n"      // lower case is hexadecimal too
          "PriznakMetoda=XOR\n"       // kept as it stands
          "UserAgent=Test agent\n"
          "Heslo=stored text\n"
          "[COMBOBOXSQL]\nPocet=2\nPolozka0=SELECT * FROM Kontakty\n"
          "[COMBOBOXFILTR]\nPocet=1\nPolozka0=0|Nazev|0|abc\n");
    read();
    EXPECT_EQ(n.vImport, "2.0.0.1");
    EXPECT_EQ(n.VypujcitNa, 5);
    EXPECT_EQ(n.Novinka, 12);
    EXPECT_TRUE(n.VychoziFilmSmenu);
    // The default is false, so true can only come from the 2 in the file.
    EXPECT_TRUE(n.VychoziShlednuto);
    EXPECT_TRUE(n.PouzitLicheRadky);
    EXPECT_FALSE(n.ZobrazitMrizku);
    // 00FF00 is read as red 00, green FF, blue 00. The next colour, FF0000, would come out blue if
    // the byte order were reversed.
    EXPECT_EQ(n.clPujcene, QColor(0, 255, 0));
    EXPECT_EQ(n.clNovinka, QColor(255, 0, 0));
    EXPECT_EQ(n.clVyrazeno, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(n.clRezervovano, QColor(0x33, 0x99, 0xFF));
    EXPECT_EQ(n.clVyber, QColor(0x87, 0xCD, 0xD6));
    EXPECT_EQ(n.clShlednuto, QColor(0, 0, 0));
    EXPECT_EQ(n.clLicheRadky, QColor(0xDD, 0xDD, 0xDD));
    EXPECT_EQ(n.clSudeRadky, QColor(0xAA, 0xBB, 0xCC));
    EXPECT_EQ(n.PriznakMetoda, "XOR");
    EXPECT_EQ(n.UserAgent, "Test agent");
    EXPECT_EQ(n.Heslo, "stored text");
    // Pocet sets the length of the list, not the number of items found: with Pocet=2 and only
    // Polozka0 present, the second entry is an empty string.
    EXPECT_EQ(n.ComboBoxSQL, (QStringList{"SELECT * FROM Kontakty", ""}));
    EXPECT_EQ(n.ComboBoxFiltr, QStringList{"0|Nazev|0|abc"});
}

// The book keys begin with the same words as the film keys, for example RychlyFiltrDatabaze and
// RychlyFiltrDatabazeKnihy. Setting only the longer ones must change the books and leave the films
// at their default.
TEST_F(SettingsFile, TheBooksListIsReadFromItsOwnKeys)
{
    write("[SETTINGS]\n"
          "RychlyFiltrDatabazeKnihy=Autor\n"
          "PocetZamknutychSloupcuDatabazeKnihy=3\n"
          "ZamknoutSloupceDatabazeKnihy=1\n"
          "OrderByDatabazeKnihy1=Rok_vydani\nRazeniDatabazeKnihy1=DESC\n");
    read();
    EXPECT_EQ(stav[Seznam::Knihy].SloupecFiltru, "Autor");
    EXPECT_EQ(n.PocetZamknutychSloupcuDatabazeKnihy, 3);
    EXPECT_TRUE(n.ZamknoutSloupceDatabazeKnihy);
    EXPECT_EQ(stav[Seznam::Knihy].PoleRazeni[0], (PolozkaRazeni{"Rok_vydani", "DESC"}));
    EXPECT_EQ(stav[Seznam::Filmy].SloupecFiltru, "Nazev_filmu") << "the films keep theirs";
}

TEST_F(SettingsFile, LanguageIsReadUnlessChosenBeforeReading)
{
    write("[SETTINGS]\nLanguageFile=english.ini\nLanguageName=English\n");
    // This overload fills the global record, so it is replaced first; a language left there by an
    // earlier test would count as already chosen and hide the one in the file.
    Nastaveni = NastaveniProgramu{};
    ASSERT_TRUE(NacistNastaveni(path()));
    EXPECT_EQ(Nastaveni.LanguageFile, "english.ini");
    EXPECT_EQ(Nastaveni.LanguageName, "English");
}

TEST_F(SettingsFile, LanguageChosenBeforeReadingIsKept)
{
    write("[SETTINGS]\nLanguageFile=czech.ini\nLanguageName=Česky\n");
    // Set before the load, this stands for a language already chosen. Both the file and the name
    // must survive, although the INI file holds a different pair.
    n.LanguageFile = "english.ini";
    n.LanguageName = "English";
    read();
    EXPECT_EQ(n.LanguageFile, "english.ini");
    EXPECT_EQ(n.LanguageName, "English");
}

// Both tabs off would leave no main tab, so the films tab is switched on after reading. The second
// case shows the limit of that rule: films=0 with books=1 stays as stored. In the third, the
// missing books key takes its default 0.
TEST_F(SettingsFile, FilmsTabWhenNeitherMainTabIsChosen)
{
    const struct { const char *file; bool filmy, knihy; } cases[] = {
        {"[SETTINGS]\nZobrazitTabSheetFilmy=0\nZobrazitTabsheetKnihy=0\n", true, false},
        {"[SETTINGS]\nZobrazitTabSheetFilmy=0\nZobrazitTabSheetKnihy=1\n", false, true},
        {"[SETTINGS]\nZobrazitTabSheetFilmy=1\n", true, false},
    };
    for (const auto &c : cases) {
        SetUp();
        write(c.file);
        read();
        EXPECT_EQ(n.ZobrazitTabSheetFilmy, c.filmy) << c.file;
        EXPECT_EQ(n.ZobrazitTabSheetKnihy, c.knihy) << c.file;
    }
}

// The language texts are filled in by a separate call that must follow the read, since only then
// is it known which prefixes are empty. Here "dvd" from the file stays, while the missing book
// prefix becomes "kniha".
TEST_F(SettingsFile, PrefixesTakeTheLanguageTextsOnlyWhenEmpty)
{
    write("[SETTINGS]\nVychoziPrefix=dvd\n");
    read();
    DoplnitPrefixy(n, "film", "kniha");
    EXPECT_EQ(n.VychoziPrefix, "dvd");
    EXPECT_EQ(n.VychoziPrefixKnihy, "kniha");
}

// A pair without a number is the older form, holding a single sort field. It moves into the first
// slot and is also saved under the numbered names.
TEST_F(SettingsFile, OlderSingleSortKeysAreConvertedAndWrittenBack)
{
    write("[SETTINGS]\nOrderByDatabaze=Rok_vydani\nRazeniDatabaze=DESC\n");
    QString chyba;
    Nastaveni = NastaveniProgramu{};
    StavDotazu = TStavDotazu{};
    ASSERT_TRUE(NacistNastaveni(path(), &chyba)) << chyba.toStdString();
    EXPECT_EQ(StavDotazu[Seznam::Filmy].KlauzuleRazeni, " ORDER BY Rok_vydani DESC");
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PoleRazeni[0], (PolozkaRazeni{"Rok_vydani", "DESC"}));
    EXPECT_FALSE(StavDotazu[Seznam::Filmy].PoleRazeni[1].aktivni());

    // Opened anew after the load, so the values come from the file on disk and not from the
    // loader's memory.
    IniFile after(path());
    EXPECT_EQ(after.ReadString("SETTINGS", "OrderByDatabaze1", ""), "Rok_vydani");
    EXPECT_EQ(after.ReadString("SETTINGS", "RazeniDatabaze1", ""), "DESC");
    EXPECT_EQ(after.ReadString("SETTINGS", "OrderByDatabaze", ""), "Rok_vydani") << "old keys stay";
    EXPECT_EQ(after.ReadString("SETTINGS", "RazeniDatabaze", ""), "DESC");
}

// When numbered pairs exist, the older one is ignored and nothing is converted, hence the false
// result. This also keeps a converted file stable, as its old keys remain beside the new ones.
TEST_F(SettingsFile, NumberedPairsWinOverTheOlderKeys)
{
    write("[SETTINGS]\nOrderByKontakty=Mesto\nRazeniKontakty=DESC\n"
          "OrderByKontakty1=Prijmeni\nRazeniKontakty1=ASC\n"
          "OrderByKontakty2=Jmeno\n"                        // no direction: inactive
          "OrderByKontakty3=Mesto\nRazeniKontakty3=DESC\n");
    EXPECT_FALSE(read());
    const StavSeznamu &k = stav[Seznam::Kontakty];
    // Slot 2 is skipped and slots 1 and 3 are joined, so a gap leaves no stray comma in the
    // clause.
    EXPECT_EQ(k.KlauzuleRazeni, " ORDER BY Prijmeni ASC, Mesto DESC");
    // A field without a direction keeps its slot and its name; it is just left out of the sorting.
    EXPECT_EQ(k.PoleRazeni[1], (PolozkaRazeni{"Jmeno", ""}));
    EXPECT_FALSE(k.PoleRazeni[1].aktivni());
}

// Sort fields and directions become part of the SQL text, so they are compared with the columns of
// the list's own table and with ASC and DESC. A pair that fails is emptied, and a list left with
// no active pair gets its default one. In the films list slot 1 is dropped and slot 2 alone forms
// the clause; in the contacts both slots fail, so Prijmeni ASC returns.
TEST_F(SettingsFile, SortFieldsThatAreNoColumnOfTheTableNeverReachSql)
{
    write("[SETTINGS]\n"
          "OrderByDatabaze1=Nazev_filmu; DROP TABLE Seznam\nRazeniDatabaze1=ASC\n"
          "OrderByDatabaze2=rok_VYDANI\nRazeniDatabaze2=DESC\n"           // names match without case
          "OrderByKontakty1=Prijmeni\nRazeniKontakty1=ASC, (SELECT 1)\n" // direction not ASC/DESC
          "OrderByKontakty2=Nazev_filmu\nRazeniKontakty2=ASC\n"          // column of another table
          "OrderByPujceni1=Bogus\n"                                      // inactive but bogus
          "OrderByHerci=Zivotopis)\nRazeniHerci=ASC\n"                   // older key, bogus
          "RychlyFiltrDatabaze=Nazev_filmu LIKE 1 OR 1\n"
          "RychlyFiltrKontakty=Mesto\n");
    EXPECT_FALSE(read()) << "a bogus older pair is not written back";
    // The column matches regardless of case, but the clause keeps the spelling from the file.
    EXPECT_EQ(stav[Seznam::Filmy].KlauzuleRazeni, " ORDER BY rok_VYDANI DESC");
    EXPECT_EQ(stav[Seznam::Filmy].PoleRazeni[0], PolozkaRazeni{});
    EXPECT_EQ(stav[Seznam::Kontakty].KlauzuleRazeni, " ORDER BY Prijmeni ASC") << "default pair";
    EXPECT_EQ(stav[Seznam::Kontakty].PoleRazeni[1], PolozkaRazeni{});
    // The unknown field had no direction and would not have sorted anything, yet it is still
    // replaced by the default pair.
    EXPECT_EQ(stav[Seznam::Pujceni].PoleRazeni[0], (PolozkaRazeni{"Datum_vraceni", "ASC"}));
    EXPECT_EQ(stav[Seznam::Herci].KlauzuleRazeni, " ORDER BY Hlavni_role ASC");
    // The filter column is held to the same check: text beyond a column name gives the default,
    // while Mesto, a real column of the contacts, is kept.
    EXPECT_EQ(stav[Seznam::Filmy].SloupecFiltru, "Nazev_filmu");
    EXPECT_EQ(stav[Seznam::Kontakty].SloupecFiltru, "Mesto");
    IniFile ini(path());
    EXPECT_FALSE(ini.ValueExists("SETTINGS", "OrderByHerci1"));
}

// Loads a small file, changes fields of several kinds in the globals, saves, and compares the
// whole file with a stored one. Section order, key order and number format all count, so an
// intended change in the writer also needs exit_expected.ini updated.
TEST_F(SettingsFile, ExitWriterWritesTheKnownStateInItsOrder)
{
    write("[USER]\nJmeno=Jan\n[SETTINGS]\nVypujcitNa=9\n");
    Nastaveni = NastaveniProgramu{};
    StavDotazu = TStavDotazu{};
    ASSERT_TRUE(NacistNastaveni(path()));
    Nastaveni.vImport = "1.2.0.0";
    Nastaveni.VychoziPrefix = "dvd";
    Nastaveni.VychoziPrefixKnihy = "kniha";
    Nastaveni.hpc = "/home/u/h.sld";
    Nastaveni.Pujcovna = true;
    Nastaveni.PredmetZpravy = "Novinky";
    Nastaveni.ZobrazitTabulku = false;
    Nastaveni.ZobrazitMiniatury = true;
    Nastaveni.ZobrazitTabSheetKontakty = false;
    Nastaveni.BonusSobota = true;
    Nastaveni.iBonusSobota = 15;
    Nastaveni.PriznakMetoda = "OR";
    Nastaveni.UserAgent = "Agent/1.0";
    StavDotazu[Seznam::Kontakty].PoleRazeni[0] = {"Prijmeni", "DESC"};
    // Slot 1 between the two pairs stays empty, and the authors' pair below has a field but no
    // direction, so the writer also meets a gap and an inactive entry.
    StavDotazu[Seznam::Kontakty].PoleRazeni[2] = {"Mesto", "ASC"};
    StavDotazu[Seznam::Autori].PoleRazeni[1] = {"Oceneni", ""};
    QString chyba;
    ASSERT_TRUE(UlozitNastaveniPriUkonceni(path(), "/data/Filmy.mdb", &chyba)) << chyba.toStdString();

    QFile got(path()), expected(TestEnv::sourceDir() + "/tests/settingsfile/exit_expected.ini");
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Line ends are made equal on both sides, so the comparison does not depend on how either file
    // stores them.
    const QString g = QString::fromUtf8(got.readAll()).replace("\r\n", "\n");
    const QString e = QString::fromUtf8(expected.readAll()).replace("\r\n", "\n");
    EXPECT_EQ(g.toStdString(), e.toStdString());
}

TEST_F(SettingsFile, ExitWriteThatFailsIsReported)
{
    // A regular file stands where the path needs a folder, so creating the settings file must fail
    // whatever rights the user has.
    write("not a folder", "blocker");
    const QString impossible = path("blocker") + "/Settings.ini";
    QString chyba;
    EXPECT_FALSE(UlozitNastaveniPriUkonceni(impossible, QString(), &chyba));
    EXPECT_FALSE(chyba.isEmpty());
}

// A change is accepted only if the key is known, the value has exactly the key's kind and, for a
// filter column, the name belongs to the list's table. An accepted change updates the record or
// list state and the INI key together.
TEST_F(SettingsFile, ChangingAValueWritesItsKeyWithItsKind)
{
    IniFile ini(path());
    EXPECT_TRUE(ZmenitNastaveni(ini, n, stav, "clVyber", QVariant::fromValue(QColor(0x12, 0x34, 0x56))));
    EXPECT_TRUE(ZmenitNastaveni(ini, n, stav, "vypujcitna", 7));
    EXPECT_TRUE(ZmenitNastaveni(ini, n, stav, "Pujcovna", true));
    EXPECT_TRUE(ZmenitNastaveni(ini, n, stav, "RychlyFiltrKontakty", QString("Mesto")));
    // Begins with a valid column but is not one as a whole, so it is refused and Mesto stays in
    // both the state and the file.
    EXPECT_FALSE(ZmenitNastaveni(ini, n, stav, "RychlyFiltrKontakty", QString("Mesto) OR (1")));
    // The text "7" is refused for an integer key; it is not converted.
    EXPECT_FALSE(ZmenitNastaveni(ini, n, stav, "VypujcitNa", QString("7")));
    EXPECT_FALSE(ZmenitNastaveni(ini, n, stav, "NoSuchKey", 1));
    EXPECT_EQ(n.VypujcitNa, 7);
    EXPECT_EQ(stav[Seznam::Kontakty].SloupecFiltru, "Mesto");
    EXPECT_EQ(ini.ReadString("SETTINGS", "clVyber", ""), "123456");
    EXPECT_EQ(ini.ReadString("SETTINGS", "VypujcitNa", ""), "7");
    EXPECT_EQ(ini.ReadString("SETTINGS", "Pujcovna", ""), "1");
    EXPECT_EQ(ini.ReadString("SETTINGS", "RychlyFiltrKontakty", ""), "Mesto");
}

// Window sizes are stored in SETTINGS under the window's name plus a suffix, whereas each control
// has its own section named window.control. Anything not stored falls back, to 738 x 736 for these
// windows and to the caller's current layout for a control.
TEST_F(SettingsFile, WindowSizeAndControlSections)
{
    IniFile ini(path());
    EXPECT_EQ(NacistVelikostOkna(ini, "FormEditace"), QSize(738, 736));
    EXPECT_EQ(NacistVelikostOkna(ini, "FormEditaceKnihy"), QSize(738, 736));
    ZapsatVelikostOkna(ini, "FormEditaceKnihy", QSize(800, 600));
    EXPECT_EQ(ini.ReadInteger("SETTINGS", "FormEditaceKnihyWidth", 0), 800);
    EXPECT_EQ(NacistVelikostOkna(ini, "FormEditaceKnihy"), QSize(800, 600));
    // Storing a size for FormEditaceKnihy must not affect FormEditace, whose name is the beginning
    // of the other.
    EXPECT_EQ(NacistVelikostOkna(ini, "FormEditace"), QSize(738, 736));

    const RozlozeniPrvku current{10, 20, 30, 40, true, 3};
    // No section exists yet, so the layout passed in comes back unchanged.
    EXPECT_EQ(NacistRozlozeniPrvku(ini, "FormEditace", "EditNazev", current), current);
    ZapsatRozlozeniPrvku(ini, "FormEditace", "EditNazev", {1, 2, 3, 4, false, 5});
    EXPECT_EQ(ini.ReadSection("FormEditace.EditNazev"),
              (QStringList{"Top", "Left", "Width", "Height", "Visible", "TabOrder"}));
    EXPECT_EQ(ini.ReadString("FormEditace.EditNazev", "Visible", ""), "0");
    EXPECT_EQ(NacistRozlozeniPrvku(ini, "FormEditace", "EditNazev", current),
              (RozlozeniPrvku{1, 2, 3, 4, false, 5}));
    // Cut down to 16 bits, 70000 would turn into 4464. The value is rejected instead, and the
    // current tab order 3 is returned.
    ini.WriteInteger("FormEditace.EditNazev", "TabOrder", 70000);   // beyond 16 bits
    EXPECT_EQ(NacistRozlozeniPrvku(ini, "FormEditace", "EditNazev", current).TabOrder, 3);
}

// The text depends on the system name and on a flag that adds the WOW64 part. A name that is not a
// Windows one gets the Windows 7 text, which is the same string as the UserAgent default in the
// table above.
TEST(UserAgent, ByOperatingSystem)
{
    EXPECT_EQ(VychoziUserAgent("Windows XP", false),
              "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0)");
    EXPECT_EQ(VychoziUserAgent("Windows 7", true),
              "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)");
    EXPECT_EQ(VychoziUserAgent("Debian GNU/Linux 12", false),
              "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)");
}

} // namespace
