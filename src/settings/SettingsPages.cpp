/*
 * Turns settings into saved keys, grid columns into tickable lists, and folders of INI files into
 * lists of choices, keeping no state between calls. Saving runs from saveToFile, which opens the
 * INI file, through writeSavedKeys, which fills it key by key, to UpdateFile, whose result the
 * caller gets. Column pages are looked up in one constant table, and columnItems and
 * applyColumnItems are the two directions of one list: the first before editing, the second after
 * it. The folder readers open the "*.ini" files they find and return plain values, so a later
 * change on disk shows only after another call.
 */
#include "settings/SettingsPages.h"

#include <QDir>

#include "platform/IniFile.h"

namespace SettingsPages {
namespace {

using N = NastaveniProgramu;

// writeSavedKeys uses each entry twice, as the name to read from the settings and as the name to
// write, so the spelling is data: keep forms such as "Vyskaobal1" beside "VyskaKnihyObal1" as they
// are. A setting left out of this table is not written by Save.
constexpr const char *SavedKeys[] = {
    "LanguageFile", "LanguageName",
    "VychoziTypMedia", "VychoziPocetDisku", "VychoziHodnoceni", "VychoziHodnoceniKnihy",
    "VychoziVlastniHodnoceni", "VychoziVlastniHodnoceniKnihy",
    "VychoziVydavatelstvi", "VychoziZeme", "VychoziZvuk", "VychoziFormatVidea", "VychoziTitulky",
    "VychoziUmisteni", "VychoziCenaMedia", "VychoziRegion", "VychoziFilmSmenu", "VychoziShlednuto",
    "VychoziZasilatNovinky",
    "VychoziTypMediaKnihy", "VychoziVazbaKnihy", "VychoziUmisteniKnihy", "VychoziKnizniFondKnihy",
    "VychoziJazykKnihy", "VychoziPocetVytiskuKnihy", "VychoziPrectenoKnihy",
    "UkladatObrazky", "VychoziDatabazeImport", "VychoziDatabazeImportKnihy",
    "VychoziNajdiObal", "VychoziNajdiObalKnihy", "VychoziPrefix", "VychoziPrefixKnihy",
    "ImportNahrazovatUdaje", "PriImportu", "PriEditaciUdaju", "VypujcitNa", "Novinka", "VelikostIkon",
    "PriUlozeniKontrolovatDuplicitu", "PriUlozeniPrevadetZanrNaMalaPismena",
    "PriUlozeniPrevadetNazevFilmuNaVelkaPismena", "PoVraceniMediaSmazatZaznam",
    "VDialoguPujceniVraceniPouzivatPouzeCisla", "IgnorovatDiakritiku",
    "clPujcene", "clPujcenePozadi", "clNovinka", "clNovinkaPozadi", "clVyrazeno", "clVyrazenoPozadi",
    "clRezervovano", "clRezervovanoPozadi", "clNalezenyZaznam", "clNalezenyZaznamPozadi",
    "clShlednuto", "clShlednutoPozadi",
    "clLicheRadky", "clSudeRadky", "clNeaktivniVyber", "clVyber", "clZvyraznitSloupceDleRazeni",
    "PouzitLicheRadky", "PouzitSudeRadky", "ZvyraznitSloupceDleRazeni", "PovolitPretazeniSloupcu",
    "ZobrazitMrizku",
    "VlastniPole1", "VlastniPole2", "VlastniPole3", "VlastniCheckBox",
    "VlastniPole1Knihy", "VlastniPole2Knihy", "VlastniPole3Knihy", "VlastniPole4Knihy",
    "VlastniPole5Knihy", "VlastniPole6Knihy", "VlastniCheckBoxKnihy",
    "Vzhled", "VzhledKnihy", "VzhledPosta", "VzhledPostaKnihy",
    "SirkaObal1", "Vyskaobal1", "OkrajObal1", "SirkaObal2", "Vyskaobal2", "OkrajObal2",
    "SirkaObal3", "Vyskaobal3", "OkrajObal3",
    "SirkaKnihyObal1", "VyskaKnihyObal1", "OkrajKnihyObal1", "SirkaKnihyObal2", "VyskaKnihyObal2",
    "OkrajKnihyObal2", "SirkaKnihyObal3", "VyskaKnihyObal3", "OkrajKnihyObal3",
    "UniverzalniObal", "KontrolovatAktualizace", "ZpusobHodnoceni", "ZpusobHodnoceniKnihy",
    "PoklepanimNaPolozku", "VMiniaturachZobrazit", "OptimalizovatDatabaziPriVypnutiProgramu",
    "UpozornitNaZalohuStarsi", "SpustitDialogZalohovani",
    "ZamknoutSloupceDatabaze", "ZamknoutSloupceKontakty", "ZamknoutSloupcePujceni",
    "ZamknoutSloupceRezervace", "ZamknoutSloupceDatabazeKnihy", "ZamknoutSloupceAutori",
    "ZamknoutSloupceHerci",
    "PocetZamknutychSloupcuDatabaze", "PocetZamknutychSloupcuKontakty", "PocetZamknutychSloupcuPujceni",
    "PocetZamknutychSloupcuRezervace", "PocetZamknutychSloupcuDatabazeKnihy",
    "PocetZamknutychSloupcuAutori", "PocetZamknutychSloupcuHerci",
    "PovolitSkrytiSloupcuPretazenim", "VyskaRadkuVTabulce",
    "Email", "SMTPServer", "UzivatelskeJmeno", "Port", "Heslo", "UserAgent",
};

// One row for each page from 5 to 11 and no page twice, so columnPage has at most one match. The
// member pointers let the same code reach the settings of whichever page is shown: for page 5,
// n.*row.fixed is n.PocetZamknutychSloupcuDatabaze. The compiler checks those pointers but not the
// names held as strings.
const ColumnPage ColumnPages[] = {
    {5, "Databaze", "CheckListBoxTabulkaDatabaze", "CheckBoxZamezitPretazeniZamknutychSloupcuDatabaze",
     "EditZamknoutSloupceDatabaze", "DBGridDatabaze", &N::ZamknoutSloupceDatabaze,
     &N::PocetZamknutychSloupcuDatabaze},
    {6, "DatabazeKnihy", "CheckListBoxTabulkaDatabazeKnihy",
     "CheckBoxZamezitPretazeniZamknutychSloupcuDatabazeKnihy", "EditZamknoutSloupceDatabazeKnihy",
     "DBGridDatabazeKnihy", &N::ZamknoutSloupceDatabazeKnihy, &N::PocetZamknutychSloupcuDatabazeKnihy},
    {7, "Kontakty", "CheckListBoxTabulkaKontakty", "CheckBoxZamezitPretazeniZamknutychSloupcuKontakty",
     "EditZamknoutSloupceKontakty", "DBGridKontakty", &N::ZamknoutSloupceKontakty,
     &N::PocetZamknutychSloupcuKontakty},
    {8, "Pujceni", "CheckListBoxTabulkaPujceni", "CheckBoxZamezitPretazeniZamknutychSloupcuPujceni",
     "EditZamknoutSloupcePujceni", "DBGridPujceni", &N::ZamknoutSloupcePujceni, &N::PocetZamknutychSloupcuPujceni},
    {9, "Rezervace", "CheckListBoxTabulkaRezervace", "CheckBoxZamezitPretazeniZamknutychSloupcuRezervace",
     "EditZamknoutSloupceRezervace", "DBGridRezervace", &N::ZamknoutSloupceRezervace,
     &N::PocetZamknutychSloupcuRezervace},
    {10, "Herci", "CheckListBoxTabulkaHerci", "CheckBoxZamezitPretazeniZamknutychSloupcuHerci",
     "EditZamknoutSloupceHerci", "DBGridHerci", &N::ZamknoutSloupceHerci, &N::PocetZamknutychSloupcuHerci},
    {11, "Autori", "CheckListBoxTabulkaAutori", "CheckBoxZamezitPretazeniZamknutychSloupcuAutori",
     "EditZamknoutSloupceAutori", "DBGridAutori", &N::ZamknoutSloupceAutori, &N::PocetZamknutychSloupcuAutori},
};

} // namespace

// The span looks straight into the constant table, so it stays valid for the whole run and nothing
// needs freeing.
std::span<const char *const> savedKeys()
{
    return SavedKeys;
}

void writeSavedKeys(IniFile &ini, const NastaveniProgramu &n)
{
    // The settings model writes each key with the writer of its kind.
    NastaveniProgramu copy = n;
    // Both calls below need this argument; one default-built object serves all keys and is dropped
    // on return.
    TStavDotazu unused;
    for (const char *key : SavedKeys) {
        const QString k = QString::fromLatin1(key);
        // The argument is evaluated first, so each key is written with the value the copy holds at
        // that moment.
        ZmenitNastaveni(ini, copy, unused, k, HodnotaNastaveni(copy, unused, k));
    }
}

bool saveToFile(const QString &file, const NastaveniProgramu &n, QString *error)
{
    IniFile ini(file);
    writeSavedKeys(ini, n);
    // The return value depends on this call alone. The error text is set only on failure and only
    // if the caller passed a place for it.
    if (ini.UpdateFile())
        return true;
    if (error)
        *error = ini.errorString();
    return false;
}

std::span<const ColumnPage> columnPages()
{
    return ColumnPages;
}

// The result points into the constant table and must not be deleted. Pages 4 and 12, for example,
// give nullptr, so test it before use.
const ColumnPage *columnPage(int page)
{
    for (const ColumnPage &p : ColumnPages)
        if (p.page == page)
            return &p;
    return nullptr;
}

QList<ColumnItem> columnItems(const QStringList &captions, const QList<bool> &visible)
{
    QList<ColumnItem> items;
    // A column beyond the end of the visibility list counts as hidden: three captions with {true,
    // false} give a third item that is unticked. The size test has to come before at(), which must
    // not be called out of range.
    for (int i = 0; i < captions.size(); ++i)
        items.append({captions.at(i), i < visible.size() && visible.at(i)});
    return items;
}

// Items are matched by caption and not by position, so their order may differ from the grid's.
// With captions A, B, A and items A ticked, B ticked, A unticked, both A columns end hidden.
// Columns without an item, or beyond the shorter of the two lists, keep their state.
QList<bool> applyColumnItems(const QStringList &captions, QList<bool> visible, const QList<ColumnItem> &items)
{
    for (const ColumnItem &item : items)
        for (int i = 0; i < captions.size() && i < visible.size(); ++i)
            if (captions.at(i) == item.text)
                visible[i] = item.checked;
    return visible;
}

QString placeholderValue(const QString &text, const QString &placeholder)
{
    // The match is exact and case-sensitive, so the placeholder with one more space is kept as
    // typed.
    return text == placeholder ? QString() : text;
}

bool priceKeyAccepted(QChar c, QChar decimalSeparator)
{
    // Codes below 32 include Backspace (8) and Enter (13), which have to pass for the field to
    // stay editable. Only the digits 0 to 9 count, not those of other scripts, and a minus sign is
    // refused.
    return c.unicode() < 32 || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == decimalSeparator;
}

QString picturesFolderText(const QString &chosen)
{
    // The slash is added first and a double one cut back, so "/home/a" becomes "/home/a/" and the
    // root "/" stays "/".
    QString text = chosen + QLatin1Char('/');
    if (text.endsWith(QLatin1String("//")))
        text.chop(1);
    return text;
}

QList<LanguageFile> languageFiles(const QString &folder)
{
    QList<LanguageFile> files;
    const QDir dir(folder);
    // Sorting by name fixes which file is the last one, and findLanguage and preselectedLanguage
    // both let the last match win.
    for (const QString &name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name)) {
        const IniFile ini(dir.filePath(name));
        const QString s = QStringLiteral("SETTINGS");
        // A file lacking these keys is still listed, with empty texts and the identifier -1.
        files.append({ini.ReadString(s, QStringLiteral("LanguagesName"), {}),
                      ini.ReadString(s, QStringLiteral("LanguagesFile"), {}),
                      ini.ReadString(s, QStringLiteral("Autor"), {}),
                      ini.ReadInteger(s, QStringLiteral("LanguageID"), -1), name});
    }
    return files;
}

// The pointer leads into the caller's list, so it holds only while that list lives unchanged.
const LanguageFile *findLanguage(const QList<LanguageFile> &files, const QString &name)
{
    const LanguageFile *found = nullptr;
    for (const LanguageFile &f : files)
        if (f.name == name)
            found = &f;
    return found;
}

Language preselectedLanguage(const QList<LanguageFile> &files, int userLanguageId)
{
    Language current;
    bool found = false;
    for (const LanguageFile &f : files)
        if (f.id == userLanguageId) {
            // Each match overwrites both variables, so the last one decides alone: if two files
            // declare 1033 and the later has no display name, the Czech default is returned
            // although the earlier file had one. An identifier of -1 means none was declared and
            // cannot win.
            current = {f.fileName, f.name};
            found = !f.name.isEmpty() && f.id != -1;
        }
    return found ? current : Language{QStringLiteral("czech.ini"), QStringLiteral("Česky")};
}

QStringList siteDefinitions(const QString &folder, const QString &kind, const QString &programVersion)
{
    QStringList result;
    const QDir dir(folder);
    const QString v = QStringLiteral("VERZE");
    for (const QString &name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name)) {
        const IniFile ini(dir.filePath(name));
        // A picture file is chosen by one key and the program version plays no part; other kinds
        // need two keys to agree. A missing key reads as empty text and so matches only an empty
        // wanted text.
        const bool take = kind == QLatin1String("picture")
                              ? ini.ReadString(v, QStringLiteral("funkce"), {}) == kind
                              : ini.ReadString(v, QStringLiteral("Program"), {}) == programVersion
                                    && ini.ReadString(v, QStringLiteral("Import"), {}) == kind;
        if (take)
            result.append(name);
    }
    return result;
}

QStringList themes(const QString &folder)
{
    // QDir gives an empty list for a folder that does not exist, so that case needs no test here.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList defaultUserAgents()
{
    return {QStringLiteral("Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0)"),
            QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)"),
            QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Win64; x64; Trident/5.0)"),
            QStringLiteral("Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)")};
}

QString joinUserAgents(const QStringList &items)
{
    QString text;
    // The last item gets its break too, which keeps an empty list ("") distinct from a list with
    // one empty item ("\n").
    for (const QString &item : items)
        text += item + QLatin1Char('\n');
    return text;
}

QStringList splitUserAgents(const QString &stored)
{
    QString text = stored;
    // Windows line ends are accepted as well: "a\r\nb\r\n" becomes "a\nb\n", splits into "a", "b"
    // and "", and ends as two items.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The closing break leaves one empty piece, and just that one is dropped. Blank lines further
    // up survive, a text without a closing break loses nothing, and "" gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace SettingsPages
