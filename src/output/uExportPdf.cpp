/*
 * Shows a page in a web view and saves it as PDF with the paper, orientation, margins and options
 * picked below it. The page arrives either through NacistStranku directly or, when
 * ExportPdf::Snimek is set, through FormActivate, which stores a picture of the Prezentace view in
 * a temporary folder and loads that. Viewer stays null when the web module cannot be loaded, so
 * loading and saving both test it before they touch the module. The paper controls travel as one
 * PdfControls bundle, used to fill them at construction and to read them at each save.
 */
#include "output/uExportPdf.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "mainwindow/WebPanes.h"
#include "output/PdfVystup.h"
#include "output/WebPristup.h"
#include "platform/EventWait.h"
#include "platform/Paths.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

// The constructor does not assign this pointer; only the destructor here resets it.
TFormExportPdf *FormExportPdf = nullptr;

namespace {
QString text(const char16_t *key) { return Texty::text(u"FORMEXPORTPDF", key); }
}

TFormExportPdf::TFormExportPdf(QWidget *owner) : QDialog(owner)
{
    using namespace DialogHelpers;
    setObjectName(QStringLiteral("FormExportPdf"));
    setModal(true);
    resize(796, 575);

    TabItemExportDoPdf = named<QTabWidget>(this, "TabItemExportDoPdf");
    TabSheetExportDoPdf = addPage(TabItemExportDoPdf, "TabSheetExportDoPdf");
    // The page's view; where the web module cannot be loaded, its reason in the view's place.
    QWidget *viewer = ProhlizecNeboDuvod(TabSheetExportDoPdf, Viewer);
    // The local viewer is the widget to lay out, either the web view or the text with the reason,
    // while the member Viewer is set only for a real view. Layout code must therefore use the
    // local one.
    viewer->setObjectName(QStringLiteral("Viewer"));
    viewer->setMinimumSize(790, 409);
    viewer->setContextMenuPolicy(Qt::NoContextMenu);
    ComboBoxPapir = named<QComboBox>(TabSheetExportDoPdf, "ComboBoxPapir");
    ComboBoxOrientace = named<QComboBox>(TabSheetExportDoPdf, "ComboBoxOrientace");
    CheckBoxPrizpusobit = named<QCheckBox>(TabSheetExportDoPdf, "CheckBoxPrizpusobit");
    CheckBoxPoSkonceniExportuZobrazit = named<QCheckBox>(TabSheetExportDoPdf, "CheckBoxPoSkonceniExportuZobrazit");
    CheckBoxPoSkonceniExportuZobrazit->setChecked(true);
    CheckBoxCislovatStranky = named<QCheckBox>(TabSheetExportDoPdf, "CheckBoxCislovatStranky");
    LabelOkraje = named<QLabel>(TabSheetExportDoPdf, "LabelOkraje");
    SpinEditLeft = named<QDoubleSpinBox>(TabSheetExportDoPdf, "SpinEditLeft");
    SpinEditTop = named<QDoubleSpinBox>(TabSheetExportDoPdf, "SpinEditTop");
    SpinEditRight = named<QDoubleSpinBox>(TabSheetExportDoPdf, "SpinEditRight");
    SpinEditBottom = named<QDoubleSpinBox>(TabSheetExportDoPdf, "SpinEditBottom");
    // controls() copies the pointers as they are now, so every control in the bundle has to be
    // created before this call.
    PdfVystup::FillControls(controls());

    auto *sheet = new QVBoxLayout(TabSheetExportDoPdf);
    sheet->addWidget(viewer, 1);
    auto *grid = new QGridLayout;
    grid->addWidget(ComboBoxPapir, 0, 0);
    grid->addWidget(ComboBoxOrientace, 1, 0);
    grid->addWidget(CheckBoxPrizpusobit, 0, 1);
    grid->addWidget(CheckBoxCislovatStranky, 1, 1);
    grid->addWidget(CheckBoxPoSkonceniExportuZobrazit, 2, 1);
    grid->addWidget(LabelOkraje, 0, 2, 1, 4);
    // The margins take columns 2 to 5 of row 1, which is why the label above them starts at column
    // 2 and spans 4.
    int column = 2;
    for (QDoubleSpinBox *margin : {SpinEditLeft, SpinEditTop, SpinEditRight, SpinEditBottom})
        grid->addWidget(margin, 1, column++);
    sheet->addLayout(grid);

    ButtonExportPdf = named<QPushButton>(this, "ButtonExportPdf");
    ButtonStorno = named<QPushButton>(this, "ButtonStorno");
    layOut(this, TabItemExportDoPdf, nullptr, {ButtonExportPdf, ButtonStorno});
    ButtonExportPdf->setDefault(true);
    connect(ButtonExportPdf, &QPushButton::clicked, this, &TFormExportPdf::ButtonExportPdfClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormExportPdf::ButtonStornoClick);
    // Esc closes the dialog through QDialog's own reject, as ButtonStorno does.
}

TFormExportPdf::~TFormExportPdf()
{
    // Another instance may be the registered one, and destroying this one must not clear its
    // pointer.
    if (FormExportPdf == this)
        FormExportPdf = nullptr;
}

PdfVystup::PdfControls TFormExportPdf::controls() const
{
    // The values are matched to the struct's members by position, so the order here must follow
    // its declaration.
    return {ComboBoxPapir, ComboBoxOrientace, SpinEditLeft, SpinEditTop, SpinEditRight, SpinEditBottom,
            CheckBoxPrizpusobit, CheckBoxCislovatStranky};
}

void TFormExportPdf::Preloz()
{
    setWindowTitle(text(u"FormExportPdf"));
    TabItemExportDoPdf->setTabText(0, text(u"TabSheetExportPdf"));
    CheckBoxPrizpusobit->setText(text(u"CheckBoxPrizpusobit"));
    LabelOkraje->setText(text(u"LabelOkraje"));
    ButtonExportPdf->setText(text(u"ButtonExportPdf"));
    ButtonStorno->setText(text(u"ButtonStorno"));
    CheckBoxPoSkonceniExportuZobrazit->setText(text(u"CheckBoxPoSkonceniExportuZobrazit"));
    CheckBoxCislovatStranky->setText(text(u"CheckBoxCislovatStranky"));
    // Refilling replaces the items instead of appending a second pair, and it puts the choice back
    // to the first entry each time the texts are set.
    ComboBoxOrientace->clear();
    ComboBoxOrientace->addItems({text(u"OrientaceNaVysku"), text(u"OrientaceNaSirku")});
    ComboBoxOrientace->setCurrentIndex(0);
}

bool TFormExportPdf::NacistStranku(const QString &file)
{
    if (!Viewer)
        return false;
    WebModul &web = *Web::Modul();
    bool loaded = false, ok = false;
    // Connected before the load starts, so that an early finish is not missed.
    const auto conn = web.poNacteni(Viewer, this, [&](bool success) {
        loaded = true;
        ok = success;
    });
    web.nacist(Viewer, QUrl::fromLocalFile(file));
    WaitUntil([&] { return loaded; }, 60000);
    // The lambda refers to local variables. After a timeout the page may still finish later, and a
    // live connection would then write to variables that no longer exist; ok is still false in
    // that case.
    disconnect(conn);
    return ok;
}

void TFormExportPdf::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centres the dialog on its owner at each show. For a top-level owner at (100, 100) sized 1000
    // by 800 and a dialog of 796 by 575, the centres are (599, 499) and (397, 287), so it moves to
    // (202, 212).
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
}

bool TFormExportPdf::event(QEvent *e)
{
    // The base class handles the event first, so the dialog's own activation work is done before
    // FormActivate, which may wait for a page or open a message.
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return handled;
}

void TFormExportPdf::FormActivate()
{
    if (!ExportPdf::Snimek)
        return;
    // One try: a failure is reported once and leaves nothing to save, rather than asking
    // again each time the message gives the window back its focus.
    ExportPdf::Snimek = false;
    const QString folder = Paths::privateTempDir() + QStringLiteral("Vemdo/");
    // Each step needs the one before it, and the first failure skips the rest: a presentation
    // view, the folder, the stored picture, then its index.html loaded into Viewer.
    const bool ok = Prezentace && QDir().mkpath(folder) && UlozitSnimekProhlizece(Prezentace, folder)
                    && NacistStranku(folder + QStringLiteral("index.html"));
    if (!ok) {
        ButtonExportPdf->setEnabled(false);
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::str(u"sPdfSnimekSelhal"));
    }
}

void TFormExportPdf::ButtonExportPdfClick()
{
    // The slot is public and can be called without a click, so it checks for itself the disabled
    // state that a failed picture leaves behind.
    if (!ButtonExportPdf->isEnabled() || !Viewer)
        return;
    const QString file = PdfVystup::ChoosePdfFile(this, {});
    if (file.isEmpty())
        return;
    PdfVystup::SavePage(this, Web::Modul()->stranka(Viewer),
                        PdfVystup::ReadControls(controls()), file, CheckBoxPoSkonceniExportuZobrazit->isChecked());
}

void TFormExportPdf::ButtonStornoClick() { close(); }
