#pragma once
// What the settings dialog decides without its widgets: the keys its Save writes,
// how a column page maps onto a list grid, the lists it offers and the small
// rules of its fields.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <span>

#include "settings/Nastaveni.h"

class IniFile;

namespace SettingsPages {

constexpr int PageCount = 15;
constexpr int FirstColumnPage = 5;   // pages 5..11 hold the grids' columns

// ---- Save ---------------------------------------------------------------------
// The keys of "SETTINGS" that Save writes, in the order written.
std::span<const char *const> savedKeys();
// Writes them from `n` (Heslo as it stands: the sealed text) into `ini`, in memory.
void writeSavedKeys(IniFile &ini, const NastaveniProgramu &n);
// Writes them into the settings file. False (with `error`) when the file cannot be
// written; the file then keeps its previous content.
bool saveToFile(const QString &file, const NastaveniProgramu &n, QString *error);

// ---- Column pages -------------------------------------------------------------
struct ColumnPage {
    int page;
    const char *list;        // suffix of "ZamknoutSloupce" / "PocetZamknutychSloupcu"
    const char *checkList;   // the check list of the grid's columns
    const char *lockBox;     // locks the fixed columns
    const char *fixedField;  // number of fixed columns
    const char *grid;        // the main window's grid
    bool NastaveniProgramu::*locked;
    int NastaveniProgramu::*fixed;
};
std::span<const ColumnPage> columnPages();
const ColumnPage *columnPage(int page);   // nullptr for a page without columns

struct ColumnItem {
    QString text;
    bool checked = false;
    bool operator==(const ColumnItem &) const = default;
};
// One item per column in the grid's order: its caption, ticked when visible.
QList<ColumnItem> columnItems(const QStringList &captions, const QList<bool> &visible);
// The visibility after Save: every item, in order, shows or hides each column of its
// caption, so all columns of one caption end as the last such item says.
QList<bool> applyColumnItems(const QStringList &captions, QList<bool> visible, const QList<ColumnItem> &items);

// ---- Field rules --------------------------------------------------------------
// A field showing a placeholder: the placeholder text itself means "empty".
QString placeholderValue(const QString &text, const QString &placeholder);
// The price field takes control characters, digits and the decimal separator.
bool priceKeyAccepted(QChar c, QChar decimalSeparator);
// The folder chosen in the pictures-folder browser as the field's text.
QString picturesFolderText(const QString &chosen);

// ---- Lists the pages offer ----------------------------------------------------
struct LanguageFile {
    QString name;       // [SETTINGS] LanguagesName
    QString file;       // [SETTINGS] LanguagesFile
    QString author;     // [SETTINGS] Autor
    int id = -1;        // [SETTINGS] LanguageID, a Windows language identifier
    QString fileName;   // the file's name in the folder
};
// Every "*.ini" of the folder, in the folder's listing order.
QList<LanguageFile> languageFiles(const QString &folder);
// The last file of that display name, or nullptr.
const LanguageFile *findLanguage(const QList<LanguageFile> &files, const QString &name);
// The language offered on a first start: the last file declaring the user's language
// identifier, by its name in the folder and its display name; it counts only with a
// display name, else "czech.ini" named "Česky".
struct Language {
    QString file, name;
    bool operator==(const Language &) const = default;
};
Language preselectedLanguage(const QList<LanguageFile> &files, int userLanguageId);

// Site definition files of the import folder: for a kind ("film", "knihy") those made
// for this program version; for "picture" every picture-search file.
QStringList siteDefinitions(const QString &folder, const QString &kind, const QString &programVersion);
// Sub-folders of a theme folder ("." and ".." left out).
QStringList themes(const QString &folder);
// The user agents offered when the catalogue holds none.
QStringList defaultUserAgents();
// The catalogue's user-agent list as stored: each item followed by a line break.
QString joinUserAgents(const QStringList &items);
QStringList splitUserAgents(const QString &stored);

} // namespace SettingsPages
