/*
 * Prints the current film, book or loan list, or a single cover, through report templates picked
 * in a dialog. The opening functions set the shared mode, cover and template folder first, then
 * run the form, which reads them when it is first shown. Activation loads the lists the templates
 * walk, registers them as report data sets, fills the template list and prepares a preview. Each
 * preparation loads a template and runs the report, whose hooks fill pictures and texts, move the
 * progress and can cut the walk short. The walk moves the application's own list queries, so the
 * form rewinds them afterwards and, on closing, restores the SQL it narrowed and releases the held
 * display.
 */
#include "output/uTisk.h"

#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "lending/uTrzba.h"
#include "mainwindow/GridColumns.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uOAplikaci.h"
#include "mainwindow/uStatus.h"
#include "platform/PictureLimits.h"
#include "platform/TaskDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "reportwindows/ReportDesigner.h"
#include "reportwindows/ReportPreview.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>

using DialogHelpers::named;
using Tisk::Vetev;

namespace {

// An empty database path counts as no open catalogue; the form's handlers test this before they
// touch a list.
bool katalogOtevren() { return !Databaze::CestaDatabaze.isEmpty(); }

// A template as the windows name it: a shipped one by its caption in the user's language,
// any other by its file name without the extension.
QString nazevSablony(const QString &soubor)
{
    // TitulekSablony hands back its argument for a template it does not know, so a different
    // result means a shipped one.
    const QString titulek = Tisk::TitulekSablony(soubor);
    return titulek != soubor ? titulek : QFileInfo(soubor).completeBaseName();
}

// The picture of a cover file; the extension is matched without regard to case, as the
// files of cameras and scanners carry upper-case ones.
QImage obalZeSouboru(const QString &cesta)
{
    const QString pripona = QFileInfo(cesta).suffix().toLower();
    static const QHash<QString, const char *> formaty = {{QStringLiteral("jpg"), "jpeg"}, {QStringLiteral("jpeg"), "jpeg"},
                                                        {QStringLiteral("bmp"), "bmp"}, {QStringLiteral("png"), "png"},
                                                        {QStringLiteral("gif"), "gif"}};
    const auto f = formaty.find(pripona);
    // An extension outside the table gives a null image without the file being opened.
    if (f == formaty.end())
        return {};
    QImageReader reader(cesta, *f);
    // The decoder follows the extension looked up above, not the file's contents.
    reader.setDecideFormatFromContent(false);
    // Applies the orientation stored in the picture, so a photo taken with the camera turned
    // prints upright.
    reader.setAutoTransform(true);
    return PictureLimits::read(reader);
}

// A cover stored in a row, read by the row's key; a damaged one prints as a record without one.
QImage ulozenyObal(db::Connection &spojeni, const QString &tabulka, const QString &sloupec, qint64 radek)
{
    try {
        db::Query q(&spojeni);
        // The two-string arg() fills %1 and %2 in one go, and the key then takes %3: "SELECT
        // Id_radku, Obal2 FROM SeznamKnih WHERE Id_radku = 17".
        q.setSQL(QStringLiteral("SELECT Id_radku, %1 FROM %2 WHERE Id_radku = %3").arg(sloupec, tabulka).arg(radek));
        q.Open();
        if (q.IsEmpty())
            return {};
        const QByteArray blob = q.FieldByName(sloupec).AsBytes();
        return blob.isEmpty() ? QImage() : NacistObrazek(NactiBlobObalu(blob));
    } catch (const ChybaBlobuObalu &) {
    } catch (const db::DbError &) {
    }
    // Reached after a damaged blob or a database error; the null image lets the caller fall back
    // to the universal cover.
    return {};
}

// The universal cover, read once for all the records without one.
QImage univerzalniObal(const QString &cesta)
{
    static QString precteno;
    static QImage obraz;
    // The path alone decides: a changed setting reads the new file, while a file that could not be
    // read is remembered as a null image and not tried again for the next record.
    if (cesta != precteno) {
        obraz = obalZeSouboru(cesta);
        precteno = cesta;
    }
    return obraz;
}

// The rating pictures, read once: every row of a long list shares the same few.
QImage obrazekHodnoceni(const QString &hodnoceni)
{
    static QHash<QString, QImage> obrazky;
    auto it = obrazky.find(hodnoceni);
    // A missing picture is stored as a null image too, so the disk is asked once per rating value.
    if (it == obrazky.end())
        it = obrazky.insert(hodnoceni, obalZeSouboru(Program::AdresarProgramu + QStringLiteral("Img/") + hodnoceni + QStringLiteral(".png")));
    return *it;
}

}  // namespace

// What one branch works on: its master list, the lists whose display it holds, its folders
// and its mode text.
struct TFormTisk::Sada {
    Vetev vetev;
    Seznam seznam;                       // the master list's query state
    // A pointer to member, resolved through DM at the time of use, so the table of branches holds
    // no address inside a particular data module.
    db::Query TDM::*hlavni;
    QString *rezim;                      // the master query's mode text; none for loans
    QList<db::Query TDM::*> mnozina;     // display held while the form is open
    QList<SeznamDM> seznamy;             // read before a report walks them
    const char *tabulka, *nazev;         // cover mode narrows the table to one row
};

namespace {

using S = TFormTisk;
// Shared by the book and the loan branch, which differ in the master list but walk the same set.
const QList<db::Query TDM::*> kSadaKnih = {&TDM::ADOQueryDatabazeKnihy, &TDM::ADOQueryKontakty, &TDM::ADOQueryPujceni,
                                           &TDM::ADOQueryRezervace, &TDM::ADOQueryAutori};
const QList<SeznamDM> kSeznamyKnih = {SeznamDM::Knihy, SeznamDM::Kontakty, SeznamDM::Pujceni, SeznamDM::Rezervace,
                                      SeznamDM::Autori};

// The grids whose captions name report objects, in the order they are visited.
const struct {
    GridColors::Mrizka mrizka;
    const char *jmeno;
    // The branch that asks this grid first; Zadna marks a grid that is reached only in the general
    // search.
    Vetev vlastni;
} kMrizky[] = {{GridColors::Mrizka::Filmy, "DBGridDatabaze", Vetev::Filmy},
               {GridColors::Mrizka::Kontakty, "DBGridKontakty", Vetev::Zadna},
               {GridColors::Mrizka::Pujceni, "DBGridPujceni", Vetev::Trzba},
               {GridColors::Mrizka::Rezervace, "DBGridRezervace", Vetev::Zadna},
               {GridColors::Mrizka::Knihy, "DBGridDatabazeKnihy", Vetev::Knihy},
               {GridColors::Mrizka::Autori, "DBGridAutori", Vetev::Zadna}};

}  // namespace

namespace Tisk {

Vetev AktualniVetev()
{
    // Tested before the tabs, so the revenue form wins even while the film or book page is showing
    // behind it.
    if (Trzba::RezimTrzby)
        return Vetev::Trzba;
    // Without a data module or a main window no tab can be asked, and the result is Zadna.
    const IHlavniOkno *okno = DM ? DM->HlavniOkno : nullptr;
    if (okno && okno->JeZalozkaZobrazena(Zalozka::Filmy))
        return Vetev::Filmy;
    if (okno && okno->JeZalozkaZobrazena(Zalozka::Knihy))
        return Vetev::Knihy;
    return Vetev::Zadna;
}

QString SlozkaVetve(Vetev v, bool obal)
{
    switch (v) {
    case Vetev::Filmy:
        return obal ? QStringLiteral("Report/movie/Cover/") : QStringLiteral("Report/movie/");
    case Vetev::Knihy:
        return obal ? QStringLiteral("Report/book/Cover/") : QStringLiteral("Report/book/");
    case Vetev::Trzba:
        // Loans have no cover folder, so `obal` makes no difference here.
        return QStringLiteral("Report/rent/");
    case Vetev::Zadna:
        break;
    }
    // No branch means an empty folder name, which SeznamSablon answers with an empty list.
    return {};
}

// Both functions only join strings: the root and the folder must each end with a slash, or the
// file name added later would run into the folder name.
QString SlozkaUzivatele(const QString &slozka) { return Program::KorenDat + slozka; }
QString SlozkaProgramu(const QString &slozka) { return Program::AdresarProgramu + slozka; }

QStringList SeznamSablon(const QString &slozka)
{
    // An empty folder would otherwise list the templates lying directly in the two root folders.
    if (slozka.isEmpty())
        return {};
    // A name found in both folders is listed once; which of the two files is then read is decided
    // by CestaSablony.
    QStringList nazvy;
    for (const QString &dir : {SlozkaUzivatele(slozka), SlozkaProgramu(slozka)})
        for (const QString &n : QDir(dir).entryList({QStringLiteral("*.fr3")}, QDir::Files))
            if (!nazvy.contains(n))
                nazvy << n;
    // Sorted by file name, not by the translated caption, so the order stays the same in every
    // language the captions are shown in.
    std::sort(nazvy.begin(), nazvy.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    return nazvy;
}

QString CestaSablony(const QString &slozka, const QString &nazev)
{
    // The disk is asked on each call, so a user's copy that appears while the form is open is used
    // from the next load on.
    const QString vlastni = SlozkaUzivatele(slozka) + nazev;
    return QFileInfo::exists(vlastni) ? vlastni : SlozkaProgramu(slozka) + nazev;
}

QString TitulekSablony(const QString &soubor)
{
    // Matched by the exact file name, case included. A name that is not here comes back unchanged,
    // and nazevSablony relies on that.
    static const struct {
        const char *soubor;
        const char16_t *klic;
    } kDodane[] = {
        {"Films with covers.fr3", u"sSablonaFilmySObaly"}, {"Book list.fr3", u"sSablonaSeznamKnih"},
        {"Loans.fr3", u"sSablonaVypujcky"}, {"Film cover.fr3", u"sSablonaObalFilmu"},
        {"Book cover.fr3", u"sSablonaObalKnihy"},
    };
    for (const auto &d : kDodane)
        if (soubor == QLatin1String(d.soubor))
            return Texty::str(d.klic);
    return soubor;
}

QString TitulekObjektu(const QString &jmeno, Vetev v)
{
    // Looks through one grid: the column is found by its database field, the caption is then asked
    // for by the column's own name. Empty when the grid has no such field.
    auto titulek = [](const auto &m, const QString &pole) -> QString {
        for (const SloupecMrizky &s : GridColumns::navrh(m.mrizka))
            if (s.pole == pole)
                return MainWindowTexts::TitulekSloupce(QLatin1String(m.jmeno), s.jmeno, Nastaveni);
        return {};
    };
    auto hledat = [&](const QString &pole) -> QString {
        // The branch's own grid answers first, so a field that occurs in several grids gets the
        // caption the user sees on the current page.
        for (const auto &m : kMrizky)
            if (m.vlastni == v && v != Vetev::Zadna)
                if (QString t = titulek(m, pole); !t.isEmpty())
                    return t;
        // There is no early exit: a later grid overwrites an earlier one. If both the contacts and
        // the authors grid have the field, the authors' caption is returned.
        QString nalezeny;
        for (const auto &m : kMrizky)
            if (QString t = titulek(m, pole); !t.isEmpty())
                nalezeny = t;
        return nalezeny;
    };
    // The whole name is tried before the suffix is cut, so a field whose real name ends in "_2"
    // keeps its own caption.
    if (QString t = hledat(jmeno); !t.isEmpty())
        return t;
    // One field can stand in a template several times under numbered names: "Nazev_filmu_3" is
    // looked up as "Nazev_filmu". Only _2, _3 and _4 are cut; "Nazev_filmu_5" finds nothing and
    // the object keeps its template text.
    static const QRegularExpression kopie(QStringLiteral("^(.+)_[234]$"));
    const auto m = kopie.match(jmeno);
    return m.hasMatch() ? hledat(m.captured(1)) : QString();
}

QString TextObjektu(const QString &jmeno, Vetev v)
{
    // From the object name to the key of its text; these names are settled before any grid is
    // searched.
    static const QHash<QString, QString> seznamy = {
        {QStringLiteral("SeznamFilmu"), QStringLiteral("sSeznamFilmu")},
        {QStringLiteral("SeznamHercu"), QStringLiteral("sSeznamHercu")},
        {QStringLiteral("SeznamKontaktu"), QStringLiteral("sSeznamKontaktu")},
        {QStringLiteral("SeznamPujceni"), QStringLiteral("sSeznamPujceni")},
        {QStringLiteral("SeznamRezervaci"), QStringLiteral("sSeznamRezervaci")},
        {QStringLiteral("SeznamAutoru"), QStringLiteral("sSeznamAutoru")},
        {QStringLiteral("SeznamKnih"), QStringLiteral("sSeznamKnih")}};
    if (const auto s = seznamy.find(jmeno); s != seznamy.end())
        return Texty::str(*s);
    if (jmeno == QLatin1String("Program"))
        return Texty::str(u"sTitulek") + QLatin1Char('\n') + QLatin1String(TFormOAplikaci::AdresaVyrobce);
    // The bracketed page fields stay in the text unresolved, as the page numbers are not known
    // here.
    if (jmeno == QLatin1String("Footer"))
        return Texty::str(u"sStranka") + QStringLiteral(" [Page#] ") + Texty::str(u"sZ") + QStringLiteral(" [TotalPages]");
    return TitulekObjektu(jmeno, v);
}

void OtevritTisk(QWidget *owner)
{
    // The shared values are set before the dialog starts, because FormActivate and the picture
    // hook read them; a cover left from an earlier run is dropped.
    TiskObalu = false;
    ObalKTisku = QImage();
    SlozkaSablon = SlozkaVetve(AktualniVetev(), false);
    SpustitDialog<TFormTisk>(owner, &FormTisk);
}

void OtevritTiskObalu(QWidget *owner, const QImage &obal)
{
    const Vetev v = AktualniVetev();
    // Only films and books have cover templates, and without a picture there is nothing to print.
    if (obal.isNull() || (v != Vetev::Filmy && v != Vetev::Knihy))
        return;
    TiskObalu = true;
    ObalKTisku = obal;
    SlozkaSablon = SlozkaVetve(v, true);
    SpustitDialog<TFormTisk>(owner, &FormTisk);
    // The picture hook reads the cover while the dialog runs, so the image is released only after
    // SpustitDialog has returned.
    ObalKTisku = QImage();
}

}  // namespace Tisk

const TFormTisk::Sada &TFormTisk::sada() const
{
    // Built on the first call and shared by all forms. It stores pointers to the global mode
    // texts, not their values, so a change of mode is seen here.
    static const Sada sady[] = {
        {Vetev::Filmy, Seznam::Filmy, &TDM::ADOQueryDatabaze, &Editace::RezimEditaceFilmu,
         {&TDM::ADOQueryDatabaze, &TDM::ADOQueryKontakty, &TDM::ADOQueryPujceni, &TDM::ADOQueryRezervace,
          &TDM::ADOQueryHerci},
         {SeznamDM::Filmy, SeznamDM::Kontakty, SeznamDM::Pujceni, SeznamDM::Rezervace, SeznamDM::Herci}, "Seznam",
         "Nazev_filmu"},
        {Vetev::Knihy, Seznam::Knihy, &TDM::ADOQueryDatabazeKnihy, &Editace::RezimEditaceKnihy, kSadaKnih, kSeznamyKnih,
         "SeznamKnih", "Nazev_knihy"},
        {Vetev::Trzba, Seznam::Pujceni, &TDM::ADOQueryPujceni, nullptr, kSadaKnih, kSeznamyKnih, "Pujceni", ""},
    };
    for (const Sada &s : sady)
        if (s.vetev == m_vetev)
            return s;
    // Zadna has no entry of its own and ends at the films; code that would act on the lists
    // therefore checks m_vetev first, as hlavni() does.
    return sady[0];
}

db::Query *TFormTisk::hlavni() const
{
    // Null without a branch. With one, DM must exist, since the member pointer is applied to it
    // directly.
    return m_vetev == Vetev::Zadna ? nullptr : &(DM->*(sada().hlavni));
}

TFormTisk::TFormTisk(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormTisk"));
    PageControl = named<QTabWidget>(this, "PageControl1");
    TabSheetTisk = DialogHelpers::addPage(PageControl, "TabSheetTisk");
    // The widgets start without a parent; adding them to the grid layout below hands them to the
    // tab page, which then owns them.
    LabelSablona = named<QLabel>(nullptr, "LabelSablona");
    LabelNahled = named<QLabel>(nullptr, "LabelNahled");
    ListBoxReport = named<QListWidget>(nullptr, "ListBoxReport");
    frxPreview1 = new ReportView;
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    frxPreview1->setZoom(ReportView::MinZoom);
    CheckBoxZobrazitNahled = named<QCheckBox>(nullptr, "CheckBoxZobrazitNahled");
    CheckBoxPouzitUniverzalniObal = named<QCheckBox>(nullptr, "CheckBoxPouzitUniverzalniObal");
    auto *g = new QGridLayout(TabSheetTisk);
    g->addWidget(LabelSablona, 0, 0);
    g->addWidget(LabelNahled, 0, 1);
    g->addWidget(ListBoxReport, 1, 0);
    g->addWidget(frxPreview1, 1, 1);
    g->addWidget(CheckBoxPouzitUniverzalniObal, 2, 0, 1, 2);
    g->addWidget(CheckBoxZobrazitNahled, 3, 0, 1, 2);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(1, 3);
    g->setRowStretch(1, 1);

    ButtonTisk = named<QPushButton>(nullptr, "ButtonTisk");
    ButtonUpravit = named<QPushButton>(nullptr, "ButtonUpravit");
    ButtonStorno = named<QPushButton>(nullptr, "ButtonStorno");
    for (QPushButton *b : {ButtonTisk, ButtonUpravit, ButtonStorno}) {
        // Keeps Enter from pressing a focused button as an auto-default one, which buttons in a
        // dialog are otherwise.
        b->setAutoDefault(false);
        b->setMinimumSize(100, 25);
    }
    DialogHelpers::layOut(this, PageControl, nullptr, {ButtonUpravit, ButtonTisk, ButtonStorno});
    // A row change counts only once the form is active and while the list is enabled.
    // PripravitNahled disables the list during its work, so a preview cannot start inside another
    // one.
    connect(ListBoxReport, &QListWidget::currentRowChanged, this, [this] {
        if (m_otevreno && ListBoxReport->isEnabled())
            ListBoxReportClick();
    });
    connect(ListBoxReport, &QListWidget::itemDoubleClicked, this, &TFormTisk::ButtonTiskClick);
    connect(ButtonTisk, &QPushButton::clicked, this, &TFormTisk::ButtonTiskClick);
    connect(ButtonUpravit, &QPushButton::clicked, this, &TFormTisk::ButtonUpravitClick);
    // reject() ends in done(), so this button and Escape pass the same check and the same cleanup.
    connect(ButtonStorno, &QPushButton::clicked, this, &QDialog::reject);
    // clicked comes only from the user, so setting the box from the stored value in FormActivate
    // does not write the setting.
    connect(CheckBoxZobrazitNahled, &QCheckBox::clicked, this, &TFormTisk::CheckBoxZobrazitNahledClick);

    // The hooks keep a bare `this`, which is sound because the report is a member and ends with
    // the form.
    frxReport1.beforePrint = [this](report::ObjectInstance &o) { frxReport1BeforePrint(o); };
    frxReport1.progress = [this](int page) { frxReport1Progress(page); };
    resize(689, 492);
    // Runs after resize(), as rect() must already have the final size for the form to be centred
    // over the owner's window.
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

// Covers a form destroyed without passing through done(); after a normal close FormClose finds its
// flag set and returns.
TFormTisk::~TFormTisk() { FormClose(); }

void TFormTisk::Preloz()
{
    // The object names double as text keys, so renaming a widget also changes which text it is
    // given.
    auto t = [](const QString &key) { return Texty::text(u"FORMTISK", key); };
    setWindowTitle(t(QStringLiteral("FormTisk")));
    PageControl->setTabText(0, t(QStringLiteral("TabSheetTisk")));
    LabelSablona->setText(t(LabelSablona->objectName()));
    LabelNahled->setText(t(LabelNahled->objectName()));
    for (QCheckBox *c : {CheckBoxZobrazitNahled, CheckBoxPouzitUniverzalniObal})
        c->setText(t(c->objectName()));
    for (QPushButton *b : {ButtonTisk, ButtonUpravit, ButtonStorno})
        b->setText(t(b->objectName()));
}

void TFormTisk::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first show activates; a form that is hidden and shown again keeps its list,
    // selection and narrowed query.
    if (!m_otevreno)
        FormActivate();
}

void TFormTisk::done(int result)
{
    // Escape while a report is prepared would close the form under it.
    if (m_prubeh)
        return;
    // The lists are restored before the base class ends the dialog, so the caller gets them back
    // in their normal state.
    FormClose();
    QDialog::done(result);
}

QString TFormTisk::vybrana() const
{
    // The row shows a caption, so the file name travels in the item's user data. Empty when no row
    // is selected.
    const QListWidgetItem *i = ListBoxReport->currentItem();
    return i ? i->data(Qt::UserRole).toString() : QString();
}

void TFormTisk::FormActivate()
{
    // Set before any work: showEvent tests it to avoid a second activation, and FormClose does
    // nothing until it is on.
    m_otevreno = true;
    // Taken once and kept while the form lives, so closing restores the same lists that opening
    // has touched.
    m_vetev = Tisk::AktualniVetev();
    CheckBoxPouzitUniverzalniObal->setChecked(false);
    if (katalogOtevren() && m_vetev != Vetev::Zadna) {
        const Sada &s = sada();
        // The templates walk these lists, which may not have been read yet.
        for (SeznamDM l : s.seznamy) {
            try {
                OtevritSeznam(l);
            } catch (const std::exception &) {
                // A list that cannot be read stays closed; a template reading it says so.
            }
        }
        // A list run moves the record pointers of the whole set, so the bound grids are frozen
        // until FormClose. Cover mode holds the display only around its change of SQL. m_drzeno
        // remembers which case applies, to keep the disable and enable calls paired.
        if (!Tisk::TiskObalu) {
            for (auto q : s.mnozina)
                (DM->*q).DisableControls();
            m_drzeno = true;
        }
        frxReport1.clearDataSets();
        // Templates find their data by these user names; one without a data source is registered
        // with a null data set.
        for (const ReportDataSet *d : {&DM->frxDBDatasetDatabaze, &DM->frxDBDatasetDatabazeKnihy, &DM->frxDBDatasetHerci,
                                       &DM->frxDBDatasetAutori, &DM->frxDBDatasetKontakty, &DM->frxDBDatasetPujceni,
                                       &DM->frxDBDatasetRezervace, &DM->frxDBDatasetCiselnik})
            frxReport1.setDataSet(d->UserName, d->DataSource ? d->DataSource->DataSet() : nullptr);

        // Changes of the current row during the filling must not start a preview.
        ListBoxReport->blockSignals(true);
        ListBoxReport->clear();
        for (const QString &soubor : Tisk::SeznamSablon(Tisk::SlozkaSablon)) {
            auto *i = new QListWidgetItem(Tisk::TitulekSablony(soubor), ListBoxReport);
            i->setData(Qt::UserRole, soubor);
        }
        ListBoxReport->blockSignals(false);

        if (Tisk::TiskObalu && s.tabulka[0]) {
            // Narrowed by the record's key: a title can be shared by several records.
            db::Query &q = *hlavni();
            try {
                if (q.Active() && !q.IsEmpty()) {
                    // Kept before the query is closed: it narrows the query now and finds the
                    // record again on closing. It stays -1 for a closed or empty list, and
                    // FormClose then leaves that query alone.
                    m_idObalu = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
                    // Freezes the bound controls for this block, so the grid does not show the
                    // list closing and reopening.
                    db::ControlsHeld drzet(q);
                    q.Close();
                    // For a book with key 42 this gives "SELECT * FROM SeznamKnih WHERE Id_radku =
                    // 42".
                    q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE Id_radku = %2")
                                 .arg(QLatin1String(s.tabulka))
                                 .arg(m_idObalu));
                    q.Open();
                }
            } catch (const std::exception &e) {
                // The form stays usable after a failure; as the key is already stored when closing
                // or reopening fails, FormClose still rebuilds the full list.
                TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
            }
        }
        if (ListBoxReport->count() > 0) {
            // The row is chosen silently and the preview asked for directly, so it is prepared
            // exactly once.
            ListBoxReport->blockSignals(true);
            ListBoxReport->setCurrentRow(0);
            ListBoxReport->blockSignals(false);
            PripravitNahled(false);
        }
    }
    CheckBoxZobrazitNahled->setChecked(Nastaveni.TiskZobrazitNahled);
}

namespace {
// Sets mode texts while the report walks a list and gives them their values back.
class RezimTisku {
public:
    // Null pointers are skipped, as the loan branch has no mode text. Name a text only once: a
    // second entry would save the already changed value and put that back last.
    explicit RezimTisku(std::initializer_list<QString *> rezimy)
    {
        for (QString *r : rezimy)
            if (r) {
                m_stare.append({r, *r});
                *r = QStringLiteral("tisk");
            }
    }
    // A copy would restore the texts a second time, at the end of its own life.
    RezimTisku(const RezimTisku &) = delete;
    RezimTisku &operator=(const RezimTisku &) = delete;
    // Running in the destructor, the restore also happens when the preparation is left by an
    // exception.
    ~RezimTisku()
    {
        for (auto &[r, v] : m_stare)
            *r = v;
    }

private:
    QList<std::pair<QString *, QString>> m_stare;
};
}  // namespace

bool TFormTisk::nacist()
{
    try {
        frxReport1.loadFromFile(Tisk::CestaSablony(Tisk::SlozkaSablon, vybrana()));
        return true;
    } catch (const report::TemplateError &e) {
        // Removes what a broken template may have left loaded. The callers join this with
        // pripravit() by &&, so nothing is prepared after a failure.
        frxReport1.clear();
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"),
                    Texty::text(u"FORMNAVRHSESTAVY", u"sChybaNaRadku").arg(e.line()).arg(e.message()));
        return false;
    }
}

bool TFormTisk::pripravit(bool sPrubehem)
{
    std::unique_ptr<TFormStatus> status;
    QList<QWidget *> prikazy;
    if (sPrubehem) {
        // A long list takes a while: its progress shows, and Cancel stops it.
        status = std::make_unique<TFormStatus>(this);
        status->Preloz();
        status->LabelStatus->setText(Texty::text(u"FORMNAHLEDSESTAVY", u"sPripravujiSestavu"));
        status->PovolitStorno();
        const db::Query *q = hlavni();
        // The scale is the master list's record count, matching the record number set in
        // frxReport1Progress. At least 1, because a bar running from 0 to 0 turns into a busy
        // indicator.
        status->ProgressBarStatus->setMaximum(std::max(1, q && q->Active() ? q->RecordCount() : 1));
        for (QWidget *w : std::initializer_list<QWidget *>{ListBoxReport, ButtonTisk, ButtonUpravit, ButtonStorno,
                                                           CheckBoxZobrazitNahled, CheckBoxPouzitUniverzalniObal})
            if (w->isEnabled()) {
                // Only commands that were enabled are noted, so the guard below does not switch on
                // one that was off before.
                w->setEnabled(false);
                prikazy << w;
            }
        status->show();
        // From here done() refuses to close the form and the progress hook feeds the window.
        m_prubeh = status.get();
        m_prekresleni.start();
        // Lets the window paint itself before the long work begins.
        QCoreApplication::processEvents();
    }
    // Runs on every way out. Being declared after `status`, it is destroyed first, so m_prubeh is
    // null before the window it points to is deleted.
    const auto konec = qScopeGuard([&] {
        m_prubeh = nullptr;
        for (QWidget *w : prikazy)
            w->setEnabled(true);
    });
    frxReport1.sumCannotBeShown = Texty::str(u"sNelzeZobrazit");
    try {
        frxReport1.prepare();
        return true;
    } catch (const report::ReportCancelled &) {
        // Thrown by frxReport1Progress after Cancel; the user asked for it, so no message appears.
        return false;
    } catch (const std::exception &e) {
        // A report error carries its own message text; other exceptions offer only what().
        const auto *r = dynamic_cast<const report::ReportError *>(&e);
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), r ? r->message() : QString::fromUtf8(e.what()));
        return false;
    }
}

void TFormTisk::naPrvniRadky(bool jenHlavni)
{
    // Preparing leaves the lists wherever the walk ended; closed and empty ones are passed over.
    const QList<db::Query TDM::*> vse = sada().mnozina;
    for (auto q : jenHlavni ? QList<db::Query TDM::*>{sada().hlavni} : vse) {
        db::Query &d = DM->*q;
        if (d.Active() && !d.IsEmpty())
            d.First();
    }
}

void TFormTisk::PripravitNahled(bool zNavrhu)
{
    if (ListBoxReport->count() == 0 || m_vetev == Vetev::Zadna)
        return;
    // Makes the row-change handler ignore events until the end of this method.
    ListBoxReport->setEnabled(false);
    frxPreview1->hide();
    // The view refers to the report's prepared pages, so it lets go of them before they are
    // rebuilt.
    frxPreview1->setReport(nullptr);
    {
        // With the editor both mode texts change, otherwise only the branch's own one. RezimTisku
        // cannot be copied; the chosen temporary becomes `rezim` itself.
        RezimTisku rezim = zNavrhu ? RezimTisku{&Editace::RezimEditaceFilmu, &Editace::RezimEditaceKnihy}
                                   : RezimTisku{sada().rezim};
        // Tells frxReport1Progress to jump to the end of the master list once a second page
        // begins.
        Tisk::JenPrvniStrana = true;
        if (nacist() && pripravit()) {
            report::PreparedReport &p = frxReport1.prepared();
            // The shortened walk can still yield further pages: with three, two passes remove the
            // page at index 1 and one page is left. A cover template keeps all of its pages,
            // except after the editor.
            if (!Tisk::TiskObalu || zNavrhu)
                while (p.pageCount() > 1)
                    p.deletePage(1);
        }
        frxPreview1->setReport(&frxReport1.prepared());
        frxPreview1->setZoom(ReportView::MinZoom);
        frxPreview1->show();
    }
    if (!Tisk::TiskObalu || zNavrhu)
        naPrvniRadky(zNavrhu);
    // Switched off after the run, or a later full report would be cut short as well.
    Tisk::JenPrvniStrana = false;
    ListBoxReport->setEnabled(true);
}

void TFormTisk::ListBoxReportClick()
{
    if (katalogOtevren())
        PripravitNahled(false);
}

void TFormTisk::ButtonTiskClick()
{
    if (!katalogOtevren() || m_vetev == Vetev::Zadna || ListBoxReport->count() == 0)
        return;
    // Read once, so the printer check, the output and the final refresh below all follow the same
    // choice.
    const bool nahled = Nastaveni.TiskZobrazitNahled;
    // Printing straight away needs a printer; the full preview also saves PDF files.
    if (!nahled && ReportWindows::installedPrinters().isEmpty()) {
        TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"),
                    Texty::text(u"FORMNAHLEDSESTAVY", u"sZadnaTiskarna"));
        return;
    }
    // The small view must let go of the pages before the same report object is prepared again in
    // full.
    frxPreview1->setReport(nullptr);
    Tisk::JenPrvniStrana = false;
    bool hotovo = false;
    {
        // Limited to this block: the mode texts have their values back before the preview window
        // or the printer is reached.
        RezimTisku rezim{&Editace::RezimEditaceFilmu, &Editace::RezimEditaceKnihy};
        hotovo = nacist() && pripravit(true);
    }
    if (hotovo) {
        const QString nazev = nazevSablony(vybrana());
        if (nahled) {
            TFormNahledSestavy okno(frxReport1.prepared(), nazev, this);
            okno.Preloz();
            // The window shows the same prepared pages that the small preview would overwrite, so
            // the one-page version is prepared again only when the window reports its closing.
            connect(&okno, &TFormNahledSestavy::previewClosed, this, &TFormTisk::ListBoxReportClick);
            ReportWindows::showModal(okno);
        } else {
            ReportWindows::printReport(this, frxReport1.prepared(), nazev);
        }
    }
    if (db::Query *q = hlavni(); q && q->Active() && !q->IsEmpty())
        q->First();
    // After a shown preview the signal above has already refreshed the view; direct printing, a
    // failure and Cancel need it done here.
    if (!nahled || !hotovo)
        ListBoxReportClick();
}

void TFormTisk::ButtonUpravitClick()
{
    if (!katalogOtevren() || ListBoxReport->count() == 0)
        return;
    const QString nazev = vybrana();
    // The editor shows each text object as printing fills it, in the user's language.
    TFormNavrhSestavy navrh(Tisk::CestaSablony(Tisk::SlozkaSablon, nazev),
                            Tisk::SlozkaUzivatele(Tisk::SlozkaSablon) + nazev, this,
                            [v = m_vetev](const QString &jmeno) { return Tisk::TextObjektu(jmeno, v); });
    // The window gets the displayed name, while the file paths above keep the name on disk.
    navrh.Titulek = nazevSablony(nazev);
    navrh.Preloz();
    ReportWindows::showModal(navrh);
    // The selected template may have been changed, so it is loaded and prepared again.
    PripravitNahled(true);
}

void TFormTisk::CheckBoxZobrazitNahledClick()
{
    // Stored at once, as ButtonTiskClick reads the setting and not the box.
    Nastaveni.TiskZobrazitNahled = CheckBoxZobrazitNahled->isChecked();
}

void TFormTisk::frxReport1Progress(int page)
{
    if (m_prubeh) {
        // Repainting and handling events on every call would slow a long report, so it happens at
        // most once in 50 ms.
        if (m_prekresleni.elapsed() >= 50) {
            m_prekresleni.restart();
            if (const db::Query *q = hlavni(); q && q->Active())
                m_prubeh->ProgressBarStatus->setValue(q->RecNo());
            // Delivers the waiting clicks, Cancel among them; the other commands are disabled by
            // pripravit() meanwhile.
            QCoreApplication::processEvents();
        }
        // Tested outside the time limit. The exception leaves through prepare() and is caught in
        // pripravit().
        if (m_prubeh->Zruseno)
            throw report::ReportCancelled();
    }
    // Only the one-page preview of a list goes further: page 1 returns here, page 2 moves the
    // master list to its last record, so the walk ends soon after.
    if (!katalogOtevren() || Tisk::TiskObalu || !Tisk::JenPrvniStrana || page <= 1)
        return;
    if (db::Query *q = hlavni(); q && q->Active())
        q->Last();
}

void TFormTisk::frxReport1BeforePrint(report::ObjectInstance &o)
{
    if (!katalogOtevren())
        return;
    const QString &jmeno = o.name();
    if (o.kind() == report::ObjectKind::Picture) {
        static const QStringList obaly = {QStringLiteral("Picture1"), QStringLiteral("Picture2"), QStringLiteral("Picture3")};
        // Picture1 to Picture3 give 1 to 3; any other name gives indexOf -1 and so 0, which is no
        // cover.
        const int cislo = int(obaly.indexOf(jmeno)) + 1;
        if (cislo > 0 && (m_vetev == Vetev::Filmy || m_vetev == Vetev::Knihy)) {
            // The cover handed over in memory fills Picture1 only; the others keep what the
            // template holds.
            if (Tisk::TiskObalu) {
                if (cislo == 1)
                    o.picture = Tisk::ObalKTisku;
                return;
            }
            db::Query &q = *hlavni();
            if (!q.Active() || q.IsEmpty())
                return;
            // The cover is read when its page is painted or printed: a long list keeps no pixels.
            const QString n = cislo == 1 ? QString() : QString::number(cislo);
            // The first cover's columns carry no number: Picture1 reads "Obal_umisteni", Picture2
            // reads "Obal2_umisteni".
            QString cesta = Databaze::SouborObalu(q.FieldByName(QStringLiteral("Obal%1_umisteni").arg(n)).AsString());
            // Read now, as the box may have changed by the time the picture is drawn.
            const QString univerzalni = CheckBoxPouzitUniverzalniObal->isChecked() ? Nastaveni.UniverzalniObal : QString();
            db::Connection *spojeni = q.connection();
            const QString tabulka = QLatin1String(sada().tabulka), sloupec = QStringLiteral("Obal") + n;
            const db::Field *klic = q.FindField(QStringLiteral("Id_radku"));
            QImage ulozeny;
            if (cesta.isEmpty() && !klic) {
                // A list without its key (a free SQL text): the stored cover is read now.
                const QByteArray blob = q.FieldByName(sloupec).AsBytes();
                try {
                    if (!blob.isEmpty())
                        ulozeny = NacistObrazek(NactiBlobObalu(blob));
                } catch (const ChybaBlobuObalu &) {
                }
            }
            // -1 marks a row without a key; the function below then does not query the table.
            const qint64 radek = klic ? klic->AsLargeInt() : -1;
            // Everything is captured by value, because the query has moved on to other records
            // when this runs. The connection is a bare pointer, so its object must outlive the
            // prepared pages. A cover file is used if the record names one, otherwise the stored
            // cover; the universal one steps in when the result is null.
            o.pictureSource = std::make_shared<const std::function<QImage()>>(
                [cesta = std::move(cesta), univerzalni, spojeni, tabulka, sloupec, radek, ulozeny] {
                    QImage obraz = ulozeny;
                    if (!cesta.isEmpty())
                        obraz = obalZeSouboru(cesta);
                    else if (radek >= 0 && spojeni && spojeni->Connected())
                        obraz = ulozenyObal(*spojeni, tabulka, sloupec, radek);
                    if (obraz.isNull() && !univerzalni.isEmpty())
                        obraz = univerzalniObal(univerzalni);
                    return obraz;
                });
            return;
        }
        const bool filmy = jmeno == QLatin1String("PictureVlastniHodnoceni");
        if (filmy || jmeno == QLatin1String("PictureVlastniHodnoceniKnihy")) {
            // The object's name picks the list, whatever the branch, so a film rating is read from
            // the film list in a book template too.
            db::Query &q = filmy ? DM->ADOQueryDatabaze : DM->ADOQueryDatabazeKnihy;
            if (!q.Active() || q.IsEmpty())
                return;
            const QString h = q.FieldByName(QStringLiteral("Vlastni_hodnoceni")).AsString();
            static const QRegularExpression cislice(QStringLiteral("^[0-5]$"));
            // The value becomes part of a file name: "3" loads Img/3.png, while an empty value or
            // "10" leaves the template's picture.
            if (cislice.match(h).hasMatch()) {
                const QImage img = obrazekHodnoceni(h);
                if (!img.isNull())
                    o.picture = img;
            }
        }
        return;
    }
    if (o.kind() != report::ObjectKind::Text)
        return;
    // An empty result means the name is not a known one, and the template's own text stays.
    if (QString t = Tisk::TextObjektu(jmeno, m_vetev); !t.isEmpty())
        o.text = std::move(t);
}

void TFormTisk::FormClose()
{
    // Both done() and the destructor come here; the work is done once, and only for a form that
    // was activated.
    if (m_zavreno || !m_otevreno)
        return;
    m_zavreno = true;
    frxPreview1->setReport(nullptr);
    if (!katalogOtevren() || m_vetev == Vetev::Zadna || !DM)
        return;
    const Sada &s = sada();
    QString chyba;
    // Puts back the list's regular SQL and, for a key of 0 or more, returns to that record. Only
    // the first error is kept, so the remaining cleanup still runs.
    auto obnovit = [&](db::Query &q, Seznam seznam, qint64 id) {
        try {
            db::ControlsHeld drzet(q);
            q.Close();
            q.setSQL(SestavitDotaz(seznam));
            q.Open();
            if (id >= 0)
                q.Locate(QStringLiteral("Id_radku"), id);
        } catch (const std::exception &e) {
            if (chyba.isEmpty())
                chyba = QString::fromUtf8(e.what());
        }
    };
    // The loan list is reloaded without looking for a record; a cover run rebuilds its narrowed
    // list and returns to the record it was opened on.
    if (m_vetev == Vetev::Trzba)
        obnovit(DM->ADOQueryPujceni, Seznam::Pujceni, -1);
    else if (Tisk::TiskObalu && m_idObalu >= 0)
        obnovit(*hlavni(), s.seznam, m_idObalu);
    // Pairs with the DisableControls calls in FormActivate, and comes after the reload so that the
    // grids wake up over the final data.
    if (m_drzeno) {
        for (auto q : s.mnozina)
            (DM->*q).EnableControls();
        m_drzeno = false;
    }
    // Shown last, when the lists are already released and the grids behind the message work again.
    if (!chyba.isEmpty())
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), chyba);
}
