/*
 * Lets the user pull films, books and customers from an older catalogue, or rows from a CSV file,
 * into the open catalogue. On the catalogue pages a picked file is checked first, and the result
 * is kept as a state on the indicator button beside its path; the import button refuses to start
 * until those states have passed. The import then opens and checks the files again, hands them to
 * StarsiKatalog::Importovat and turns its callbacks into progress bars. On the CSV page the user
 * pairs source columns or fixed values with target fields, and that list of pairs drives
 * ImportCSV::Importovat. Both kinds of run hold a Beh object, which sets m_bezi and disables the
 * main buttons and tabs, because the window still handles events while a run lasts.
 */
#include "import/uImportDatabaze.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <thread>

#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/OtazkaBezDatabaze.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uStatus.h"
#include "platform/EventWait.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"
#include "texts/PricinaZdroje.h"
#include "widgets/ZkracenyPopisek.h"

TFormImport *FormImport = nullptr;

// One opener shared by the whole class, held as a replaceable function. zkontrolovat calls it on a
// worker thread, so a replacement must not touch widgets.
std::function<std::unique_ptr<ImportSource>(const QString &)> TFormImport::OtevritZdroj = otevritJetSoubor;

namespace {
// Most widgets of this dialog use their object name as the key here, so renaming an object also
// changes which text it gets.
QString t(const QString &key) { return Texty::text(u"FORMIMPORT", key); }

// The indicator is both picture and storage: its "stav" property holds the check result that
// StavPolozek and StavKontaktu read back. It takes no focus, so tabbing through the page passes it
// by.
QToolButton *indikator(QWidget *parent, const QString &name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("stav", 0);
    return b;
}

// A repaint now and then, so a long run shows its progress without handling the user's input.
class Prekreslovani {
public:
    // True at most every 100 ms.
    bool je()
    {
        // An invalid timer means no call has passed yet, so the first one always does. The timer
        // restarts only on a call that passes: calls at 0, 40, 90 and 120 ms give true, false,
        // false, true.
        if (m_hodiny.isValid() && m_hodiny.elapsed() < 100) return false;
        m_hodiny.start();
        return true;
    }
    void ted(QWidget *w)
    {
        if (je()) prekreslit(w);
    }
    // Repaints at once, without the 100 ms test, for callers that have already asked je()
    // themselves.
    static void prekreslit(QWidget *w)
    {
        w->repaint();
        // User input is held back, not dropped: Qt delivers it once events are processed without
        // this flag. Other events such as timers and paints still run here, so code reached from
        // them can meet a half-done import and has to respect m_bezi.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QElapsedTimer m_hodiny;
};

// The completion message: what could not be taken over is listed in its details.
struct Dokonceni {
    // Holds one block per kind of problem: a heading, its entries and an empty line. If it stays
    // empty, the message is plain information.
    QStringList podrobnosti;
    void seznam(const QStringList &polozky, const char16_t *key, int pocet = -1)
    {
        // Without this test an empty list would still add a heading, and ukazat would show a
        // warning for a run that lost nothing.
        if (polozky.isEmpty()) return;
        // A negative pocet means the heading counts the entries. The CSV import passes its own
        // number, as one entry there may stand for several lines of the file: two entries can be
        // announced as five lines.
        podrobnosti << Texty::str(key).arg(pocet < 0 ? polozky.size() : pocet) << polozky << QString();
    }
    QStringList poznamky;   // what the user should know of a run that took everything over
    void poznamka(int n, const char16_t *key)
    {
        // Notes go into the main text and leave the icon alone, unlike the lists, which turn the
        // message into a warning.
        if (n > 0) poznamky << Texty::str(key).arg(n);
    }
    void ukazat(QWidget *parent) const
    {
        TaskDialogRequest r;
        r.title = Texty::str(u"sInformace");
        r.text = Texty::str(u"sImportBylDokoncen");
        r.icon = TaskIcon::Information;
        for (const QString &p : poznamky) r.text += QLatin1Char('\n') + p;
        if (!podrobnosti.isEmpty()) {
            r.icon = TaskIcon::Warning;
            r.text += QLatin1Char('\n') + Texty::str(u"sImportSVyhradami");
            // Each block ends with an empty line to part it from the next; trimming removes the
            // one after the last block.
            r.details = podrobnosti.join(QLatin1Char('\n')).trimmed();
        }
        TaskDialog(parent, r);
    }
};
} // namespace

// No second run, no closing and no change of the page while a run lets the window repaint.
// A run inside a run (a check inside an import) gives back what it found.
class TFormImport::Beh {
public:
    explicit Beh(TFormImport *f) : m_f(f), m_drzene{f->ButtonImport, f->ButtonStorno, f->SpTBXTabControl1}
    {
        // The earlier value is kept because runs nest: importovat holds one Beh while zkontrolovat
        // makes another. The inner one saves true and puts true back, so the end of a check does
        // not end the import around it.
        m_bezelo = m_f->m_bezi;
        m_f->m_bezi = true;
        for (QWidget *w : m_drzene) {
            // Each widget's own state is saved before it is disabled. An inner Beh finds all of
            // them disabled and restores them as disabled; only the outermost one enables them
            // again.
            m_povolene << w->isEnabled();
            w->setEnabled(false);
        }
    }
    // Restoring in the destructor covers every way out of a run, including the early return after
    // the repeat question and an exception from a check.
    ~Beh()
    {
        for (qsizetype i = 0; i < m_drzene.size(); ++i) m_drzene[i]->setEnabled(m_povolene[i]);
        m_f->m_bezi = m_bezelo;
    }

private:
    TFormImport *m_f;
    QList<QWidget *> m_drzene;
    QList<bool> m_povolene;
    bool m_bezelo = false;
};

TFormImport::TFormImport(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormImport"));
    setModal(true);
    auto *hlavni = new QVBoxLayout(this);
    SpTBXTabControl1 = new QTabWidget(this);
    SpTBXTabControl1->setObjectName(QStringLiteral("SpTBXTabControl1"));
    TabSheetDatabaze = new QWidget;
    TabSheetDatabaze->setObjectName(QStringLiteral("TabSheetDatabaze"));
    TabSheetCSV = new QWidget;
    TabSheetCSV->setObjectName(QStringLiteral("TabSheetCSV"));
    SpTBXTabControl1->addTab(TabSheetDatabaze, QString());
    SpTBXTabControl1->addTab(TabSheetCSV, QString());
    // Called once both tabs have been added, so the currentChanged signal it connects does not
    // fire for the adding itself.
    vytvoritStranuCSV();

    auto *stary = new QVBoxLayout(TabSheetDatabaze);
    SpTBXTabControl2 = new QTabWidget(TabSheetDatabaze);
    SpTBXTabControl2->setObjectName(QStringLiteral("SpTBXTabControl2"));
    TabSheetFilmy = new QWidget;
    TabSheetFilmy->setObjectName(QStringLiteral("TabSheetFilmy"));
    TabSheetKnihy = new QWidget;
    TabSheetKnihy->setObjectName(QStringLiteral("TabSheetKnihy"));
    SpTBXTabControl2->addTab(TabSheetFilmy, QString());
    SpTBXTabControl2->addTab(TabSheetKnihy, QString());
    stary->addWidget(SpTBXTabControl2);
    // Both pages come from the same builder and differ only in object names and in which Strana
    // they fill, so a change to the layout reaches films and books alike.
    vytvoritStranu(Filmy, TabSheetFilmy, false);
    vytvoritStranu(Knihy, TabSheetKnihy, true);
    hlavni->addWidget(SpTBXTabControl1);

    auto *tlacitka = new QHBoxLayout;
    tlacitka->addStretch();
    ButtonImport = new QPushButton(this);
    ButtonImport->setObjectName(QStringLiteral("ButtonImport"));
    ButtonImport->setDefault(true);
    ButtonStorno = new QPushButton(this);
    ButtonStorno->setObjectName(QStringLiteral("ButtonStorno"));
    tlacitka->addWidget(ButtonImport);
    tlacitka->addWidget(ButtonStorno);
    hlavni->addLayout(tlacitka);

    connect(ButtonImport, &QPushButton::clicked, this, &TFormImport::ButtonImportClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormImport::ButtonStornoClick);
    for (QPushButton *b : {Filmy.ButtonVytvoritNovouDatabazi, Knihy.ButtonVytvoritNovouDatabazi, ButtonVytvoritNovouDatabaziCSV})
        connect(b, &QPushButton::clicked, this, &TFormImport::ButtonVytvoritNovouDatabaziClick);
    connect(Filmy.ProchazetPolozky, &QToolButton::clicked, this, &TFormImport::EditOtevritDatabaziSubEditButton0Click);
    connect(Filmy.ProchazetKontakty, &QToolButton::clicked, this,
            &TFormImport::EditOtevritDatabaziZakazniciSubEditButton0Click);
    connect(Knihy.ProchazetPolozky, &QToolButton::clicked, this,
            &TFormImport::EditOtevritDatabaziKnihySubEditButton0Click);
    connect(Knihy.ProchazetKontakty, &QToolButton::clicked, this,
            &TFormImport::EditOtevritDatabaziKontaktyKnihySubEditButton0Click);
    // The clicked signal comes from the user's click and not from setChecked, so code that sets
    // the box must set the contacts indicator as well.
    connect(Filmy.CheckBoxNeimportovatKontaktyPujceniRezervace, &QCheckBox::clicked, this,
            &TFormImport::CheckBoxNeimportovatKontaktyPujceniRezervaceClick);
    connect(Knihy.CheckBoxNeimportovatKontaktyPujceniRezervace, &QCheckBox::clicked, this,
            &TFormImport::CheckBoxNeimportovatKontaktyPujceniRezervaceKnihyClick);

    // The file choice is a replaceable function: prochazet only needs a path from it, and an empty
    // string means that nothing was chosen. The CSV picker below keeps the same contract.
    VybratSoubor = [this] {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("OpenDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(QStringLiteral("databáze (*.mdb)"));
        dialog.setDefaultSuffix(QStringLiteral("mdb"));
        dialog.setDirectory(Program::AdresarDat);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
    VybratCSV = [this] {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("OpenDialogCSV"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({QStringLiteral("*.csv (*.csv)"), QStringLiteral("*.txt (*.txt)")});
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        dialog.setDirectory(Program::AdresarDat);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
    // Waits for the event loop, so that the question about a missing catalogue comes up over a
    // visible dialog and not from inside the constructor. If the dialog is not shown by then,
    // nothing is asked.
    QTimer::singleShot(0, this, [this] {
        if (isVisible()) FormActivate();
    });
    zobrazitCile();
}

TFormImport::~TFormImport() = default;

// Builds one old-catalogue page and stores its widgets in s. The layout at the end relies on every
// widget having been made above it.
void TFormImport::vytvoritStranu(Strana &s, QWidget *page, bool knihy)
{
    // Names on the books page are the films' names with this suffix, for example LabelDatabaze and
    // LabelDatabazeKnihy. Since Preloz looks up texts by object name, the suffix also selects the
    // books' own wording.
    const QString k = knihy ? QStringLiteral("Knihy") : QString();
    auto label = [&](const char *name) {
        auto *l = new QLabel(page);
        l->setObjectName(QLatin1String(name) + k);
        return l;
    };
    auto edit = [&](const QString &name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    auto prochazet = [&](const QString &name) {
        auto *b = new QToolButton(page);
        b->setObjectName(name);
        return b;
    };
    s.LabelImportDatabazeStarsiVerzeProgramu = label("LabelImportDatabazeStarsiVerzeProgramu");
    QFont f = s.LabelImportDatabazeStarsiVerzeProgramu->font();
    f.setBold(true);
    s.LabelImportDatabazeStarsiVerzeProgramu->setFont(f);
    s.LabelDatabaze = label("LabelDatabaze");
    s.LabelHlavniDatabaze = label("LabelHlavniDatabaze");
    s.LabelDatabazeKontakty = label("LabelDatabazeKontakty");
    s.EditDatabaze = edit(QStringLiteral("EditDatabaze") + k);
    s.EditOtevritDatabazi = edit(QStringLiteral("EditOtevritDatabazi") + k);
    s.EditOtevritDatabaziKontakty = edit(knihy ? QStringLiteral("EditOtevritDatabaziKontaktyKnihy")
                                               : QStringLiteral("EditOtevritDatabaziKontakty"));
    s.ButtonVytvoritNovouDatabazi = new QPushButton(page);
    // The books' button does not follow the suffix rule. Its caption does not depend on the name,
    // as Preloz sets it from the command's text.
    s.ButtonVytvoritNovouDatabazi->setObjectName(knihy ? QStringLiteral("SpTBXSpeedButton3")
                                                       : QStringLiteral("ButtonVytvoritNovouDatabazi"));
    s.ButtonVytvoritNovouDatabazi->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    // The browse buttons take their names from the path fields, so the fields have to be created
    // and named first.
    s.ProchazetPolozky = prochazet(s.EditOtevritDatabazi->objectName() + QStringLiteral("SubEditButton0"));
    s.ProchazetKontakty = prochazet(s.EditOtevritDatabaziKontakty->objectName() + QStringLiteral("SubEditButton0"));
    s.SpeedButtonDatabaze = indikator(page, knihy ? QStringLiteral("SpeedButtonDatabazeKnihy")
                                                  : QStringLiteral("SpeedButtonDatabaze"));
    s.SpeedButtonDatabazeKontakty = indikator(page, knihy ? QStringLiteral("SpeedButtonDatabazeKontaktyKnihy")
                                                          : QStringLiteral("SpeedButtonDatabazeKontakty"));
    s.CheckBoxNeimportovatKontaktyPujceniRezervace = new QCheckBox(page);
    s.CheckBoxNeimportovatKontaktyPujceniRezervace->setObjectName(
        QStringLiteral("CheckBoxNeimportovatKontaktyPujceniRezervace") + k);
    s.CheckBoxPoDokonceniImportuNaplnitCiselniky = new QCheckBox(page);
    s.CheckBoxPoDokonceniImportuNaplnitCiselniky->setObjectName(
        QStringLiteral("CheckBoxPoDokonceniImportuNaplnitCiselniky") + k);
    s.CheckBoxPoDokonceniImportuNaplnitCiselniky->setChecked(true);
    for (int i = 0; i < 4; ++i) {
        s.LabelNapoveda[i] = new QLabel(page);
        s.LabelNapoveda[i]->setObjectName(QStringLiteral("LabelNapoveda%1").arg(i + 1) + k);
        s.LabelNapoveda[i]->setWordWrap(true);
    }
    s.LabelStatus = new ZkracenyPopisek(page);
    s.LabelStatus->setObjectName(QStringLiteral("LabelStatus") + k);
    s.LabelCelkem = label("LabelCelkem");
    s.ProgressBarDatabaze = new QProgressBar(page);
    s.ProgressBarDatabaze->setObjectName(QStringLiteral("ProgressBarDatabaze") + k);
    s.ProgressBarCelkem = new QProgressBar(page);
    s.ProgressBarCelkem->setObjectName(QStringLiteral("ProgressBarCelkem") + k);

    auto *g = new QGridLayout(page);
    // r is the current grid row. Only the last widget of a row advances it, so a widget added to a
    // row must go before the one with r++.
    int r = 0;
    g->addWidget(s.LabelImportDatabazeStarsiVerzeProgramu, r++, 0, 1, 4);
    g->addWidget(s.LabelDatabaze, r, 0);
    g->addWidget(s.EditDatabaze, r, 1);
    g->addWidget(s.ButtonVytvoritNovouDatabazi, r++, 2);
    g->addWidget(s.LabelHlavniDatabaze, r, 0);
    g->addWidget(s.EditOtevritDatabazi, r, 1);
    g->addWidget(s.ProchazetPolozky, r, 2);
    g->addWidget(s.SpeedButtonDatabaze, r++, 3);
    g->addWidget(s.LabelDatabazeKontakty, r, 0);
    g->addWidget(s.EditOtevritDatabaziKontakty, r, 1);
    g->addWidget(s.ProchazetKontakty, r, 2);
    g->addWidget(s.SpeedButtonDatabazeKontakty, r++, 3);
    g->addWidget(s.CheckBoxNeimportovatKontaktyPujceniRezervace, r++, 1, 1, 3);
    g->addWidget(s.CheckBoxPoDokonceniImportuNaplnitCiselniky, r++, 1, 1, 3);
    for (QLabel *l : s.LabelNapoveda) g->addWidget(l, r++, 0, 1, 4);
    g->addWidget(s.LabelStatus, r, 0);
    g->addWidget(s.ProgressBarDatabaze, r++, 1, 1, 3);
    g->addWidget(s.LabelCelkem, r, 0);
    g->addWidget(s.ProgressBarCelkem, r++, 1, 1, 3);
    // After the last r++ the index points at an empty row; giving it the stretch keeps the
    // controls together at the top when the window grows.
    g->setRowStretch(r, 1);
    g->setColumnMinimumWidth(1, 320);
}

// Builds the CSV page and connects its signals. The lists stay empty here: the target tables are
// filled when the page is first shown, and the source columns when a file is picked.
void TFormImport::vytvoritStranuCSV()
{
    QWidget *page = TabSheetCSV;
    auto label = [&](const char *name) { return DialogHelpers::named<QLabel>(page, name); };
    auto tlacitko = [&](const char *name, QStyle::StandardPixmap icon) {
        auto *b = DialogHelpers::named<QToolButton>(page, name);
        b->setIcon(style()->standardIcon(icon));
        return b;
    };
    LabelImportZCSV = label("LabelImportZCSV");
    QFont f = LabelImportZCSV->font();
    f.setBold(true);
    LabelImportZCSV->setFont(f);
    LabelDatabazeCSV = label("LabelDatabazeCSV");
    LabelCSVSoubor = label("LabelCSVSoubor");
    LabelVyberTabulky = label("LabelVyberTabulky");
    LabelUdajeVCSV = label("LabelUdajeVCSV");
    LabelUdajeVTabulce = label("LabelUdajeVTabulce");
    LabelVlastniHodnota = label("LabelVlastniHodnota");
    LabelStatus2 = DialogHelpers::named<ZkracenyPopisek>(page, "LabelStatus2");
    LabelCelkem2 = label("LabelCelkem2");
    EditDatabazeCSV = DialogHelpers::named<QLineEdit>(page, "EditDatabazeCSV");
    EditDatabazeCSV->setReadOnly(true);
    ButtonVytvoritNovouDatabaziCSV = DialogHelpers::named<QPushButton>(page, "ButtonVytvoritNovouDatabaziCSV");
    ButtonVytvoritNovouDatabaziCSV->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    EditCSV = DialogHelpers::named<QLineEdit>(page, "EditCSV");
    SpTBXButtonEdit2SubEditButton0 = DialogHelpers::named<QToolButton>(page, "SpTBXButtonEdit2SubEditButton0");
    ComboBoxTabulka = DialogHelpers::named<QComboBox>(page, "ComboBoxTabulka");
    ListBoxCSV = DialogHelpers::named<QListWidget>(page, "ListBoxCSV");
    ListBoxTabulka = DialogHelpers::named<QListWidget>(page, "ListBoxTabulka");
    ListBoxSeznam = DialogHelpers::named<QListWidget>(page, "ListBoxSeznam");
    EditVlastniHodnota = DialogHelpers::named<QLineEdit>(page, "EditVlastniHodnota");
    SpTBXButtonEdit1SubEditButton0 = tlacitko("SpTBXButtonEdit1SubEditButton0", QStyle::SP_ArrowUp);
    SpeedButtonVlozit = tlacitko("SpeedButtonVlozit", QStyle::SP_ArrowRight);
    SpeedButtonVlozitVse = tlacitko("SpeedButtonVlozitVse", QStyle::SP_MediaSeekForward);
    SpeedButtonSmazat = tlacitko("SpeedButtonSmazat", QStyle::SP_ArrowLeft);
    SpeedButtonSmazatVse = tlacitko("SpeedButtonSmazatVse", QStyle::SP_MediaSeekBackward);
    ProgressBarCelkem2 = DialogHelpers::named<QProgressBar>(page, "ProgressBarCelkem2");
    // Progress widgets stay out of sight until ImportovatCSV shows them.
    for (QWidget *w : std::initializer_list<QWidget *>{ProgressBarCelkem2, LabelStatus2, LabelCelkem2}) w->hide();

    auto *g = new QGridLayout(page);
    int r = 0;
    g->addWidget(LabelImportZCSV, r++, 0, 1, 5);
    g->addWidget(LabelDatabazeCSV, r, 0);
    g->addWidget(EditDatabazeCSV, r, 1, 1, 3);
    g->addWidget(ButtonVytvoritNovouDatabaziCSV, r++, 4, Qt::AlignLeft);
    g->addWidget(LabelCSVSoubor, r, 0);
    g->addWidget(EditCSV, r, 1, 1, 3);
    g->addWidget(SpTBXButtonEdit2SubEditButton0, r++, 4, Qt::AlignLeft);
    g->addWidget(LabelVyberTabulky, r, 0);
    g->addWidget(ComboBoxTabulka, r++, 1, 1, 3);
    g->addWidget(LabelUdajeVCSV, r, 0, 1, 2);
    g->addWidget(LabelUdajeVTabulce, r++, 2);
    auto *zdroje = new QVBoxLayout;
    zdroje->addWidget(ListBoxCSV, 1);
    zdroje->addWidget(LabelVlastniHodnota);
    auto *konstanta = new QHBoxLayout;
    konstanta->addWidget(EditVlastniHodnota, 1);
    konstanta->addWidget(SpTBXButtonEdit1SubEditButton0);
    zdroje->addLayout(konstanta);
    g->addLayout(zdroje, r, 0, 1, 2);
    g->addWidget(ListBoxTabulka, r, 2);
    auto *prikazy = new QVBoxLayout;
    prikazy->addStretch();
    for (QToolButton *b : {SpeedButtonVlozit, SpeedButtonVlozitVse, SpeedButtonSmazat, SpeedButtonSmazatVse})
        prikazy->addWidget(b);
    prikazy->addStretch();
    g->addLayout(prikazy, r, 3);
    g->addWidget(ListBoxSeznam, r++, 4);
    // r has already moved past the row with the lists, so r - 1 is the row that takes the spare
    // height.
    g->setRowStretch(r - 1, 1);
    g->addWidget(LabelStatus2, r++, 0, 1, 5);
    g->addWidget(LabelCelkem2, r, 0);
    g->addWidget(ProgressBarCelkem2, r++, 1, 1, 4);
    g->setColumnMinimumWidth(4, 260);

    connect(ComboBoxTabulka, &QComboBox::currentIndexChanged, this, &TFormImport::ComboBoxTabulkaChange);
    connect(SpTBXButtonEdit2SubEditButton0, &QToolButton::clicked, this, &TFormImport::SpTBXButtonEdit2SubEditButton0Click);
    connect(SpTBXButtonEdit1SubEditButton0, &QToolButton::clicked, this, &TFormImport::SpTBXButtonEdit1SubEditButton0Click);
    connect(SpeedButtonVlozit, &QToolButton::clicked, this, &TFormImport::SpeedButtonVlozitClick);
    connect(SpeedButtonVlozitVse, &QToolButton::clicked, this, &TFormImport::SpeedButtonVlozitVseClick);
    connect(SpeedButtonSmazat, &QToolButton::clicked, this, &TFormImport::SpeedButtonSmazatClick);
    connect(SpeedButtonSmazatVse, &QToolButton::clicked, this, &TFormImport::SpeedButtonSmazatVseClick);
    // The page is compared by widget, not by index, so the order of the tabs may change without
    // touching this.
    connect(SpTBXTabControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (SpTBXTabControl1->widget(i) == TabSheetCSV) TabItemCSVClick();
    });
}

// Sets every caption from the current language and can be called again: it changes texts in place
// and leaves choices, paths and mappings alone.
void TFormImport::Preloz()
{
    setWindowTitle(t(QStringLiteral("FormImport")));
    SpTBXTabControl1->setTabText(0, t(QStringLiteral("TabSheetDatabaze")));
    SpTBXTabControl1->setTabText(1, t(QStringLiteral("TabSheetCSV")));
    SpTBXTabControl2->setTabText(0, t(QStringLiteral("TabSheetFilmy")));
    SpTBXTabControl2->setTabText(1, t(QStringLiteral("TabSheetKnihy")));
    for (Strana *s : {&Filmy, &Knihy}) {
        for (QLabel *l : {s->LabelImportDatabazeStarsiVerzeProgramu, s->LabelDatabaze, s->LabelHlavniDatabaze,
                          s->LabelDatabazeKontakty, s->LabelNapoveda[0], s->LabelNapoveda[1], s->LabelNapoveda[2],
                          s->LabelNapoveda[3], s->LabelStatus, s->LabelCelkem})
            l->setText(t(l->objectName()));
        for (QCheckBox *c : {s->CheckBoxNeimportovatKontaktyPujceniRezervace, s->CheckBoxPoDokonceniImportuNaplnitCiselniky})
            c->setText(t(c->objectName()));
        // All browse buttons share one key, so their object names play no part in the lookup.
        for (QToolButton *b : {s->ProchazetPolozky, s->ProchazetKontakty}) b->setText(t(QStringLiteral("ButtonOtevrit")));
    }
    // The create buttons carry the main window's command caption beside its picture.
    for (QPushButton *b : {Filmy.ButtonVytvoritNovouDatabazi, Knihy.ButtonVytvoritNovouDatabazi,
                           ButtonVytvoritNovouDatabaziCSV}) {
        b->setText(Texty::text(u"AKCE", u"aVytvoritNovouDatabazi"));
        b->setToolTip(Texty::str(u"sZalozitNovouDatabazi"));
    }
    for (QLabel *l : {LabelImportZCSV, LabelDatabazeCSV, LabelCSVSoubor, LabelVyberTabulky, LabelUdajeVCSV,
                      LabelUdajeVTabulce, LabelVlastniHodnota})
        l->setText(t(l->objectName()));
    LabelCelkem2->setText(t(QStringLiteral("LabelCelkem")));
    SpTBXButtonEdit2SubEditButton0->setText(t(QStringLiteral("ButtonOtevrit")));
    for (QToolButton *b : {SpeedButtonVlozit, SpeedButtonVlozitVse, SpeedButtonSmazat, SpeedButtonSmazatVse})
        b->setToolTip(t(b->objectName()));
    // The table list is empty until the CSV page has been opened, and then this loop does nothing.
    // Later it replaces the item texts only, so the selected table and the mapping made for it
    // remain.
    for (int i = 0; i < ComboBoxTabulka->count(); ++i)
        ComboBoxTabulka->setItemText(i, Texty::text(u"FORMNASTAVENIRYCHLEHOFILTRU", ImportCSV::CilImportu(i).textKlic));
    ButtonImport->setText(t(QStringLiteral("ButtonImport")));
    ButtonStorno->setText(t(QStringLiteral("ButtonStorno")));
}

TFormImport::Stav TFormImport::StavPolozek(Druh druh) const
{
    // strana() cannot be called on a const object, hence the cast; the property is only read.
    return Stav(const_cast<TFormImport *>(this)->strana(druh).SpeedButtonDatabaze->property("stav").toInt());
}

TFormImport::Stav TFormImport::StavKontaktu(Druh druh) const
{
    return Stav(const_cast<TFormImport *>(this)->strana(druh).SpeedButtonDatabazeKontakty->property("stav").toInt());
}

void TFormImport::nastavitStav(QToolButton *b, Stav stav)
{
    // The property is what the import button's test relies on, and the icon merely shows it.
    // Setting an icon alone would leave the old result in force.
    b->setProperty("stav", int(stav));
    switch (stav) {
    case Stav::Zadny: b->setIcon(QIcon()); break;
    case Stav::Prosel: b->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton)); break;
    case Stav::Selhal: b->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton)); break;
    }
}

void TFormImport::zobrazitCile()
{
    // All three pages write to the same open catalogue, so their target fields are filled
    // together. Call this whenever the open catalogue may have changed.
    const QString cesta = Databaze::CestaDatabaze;
    for (QLineEdit *e : {Filmy.EditDatabaze, Knihy.EditDatabaze, EditDatabazeCSV}) e->setText(cesta);
}

// Resets the progress display and makes sure a target catalogue is open, asking the user if there
// is none. It runs after the dialog first appears and again when the create button ends without a
// catalogue.
void TFormImport::FormActivate()
{
    for (Strana *s : {&Filmy, &Knihy})
        for (QWidget *w : std::initializer_list<QWidget *>{s->LabelStatus, s->LabelCelkem, s->ProgressBarDatabaze,
                                                          s->ProgressBarCelkem})
            w->hide();
    // The new-catalogue dialog is a window of its own: when it closes without a catalogue,
    // the dialog is active again and asks again.
    while (Databaze::CestaDatabaze.isEmpty()) {
        // Answer 100 opens an existing catalogue and leaves the loop whatever came of it. Answer
        // 102 creates one and lets the loop test the path again, so a cancelled creation leads
        // back to the question. Any other answer leaves without a catalogue, and ButtonImportClick
        // then refuses to import.
        const int odpoved = OtazkaBezDatabaze(this);
        if (odpoved == 100) {
            if (OtevritDatabazi) OtevritDatabazi();
            break;
        }
        if (odpoved != 102 || !VytvoritNovouDatabazi) break;
        VytvoritNovouDatabazi();
    }
    zobrazitCile();
}

void TFormImport::ButtonVytvoritNovouDatabaziClick()
{
    if (m_bezi) return;
    if (VytvoritNovouDatabazi) VytvoritNovouDatabazi();
    // Still no catalogue after the attempt, so the same question as at the start is asked.
    if (Databaze::CestaDatabaze.isEmpty()) FormActivate();
    zobrazitCile();
}

std::unique_ptr<ImportSource> TFormImport::zkontrolovat(const QString &path,
                                                        const std::function<void(ImportSource &)> &kontrola)
{
    // The file is read on a thread of its own: a reader that takes long, or never comes to an
    // end until its limit stops it, holds no window. The shown side's status line names the
    // file and its bar runs meanwhile.
    Strana &s = SpTBXTabControl2->currentWidget() == TabSheetKnihy ? Knihy : Filmy;
    // Taken before the page is changed, so no second check or import can start while this one
    // waits.
    const Beh beh(this);
    // The display is borrowed for the check and put back afterwards, because a check may run on
    // its own after browsing or in the middle of an import that has already set up the same
    // widgets.
    const QString text = s.LabelStatus->text();
    // isHidden tells what was set on the widget itself. isVisible would also be false whenever a
    // parent is not shown, and restoring from it could hide a widget for good.
    const bool skrytyText = s.LabelStatus->isHidden(), skrytyPruh = s.ProgressBarDatabaze->isHidden();
    const int minimum = s.ProgressBarDatabaze->minimum(), maximum = s.ProgressBarDatabaze->maximum(),
              hodnota = s.ProgressBarDatabaze->value();
    s.LabelStatus->setText(Texty::str(u"sImportKontrolaSouboru") + QLatin1Char(' ') + path);
    // A range of 0 to 0 makes Qt show a busy bar without a percentage, as the length of the check
    // is not known.
    s.ProgressBarDatabaze->setRange(0, 0);
    s.LabelStatus->show();
    s.ProgressBarDatabaze->show();

    std::unique_ptr<ImportSource> zdroj;
    std::exception_ptr chyba;
    std::atomic<bool> hotovo = false;
    {
        // The opener is copied here, on the window's thread, so the worker does not read the
        // shared static member.
        const auto otevrit = OtevritZdroj;
        // The worker runs the opener and the check and reports only through zdroj, chyba and
        // hotovo. The kontrola function therefore also runs on this thread: it may write to its
        // caller's local variables, which are read after the thread has ended, but must not touch
        // widgets.
        const std::jthread vlakno([&] {
            try {
                std::unique_ptr<ImportSource> z = otevrit(path);
                kontrola(*z);
                // The source is handed over only after the check has passed. If the check throws,
                // z is destroyed here and zdroj stays null.
                zdroj = std::move(z);
            } catch (...) {
                // An exception that left the thread's function would end the program, so it is
                // stored and thrown again on the window's thread.
                chyba = std::current_exception();
            }
            // Set last on both paths, so a waiter that sees it knows the result or the error is
            // already in place.
            hotovo = true;
        });
        // A single wait may end before the worker does, so it is repeated until the flag is set.
        // The closing brace of the block then joins the thread, and only after that are zdroj and
        // chyba read.
        while (!WaitUntil([&] { return hotovo.load(); }, 1000)) {
        }
    }

    s.LabelStatus->setText(text);
    // The range goes back before the value, since QProgressBar ignores a value outside its current
    // range.
    s.ProgressBarDatabaze->setRange(minimum, maximum);
    s.ProgressBarDatabaze->setValue(hodnota);
    s.LabelStatus->setHidden(skrytyText);
    s.ProgressBarDatabaze->setHidden(skrytyPruh);
    // Thrown only once the page looks as before, so the caller's error message does not appear
    // over a running busy bar.
    if (chyba) std::rethrow_exception(chyba);
    return zdroj;
}

void TFormImport::overitPolozky(Druh druh, const QString &path, bool count)
{
    // The previous source is released before the next is opened, so two are not held at once and a
    // failed check leaves none behind.
    m_zdroj.reset();
    StarsiKatalog::PocetRadku p;
    m_zdroj = zkontrolovat(path, [&p, druh](ImportSource &z) { p = StarsiKatalog::OveritPolozky(z, druh); });
    m_zdrojCesta = path;
    // The count feeds the range of the overall progress bar. With 120 items, 8 loans and 2
    // reservations it is 130, or 120 when the box for leaving out loans and contacts is ticked.
    if (count) {
        CelkemPolozek = p.seznam;
        if (!strana(druh).CheckBoxNeimportovatKontaktyPujceniRezervace->isChecked())
            CelkemPolozek += p.pujceni + p.rezervace;
    }
}

void TFormImport::OveritDatabaziFilmu(const QString &path, bool count) { overitPolozky(Druh::Film, path, count); }
void TFormImport::OveritDatabaziKnih(const QString &path, bool count) { overitPolozky(Druh::Kniha, path, count); }

void TFormImport::OveritDatabaziKontaktu(const QString &path, bool count)
{
    // Shares m_zdroj with the item check, so checking contacts releases an item source still held
    // there. importovat avoids this by moving its item source out and calling zkontrolovat
    // directly for the contacts.
    m_zdroj.reset();
    int n = 0;
    m_zdroj = zkontrolovat(path, [&n](ImportSource &z) { n = StarsiKatalog::OveritKontakty(z); });
    m_zdrojCesta = path;
    if (count) CelkemKontaktu = n;
}

// Common path of the four browse buttons: pick a file, show it, check it and record the result on
// the indicator. Cancelling the choice leaves the earlier path and state untouched.
void TFormImport::prochazet(Druh druh, bool kontakty)
{
    if (m_bezi) return;
    Strana &s = strana(druh);
    QLineEdit *edit = kontakty ? s.EditOtevritDatabaziKontakty : s.EditOtevritDatabazi;
    QToolButton *ind = kontakty ? s.SpeedButtonDatabazeKontakty : s.SpeedButtonDatabaze;
    const QString soubor = VybratSoubor ? VybratSoubor() : QString();
    if (soubor.isEmpty()) return;
    edit->setText(soubor);
    try {
        if (kontakty) OveritDatabaziKontaktu(soubor, true);
        else overitPolozky(druh, soubor, true);
        nastavitStav(ind, Stav::Prosel);
    } catch (const std::exception &e) {
        TaskDialogRequest r;
        r.title = Texty::str(u"sChyba");
        r.text = TextSPricinou(Texty::str(u"sNepodariloSeOtevritDatabazi"), Texty::PricinaChyby(e));
        r.icon = TaskIcon::Error;
        TaskDialog(this, r);
        // The path is removed together with the failed state, so the import button treats the file
        // as not chosen.
        edit->clear();
        nastavitStav(ind, Stav::Selhal);
    }
}

void TFormImport::EditOtevritDatabaziSubEditButton0Click() { prochazet(Druh::Film, false); }
void TFormImport::EditOtevritDatabaziZakazniciSubEditButton0Click() { prochazet(Druh::Film, true); }
void TFormImport::EditOtevritDatabaziKnihySubEditButton0Click() { prochazet(Druh::Kniha, false); }
void TFormImport::EditOtevritDatabaziKontaktyKnihySubEditButton0Click() { prochazet(Druh::Kniha, true); }

void TFormImport::CheckBoxNeimportovatKontaktyPujceniRezervaceClick()
{
    // Ticking the box counts as a passed contacts check, because no contacts file is needed then.
    // Unticking sets the state to failed even if a path is still shown, so a contacts file has to
    // be picked and checked again before an import.
    nastavitStav(Filmy.SpeedButtonDatabazeKontakty,
                 Filmy.CheckBoxNeimportovatKontaktyPujceniRezervace->isChecked() ? Stav::Prosel : Stav::Selhal);
}

void TFormImport::CheckBoxNeimportovatKontaktyPujceniRezervaceKnihyClick()
{
    nastavitStav(Knihy.SpeedButtonDatabazeKontakty,
                 Knihy.CheckBoxNeimportovatKontaktyPujceniRezervace->isChecked() ? Stav::Prosel : Stav::Selhal);
}

void TFormImport::ButtonImportClick()
{
    if (m_bezi) return;
    if (SpTBXTabControl1->currentWidget() == TabSheetCSV) {
        // The first missing thing wins, in the order the user would supply them: catalogue, file,
        // mapping. Only when nothing is missing does the CSV import start.
        const char16_t *chybi = Databaze::CestaDatabaze.isEmpty() ? u"sImportChybiCilovaDatabaze"
                                : EditCSV->text().isEmpty()        ? u"sImportChybiSouborCSV"
                                : m_prirazeni.isEmpty()            ? u"sImportChybiPrirazeni"
                                                                   : nullptr;
        if (chybi) TaskMessage(this, TaskIcon::Warning, Texty::str(u"sInformace"), Texty::str(chybi));
        else ImportovatCSV();
        return;
    }
    if (SpTBXTabControl1->currentWidget() != TabSheetDatabaze) return;
    const Druh druh = SpTBXTabControl2->currentWidget() == TabSheetFilmy ? Druh::Film : Druh::Kniha;
    Strana &s = strana(druh);
    // Say which input is missing rather than doing nothing.
    const char16_t *chybi = nullptr;
    // Tests go from the target to the items to the contacts, and only the first gap is reported. A
    // path alone is not enough: the indicator must also say the file passed. With the box ticked
    // an empty contacts path is accepted, but the state still has to be passed, which the tick
    // itself sets.
    if (Databaze::CestaDatabaze.isEmpty())
        chybi = u"sImportChybiCilovaDatabaze";
    else if (s.EditOtevritDatabazi->text().isEmpty() || StavPolozek(druh) != Stav::Prosel)
        chybi = druh == Druh::Film ? u"sImportChybiDatabazeFilmu" : u"sImportChybiDatabazeKnih";
    else if ((!s.CheckBoxNeimportovatKontaktyPujceniRezervace->isChecked()
              && s.EditOtevritDatabaziKontakty->text().isEmpty())
             || StavKontaktu(druh) != Stav::Prosel)
        chybi = u"sImportChybiDatabazeKontaktu";
    if (chybi) {
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sInformace"), Texty::str(chybi));
        return;
    }
    importovat(druh);
}

// These two start the import directly, without the tests ButtonImportClick makes, so the caller
// must have a catalogue open and the paths filled in.
void TFormImport::ImportovatFilmy() { importovat(Druh::Film); }
void TFormImport::ImportovatKnihy() { importovat(Druh::Kniha); }

// Runs the whole import of one kind: checks the files again, asks about a repeat, imports with
// progress and shows the outcome. Errors derived from std::exception end in one message here and
// do not reach the caller.
void TFormImport::importovat(Druh druh)
{
    Strana &s = strana(druh);
    const bool jenPolozky = s.CheckBoxNeimportovatKontaktyPujceniRezervace->isChecked();
    Beh beh(this);

    for (QWidget *w : std::initializer_list<QWidget *>{s.LabelStatus, s.LabelCelkem, s.ProgressBarDatabaze,
                                                      s.ProgressBarCelkem})
        w->show();
    // Declared outside the try block so that the catch branch can close the window too.
    std::unique_ptr<TFormStatus> status;
    try {
        if (jenPolozky) {
            // For items alone the total is counted afresh, without loans and reservations.
            // Otherwise the total from the time of browsing is kept and this check only confirms
            // that the file can still be read.
            CelkemPolozek = 0;
            overitPolozky(druh, s.EditOtevritDatabazi->text(), true);
        } else {
            overitPolozky(druh, s.EditOtevritDatabazi->text(), false);
        }
        // The import takes over the source, so both sources are released at the end of the try
        // block, before the catch branch shows its message.
        std::unique_ptr<ImportSource> polozky = std::move(m_zdroj);
        std::unique_ptr<ImportSource> kontakty;
        if (!jenPolozky) {
            kontakty = zkontrolovat(s.EditOtevritDatabaziKontakty->text(),
                                    [](ImportSource &z) { StarsiKatalog::OveritKontakty(z); });
        }
        // Asked before anything is written. Any answer but 100 ends the run here, and Beh gives
        // the buttons back.
        if (StarsiKatalog::JizImportovano(*DM, *polozky, druh)
            && TaskQuestion(this, Texty::str(u"sDotaz"), Texty::str(u"sImportJizBylo"), Texty::str(u"sAno"),
                            Texty::str(u"sNe"), 101)
                   != 100)
            return;

        StarsiKatalog::Moznosti m;
        m.jenPolozky = jenPolozky;
        m.naplnitCiselniky = s.CheckBoxPoDokonceniImportuNaplnitCiselniky->isChecked();
        m.vychoziVlastniHodnoceni = Nastaveni.VychoziVlastniHodnoceni;
        m.ukladatObrazky = Nastaveni.UkladatObrazky;
        m.slozkaObrazku = Databaze::AdresarObrazku;
        m.katalog = Databaze::CestaDatabaze;

        // The maximum is at least 1, because a range of 0 to 0 would turn the bar into a busy
        // indicator.
        s.ProgressBarCelkem->setRange(0, std::max(1, CelkemPolozek + CelkemKontaktu));
        s.ProgressBarCelkem->setValue(0);
        Prekreslovani prekreslit;
        // The callbacks capture this method's locals by reference, so they are valid only while it
        // runs; Importovat must not keep them for later.
        StarsiKatalog::Prubeh p;
        p.tabulka = [&](int rows) {
            s.ProgressBarDatabaze->setRange(0, std::max(1, rows));
            s.ProgressBarDatabaze->setValue(0);
        };
        p.radek = [&](const QString &nazev) {
            s.LabelStatus->setText(t(QStringLiteral("LabelStatus")) + QLatin1Char(' ') + nazev);
            // Progress is counted per reported row: tabulka sets the table's bar back to 0 and
            // each row adds one.
            s.ProgressBarDatabaze->setValue(s.ProgressBarDatabaze->value() + 1);
            // The total may have been counted earlier, under another setting of the box, so more
            // rows can arrive than it foresaw. The limit holds the bar at its maximum.
            s.ProgressBarCelkem->setValue(std::min(s.ProgressBarCelkem->maximum(), s.ProgressBarCelkem->value() + 1));
            prekreslit.ted(TabSheetDatabaze);
        };
        p.ciselniky = [&](int rows) {
            // The second window exists only if code lists are filled. radekCiselniku uses it
            // without a test, so this callback has to come first.
            status = std::make_unique<TFormStatus>(this);
            FormStatus = status.get();
            status->Preloz();
            status->ProgressBarStatus->setRange(0, std::max(1, rows));
            status->LabelStatus->setText(Texty::text(u"FORMSTATUS", u"LabelStatus"));
            status->show();
            // The new window is painted now rather than at the next throttled repaint, which could
            // be a while away if the first rows are slow.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        p.radekCiselniku = [&](int hotovo, const QString &nazev) {
            status->ProgressBarStatus->setValue(hotovo);
            status->LabelStatus->setText(Texty::text(u"FORMSTATUS", u"LabelStatus") + QLatin1Char(' ') + nazev);
            prekreslit.ted(status.get());
        };
        // contacts is null exactly when only items are imported, the one case in which Importovat
        // accepts that.
        const StarsiKatalog::Vysledek v = StarsiKatalog::Importovat(druh, *DM, *polozky, kontakty.get(), m, p);
        // The global pointer is cleared before the window is destroyed, so nothing can reach a
        // dead window through it.
        FormStatus = nullptr;
        status.reset();

        s.LabelStatus->setText(Texty::str(u"sDokonceno"));
        Dokonceni d;
        d.seznam(v.chybneHodnoty, u"sImportNezapsaneHodnoty");
        d.seznam(v.chybneObaly, u"sImportNezapsaneObaly");
        d.seznam(v.hodnoceniMimoRozsah, u"sImportHodnoceniMimoRozsah");
        d.poznamka(v.nepropojene, u"sImportNepropojene");
        d.ukazat(this);
    } catch (const std::exception &e) {
        // Only the display needs undoing here: Importovat works in one transaction and leaves the
        // catalogue as it was when it throws. The error may also come from the checks before it,
        // when no status window exists yet, and resetting the empty pointer does no harm.
        FormStatus = nullptr;
        status.reset();
        s.LabelStatus->setText(QString());
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    TextSPricinou(Texty::str(u"sImportSeNezdaril"), Texty::PricinaChyby(e)));
    }
}

// ---- CSV page ----

namespace {
QString textZdroje(const ImportCSV::Zdroj &z)
{
    // Bars mark a fixed value, so the constant Praha reads |Praha| and cannot be mistaken for a
    // column named Praha.
    return z.konstanta() ? QLatin1Char('|') + z.hodnota + QLatin1Char('|') : z.hodnota;
}
} // namespace

void TFormImport::TabItemCSVClick()
{
    // The list chosen stays when the page is shown again, so a mapping keeps its target.
    if (ComboBoxTabulka->count() == 0) {
        // Adding the first item to an empty box already changes its index and would call
        // ComboBoxTabulkaChange. With signals blocked the fields are filled just once, by the call
        // at the end.
        const QSignalBlocker b(ComboBoxTabulka);
        for (int i = 0; i < ImportCSV::PocetCilu; ++i)
            ComboBoxTabulka->addItem(Texty::text(u"FORMNASTAVENIRYCHLEHOFILTRU", ImportCSV::CilImportu(i).textKlic));
        ComboBoxTabulka->setCurrentIndex(0);
    }
    NaplnitPoleTabulky();
}

void TFormImport::ComboBoxTabulkaChange()
{
    // Target positions mean another list's fields now.
    if (m_tabulka >= 0 && ComboBoxTabulka->currentIndex() != m_tabulka) SpeedButtonSmazatVseClick();
    NaplnitPoleTabulky();
}

void TFormImport::NaplnitPoleTabulky()
{
    // Remembers which table the field list belongs to, for the comparison in
    // ComboBoxTabulkaChange. A row number in the list is also the target position stored in a
    // mapping, so the list must keep the order TitulkyPoli gives.
    m_tabulka = ComboBoxTabulka->currentIndex();
    ListBoxTabulka->clear();
    if (m_tabulka >= 0) ListBoxTabulka->addItems(ImportCSV::TitulkyPoli(m_tabulka, Nastaveni));
}

void TFormImport::SpTBXButtonEdit2SubEditButton0Click()
{
    if (m_bezi) return;
    const QString soubor = VybratCSV ? VybratCSV() : QString();
    if (soubor.isEmpty()) return;
    QStringList hlavicka;
    try {
        // The header is read before anything on the page changes, so an unreadable file leaves the
        // earlier file and mapping in place.
        hlavicka = ImportCSV::NacistHlavicku(soubor);
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    TextSPricinou(Texty::str(u"sImportSeNezdaril"), Texty::PricinaChyby(e)));
        return;
    }
    // Set even when the columns are unchanged: another file of the same layout only replaces the
    // path.
    EditCSV->setText(soubor);
    // A file of the same columns keeps the mapping and the fixed values.
    if (hlavicka == m_hlavicka && !m_zdroje.isEmpty()) return;
    m_hlavicka = hlavicka;
    // m_zdroje and ListBoxCSV run in parallel: row n of the list shows source n. They are cleared
    // and filled together, which also removes fixed values the user had added.
    m_zdroje.clear();
    ListBoxCSV->clear();
    for (int i = 0; i < hlavicka.size(); ++i) {
        m_zdroje.append({i, hlavicka[i]});
        ListBoxCSV->addItem(hlavicka[i]);
    }
    // The old pairs refer to columns of the former file, so they go as well.
    SpeedButtonSmazatVseClick();
}

void TFormImport::SpTBXButtonEdit1SubEditButton0Click()
{
    const QString hodnota = EditVlastniHodnota->text();
    if (hodnota.isEmpty()) return;
    // The index -1 says the value comes from no column of the file. The entry joins the same list
    // as the columns and can be mapped like them.
    m_zdroje.append({-1, hodnota});
    ListBoxCSV->addItem(textZdroje(m_zdroje.last()));
}

// Adds one pair to m_prirazeni and its text to ListBoxSeznam, which must keep the same order
// because deletion uses one row number for both. Both indexes must be valid rows of their lists.
void TFormImport::pridatPrirazeni(int zdroj, int cil)
{
    const ImportCSV::Prirazeni p{m_zdroje[zdroj], cil};
    m_prirazeni.append(p);
    // Source 2 named Nazev paired with target 5 titled Film reads [2,5]Nazev=Film. The names are
    // joined on after arg() has run, so a percent sign in them is not taken for a placeholder.
    ListBoxSeznam->addItem(QStringLiteral("[%1,%2]").arg(zdroj).arg(cil) + textZdroje(p.zdroj) + QLatin1Char('=')
                           + ListBoxTabulka->item(cil)->text());
}

void TFormImport::SpeedButtonVlozitClick()
{
    // A list can have a current row that is no longer selected, so both conditions are tested and
    // a pair is made only from what the user sees highlighted.
    const int s = ListBoxCSV->currentRow(), c = ListBoxTabulka->currentRow();
    if (s < 0 || c < 0 || !ListBoxCSV->currentItem()->isSelected() || !ListBoxTabulka->currentItem()->isSelected())
        return;
    pridatPrirazeni(s, c);
}

void TFormImport::SpeedButtonVlozitVseClick()
{
    // Pairs by position, first with first, and stops at the shorter list: 7 sources and 5 fields
    // give 5 pairs. Fixed values added to the sources take part too.
    const int n = std::min(int(m_zdroje.size()), ListBoxTabulka->count());
    for (int i = 0; i < n; ++i) pridatPrirazeni(i, i);
}

void TFormImport::SpeedButtonSmazatClick()
{
    const int i = ListBoxSeznam->currentRow();
    if (i < 0 || !ListBoxSeznam->currentItem()->isSelected()) return;
    m_prirazeni.removeAt(i);
    // takeItem removes the row but passes ownership to the caller, so the item has to be deleted
    // here.
    delete ListBoxSeznam->takeItem(i);
}

void TFormImport::SpeedButtonSmazatVseClick()
{
    m_prirazeni.clear();
    ListBoxSeznam->clear();
}

// Runs the CSV import with the current mapping. ButtonImportClick has already made sure that a
// catalogue, a file and at least one pair exist.
void TFormImport::ImportovatCSV()
{
    const int cil = ComboBoxTabulka->currentIndex();
    const QString soubor = EditCSV->text();
    // The file may have changed since its columns were read: a mapping of its fields must
    // still meet the same columns.
    const bool poleSouboru = std::any_of(m_prirazeni.cbegin(), m_prirazeni.cend(),
                                         [](const ImportCSV::Prirazeni &p) { return !p.zdroj.konstanta(); });
    try {
        // Mappings hold column positions, so a file whose columns were swapped would fill the
        // wrong fields without any error. A mapping made of fixed values alone does not depend on
        // the header, and the test is skipped.
        if (poleSouboru && ImportCSV::NacistHlavicku(soubor) != m_hlavicka) {
            TaskMessage(this, TaskIcon::Warning, Texty::str(u"sInformace"), Texty::str(u"sImportCSVJinaHlavicka"));
            return;
        }
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    TextSPricinou(Texty::str(u"sImportSeNezdaril"), Texty::PricinaChyby(e)));
        return;
    }

    // Taken after the header test, so its messages appear while the window is still fully usable.
    Beh beh(this);
    const QString stav = Texty::text(u"FORMSTATUS", u"LabelStatus");
    for (QWidget *w : std::initializer_list<QWidget *>{ProgressBarCelkem2, LabelStatus2, LabelCelkem2}) w->show();
    LabelStatus2->setText(stav);
    // Shows a busy bar until the first progress report brings the real number of rows.
    ProgressBarCelkem2->setRange(0, 0);
    ProgressBarCelkem2->setValue(0);
    Prekreslovani prekreslit;
    // The first call always repaints, so the progress widgets appear before the import starts
    // working.
    prekreslit.ted(TabSheetCSV);
    QString posledni;   // the title of the last row stored
    try {
        const ImportCSV::Vysledek v = ImportCSV::Importovat(
            *DM, cil, soubor, m_prirazeni, Nastaveni, [&](int hotovo, int celkem, const QString &nazev) {
                // Noted before the time test, so a title reported between two repaints is not lost
                // and the final status line names the right record.
                if (!nazev.isEmpty()) posledni = nazev;
                if (!prekreslit.je()) return;
                // The total comes with each report and the range is set before the value, since a
                // value outside the range would be ignored.
                ProgressBarCelkem2->setRange(0, std::max(1, celkem));
                ProgressBarCelkem2->setValue(hotovo);
                LabelStatus2->setText(stav + QLatin1Char(' ') + posledni);
                Prekreslovani::prekreslit(TabSheetCSV);
            });
        ProgressBarCelkem2->setRange(0, std::max(1, v.radku));
        // Fills the bar completely, even for a file without rows: both range and value become 1.
        ProgressBarCelkem2->setValue(std::max(1, v.radku));
        LabelStatus2->setText(stav + QLatin1Char(' ') + posledni);
        Dokonceni d;
        // Every line that became no record is named: a record may run over several.
        QStringList chybne;
        int radku = 0;
        for (const ImportCSV::ChybnyRadek &r : v.chybne) {
            // The reason goes in last, so a percent sign inside it cannot be filled by a later
            // arg().
            chybne << (r.posledni > r.radek ? Texty::str(u"sImportCSVRadky").arg(r.radek).arg(r.posledni).arg(r.duvod)
                                            : Texty::str(u"sImportCSVRadek").arg(r.radek).arg(r.duvod));
            radku += std::max(1, r.posledni - r.radek + 1);
        }
        d.seznam(chybne, u"sImportCSVNeimportovaneRadky", radku);
        d.ukazat(this);
    } catch (const std::exception &e) {
        LabelStatus2->setText(QString());
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    TextSPricinou(Texty::str(u"sImportSeNezdaril"), Texty::PricinaChyby(e)));
    }
}

void TFormImport::ButtonStornoClick()
{
    // Mid-run the request is dropped, not remembered; the user has to ask again once the run is
    // over.
    if (m_bezi) return;
    reject();
}

void TFormImport::reject()
{
    // Closing mid-run would leave the run without its window.
    if (!m_bezi) QDialog::reject();
}

void TFormImport::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the same way as the cancel button, so the two cannot drift apart. Other keys go
    // to QDialog, which also lets Enter press the default import button.
    if (event->key() == Qt::Key_Escape) {
        ButtonStornoClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
