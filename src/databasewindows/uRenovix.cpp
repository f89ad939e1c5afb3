/*
 * Runs two kinds of repair on a catalogue file, compaction and the rebuilding of primary indexes,
 * and tells the user how each ended. The path in EditDatabaze decides which file is worked on; the
 * check box merely fills or clears that field. Both buttons hand their work to repair, which
 * closes the catalogue first if it is the open one and loads it again afterwards. Failures are
 * turned into a readable cause by pricinaOpravy where their kind is known.
 */
#include "databasewindows/uRenovix.h"

#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "widgets/DialogHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/db/Compaction.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

TFormRenovix *FormRenovix = nullptr;

namespace {
QString str(const char16_t *key) { return Texty::str(key); }

// Why a repair of `path` failed, in the user's language where the kind of failure is known.
QString pricinaOpravy(db::FailureKind kind, const QString &path, const QString &why)
{
    using Texty::Selhani;
    switch (kind) {
    case db::FailureKind::WindowsCatalogue: return str(u"sOpravaKatalogWindows");
    case db::FailureKind::Missing: return Texty::PricinaSouboru(path, Selhani::Neexistuje);
    case db::FailureKind::NotAFile: return Texty::PricinaSouboru(path, Selhani::NeniSoubor);
    case db::FailureKind::NotCatalogue: return str(u"sDatabazeNeniKatalog");
    case db::FailureKind::Damaged: return str(u"sJetPoskozen").arg(path);
    case db::FailureKind::CannotOpen: return Texty::PricinaSouboru(path, Selhani::NelzeOtevrit);
    case db::FailureKind::CannotWrite:
        // Looks for a concrete reason in turn: first what ProcNelzeZapsat finds for the path, then
        // a full disk. Jine means no specific reason was found, and with neither the original text
        // is used.
        if (const Selhani s = Texty::ProcNelzeZapsat(path); s != Selhani::Jine) return Texty::PricinaSouboru(path, s);
        if (Texty::PlnyDisk(path)) return Texty::PricinaSouboru(path, Selhani::PlnyDisk);
        break;
    // These kinds have no text of their own here, so the message supplied by the caller is
    // returned.
    case db::FailureKind::InUse:
    case db::FailureKind::Other: break;
    }
    return why;
}
}

TFormRenovix::TFormRenovix(QWidget *owner) : QDialog(owner)
{
    using namespace DialogHelpers;
    setObjectName(QStringLiteral("FormRenovix"));
    setModal(true);
    setFixedSize(437, 206);

    TabItemRenovix = named<QTabWidget>(this, "TabItemRenovix");
    TabSheetRenovix = addPage(TabItemRenovix, "TabSheetRenovix");

    LabelDatabaze = named<QLabel>(TabSheetRenovix, "LabelDatabaze");
    EditDatabaze = named<QLineEdit>(TabSheetRenovix, "EditDatabaze");
    EditDatabazeButton = browseButton(TabSheetRenovix, "EditDatabazeButton");
    CheckBoxOpravitAktualniDatabazi = named<QCheckBox>(TabSheetRenovix, "CheckBoxOpravitAktualniDatabazi");
    CheckBoxOpravitAktualniDatabazi->setChecked(true);
    LabelStatus = named<QLabel>(TabSheetRenovix, "LabelStatus");
    auto *sheet = new QGridLayout(TabSheetRenovix);
    addPathRows(sheet, 0, LabelDatabaze, EditDatabaze, EditDatabazeButton);
    sheet->addWidget(CheckBoxOpravitAktualniDatabazi, 2, 0, 1, 2);
    sheet->addWidget(LabelStatus, 3, 0, 1, 2);
    sheet->setRowStretch(4, 1);

    ButtonOpravitIndexy = named<QPushButton>(this, "ButtonOpravitIndexy");
    ButtonOpravit = named<QPushButton>(this, "ButtonOpravit");
    ButtonStorno = named<QPushButton>(this, "ButtonStorno");
    layOut(this, TabItemRenovix, nullptr, {ButtonOpravitIndexy, ButtonOpravit, ButtonStorno});

    // The clicked signal is not sent by setChecked, so FormShow has to fill in the path itself
    // after ticking the box.
    connect(CheckBoxOpravitAktualniDatabazi, &QCheckBox::clicked, this,
            &TFormRenovix::CheckBoxOpravitAktualniDatabaziClick);
    connect(EditDatabazeButton, &QToolButton::clicked, this, &TFormRenovix::EditDatbazeSubEditButton0Click);
    connect(ButtonOpravit, &QPushButton::clicked, this, &TFormRenovix::ButtonOpravitClick);
    connect(ButtonOpravitIndexy, &QPushButton::clicked, this, &TFormRenovix::ButtonOpravitIndexyClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormRenovix::ButtonStornoClick);
    // Esc closes the dialog through QDialog's own reject, as ButtonStorno does.
}

TFormRenovix::~TFormRenovix()
{
    // The test keeps the destruction of one dialog from clearing the reference to another that is
    // still alive.
    if (FormRenovix == this)
        FormRenovix = nullptr;
}

// LabelStatus is left out because repair sets its text while work runs and clears it afterwards.
void TFormRenovix::Preloz()
{
    setWindowTitle(Texty::text(u"FORMRENOVIX", u"FormRenovix"));
    TabItemRenovix->setTabText(0, Texty::text(u"FORMRENOVIX", u"TabSheetRenovix"));
    LabelDatabaze->setText(Texty::text(u"FORMRENOVIX", u"LabelDatabaze"));
    CheckBoxOpravitAktualniDatabazi->setText(Texty::text(u"FORMRENOVIX", u"CheckBoxOpravitAktualniDatabazi"));
    ButtonOpravitIndexy->setText(Texty::text(u"FORMRENOVIX", u"ButtonOpravitIndexy"));
    ButtonOpravit->setText(Texty::text(u"FORMRENOVIX", u"ButtonOpravit"));
    ButtonStorno->setText(Texty::text(u"FORMRENOVIX", u"ButtonStorno"));
}

void TFormRenovix::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog on its owner. An owner at 0,0 sized 1000 by 800 has its centre at
    // 499,399; the dialog's own centre is 218,102, so it moves to 281,297.
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    FormShow();
}

// Returns the dialog to its starting state, aimed at the open catalogue. With none open the path
// is empty, and repair then asks for one.
void TFormRenovix::FormShow()
{
    CheckBoxOpravitAktualniDatabazi->setChecked(true);
    EditDatabaze->setText(Databaze::CestaDatabaze);
    LabelStatus->clear();
}

void TFormRenovix::CheckBoxOpravitAktualniDatabaziClick()
{
    if (CheckBoxOpravitAktualniDatabazi->isChecked())
        EditDatabaze->setText(Databaze::CestaDatabaze);
    else
        EditDatabaze->clear();
}

QString TFormRenovix::chooseFile(const QString &startFolder)
{
    return DialogHelpers::chooseExistingFile(this, startFolder, QStringLiteral("databáze (*.mdb)"), QStringLiteral("mdb"));
}

void TFormRenovix::EditDatbazeSubEditButton0Click()
{
    const QString file = chooseFile(Program::AdresarDat);
    // An empty result means the picker was cancelled, and the path already entered is kept.
    if (!file.isEmpty())
        EditDatabaze->setText(file);
}

void TFormRenovix::ButtonStornoClick()
{
    close();
}

// Compares the text exactly. The first test is needed because with no catalogue open both strings
// could be empty and would count as equal.
bool TFormRenovix::isOpenCatalogue() const
{
    return !Databaze::CestaDatabaze.isEmpty() && EditDatabaze->text() == Databaze::CestaDatabaze;
}

void TFormRenovix::closeOpenCatalogue()
{
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
}

// Relies on Databaze::CestaDatabaze still holding the path after closeOpenCatalogue. A standard
// exception from loading is handed to forgetFailedCatalogue and does not reach repair.
void TFormRenovix::reopenCatalogue()
{
    try {
        NacistDatabazi(Databaze::CestaDatabaze);
    } catch (const std::exception &e) {
        forgetFailedCatalogue(this, e);
    }
}

// Both repairs check the path, close the open catalogue for the work and open it
// again afterwards, whatever the work reported.
void TFormRenovix::repair(const char16_t *statusKey, const std::function<void(const QString &, bool)> &work)
{
    if (EditDatabaze->text().isEmpty()) {
        TaskMessage(this, TaskIcon::Error, str(u"sChyba"), str(u"sZadejteCestu"));
        LabelStatus->clear();
        return;
    }
    try {
        LabelStatus->setText(str(statusKey));
        // The work blocks this thread, and setText only schedules a redraw. Without an immediate
        // repaint the status would not appear until the work was over.
        LabelStatus->repaint();
        // Both values are taken before the catalogue is closed, so the work and the reopening do
        // not depend on what closing changes.
        const bool open = isOpenCatalogue();
        const QString path = EditDatabaze->text();
        if (open)
            closeOpenCatalogue();
        // The work shows its own result message, so the catalogue is loaded again only after the
        // user has dismissed it.
        work(path, open);
        if (open)
            reopenCatalogue();
    } catch (...) {
    }
    LabelStatus->clear();
}

void TFormRenovix::ButtonOpravitClick()
{
    repair(u"sPracuji", [this](const QString &path, bool open) {
        QString why;
        db::FailureKind kind = db::FailureKind::Other;
        // On failure the call supplies a text and a kind, which pricinaOpravy combines into the
        // cause shown. The kind starts as Other, so if it is not set the text is used unchanged.
        const bool ok = KomprimovatDatabazi(path, &why, &kind);
        if (!ok)
            why = pricinaOpravy(kind, path, why);
        if (ok)
            TaskMessage(this, TaskIcon::Information, str(u"sInformace"),
                        open ? str(u"sOptimalizaceBylaDokoncena") : str(u"sOpraveno"));
        else
            TaskMessage(this, TaskIcon::Error, str(u"sChyba"), TextSPricinou(str(u"sNeopraveno"), why));
    });
}

void TFormRenovix::ButtonOpravitIndexyClick()
{
    repair(u"sVytvarimIndexy", [this](const QString &path, bool) {
        // Caught here so that the user sees the cause and repair still goes on to reopen the
        // catalogue.
        try {
            const int count = db::rebuildPrimaryIndexes(path);
            // With 3 indexes added, the message is the success text followed by the count label
            // and 3. With none added, it is just the label and 0.
            TaskMessage(this, TaskIcon::Information, str(u"sInformace"),
                        count > 0 ? str(u"sIndexyVytvoreny") + QLatin1Char(' ') + str(u"sPocetDoplnenychIndexu")
                                        + QLatin1Char(' ') + QString::number(count)
                                  : str(u"sPocetDoplnenychIndexu") + QStringLiteral(" 0"));
        } catch (const std::exception &e) {
            // The file cannot be opened, is held by another program, or is damaged.
            const QString why = pricinaOpravy(db::failureKind(e), path, QString::fromUtf8(e.what()));
            TaskMessage(this, TaskIcon::Error, str(u"sChyba"), TextSPricinou(str(u"sIndexyNelzeVytvorit"), why));
        }
    });
}
