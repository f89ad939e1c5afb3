/*
 * Asks for the folder, name and pictures folder of a new catalogue and creates its file. The first
 * show fills the three edits with defaults, and every later change of their texts runs a warning
 * check. The create button settles what happens to an open catalogue, checks the inputs and hands
 * over to Zalozit, which works through the globals Databaze::CestaDatabaze and
 * Databaze::AdresarObrazku. Closing always goes through QDialog::reject(), so the dialog's result
 * does not tell whether a catalogue was made. The NovyKatalog functions keep no dialog state and
 * get the parent window and their values as arguments.
 */
#include "mainwindow/uVytvoritNovouDatabazi.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "database/Databaze.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/TextHelpers.h"
#include "texts/Texty.h"

QString TFormVytvoritNovouDatabazi::PosledniAdresarDatabaze;
QString TFormVytvoritNovouDatabazi::PosledniAdresarObrazky;

namespace {
QString sekce(const char *key)
{
    return Texty::text(u"FORMVYTVORITNOVOUDATABAZI", QString::fromLatin1(key));
}

QString sSlashem(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// A link to a folder counts as one, and a relative text is resolved against the process's current
// folder.
bool jeSlozka(const QString &text)
{
    return !text.isEmpty() && QFileInfo(text).isDir();
}

// Without a main window there is no status bar, so the call does nothing. An empty path leaves the
// bare label, which is how Zalozit shows that no catalogue is open.
void nastavitStav(const QString &path)
{
    if (mainForm)
        mainForm->NastavitStavDatabaze(Texty::text(u"MAINFORM", u"StatusBarLabelItemDatabaze") + QLatin1Char(' ') + path);
}
}

// Builds the controls without captions; Preloz supplies those, and the default texts wait for the
// first show.
TFormVytvoritNovouDatabazi::TFormVytvoritNovouDatabazi(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormVytvoritNovouDatabazi"));
    TabControlDatabaze = new QTabWidget(this);
    TabSheetDatabaze = new QWidget;
    TabSheetDatabaze->setObjectName(QStringLiteral("TabSheetDatabaze"));
    TabControlDatabaze->addTab(TabSheetDatabaze, QString());

    // Returns the pointer in its own type, so a control is created, named and assigned in one
    // expression. The labels and edits get no parent here: the grid layout of TabSheetDatabaze
    // gives them one.
    auto named = [](auto *w, const char *name) { w->setObjectName(QLatin1String(name)); return w; };
    LabelAdresarDatabaze = named(new QLabel, "LabelAdresarDatabaze");
    EditAdresarDatabaze = named(new QLineEdit, "EditAdresarDatabaze");
    EditAdresarDatabazeSubEditButton0 = named(new QToolButton, "EditAdresarDatabazeSubEditButton0");
    LabelDatabaze = named(new QLabel, "LabelDatabaze");
    EditDatabaze = named(new QLineEdit, "EditDatabaze");
    LabelAdresarObrazky = named(new QLabel, "LabelAdresarObrazky");
    EditAdresarObrazky = named(new QLineEdit, "EditAdresarObrazky");
    EditAdresarObrazkySubEditButton0 = named(new QToolButton, "EditAdresarObrazkySubEditButton0");

    auto *grid = new QGridLayout(TabSheetDatabaze);
    grid->addWidget(LabelAdresarDatabaze, 0, 0, 1, 2);
    grid->addWidget(EditAdresarDatabaze, 1, 0);
    grid->addWidget(EditAdresarDatabazeSubEditButton0, 1, 1);
    grid->addWidget(LabelDatabaze, 2, 0, 1, 2);
    grid->addWidget(EditDatabaze, 3, 0, 1, 2);
    grid->addWidget(LabelAdresarObrazky, 4, 0, 1, 2);
    grid->addWidget(EditAdresarObrazky, 5, 0);
    grid->addWidget(EditAdresarObrazkySubEditButton0, 5, 1);
    // The empty row below the edits takes the spare height, so the fields stay together at the
    // top.
    grid->setRowStretch(6, 1);

    ButtonVytvorit = named(new QPushButton(this), "ButtonVytvorit");
    ButtonVytvorit->setDefault(true);
    ButtonStorno = named(new QPushButton(this), "ButtonStorno");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonVytvorit);
    buttons->addWidget(ButtonStorno);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabControlDatabaze, 1);
    layout->addLayout(buttons);
    resize(480, 260);

    connect(ButtonVytvorit, &QPushButton::clicked, this, &TFormVytvoritNovouDatabazi::ButtonVytvoritClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormVytvoritNovouDatabazi::ButtonStornoClick);
    // textChanged also fires for setText, so the texts set by FormShow, the folder buttons and the
    // create button pass through the same warnings as typed ones.
    connect(EditAdresarDatabaze, &QLineEdit::textChanged, this, &TFormVytvoritNovouDatabazi::EditAdresarDatabazeChange);
    connect(EditAdresarObrazky, &QLineEdit::textChanged, this, &TFormVytvoritNovouDatabazi::EditAdresarObrazkyChange);
    connect(EditDatabaze, &QLineEdit::textChanged, this, &TFormVytvoritNovouDatabazi::EditDatabazeChange);
    connect(EditAdresarDatabazeSubEditButton0, &QToolButton::clicked, this,
            &TFormVytvoritNovouDatabazi::EditAdresarDatabazeSubEditButton0Click);
    connect(EditAdresarObrazkySubEditButton0, &QToolButton::clicked, this,
            &TFormVytvoritNovouDatabazi::EditAdresarObrazkySubEditButton0Click);
}

// Can be called again after a change of language: it replaces captions and leaves the edits'
// contents alone.
void TFormVytvoritNovouDatabazi::Preloz()
{
    setWindowTitle(sekce("FormVytvoritNovouDatabazi"));
    TabControlDatabaze->setTabText(0, sekce("TabSheetDatabaze"));
    LabelAdresarDatabaze->setText(sekce("LabelAdresarDatabaze"));
    LabelDatabaze->setText(sekce("LabelDatabaze"));
    LabelAdresarObrazky->setText(sekce("LabelAdresarObrazky"));
    EditAdresarDatabazeSubEditButton0->setText(sekce("EditAdresarDatabazeButton"));
    EditAdresarObrazkySubEditButton0->setText(sekce("EditAdresarDatabazeButton"));
    ButtonVytvorit->setText(sekce("ButtonVytvorit"));
    ButtonStorno->setText(sekce("ButtonStorno"));
}

void TFormVytvoritNovouDatabazi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again. Without the flag the defaults would
    // then overwrite what the user had typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// The change signals are already connected, so a default folder that is missing brings up its
// warning here as well.
void TFormVytvoritNovouDatabazi::FormShow()
{
    // A folder that cannot be made shows up through the checks at creation.
    const NovyKatalog::VychoziSlozky slozky = NovyKatalog::PripravitVychoziSlozky();
    EditAdresarDatabaze->setText(slozky.data);
    EditAdresarObrazky->setText(slozky.obrazky);
    EditDatabaze->setText(sekce("NazevDatabaze"));
}

void TFormVytvoritNovouDatabazi::EditAdresarDatabazeChange()
{
    NovyKatalog::VarovatSlozku(this, EditAdresarDatabaze->text());
}

void TFormVytvoritNovouDatabazi::EditAdresarObrazkyChange()
{
    NovyKatalog::VarovatSlozku(this, EditAdresarObrazky->text());
}

void TFormVytvoritNovouDatabazi::EditDatabazeChange()
{
    NovyKatalog::VarovatNazev(this, EditDatabaze->text());
}

QString TFormVytvoritNovouDatabazi::VybratSlozku(const QString &caption, const QString &start)
{
    return QFileDialog::getExistingDirectory(this, caption, start, QFileDialog::ShowDirsOnly);
}

// The picker starts in the remembered folder, or in the folder now in the edit when none is
// remembered. The edit is set even after a cancelled pick: to the remembered folder if there is
// one, otherwise to `fallback`.
void TFormVytvoritNovouDatabazi::vybratDoEditu(QString &remembered, QLineEdit *edit, const QString &fallback)
{
    edit->setText(NovyKatalog::SlozkaTlacitka(
        remembered,
        [&](const QString &start) {
            return VybratSlozku(Texty::str(u"sVyberAdresare"), start.isEmpty() ? edit->text() : start);
        },
        fallback));
}

void TFormVytvoritNovouDatabazi::EditAdresarDatabazeSubEditButton0Click()
{
    vybratDoEditu(PosledniAdresarDatabaze, EditAdresarDatabaze, Program::AdresarDat);
}

void TFormVytvoritNovouDatabazi::EditAdresarObrazkySubEditButton0Click()
{
    // Built like the pictures folder in PripravitVychoziSlozky, so the fallback equals the default
    // shown at first as long as Program::AdresarDat has not changed.
    vybratDoEditu(PosledniAdresarObrazky, EditAdresarObrazky,
                  Program::AdresarDat + Texty::str(u"sVychoziAdresarProObrazky") + QLatin1Char('/'));
}

void TFormVytvoritNovouDatabazi::ButtonVytvoritClick()
{
    using namespace NovyKatalog;
    // Stays BezOtazky when no catalogue is open. Zalozit then opens the new file just as for
    // ZavritAZalozit, but has nothing to close first.
    int volba = BezOtazky;
    if (!Databaze::CestaDatabaze.isEmpty()) {
        volba = Otazka(this);
        if (volba == Storno) {
            ButtonStornoClick();
            return;
        }
        if (volba != ZavritAZalozit && volba != JenZalozit)
            return;   // the question was closed: the dialog stays open
    }

    // Folder and name are joined without a separator, here and in Zkontrolovat, so the "/" must be
    // there before D is read.
    if (!EditAdresarDatabaze->text().endsWith(QLatin1Char('/')))
        EditAdresarDatabaze->setText(EditAdresarDatabaze->text() + QLatin1Char('/'));
    const QString D = EditAdresarDatabaze->text();
    const QString N = EditDatabaze->text();
    const QString P = EditAdresarObrazky->text();
    // Must be put together as in Zkontrolovat, or the file tested for existence would not be the
    // one created: "/home/a/Data/" and "Filmy" give "/home/a/Data/Filmy.mdb" in both.
    const QString path = D + N + QStringLiteral(".mdb");
    const Vstupy vstupy = Zkontrolovat(this, D, N, P);
    // A file of that name exists: the dialog stays open for another name.
    if (vstupy == Vstupy::SouborExistuje)
        return;
    if (vstupy == Vstupy::Platne)
        Zalozit(this, volba, path, P);
    // Reached after a creation, successful or not, and after invalid inputs. The dialog stays open
    // only for an existing file or a closed question.
    ButtonStornoClick();
}

void TFormVytvoritNovouDatabazi::ButtonStornoClick()
{
    // Named with its class on purpose: the override of reject() calls this method, so a plain
    // reject() would recurse without end.
    QDialog::reject();
}

void TFormVytvoritNovouDatabazi::reject()
{
    ButtonStornoClick();
}

// ---- Shared with the first-run wizard ----------------------------------------------------

int NovyKatalog::Otazka(QWidget *parent)
{
    TaskDialogRequest r;
    r.title = Texty::str(u"sDotaz");
    r.text = Texty::str(u"sProgramPouzivaDatabazi") + QLatin1Char('\n') + Databaze::CestaDatabaze;
    r.icon = TaskIcon::Question;
    r.commandLinks = true;
    r.buttons = {{ZavritAZalozit, Texty::str(u"sZavritDatabaziAZalozitNovou"), {}},
                 {JenZalozit, Texty::str(u"sZalozitDatabazi"), {}},
                 {Storno, Texty::str(u"sStorno"), {}}};
    r.defaultButton = ZavritAZalozit;
    return TaskDialog(parent, r);
}

// `instruction` and `title` are keys of the text table, not the texts themselves; `content` is
// shown as it is.
void NovyKatalog::Zprava(QWidget *parent, TaskIcon icon, const char *instruction, const QString &content,
                         const char *title)
{
    TaskDialogRequest r;
    r.title = Texty::str(QString::fromLatin1(title));
    const QString text = Texty::str(QString::fromLatin1(instruction));
    r.text = content.isEmpty() ? text : text + QLatin1Char('\n') + content;
    r.icon = icon;
    TaskDialog(parent, r);
}

bool NovyKatalog::Zalozit(QWidget *parent, int volba, const QString &path, const QString &pictures)
{
    // The open catalogue is closed only now that the new file can be made.
    if (volba == ZavritAZalozit)
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, true);
    bool vytvoreno = false;
    if (volba == JenZalozit) {
        // The new file records its own pictures folder; the open catalogue keeps its own
        // folder and stays the working one, so nothing needs reopening.
        const QString puvodni = Databaze::AdresarObrazku;
        // VytvoritDatabazi gets just the path, so the pictures folder reaches the new file through
        // this global. It is put back before anything else can read it as the open catalogue's
        // folder.
        Databaze::AdresarObrazku = pictures;
        vytvoreno = VytvoritDatabazi(path);
        Databaze::AdresarObrazku = puvodni;
        if (vytvoreno)
            nastavitStav(Databaze::CestaDatabaze);
    } else {
        // Both globals are set before the file is made, because from here on the new catalogue is
        // the working one.
        Databaze::CestaDatabaze = path;
        Databaze::AdresarObrazku = pictures;
        try {
            vytvoreno = VytvoritDatabazi(path);
            if (vytvoreno) {
                NacistDatabazi(Databaze::CestaDatabaze);
                // Loading reports failure by leaving CestaDatabaze empty, so a file that was made
                // but could not be opened also counts as not created.
                vytvoreno = !Databaze::CestaDatabaze.isEmpty();
            }
        } catch (const std::exception &) {
            // An exception from creating or loading ends in the same message and cleanup as a
            // plain false.
            vytvoreno = false;
        }
        if (vytvoreno) {
            if (mainForm)
                mainForm->ObnovitZobrazeneMiniatury(false);
            nastavitStav(Databaze::CestaDatabaze);
        }
    }
    if (!vytvoreno) {
        Zprava(parent, TaskIcon::Error, "sNepodariloSeZalozitDatabazi", QString(), "sChyba");
        // CestaDatabaze already names the file that failed, so it is cleared and the status bar
        // with it. With JenZalozit it still names the open catalogue and must stay.
        if (volba != JenZalozit) {
            Databaze::CestaDatabaze.clear();
            nastavitStav(QString());
        }
    }
    return vytvoreno;
}

// `remembered` is both input and output. Once "/home/a/Filmy" has been chosen, a cancelled pick
// still returns "/home/a/Filmy/"; if nothing was ever chosen, it returns `fallback`.
QString NovyKatalog::SlozkaTlacitka(QString &remembered, const std::function<QString(const QString &start)> &picker,
                                    const QString &fallback)
{
    // Done before the picker runs, so it gets an empty start and not a folder that no longer
    // exists.
    if (!remembered.isEmpty() && !QFileInfo(remembered).isDir())
        remembered.clear();
    const QString chosen = picker(remembered);
    if (!chosen.isEmpty())
        remembered = chosen;
    // Nothing chosen yet: the default folder. The root stays a single "/".
    return remembered.isEmpty() ? fallback : sSlashem(remembered);
}

NovyKatalog::VychoziSlozky NovyKatalog::PripravitVychoziSlozky()
{
    VychoziSlozky s;
    s.data = AdresarDokumentu() + QLatin1Char('/') + Texty::str(u"sVychoziAdresarProData") + QLatin1Char('/');
    // Set even if the folders below cannot be made; the fallbacks of the dialog's folder buttons
    // are built from it.
    Program::AdresarDat = s.data;
    s.obrazky = s.data + Texty::str(u"sVychoziAdresarProObrazky") + QLatin1Char('/');
    // mkpath makes missing parents and succeeds for a folder that exists, so repeated calls do no
    // harm. The loop stops at the first failure, leaving later folders untried.
    for (const QString &slozka : {s.data, s.obrazky, s.data + Texty::str(u"sVychoziAdresarZaloha") + QLatin1Char('/')})
        if (!QDir().mkpath(slozka)) {
            s.nezdarena = slozka;
            break;
        }
    return s;
}

void NovyKatalog::VarovatSlozku(QWidget *parent, const QString &text)
{
    if (!jeSlozka(text))
        Zprava(parent, TaskIcon::Warning, "sNeplatnyNazevAdresare", text, "sVarovani");
}

void NovyKatalog::VarovatNazev(QWidget *parent, const QString &text)
{
    if (!PlatnyNazev(text))
        Zprava(parent, TaskIcon::Warning, "sTentoNazevSouboruneniPlatny", text, "sVarovani");
}

NovyKatalog::Vstupy NovyKatalog::Zkontrolovat(QWidget *parent, const QString &folder, const QString &name,
                                              const QString &pictures)
{
    bool ok = PlatnyNazev(name);
    // Both folders are tested before returning, so two bad ones give two messages.
    for (const QString &f : {folder, pictures})
        if (!jeSlozka(f)) {
            Zprava(parent, TaskIcon::Error, "sNeplatnyAdresar", f, "sChyba");
            ok = false;
        }
    if (!ok)
        return Vstupy::Neplatne;
    // Looked at once the folder and name are known to be valid; `folder` must already end with
    // "/".
    const QString path = folder + name + QStringLiteral(".mdb");
    if (QFileInfo::exists(path)) {
        Zprava(parent, TaskIcon::Warning, "sZadejteJinyNazevDatabaze", path, "sVarovani");
        return Vstupy::SouborExistuje;
    }
    return Vstupy::Platne;
}
