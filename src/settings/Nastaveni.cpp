/*
 * Ties the keys of the "SETTINGS" section to members of NastaveniProgramu through one table of key
 * name, member pointer and default text, which construction, reading, lookup and change by name
 * all share. At start the constructor lays down the defaults and NacistNastaveni reads the file
 * over them, while sorting and quick-filter columns go into the separate TStavDotazu. The writing
 * at exit has its own explicit list of keys, so a new key to be saved there needs a line in both
 * places. The functions that take an IniFile change it in memory, and UpdateFile must follow to
 * put the changes on disk. OdlozitNadmerneNastaveni is of use only before the reading, since
 * NacistNastaveni does not ask for the file's size.
 */
#include "settings/Nastaveni.h"
#include "platform/SystemHelpers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cctype>
#include <variant>

#include "database/Razeni.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TextHelpers.h"

namespace {

const QString S = QStringLiteral("SETTINGS");
using N = NastaveniProgramu;
using Clen = std::variant<QString N::*, int N::*, bool N::*, QColor N::*>;

// One row of the key table. The kind of member pointer held in clen decides how the value is
// converted, read and written; std::visit makes that choice, so no separate type tag has to be
// kept in step.
struct Klic {
    // Must stay within Latin-1, as it is turned into text with fromLatin1. Look-up ignores case,
    // but a key changed by name is written with this spelling.
    const char *nazev;
    Clen clen;
    // Null for the two keys whose default is worked out at run time; vychoziText then tells them
    // apart by their member.
    const char *vychozi;   // text of the default ("1"/"0" for bools, digits for colours)
};

// Every key of "SETTINGS" read at start, besides the sort keys and "RychlyFiltr" + G.
const std::vector<Klic> &klice()
{
    // Built at the first call and kept from then on. The constructor of the global Nastaveni needs
    // the table during static initialisation, which a function-local static allows whatever the
    // order of the globals.
    static const std::vector<Klic> k = {
        {"vImport", &N::vImport, "1.0.0.0"},
        {"UpdateServer", &N::UpdateServer, "https://www.vemdo.cz"},
        {"LanguageFile", &N::LanguageFile, "czech.ini"},
        {"LanguageName", &N::LanguageName, "Česky"},
        {"Databaze", &N::Databaze, ""},
        {"UniverzalniObal", &N::UniverzalniObal, nullptr},
        {"hpc", &N::hpc, ""},
        {"vpc", &N::vpc, ""},
        {"fdc", &N::fdc, ""},
        {"bdc", &N::bdc, ""},

        {"VychoziTypMedia", &N::VychoziTypMedia, ""},
        {"VychoziPocetDisku", &N::VychoziPocetDisku, "1"},
        {"VychoziHodnoceni", &N::VychoziHodnoceni, "50"},
        {"VychoziVlastniHodnoceni", &N::VychoziVlastniHodnoceni, "4"},
        {"VychoziVydavatelstvi", &N::VychoziVydavatelstvi, ""},
        {"VychoziZeme", &N::VychoziZeme, ""},
        {"VychoziZvuk", &N::VychoziZvuk, ""},
        {"VychoziFormatVidea", &N::VychoziFormatVidea, ""},
        {"VychoziTitulky", &N::VychoziTitulky, ""},
        {"VychoziCenaMedia", &N::VychoziCenaMedia, "0"},
        {"VychoziUmisteni", &N::VychoziUmisteni, ""},
        {"VychoziRegion", &N::VychoziRegion, "2"},
        {"VychoziFilmSmenu", &N::VychoziFilmSmenu, "1"},
        {"VychoziShlednuto", &N::VychoziShlednuto, "0"},

        {"VychoziHodnoceniKnihy", &N::VychoziHodnoceniKnihy, "50"},
        {"VychoziTypMediaKnihy", &N::VychoziTypMediaKnihy, ""},
        {"VychoziPocetVytiskuKnihy", &N::VychoziPocetVytiskuKnihy, "1"},
        {"VychoziVazbaKnihy", &N::VychoziVazbaKnihy, ""},
        {"VychoziUmisteniKnihy", &N::VychoziUmisteniKnihy, ""},
        {"VychoziKnizniFondKnihy", &N::VychoziKnizniFondKnihy, ""},
        {"VychoziJazykKnihy", &N::VychoziJazykKnihy, ""},
        {"VychoziVlastniHodnoceniKnihy", &N::VychoziVlastniHodnoceniKnihy, "4"},
        {"VychoziPrectenoKnihy", &N::VychoziPrectenoKnihy, "1"},

        {"VychoziZasilatNovinky", &N::VychoziZasilatNovinky, "1"},
        {"VypujcitNa", &N::VypujcitNa, "5"},
        {"Novinka", &N::Novinka, "5"},
        {"PoVraceniMediaSmazatZaznam", &N::PoVraceniMediaSmazatZaznam, "0"},
        {"VDialoguPujceniVraceniPouzivatPouzeCisla", &N::VDialoguPujceniVraceniPouzivatPouzeCisla, "0"},
        {"Pujcovna", &N::Pujcovna, "0"},
        {"BonusPondeli", &N::BonusPondeli, "0"},
        {"BonusUtery", &N::BonusUtery, "0"},
        {"BonusStreda", &N::BonusStreda, "0"},
        {"BonusCtvrtek", &N::BonusCtvrtek, "0"},
        {"BonusPatek", &N::BonusPatek, "0"},
        {"BonusSobota", &N::BonusSobota, "0"},
        {"BonusNedele", &N::BonusNedele, "0"},
        {"iBonusPondeli", &N::iBonusPondeli, "0"},
        {"iBonusUtery", &N::iBonusUtery, "0"},
        {"iBonusStreda", &N::iBonusStreda, "0"},
        {"iBonusCtvrtek", &N::iBonusCtvrtek, "0"},
        {"iBonusPatek", &N::iBonusPatek, "0"},
        {"iBonusSobota", &N::iBonusSobota, "0"},
        {"iBonusNedele", &N::iBonusNedele, "0"},

        {"UkladatObrazky", &N::UkladatObrazky, "0"},
        {"VychoziDatabazeImport", &N::VychoziDatabazeImport, "filmy-priklad.ini"},
        {"VychoziNajdiObal", &N::VychoziNajdiObal, "obrazky.ini"},
        {"VychoziDatabazeImportKnihy", &N::VychoziDatabazeImportKnihy, "knihy-priklad.ini"},
        {"VychoziNajdiObalKnihy", &N::VychoziNajdiObalKnihy, "obrazky.ini"},
        {"VychoziPrefix", &N::VychoziPrefix, ""},
        {"VychoziPrefixKnihy", &N::VychoziPrefixKnihy, ""},
        {"ImportNahrazovatUdaje", &N::ImportNahrazovatUdaje, "0"},
        {"PriImportu", &N::PriImportu, "0"},
        {"PriEditaciUdaju", &N::PriEditaciUdaju, "0"},
        {"PriUlozeniPrevadetZanrNaMalaPismena", &N::PriUlozeniPrevadetZanrNaMalaPismena, "1"},
        {"PriUlozeniPrevadetNazevFilmuNaVelkaPismena", &N::PriUlozeniPrevadetNazevFilmuNaVelkaPismena, "0"},
        {"PriUlozeniKontrolovatDuplicitu", &N::PriUlozeniKontrolovatDuplicitu, "1"},
        {"UserAgent", &N::UserAgent, nullptr},

        {"clPujcene", &N::clPujcene, "FF0000"},
        {"clNovinka", &N::clNovinka, "000000"},
        {"clVyrazeno", &N::clVyrazeno, "808080"},
        {"clRezervovano", &N::clRezervovano, "3399FF"},
        {"clNalezenyZaznam", &N::clNalezenyZaznam, "0000FF"},
        {"clShlednuto", &N::clShlednuto, "000000"},
        {"clPujcenePozadi", &N::clPujcenePozadi, "FFFFFF"},
        {"clNovinkaPozadi", &N::clNovinkaPozadi, "FFFFFF"},
        {"clVyrazenoPozadi", &N::clVyrazenoPozadi, "FFFFFF"},
        {"clRezervovanoPozadi", &N::clRezervovanoPozadi, "FFFFFF"},
        {"clNalezenyZaznamPozadi", &N::clNalezenyZaznamPozadi, "FFFFFF"},
        {"clShlednutoPozadi", &N::clShlednutoPozadi, "FFFFFF"},
        {"clLicheRadky", &N::clLicheRadky, "DDDDDD"},
        {"clSudeRadky", &N::clSudeRadky, "FFFFFF"},
        {"clNeaktivniVyber", &N::clNeaktivniVyber, "FFFFE1"},
        {"clVyber", &N::clVyber, "87CDD6"},
        {"clZvyraznitSloupceDleRazeni", &N::clZvyraznitSloupceDleRazeni, "F4F4F4"},

        {"PouzitLicheRadky", &N::PouzitLicheRadky, "0"},
        {"PouzitSudeRadky", &N::PouzitSudeRadky, "0"},
        {"ZvyraznitSloupceDleRazeni", &N::ZvyraznitSloupceDleRazeni, "0"},
        {"PovolitPretazeniSloupcu", &N::PovolitPretazeniSloupcu, "1"},
        {"ZobrazitMrizku", &N::ZobrazitMrizku, "1"},
        {"ZamknoutSloupceDatabaze", &N::ZamknoutSloupceDatabaze, "0"},
        {"ZamknoutSloupceKontakty", &N::ZamknoutSloupceKontakty, "0"},
        {"ZamknoutSloupcePujceni", &N::ZamknoutSloupcePujceni, "0"},
        {"ZamknoutSloupceRezervace", &N::ZamknoutSloupceRezervace, "0"},
        {"ZamknoutSloupceDatabazeKnihy", &N::ZamknoutSloupceDatabazeKnihy, "0"},
        {"ZamknoutSloupceAutori", &N::ZamknoutSloupceAutori, "0"},
        {"ZamknoutSloupceHerci", &N::ZamknoutSloupceHerci, "0"},
        {"PocetZamknutychSloupcuDatabaze", &N::PocetZamknutychSloupcuDatabaze, "0"},
        {"PocetZamknutychSloupcuKontakty", &N::PocetZamknutychSloupcuKontakty, "0"},
        {"PocetZamknutychSloupcuPujceni", &N::PocetZamknutychSloupcuPujceni, "0"},
        {"PocetZamknutychSloupcuRezervace", &N::PocetZamknutychSloupcuRezervace, "0"},
        {"PocetZamknutychSloupcuDatabazeKnihy", &N::PocetZamknutychSloupcuDatabazeKnihy, "0"},
        {"PocetZamknutychSloupcuAutori", &N::PocetZamknutychSloupcuAutori, "0"},
        {"PocetZamknutychSloupcuHerci", &N::PocetZamknutychSloupcuHerci, "0"},
        {"PovolitSkrytiSloupcuPretazenim", &N::PovolitSkrytiSloupcuPretazenim, "0"},
        {"VyskaRadkuVTabulce", &N::VyskaRadkuVTabulce, "16"},
        {"PoklepanimNaPolozku", &N::PoklepanimNaPolozku, "0"},

        {"VelikostIkon", &N::VelikostIkon, "1"},
        {"VMiniaturachZobrazit", &N::VMiniaturachZobrazit, "0"},
        {"ZobrazitTabulku", &N::ZobrazitTabulku, "1"},
        {"ZobrazitPodrobnosti", &N::ZobrazitPodrobnosti, "0"},
        {"ZobrazitMiniatury", &N::ZobrazitMiniatury, "0"},
        {"ZobrazitTabulkuKnihy", &N::ZobrazitTabulkuKnihy, "1"},
        {"ZobrazitPodrobnostiKnihy", &N::ZobrazitPodrobnostiKnihy, "0"},
        {"ZobrazitMiniaturyKnihy", &N::ZobrazitMiniaturyKnihy, "0"},
        {"ZobrazitTabSheetFilmy", &N::ZobrazitTabSheetFilmy, "0"},
        {"ZobrazitTabsheetKnihy", &N::ZobrazitTabSheetKnihy, "0"},
        {"ZobrazitTabsheetKontakty", &N::ZobrazitTabSheetKontakty, "1"},
        {"ZobrazitTabsheetPujceni", &N::ZobrazitTabSheetPujceni, "1"},
        {"ZobrazitTabsheetRezervace", &N::ZobrazitTabSheetRezervace, "1"},
        {"ZobrazitPanelStatistiky", &N::ZobrazitPanelStatistiky, "1"},

        {"VlastniPole1", &N::VlastniPole1, ""},
        {"VlastniPole2", &N::VlastniPole2, ""},
        {"VlastniPole3", &N::VlastniPole3, ""},
        {"VlastniCheckBox", &N::VlastniCheckBox, ""},
        {"VlastniPole1Knihy", &N::VlastniPole1Knihy, ""},
        {"VlastniPole2Knihy", &N::VlastniPole2Knihy, ""},
        {"VlastniPole3Knihy", &N::VlastniPole3Knihy, ""},
        {"VlastniPole4Knihy", &N::VlastniPole4Knihy, ""},
        {"VlastniPole5Knihy", &N::VlastniPole5Knihy, ""},
        {"VlastniPole6Knihy", &N::VlastniPole6Knihy, ""},
        {"VlastniCheckBoxKnihy", &N::VlastniCheckBoxKnihy, ""},

        {"Vzhled", &N::Vzhled, "gray"},
        {"VzhledPosta", &N::VzhledPosta, "pdf"},
        {"VzhledKnihy", &N::VzhledKnihy, "gray"},
        {"VzhledPostaKnihy", &N::VzhledPostaKnihy, "pdf"},
        {"VzhledPdf", &N::VzhledPdf, "pdf"},
        {"VzhledPdfKnihy", &N::VzhledPdfKnihy, "pdf"},
        {"SirkaObal1", &N::SirkaObal1, "130"},
        {"SirkaObal2", &N::SirkaObal2, "274"},
        {"SirkaObal3", &N::SirkaObal3, "274"},
        {"Vyskaobal1", &N::Vyskaobal1, "180"},
        {"Vyskaobal2", &N::Vyskaobal2, "180"},
        {"Vyskaobal3", &N::Vyskaobal3, "180"},
        {"OkrajObal1", &N::OkrajObal1, "0"},
        {"OkrajObal2", &N::OkrajObal2, "0"},
        {"OkrajObal3", &N::OkrajObal3, "0"},
        {"SirkaKnihyObal1", &N::SirkaKnihyObal1, "130"},
        {"SirkaKnihyObal2", &N::SirkaKnihyObal2, "274"},
        {"SirkaKnihyObal3", &N::SirkaKnihyObal3, "274"},
        {"VyskaKnihyObal1", &N::VyskaKnihyObal1, "180"},
        {"VyskaKnihyObal2", &N::VyskaKnihyObal2, "180"},
        {"VyskaKnihyObal3", &N::VyskaKnihyObal3, "180"},
        {"OkrajKnihyObal1", &N::OkrajKnihyObal1, "0"},
        {"OkrajKnihyObal2", &N::OkrajKnihyObal2, "0"},
        {"OkrajKnihyObal3", &N::OkrajKnihyObal3, "0"},
        {"ZpusobHodnoceni", &N::ZpusobHodnoceni, "%"},
        {"ZpusobHodnoceniKnihy", &N::ZpusobHodnoceniKnihy, "%"},
        {"TiskZobrazitNahled", &N::TiskZobrazitNahled, "1"},

        {"KontrolovatAktualizace", &N::KontrolovatAktualizace, "1"},
        {"OptimalizovatDatabaziPriVypnutiProgramu", &N::OptimalizovatDatabaziPriVypnutiProgramu, "1"},
        {"UpozornitNaZalohuStarsi", &N::UpozornitNaZalohuStarsi, "30"},
        {"SpustitDialogZalohovani", &N::SpustitDialogZalohovani, "0"},
        {"IgnorovatDiakritiku", &N::IgnorovatDiakritiku, "1"},
        {"PriznakMetoda", &N::PriznakMetoda, "AND"},

        {"Email", &N::Email, ""},
        {"SMTPServer", &N::SMTPServer, ""},
        {"Port", &N::Port, "25"},
        {"UzivatelskeJmeno", &N::UzivatelskeJmeno, ""},
        {"Heslo", &N::Heslo, ""},
        {"PredmetZpravy", &N::PredmetZpravy, ""},
    };
    return k;
}

// Gives the default in the form it would have in the file. A row with a null default is either
// UniverzalniObal or falls through to the user agent, so a further key with a null default needs
// its own branch here.
QString vychoziText(const Klic &k)
{
    // UTF-8 and not Latin-1, because a default such as "Česky" has a letter outside ASCII.
    if (k.vychozi)
        return QString::fromUtf8(k.vychozi);
    // The kind is tested first because std::get throws when the variant holds another alternative,
    // as it does for an int or bool row.
    if (std::holds_alternative<QString N::*>(k.clen) && std::get<QString N::*>(k.clen) == &N::UniverzalniObal)
        return Paths::programDir() + QStringLiteral("Img/nopic.png");
    return VychoziUserAgent(QSysInfo::prettyProductName(), JeSystem64bit());
}

// Guards the colour conversion against text from the file: "FF0000" passes, "#FF0000" fails on its
// length of seven and "GG0000" on its first character.
bool sestHexCislic(const QString &text)
{
    if (text.size() != 6)
        return false;
    for (QChar c : text)
        if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7F)
            return false;
    return true;
}

// The result of HexNaBarvu is ignored here because the callers pass only colour defaults of the
// table, which must therefore be six hexadecimal digits. Text from the file goes through the
// checks in cti instead.
QColor barva(const QString &hex)
{
    QColor c;
    HexNaBarvu(hex, c);
    return c;
}

// Sets one member from the table without a file. A member with a null default is left as it is,
// which for a new object means an empty string.
void nastavVychozi(N &n, const Klic &k)
{
    // Defaults that depend on the running program are set when the file is read.
    if (!k.vychozi)
        return;
    const QString v = QString::fromUtf8(k.vychozi);
    // The lambda is instantiated once for each kind of member, and if constexpr keeps only the
    // conversion that compiles for that kind. "30" becomes the int 30, "1" the bool true and
    // "808080" a grey QColor.
    std::visit([&](auto m) {
        using T = std::remove_reference_t<decltype(n.*m)>;
        if constexpr (std::is_same_v<T, QString>) n.*m = v;
        else if constexpr (std::is_same_v<T, int>) n.*m = v.toInt();
        else if constexpr (std::is_same_v<T, bool>) n.*m = v.toInt() != 0;
        else n.*m = barva(v);
    }, k.clen);
}

// Reads one key into its member with the table's default to fall back on. Unlike nastavVychozi it
// also covers the rows with a null default, since it asks vychoziText.
void cti(const IniFile &ini, N &n, const Klic &k)
{
    const QString klic = QString::fromLatin1(k.nazev);
    const QString v = vychoziText(k);
    std::visit([&](auto m) {
        using T = std::remove_reference_t<decltype(n.*m)>;
        if constexpr (std::is_same_v<T, QString>) {
            n.*m = ini.ReadString(S, klic, v);
        } else if constexpr (std::is_same_v<T, int>) {
            n.*m = ini.ReadInteger(S, klic, v.toInt());
        } else if constexpr (std::is_same_v<T, bool>) {
            n.*m = ini.ReadBool(S, klic, v.toInt() != 0);
        } else {
            // A value that is not six hexadecimal digits must not stop the start:
            // the key's default stands in for it.
            const QString hex = ini.ReadString(S, klic, v);
            QColor c;
            // The digit check comes first, so HexNaBarvu is given nothing but six hexadecimal
            // digits, and c is used only after a successful conversion. With clVyber set to "red"
            // in the file, the member gets 87CDD6.
            n.*m = (sestHexCislic(hex) && HexNaBarvu(hex, c)) ? c : barva(v);
        }
    }, k.clen);
}

// Linear search without regard to case. The pointer leads into the static table, so it stays valid
// after the call; null means that the table has no such key.
const Klic *najdi(const QString &klic)
{
    for (const Klic &k : klice())
        if (klic.compare(QLatin1String(k.nazev), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// "RychlyFiltr" + G: the list whose quick-filter column the key holds, or -1.
int seznamRychlehoFiltru(const QString &klic)
{
    // These keys have no row in klice(), because their values live in TStavDotazu, one for each
    // list. Code that accepts a key by name has to ask here as well as in najdi.
    for (int i = 0; i < PocetSeznamu; ++i)
        if (klic.compare(QStringLiteral("RychlyFiltr") + QLatin1String(Popis(SeznamPodleIndexu(i)).klic),
                         Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

// Needs no file: the object holds usable defaults at once, apart from the members whose default is
// found at reading and the two language members.
NastaveniProgramu::NastaveniProgramu()
{
    for (const Klic &k : klice())
        nastavVychozi(*this, k);
    // Empty until the first-run wizard or the reading fills them.
    LanguageFile.clear();
    // The loop above gave both members their table defaults, "czech.ini" and "Česky". If these
    // stayed, NacistNastaveni would take them for a language already chosen and put them over the
    // one in the file.
    LanguageName.clear();
}

NastaveniProgramu Nastaveni;

// The system name is tested first, so "Windows XP" gets its own string whatever wow64 says. The
// comparison is exact: a longer or different name, even of a system other than Windows, gets one
// of the two later strings, chosen by wow64 alone.
QString VychoziUserAgent(const QString &nazevSystemu, bool wow64)
{
    if (nazevSystemu == QLatin1String("Windows XP"))
        return QStringLiteral("Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0)");
    if (wow64)
        return QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)");
    return QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)");
}

bool NacistNastaveni(IniFile &ini, NastaveniProgramu &n, TStavDotazu &stav)
{
    // The first-run wizard may have set the language just before.
    const QString jazyk = n.LanguageFile, nazevJazyka = n.LanguageName;
    // Overwrites every member that has a row in the table, so earlier values in n are lost; the
    // language alone was put aside above.
    for (const Klic &k : klice())
        cti(ini, n, k);
    // A language that was set before the reading wins over the file. File and name are judged
    // separately, so if only one was set, the other comes from the file. Reading again into an
    // object already filled likewise keeps its language.
    if (!jazyk.isEmpty())
        n.LanguageFile = jazyk;
    if (!nazevJazyka.isEmpty())
        n.LanguageName = nazevJazyka;

    // The return value reports the key changes of this step alone; the corrections made below
    // touch n and stav, not the file.
    const bool zapsano = NacistRazeniZNastaveni(ini, stav);

    for (int i = 0; i < PocetSeznamu; ++i) {
        const Seznam s = SeznamPodleIndexu(i);
        // Serves both for a missing key and for a column that the check below refuses. It is not
        // checked itself, so each vychoziSloupecFiltru must name a real column of its list's
        // table.
        const QString vychozi = QLatin1String(Popis(s).vychoziSloupecFiltru);
        const QString sloupec = ini.ReadString(S, QStringLiteral("RychlyFiltr") + QLatin1String(Popis(s).klic), vychozi);
        // The quick filter puts this name into SQL: only a column of the list's table.
        stav[s].SloupecFiltru = JeSloupecTabulky(s, sloupec) ? sloupec : vychozi;
    }

    n.ComboBoxSQL = ini.ReadList(QStringLiteral("COMBOBOXSQL"));
    n.ComboBoxFiltr = ini.ReadList(QStringLiteral("COMBOBOXFILTR"));

    // At least one of the film and book tabs has to be shown. Both default to "0", so a start
    // without these keys shows films; a file that turns on books alone is left as it is.
    if (!n.ZobrazitTabSheetFilmy && !n.ZobrazitTabSheetKnihy)
        n.ZobrazitTabSheetFilmy = true;
    return zapsano;
}

bool NacistNastaveni(const QString &soubor, QString *chyba)
{
    IniFile ini(soubor);
    // Without converted keys there is nothing to write, and an ordinary start leaves the file
    // untouched.
    if (!NacistNastaveni(ini, Nastaveni, StavDotazu))
        return true;
    if (ini.UpdateFile())
        return true;
    // The values are already in Nastaveni at this point, so a false result concerns the write-back
    // alone and the program can go on with what was read.
    if (chyba)
        *chyba = ini.errorString();
    return false;
}

OdlozeniNastaveni OdlozitNadmerneNastaveni(const QString &soubor)
{
    OdlozeniNastaveni o;
    const QFileInfo fi(soubor);
    // A missing file, or a link whose target is missing, needs no moving: the result keeps
    // nadmerny false and the reading may go on.
    if (!fi.exists())
        return o;
    // isFile follows links, so a link to a regular file is accepted here.
    o.neniSoubor = !fi.isFile();
    // Something that is no regular file counts as oversized too, so a caller need test only
    // nadmerny to know whether to read. The bound itself is still allowed: 2 << 20 is 2097152
    // bytes, and one byte more is too many.
    o.nadmerny = o.neniSoubor || fi.size() > NejvetsiSouborNastaveni;
    if (!o.nadmerny) {
        // Only regular files come this far, because opening a pipe could block the start. The
        // object ends with this block, which closes the file before the rename below; Windows
        // commonly refuses to rename an open file.
        QFile f(soubor);
        if (!f.open(QIODevice::ReadOnly))
            return o;   // unreadable: the reader gives the defaults and the file stays as it is
        // One byte past the bound is enough to prove the file too long, and it limits the memory
        // used even if the file has grown since its size was asked. Line feeds are counted as
        // well: 20000 pass, 20001 do not.
        const QByteArray obsah = f.read(NejvetsiSouborNastaveni + 1);
        o.nadmerny = obsah.size() > NejvetsiSouborNastaveni || obsah.count('\n') > NejviceRadkuNastaveni;
    }
    if (!o.nadmerny)
        return o;
    // The new name stays in the same folder, with the time put before the last suffix:
    // "Settings.ini" becomes "Settings-yyyyMMdd-HHmmss.ini" with the digits of the moment filled
    // in. completeBaseName keeps earlier dots, so "a.b.ini" starts with "a.b".
    const QString zaklad = fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QLatin1Char('-')
                           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The dot is added only with a suffix, so a name without one does not end in a dot.
    const QString pripona = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    // The first try has no number and later ones end in "-2" to "-99", which makes 99 names for
    // files put aside within the same second.
    for (int i = 1; i < 100; ++i) {
        const QString nove = zaklad + (i > 1 ? QLatin1Char('-') + QString::number(i) : QString()) + pripona;
        // exists() follows links and reports false for one whose target is missing, so the link
        // test is needed to treat such a name as taken.
        if (QFileInfo(nove).exists() || QFileInfo(nove).isSymLink())
            continue;
        // QFile::rename does not overwrite, so a file that appeared under the new name since the
        // check leads to an error and not to its loss.
        QFile f(soubor);
        if (f.rename(nove))
            o.novyNazev = nove;
        else
            o.chyba = f.errorString();
        // One rename is tried and its outcome returned, good or bad. The loop goes on only past
        // names that are taken, not after a failure.
        return o;
    }
    // All 99 names were taken. nadmerny is still true here, so the file must not be read although
    // it has not moved.
    o.chyba = QStringLiteral("no free name");
    return o;
}

// Fills gaps only. A prefix taken from the language is then an ordinary value: the writing at exit
// stores it, and a later start in another language finds it non-empty and leaves it.
void DoplnitPrefixy(NastaveniProgramu &n, const QString &prefix, const QString &prefixKnihy)
{
    if (n.VychoziPrefix.isEmpty())
        n.VychoziPrefix = prefix;
    if (n.VychoziPrefixKnihy.isEmpty())
        n.VychoziPrefixKnihy = prefixKnihy;
}

// Touches only the keys listed here; others, such as the colours, stay in ini as they are. Nothing
// reaches the disk until the caller runs UpdateFile.
void ZapsatNastaveniPriUkonceni(IniFile &ini, const NastaveniProgramu &n, const TStavDotazu &stav,
                                const QString &cestaDatabaze)
{
    // Each key has to go through the helper that fits its member's kind in klice(), because cti
    // later reads it back by that kind.
    auto str = [&](const char *k, const QString &v) { ini.WriteString(S, QString::fromLatin1(k), v); };
    auto bl = [&](const char *k, bool v) { ini.WriteBool(S, QString::fromLatin1(k), v); };
    auto in = [&](const char *k, int v) { ini.WriteInteger(S, QString::fromLatin1(k), v); };

    str("vImport", n.vImport);
    // Takes the path passed in and not n.Databaze, which may still hold the one read at start; the
    // next start thus finds the catalogue that was open last.
    str("Databaze", cestaDatabaze);
    str("VychoziDatabazeImport", n.VychoziDatabazeImport);
    str("VychoziNajdiObal", n.VychoziNajdiObal);
    str("VychoziDatabazeImportKnihy", n.VychoziDatabazeImportKnihy);
    str("VychoziNajdiObalKnihy", n.VychoziNajdiObalKnihy);
    str("VychoziPrefix", n.VychoziPrefix);
    str("VychoziPrefixKnihy", n.VychoziPrefixKnihy);
    // Sorting is kept in stav and not in n, so it has no rows in klice() and is written by its own
    // function, once for each list.
    for (int i = 0; i < PocetSeznamu; ++i)
        ZapsatRazeniDoNastaveni(ini, stav, SeznamPodleIndexu(i));
    str("hpc", n.hpc);
    str("vpc", n.vpc);
    str("fdc", n.fdc);
    str("bdc", n.bdc);
    bl("Pujcovna", n.Pujcovna);
    str("PredmetZpravy", n.PredmetZpravy);
    bl("TiskZobrazitNahled", n.TiskZobrazitNahled);
    bl("ZobrazitTabulku", n.ZobrazitTabulku);
    bl("ZobrazitPodrobnosti", n.ZobrazitPodrobnosti);
    bl("ZobrazitMiniatury", n.ZobrazitMiniatury);
    bl("ZobrazitTabulkuKnihy", n.ZobrazitTabulkuKnihy);
    bl("ZobrazitPodrobnostiKnihy", n.ZobrazitPodrobnostiKnihy);
    bl("ZobrazitMiniaturyKnihy", n.ZobrazitMiniaturyKnihy);
    bl("ZobrazitTabSheetFilmy", n.ZobrazitTabSheetFilmy);
    bl("ZobrazitTabSheetKnihy", n.ZobrazitTabSheetKnihy);
    bl("ZobrazitTabSheetKontakty", n.ZobrazitTabSheetKontakty);
    bl("ZobrazitTabSheetPujceni", n.ZobrazitTabSheetPujceni);
    bl("ZobrazitTabSheetRezervace", n.ZobrazitTabSheetRezervace);
    bl("ZobrazitPanelStatistiky", n.ZobrazitPanelStatistiky);
    // This also stores a user agent that was worked out at reading. Later starts then find the key
    // in the file, and VychoziUserAgent serves only as the fallback.
    str("UserAgent", n.UserAgent);
    bl("BonusPondeli", n.BonusPondeli);
    bl("BonusUtery", n.BonusUtery);
    bl("BonusStreda", n.BonusStreda);
    bl("BonusCtvrtek", n.BonusCtvrtek);
    bl("BonusPatek", n.BonusPatek);
    bl("BonusSobota", n.BonusSobota);
    bl("BonusNedele", n.BonusNedele);
    in("iBonusPondeli", n.iBonusPondeli);
    in("iBonusUtery", n.iBonusUtery);
    in("iBonusStreda", n.iBonusStreda);
    in("iBonusCtvrtek", n.iBonusCtvrtek);
    in("iBonusPatek", n.iBonusPatek);
    in("iBonusSobota", n.iBonusSobota);
    in("iBonusNedele", n.iBonusNedele);
    str("PriznakMetoda", n.PriznakMetoda);
}

bool UlozitNastaveniPriUkonceni(const QString &soubor, const QString &cestaDatabaze, QString *chyba)
{
    // Starts from the file as it stands now, so keys changed there since the start survive unless
    // they are among those written at exit.
    IniFile ini(soubor);
    ZapsatNastaveniPriUkonceni(ini, Nastaveni, StavDotazu, cestaDatabaze);
    if (ini.UpdateFile())
        return true;
    if (chyba)
        *chyba = ini.errorString();
    return false;
}

QVariant HodnotaNastaveni(const NastaveniProgramu &n, const TStavDotazu &stav, const QString &klic)
{
    const int seznam = seznamRychlehoFiltru(klic);
    if (seznam >= 0)
        return stav[SeznamPodleIndexu(seznam)].SloupecFiltru;
    const Klic *k = najdi(klic);
    if (!k)
        return {};
    // The variant carries exactly the member's own type, which is the type NastavitHodnotu
    // demands, so a value read here can be handed back unconverted. "port" finds the key "Port"
    // and gives an int.
    return std::visit([&](auto m) { return QVariant::fromValue(n.*m); }, k->clen);
}

bool NastavitHodnotu(NastaveniProgramu &n, const QString &klic, const QVariant &hodnota)
{
    // Quick-filter keys have no row in the table and so give false here; ZmenitNastaveni deals
    // with them, as it has the query state at hand.
    const Klic *k = najdi(klic);
    if (!k)
        return false;
    return std::visit([&](auto m) {
        using T = std::remove_reference_t<decltype(n.*m)>;
        // The type must match exactly and nothing is converted: for VypujcitNa the int 5 is taken,
        // while the text "5" and the double 5.0 are refused. A refusal leaves n unchanged.
        if (hodnota.metaType() != QMetaType::fromType<T>())
            return false;
        n.*m = hodnota.value<T>();
        return true;
    }, k->clen);
}

bool ZmenitNastaveni(IniFile &ini, NastaveniProgramu &n, TStavDotazu &stav, const QString &klic,
                     const QVariant &hodnota)
{
    // Asked before the table, because the value goes into stav and n is not touched in this case.
    const int seznam = seznamRychlehoFiltru(klic);
    if (seznam >= 0) {
        const Seznam s = SeznamPodleIndexu(seznam);
        // The same rule as at reading: the name ends up in SQL, so only a column of this list's
        // table is accepted. The test precedes both assignments, so a refused value changes
        // neither stav nor ini.
        if (hodnota.typeId() != QMetaType::QString || !JeSloupecTabulky(s, hodnota.toString()))
            return false;
        stav[s].SloupecFiltru = hodnota.toString();
        ini.WriteString(S, QStringLiteral("RychlyFiltr") + QLatin1String(Popis(s).klic), hodnota.toString());
        return true;
    }
    const Klic *k = najdi(klic);
    // The null test also protects the use of k below, and a value of the wrong kind returns before
    // anything is written to ini.
    if (!k || !NastavitHodnotu(n, klic, hodnota))
        return false;
    // Written with the table's spelling, whatever case the caller used.
    const QString nazev = QString::fromLatin1(k->nazev);
    return std::visit([&](auto m) {
        using T = std::remove_reference_t<decltype(n.*m)>;
        // Read back from n after the change, so the file gets the very value the program now
        // holds.
        const T v = n.*m;
        // The writers mirror the readers in cti, kind by kind. A colour is stored as text made by
        // BarvaNaHex, since cti reads colours with ReadString; a new kind of member needs a branch
        // in both.
        if constexpr (std::is_same_v<T, QString>) ini.WriteString(S, nazev, v);
        else if constexpr (std::is_same_v<T, int>) ini.WriteInteger(S, nazev, v);
        else if constexpr (std::is_same_v<T, bool>) ini.WriteBool(S, nazev, v);
        else ini.WriteString(S, nazev, BarvaNaHex(v));
        return true;
    }, k->clen);
}

QSize NacistVelikostOkna(const IniFile &ini, const QString &klicFormulare)
{
    // Width and height fall back separately: a file with only the width gives that width and a
    // height of 736. For the form key "Form1" the keys are "Form1Width" and "Form1Height".
    return QSize(ini.ReadInteger(S, klicFormulare + QStringLiteral("Width"), 738),
                 ini.ReadInteger(S, klicFormulare + QStringLiteral("Height"), 736));
}

void ZapsatVelikostOkna(IniFile &ini, const QString &klicFormulare, const QSize &velikost)
{
    // Key names must match those in NacistVelikostOkna. The change stays in ini until the caller
    // runs UpdateFile.
    ini.WriteInteger(S, klicFormulare + QStringLiteral("Width"), velikost.width());
    ini.WriteInteger(S, klicFormulare + QStringLiteral("Height"), velikost.height());
}

RozlozeniPrvku NacistRozlozeniPrvku(const IniFile &ini, const QString &klicFormulare,
                                    const QString &prvek, const RozlozeniPrvku &aktualni)
{
    // Each control has its own section, for example "Form1.Panel1", unlike the window size, which
    // lies in "SETTINGS".
    const QString sekce = klicFormulare + QLatin1Char('.') + prvek;
    RozlozeniPrvku r;
    r.Top = ini.ReadInteger(sekce, QStringLiteral("Top"), aktualni.Top);
    r.Left = ini.ReadInteger(sekce, QStringLiteral("Left"), aktualni.Left);
    r.Width = ini.ReadInteger(sekce, QStringLiteral("Width"), aktualni.Width);
    r.Height = ini.ReadInteger(sekce, QStringLiteral("Height"), aktualni.Height);
    r.Visible = ini.ReadBool(sekce, QStringLiteral("Visible"), aktualni.Visible);
    const int poradi = ini.ReadInteger(sekce, QStringLiteral("TabOrder"), aktualni.TabOrder);
    // A number outside the 16-bit range is replaced by the current order and not cut to the
    // nearest bound: 32767 is taken, 40000 gives aktualni.TabOrder.
    r.TabOrder = (poradi >= -32768 && poradi <= 32767) ? poradi : aktualni.TabOrder;
    return r;
}

void ZapsatRozlozeniPrvku(IniFile &ini, const QString &klicFormulare, const QString &prvek,
                          const RozlozeniPrvku &r)
{
    // Section and key names have to stay the same as in NacistRozlozeniPrvku; a key renamed on one
    // side alone would make the reader fall back to the control's current value.
    const QString sekce = klicFormulare + QLatin1Char('.') + prvek;
    ini.WriteInteger(sekce, QStringLiteral("Top"), r.Top);
    ini.WriteInteger(sekce, QStringLiteral("Left"), r.Left);
    ini.WriteInteger(sekce, QStringLiteral("Width"), r.Width);
    ini.WriteInteger(sekce, QStringLiteral("Height"), r.Height);
    ini.WriteBool(sekce, QStringLiteral("Visible"), r.Visible);
    ini.WriteInteger(sekce, QStringLiteral("TabOrder"), r.TabOrder);
}
