// The main window's update check: new import definitions, then a newer program.
#include "mainwindow/uMainForm.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <atomic>
#include <climits>

#include "mainwindow/ProgramValues.h"
#include "mainwindow/WebUpdateCheck.h"
#include "mainwindow/uKontrolaAktualizace.h"
#include "platform/Paths.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/WebUpdate.h"
#include "settings/Nastaveni.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

namespace {

// Trailing slashes are cut in a loop, so a server stored as "host", "host/" or "host//" gives the
// same "host/tabulon/aktualizace/import.htm" for import.htm.
QString adresaStranky(const QString &server, const char *stranka)
{
    QString s = server.trimmed();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s + QStringLiteral("/tabulon/aktualizace/") + QLatin1String(stranka);
}

// The manual check deletes this whole folder before it starts, so nothing that must outlast a
// check may be kept in it.
QString slozkaAktualizace()
{
    return DocasnyAdresar() + QStringLiteral("Vemdo/Update/");
}

}  // namespace

// Must run before any check, because kontrolaAktualizaci and the callbacks use the label and
// mxWebUpdate without a null test. The two hide timers must exist by then, as they are connected
// here. The label and mxWebUpdate are children of the form, which deletes them.
void TmainForm::vytvoritAktualizaci()
{
    StatusBarLabelItemAktualizace = new QLabel(this);
    StatusBarLabelItemAktualizace->setObjectName(QStringLiteral("StatusBarLabelItemAktualizace"));
    statusBar()->addWidget(StatusBarLabelItemAktualizace, 0);
    StatusBarLabelItemAktualizace->hide();

    mxWebUpdate = new TmxWebUpdate(this);
    mxWebUpdate->setObjectName(QStringLiteral("mxWebUpdate"));
    mxWebUpdate->OnBeforeGetInfo = [this] { mxWebUpdateBeforeGetInfo(); };
    mxWebUpdate->OnAfterGetInfo = [this] { mxWebUpdateAfterGetInfo(); };
    mxWebUpdate->OnNoUpdateFound = [this] { mxWebUpdateNoUpdateFound(); };
    // Keeps the first error of the two passes. A null m_chybaServeru means "no error", so a null
    // message is stored as an empty but non-null string; otherwise the isNull test at the end of
    // kontrolaAktualizaci would miss the failure.
    mxWebUpdate->OnInfoError = [this](const QString &chyba) {
        if (m_chybaServeru.isNull())
            m_chybaServeru = chyba.isNull() ? QStringLiteral("") : chyba;
    };
    mxWebUpdate->OnUpdateAvailable = [this](const QString &current, bool &mayUpdate, const QString &offered) {
        mxWebUpdateUpdateAvailable(current, mayUpdate, offered);
    };
    mxWebUpdate->OnBeforeShowInfo = [this](bool &show) { mxWebUpdateBeforeShowInfo(show); };
    mxWebUpdate->OnClientFileExists = [this](const QString &name, bool &overwrite) {
        mxWebUpdateClientFileExists(name, overwrite);
    };
    mxWebUpdate->OnAfterDownload = [this](bool ok, const QString &path, const QString &error) {
        mxWebUpdateAfterDownload(ok, path, error);
    };
    connect(TimerAktualizaceImport, &QTimer::timeout, this, &TmainForm::TimerAktualizaceImportTimer);
    connect(TimerAktualizace, &QTimer::timeout, this, &TmainForm::TimerAktualizaceTimer);
}

void TmainForm::aAktualizaceExecute()
{
    // Dialogs and the unpacking keep the event loop running, so the command can arrive again
    // during a check; a second one would overwrite the shared pass state.
    if (m_aktualizaceBezi)
        return;
    // The callbacks choose between dialogs and the status bar by this flag, so it has to stay set
    // until kontrolaAktualizaci returns.
    RucniKontrolaAktualizace = true;
    // A manual check starts without leftovers of earlier downloads; kontrolaAktualizaci creates
    // the folder again.
    QDir(slozkaAktualizace()).removeRecursively();
    kontrolaAktualizaci();
    RucniKontrolaAktualizace = false;
}

void TmainForm::TimerKontrolaAktualizaceTimer()
{
    // Stopped before the tests, so a start that finds checking switched off or already under way
    // is not tried again by this timer.
    TimerKontrolaAktualizace->stop();
    if (!Nastaveni.KontrolovatAktualizace || m_aktualizaceBezi)
        return;
    kontrolaAktualizaci();
}

// Runs two passes over the one mxWebUpdate, definitions first and the program second.
// KontrolaImportu tells the shared callbacks which pass they serve, so it must be set before each
// CheckForUpdate.
void TmainForm::kontrolaAktualizaci()
{
    m_aktualizaceBezi = true;
    // Clears the running flag on every way out, the early return below included; a flag left set
    // would block all later checks.
    struct Konec {
        bool &bezi;
        ~Konec() { bezi = false; }
    } konec{m_aktualizaceBezi};

    const QString slozka = slozkaAktualizace();
    if (!QDir().mkpath(slozka)) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    Texty::str(u"sSlozkuAktualizaceNelzeVytvorit") + QLatin1Char(' ') + slozka);
        return;
    }
    mxWebUpdate->InfoCaption = Texty::str(u"sAktualizace") + QLatin1Char(' ') + Texty::str(u"sTitulek")
                               + QLatin1Char(' ') + Program::VerzeProgramu;
    mxWebUpdate->TargetFolder = slozka;

    KontrolaImportu = true;
    // Results of an earlier check are dropped here, or an old failure would be reported again
    // after this one.
    m_chybaServeru = QString();
    m_nabizenyImport.clear();
    m_chybaImportu.clear();
    mxWebUpdate->OpenDownloadAddress = false;
    // The definitions' version comes from the settings, where mxWebUpdateAfterDownload writes it
    // after a package has been taken over.
    mxWebUpdate->ProductInfo.Version = Nastaveni.vImport;
    mxWebUpdate->ProductInfo.URL = adresaStranky(Nastaveni.UpdateServer, "import.htm");
    mxWebUpdate->CheckForUpdate();

    // Has to change before the second CheckForUpdate: with the flag still set,
    // mxWebUpdateUpdateAvailable would accept a new program without asking the user.
    KontrolaImportu = false;
    mxWebUpdate->OpenDownloadAddress = true;
    // Read from the running executable itself, so no stored number has to be kept in step with the
    // program.
    mxWebUpdate->ProductInfo.Version = VerzeSouboru(QCoreApplication::applicationFilePath());
    mxWebUpdate->ProductInfo.URL = adresaStranky(Nastaveni.UpdateServer, "update.htm");
    mxWebUpdate->CheckForUpdate();

    // Asked for, the check says when the server gave no answer; at start it stays quiet.
    if (RucniKontrolaAktualizace && !m_chybaServeru.isNull())
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    TextSPricinou(Texty::str(u"sServerAktualizaciNedostupny"), m_chybaServeru));
    // The program pass's texts took the status bar meanwhile; a failed package outranks them.
    if (!RucniKontrolaAktualizace && !m_chybaImportu.isEmpty()) {
        // The program pass may have started this timer for its own text, and it would hide the
        // failure message too early. Starting the import timer afresh gives the message a full
        // interval.
        TimerAktualizace->stop();
        zobrazitStavAktualizace(m_chybaImportu);
        TimerAktualizaceImport->start();
    }
}

void TmainForm::zobrazitStavAktualizace(const QString &text)
{
    StatusBarLabelItemAktualizace->setText(text);
    StatusBarLabelItemAktualizace->show();
}

void TmainForm::mxWebUpdateBeforeGetInfo()
{
    const QString text = Texty::str(KontrolaImportu ? u"sKontrolaAktualizaceImport" : u"sKontrolaAktualizace");
    if (RucniKontrolaAktualizace) {
        // The form is created at the first manual check and reused by later passes and checks.
        if (!FormKontrolaAktualizace)
            FormKontrolaAktualizace = new TFormKontrolaAktualizace(this);
        FormKontrolaAktualizace->Zobrazit(text);
    } else {
        zobrazitStavAktualizace(text);
        // Covers the later "up to date" text of the import pass too, for which
        // mxWebUpdateNoUpdateFound starts no timer.
        if (KontrolaImportu)
            TimerAktualizaceImport->start();
    }
}

void TmainForm::mxWebUpdateAfterGetInfo()
{
    if (RucniKontrolaAktualizace) {
        if (FormKontrolaAktualizace)
            FormKontrolaAktualizace->close();
    } else {
        StatusBarLabelItemAktualizace->hide();
    }
}

void TmainForm::mxWebUpdateNoUpdateFound()
{
    const QString text = Texty::str(KontrolaImportu ? u"sPouzivateAktualniVerziImport" : u"sPouzivateAktualniVerzi");
    if (RucniKontrolaAktualizace) {
        TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"), text);
    } else {
        zobrazitStavAktualizace(text);
        if (!KontrolaImportu)
            TimerAktualizace->start();
    }
}

// Answers through mayUpdate: definitions are accepted silently, a program only after the user
// agrees.
void TmainForm::mxWebUpdateUpdateAvailable(const QString &current, bool &mayUpdate, const QString &offered)
{
    if (KontrolaImportu) {
        // Taken over only once the package is installed.
        m_nabizenyImport = offered;
        mayUpdate = true;
        return;
    }
    TaskDialogRequest r;
    r.title = Texty::str(u"sInformace");
    r.text = Texty::str(u"sPouzivateVerzi") + QLatin1Char(' ') + current + QLatin1Char('\n')
             + Texty::str(u"sJeDostupnaVerze") + QLatin1Char(' ') + offered + QStringLiteral(" \n")
             + Texty::str(u"sPrejeteSiProvestAktualizaciProgramu");
    r.icon = TaskIcon::Information;
    r.buttons = {{100, Texty::str(u"sAno"), {}}, {101, Texty::str(u"sNe"), {}}};
    r.defaultButton = 100;
    // Any result other than the Yes button's 100 counts as a refusal.
    mayUpdate = TaskDialog(this, r) == 100;
}

void TmainForm::mxWebUpdateBeforeShowInfo(bool &show)
{
    if (KontrolaImportu) {
        show = false;
        return;
    }
    // The server's run parameters decide only when they are exactly "true" or "false"; with any
    // other text `show` keeps the value the caller gave it.
    const QString parametry = mxWebUpdate->Info().runParameters;
    if (parametry == QLatin1String("true"))
        show = true;
    else if (parametry == QLatin1String("false"))
        show = false;
}

void TmainForm::mxWebUpdateClientFileExists(const QString &, bool &overwrite)
{
    // A check at start does not empty the folder, so a package from an earlier check may still lie
    // there; it is replaced without a question.
    overwrite = true;
}

namespace {

// A package of thousands of entries unpacks on a pool thread; the window answers and shows
// how far it got.
UnpackResult rozbalitDefinice(QWidget *okno, const QString &zip, const QString &slozka)
{
    // Written by the pool thread and read by the window's timer, hence atomic. The worker holds
    // references to these locals and the parameters, so the function must not return before it
    // ends; result() at the end ensures that.
    std::atomic<qint64> hotovo{0}, celkem{0};
    auto vysledek = QtConcurrent::run([&] {
        return UnpackDefinitions(zip, slozka, 4 * 1024 * 1024, [&](qint64 d, qint64 c) {
            celkem = c;
            hotovo = d;
        });
    });
    // A package that is already unpacked needs no dialog and no event loop.
    if (!vysledek.isFinished()) {
        QProgressDialog prubeh(Texty::str(u"sRozbalujiSoubor"), QString(), 0, 0, okno);
        prubeh.setWindowModality(Qt::ApplicationModal);
        prubeh.setMinimumDuration(500);
        QEventLoop smycka;
        QFutureWatcher<UnpackResult> hlidac;
        // Connected before setFuture, so that the end of the work cannot be missed.
        QObject::connect(&hlidac, &QFutureWatcherBase::finished, &smycka, &QEventLoop::quit);
        QTimer stav;
        QObject::connect(&stav, &QTimer::timeout, [&] {
            // The counts are 64-bit and the dialog takes int, so a total of 3,000,000,000 is shown
            // as 2,147,483,647. Until the first report the total is 0, which the dialog shows as a
            // busy bar.
            prubeh.setMaximum(int(qMin<qint64>(celkem, INT_MAX)));
            prubeh.setValue(int(qMin<qint64>(hotovo, INT_MAX)));
        });
        stav.start(100);
        hlidac.setFuture(vysledek);
        if (!vysledek.isFinished())
            smycka.exec();
    }
    return vysledek.result();
}

} // namespace

// Only the definitions pass has work here. A successful download is unpacked beside the package
// and installed; a failed download or unpacking ends in one shared error text.
void TmainForm::mxWebUpdateAfterDownload(bool ok, const QString &path, const QString &error)
{
    if (!KontrolaImportu)
        return;
    QString chyba = error;
    if (ok) {
        const QString slozka = QFileInfo(path).absolutePath() + QLatin1Char('/');
        const UnpackResult rozbaleni = rozbalitDefinice(this, path, slozka);
        // The package goes whether or not it unpacked, and before the definitions are installed
        // from the same folder.
        QFile::remove(path);
        if (rozbaleni.ok) {
            InstallDefinitions(slozka, Paths::dataRoot() + QStringLiteral("Import/"),
                               Paths::programDir() + QStringLiteral("Import/"),
                               VerzeSouboru(QCoreApplication::applicationFilePath()));
            // Reached only after unpacking succeeded, so after a failure the next check still
            // compares with the old version. An empty offer leaves the stored version alone.
            if (!m_nabizenyImport.isEmpty())
                Nastaveni.vImport = m_nabizenyImport;
            return;
        }
        chyba = Texty::PricinaZapisu(slozka, rozbaleni.error);
    } else if (!path.isEmpty() && Texty::PlnyDisk(path)) {
        // On a full disk the cause built from the path replaces the bare download error.
        chyba = Texty::PricinaZapisu(path, chyba);
    }
    const QString text = Texty::str(u"sAktualizaceImportuSelhala") + QLatin1Char(' ') + chyba;
    if (RucniKontrolaAktualizace) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), text);
    } else {
        // Kept besides being shown, because the program pass that follows overwrites the label and
        // kontrolaAktualizaci then puts this text back.
        m_chybaImportu = text;
        zobrazitStavAktualizace(text);
        TimerAktualizaceImport->start();
    }
}

void TmainForm::TimerAktualizaceImportTimer()
{
    // Stopped so that a repeating timer cannot later hide a text set by another step; both timers
    // share the one label.
    TimerAktualizaceImport->stop();
    StatusBarLabelItemAktualizace->hide();
}

void TmainForm::TimerAktualizaceTimer()
{
    TimerAktualizace->stop();
    StatusBarLabelItemAktualizace->hide();
}
