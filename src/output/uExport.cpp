/*
 * Runs the export dialog, whose four tabs write the lists as an HTML site, a PDF, a CSV file or a
 * folder of cover pictures. Each tab registers its job in m_exporty; the export button looks up
 * the current tab's job and passes it to spustit, which locks the dialog and shows errors thrown
 * by the job. The PDF job first builds a one-page HTML site in a temporary folder, then loads and
 * prints it. Long jobs process events to keep the progress visible, so m_bezi guards against a
 * second start and against closing the dialog meanwhile.
 */
#include "output/uExport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uStatus.h"
#include "output/CsvExport.h"
#include "output/ExportObalu.h"
#include "output/HtmlExport.h"
#include "output/PdfVystup.h"
#include "platform/EventWait.h"
#include "platform/Paths.h"
#include "platform/IniFile.h"
#include "platform/KopieSouboru.h"
#include "platform/PictureLimits.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "output/WebPristup.h"
#include "settings/Nastaveni.h"
#include "settings/SettingsPages.h"
#include "settings/uNastaveni.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

// The destructor resets this when it still points at the dialog being destroyed.
TFormExport *FormExport = nullptr;
// Folder of the last site built, ending with a slash. The HTML tab's job clears it first, which
// makes the export ask for a folder; a finished run, PDF included, sets it again.
QString TFormExport::AdresarExportu;
// The covers folder last picked with the browse button. Being static, it outlives the dialog and
// is offered again when another one is opened.
QString TFormExport::AdresarObaly;

namespace {

using DialogHelpers::named;

QString form(const char16_t *key) { return Texty::text(u"FORMEXPORT", key); }

// The six lists of the CSV tab, by entry; the HTML, PDF and covers tabs offer the first two.
struct SeznamExportu {
    const char16_t *nazev;   // key of FORMNASTAVENIRYCHLEHOFILTRU: the entry and the file name offered
    Seznam seznam;
    SeznamDM seznamDM;
    const char16_t *sekce;   // the grid's caption section
    const char16_t *vynechat[4];   // captions of columns never written (null: none more)
    bool knihy;              // the books' mode value, else the films'
};
// The position of an entry is also its index in the combo boxes and the number FormActivate
// selects. Films must stay at 0 and books at 1, because the tabs with two entries treat index 1 as
// books. Captions not given in the last array are null, which ends up as nothing to leave out.
const SeznamExportu kSeznamy[] = {
    {u"TextItemDatabaze", Seznam::Filmy, SeznamDM::Filmy, u"DBGRIDDATABAZE", {u"Obal", u"Obal2", u"Obal3", u"Id_radku"}, false},
    {u"TextItemDatabazeKnihy", Seznam::Knihy, SeznamDM::Knihy, u"DBGRIDDATABAZEKNIHY",
     {u"Knihy_Obal", u"Knihy_Obal2", u"Knihy_Obal3", u"Knihy_Id_radku"}, true},
    {u"TextItemAutori", Seznam::Autori, SeznamDM::Autori, u"DBGRIDAUTORI", {u"Autori_Id_radku"}, false},
    {u"TextItemKontakty", Seznam::Kontakty, SeznamDM::Kontakty, u"DBGRIDKONTAKTY", {u"Kontakty_Id_radku"}, false},
    {u"TextItemPujceni", Seznam::Pujceni, SeznamDM::Pujceni, u"DBGRIDPUJCENI", {u"Pujceni_Id_radku"}, false},
    {u"TextItemRezervace", Seznam::Rezervace, SeznamDM::Rezervace, u"DBGRIDREZERVACE", {u"Rezervace_Id_radku"}, false},
};
constexpr int kPocetSeznamu = int(std::size(kSeznamy));

QString nazevSeznamu(int i) { return Texty::text(u"FORMNASTAVENIRYCHLEHOFILTRU", kSeznamy[i].nazev); }

// Fills a list combo with the first `pocet` entries. Signals are blocked, so the change slots do
// not run here and the caller has to call them. A selection beyond the entries becomes none:
// contacts (3) in a combo of two gives -1.
void naplnitTabulky(QComboBox *combo, int pocet, int vybrany)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 0; i < pocet; ++i)
        combo->addItem(nazevSeznamu(i));
    combo->setCurrentIndex(vybrany < pocet ? vybrany : -1);
}

QLabel *nahled(QWidget *parent, const char *name)
{
    auto *l = named<QLabel>(parent, name);
    // The fixed size doubles as the box into which nacistNahled scales the picture, and it keeps
    // the layout steady while no preview is shown.
    l->setFixedSize(176, 127);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Shows a theme's preview, or empties the label when the path is empty or the picture cannot be
// read, so the preview of another theme does not stay behind. The proportions are kept: a 400 x
// 400 picture becomes 127 x 127 in the 176 x 127 label.
void nacistNahled(QLabel *label, const QString &path)
{
    QImageReader reader(path);
    const QImage image = path.isEmpty() ? QImage() : PictureLimits::read(reader);
    if (image.isNull()) {
        label->clear();
        return;
    }
    label->setPixmap(QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// A tab's progress bar by rows done, painted at most every 50 ms and at the end: painting
// every row of a long list would cost more than the export itself.
std::function<void(int, int)> prubehNaListe(QProgressBar *lista)
{
    // Shared because the returned function can be copied: the copies then measure the time from
    // the same last repaint.
    auto prekresleni = std::make_shared<QElapsedTimer>();
    prekresleni->start();
    return [lista, prekresleni](int hotovo, int pocet) {
        // The last row passes whatever the time. With 1000 rows, a call for row 400 made 20 ms
        // after the last repaint is dropped, while row 1000 is painted even then.
        if (prekresleni->elapsed() < 50 && hotovo < pocet)
            return;
        prekresleni->restart();
        // A range of 0 to 0 would turn the bar into a busy indicator. For an empty list the
        // maximum is 1 and the value 1, so the bar ends full.
        lista->setMaximum(std::max(1, pocet));
        lista->setValue(pocet ? hotovo : 1);
        // Repaints the bar but also delivers clicks and keys, which is why the dialog is locked by
        // spustit during an export.
        QCoreApplication::processEvents();
    };
}

QString slozkaTypu(bool knihy)
{
    // Joined without a separator, so the program folder has to end with a slash.
    return Program::AdresarProgramu + (knihy ? QStringLiteral("Html/book/") : QStringLiteral("Html/movie/"));
}

// The page of a tab: its controls in a grid, the tab's icon at the upper right beside the
// heading of row 0.
QGridLayout *stranka(QWidget *page, QStyle::StandardPixmap icon)
{
    auto *g = new QGridLayout(page);
    g->setVerticalSpacing(4);
    auto *ikona = new QLabel(page);
    ikona->setPixmap(page->style()->standardIcon(icon).pixmap(24, 24));
    // A column span of -1 reaches to the last column, however many columns the tab uses. The icon
    // shares row 0 with the heading, which lies at the left.
    g->addWidget(ikona, 0, 0, 1, -1, Qt::AlignRight | Qt::AlignTop);
    // The stretch in row 20 takes the spare height and keeps the controls together at the top; a
    // tab's own rows must stay below that number.
    g->setRowStretch(20, 1);
    return g;
}

// One margin field of the PDF tab: 0 to 10, starting at 1. The arrows move by 0.5, while one
// decimal still lets the user type a value such as 1.2.
QDoubleSpinBox *okraj(QWidget *parent, const char *name)
{
    auto *s = named<QDoubleSpinBox>(parent, name);
    s->setRange(0, 10);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setValue(1);
    return s;
}

} // namespace

// Builds the four pages, connects the controls and registers the jobs. Labels and buttons get
// their texts in Preloz, and the list and theme combos are filled by FormActivate when the dialog
// is shown. The signals are connected after the starting values are set, so the setup itself runs
// no slot.
TFormExport::TFormExport(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormExport"));
    setModal(true);
    // Views gives access to the main window's tabs and grids. With another kind of owner it is not
    // set here; FormActivate then selects no list and the CSV export reports that nothing was
    // written.
    if (auto *hlavni = qobject_cast<TmainForm *>(owner))
        Views = hlavni->Views;

    PageControlExport = named<QTabWidget>(this, "PageControlExport");
    TabSheetHTML = DialogHelpers::addPage(PageControlExport, "TabSheetHTML");
    TabSheetPDF = DialogHelpers::addPage(PageControlExport, "TabSheetPDF");
    TabSheetCSV = DialogHelpers::addPage(PageControlExport, "TabSheetCSV");
    TabSheetObaly = DialogHelpers::addPage(PageControlExport, "TabSheetObaly");

    // HTML
    QWidget *p = TabSheetHTML;
    LabelExportDoHTML = named<QLabel>(p, "LabelExportDoHTML");
    LabelVyberTabulkyHTML = named<QLabel>(p, "LabelVyberTabulkyHTML");
    ComboBoxTabulkaHTML = named<QComboBox>(p, "ComboBoxTabulkaHTML");
    RadioButtonZobrazitVyberNaStrance = named<QRadioButton>(p, "RadioButtonZobrazitVyberNaStrance");
    // Radio buttons with the same parent exclude one another, so checking one clears the other.
    // VolbyHTML therefore needs to read just one of the two.
    RadioButtonZobrazitVyberNaStrance->setChecked(true);
    SpinEditPolozek = named<QSpinBox>(p, "SpinEditPolozek");
    SpinEditPolozek->setRange(1, 100000);
    SpinEditPolozek->setValue(10);
    LabelPolozekNaStrance = named<QLabel>(p, "LabelPolozekNaStrance");
    RadioButtonZobrazitVseNaJedneStrance = named<QRadioButton>(p, "RadioButtonZobrazitVseNaJedneStrance");
    LabelExportvat = named<QLabel>(p, "LabelExportvat");
    ComboBoxExportovat = named<QComboBox>(p, "ComboBoxExportovat");
    CheckBoxExportovatObal2 = named<QCheckBox>(p, "CheckBoxExportovatObal2");
    CheckBoxZmensovatObrazky = named<QCheckBox>(p, "CheckBoxZmensovatObrazky");
    CheckBoxPoSkonceniExportuZobrazit = named<QCheckBox>(p, "CheckBoxPoSkonceniExportuZobrazit");
    for (QCheckBox *c : {CheckBoxExportovatObal2, CheckBoxZmensovatObrazky, CheckBoxPoSkonceniExportuZobrazit})
        c->setChecked(true);
    LabelVzhled = named<QLabel>(p, "LabelVzhled");
    ComboBoxVzhled = named<QComboBox>(p, "ComboBoxVzhled");
    ImageNahled = nahled(p, "ImageNahled");
    ButtonNastaveniDetailu = named<QPushButton>(p, "ButtonNastaveniDetailu");
    ButtonNastaveniDetailu->setFlat(true);
    {
        QGridLayout *g = stranka(p, QStyle::SP_FileDialogDetailedView);
        g->addWidget(LabelExportDoHTML, 0, 0, 1, 3);
        g->addWidget(LabelVyberTabulkyHTML, 1, 0);
        g->addWidget(ComboBoxTabulkaHTML, 1, 1, 1, 2);
        auto *pocet = new QHBoxLayout;
        pocet->addWidget(RadioButtonZobrazitVyberNaStrance);
        pocet->addWidget(SpinEditPolozek);
        pocet->addWidget(LabelPolozekNaStrance);
        pocet->addStretch(1);
        g->addLayout(pocet, 2, 0, 1, 3);
        g->addWidget(RadioButtonZobrazitVseNaJedneStrance, 3, 0, 1, 3);
        g->addWidget(LabelExportvat, 4, 0);
        g->addWidget(ComboBoxExportovat, 4, 1);
        g->addWidget(CheckBoxExportovatObal2, 5, 0, 1, 2);
        g->addWidget(CheckBoxZmensovatObrazky, 6, 0, 1, 2);
        g->addWidget(CheckBoxPoSkonceniExportuZobrazit, 7, 0, 1, 2);
        g->addWidget(LabelVzhled, 8, 0);
        g->addWidget(ComboBoxVzhled, 8, 1);
        g->addWidget(ImageNahled, 4, 2, 5, 1, Qt::AlignTop);
        g->addWidget(ButtonNastaveniDetailu, 9, 2);
    }

    // PDF
    p = TabSheetPDF;
    LabelExportDoPDF = named<QLabel>(p, "LabelExportDoPDF");
    LabelVyberTabulkyPDF = named<QLabel>(p, "LabelVyberTabulkyPDF");
    ComboBoxTabulkaPDF = named<QComboBox>(p, "ComboBoxTabulkaPDF");
    LabelVzhledPDF = named<QLabel>(p, "LabelVzhledPDF");
    ComboBoxVzhledPDF = named<QComboBox>(p, "ComboBoxVzhledPDF");
    ImageNahledPDF = nahled(p, "ImageNahledPDF");
    ComboBoxPapir = named<QComboBox>(p, "ComboBoxPapir");
    // Paper names are the same in every language, so they are filled here and not in Preloz,
    // unlike the orientations.
    ComboBoxPapir->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A3"), QStringLiteral("Letter"),
                             QStringLiteral("Legal")});
    ComboBoxOrientace = named<QComboBox>(p, "ComboBoxOrientace");
    CheckBoxPrizpusobit = named<QCheckBox>(p, "CheckBoxPrizpusobit");
    CheckBoxPrizpusobit->setChecked(true);
    CheckBoxCislovatStranky = named<QCheckBox>(p, "CheckBoxCislovatStranky");
    CheckBoxPoSkonceniExportuZobrazitPDF = named<QCheckBox>(p, "CheckBoxPoSkonceniExportuZobrazitPDF");
    CheckBoxPoSkonceniExportuZobrazitPDF->setChecked(true);
    LabelOkraje = named<QLabel>(p, "LabelOkraje");
    SpinEditLeft = okraj(p, "SpinEditLeft");
    SpinEditTop = okraj(p, "SpinEditTop");
    SpinEditRight = okraj(p, "SpinEditRight");
    SpinEditBottom = okraj(p, "SpinEditBottom");
    {
        QGridLayout *g = stranka(p, QStyle::SP_FileIcon);
        g->addWidget(LabelExportDoPDF, 0, 0, 1, 3);
        g->addWidget(LabelVyberTabulkyPDF, 1, 0);
        g->addWidget(ComboBoxTabulkaPDF, 1, 1);
        g->addWidget(LabelVzhledPDF, 2, 0);
        g->addWidget(ComboBoxVzhledPDF, 2, 1);
        auto *papir = new QHBoxLayout;
        papir->addWidget(ComboBoxPapir);
        papir->addWidget(ComboBoxOrientace);
        g->addLayout(papir, 3, 0, 1, 2);
        g->addWidget(CheckBoxPrizpusobit, 4, 0, 1, 2);
        g->addWidget(CheckBoxCislovatStranky, 5, 0, 1, 2);
        g->addWidget(CheckBoxPoSkonceniExportuZobrazitPDF, 6, 0, 1, 2);
        auto *okraje = new QHBoxLayout;
        okraje->addWidget(LabelOkraje);
        for (QDoubleSpinBox *s : {SpinEditLeft, SpinEditTop, SpinEditRight, SpinEditBottom})
            okraje->addWidget(s);
        g->addLayout(okraje, 7, 0, 1, 3);
        g->addWidget(ImageNahledPDF, 1, 2, 6, 1);
    }

    // CSV
    p = TabSheetCSV;
    LabelExportDoCSV = named<QLabel>(p, "LabelExportDoCSV");
    LabelVyberTabulky = named<QLabel>(p, "LabelVyberTabulky");
    ComboBoxTabulka = named<QComboBox>(p, "ComboBoxTabulka");
    RadioButtonExportVsechUdaju = named<QRadioButton>(p, "RadioButtonExportVsechUdaju");
    RadioButtonExportVsechUdaju->setChecked(true);
    RadioButtonExportUdajuZobrazenychVTabulce = named<QRadioButton>(p, "RadioButtonExportUdajuZobrazenychVTabulce");
    LabelCelkem = named<QLabel>(p, "LabelCelkem");
    ProgressBarCelkem = named<QProgressBar>(p, "ProgressBarCelkem");
    ProgressBarCelkem->setValue(0);
    LabelNapoveda1 = named<QLabel>(p, "LabelNapoveda1");
    LabelNapoveda2 = named<QLabel>(p, "LabelNapoveda2");
    LabelNapoveda3 = named<QLabel>(p, "LabelNapoveda3");
    {
        QGridLayout *g = stranka(p, QStyle::SP_FileDialogListView);
        g->addWidget(LabelExportDoCSV, 0, 0, 1, 2);
        g->addWidget(LabelVyberTabulky, 1, 0);
        g->addWidget(ComboBoxTabulka, 1, 1);
        g->addWidget(RadioButtonExportVsechUdaju, 2, 0, 1, 2);
        g->addWidget(RadioButtonExportUdajuZobrazenychVTabulce, 3, 0, 1, 2);
        g->addWidget(LabelCelkem, 4, 0);
        g->addWidget(ProgressBarCelkem, 4, 1);
        g->addWidget(LabelNapoveda1, 5, 0, 1, 2);
        g->addWidget(LabelNapoveda2, 6, 0, 1, 2);
        g->addWidget(LabelNapoveda3, 7, 0, 1, 2);
    }

    // Covers
    p = TabSheetObaly;
    LabelExportObalu = named<QLabel>(p, "LabelExportObalu");
    LabelVyberTabulkyObaly = named<QLabel>(p, "LabelVyberTabulkyObaly");
    ComboBoxTabulkaObaly = named<QComboBox>(p, "ComboBoxTabulkaObaly");
    LabelAdresarObaly = named<QLabel>(p, "LabelAdresarObaly");
    EditAdresarObaly = named<QLineEdit>(p, "EditAdresarObaly");
    EditAdresarObalyButton = DialogHelpers::browseButton(p, "EditAdresarObalyButton");
    CheckBoxExportovatObal1Obaly = named<QCheckBox>(p, "CheckBoxExportovatObal1Obaly");
    CheckBoxExportovatObal2Obaly = named<QCheckBox>(p, "CheckBoxExportovatObal2Obaly");
    CheckBoxExportovatObal3Obaly = named<QCheckBox>(p, "CheckBoxExportovatObal3Obaly");
    for (QCheckBox *c : {CheckBoxExportovatObal1Obaly, CheckBoxExportovatObal2Obaly, CheckBoxExportovatObal3Obaly})
        c->setChecked(true);
    LabelCelkemObaly = named<QLabel>(p, "LabelCelkemObaly");
    ProgressBarCelkemObaly = named<QProgressBar>(p, "ProgressBarCelkemObaly");
    ProgressBarCelkemObaly->setValue(0);
    {
        QGridLayout *g = stranka(p, QStyle::SP_DirIcon);
        g->addWidget(LabelExportObalu, 0, 0, 1, 3);
        g->addWidget(LabelVyberTabulkyObaly, 1, 0);
        g->addWidget(ComboBoxTabulkaObaly, 1, 1, 1, 2);
        g->addWidget(LabelAdresarObaly, 2, 0);
        g->addWidget(EditAdresarObaly, 2, 1);
        g->addWidget(EditAdresarObalyButton, 2, 2);
        g->addWidget(CheckBoxExportovatObal1Obaly, 3, 0, 1, 3);
        g->addWidget(CheckBoxExportovatObal2Obaly, 4, 0, 1, 3);
        g->addWidget(CheckBoxExportovatObal3Obaly, 5, 0, 1, 3);
        g->addWidget(LabelCelkemObaly, 6, 0);
        g->addWidget(ProgressBarCelkemObaly, 6, 1, 1, 2);
    }

    ButtonExport = named<QPushButton>(this, "ButtonExport");
    ButtonStorno = named<QPushButton>(this, "ButtonStorno");
    DialogHelpers::layOut(this, PageControlExport, nullptr, {ButtonExport, ButtonStorno});
    ButtonExport->setDefault(true);
    // The size follows the texts of the language in use; the user does not resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(ComboBoxTabulkaHTML, &QComboBox::currentIndexChanged, this, &TFormExport::ComboBoxTabulkaHTMLChange);
    connect(ComboBoxTabulkaPDF, &QComboBox::currentIndexChanged, this, &TFormExport::ComboBoxTabulkaPDFChange);
    connect(ComboBoxVzhled, &QComboBox::currentIndexChanged, this, &TFormExport::ComboBoxVzhledChange);
    connect(ComboBoxVzhledPDF, &QComboBox::currentIndexChanged, this, &TFormExport::ComboBoxVzhledPDFChange);
    // Checked when the field is left, not at every keystroke.
    connect(EditAdresarObaly, &QLineEdit::editingFinished, this, &TFormExport::EditAdresarObalyChange);
    connect(EditAdresarObalyButton, &QToolButton::clicked, this, &TFormExport::EditAdresarObrazkySubEditButton0Click);
    connect(ButtonNastaveniDetailu, &QPushButton::clicked, this, &TFormExport::ButtonNastaveniDetailuClick);
    connect(ButtonExport, &QPushButton::clicked, this, &TFormExport::ButtonExportClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormExport::ButtonStornoClick);
    // Keeps the export button in step with the tab, including a tab change made while an export is
    // running.
    connect(PageControlExport, &QTabWidget::currentChanged, this, [this] { obnovitTlacitko(); });

    // The page widget is the key under which ButtonExportClick finds the job. The jobs capture
    // `this` and read the controls when they run, not when they are registered.
    NastavitExport(TabSheetHTML, [this] {
        // An empty folder makes ExportDoHTML ask the user; without this the next export would go
        // to the previous run's folder unasked.
        AdresarExportu.clear();
        if (ComboBoxTabulkaHTML->currentIndex() == 0)
            ExportDoHTMLFilmu();
        else if (ComboBoxTabulkaHTML->currentIndex() == 1)
            ExportDoHTMLKnih();
    });
    // Index 0 is films and 1 is books, as in kSeznamy. With no list selected (-1) neither branch
    // runs.
    NastavitExport(TabSheetPDF, [this] {
        if (ComboBoxTabulkaPDF->currentIndex() == 0)
            ExportDoPDFFilmu();
        else if (ComboBoxTabulkaPDF->currentIndex() == 1)
            ExportDoPDFKnih();
    });
    NastavitExport(TabSheetCSV, [this] { ExportDoCSV(); });
    NastavitExport(TabSheetObaly, [this] { ExportObalu(); });
}

TFormExport::~TFormExport()
{
    // If the global already points at a newer dialog, destroying this one must leave it alone.
    if (FormExport == this)
        FormExport = nullptr;
}

// Sets the texts of the language in use and can be called again after the language changes. The
// contents and orientation combos are refilled, which puts their selection back to the first
// entry.
void TFormExport::Preloz()
{
    setWindowTitle(form(u"FormExport"));
    // The tab numbers follow the order of the addPage calls in the constructor; moving a page
    // there means renumbering here.
    PageControlExport->setTabText(0, form(u"TabSheetHTML"));
    PageControlExport->setTabText(1, form(u"TabSheetPDF"));
    PageControlExport->setTabText(2, form(u"TabSheetCSV"));
    PageControlExport->setTabText(3, form(u"TabSheetObaly"));
    // Controls whose text key is their own name.
    for (QWidget *w : std::initializer_list<QWidget *>{
             LabelExportDoCSV, LabelVyberTabulky, RadioButtonExportVsechUdaju, RadioButtonExportUdajuZobrazenychVTabulce,
             LabelCelkem, ButtonExport, ButtonStorno, LabelExportDoHTML, RadioButtonZobrazitVyberNaStrance,
             LabelPolozekNaStrance, RadioButtonZobrazitVseNaJedneStrance, LabelExportvat, CheckBoxExportovatObal2,
             CheckBoxZmensovatObrazky, CheckBoxPoSkonceniExportuZobrazit, ButtonNastaveniDetailu, LabelVzhled,
             LabelExportObalu, LabelAdresarObaly, CheckBoxExportovatObal1Obaly, CheckBoxExportovatObal2Obaly,
             CheckBoxExportovatObal3Obaly, LabelCelkemObaly, LabelVyberTabulkyHTML, LabelNapoveda1, LabelNapoveda2,
             LabelNapoveda3, LabelVyberTabulkyObaly, CheckBoxPrizpusobit, CheckBoxCislovatStranky, LabelOkraje}) {
        // The object name serves as the text key, so renaming a control in the constructor also
        // changes which text it gets. The casts are needed because QWidget itself has no setText.
        const QString text = Texty::text(u"FORMEXPORT", w->objectName());
        if (auto *l = qobject_cast<QLabel *>(w))
            l->setText(text);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            b->setText(text);
    }
    // The keys of these controls differ from their object names, in letter case or by sharing the
    // HTML tab's text, so they cannot go through the loop above.
    LabelExportDoPDF->setText(form(u"LabelExportDoPdf"));
    LabelVyberTabulkyPDF->setText(form(u"LabelVyberTabulkyPdf"));
    LabelVzhledPDF->setText(form(u"LabelVzhledPdf"));
    CheckBoxPoSkonceniExportuZobrazitPDF->setText(form(u"CheckBoxPoSkonceniExportuZobrazit"));
    EditAdresarObalyButton->setToolTip(form(u"EditAdresarObalyButton"));
    ComboBoxExportovat->clear();
    // The order carries meaning: VolbyHTML takes index 0 as the export with details.
    ComboBoxExportovat->addItems({form(u"ExportovatVcetneDetailu"), form(u"ExportovatSeznam")});
    ComboBoxExportovat->setCurrentIndex(0);
    ComboBoxOrientace->clear();
    ComboBoxOrientace->addItems({form(u"OrientaceNaVysku"), form(u"OrientaceNaSirku")});
    ComboBoxOrientace->setCurrentIndex(0);
}

// Registers the job of a tab. A second call for the same tab replaces the earlier job, and the
// button is refreshed because the tab may be the current one.
void TFormExport::NastavitExport(QWidget *tab, std::function<void()> export_)
{
    m_exporty.insert(tab, std::move(export_));
    obnovitTlacitko();
}

void TFormExport::obnovitTlacitko()
{
    // Both conditions matter: a tab without a job has nothing to start, and a running export must
    // not be joined by another.
    ButtonExport->setEnabled(!m_bezi && m_exporty.contains(PageControlExport->currentWidget()));
}

// Selecting at every show, and not once in the constructor, lets a dialog shown again follow what
// the main window displays by then.
void TFormExport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Selects the list the user is looking at in the main window, then reloads the themes and
// previews. It also runs after the settings dialog, whose changes may concern the themes.
void TFormExport::FormActivate()
{
    // The numbers are positions in kSeznamy. The tests run in order and a later match wins. With
    // the contacts shown the result is 3: the CSV tab selects contacts and the other tabs, which
    // offer two lists, select nothing.
    int vybrany = -1;
    if (Views) {
        const ListViews &v = *Views;
        if (v.zobrazena(v.TabItemFilmy)
            && (v.zobrazena(v.TabItemDatabaze) || v.zobrazena(v.TabItemDetail) || v.zobrazena(v.TabItemPrezentaceFilmu)))
            vybrany = 0;
        if (v.zobrazena(v.TabItemKnihy)
            && (v.zobrazena(v.TabItemDatabazeKnihy) || v.zobrazena(v.TabItemDetailKnihy)
                || v.zobrazena(v.TabItemPrezentaceKnihy)))
            vybrany = 1;
        if (v.zobrazena(v.TabItemKnihy) && v.zobrazena(v.TabItemAutori))
            vybrany = 2;
        if (v.zobrazena(v.TabItemKontakty))
            vybrany = 3;
        if (v.zobrazena(v.TabItemPujceni))
            vybrany = 4;
        if (v.zobrazena(v.TabItemRezervace))
            vybrany = 5;
    }
    naplnitTabulky(ComboBoxTabulka, kPocetSeznamu, vybrany);
    for (QComboBox *c : {ComboBoxTabulkaHTML, ComboBoxTabulkaPDF, ComboBoxTabulkaObaly})
        naplnitTabulky(c, 2, vybrany);
    // naplnitTabulky blocks the combo signals, so the themes have to be refreshed by hand. The
    // covers tab has no themes and needs no such call.
    ComboBoxTabulkaHTMLChange();
    ComboBoxTabulkaPDFChange();
}

// Fills a theme combo for films or books, selects the theme named in `vzhled` and shows its
// preview. The HTML and PDF tabs share it, each passing its own setting, combo and label.
void TFormExport::NaplnitSeznamVzhledu(bool knihy, const QString &vzhled, QComboBox *seznam, QLabel *nahled)
{
    // Adding items to an empty combo selects the first one. Unblocked, that would run the change
    // slot and overwrite the user's theme in the settings with the first folder's name.
    const QSignalBlocker block(seznam);
    seznam->clear();
    nahled->clear();
    // Sorted by name: the file system lists folders in no useful order.
    seznam->addItems(SettingsPages::themes(slozkaTypu(knihy)));
    // The name has to match exactly, letter case included. A theme whose folder is gone gives -1:
    // nothing is selected, no preview is shown and the setting keeps its value.
    const int i = seznam->findText(vzhled, Qt::MatchExactly | Qt::MatchCaseSensitive);
    seznam->setCurrentIndex(i);
    if (i >= 0)
        nacistNahled(nahled, slozkaTypu(knihy) + vzhled + QStringLiteral("/preview.png"));
}

// Switching between films and books brings up the other kind's themes, with the one from the
// settings selected. With no list selected, the themes and the preview are emptied.
void TFormExport::ComboBoxTabulkaHTMLChange()
{
    const int t = ComboBoxTabulkaHTML->currentIndex();
    if (t < 0) {
        const QSignalBlocker block(ComboBoxVzhled);
        ComboBoxVzhled->clear();
        ImageNahled->clear();
        return;
    }
    NaplnitSeznamVzhledu(t == 1, t == 1 ? Nastaveni.VzhledKnihy : Nastaveni.Vzhled, ComboBoxVzhled, ImageNahled);
}

void TFormExport::ComboBoxTabulkaPDFChange()
{
    const int t = ComboBoxTabulkaPDF->currentIndex();
    if (t < 0) {
        const QSignalBlocker block(ComboBoxVzhledPDF);
        ComboBoxVzhledPDF->clear();
        ImageNahledPDF->clear();
        return;
    }
    NaplnitSeznamVzhledu(t == 1, t == 1 ? Nastaveni.VzhledPdfKnihy : Nastaveni.VzhledPdf, ComboBoxVzhledPDF,
                         ImageNahledPDF);
}

void TFormExport::ComboBoxVzhledChange()
{
    const int t = ComboBoxTabulkaHTML->currentIndex();
    // Without a list it is unknown which of the two settings the theme belongs to, and without a
    // theme there is no name to store.
    if (t < 0 || ComboBoxVzhled->currentIndex() < 0)
        return;
    const QString vzhled = ComboBoxVzhled->currentText();
    nacistNahled(ImageNahled, slozkaTypu(t == 1) + vzhled + QStringLiteral("/preview.png"));
    // Held for this run of the program; the settings dialog writes it when it saves.
    (t == 1 ? Nastaveni.VzhledKnihy : Nastaveni.Vzhled) = vzhled;
}

// Shows the chosen PDF theme and stores it for films or books. Unlike the HTML theme it goes to
// the settings file at once, without waiting for the settings dialog.
void TFormExport::ComboBoxVzhledPDFChange()
{
    const int t = ComboBoxTabulkaPDF->currentIndex();
    if (t < 0 || ComboBoxVzhledPDF->currentIndex() < 0)
        return;
    const QString vzhled = ComboBoxVzhledPDF->currentText();
    nacistNahled(ImageNahledPDF, slozkaTypu(t == 1) + vzhled + QStringLiteral("/preview.png"));
    (t == 1 ? Nastaveni.VzhledPdfKnihy : Nastaveni.VzhledPdf) = vzhled;
    // With no settings file the choice still holds in memory.
    if (Program::SouborNastaveni.isEmpty())
        return;
    IniFile ini(Program::SouborNastaveni);
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("VzhledPdf"), Nastaveni.VzhledPdf);
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("VzhledPdfKnihy"), Nastaveni.VzhledPdfKnihy);
    ini.UpdateFile();
}

// Tests that the covers folder exists, and otherwise shows a warning with the typed text in its
// details. Used when the field is left, after browsing and before the covers export; an empty text
// counts as invalid.
bool TFormExport::KontrolaAdresareObalu()
{
    const QString text = EditAdresarObaly->text();
    if (!text.isEmpty() && QFileInfo(text).isDir())
        return true;
    TaskDialogRequest r;
    r.title = Texty::str(u"sVarovani");
    r.text = Texty::str(u"sNeplatnyNazevAdresare");
    r.details = text;
    r.icon = TaskIcon::Warning;
    TaskDialog(this, r);
    return false;
}

void TFormExport::EditAdresarObalyChange()
{
    // Leaving an empty field is no mistake yet; the export checks it.
    if (!EditAdresarObaly->text().isEmpty())
        KontrolaAdresareObalu();
}

QString TFormExport::VybratSlozku(const QString &start)
{
    return QFileDialog::getExistingDirectory(this, Texty::str(u"sVyberAdresare"), start);
}

// Asks for a file to write; an empty result means cancelled. `filter` holds several filters
// divided by ";;", and the suffix is added to a name typed without one: "Filmy" becomes
// "Filmy.csv".
QString TFormExport::VybratSoubor(const QString &name, const QString &filter, const QString &suffix)
{
    QFileDialog d(this);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilters(filter.split(QStringLiteral(";;")));
    d.setDefaultSuffix(suffix);
    d.selectFile(name);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

bool TFormExport::Otevrit(const QString &path) { return PdfVystup::OpenResult(this, path); }

void TFormExport::EditAdresarObrazkySubEditButton0Click()
{
    // The dialog starts in the last folder chosen, provided it still exists.
    const QString chosen = VybratSlozku(QFileInfo(AdresarObaly).isDir() ? AdresarObaly : QString());
    if (!chosen.isEmpty())
        AdresarObaly = QDir::fromNativeSeparators(chosen);
    QString text = AdresarObaly + QLatin1Char('/');
    if (text.endsWith(QStringLiteral("//")))
        text.chop(1);   // the root
    // A bare "/" can mean that nothing was chosen or that the user picked the root folder. The
    // second test tells them apart, as AdresarObaly is empty just in the first case.
    if (text == QStringLiteral("/") && AdresarObaly.isEmpty())
        text = Program::AdresarDat;   // nothing chosen yet in this run
    EditAdresarObaly->setText(text);
    // Reached after a cancelled choice too, when the field has been set from the last chosen
    // folder or the data folder.
    KontrolaAdresareObalu();
}

void TFormExport::ButtonNastaveniDetailuClick()
{
    OtevritNastaveniProgramu(this, 12);
    // Back from the settings: the themes and previews follow what changed there.
    FormActivate();
}

void TFormExport::ButtonExportClick()
{
    // Exports process events, so this slot can be reached while one is still running.
    if (m_bezi)
        return;
    const auto it = m_exporty.constFind(PageControlExport->currentWidget());
    // spustit receives a reference to the function stored in m_exporty, so a job must not register
    // or replace jobs while it runs.
    if (it != m_exporty.constEnd())
        spustit(it.value());
}

void TFormExport::ButtonStornoClick() { reject(); }

void TFormExport::reject()
{
    // Escape while an export processes events would close the dialog under it.
    if (!m_bezi)
        QDialog::reject();
}

// Runs one job with the dialog locked. The commands are disabled and m_bezi is set for the whole
// run, and both are undone after an error as well, since the exception is caught before the
// unlocking. Jobs can therefore throw an error with a readable text instead of showing it
// themselves.
void TFormExport::spustit(const std::function<void()> &export_)
{
    m_bezi = true;
    const QList<QWidget *> prikazy = {ButtonExport, ButtonStorno, ButtonNastaveniDetailu, EditAdresarObalyButton};
    for (QWidget *w : prikazy)
        w->setEnabled(false);
    try {
        export_();
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
    }
    m_bezi = false;
    for (QWidget *w : prikazy)
        w->setEnabled(true);
    // The loop enabled the export button regardless of the tab. This sets it by the current tab,
    // which the user may have changed during the run, and has to follow the reset of m_bezi.
    obnovitTlacitko();
}

void TFormExport::ExportDoHTMLFilmu() { ExportDoHTML(false); }

void TFormExport::ExportDoHTMLKnih() { ExportDoHTML(true); }

// Collects the HTML tab's choices. `slozka` is empty when the run was started by the button,
// because the job clears AdresarExportu first.
HtmlExport::Volby TFormExport::VolbyHTML() const
{
    HtmlExport::Volby v;
    v.slozka = AdresarExportu;
    v.polozek = SpinEditPolozek->value();
    v.jednaStranka = RadioButtonZobrazitVseNaJedneStrance->isChecked();
    v.detaily = ComboBoxExportovat->currentIndex() == 0;
    v.odkazObal2 = CheckBoxExportovatObal2->isChecked();
    v.zmensovat = CheckBoxZmensovatObrazky->isChecked();
    v.katalog = Databaze::CestaDatabaze;
    return v;
}

// The first of three overloads that call one another: this one reads the tab and reports the end,
// the next settles the folder and opens the progress window, the last does the export.
void TFormExport::ExportDoHTML(bool knihy)
{
    const QString stranka = ExportDoHTML(knihy, VolbyHTML());
    // Empty means that no database is open or that the folder choice was cancelled; neither gets a
    // completion message.
    if (stranka.isEmpty())
        return;
    // The completion message depends on the HTML tab being the current one; opening the page
    // depends on the check box alone.
    if (PageControlExport->currentWidget() == TabSheetHTML)
        ZpravaODokonceni();
    if (CheckBoxPoSkonceniExportuZobrazit->isChecked())
        Otevrit(stranka);
}

QString TFormExport::ExportDoHTML(bool knihy, HtmlExport::Volby volby)
{
    if (Databaze::CestaDatabaze.isEmpty() || !DM)
        return {};
    // Asks just when the options name no folder, so a caller that has set one gets no dialog.
    if (volby.slozka.isEmpty()) {
        const QString chosen = VybratSlozku(QString());
        if (chosen.isEmpty())
            return {};
        volby.slozka = QDir::fromNativeSeparators(chosen);
    }
    // Owned by this function, so the window goes away on return and also when the export throws.
    auto status = std::make_unique<TFormStatus>(this);
    status->Preloz();
    status->show();
    // Lets the window be painted before the long work begins.
    QCoreApplication::processEvents();
    return ExportDoHTML(knihy, volby, *status);
}

namespace {

// Where the last site was built, kept in the settings file before the run starts: a run
// killed there leaves its unfinished site beside the lists' folders.
const QString kSekceExportu = QStringLiteral("FormExport"), kRozpracovanyWeb = QStringLiteral("PosledniSlozkaWebu");

// Tidies up under `slozka` for films and for books, because an interrupted run of either kind may
// have used that folder. An empty name is left out, as it would not point to any chosen folder.
void uklidit(const QString &slozka)
{
    if (slozka.isEmpty())
        return;
    for (const auto druh : {HtmlExport::DruhStranky::Film, HtmlExport::DruhStranky::Kniha})
        SmazatOpusteneSlozky(HtmlExport::SlozkaWebu(druh, slozka));
}

} // namespace

// Removes the remains of interrupted runs from the new target and from the folder noted by the
// last run, then notes the new one. If the last was "D:/A" and now it is "D:/B", both are tidied
// and "D:/B" is stored. An empty `nova` tidies the noted folder and leaves the note as it is.
void TFormExport::UklidPrerusenychExportu(const QString &nova)
{
    uklidit(nova);
    if (Program::SouborNastaveni.isEmpty())
        return;
    IniFile ini(Program::SouborNastaveni);
    const QString posledni = ini.ReadString(kSekceExportu, kRozpracovanyWeb, QString());
    // The same folder was tidied a few steps above and is already noted, so neither the work nor
    // the write is repeated.
    if (posledni != nova)
        uklidit(posledni);
    if (!nova.isEmpty() && posledni != nova) {
        ini.WriteString(kSekceExportu, kRozpracovanyWeb, nova);
        ini.UpdateFile();
    }
}

// Builds the site with options and a progress window supplied by the caller, and returns the path
// of its page. The HTML and PDF exports both end here. A cancel leaves it as a thrown
// Html2Pdf::Zruseno, with AdresarExportu unchanged.
QString TFormExport::ExportDoHTML(bool knihy, const HtmlExport::Volby &volby, TFormStatus &status)
{
    // Must come before the export: the folder has to be noted in the settings file while the run
    // can still be interrupted.
    UklidPrerusenychExportu(volby.slozka);
    const SeznamDM s = knihy ? SeznamDM::Knihy : SeznamDM::Filmy;
    OtevritSeznam(s);
    db::Query &seznam = DotazSeznamu(*DM, s);

    const QString popisek = Texty::text(u"FORMSTATUS", u"LabelStatus");
    QElapsedTimer prekresleni;
    prekresleni.start();
    HtmlExport::Prubeh prubeh;
    // Emptied for every run, so ZpravaODokonceni lists the covers of this run and not those of an
    // earlier one.
    m_necitelneObaly.clear();
    prubeh.zacatek = [&](int pocet) { status.ProgressBarStatus->setMaximum(std::max(1, pocet)); };
    // An unreadable cover does not stop the export; it is noted here and named in the final
    // message.
    prubeh.necitelnyObal = [this](const QString &nazev, const QString &zdroj) {
        m_necitelneObaly << nazev + QStringLiteral(": ") + zdroj;
    };
    // Called for each record with its index from 0. Throwing is how a cancel gets out of the
    // export's loop. The flag is tested before the time limit, so a cancel takes effect at the
    // next record even when nothing is painted.
    prubeh.zaznam = [&](int i, const QString &nazev) {
        if (status.Zruseno)
            throw Html2Pdf::Zruseno();
        // Painting every row of a long list would cost more than the export itself.
        if (prekresleni.elapsed() < 50 && i + 1 < status.ProgressBarStatus->maximum())
            return;
        prekresleni.restart();
        status.ProgressBarStatus->setValue(i + 1);
        status.LabelStatus->setText(popisek + QLatin1Char(' ') + nazev);
        // Besides painting, this is where a click on Cancel is delivered; the flag it sets is seen
        // at the next record.
        QCoreApplication::processEvents();
    };
    const QString stranka =
        HtmlExport::Exportovat(knihy ? HtmlExport::DruhStranky::Kniha : HtmlExport::DruhStranky::Film, seznam,
                               knihy ? Editace::RezimEditaceKnihy : Editace::RezimEditaceFilmu, volby, Nastaveni,
                               Program::AdresarProgramu, prubeh);
    // Taken from the page really written, since the site may lie in a subfolder of the chosen
    // folder.
    AdresarExportu = QFileInfo(stranka).absolutePath() + QLatin1Char('/');
    return stranka;
}

// Reports the end of an HTML or PDF export. With unreadable covers it becomes a warning that lists
// them one to a line, since the output exists but some pictures are absent from it.
void TFormExport::ZpravaODokonceni()
{
    if (m_necitelneObaly.isEmpty()) {
        TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"), Texty::str(u"sExportBylDokoncen"));
        return;
    }
    TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"),
                Texty::str(u"sExportBylDokoncen") + QStringLiteral("\n\n") + form(u"sObalyNelzeNacist")
                    + QStringLiteral("\n") + m_necitelneObaly.join(QLatin1Char('\n')));
}

void TFormExport::ExportDoPDFFilmu() { ExportDoPDF(false); }

void TFormExport::ExportDoPDFKnih() { ExportDoPDF(true); }

// Prints a list to PDF in three stages under one progress window: the list is exported as a single
// HTML page, the web engine loads it, and the renderer turns it into the file. Cancelling ends the
// run quietly; other errors are thrown on to spustit, which shows them.
void TFormExport::ExportDoPDF(bool knihy)
{
    if (Databaze::CestaDatabaze.isEmpty() || !DM) {
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(u"sExportNicNezapsal"));
        return;
    }
    // The file first: the work after it runs under one progress window with Cancel.
    const QString soubor = PdfVystup::ChoosePdfFile(this, Texty::text(u"FORMNASTAVENIRYCHLEHOFILTRU",
                                                                       knihy ? u"TextItemDatabazeKnihy"
                                                                             : u"TextItemDatabaze"));
    if (soubor.isEmpty())
        return;
    // Read into a constant before events are processed, so changing the controls during the run
    // has no effect on it.
    const Html2Pdf::PdfSettings nastaveni = PdfVystup::ReadControls(
        {ComboBoxPapir, ComboBoxOrientace, SpinEditLeft, SpinEditTop, SpinEditRight, SpinEditBottom,
         CheckBoxPrizpusobit, CheckBoxCislovatStranky});

    // The page goes through the HTML export's options, not its tab: the user's HTML choices
    // and the theme settings stay as they are.
    HtmlExport::Volby volby;
    // A folder is given, so no folder dialog appears. The site is just an intermediate step and is
    // kept away from the user's own exports.
    volby.slozka = Paths::privateTempDir() + QStringLiteral("Vemdo/PDF/");
    // One page holds the whole list, because the engine below loads and prints a single file.
    // Detail pages and links to second covers would have no use on paper.
    volby.jednaStranka = true;
    volby.detaily = false;
    volby.odkazObal2 = false;
    volby.zmensovat = true;
    volby.celeZaznamy = true;
    volby.motiv = knihy ? Nastaveni.VzhledPdfKnihy : Nastaveni.VzhledPdf;
    volby.katalog = Databaze::CestaDatabaze;
    // An earlier run's page is never printed as new data.
    const QString web = HtmlExport::SlozkaWebu(knihy ? HtmlExport::DruhStranky::Kniha : HtmlExport::DruhStranky::Film,
                                               volby.slozka);
    // Both steps have to succeed, or the run ends with an error naming the folder. Removal comes
    // first and covers the site folder of the kind being exported.
    if (!QDir(web).removeRecursively() || !QDir().mkpath(volby.slozka))
        throw Html2Pdf::ChybaPdf(Texty::str(u"sPdfNelzeUlozit") + QStringLiteral("\n") + volby.slozka);
    // Obtained before the progress window and the page export, so a missing module is reported at
    // once and not after a long export.
    WebModul *engine = Web::Modul();
    if (!engine)
        throw Html2Pdf::ChybaPdf(ChybaWebu());

    auto status = std::make_unique<TFormStatus>(this);
    status->Preloz();
    // From here the user can cancel. The flag is looked at during the page export, while the page
    // loads and around the rendering.
    status->PovolitStorno();
    status->show();
    QCoreApplication::processEvents();
    // Just the cancel is caught here. The progress window is owned outside the block and is
    // destroyed on the early return as well as when an error passes through.
    try {
        const QString stranka = ExportDoHTML(knihy, volby, *status);

        // The engine gives no steps of its own: the bar runs while it loads and prints.
        status->ZobrazitMarquee(true);
        status->LabelStatus->setText(Texty::str(u"sPdfVytvarim"));
        QCoreApplication::processEvents();
        // A page with no widget: a web view made inside the shown dialog would have the dialog's
        // window made anew, which puts the dialog over the progress window.
        if (!Viewer) {
            // Created at the first PDF export and kept in Viewer, so later exports from this
            // dialog reuse the page.
            Viewer = engine->novaStranka(this);
            engine->objekt(Viewer)->setObjectName(QStringLiteral("Viewer"));
        }
        QWebEnginePage *view = Viewer;
        // The answer may come after a cancelled wait: it goes to state of its own.
        struct Nacteni {
            bool loaded = false, ok = false;
        };
        const auto nacteni = std::make_shared<Nacteni>();
        // Connected before loading starts, so that a quick answer is not missed. The handler holds
        // its own share of the state and does not touch local variables.
        const auto conn = engine->poNacteni(view, this, [nacteni](bool success) {
            nacteni->loaded = true;
            nacteni->ok = success;
        });
        // Viewer outlives this run. Without the disconnect, the next export's load would call this
        // handler as well.
        const auto odpojit = qScopeGuard([conn] { disconnect(conn); });
        engine->nacist(view, QUrl::fromLocalFile(stranka));
        bool zruseno = false;
        // Ends with the engine's answer, a cancel or the limit of ten minutes. The single "=" is
        // meant: it copies the flag and tests the copy, so the decision below uses the value that
        // ended the wait.
        WaitUntil([&] { return nacteni->loaded || (zruseno = status->Zruseno); }, 10 * 60 * 1000);
        // Tested before the result: after a cancel `ok` is still false and would be reported as a
        // page that failed to load. A wait that runs out of time does end in that error.
        if (zruseno)
            throw Html2Pdf::Zruseno();
        if (!nacteni->ok)
            throw Html2Pdf::ChybaPdf(Texty::str(u"sPdfStrankuNelzeNacist") + QStringLiteral("\n") + stranka);

        Html2Pdf::THtml2Pdf pdf;
        pdf.Viewer = view;
        pdf.Apply(nastaveni);
        // Gives the renderer the same cancel flag. It captures `status` by reference, which holds
        // because `pdf` is destroyed at the end of this block, before the window.
        pdf.Cancelled = [&status] { return status->Zruseno.load(); };
        pdf.RenderPages();
        // A cancel during rendering is caught here, before the save, so the chosen file is not
        // written.
        if (status->Zruseno)
            throw Html2Pdf::Zruseno();
        pdf.SaveToFile(soubor);
    } catch (const Html2Pdf::Zruseno &) {
        return;   // nothing was written
    }
    // Closes the progress window before the message box, so the two are not on screen together.
    status.reset();
    ZpravaODokonceni();
    if (CheckBoxPoSkonceniExportuZobrazitPDF->isChecked())
        PdfVystup::OpenResult(this, soubor);
}

// Writes the selected list to a text file, with the columns of the main window's grid. The file is
// chosen first; the checks for a list, a database and the grids follow and end in a warning that
// nothing was written.
void TFormExport::ExportDoCSV()
{
    ProgressBarCelkem->setValue(0);
    const int t = ComboBoxTabulka->currentIndex();
    // The list's name is offered as the file name. With no list selected the index is -1, which
    // must not reach kSeznamy, so the name stays empty.
    const QString soubor = VybratSoubor(t >= 0 && t < kPocetSeznamu ? nazevSeznamu(t) : QString(),
                                        QStringLiteral("*.csv (*.csv);;*.txt (*.txt);;*.* (*)"), QStringLiteral("csv"));
    if (soubor.isEmpty())
        return;
    if (t < 0 || t >= kPocetSeznamu || Databaze::CestaDatabaze.isEmpty() || !DM || !Views) {
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(u"sExportNicNezapsal"));
        return;
    }
    const SeznamExportu &s = kSeznamy[t];
    ListGrid *grid = Views->Mrizka(s.seznam);
    OtevritSeznam(s.seznamDM);
    // Columns to leave out are passed as captions, so the keys are first turned into the texts of
    // the language in use.
    QStringList vynechat;
    for (const char16_t *key : s.vynechat)
        if (key)
            vynechat << Texty::text(s.sekce, key);
    // The second argument answers for a column index whether the grid shows it. The last one is
    // the user's choice: true limits the export to the displayed columns.
    const QList<CsvExport::Sloupec> sloupce = CsvExport::ExportovaneSloupce(
        grid->sloupce(), [grid](int i) { return grid->jeViditelny(i); }, vynechat,
        RadioButtonExportUdajuZobrazenychVTabulce->isChecked());
    // Lists other than books have `knihy` false and so pass the films' mode value, authors and
    // contacts included.
    CsvExport::Zapsat(DotazSeznamu(*DM, s.seznamDM),
                      s.knihy ? Editace::RezimEditaceKnihy : Editace::RezimEditaceFilmu, sloupce, soubor,
                      prubehNaListe(ProgressBarCelkem));
    TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"), Texty::str(u"sExportBylDokoncen"));
}

// Saves the cover pictures of films or books to the folder in the field. This method hides the
// namespace of the same name, so the calls into the namespace need the leading "::".
void TFormExport::ExportObalu()
{
    ProgressBarCelkemObaly->setValue(0);
    const int t = ComboBoxTabulkaObaly->currentIndex();
    // Also protects the table access below: the entries after the first two have no covers to
    // export.
    if (t < 0 || t > 1 || Databaze::CestaDatabaze.isEmpty() || !DM) {
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), Texty::str(u"sExportNicNezapsal"));
        return;
    }
    // An empty field, let through when the user leaves it, is refused here.
    if (!KontrolaAdresareObalu())
        return;
    const SeznamExportu &s = kSeznamy[t];
    OtevritSeznam(s.seznamDM);
    ::ExportObalu::Moznosti moznosti;
    moznosti.knihy = s.knihy;
    moznosti.slozka = EditAdresarObaly->text();
    moznosti.obaly = {CheckBoxExportovatObal1Obaly->isChecked(), CheckBoxExportovatObal2Obaly->isChecked(),
                      CheckBoxExportovatObal3Obaly->isChecked()};
    const ::ExportObalu::Vysledek vysledek = ::ExportObalu::Exportovat(DotazSeznamu(*DM, s.seznamDM), moznosti,
                                                                       prubehNaListe(ProgressBarCelkemObaly));
    const QString zprava = ::ExportObalu::ZpravaODokonceni(vysledek);
    // Both branches show the same text; errors on single covers change the title and icon to a
    // warning.
    if (vysledek.chyby.isEmpty())
        TaskMessage(this, TaskIcon::Information, Texty::str(u"sInformace"), zprava);
    else
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), zprava);
}
