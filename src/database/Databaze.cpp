/*
 * Creates, opens and closes the catalogue file behind the shared data module DM, and works out
 * where its cover pictures lie. Opening runs from OtevritDatabazi into NacistDatabazi, which takes
 * the lock, converts a Jet file, upgrades the schema, connects the queries and binds the lists; a
 * failure there disconnects everything and ends in forgetFailedCatalogue. Lists are bound together
 * but read on demand, so OtevritSeznam works only while seznamyPripojeny is true. The lock has to
 * come before a conversion, an upgrade or a connection touches the file, and the notes of the
 * previous catalogue are saved before its settings query is let go.
 */
#include "database/Databaze.h"

#include "database/AktualizaceSchematu.h"
#include "database/BackupRestore.h"
#include "database/CatalogueConversion.h"
#include "database/DatabazeText.h"
#include "database/DenikObalu.h"
#include "database/Editace.h"
#include "database/Schema.h"
#include "database/StavDotazu.h"
#include "database/Statistika.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/db/Compaction.h"
#include "platform/Paths.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"
#include "texts/PricinaZapisu.h"
#include "texts/PricinaZdroje.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Databaze {

// The path goes through quoteValue because a semicolon separates the parts of a connection string
// and a file name may hold one.
QString RetezecPripojeni(const QString &path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + db::Connection::quoteValue(path)
           + QStringLiteral(";Persist Security Info=False");
}

// VytvoritDatabazi uses this one string both to create the file and to connect to it, so the two
// steps agree on path and options.
QString RetezecPripojeniSchematu(const QString &path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + db::Connection::quoteValue(path)
           + QStringLiteral(";Jet OLEDB:Engine Type=5");
}

// The stored folder can be empty, a Windows path, relative or absolute. Of a Windows path only the
// last part is used, and only when such a folder lies beside the catalogue: "C:\Filmy\Obaly" with
// the catalogue /home/u/Filmy.mdb gives /home/u/Obaly/ if that exists, otherwise the default
// folder.
QString SlozkaObrazku(const QString &ulozeno, const QString &katalog)
{
    // A catalogue opened through a link keeps its pictures beside the file the link names.
    QFileInfo soubor(katalog);
    // The limit of 40 steps ends the walk when links point at each other in a circle.
    for (int i = 0; i < 40 && soubor.isSymLink(); ++i)
        soubor = QFileInfo(soubor.symLinkTarget());
    // Catalogues of other programs leave the folder empty; covers then go beside the catalogue,
    // never wherever the program happens to run.
    const QString slozkaKatalogu = soubor.absolutePath() + QLatin1Char('/');
    // The default folder's name is a text of the current language; when that is empty the built-in
    // text stands in, as without a name the covers would land directly in the catalogue's own
    // folder.
    const auto vychozi = [&] {
        QString nazev = DatabazeText(QStringLiteral("sVychoziAdresarProObrazky"));
        if (nazev.isEmpty()) nazev = Texty::defaultText(u"STRINGS", u"sVychoziAdresarProObrazky");
        return Paths::matchingCase(slozkaKatalogu + nazev + QLatin1Char('/'));
    };
    if (ulozeno.isEmpty())
        return vychozi();
    if (JeCestaWindows(ulozeno)) {
        static const QRegularExpression oddelovace(QStringLiteral("[\\\\/]"));
        const QStringList casti = ulozeno.split(oddelovace, Qt::SkipEmptyParts);
        const QString posledni = casti.isEmpty() ? QString() : casti.last();
        // A bare drive such as "D:\" leaves the single part "D:", which is no folder name, and
        // ".." would lead out of the catalogue's folder, so these go to the default.
        if (!posledni.contains(QLatin1Char(':')) && posledni != QLatin1String("..") && posledni != QLatin1String(".")) {
            const QString slozka = Paths::matchingCase(slozkaKatalogu + posledni);
            if (QFileInfo(slozka).isDir())
                return slozka + QLatin1Char('/');
        }
        return vychozi();
    }
    // No slash is added in the last two cases, so whoever joins a file name to the result has to
    // see to it, as SouborObalu does with Paths::withSlash.
    if (QFileInfo(ulozeno).isRelative())
        return Paths::matchingCase(slozkaKatalogu + ulozeno);
    return Paths::matchingCase(ulozeno);
}

// True for a network path ("\\server\share") and for a drive letter with a colon, even with no
// separator after it ("C:obal.jpg"). The test below 128 is needed because isLetter also accepts
// letters such as "Č", which name no drive.
bool JeCestaWindows(const QString &cesta)
{
    if (cesta.startsWith(QLatin1String("\\\\")))
        return true;
    return cesta.size() >= 2 && cesta[1] == QLatin1Char(':') && cesta[0].unicode() < 128 && cesta[0].isLetter();
}

// Cuts after the last separator of either system. lastIndexOf gives -1 when nothing is found, so a
// bare name is returned whole; "C:obal.jpg" gives "obal.jpg", and a path that ends in a separator
// gives an empty name.
QString JmenoSouboru(const QString &cesta)
{
    const qsizetype rez = std::max({cesta.lastIndexOf(QLatin1Char('/')), cesta.lastIndexOf(QLatin1Char('\\')),
                                    cesta.lastIndexOf(QLatin1Char(':'))});
    return cesta.mid(rez + 1);
}

// A Windows path leads nowhere on this system, so only its file name is kept and looked for in the
// pictures folder: "D:\Obaly\a.jpg" with the folder /home/u/Obaly gives /home/u/Obaly/a.jpg. With
// no folder given the stored path comes back unchanged.
QString SouborObalu(const QString &ulozeno, const QString &slozka)
{
    if (!JeCestaWindows(ulozeno))
        return Paths::matchingCase(ulozeno);
    if (slozka.isEmpty())
        return ulozeno;
    const QString jmeno = JmenoSouboru(ulozeno);
    // Such a name would point at a folder instead of a picture, so the result is empty.
    if (jmeno.isEmpty() || jmeno == QLatin1String("..") || jmeno == QLatin1String("."))
        return {};
    return Paths::matchingCase(Paths::withSlash(slozka) + jmeno);
}

}  // namespace Databaze

namespace {

// Null when there is no data module or no main window yet; the dialogs are then shown without a
// parent.
QWidget *oknoDialogu()
{
    return DM && DM->HlavniOkno ? DM->HlavniOkno->Okno() : nullptr;
}

// Gives the new file its name only when that name is still free.
bool presunoutBezPrepsani(const QString &z, const QString &na)
{
    const QByteArray a = QFile::encodeName(z), b = QFile::encodeName(na);
    // The kernel checks the name and renames in one step here, so a file that appears under the
    // new name in the meantime is not overwritten.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes say that the flag or the call itself is not supported. Other errors, EEXIST
    // for a taken name among them, are real refusals, and trying another way would not help.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing name as well.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return true;
    }
    // The name is taken, so the plain rename below, meant for file systems that have no hard links
    // either, must not be tried.
    if (errno == EEXIST)
        return false;
    return !QFileInfo::exists(na) && QFile::rename(z, na);
}

// Closes a connection that may still be on the previous catalogue, so that the new string takes
// effect at Open. The query is only tied to the connection, not opened.
void pripojit(db::Connection &c, db::Query &q, const QString &cs)
{
    c.Close();
    c.setLoginPrompt(false);
    c.setConnectionString(cs);
    q.setConnection(&c);
    c.Open();
}

// NacistDatabazi calls this twice: before the upgrade to learn the version, and after it so that
// the query is opened afresh on the table as the upgrade left it.
void pripojitNastaveni(TDM &dm, const QString &cs)
{
    pripojit(dm.ADOConnectionNastaveni, dm.ADOQueryNastaveni, cs);
    dm.DataSourceNastaveni.setDataSet(&dm.ADOQueryNastaveni);
    dm.ADOQueryNastaveni.Close();
    dm.ADOQueryNastaveni.setSQL(QStringLiteral("SELECT * FROM Nastaveni_DB"));
    dm.ADOQueryNastaveni.Open();
}

// The notes typed for the catalogue whose settings row is open go into it before that row is
// let go, unless they are unchanged.
void ulozitPoznamkyOtevrene(TDM &dm)
{
    db::Query &q = dm.ADOQueryNastaveni;
    // Without an active query or a settings row there is no open catalogue that could take the
    // notes.
    if (!dm.HlavniOkno || !q.Active() || q.IsEmpty())
        return;
    try {
        q.First();
        const QString poznamky = dm.HlavniOkno->Poznamky();
        // Equal text returns before Edit and Post, so just leaving a catalogue does not write to
        // its file.
        if (q.FieldByName(QStringLiteral("Poznamky")).AsString() == poznamky)
            return;
        q.Edit();
        q.FieldByName(QStringLiteral("Poznamky")).setAsString(poznamky);
        q.Post();
    } catch (const std::exception &e) {
        // A failed Post can leave the row in editing; Cancel returns it to browsing before the
        // query is used again. The error is shown and not thrown, so closing or switching the
        // catalogue goes on.
        if (q.Active() && q.State() != db::DataSetState::dsBrowse)
            q.Cancel();
        TaskMessage(oknoDialogu(), TaskIcon::Error, DatabazeText(QStringLiteral("sChyba")),
                    QString::fromUtf8(e.what()));
    }
}

// One row of PopisySeznamu applied to a particular TDM. Query and source are references into that
// module, so the description must not outlive it.
struct SeznamOtevreni {
    SeznamDM seznam;
    std::optional<Seznam> stav;   // its query state (sort clause), none for the actors' films
    db::Query &query;
    db::DataSource &zdroj;
    QString tabulka;
};

// Display updates stay suspended for the length of a scope, whatever happens in it.
struct PozastaveniZobrazeni {
    db::Query &q;
    explicit PozastaveniZobrazeni(db::Query &query) : q(query) { q.DisableControls(); }
    ~PozastaveniZobrazeni() { q.EnableControls(); }
};

// The status bar's catalogue item: its caption and the open catalogue's path.
QString textStavu(const QString &path)
{
    return DatabazeText(QStringLiteral("MAINFORM"), QStringLiteral("StatusBarLabelItemDatabaze")) + QLatin1Char(' ')
           + path;
}

// True from the binding of the lists of an accepted catalogue until it is disconnected: only then
// may a list be opened on demand.
bool seznamyPripojeny = false;

// The lists in the order they are bound: what each one shows and which query reads it.
const struct {
    // Pointers to members let this table stay constant and need no existing TDM; popisSeznamu
    // applies them to one.
    SeznamDM seznam;
    std::optional<Seznam> stav;
    db::Query TDM::*query;
    db::DataSource TDM::*zdroj;
    const char *tabulka;
} PopisySeznamu[] = {
    {SeznamDM::Filmy, Seznam::Filmy, &TDM::ADOQueryDatabaze, &TDM::DataSourceDatabaze, "Seznam"},
    {SeznamDM::Herci, Seznam::Herci, &TDM::ADOQueryHerci, &TDM::DataSourceHerci, "Ciselnik_Hlavni_role"},
    {SeznamDM::HerciFilmy, std::nullopt, &TDM::ADOQueryHerciFilmy, &TDM::DataSourceHerciFilmy, "Seznam"},
    {SeznamDM::Kontakty, Seznam::Kontakty, &TDM::ADOQueryKontakty, &TDM::DataSourceKontakty, "Kontakty"},
    {SeznamDM::Pujceni, Seznam::Pujceni, &TDM::ADOQueryPujceni, &TDM::DataSourcePujceni, "Pujceni"},
    {SeznamDM::Rezervace, Seznam::Rezervace, &TDM::ADOQueryRezervace, &TDM::DataSourceRezervace, "Rezervace"},
    {SeznamDM::Knihy, Seznam::Knihy, &TDM::ADOQueryDatabazeKnihy, &TDM::DataSourceDatabazeKnihy, "SeznamKnih"},
    {SeznamDM::Autori, Seznam::Autori, &TDM::ADOQueryAutori, &TDM::DataSourceAutori, "Ciselnik_Autor"},
};

// Looks the list up in PopisySeznamu. A new SeznamDM value needs a row there, or opening it ends
// in the logic_error below.
SeznamOtevreni popisSeznamu(TDM &dm, SeznamDM s)
{
    for (const auto &p : PopisySeznamu)
        if (p.seznam == s)
            return {s, p.stav, dm.*p.query, dm.*p.zdroj, QLatin1String(p.tabulka)};
    throw std::logic_error("unknown list");
}

// Reads a whole list afresh. The sort clause is taken from StavDotazu at this moment, so a sort
// set while the list was closed still applies; with an empty clause the command is just "SELECT *
// FROM Kontakty".
void otevritPopsany(const SeznamOtevreni &s)
{
    const QString razeni = s.stav ? StavDotazu[*s.stav].KlauzuleRazeni : QString();
    // Declared before Close, so the grid does not show the list empty between closing and
    // reopening, and display resumes even when Open throws.
    PozastaveniZobrazeni pozastaveni(s.query);
    s.query.Close();
    s.query.setSQL(QStringLiteral("SELECT * FROM ") + s.tabulka
                   + (razeni.isEmpty() ? QString() : QLatin1Char(' ') + razeni));
    s.query.Open();
}

// Binds every list to its grid; only the shown ones are read now, the others when first shown
// or first needed (OtevritSeznam).
void otevritSeznamy(TDM &dm)
{
    IHlavniOkno *okno = dm.HlavniOkno;
    for (const auto &p : PopisySeznamu) {
        const SeznamOtevreni s = popisSeznamu(dm, p.seznam);
        if (s.seznam == SeznamDM::Autori && okno)
            okno->NastavitPujcenoPolozek(QStringLiteral("0"));
        if (okno)
            okno->PripojitSeznam(s.seznam, &s.zdroj);
        s.zdroj.setDataSet(&s.query);
        // An inactive query is the sign by which OtevritSeznam knows that the list still has to be
        // read.
        s.query.Close();
    }
    // Has to be set before the next call, because OtevritSeznam refuses to open anything while it
    // is false.
    seznamyPripojeny = true;
    OtevritZobrazeneSeznamy();
}

void zobrazitPosledniZalohu(TDM &dm)
{
    if (IHlavniOkno *okno = dm.HlavniOkno) {
        const PosledniZaloha z = NacistPosledniZalohu(dm, okno->UpozornitNaZalohuStarsi());
        okno->NastavitPosledniZalohu(z.text, z.cervene);
    }
}

// The limit counts bytes of the encoded path, not characters: in UTF-8 a "č" takes two.
constexpr qsizetype kNejdelsiCesta = db::kMaxPathBytes;

// Why the catalogue at `path` cannot be written, in the user's language; empty when it can. Asked
// with the rights the process writes with: the file, then its folder (each save puts its journal
// there).
QString PricinaJenProCteni(const QString &path)
{
    const QFileInfo fi(path);
    switch (Texty::ProcNelzeZapsat(fi.absoluteFilePath())) {
    case Texty::Selhani::DiskJenProCteni: return ZpravyDatabaze::DiskJenProCteni();
    case Texty::Selhani::SouborJenProCteni: return ZpravyDatabaze::SouborJenProCteni();
    case Texty::Selhani::SlozkaJenProCteni:
        return ZpravyDatabaze::SlozkaJenProCteni().arg(QDir::toNativeSeparators(fi.absolutePath()));
    default: return {};
    }
}

}  // namespace

bool JeSouborJet(const QString &path)
{
    return db::isJetFile(path);
}

// Gives the time of the last change with seconds rounded down to an even number and without
// milliseconds: 47 & ~1 is 46, while 46 stays. A missing file or a folder gives an invalid date.
QDateTime DatumSouboru(const QString &path)
{
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isDir())
        return {};
    QDateTime t = fi.lastModified();
    const QTime cas = t.time();
    t.setTime(QTime(cas.hour(), cas.minute(), cas.second() & ~1));
    return t;
}

// Recognises leftovers by the name VytvoritDatabazi builds. From ".Filmy.mdb.4711.k3x9.tmp" it
// takes 4711 and deletes the file only when no process of that number runs, so a catalogue another
// running program is just creating stays. A journal counts as a file of its own in the result.
int OdstranitNedokonceneKatalogy(const QString &folder)
{
    static const QRegularExpression vzor(QStringLiteral(R"(^\..+\.([0-9]+)\.[0-9a-z]+\.tmp(-journal)?$)"));
    int odstraneno = 0;
    QDir dir(folder);
    // The names begin with a dot, so without QDir::Hidden the listing would leave them out.
    for (const QString &jmeno : dir.entryList({QStringLiteral(".*.tmp"), QStringLiteral(".*.tmp-journal")},
                                              QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = vzor.match(jmeno);
        // The removal comes last in the condition, so a file that could not be deleted is not
        // counted.
        if (m.hasMatch() && !Paths::processIsAlive(m.captured(1).toLongLong()) && dir.remove(jmeno))
            ++odstraneno;
    }
    return odstraneno;
}

// Creates an empty catalogue but does not open it. The file is built, committed and closed under a
// temporary name and only then renamed; a failure is reported by false alone, without a message or
// an exception.
bool VytvoritDatabazi(const QString &path)
{
    Databaze::ObnovitMiniatury = true;
    TDM &dm = *DM;
    const QFileInfo cil(path);
    // A link whose target is missing does not count as existing, yet it occupies the name, hence
    // the second test.
    if (cil.exists() || cil.isSymLink())
        return false;
    // Built under a name of its own, so a failure never leaves a partial catalogue behind.
    // The process id in it lets a later start remove it should this one end midway.
    const QString docasny = cil.absolutePath() + QStringLiteral("/.") + cil.fileName() + QLatin1Char('.')
                            + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.')
                            + QString::number(QRandomGenerator::global()->generate64(), 36)
                            + QStringLiteral(".tmp");
    db::Connection &c = dm.ADOConnectionZalozitDB;
    bool hotovo = false;
    try {
        const QString cs = Databaze::RetezecPripojeniSchematu(docasny);
        dm.ADOXCatalogZalozitDB.Create(cs);
        c.Close();
        c.setConnectionString(cs);
        c.setLoginPrompt(false);
        dm.ADOCommandZalozitDB.setConnection(&c);
        c.Open();
        // Tables, indexes and the settings row share one transaction, so an error at any of them
        // undoes them together.
        c.BeginTrans();
        for (const Schema::Tabulka &t : Schema::Tabulky()) {
            dm.ADOCommandZalozitDB.CommandText = Schema::PrikazVytvoreni(t);
            dm.ADOCommandZalozitDB.Execute();
        }
        // Indexes follow in a pass of their own, once every table they could refer to is there.
        for (const QString &t : Schema::PoradiIndexu()) {
            dm.ADOCommandZalozitDB.CommandText = Schema::PrikazIndexu(t);
            dm.ADOCommandZalozitDB.Execute();
        }
        // The settings row goes in on the schema connection, leaving the settings row of a
        // catalogue that is open meanwhile untouched.
        {
            db::Query nastaveni(&c);
            nastaveni.setSQL(QStringLiteral("SELECT * FROM Nastaveni_DB"));
            nastaveni.Open();
            nastaveni.Append();
            // NacistDatabazi reads this version back when it decides whether the file is upgraded,
            // accepted or refused.
            nastaveni.FieldByName(QStringLiteral("Verze_programu")).setAsString(Schema::VerzeNoveDatabaze);
            nastaveni.FieldByName(QStringLiteral("Ulozeni_obrazku")).setAsString(Databaze::AdresarObrazku);
            nastaveni.Post();
            nastaveni.Close();
        }
        c.CommitTrans();
        // Closed before the rename, so no connection still works under the temporary name when the
        // file gets its final one.
        c.Close();
        hotovo = presunoutBezPrepsani(docasny, path);
    } catch (const std::exception &) {
        // The rollback may fail as well; its error is swallowed so that the temporary files below
        // are still removed.
        try {
            if (c.Connected() && c.InTransaction())
                c.RollbackTrans();
        } catch (...) {
        }
    }
    c.Close();
    // Also reached when the catalogue was built but its name had been taken meanwhile; the
    // finished temporary file then goes too.
    if (!hotovo) {
        QFile::remove(docasny);
        QFile::remove(docasny + QStringLiteral("-journal"));
    }
    return hotovo;
}

// The path is passed by reference because a refused version clears it, which the caller reads as
// "not opened". Other failures disconnect everything and are thrown on.
void NacistDatabazi(QString &path)
{
    TDM &dm = *DM;
    IHlavniOkno *okno = dm.HlavniOkno;
    ulozitPoznamkyOtevrene(dm);
    if (okno)
        okno->NastavitDatumSouboru(DateHelper::formatDateTime(DatumSouboru(path)));
    QString prevod;   // what a conversion of a Windows catalogue tells the user once it is open
    try {
        // A pipe or a device is nothing to open: reading it may wait for ever.
        if (const QFileInfo fi(path); fi.exists() && !fi.isFile())
            throw ChybaDatabaze(ZpravyDatabaze::NeniSoubor() + QLatin1Char(' ') + path);
        if (const qsizetype delka = QFile::encodeName(QFileInfo(path).absoluteFilePath()).size();
            delka > kNejdelsiCesta)
            throw ChybaDatabaze(ZpravyDatabaze::CestaPrilisDlouha().arg(delka).arg(kNejdelsiCesta) + QLatin1Char(' ')
                                + path);
        // The Windows program's lock file is not ours to take over.
        if (QString zamek; JeSouborJet(path) && CatalogueConversion::HeldByWindowsProgram(path, &zamek))
            throw ChybaDatabaze(ZpravyDatabaze::DrziWindows() + QLatin1Char(' ') + zamek);
        // Zamknout fills this with the holder of the lock, which the message then names.
        QString drzitel;
        if (!dm.ZamekDatabaze.Zamknout(path, &drzitel))
            throw ChybaDatabaze(ZpravyDatabaze::OtevrenaJinde() + QLatin1Char(' ') + drzitel);
        // A restore cut off midway is undone before the catalogue is looked at.
        backup::recoverInterruptedRestore(path);
        // Tested only after the recovery, since undoing a restore may put the file back under its
        // name.
        if (!QFileInfo(path).isFile())
            throw ChybaDatabaze(ZpravyDatabaze::Neexistuje() + QLatin1Char(' ') + path);
        if (JeSouborJet(path)) {
            // The refusal is only noted in the handler; closing and the dialog run after it,
            // outside exception handling.
            bool odmitnuta = false;
            try {
                prevod = CatalogueConversion::OfferConversion(path);
            } catch (const CatalogueConversion::VersionRefused &) {
                odmitnuta = true;
            }
            if (odmitnuta) {
                // Clears the path without asking. The notes were already saved at the start, so
                // here they are only emptied in the window.
                UzavritDatabazi(path, false, true, false);
                TaskMessage(oknoDialogu(), TaskIcon::Warning, DatabazeText(QStringLiteral("sVarovani")),
                            DatabazeText(QStringLiteral("sNeplatnaVerzeDatabaze")));
                if (okno && okno->ZobrazitPanelStatistiky())
                    okno->SpustitStatistiku();
                return;
            }
            // The lock goes with the file now under the name; the original kept its own.
            dm.ZamekDatabaze.Uvolnit();
            // The lock was free for a moment, so another program may have got it; the answer has
            // to be checked again.
            if (!dm.ZamekDatabaze.Zamknout(path, &drzitel))
                throw ChybaDatabaze(ZpravyDatabaze::OtevrenaJinde() + QLatin1Char(' ') + drzitel);
        }

        const QString cs = Databaze::RetezecPripojeni(path);
        Editace::RezimEditaceFilmu.clear();
        Editace::RezimEditaceKnihy.clear();

        // The settings go first and alone, because their row holds the version and the pictures
        // folder on which the rest depends.
        pripojitNastaveni(dm, cs);
        // Cover files of a save cut off midway follow what its transaction left in the file.
        DenikObalu::Obnovit(dm.ADOConnectionNastaveni, path);
        Databaze::ObnovitMiniatury = true;
        Databaze::ObnovitMiniaturyKnihy = true;
        db::Query &nastaveni = dm.ADOQueryNastaveni;
        // Called before and after the upgrade. A settings table without a row gives an empty
        // version instead of an attempt to read a field of no record.
        auto verze = [&] {
            return nastaveni.IsEmpty() ? QString()
                                       : nastaveni.FieldByName(QStringLiteral("Verze_programu")).AsString();
        };
        nastaveni.First();
        Databaze::VerzeDatabaze = verze();
        Databaze::AdresarObrazku = Databaze::SlozkaObrazku(
            nastaveni.IsEmpty() ? QString() : nastaveni.FieldByName(QStringLiteral("Ulozeni_obrazku")).AsString(), path);

        // An upgrade writes: a file that cannot be written says why instead of the engine's refusal.
        if (Databaze::VerzeDatabaze != Schema::AktualniVerze && VerzePrijata(Databaze::VerzeDatabaze))
            if (const QString pricina = PricinaJenProCteni(path); !pricina.isEmpty())
                throw ChybaDatabaze(ZpravyDatabaze::AktualizaceSelhala().arg(Databaze::VerzeDatabaze) + QLatin1Char(' ')
                                    + QDir::toNativeSeparators(path) + QStringLiteral(": ") + pricina);
        ProvestAktualizaci(dm, cs);
        nastaveni.First();
        Databaze::VerzeDatabaze = verze();
        // Decided by what the row says after the upgrade, so a file whose version did not reach
        // the current one is refused below, whatever it was before.
        const bool prijato = Databaze::VerzeDatabaze == Schema::AktualniVerze;

        pripojitNastaveni(dm, cs);
        // Each list has its own connection to the same file; OdpojitDatabaze has to list each of
        // them, and a new one belongs in both places.
        pripojit(dm.ADOConnectionDatabaze, dm.ADOQueryDatabaze, cs);
        pripojit(dm.ADOConnectionKontakty, dm.ADOQueryKontakty, cs);
        pripojit(dm.ADOConnectionPujceni, dm.ADOQueryPujceni, cs);
        pripojit(dm.ADOConnectionRezervace, dm.ADOQueryRezervace, cs);
        pripojit(dm.ADOConnectionCiselnik, dm.ADOQueryCiselnik, cs);
        pripojit(dm.ADOConnectionHerci, dm.ADOQueryHerci, cs);
        pripojit(dm.ADOConnectionHerciFilmy, dm.ADOQueryHerciFilmy, cs);
        pripojit(dm.ADOConnectionDatabazeKnihy, dm.ADOQueryDatabazeKnihy, cs);
        pripojit(dm.ADOConnectionAutori, dm.ADOQueryAutori, cs);

        if (prijato) {
            zobrazitPosledniZalohu(dm);
            if (okno) {
                okno->NastavitPoznamky(QString());
                okno->NastavitPoznamky(nastaveni.FieldByName(QStringLiteral("Poznamky")).AsString());
            }
            otevritSeznamy(dm);
            if (okno) {
                okno->NastavitNazevDatabaze(QFileInfo(path).fileName());
                okno->NastavitStavDatabaze(textStavu(path));
            }
            // Said now, before an edit is typed that no save could keep.
            if (const QString pricina = PricinaJenProCteni(path); !pricina.isEmpty())
                TaskMessage(oknoDialogu(), TaskIcon::Warning, DatabazeText(QStringLiteral("sVarovani")),
                            ZpravyDatabaze::NelzeZapisovat().arg(QDir::toNativeSeparators(path), pricina));
        } else {
            // All the connections opened above are closed again and the lock is released, with the
            // path emptied for the caller.
            UzavritDatabazi(path, false, true, false);
            TaskMessage(oknoDialogu(), TaskIcon::Warning, DatabazeText(QStringLiteral("sVarovani")),
                        DatabazeText(QStringLiteral("sNeplatnaVerzeDatabaze")));
        }
        if (okno && okno->ZobrazitPanelStatistiky())
            okno->SpustitStatistiku();
        if (!prevod.isEmpty())
            TaskMessage(oknoDialogu(), TaskIcon::Information, DatabazeText(QStringLiteral("sInformace")), prevod);
    } catch (...) {
        // A catalogue that failed to open is not left half connected (the caller forgets it).
        OdpojitDatabaze();
        // The text is filled only after a finished conversion, when the file under this name has
        // already been replaced. The user has to learn where the original is even though the
        // opening failed.
        if (!prevod.isEmpty())
            TaskMessage(oknoDialogu(), TaskIcon::Information, DatabazeText(QStringLiteral("sInformace")), prevod);
        // Thrown on with its own type, from which the caller's message takes the reason.
        throw;
    }
}

// Does nothing for an empty path, which stands for no open catalogue. When asked and answered with
// anything but yes, it returns with the catalogue still open, so a caller that passes `ask` cannot
// take the closing for granted.
void UzavritDatabazi(QString &path, bool ask, bool clearPath, bool saveNotes)
{
    if (path.isEmpty())
        return;
    TDM &dm = *DM;
    IHlavniOkno *okno = dm.HlavniOkno;
    if (ask) {
        TaskDialogRequest r;
        r.title = DatabazeText(QStringLiteral("sDotaz"));
        r.text = DatabazeText(QStringLiteral("sZavritDatabazi"));
        r.icon = TaskIcon::Question;
        r.buttons = {{100, DatabazeText(QStringLiteral("sAno")), {}},
                     {101, DatabazeText(QStringLiteral("sNe")), {}}};
        r.defaultButton = 101;
        // Only button 100 continues; "no" is the default.
        if (TaskDialog(oknoDialogu(), r) != 100)
            return;
    }
    // Has to come before OdpojitDatabaze, because the notes are written through the settings query
    // that it closes.
    if (saveNotes)
        ulozitPoznamkyOtevrene(dm);
    else if (okno)
        okno->NastavitPoznamky(QString());
    OdpojitDatabaze();
    // Cleared before the status bar is set below, which then shows its caption without a path.
    if (clearPath)
        path.clear();
    if (okno) {
        okno->VymazatStatistiku();
        okno->VyprazdnitNahled(false);
        okno->VyprazdnitNahled(true);
        okno->NastavitStavDatabaze(textStavu(path));
    }
    Databaze::ObnovitMiniatury = true;
    // Thumbnails are redrawn at once only after a close the user confirmed; otherwise the flag
    // above merely marks them for renewal.
    if (ask) {
        if (okno)
            okno->ObnovitZobrazeneMiniatury(false);
        Databaze::ObnovitMiniaturyKnihy = true;
        if (okno)
            okno->ObnovitZobrazeneMiniatury(true);
    }
}

// Can be called in any state, also after an opening that failed halfway, as it goes through all
// the pairs whether they were opened or not.
void OdpojitDatabaze()
{
    TDM &dm = *DM;
    const std::pair<db::Query *, db::Connection *> poradi[] = {
        {&dm.ADOQueryDatabaze, &dm.ADOConnectionDatabaze},
        {&dm.ADOQueryCiselnik, &dm.ADOConnectionCiselnik},
        {&dm.ADOQueryNastaveni, &dm.ADOConnectionNastaveni},
        {&dm.ADOQueryHerci, &dm.ADOConnectionHerci},
        {&dm.ADOQueryHerciFilmy, &dm.ADOConnectionHerciFilmy},
        {&dm.ADOQueryKontakty, &dm.ADOConnectionKontakty},
        {&dm.ADOQueryPujceni, &dm.ADOConnectionPujceni},
        {&dm.ADOQueryRezervace, &dm.ADOConnectionRezervace},
        {&dm.ADOQueryDatabazeKnihy, &dm.ADOConnectionDatabazeKnihy},
        {&dm.ADOQueryAutori, &dm.ADOConnectionAutori},
        {&dm.ADOQueryDatabazeImport, &dm.ADOConnectionDatabazeImport},
    };
    for (const auto &[q, c] : poradi) {
        // A record still being edited is dropped, not saved, before its query closes.
        if (q->State() == db::DataSetState::dsEdit || q->State() == db::DataSetState::dsInsert)
            q->Cancel();
        q->Close();
        c->Close();
    }
    dm.ADOConnectionZalozitDB.Close();
    // Released after the connections are closed, so another program cannot get the lock while this
    // one still has the file open.
    dm.ZamekDatabaze.Uvolnit();
    seznamyPripojeny = false;
}

// Actors and authors sit on tabs inside the films and books tabs, so both the outer and the inner
// tab have to be shown.
bool JeSeznamZobrazen(SeznamDM s)
{
    const IHlavniOkno *okno = DM ? DM->HlavniOkno : nullptr;
    // Without a window every list counts as shown, so work without one sees them all.
    if (!okno)
        return true;
    auto z = [okno](Zalozka t) { return okno->JeZalozkaZobrazena(t); };
    switch (s) {
    case SeznamDM::Filmy: return z(Zalozka::Filmy);
    case SeznamDM::Herci:
    case SeznamDM::HerciFilmy: return z(Zalozka::Filmy) && z(Zalozka::Herci);
    case SeznamDM::Kontakty: return z(Zalozka::Kontakty);
    case SeznamDM::Pujceni: return z(Zalozka::Pujceni);
    case SeznamDM::Rezervace: return z(Zalozka::Rezervace);
    case SeznamDM::Knihy: return z(Zalozka::Knihy);
    case SeznamDM::Autori: return z(Zalozka::Knihy) && z(Zalozka::Autori);
    }
    return false;
}

// True means that the list can be read, false that no accepted catalogue is bound. A list already
// open is left alone and not read again; an error while opening goes to the caller.
bool OtevritSeznam(SeznamDM s)
{
    if (!DM || !seznamyPripojeny)
        return false;
    const SeznamOtevreni popis = popisSeznamu(*DM, s);
    if (!popis.query.Active())
        otevritPopsany(popis);
    return true;
}

// Can be repeated at will, as OtevritSeznam skips the lists that are already open.
void OtevritZobrazeneSeznamy()
{
    for (const auto &p : PopisySeznamu)
        if (JeSeznamZobrazen(p.seznam))
            OtevritSeznam(p.seznam);
}

// Hands over the query as it is, possibly still closed; call OtevritSeznam first when rows are
// needed.
db::Query &DotazSeznamu(TDM &dm, SeznamDM s)
{
    return popisSeznamu(dm, s).query;
}

// Empty when no catalogue is bound. Whether the list is open is not tested here, so that is for
// the caller to find out; Filmy and HerciFilmy both give "Seznam".
QString TabulkaNeotevrenehoSeznamu(SeznamDM s)
{
    if (!DM || !seznamyPripojeny)
        return {};
    return popisSeznamu(*DM, s).tabulka;
}

void OhlasitChybuOtevreni(QWidget *parent, const std::exception &chyba)
{
    TaskMessage(parent, TaskIcon::Error, DatabazeText(QStringLiteral("sChyba")),
                TextSPricinou(DatabazeText(QStringLiteral("sNepodariloSeOtevritDatabazi")),
                              Texty::PricinaChyby(chyba)));
}

// Finishes what a failed NacistDatabazi began: the connections are already closed there, so what
// remains is to report the error, forget the path and empty the window.
void forgetFailedCatalogue(QWidget *parent, const std::exception &chyba)
{
    OhlasitChybuOtevreni(parent, chyba);
    Databaze::CestaDatabaze.clear();
    if (DM && DM->HlavniOkno) {
        // Nothing of the catalogue shown before stays beside its closed lists.
        DM->HlavniOkno->VymazatStatistiku();
        DM->HlavniOkno->VyprazdnitNahled(false);
        DM->HlavniOkno->VyprazdnitNahled(true);
        DM->HlavniOkno->NastavitPoznamky(QString());
        DM->HlavniOkno->NastavitStavDatabaze(textStavu(QString()));
    }
}

// Passes the shared path itself to NacistDatabazi, so a path emptied there is seen in the return
// value: a refused version gives false without an exception. The previous path is replaced before
// loading, and a failure does not bring it back.
bool OtevritDatabazi(const QString &soubor)
{
    IHlavniOkno *okno = DM->HlavniOkno;
    try {
        Databaze::CestaDatabaze = soubor;
        NacistDatabazi(Databaze::CestaDatabaze);
        if (okno) {
            okno->ObnovitZobrazeneMiniatury(false);
            okno->ObnovitZobrazeneMiniatury(true);
        }
        return !Databaze::CestaDatabaze.isEmpty();
    } catch (const std::exception &e) {
        forgetFailedCatalogue(oknoDialogu(), e);
        return false;
    }
}
