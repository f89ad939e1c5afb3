/*
 * Runs the backup and the restore of the catalogue from a modal dialog with two pages. Both
 * commands close the open catalogue, keep its path in CilovaDatabaze and empty
 * Databaze::CestaDatabaze while the backup engine works on the files; reopenTarget then puts the
 * path back, loads the catalogue and reports what went wrong. Engine errors are caught as text
 * first, so a failed step cannot skip the reopening. The work blocks this thread, so the engine's
 * callbacks write into the progress window and repaint it directly. FormActivate sets the controls
 * on each show according to whether a catalogue is open.
 */
#include "databasewindows/uZalohaDatabaze.h"

#include "database/ArchivSlozky.h"
#include "database/BackupRestore.h"
#include "database/Databaze.h"
#include "database/Statistika.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uStatus.h"
#include "platform/DateHelper.h"
#include "widgets/DialogHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/db/Compaction.h"
#include "texts/Texty.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

TFormZalohaDatabaze *FormZalohaDatabaze = nullptr;
QString TFormZalohaDatabaze::PosledniAdresar;
QString TFormZalohaDatabaze::CilovaDatabaze;

namespace {

QString form(const char16_t *key) { return Texty::text(u"FORMZALOHADATABAZE", key); }

// Null both while the data module does not exist and while it has no main window set, so callers
// test the result before using it.
IHlavniOkno *hlavniOkno() { return DM ? DM->HlavniOkno : nullptr; }

// The text of the error a step of the work ended with; empty when it went through.
QString failureOf(const std::function<void()> &step)
{
    // The empty string stands for success, so a step has to throw with a non-empty message to
    // count as failed. Exceptions not derived from std::exception pass through.
    try {
        step();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Both pages: a label over the path field with its browse button, two options
// and the page's command at the right.
void layOutPage(QWidget *page, QLabel *label, QLineEdit *field, QToolButton *browse, QCheckBox *first,
                QCheckBox *second, QPushButton *command)
{
    auto *l = new QGridLayout(page);
    // The path controls take the top of the grid; the options start at row 2 to leave rows 0 and 1
    // to them.
    DialogHelpers::addPathRows(l, 0, label, field, browse);
    l->addWidget(first, 2, 0, 1, 2);
    l->addWidget(second, 3, 0, 1, 2);
    l->addWidget(command, 4, 0, 1, 2, Qt::AlignRight);
    // Row 5 holds nothing and takes up the spare height, which keeps the controls together at the
    // top of the page.
    l->setRowStretch(5, 1);
}

} // namespace

// Builds the controls without any captions: those come from Preloz, which the constructor does not
// call. The object names matter, because other code can find the controls by them.
TFormZalohaDatabaze::TFormZalohaDatabaze(QWidget *owner) : QDialog(owner)
{
    using namespace DialogHelpers;
    setObjectName(QStringLiteral("FormZalohaDatabaze"));
    setModal(true);

    PageControl = new QTabWidget(this);
    TabSheetZalohaDatabaze = addPage(PageControl, "TabSheetZalohaDatabaze");
    TabSheetObnovaDatabaze = addPage(PageControl, "TabSheetObnovaDatabaze");

    QWidget *page = TabSheetZalohaDatabaze;
    LabelZalohovatDatabaziDo = named<QLabel>(page, "LabelZalohovatDatabaziDo");
    EditAdresarZalohaDatabaze = named<QLineEdit>(page, "EditAdresarZalohaDatabaze");
    EditAdresarZalohaDatabazeButton = browseButton(page, "EditAdresarZalohaDatabazeButton");
    CheckBoxZahrnoutNastaveniProgramu = named<QCheckBox>(page, "CheckBoxZahrnoutNastaveniProgramu");
    CheckBoxZahrnoutNastaveniProgramu->setChecked(true);
    CheckBoxSmazatStarsiZalohy = named<QCheckBox>(page, "CheckBoxSmazatStarsiZalohy");
    ButtonZalohaDatabaze = named<QPushButton>(page, "ButtonZalohaDatabaze");
    layOutPage(page, LabelZalohovatDatabaziDo, EditAdresarZalohaDatabaze, EditAdresarZalohaDatabazeButton,
               CheckBoxZahrnoutNastaveniProgramu, CheckBoxSmazatStarsiZalohy, ButtonZalohaDatabaze);

    page = TabSheetObnovaDatabaze;
    LabelObnovitDatabazi = named<QLabel>(page, "LabelObnovitDatabazi");
    EditObnovitDatabazi = named<QLineEdit>(page, "EditObnovitDatabazi");
    EditObnovitDatabaziButton = browseButton(page, "EditObnovitDatabaziButton");
    CheckBoxZahrnoutNastaveniProgramuObnova = named<QCheckBox>(page, "CheckBoxZahrnoutNastaveniProgramuObnova");
    CheckBoxZahrnoutNastaveniProgramuObnova->setChecked(true);
    CheckBoxObnovitDoStavajiciDatabaze = named<QCheckBox>(page, "CheckBoxObnovitDoStavajiciDatabaze");
    CheckBoxObnovitDoStavajiciDatabaze->setChecked(true);
    ButtonObnovaDatabaze = named<QPushButton>(page, "ButtonObnovaDatabaze");
    layOutPage(page, LabelObnovitDatabazi, EditObnovitDatabazi, EditObnovitDatabaziButton,
               CheckBoxZahrnoutNastaveniProgramuObnova, CheckBoxObnovitDoStavajiciDatabaze, ButtonObnovaDatabaze);

    ButtonStorno = named<QPushButton>(this, "ButtonStorno");
    layOut(this, PageControl, nullptr, {ButtonStorno});
    setMinimumWidth(460);

    // The archiver gets the dialog as its parent, which ties its lifetime to the dialog that its
    // handlers capture.
    JvZlibMultiple1 = new TJvZlibMultiple(this);
    JvZlibMultiple1->setObjectName(QStringLiteral("JvZlibMultiple1"));
    JvZlibMultiple1->OnCompressingFile = [this](QObject *, const QString &f) { JvZlibMultiple1CompressingFile(f); };
    // The bool reference is ignored here, so it keeps the value the archiver passed in.
    JvZlibMultiple1->OnDecompressingFile = [this](QObject *, const QString &f, bool &) { JvZlibMultiple1DecompressingFile(f); };
    JvZlibMultiple1->OnProgress = [this](QObject *, int p, int t) { JvZlibMultiple1Progress(p, t); };

    // textChanged fires for setText as well as for typing, so the folder check also runs when
    // FormActivate or the folder picker puts a different text into the field.
    connect(EditAdresarZalohaDatabaze, &QLineEdit::textChanged, this, &TFormZalohaDatabaze::EditAdresarZalohaDatabazeChange);
    connect(EditAdresarZalohaDatabazeButton, &QToolButton::clicked, this,
            &TFormZalohaDatabaze::EditAdresarZalohaDatabazeSubEditButton0Click);
    connect(EditObnovitDatabaziButton, &QToolButton::clicked, this,
            &TFormZalohaDatabaze::EditObnovitDatabaziSubEditButton0Click);
    connect(ButtonZalohaDatabaze, &QPushButton::clicked, this, &TFormZalohaDatabaze::ButtonZalohaDatabazeClick);
    connect(ButtonObnovaDatabaze, &QPushButton::clicked, this, &TFormZalohaDatabaze::ButtonObnovaDatabazeClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormZalohaDatabaze::ButtonStornoClick);
    // Esc closes the dialog as the Storno button does (QDialog's own reject).
}

TFormZalohaDatabaze::~TFormZalohaDatabaze()
{
    // The global pointer is cleared only when it points at this very object; destroying another
    // instance must not drop a dialog that is still in use.
    if (FormZalohaDatabaze == this)
        FormZalohaDatabaze = nullptr;
}

void TFormZalohaDatabaze::Preloz()
{
    setWindowTitle(form(u"FormZalohaDatabaze"));
    // Tab indexes 0 and 1 follow the order of the addPage calls in the constructor; swapping those
    // calls would swap the titles.
    PageControl->setTabText(0, form(u"TabSheetZalohaDatabaze"));
    PageControl->setTabText(1, form(u"TabSheetObnovaDatabaze"));
    LabelZalohovatDatabaziDo->setText(form(u"LabelZalohovatDatabaziDo"));
    EditAdresarZalohaDatabazeButton->setToolTip(form(u"EditAdresarZalohaDatabazeButton"));
    CheckBoxZahrnoutNastaveniProgramu->setText(form(u"CheckBoxZahrnoutNastaveniProgramu"));
    CheckBoxSmazatStarsiZalohy->setText(form(u"CheckBoxSmazatStarsiZalohy"));
    ButtonZalohaDatabaze->setText(form(u"ButtonZalohaDatabaze"));
    // This key is longer than the name of its label, while the other captions use the control's
    // own name as key.
    LabelObnovitDatabazi->setText(form(u"LabelObnovitDatabaziZeSouboru"));
    EditObnovitDatabaziButton->setToolTip(form(u"EditObnovitDatabaziButton"));
    CheckBoxZahrnoutNastaveniProgramuObnova->setText(form(u"CheckBoxZahrnoutNastaveniProgramuObnova"));
    CheckBoxObnovitDoStavajiciDatabaze->setText(form(u"CheckBoxObnovitDoStavajiciDatabaze"));
    ButtonObnovaDatabaze->setText(form(u"ButtonObnovaDatabaze"));
    ButtonStorno->setText(form(u"ButtonStorno"));
}

QString TFormZalohaDatabaze::VychoziAdresarZalohy()
{
    // The data folder is joined without a separator, so it has to end with one: "D:/data/" and
    // "Backup" give "D:/data/Backup/".
    return Program::AdresarDat + Texty::str(u"sVychoziAdresarZaloha") + QLatin1Char('/');
}

void TFormZalohaDatabaze::showEvent(QShowEvent *event)
{
    // Runs on each show, not just the first, so a folder typed earlier is replaced by the default
    // one and the state of the catalogue is looked at afresh.
    QDialog::showEvent(event);
    FormActivate();
}

void TFormZalohaDatabaze::FormActivate()
{
    EditAdresarZalohaDatabaze->setText(VychoziAdresarZalohy());
    // An empty path means that no catalogue is open. The backup controls are then disabled, while
    // the restore stays available because it can go into a new catalogue.
    const bool open = !Databaze::CestaDatabaze.isEmpty();
    for (QWidget *w : {static_cast<QWidget *>(EditAdresarZalohaDatabaze),
                       static_cast<QWidget *>(EditAdresarZalohaDatabazeButton),
                       static_cast<QWidget *>(CheckBoxZahrnoutNastaveniProgramu),
                       static_cast<QWidget *>(CheckBoxSmazatStarsiZalohy),
                       static_cast<QWidget *>(ButtonZalohaDatabaze),
                       static_cast<QWidget *>(CheckBoxObnovitDoStavajiciDatabaze)})
        w->setEnabled(open);
    // With nothing to restore into, the option is also unchecked, so that the disabled box shows
    // what the restore will do: ask for a new catalogue.
    if (!open)
        CheckBoxObnovitDoStavajiciDatabaze->setChecked(false);
}

void TFormZalohaDatabaze::EditAdresarZalohaDatabazeChange()
{
    const QString text = EditAdresarZalohaDatabaze->text();
    // This is only advice: the text stays in the field as typed. ButtonZalohaDatabazeClick tests
    // the folder again and refuses to start with a wrong one.
    if (!QFileInfo(text).isDir())
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"),
                    Texty::str(u"sNeplatnyNazevAdresare") + QStringLiteral("\n\n") + text);
}

QString TFormZalohaDatabaze::chooseFolder(const QString &start)
{
    return QFileDialog::getExistingDirectory(this, Texty::str(u"sVyberAdresare"), start);
}

QString TFormZalohaDatabaze::chooseBackupFile(const QString &start)
{
    return DialogHelpers::chooseExistingFile(this, start, QStringLiteral("(*.bck) (*.bck)"), QStringLiteral("bck"));
}

void TFormZalohaDatabaze::EditAdresarZalohaDatabazeSubEditButton0Click()
{
    // A remembered folder that has since been deleted or unplugged is forgotten, so the picker is
    // not started in a place that does not exist.
    if (!PosledniAdresar.isEmpty() && !QFileInfo(PosledniAdresar).isDir())
        PosledniAdresar.clear();
    const QString chosen = chooseFolder(PosledniAdresar);
    // Cancelling keeps the folder from the last successful choice, and the field is then filled
    // with that one.
    if (!chosen.isEmpty())
        PosledniAdresar = QDir::fromNativeSeparators(chosen);
    QString text = PosledniAdresar + QLatin1Char('/');
    if (text.endsWith(QStringLiteral("//")))
        text.chop(1);   // the root
    // A lone "/" can come from a chosen root folder or from an empty PosledniAdresar. The second
    // test tells them apart, so a real choice of the root is kept.
    if (text == QStringLiteral("/") && PosledniAdresar.isEmpty())
        text = Program::AdresarDat;   // nothing chosen yet
    EditAdresarZalohaDatabaze->setText(text);
}

void TFormZalohaDatabaze::EditObnovitDatabaziSubEditButton0Click()
{
    const QString chosen = chooseBackupFile(VychoziAdresarZalohy());
    if (!chosen.isEmpty())
        EditObnovitDatabazi->setText(chosen);
}

void TFormZalohaDatabaze::ButtonStornoClick()
{
    close();
}

// ------------------------------------------------------------- progress window

void TFormZalohaDatabaze::showStatus(const QString &text, bool bar)
{
    // The window is created on first use and then kept, since hideStatus only hides it. A non-null
    // FormStatus therefore does not mean that work is running.
    if (!FormStatus) {
        FormStatus = new TFormStatus(this);
        FormStatus->Preloz();
    }
    FormStatus->LabelStatus->setText(text);
    FormStatus->ProgressBarStatus->setVisible(bar);
    FormStatus->show();
    // Forced, because the time limit in repaintStatus could otherwise swallow the first drawing of
    // the window when a previous repaint was very recent.
    repaintStatus(true);
}

void TFormZalohaDatabaze::setStatusText(const QString &text)
{
    if (!FormStatus)
        return;
    FormStatus->LabelStatus->setText(text);
    repaintStatus(false);
}

void TFormZalohaDatabaze::hideStatus()
{
    if (FormStatus)
        FormStatus->hide();
}

// The work runs on this thread: repaint by hand, but not for every one of
// thousands of small steps.
void TFormZalohaDatabaze::repaintStatus(bool force)
{
    if (!FormStatus)
        return;
    // At most one unforced repaint per 40 ms: after one at 0 ms, calls at 15 and 30 ms are skipped
    // and one at 45 ms draws. A skipped call loses no data, because the label and the bar already
    // hold the new values and the next repaint shows them.
    if (!force && m_lastPaint.isValid() && m_lastPaint.elapsed() < 40)
        return;
    m_lastPaint.restart();
    FormStatus->repaint();
}

void TFormZalohaDatabaze::JvZlibMultiple1CompressingFile(const QString &fileName)
{
    setStatusText(Texty::str(u"sKompreseSouboru") + QLatin1Char(' ') + QFileInfo(fileName).fileName());
}

void TFormZalohaDatabaze::JvZlibMultiple1DecompressingFile(const QString &fileName)
{
    setStatusText(Texty::str(u"sRozbalujiSoubor") + QLatin1Char(' ') + QFileInfo(fileName).fileName());
}

void TFormZalohaDatabaze::JvZlibMultiple1Progress(int position, int total)
{
    if (!FormStatus)
        return;
    // The maximum goes first, because QProgressBar ignores a value outside its range. The value is
    // clamped too: position 12 of 10 shows as 10, and a negative total gives 0.
    FormStatus->ProgressBarStatus->setMaximum(total);
    FormStatus->ProgressBarStatus->setValue(qBound(0, position, qMax(total, 0)));
    repaintStatus(false);
}

// What the backup engine reports goes to the progress window.
backup::Progress TFormZalohaDatabaze::statusProgress()
{
    // The callbacks capture this dialog, so the returned object must not outlive it. Both commands
    // keep it as a local variable for the length of the call.
    backup::Progress progress;
    progress.status = [this](const QString &key, const QString &name) {
        // The engine passes the key of a text, not the text itself. The name is optional, and the
        // space is added only when there is one.
        setStatusText(Texty::str(key) + (name.isEmpty() ? QString() : QLatin1Char(' ') + name));
    };
    progress.showBar = [this](bool on) {
        if (FormStatus)
            FormStatus->ProgressBarStatus->setVisible(on);
    };
    progress.bar = [this](int position, int maximum) { JvZlibMultiple1Progress(position, maximum); };
    return progress;
}

// Serves two cases: the catalogue did not load, or it loaded but the date of the last backup could
// not be written. Both are handled as a catalogue that cannot be used.
void TFormZalohaDatabaze::reopenFailed(const std::exception &e)
{
    hideStatus();
    forgetFailedCatalogue(this, e);
}

// The target catalogue is opened again whatever happened to the work; false when
// that ends the command: the catalogue did not open, or the work failed (both reported).
bool TFormZalohaDatabaze::reopenTarget(const QString &failure, const char16_t *message)
{
    // Both commands emptied the path before the work began, so it has to be put back from
    // CilovaDatabaze before loading.
    Databaze::CestaDatabaze = CilovaDatabaze;
    try {
        NacistDatabazi(Databaze::CestaDatabaze);
    } catch (const std::exception &e) {
        reopenFailed(e);
        return false;
    }
    // The failure of the work is reported only now, after the catalogue has been loaded, so the
    // user is back in a working program when the message appears.
    if (!failure.isEmpty()) {
        hideStatus();
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), TextSPricinou(Texty::str(message), failure));
        return false;
    }
    // True does not promise an open catalogue: loading can leave the path empty without throwing,
    // so the callers test Databaze::CestaDatabaze once more.
    return true;
}

// ------------------------------------------------------------- backup

void TFormZalohaDatabaze::zapsatPosledniZalohu(const QDate &den)
{
    // The date belongs to the first row of the settings query. The query must be open and have a
    // row, which is why callers come here only after a successful reopenTarget with a non-empty
    // path.
    db::Query &nastaveni = DM->ADOQueryNastaveni;
    nastaveni.First();
    nastaveni.Edit();
    // The field takes a date with a time, so the day is stored as its midnight.
    nastaveni.FieldByName(QStringLiteral("Posledni_zaloha")).setAsDateTime(QDateTime(den, QTime(0, 0)));
    nastaveni.Post();
    // The panel text is worked out after Post, so that it reflects the new date. Without a main
    // window the date is stored all the same.
    if (IHlavniOkno *okno = hlavniOkno()) {
        const PosledniZaloha z = NacistPosledniZalohu(*DM, okno->UpozornitNaZalohuStarsi());
        okno->NastavitPosledniZalohu(z.text, z.cervene);
    }
}

void TFormZalohaDatabaze::ButtonZalohaDatabazeClick()
{
    const QString folder = EditAdresarZalohaDatabaze->text();
    // Tested before anything is closed, so a wrong folder leaves the catalogue open and untouched.
    if (!QFileInfo(folder).isDir()) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    Texty::str(u"sNeplatnyAdresar") + QStringLiteral("\n\n") + folder);
        return;
    }
    if (Databaze::CestaDatabaze.isEmpty())
        return;

    // The order matters: closing needs the path, the copy in CilovaDatabaze must be taken before
    // the path is cleared, and the empty path then tells the rest of the program that no catalogue
    // is open.
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
    CilovaDatabaze = Databaze::CestaDatabaze;
    Databaze::CestaDatabaze.clear();
    showStatus(Texty::str(u"sProbihaZalohaDatabaze") + QLatin1Char(' ') + QFileInfo(CilovaDatabaze).fileName(), false);

    backup::BackupOptions options;
    options.folder = folder;
    options.includeSettings = CheckBoxZahrnoutNastaveniProgramu->isChecked();
    options.deleteOlder = CheckBoxSmazatStarsiZalohy->isChecked();
    options.settingsDir = Program::KorenDat;
    options.programDir = Program::AdresarProgramu;
    options.userDir = Program::KorenDat;
    const backup::Progress progress = statusProgress();

    QStringList leftOut;
    // An error becomes text here instead of leaving the method, because the catalogue was closed
    // above and must be opened again either way. The engine lists the files it left out in
    // leftOut.
    const QString failure =
        failureOf([&] { backup::makeBackup(CilovaDatabaze, options, *JvZlibMultiple1, progress, &leftOut); });
    if (!reopenTarget(failure, u"sZalohaSeNezdarila"))
        return;
    if (Databaze::CestaDatabaze.isEmpty()) {   // refused on opening, already reported
        hideStatus();
        return;
    }
    try {
        // Written after the archive is finished, so the copy inside the archive does not carry
        // this date. The restore command sets a date of its own for that reason.
        zapsatPosledniZalohu(QDate::currentDate());
    } catch (const std::exception &e) {
        reopenFailed(e);
        return;
    }
    hideStatus();
    // A backup with files left out still counts as made and its date is already recorded. The
    // warning with their names takes the place of the message about completion.
    if (!leftOut.isEmpty()) {
        QStringList names;
        for (const QString &f : std::as_const(leftOut))
            names << QDir::toNativeSeparators(f);
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"),
                    Texty::str(u"sZalohaVynechaneObaly") + QStringLiteral("\n\n") + names.join(QLatin1Char('\n')));
        return;
    }
    TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"), Texty::str(u"sZalohaBylaDokoncena"));
}

// ------------------------------------------------------------- restore

void TFormZalohaDatabaze::createNewCatalogue()
{
    // Without an owner, or without that action in it, nothing happens. The path then stays as it
    // was, which the restore command reads as cancelled.
    QWidget *owner = parentWidget();
    if (QAction *a = owner ? owner->findChild<QAction *>(QStringLiteral("aVytvoritNovouDatabazi")) : nullptr)
        a->trigger();
}

void TFormZalohaDatabaze::restartProgram()
{
    // The program ends only when the new start has been arranged; otherwise it keeps running.
    if (backup::restartAfterExit())
        QCoreApplication::exit(0);
}

void TFormZalohaDatabaze::ButtonObnovaDatabazeClick()
{
    const QString archive = EditObnovitDatabazi->text();
    if (archive.isEmpty())
        return;
    showStatus(Texty::str(u"sProbihaObnovaDatabaze"), false);
    CilovaDatabaze.clear();

    const backup::Progress progress = statusProgress();

    // The whole archive is unpacked and checked before anything is replaced.
    const QString workDir = Program::PracovniSlozka() + QStringLiteral("ObnovaDB/");
    backup::RestorePackage package;
    // Nothing has been closed at this point, so a bad archive needs no reopening: removing the
    // work folder and reporting the reason is enough.
    try {
        package = backup::unpackBackup(archive, workDir, *JvZlibMultiple1, progress);
    } catch (const std::exception &e) {
        hideStatus();
        QDir(workDir).removeRecursively();
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    TextSPricinou(Texty::str(u"sObnovaSeNezdarila"), QString::fromUtf8(e.what())));
        return;
    }

    backup::RestoreTarget target;
    // The box alone is not enough, since there must also be an open catalogue to restore into.
    const bool intoCurrent = !Databaze::CestaDatabaze.isEmpty() && CheckBoxObnovitDoStavajiciDatabaze->isChecked();
    if (!intoCurrent) {
        // A new catalogue, created by the user now; cancelling it, or keeping
        // the previous catalogue the working one, ends the restore here.
        const QString before = Databaze::CestaDatabaze;
        createNewCatalogue();
        // Relies on the action having finished its dialog before trigger() returns. If the path
        // was A and is still A, or is empty, the restore stops; if it is now B, the restore goes
        // into B.
        if (Databaze::CestaDatabaze.isEmpty() || Databaze::CestaDatabaze == before) {
            hideStatus();
            QDir(workDir).removeRecursively();
            return;
        }
    }
    // Taken while the catalogue is still open, before the closing call below.
    target.picturesDir = Databaze::AdresarObrazku;
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
    CilovaDatabaze = Databaze::CestaDatabaze;
    Databaze::CestaDatabaze.clear();
    target.catalogue = CilovaDatabaze;
    // Only a catalogue that was already in use can have old covers to replace; for a newly created
    // one the list stays empty.
    if (intoCurrent) {
        try {
            for (const backup::CoverPath &c : backup::readCoverPaths(CilovaDatabaze))
                target.currentCovers << c.path;
        } catch (const std::exception &) {
            // Without the list no old cover is deleted; the restore itself goes on.
        }
    }
    // With no picture folder set, the covers go next to the catalogue: for "/data/Filmy/katalog"
    // that is "/data/Filmy/". The slash is added because absolutePath returns none.
    if (target.picturesDir.isEmpty())
        target.picturesDir = QFileInfo(CilovaDatabaze).absolutePath() + QLatin1Char('/');

    QString failure = failureOf([&] { backup::installBackup(package, target, progress); });
    // Settings are installed only over a successfully restored catalogue. If that second step
    // fails, its text lands in the same variable and reopenTarget reports it like a failed
    // restore.
    const bool withSettings = failure.isEmpty() && CheckBoxZahrnoutNastaveniProgramuObnova->isChecked();
    if (withSettings)
        failure = failureOf([&] {
            IHlavniOkno *okno = hlavniOkno();
            backup::installSettings(package, Program::KorenDat, Program::KorenDat, CilovaDatabaze,
                                    okno ? okno->UniverzalniObal() : QString());
        });

    // The unpacked files are removed only after both installing steps, which work from the
    // package, and before any return below.
    QDir(workDir).removeRecursively();
    if (!reopenTarget(failure, u"sObnovaSeNezdarila"))
        return;
    if (!Databaze::CestaDatabaze.isEmpty()) {
        // The restored catalogue is that backup: its last backup is the archive's own date.
        try {
            zapsatPosledniZalohu(QFileInfo(archive).lastModified().date());
        } catch (const std::exception &e) {
            reopenFailed(e);
            return;
        }
    }
    // New settings take effect through a restart. The message comes first, while the program still
    // runs normally; then the catalogue is closed and the progress window hidden before the exit.
    if (withSettings) {
        TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"),
                    Texty::str(u"sObnovaBylaDokoncenaProgramBudeUkoncen"));
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, true);
        hideStatus();
        restartProgram();
        return;
    }
    hideStatus();
    TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"), Texty::str(u"sObnovaBylaDokoncena"));
}
