#pragma once
// The catalogue file's life cycle: creating, opening (with the schema upgrade) and closing.
#include "database/IHlavniOkno.h"

#include <QDateTime>
#include <QString>
#include <exception>
#include <string>

class QWidget;
class TDM;
namespace db { class Query; }

namespace Databaze {
inline QString CestaDatabaze;       // full path of the open catalogue; empty when none
inline QString AdresarObrazku;      // its picture folder (Nastaveni_DB.Ulozeni_obrazku)
inline QString VerzeDatabaze;       // its schema version (Nastaveni_DB.Verze_programu)
inline bool ObnovitMiniatury = false;       // the films thumbnail view must reload
inline bool ObnovitMiniaturyKnihy = false;  // the books thumbnail view must reload

QString RetezecPripojeni(const QString &path);        // list connection string
QString RetezecPripojeniSchematu(const QString &path); // schema connection string
// The picture folder of the catalogue at `katalog` whose settings row stores `ulozeno`: empty
// means the default folder beside the catalogue, a relative one lies beside it too. A Windows
// folder names nothing here: the folder beside the catalogue named as its last part stands for
// it when there is one (the user copied the folder along), else the default folder.
QString SlozkaObrazku(const QString &ulozeno, const QString &katalog);
// Whether `cesta` is a path of Windows: a drive letter ("C:\...") or a share ("\\server\...").
bool JeCestaWindows(const QString &cesta);
// The file to read for a cover kept as a file, its path column holding `ulozeno`: a Windows
// path by its file name in the pictures folder `slozka`; any other path as it stands.
QString SouborObalu(const QString &ulozeno, const QString &slozka = AdresarObrazku);
// The file name part of a stored path: after the last "/", "\" or ":".
QString JmenoSouboru(const QString &cesta);
}

// A catalogue that cannot be opened, with a message for the user.
class ChybaDatabaze : public std::exception {
public:
    explicit ChybaDatabaze(QString zprava) : m_zprava(std::move(zprava)), m_utf8(m_zprava.toStdString()) {}
    const char *what() const noexcept override { return m_utf8.c_str(); }
    const QString &Zprava() const { return m_zprava; }

private:
    QString m_zprava;
    std::string m_utf8;
};

// Creates the catalogue file at `path` with the full schema and its settings row (picture
// folder from Databaze::AdresarObrazku). False when the file exists (it is left alone) or any
// step fails (no file is left behind). Does not open it.
bool VytvoritDatabazi(const QString &path);
// Removes the hidden files of creations in `folder` whose process has ended; how many.
int OdstranitNedokonceneKatalogy(const QString &folder);

// Opens the catalogue at `path` (callers pass Databaze::CestaDatabaze), upgrading its schema,
// and opens the lists. A refused version is reported here and empties `path`; any other failure
// throws (ChybaDatabaze or db::DbError) with every connection closed again.
void NacistDatabazi(QString &path);

// Closes the open catalogue; nothing when `path` is empty.
void UzavritDatabazi(QString &path, bool ask, bool clearPath, bool saveNotes);

// Closes every query and connection of DM and releases the catalogue's lock file.
void OdpojitDatabaze();

// Lists are read lazily: opening a catalogue reads only the lists its window shows; the window
// asks for the others when it shows them (OtevritZobrazeneSeznamy on every tab change), and a
// command that needs a list's rows asks for them with OtevritSeznam first.
// Whether the main window shows the list now (its tab, or the tab of its page, is the current one);
// true for every list when no window is attached.
bool JeSeznamZobrazen(SeznamDM s);
// Opens the list with its saved sort when it is closed; an open list is left as it stands (its
// filter and position kept). False without an open catalogue. Throws as Open does.
bool OtevritSeznam(SeznamDM s);
// Opens every list the window shows that is still closed.
void OtevritZobrazeneSeznamy();
// The query that reads the list.
db::Query &DotazSeznamu(TDM &dm, SeznamDM s);
// The table a list not read yet will show whole (every row; its sort aside); empty when no
// catalogue is bound, so there is nothing to show.
QString TabulkaNeotevrenehoSeznamu(SeznamDM s);

// Last-write time of the file at DOS (two-second) resolution; invalid for a missing file or
// a folder.
QDateTime DatumSouboru(const QString &path);

// The open command after the file was chosen: opens `soubor`, refreshes a shown thumbnail view,
// and on failure reports it, forgets the path and clears the statistics. True when open.
bool OtevritDatabazi(const QString &soubor);

// The error report of a catalogue that could not be opened (sNepodariloSeOtevritDatabazi and
// the cause).
void OhlasitChybuOtevreni(QWidget *parent, const std::exception &chyba);

// A catalogue that could not be opened (or opened again after work on its file): the
// error reported, its path forgotten and the main window's statistics cleared.
void forgetFailedCatalogue(QWidget *parent, const std::exception &chyba);

// Whether the file starts like a catalogue of the Windows program (a Jet database).
bool JeSouborJet(const QString &path);
