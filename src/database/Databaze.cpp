#include "database/Databaze.h"

#include "database/AktualizaceSchematu.h"
#include "database/BackupRestore.h"
#include "database/DatabazeText.h"
#include "database/Editace.h"
#include "database/Schema.h"
#include "database/StavDotazu.h"
#include "database/Statistika.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/Paths.h"
#include "platform/TaskDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <optional>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace Databaze {

QString RetezecPripojeni(const QString &path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + db::Connection::quoteValue(path)
           + QStringLiteral(";Persist Security Info=False");
}

QString RetezecPripojeniSchematu(const QString &path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + db::Connection::quoteValue(path)
           + QStringLiteral(";Jet OLEDB:Engine Type=5");
}

}  // namespace Databaze

namespace {

QWidget *oknoDialogu()
{
    return DM && DM->HlavniOkno ? DM->HlavniOkno->Okno() : nullptr;
}

// Gives the new file its name only when that name is still free.
bool presunoutBezPrepsani(const QString &z, const QString &na)
{
    const QByteArray a = QFile::encodeName(z), b = QFile::encodeName(na);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: a hard link fails on an existing name as well.
    if (::link(a.constData(), b.constData()) == 0) {
        ::unlink(a.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    return !QFileInfo::exists(na) && QFile::rename(z, na);
}

void pripojit(db::Connection &c, db::Query &q, const QString &cs)
{
    c.Close();
    c.setLoginPrompt(false);
    c.setConnectionString(cs);
    q.setConnection(&c);
    c.Open();
}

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
    if (!dm.HlavniOkno || !q.Active() || q.IsEmpty())
        return;
    try {
        q.First();
        const QString poznamky = dm.HlavniOkno->Poznamky();
        if (q.FieldByName(QStringLiteral("Poznamky")).AsString() == poznamky)
            return;
        q.Edit();
        q.FieldByName(QStringLiteral("Poznamky")).setAsString(poznamky);
        q.Post();
    } catch (const std::exception &e) {
        if (q.Active() && q.State() != db::DataSetState::dsBrowse)
            q.Cancel();
        TaskMessage(oknoDialogu(), TaskIcon::Error, DatabazeText(QStringLiteral("sChyba")),
                    QString::fromUtf8(e.what()));
    }
}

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

void otevritSeznamy(TDM &dm)
{
    IHlavniOkno *okno = dm.HlavniOkno;
    const SeznamOtevreni seznamy[] = {
        {SeznamDM::Filmy, Seznam::Filmy, dm.ADOQueryDatabaze, dm.DataSourceDatabaze, QStringLiteral("Seznam")},
        {SeznamDM::Herci, Seznam::Herci, dm.ADOQueryHerci, dm.DataSourceHerci, QStringLiteral("Ciselnik_Hlavni_role")},
        {SeznamDM::HerciFilmy, std::nullopt, dm.ADOQueryHerciFilmy, dm.DataSourceHerciFilmy, QStringLiteral("Seznam")},
        {SeznamDM::Kontakty, Seznam::Kontakty, dm.ADOQueryKontakty, dm.DataSourceKontakty, QStringLiteral("Kontakty")},
        {SeznamDM::Pujceni, Seznam::Pujceni, dm.ADOQueryPujceni, dm.DataSourcePujceni, QStringLiteral("Pujceni")},
        {SeznamDM::Rezervace, Seznam::Rezervace, dm.ADOQueryRezervace, dm.DataSourceRezervace, QStringLiteral("Rezervace")},
        {SeznamDM::Knihy, Seznam::Knihy, dm.ADOQueryDatabazeKnihy, dm.DataSourceDatabazeKnihy, QStringLiteral("SeznamKnih")},
        {SeznamDM::Autori, Seznam::Autori, dm.ADOQueryAutori, dm.DataSourceAutori, QStringLiteral("Ciselnik_Autor")},
    };
    for (const SeznamOtevreni &s : seznamy) {
        if (s.seznam == SeznamDM::Autori && okno)
            okno->NastavitPujcenoPolozek(QStringLiteral("0"));
        if (okno)
            okno->PripojitSeznam(s.seznam, &s.zdroj);
        s.zdroj.setDataSet(&s.query);
        const QString razeni = s.stav ? StavDotazu[*s.stav].KlauzuleRazeni : QString();
        PozastaveniZobrazeni pozastaveni(s.query);
        s.query.Close();
        s.query.setSQL(QStringLiteral("SELECT * FROM ") + s.tabulka
                       + (razeni.isEmpty() ? QString() : QLatin1Char(' ') + razeni));
        s.query.Open();
    }
}

void zobrazitPosledniZalohu(TDM &dm)
{
    if (IHlavniOkno *okno = dm.HlavniOkno) {
        const PosledniZaloha z = NacistPosledniZalohu(dm, okno->UpozornitNaZalohuStarsi());
        okno->NastavitPosledniZalohu(z.text, z.cervene);
    }
}

}  // namespace

bool JeSouborJet(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray hlavicka = f.read(19);
    return hlavicka.size() == 19 && hlavicka.mid(4, 15) == "Standard Jet DB";
}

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

int OdstranitNedokonceneKatalogy(const QString &folder)
{
    static const QRegularExpression vzor(QStringLiteral(R"(^\..+\.([0-9]+)\.[0-9a-z]+\.tmp(-journal)?$)"));
    int odstraneno = 0;
    QDir dir(folder);
    for (const QString &jmeno : dir.entryList({QStringLiteral(".*.tmp"), QStringLiteral(".*.tmp-journal")},
                                              QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = vzor.match(jmeno);
        if (m.hasMatch() && !Paths::processIsAlive(m.captured(1).toLongLong()) && dir.remove(jmeno))
            ++odstraneno;
    }
    return odstraneno;
}

bool VytvoritDatabazi(const QString &path)
{
    Databaze::ObnovitMiniatury = true;
    TDM &dm = *DM;
    const QFileInfo cil(path);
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
        c.BeginTrans();
        for (const Schema::Tabulka &t : Schema::Tabulky()) {
            dm.ADOCommandZalozitDB.CommandText = Schema::PrikazVytvoreni(t);
            dm.ADOCommandZalozitDB.Execute();
        }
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
            nastaveni.FieldByName(QStringLiteral("Verze_programu")).setAsString(Schema::VerzeNoveDatabaze);
            nastaveni.FieldByName(QStringLiteral("Ulozeni_obrazku")).setAsString(Databaze::AdresarObrazku);
            nastaveni.Post();
            nastaveni.Close();
        }
        c.CommitTrans();
        c.Close();
        hotovo = presunoutBezPrepsani(docasny, path);
    } catch (const std::exception &) {
        try {
            if (c.Connected() && c.InTransaction())
                c.RollbackTrans();
        } catch (...) {
        }
    }
    c.Close();
    if (!hotovo) {
        QFile::remove(docasny);
        QFile::remove(docasny + QStringLiteral("-journal"));
    }
    return hotovo;
}

void NacistDatabazi(QString &path)
{
    TDM &dm = *DM;
    IHlavniOkno *okno = dm.HlavniOkno;
    ulozitPoznamkyOtevrene(dm);
    if (okno)
        okno->NastavitDatumSouboru(DateHelper::formatDateTime(DatumSouboru(path)));
    try {
        QString drzitel;
        if (!dm.ZamekDatabaze.Zamknout(path, &drzitel))
            throw ChybaDatabaze(ZpravyDatabaze::OtevrenaJinde() + QLatin1Char(' ') + drzitel);
        // A restore cut off midway is undone before the catalogue is looked at.
        backup::recoverInterruptedRestore(path);
        if (!QFileInfo(path).isFile())
            throw ChybaDatabaze(ZpravyDatabaze::Neexistuje() + QLatin1Char(' ') + path);
        if (JeSouborJet(path))
            throw ChybaDatabaze(ZpravyDatabaze::ProWindows() + QLatin1Char(' ') + path);

        const QString cs = Databaze::RetezecPripojeni(path);
        Editace::RezimEditaceFilmu.clear();
        Editace::RezimEditaceKnihy.clear();

        pripojitNastaveni(dm, cs);
        Databaze::ObnovitMiniatury = true;
        Databaze::ObnovitMiniaturyKnihy = true;
        db::Query &nastaveni = dm.ADOQueryNastaveni;
        auto verze = [&] {
            return nastaveni.IsEmpty() ? QString()
                                       : nastaveni.FieldByName(QStringLiteral("Verze_programu")).AsString();
        };
        nastaveni.First();
        Databaze::VerzeDatabaze = verze();
        Databaze::AdresarObrazku = nastaveni.IsEmpty()
                                       ? QString()
                                       : nastaveni.FieldByName(QStringLiteral("Ulozeni_obrazku")).AsString();

        ProvestAktualizaci(dm, cs);
        nastaveni.First();
        Databaze::VerzeDatabaze = verze();
        const bool prijato = Databaze::VerzeDatabaze == Schema::AktualniVerze;

        pripojitNastaveni(dm, cs);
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
        } else {
            UzavritDatabazi(path, false, true, false);
            TaskMessage(oknoDialogu(), TaskIcon::Warning, DatabazeText(QStringLiteral("sVarovani")),
                        DatabazeText(QStringLiteral("sNeplatnaVerzeDatabaze")));
        }
        if (okno && okno->ZobrazitPanelStatistiky())
            okno->SpustitStatistiku();
    } catch (...) {
        // A catalogue that failed to open is not left half connected (the caller forgets it).
        OdpojitDatabaze();
        throw;
    }
}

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
        if (TaskDialog(oknoDialogu(), r) != 100)
            return;
    }
    if (saveNotes)
        ulozitPoznamkyOtevrene(dm);
    else if (okno)
        okno->NastavitPoznamky(QString());
    OdpojitDatabaze();
    if (clearPath)
        path.clear();
    if (okno) {
        okno->VymazatStatistiku();
        okno->VyprazdnitNahled(false);
        okno->VyprazdnitNahled(true);
        okno->NastavitStavDatabaze(textStavu(path));
    }
    Databaze::ObnovitMiniatury = true;
    if (ask) {
        if (okno)
            okno->ObnovitZobrazeneMiniatury(false);
        Databaze::ObnovitMiniaturyKnihy = true;
        if (okno)
            okno->ObnovitZobrazeneMiniatury(true);
    }
}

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
        if (q->State() == db::DataSetState::dsEdit || q->State() == db::DataSetState::dsInsert)
            q->Cancel();
        q->Close();
        c->Close();
    }
    dm.ADOConnectionZalozitDB.Close();
    dm.ZamekDatabaze.Uvolnit();
}

void OhlasitChybuOtevreni(QWidget *parent, const std::exception &chyba)
{
    TaskMessage(parent, TaskIcon::Error, DatabazeText(QStringLiteral("sChyba")),
                TextSPricinou(DatabazeText(QStringLiteral("sNepodariloSeOtevritDatabazi")),
                              QString::fromUtf8(chyba.what())));
}

void forgetFailedCatalogue(QWidget *parent, const std::exception &chyba)
{
    OhlasitChybuOtevreni(parent, chyba);
    Databaze::CestaDatabaze.clear();
    if (DM && DM->HlavniOkno) {
        DM->HlavniOkno->VymazatStatistiku();
        DM->HlavniOkno->NastavitStavDatabaze(textStavu(QString()));
    }
}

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
