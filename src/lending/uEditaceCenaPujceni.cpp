/*
 * Shows and edits the rows of Ciselnik_Cena_pujceni, each a day count with its price, and on a
 * second tab the bonus switch and days of each weekday. OtevritCenik builds the form, translates
 * it and runs it; the first show event calls FormActivate, which loads the list and the settings.
 * Edits go through rezimPoZmene into the shared Cenik::RezimCeniku, and ButtonUlozitClick reads
 * that mode to choose between appending and changing the current row. The rows live in the data
 * module's shared query, so its cursor decides which row is saved or deleted. Bonus values bypass
 * the save button and go straight into Nastaveni.
 */
#include "lending/uEditaceCenaPujceni.h"

#include "database/Databaze.h"
#include "database/LoanRecords.h"
#include "database/uDM.h"
#include "import/DoplnitCiselnik.h"
#include "lending/uPujceniVraceni.h"
#include "platform/DateHelper.h"
#include "platform/TaskDialog.h"
#include "platform/db/QueryModel.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"
#include "widgets/RadkyMrizky.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

using DialogHelpers::named;

namespace {

// All columns are fetched although the grid shows two of them, because ButtonUlozitClick needs
// Id_radku of the current row.
const char *const kTabulka = "SELECT * FROM Ciselnik_Cena_pujceni";

// The weekdays of the bonus tab: controls, settings and caption keys.
const struct Den {
    // The two object names of the row's controls, then the key of the day's caption under
    // NAZVYDNU. The table's order is also the order of CheckBoxBonus and SpinEditBonus, so index 0
    // is Monday in all three.
    const char *checkBox, *spinEdit, *klic;
    // Pointers to members let one loop serve seven separate settings: Nastaveni.*kDny[0].bonus is
    // Nastaveni.BonusPondeli.
    bool NastaveniProgramu::*bonus;
    int NastaveniProgramu::*dny;
} kDny[7] = {
    {"CheckBoxPondeli", "SpinEditPondeli", "pondeli", &NastaveniProgramu::BonusPondeli, &NastaveniProgramu::iBonusPondeli},
    {"CheckBoxUtery", "SpinEditUtery", "utery", &NastaveniProgramu::BonusUtery, &NastaveniProgramu::iBonusUtery},
    {"CheckBoxStreda", "SpinEditStreda", "streda", &NastaveniProgramu::BonusStreda, &NastaveniProgramu::iBonusStreda},
    {"CheckBoxCtvrtek", "SpinEditCtvrtek", "ctvrtek", &NastaveniProgramu::BonusCtvrtek,
     &NastaveniProgramu::iBonusCtvrtek},
    {"CheckBoxPatek", "SpinEditPatek", "patek", &NastaveniProgramu::BonusPatek, &NastaveniProgramu::iBonusPatek},
    {"CheckBoxSobota", "SpinEditSobota", "sobota", &NastaveniProgramu::BonusSobota, &NastaveniProgramu::iBonusSobota},
    {"CheckBoxNedele", "SpinEditNedele", "nedele", &NastaveniProgramu::BonusNedele, &NastaveniProgramu::iBonusNedele},
};

QString t(const char *key) { return Texty::text(u"FORMPUJCOVNE", QString::fromLatin1(key)); }

// The grid's columns are captioned by the form's labels, not by the fields' names.
class ModelCeniku : public db::QueryModel {
public:
    using db::QueryModel::QueryModel;
    // Captions are looked up on each request, so Preloz has only to announce a header change after
    // a language switch. Other columns and roles get the base class's answer.
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole)
            if (const db::Field *f = fieldAt(section)) {
                if (f->FieldName().compare(QLatin1String("Pocet_dni"), Qt::CaseInsensitive) == 0)
                    return t("LabelPocetDni");
                if (f->FieldName().compare(QLatin1String("Cena"), Qt::CaseInsensitive) == 0)
                    return t("LabelCena");
            }
        return db::QueryModel::headerData(section, o, role);
    }
};

// Suspends the controls bound to a query for the length of a scope. The destructor resumes them on
// an early return or an exception too; inside a try block that happens before the handler runs, so
// an error message appears with the controls working again.
struct Pozastavit {
    db::Query &q;
    explicit Pozastavit(db::Query &query) : q(query) { q.DisableControls(); }
    ~Pozastavit() { q.EnableControls(); }
};

db::Query &dotaz() { return DM->ADOQueryCiselnik; }

// True when there is a current row to work on. Active is tested first, so a closed query counts as
// having no rows and its RecordCount is not asked for.
bool maRadky()
{
    return dotaz().Active() && dotaz().RecordCount() > 0;
}

} // namespace

// Checks the amount first, then looks for another row with the same day count through a query of
// its own, which leaves the list's cursor alone. Say row 5 holds 7 days: saving it again with 7
// passes, since the row excludes itself, while a new row (id 0) with 7 finds row 5 and gets the
// error text.
QString ChybaCeny(int pocetDni, const QString &cenaText, qint64 idRadku, double *cena)
{
    const std::optional<double> c = LoanRecords::Castka(cenaText);
    // Blank text is refused here whatever Castka makes of it, so an empty price is not stored as
    // an amount.
    if (!c || cenaText.trimmed().isEmpty())
        return Texty::str(u"sCenaNeniCislo");
    // The amount is handed over before the duplicate check, so a filled `cena` does not mean the
    // row may be saved; the returned text decides.
    if (cena)
        *cena = *c;
    db::Query q(&codeListConnection());
    q.setSQL(QStringLiteral("SELECT Id_radku FROM Ciselnik_Cena_pujceni WHERE Pocet_dni = :dni AND Id_radku <> :id"));
    q.ParamByName(QStringLiteral("dni")).Value = pocetDni;
    q.ParamByName(QStringLiteral("id")).Value = idRadku;
    q.Open();
    return q.IsEmpty() ? QString() : Texty::str(u"sCenikDenJizExistuje");
}

// The colour goes down before the base class paints, so text and focus land on top of it. Selected
// rows are skipped to keep the selection highlight visible.
void PujcovneDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!option.state.testFlag(QStyle::State_Selected))
        if (const std::optional<QColor> barva = TFormPujcovne::BarvaRadku(index.row()))
            painter->fillRect(option.rect, *barva);
    QStyledItemDelegate::paint(painter, option, index);
}

// Positions count from 0: row 0 takes clLicheRadky and row 1 takes clSudeRadky, each only if its
// own switch is on. With no database path set, no row is coloured.
std::optional<QColor> TFormPujcovne::BarvaRadku(int radek)
{
    if (Databaze::CestaDatabaze.isEmpty())
        return std::nullopt;
    if (radek % 2 == 0 && Nastaveni.PouzitLicheRadky)
        return Nastaveni.clLicheRadky;
    if (radek % 2 == 1 && Nastaveni.PouzitSudeRadky)
        return Nastaveni.clSudeRadky;
    return std::nullopt;
}

TFormPujcovne::TFormPujcovne(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormPujcovne"));
    PageControl = named<QTabWidget>(this, "PageControl1");
    TabSheetPujcovne = DialogHelpers::addPage(PageControl, "TabSheetPujcovne");
    TabSheetBonus = DialogHelpers::addPage(PageControl, "TabSheetBonus");

    LabelPocetDni = named<QLabel>(nullptr, "LabelPocetDni");
    LabelCena = named<QLabel>(nullptr, "LabelCena");
    LabelMena = named<QLabel>(nullptr, "LabelMena");
    EditPocetDni = named<QSpinBox>(nullptr, "EditPocetDni");
    EditPocetDni->setRange(0, 99999);
    EditCena = named<QLineEdit>(nullptr, "EditCena");
    // The form itself filters the keys of this edit and of the grid, in eventFilter.
    EditCena->installEventFilter(this);
    DBGridPujcovne = named<QTableView>(nullptr, "DBGridPujcovne");
    DBGridPujcovne->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridPujcovne->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridPujcovne->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridPujcovne->verticalHeader()->hide();
    DBGridPujcovne->setItemDelegate(new PujcovneDelegate(DBGridPujcovne));
    DBGridPujcovne->installEventFilter(this);
    QHeaderView *hlavicka = DBGridPujcovne->horizontalHeader();
    hlavicka->setSectionsClickable(true);
    hlavicka->setSortIndicatorShown(true);
    hlavicka->setSortIndicatorClearable(false);
    hlavicka->setStretchLastSection(true);
    ButtonNovy = named<QPushButton>(nullptr, "ButtonNovy");
    ButtonUlozit = named<QPushButton>(nullptr, "ButtonUlozit");
    ButtonSmazat = named<QPushButton>(nullptr, "ButtonSmazat");
    ButtonStorno = named<QPushButton>(nullptr, "ButtonStorno");
    for (QPushButton *b : {ButtonNovy, ButtonUlozit, ButtonSmazat, ButtonStorno}) {
        // Without this QDialog would let Enter in an edit press one of the buttons.
        b->setAutoDefault(false);
        b->setFixedSize(100, 25);
    }

    // The two edits above the grid, the buttons to its right.
    auto *g = new QGridLayout(TabSheetPujcovne);
    EditPocetDni->setFixedWidth(80);
    EditCena->setFixedWidth(120);
    auto *popisky = new QHBoxLayout;
    auto *edity = new QHBoxLayout;
    LabelPocetDni->setFixedWidth(80);
    popisky->addWidget(LabelPocetDni);
    popisky->addWidget(LabelCena);
    popisky->addStretch(1);
    edity->addWidget(EditPocetDni);
    edity->addWidget(EditCena);
    edity->addWidget(LabelMena);
    edity->addStretch(1);
    g->addLayout(popisky, 0, 0);
    g->addLayout(edity, 1, 0);
    DBGridPujcovne->setFixedSize(271, 187);
    g->addWidget(DBGridPujcovne, 2, 0);
    auto *tlacitka = new QVBoxLayout;
    for (QPushButton *b : {ButtonNovy, ButtonUlozit, ButtonSmazat})
        tlacitka->addWidget(b);
    tlacitka->addStretch(1);
    g->addLayout(tlacitka, 2, 1);
    g->setColumnStretch(2, 1);

    auto *b = new QGridLayout(TabSheetBonus);
    for (int i = 0; i < 7; ++i) {
        CheckBoxBonus[i] = named<QCheckBox>(nullptr, kDny[i].checkBox);
        SpinEditBonus[i] = named<QSpinBox>(nullptr, kDny[i].spinEdit);
        SpinEditBonus[i]->setRange(0, 999);
        b->addWidget(CheckBoxBonus[i], i, 0);
        b->addWidget(SpinEditBonus[i], i, 1);
        // The values work at once: the lending desk reads them at its next due date.
        connect(CheckBoxBonus[i], &QCheckBox::clicked, this, [i](bool on) { Nastaveni.*kDny[i].bonus = on; });
        connect(SpinEditBonus[i], &QSpinBox::valueChanged, this, [i](int v) { Nastaveni.*kDny[i].dny = v; });
    }
    LabelPopis1 = named<QLabel>(nullptr, "LabelPopis1");
    LabelPopis2 = named<QLabel>(nullptr, "LabelPopis2");
    for (QLabel *l : {LabelPopis1, LabelPopis2}) {
        l->setWordWrap(true);
    }
    b->addWidget(LabelPopis1, 0, 2, 4, 1, Qt::AlignTop);
    b->addWidget(LabelPopis2, 4, 2, 3, 1, Qt::AlignTop);
    b->setColumnStretch(2, 1);

    DialogHelpers::layOut(this, PageControl, nullptr, {ButtonStorno});

    connect(ButtonNovy, &QPushButton::clicked, this, &TFormPujcovne::ButtonNovyClick);
    connect(ButtonUlozit, &QPushButton::clicked, this, &TFormPujcovne::ButtonUlozitClick);
    connect(ButtonSmazat, &QPushButton::clicked, this, &TFormPujcovne::ButtonSmazatClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormPujcovne::ButtonStornoClick);
    connect(EditPocetDni, &QSpinBox::textChanged, this, &TFormPujcovne::EditPocetDniChange);
    connect(EditCena, &QLineEdit::textChanged, this, &TFormPujcovne::EditCenaChange);
    // A click sorts by the column, ascending first and then the other way.
    connect(hlavicka, &QHeaderView::sectionClicked, this, [this](int sloupec) {
        // The model exists only after otevritCenik has run, so a header click without a price list
        // does nothing.
        const db::Field *f = m_model ? m_model->fieldAt(sloupec) : nullptr;
        if (!f)
            return;
        QHeaderView *h = DBGridPujcovne->horizontalHeader();
        const bool vzestupne = h->sortIndicatorSection() != sloupec || h->sortIndicatorOrder() == Qt::DescendingOrder;
        DBGridPujcovneSortColumn(f->FieldName(), vzestupne);
    });

    setFixedSize(478, 338);
    // Centres the form on the owner's window. This has to follow setFixedSize, since rect() must
    // already have the final size.
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

// Repeats the work of FormClose for a form destroyed without having gone through done(). The data
// module's pointer is cleared only if it still points here, so another form's registration
// survives.
TFormPujcovne::~TFormPujcovne()
{
    Cenik::CenikOtevren = false;
    if (DM && DM->FormularPujcovny == this)
        DM->FormularPujcovny = nullptr;
}

// Sets the captions from the objects' own names, which serve as text keys; renaming a control
// therefore changes the text it looks up.
void TFormPujcovne::Preloz()
{
    setWindowTitle(t("FormPujcovne"));
    PageControl->setTabText(0, t("TabSheetPujcovne"));
    PageControl->setTabText(1, t("TabSheetBonus"));
    for (QLabel *l : {LabelPocetDni, LabelCena, LabelPopis1, LabelPopis2})
        l->setText(t(l->objectName().toLatin1().constData()));
    for (QPushButton *b : {ButtonNovy, ButtonUlozit, ButtonSmazat, ButtonStorno})
        b->setText(t(b->objectName().toLatin1().constData()));
    for (int i = 0; i < 7; ++i)
        CheckBoxBonus[i]->setText(Texty::text(u"NAZVYDNU", QString::fromLatin1(kDny[i].klic)));
    // On the first call from OtevritCenik there is no model yet, and the grid reads its captions
    // when the model is attached.
    if (m_model)
        Q_EMIT m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
}

void TFormPujcovne::chyba(const std::exception &e)
{
    TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
}

// ---------------------------------------------------------------- opening and closing

void TFormPujcovne::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_otevren)
        FormActivate();
}

void TFormPujcovne::FormActivate()
{
    Cenik::CenikOtevren = true;
    // Each opening starts idle: a mode left by an earlier opening would save into a row the
    // user never chose.
    Cenik::RezimCeniku.clear();
    // Registered before the list is opened, so the form can already be reached through the
    // IFormularPujcovny interface while otevritCenik moves to the first row.
    DM->FormularPujcovny = this;

    RadkyMrizky::nastavit(DBGridPujcovne, QApplication::font(DBGridPujcovne), Nastaveni.VyskaRadkuVTabulce);
    DBGridPujcovne->horizontalHeader()->setSectionsMovable(Nastaveni.PovolitPretazeniSloupcu);
    DBGridPujcovne->setShowGrid(Nastaveni.ZobrazitMrizku);
    QPalette p = DBGridPujcovne->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, Nastaveni.clNeaktivniVyber);
    // A grid without focus keeps its normal text colour on the selected row, to go with the
    // separate background set above.
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    DBGridPujcovne->setPalette(p);
    LabelMena->setText(DM->LMDSysInfo1.CurrencySymbol());

    // Without a catalogue there is no price list to show; the bonus days still work.
    if (!Databaze::CestaDatabaze.isEmpty())
        otevritCenik();
    zobrazitSloupce();
    ukazatRazeni(QStringLiteral("Pocet_dni"), true);
    for (int i = 0; i < 7; ++i) {
        CheckBoxBonus[i]->setChecked(Nastaveni.*kDny[i].bonus);
        SpinEditBonus[i]->setValue(Nastaveni.*kDny[i].dny);
    }
    // Set last: while it is false, EditPocetDniChange ignores the text changes that loading
    // causes.
    m_otevren = true;
}

// Points the shared query at the price table and opens it sorted by day count. Errors end in a
// message, and the form stays usable for the bonus tab.
void TFormPujcovne::otevritCenik()
{
    db::Query &q = dotaz();
    try {
        Pozastavit pozastavit(q);
        DM->DataSourceCiselnik.setDataSet(&q);
        // The model is created once and follows the data source from then on. setModel comes
        // before attachSelection because it gives the view a new selection model, and attaching
        // the earlier one would leave the grid and the query unlinked.
        if (!m_model) {
            m_model = new ModelCeniku(&DM->DataSourceCiselnik, this);
            DBGridPujcovne->setModel(m_model);
            m_model->attachSelection(DBGridPujcovne->selectionModel());
            // A reset can bring columns back into view, so the hiding is applied again after each
            // one.
            connect(m_model, &QAbstractItemModel::modelReset, this, &TFormPujcovne::zobrazitSloupce);
        }
        q.Close();
        codeListConnection();
        q.setSQL(QString::fromLatin1(kTabulka));
        q.setSort(QString());
        q.Open();
        q.setSort(QStringLiteral("Pocet_dni ASC"));
        if (q.RecordCount() > 0)
            q.First();   // the first day count loaded; an empty list loads nothing
    } catch (const std::exception &e) {
        chyba(e);
    }
}

// Hides every column but Pocet_dni and Cena. They are matched by field name, so the order in which
// the table delivers its columns does not matter.
void TFormPujcovne::zobrazitSloupce()
{
    if (!m_model)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const db::Field *f = m_model->fieldAt(c);
        const bool ukazat = f && (f->FieldName().compare(QLatin1String("Pocet_dni"), Qt::CaseInsensitive) == 0
                                  || f->FieldName().compare(QLatin1String("Cena"), Qt::CaseInsensitive) == 0);
        DBGridPujcovne->setColumnHidden(c, !ukazat);
    }
}

void TFormPujcovne::FormClose()
{
    Cenik::CenikOtevren = false;
    if (DM && DM->FormularPujcovny == this)
        DM->FormularPujcovny = nullptr;
}

// Closing by ButtonStorno or the window frame ends here as well, since QDialog turns a close into
// reject() and that into done(). That makes it the one place to call FormClose.
void TFormPujcovne::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Returning true swallows the key. In the price edit "5" passes and "x" is dropped, while
// Backspace passes because its text is a control code below 32. Pasted text does not come through
// here key by key, so ChybaCeny still has to check the amount.
bool TFormPujcovne::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditCena) {
            // Digits, control characters and the locale's decimal separator only.
            const QString text = k->text();
            if (text.size() == 1) {
                const QChar c = text[0];
                if (c.unicode() >= 32 && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                    && c != DateHelper::decimalSeparator())
                    return true;
            }
        }
        if (o == DBGridPujcovne && k->key() == Qt::Key_Delete) {
            ButtonSmazatClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- the rows

void TFormPujcovne::NastavitEditPocetDniCena(const QString &pocetDni, const QString &cena)
{
    EditPocetDni->setValue(pocetDni.toInt());
    EditCena->setText(cena);
    // An equal day count changes no text, yet the row was loaded.
    rezimPoZmene();
}

void TFormPujcovne::EditPocetDniChange()
{
    // The spin edit reformats its text when it is first shown; that is no change.
    if (m_otevren)
        rezimPoZmene();
}

// Moves the mode on after an edit: idle becomes "edit", while "novy" stays so that typing a new
// row is not turned into changing the current one. With no rows there is nothing to change, so the
// mode becomes "novy" even without ButtonNovy.
void TFormPujcovne::rezimPoZmene()
{
    if (Cenik::RezimCeniku != QLatin1String("novy"))
        Cenik::RezimCeniku = QStringLiteral("edit");
    if (!maRadky())
        Cenik::RezimCeniku = QStringLiteral("novy");
}

void TFormPujcovne::ButtonNovyClick()
{
    EditPocetDni->setValue(0);
    EditCena->clear();
    EditPocetDni->setFocus();
    // Has to come last: emptying the edits above fires their change signals, which would put
    // "edit" in place of an idle mode.
    Cenik::RezimCeniku = QStringLiteral("novy");
}

void TFormPujcovne::ButtonUlozitClick()
{
    if (EditCena->text().isEmpty())
        return;
    const QString rezim = Cenik::RezimCeniku;
    // An idle mode means nothing was typed or loaded since the last save, so there is nothing to
    // write.
    if (rezim != QLatin1String("edit") && rezim != QLatin1String("novy"))
        return;
    db::Query &q = dotaz();
    try {
        const bool novy = rezim == QLatin1String("novy");
        // 0 stands for no existing row, which is what ChybaCeny expects for a new one. In "edit"
        // mode a 0 means the current row is missing, and the save stops.
        const qint64 id = novy || !maRadky() ? 0 : q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
        if (!novy && !id)
            return;
        double cena = 0;
        const QString chybaCeny = ChybaCeny(EditPocetDni->value(), EditCena->text(), id, &cena);
        if (!chybaCeny.isEmpty()) {
            TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), chybaCeny);
            return;
        }
        // Taken after the check, so the warning above is shown while the controls still follow the
        // query.
        Pozastavit pozastavit(q);
        if (novy)
            q.Append();
        else
            q.Edit();
        try {
            q.FieldByName(QStringLiteral("Pocet_dni")).setAsInteger(EditPocetDni->value());
            q.FieldByName(QStringLiteral("Cena")).setAsCurrency(cena);
            q.Post();
        } catch (...) {
            // A failed assignment or Post would leave the query in its edit or append state.
            // Cancel drops the half-written row before the outer handler reports the error.
            q.Cancel();
            throw;
        }
        q.Refresh();
        Cenik::RezimCeniku.clear();
    } catch (const std::exception &e) {
        chyba(e);
    }
}

// Deletes the current row and loads the one the cursor then stands on. If the deletion fails, the
// edits and the mode stay as they were.
void TFormPujcovne::ButtonSmazatClick()
{
    if (!maRadky())
        return;
    db::Query &q = dotaz();
    try {
        q.Delete();
    } catch (const std::exception &e) {
        chyba(e);
        return;
    }
    // Cleared before loading because "novy" would survive rezimPoZmene. With rows left the mode
    // ends as "edit"; after the last row is deleted the edits go to 0 and blank and the mode
    // becomes "novy".
    Cenik::RezimCeniku.clear();
    const bool radek = maRadky();
    NastavitEditPocetDniCena(radek ? q.FieldByName(QStringLiteral("Pocet_dni")).AsString() : QString(),
                             radek ? q.FieldByName(QStringLiteral("Cena")).AsString() : QString());
}

void TFormPujcovne::DBGridPujcovneSortColumn(const QString &nazevPole, bool vzestupne)
{
    const QString sloupec = nazevPole;   // a field's own name dies with the closing query
    const QString smer = vzestupne ? QStringLiteral("ASC") : QStringLiteral("DESC");
    db::Query &q = dotaz();
    try {
        Pozastavit pozastavit(q);
        q.Close();
        // A column name cannot be a query parameter, so it is joined into the text; the header
        // click passes the name of a field of the open result.
        q.setSQL(QString::fromLatin1(kTabulka) + QStringLiteral(" ORDER BY ") + sloupec + QLatin1Char(' ') + smer);
        q.setSort(QString());
        q.Open();
        q.setSort(sloupec + QLatin1Char(' ') + smer);
    } catch (const std::exception &e) {
        chyba(e);
    }
    // Runs after a failure too; if the query is then closed, ukazatRazeni finds no field and
    // leaves the arrow alone.
    ukazatRazeni(sloupec, vzestupne);
}

void TFormPujcovne::ukazatRazeni(const QString &sloupec, bool vzestupne)
{
    db::Query &q = dotaz();
    const db::Field *f = q.Active() ? q.FindField(sloupec) : nullptr;
    QHeaderView *h = DBGridPujcovne->horizontalHeader();
    // Moving the arrow from code must not be announced as a sort request.
    const QSignalBlocker b(h);
    if (f)
        h->setSortIndicator(f->Index(), vzestupne ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// The inner block destroys the form before the lending desk reloads its prices, so the list is
// already closed by then.
void OtevritCenik(QWidget *owner)
{
    {
        std::unique_ptr<TFormPujcovne> form(new TFormPujcovne(owner));
        FormPujcovne = form.get();
        // Declared after the form and so destroyed first: FormPujcovne is null before the object
        // it pointed to is deleted.
        struct Uklid {
            ~Uklid() { FormPujcovne = nullptr; }
        } uklid;
        form->Preloz();
        if (PriceListTest::hook) {
            form->show();
            PriceListTest::hook(*form);
            form->close();
        } else {
            form->exec();
        }
    }
    if (PujceniVraceniOtevreno && FormPujceniVraceni) {
        try {
            FormPujceniVraceni->ObnovitCenik();
        } catch (const std::exception &e) {
            TaskMessage(FormPujceniVraceni, TaskIcon::Error, Texty::str(u"sChyba"), QString::fromUtf8(e.what()));
        }
    }
}
