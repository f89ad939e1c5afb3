/*
 * Checks, stores and edits one contact of the Kontakty table on a two-tab card.
 * OtevritKartuKontaktu sets the mode, fills the card and runs it; a save collects the controls
 * with hodnoty, passes them through ChybaKontaktu and UlozitKontakt, and reopens the list on the
 * stored row. The shared EditaceKontaktu::RezimKontaktu tells a new contact from an edited one.
 * ZmenaKontaktu is 0 with no change noted, 1 after a difference from the snapshot m_snimek, and 3
 * once the card is settled and may close without a question. Three lists of sixteen entries, for
 * control names, columns and controls, must keep the same order.
 */
#include "lending/uEditaceKontakty.h"

#include "database/DalsiCislo.h"
#include "database/LoanRecords.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "editing/BehOkna.h"
#include "editing/OtazkyEditace.h"
#include "mainwindow/uCalendar.h"
#include "platform/DateHelper.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/TextHelpers.h"
#include "settings/Nastaveni.h"
#include "texts/PricinaZdroje.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"
#include "widgets/MemoEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>
#include <optional>

using DialogHelpers::named;

// The position here is the position of the text in HodnotyKontaktu::texty. An entry moved or added
// must be moved or added in kSloupce and textoveOvladace as well, or values land in the wrong
// columns.
const char *const kTextyKontaktu[16] = {
    "EditCislo", "EditJmeno",  "EditPrijmeni",   "EditUlice",           "EditMesto",         "EditPSC",
    "EditEmail", "EditTelefon", "EditICQ",       "EditSkype",           "MemoPoznamka",      "EditDatumVlozeni",
    "EditVlastniPocitadlo", "EditPujcenoCelkem", "EditSleva", "EditHeslo"};

namespace {

ContactCardTest::Hook g_hook;

// The column of each text control, in the same order.
const char *const kSloupce[16] = {"Cislo",   "Jmeno", "Prijmeni", "Ulice",         "Mesto",
                                  "PSC",     "Email", "Telefon",  "ICQ",           "Skype",
                                  "Poznamka", "Datum_vlozeni", "Vlastni_pocitadlo", "Pujceno_celkem",
                                  "Sleva",   "Heslo"};

// Gives -1 for an unknown name, compared with case. HodnotyKontaktu::text passes that on to the
// list's value(), which answers an index out of range with an empty string.
int index(const char *ovladac)
{
    for (int i = 0; i < 16; ++i)
        if (qstrcmp(kTextyKontaktu[i], ovladac) == 0)
            return i;
    return -1;
}

// Keeps the controls bound to the query still while it is closed and reopened, and resumes them
// even when opening throws.
struct Pozastavit {
    db::Query &q;
    explicit Pozastavit(db::Query &query) : q(query) { q.DisableControls(); }
    ~Pozastavit() { q.EnableControls(); }
};

// Accepts a whole number with blanks around it: " 12 " gives 12, while "", "12a", "3,5" and a
// number too large for int give nothing.
std::optional<int> celeCislo(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString L(const char *t) { return QString::fromLatin1(t); }

} // namespace

QString HodnotyKontaktu::text(const char *ovladac) const { return texty.value(index(ovladac)); }

void ContactCardTest::setHook(Hook hook) { g_hook = std::move(hook); }
void ContactCardTest::clearHook() { g_hook = nullptr; }

// ---------------------------------------------------------------- the record

int DalsiCisloKontaktu() { return DalsiCislo(DM->ADOConnectionKontakty, QStringLiteral("Kontakty"), QStringLiteral("Cislo")); }

// Returns the text of the first rule broken and puts the name of the guilty control into
// `ovladac`, so that ulozit can lead the user to it. An empty result means the values may be
// stored; `ovladac` is then left as it was. The database is asked last, after the checks that need
// only the text.
QString ChybaKontaktu(const HodnotyKontaktu &h, bool novy, qint64 idRadku, QString *ovladac)
{
    auto chyba = [ovladac](const char *o, const char16_t *klic) {
        if (ovladac)
            *ovladac = L(o);
        return Texty::str(klic);
    };
    const std::optional<int> cislo = celeCislo(h.text("EditCislo"));
    if (!cislo)
        return chyba("EditCislo", u"sCisloKontaktuNeniCeleCislo");
    // A new contact skips this check because UlozitKontakt stores 0 in both counters whatever the
    // fields say. For an existing one a blank counter is allowed and stored as 0.
    if (!novy)
        for (const char *o : {"EditVlastniPocitadlo", "EditPujcenoCelkem"})
            if (!h.text(o).trimmed().isEmpty() && !celeCislo(h.text(o)))
                return chyba(o, u"sPocitadloNeniCeleCislo");
    if (!LoanRecords::Sleva(h.text("EditSleva")))
        return chyba("EditSleva", u"sSlevaMimoRozsah");
    const QString datum = h.text("EditDatumVlozeni").trimmed();
    // A blank date is fine, as saving puts today's in its place. Other text must pass both tests,
    // because UlozitKontakt parses it again without checking the result.
    if (!datum.isEmpty() && !(DateHelper::JePlatneDatum(datum) && DateHelper::parseDate(datum).isValid()))
        return chyba("EditDatumVlozeni", u"sDatumVlozeniNeniDatum");
    db::Query q(&DM->ADOConnectionKontakty);
    q.setSQL(QStringLiteral("SELECT Id_radku FROM Kontakty WHERE Cislo = :cislo AND Id_radku <> :id"));
    q.ParamByName(QStringLiteral("cislo")).Value = *cislo;
    // An edited contact leaves itself out of the search and so may keep its number. For a new one,
    // id 0 leaves the search open to the existing rows.
    q.ParamByName(QStringLiteral("id")).Value = novy ? qint64(0) : idRadku;
    q.Open();
    if (!q.IsEmpty())
        return chyba("EditCislo", u"sCisloKontaktuJeObsazene");
    return {};
}

// Writes the card and returns the row's key. The values must have passed ChybaKontaktu first: the
// contact number is converted here without a test for failure. Database errors are thrown to the
// caller.
qint64 UlozitKontakt(const HodnotyKontaktu &h, bool novy, qint64 idRadku)
{
    // Through a query of its own, by the row's key: the list may have been moved or narrowed
    // since the card was opened.
    db::Query q(&DM->ADOConnectionKontakty);
    q.setSQL(QStringLiteral("SELECT * FROM Kontakty WHERE Id_radku = :id"));
    // A new contact needs the open result for its columns rather than for a row, so it asks for
    // key -1.
    q.ParamByName(QStringLiteral("id")).Value = novy ? qint64(-1) : idRadku;
    q.Open();
    if (novy) {
        q.Append();
    } else {
        // The row may have been deleted while the card was open. Editing an empty result would
        // have no row to change, so the save ends with an error.
        if (q.IsEmpty())
            throw db::DbError(Texty::str(u"sKontaktNeexistuje"));
        q.Edit();
    }
    try {
        auto pole = [&q](const char *sloupec) -> db::Field & { return q.FieldByName(L(sloupec)); };
        // Plain text columns share the last branch; the number, the date and the two counters need
        // converting to the types of their fields.
        for (int i = 0; i < 16; ++i) {
            const QString t = NahraditUvozovky(h.texty.value(i));
            const QString sloupec = L(kSloupce[i]);
            if (sloupec == QLatin1String("Cislo")) {
                pole("Cislo").setAsInteger(*celeCislo(t));
            } else if (sloupec == QLatin1String("Datum_vlozeni")) {
                const QDate d = t.trimmed().isEmpty() ? QDate::currentDate() : DateHelper::parseDate(t);
                pole("Datum_vlozeni").setAsDateTime(QDateTime(d, QTime(0, 0)));
            } else if (sloupec == QLatin1String("Vlastni_pocitadlo") || sloupec == QLatin1String("Pujceno_celkem")) {
                // For an edited contact "7" stores 7 and a blank field stores 0; a new contact
                // starts at 0 in either case.
                pole(kSloupce[i]).setAsInteger(novy ? 0 : celeCislo(t).value_or(0));
            } else {
                pole(kSloupce[i]).setAsString(t);
            }
        }
        pole("Zasilat_novinky").setAsBoolean(h.zasilatNovinky);
        pole("Blokovat_kartu").setAsBoolean(h.blokovatKartu);
        pole("Datum_posledni_uprava").setAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        pole("Editoval").setAsString(NahraditUvozovky(JmenoUzivatele()));
        q.Post();
    } catch (...) {
        // Takes the query out of its edit state before the error travels on, so no half-filled row
        // is left pending.
        q.Cancel();
        throw;
    }
    // Read after Post, while the written row is still current, so that the key of a new contact
    // can reach the caller. ulozit uses 0 to signal failure.
    return q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
}

// Rebuilds the contact list from SestavitDotaz and puts the cursor on the given row. If that row
// is not in the result, the last row is taken; with an id of 0 or less the cursor stays where Open
// left it.
void ZnovuOtevritKontakty(qint64 id)
{
    db::Query &q = DM->ADOQueryKontakty;
    Pozastavit pozastavit(q);
    q.Close();
    q.setSQL(SestavitDotaz(Seznam::Kontakty));
    q.Open();
    if (id > 0 && !q.Locate(QStringLiteral("Id_radku"), id))
        q.Last();
}

// ---------------------------------------------------------------- the window

TFormEditaceKontakty::TFormEditaceKontakty(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormEditaceKontakty"));
    PageControl = named<QTabWidget>(this, "PageControl1");
    TabSheetHlavniUdaje = DialogHelpers::addPage(PageControl, "TabSheetHlavniUdaje");
    TabSheetOstatni = DialogHelpers::addPage(PageControl, "TabSheetOstatni");

    auto edit = [](const char *name) { return named<QLineEdit>(nullptr, name); };
    EditCislo = edit("EditCislo");
    EditJmeno = edit("EditJmeno");
    EditPrijmeni = edit("EditPrijmeni");
    EditUlice = edit("EditUlice");
    EditMesto = edit("EditMesto");
    EditPSC = edit("EditPSC");
    EditEmail = edit("EditEmail");
    EditTelefon = edit("EditTelefon");
    EditICQ = edit("EditICQ");
    EditSkype = edit("EditSkype");
    EditDatumVlozeni = edit("EditDatumVlozeni");
    EditVlastniPocitadlo = edit("EditVlastniPocitadlo");
    EditPujcenoCelkem = edit("EditPujcenoCelkem");
    EditSleva = edit("EditSleva");
    EditHeslo = edit("EditHeslo");
    MemoPoznamka = named<MemoEdit>(nullptr, "MemoPoznamka");
    CheckBoxZasilatNovinky = named<QCheckBox>(nullptr, "CheckBoxZasilatNovinky");
    CheckBoxBlokovatKartu = named<QCheckBox>(nullptr, "CheckBoxBlokovatKartu");
    LabelZmeneno = named<QLabel>(nullptr, "LabelZmeneno");
    LabelZmenenoKym = named<QLabel>(nullptr, "LabelZmenenoKym");
    // Hides the password's characters and adds an action to reveal them.
    DialogHelpers::maskedWithReveal(EditHeslo, "aZobrazitHeslo");

    QAction *kalendar = EditDatumVlozeni->addAction(style()->standardIcon(QStyle::SP_ArrowDown),
                                                    QLineEdit::TrailingPosition);
    kalendar->setObjectName(QStringLiteral("SpTBXFormPopupMenu1"));
    connect(kalendar, &QAction::triggered, this, &TFormEditaceKontakty::datumPopup);

    // The object name of a label doubles as its text key, which is how Preloz finds the captions
    // without a member for each label.
    auto popisek = [](const char *name, const QString &text = {}) {
        auto *l = named<QLabel>(nullptr, name);
        l->setText(text);
        return l;
    };
    // Main details: a label and its field a row, "*" beside the required ones.
    auto *g = new QGridLayout(TabSheetHlavniUdaje);
    const struct {
        const char *label;
        QWidget *pole;
        bool povinne;
    } hlavni[] = {{"LabelCislo", EditCislo, true},   {"LabelJmeno", EditJmeno, true},
                  {"LabelPrijmeni", EditPrijmeni, true}, {"LabelUlice", EditUlice, false},
                  {"LabelMesto", EditMesto, false},  {"LabelPSC", EditPSC, false},
                  {"LabelEmail", EditEmail, false},  {"LabelTelefon", EditTelefon, false},
                  {"LabelICQ", EditICQ, false},      {"LabelSkype", EditSkype, false}};
    int r = 0;
    for (const auto &p : hlavni) {
        g->addWidget(popisek(p.label), r, 0);
        g->addWidget(p.pole, r, 1);
        // These three marks match the fields that povinneChybi tests; a change to one belongs in
        // the other.
        if (p.povinne)
            g->addWidget(popisek("LabelPovinne", QStringLiteral("*")), r, 2);
        ++r;
    }
    g->addWidget(popisek("LabelPoznamka"), r++, 0, 1, 3);
    g->addWidget(MemoPoznamka, r, 0, 1, 3);
    g->setRowStretch(r, 1);

    // Other: date, newsletter, counters, discount, password, block and the change stamps.
    auto *o = new QGridLayout(TabSheetOstatni);
    r = 0;
    o->addWidget(popisek("LabelDatumVlozeni"), r, 0);
    o->addWidget(EditDatumVlozeni, r++, 1);
    o->addWidget(CheckBoxZasilatNovinky, r++, 0, 1, 3);
    o->addWidget(popisek("LabelVlastniPocitadlo"), r, 0);
    o->addWidget(EditVlastniPocitadlo, r++, 1);
    o->addWidget(popisek("LabelPujcenoCelkem"), r, 0);
    o->addWidget(EditPujcenoCelkem, r++, 1);
    o->addWidget(popisek("LabelSleva"), r, 0);
    o->addWidget(EditSleva, r, 1);
    o->addWidget(popisek("LabelProcenta", QStringLiteral("%")), r++, 2);
    o->addWidget(popisek("LabelHeslo"), r, 0);
    o->addWidget(EditHeslo, r++, 1);
    o->addWidget(CheckBoxBlokovatKartu, r++, 0, 1, 3);
    // The stretched empty row pushes the two change stamps to the bottom of the page.
    o->setRowStretch(r++, 1);
    o->addWidget(LabelZmeneno, r++, 0, 1, 3);
    o->addWidget(LabelZmenenoKym, r++, 0, 1, 3);

    ButtonUlozitNovy = named<QPushButton>(nullptr, "ButtonUlozitNovy");
    ButtonUlozit = named<QPushButton>(nullptr, "ButtonUlozit");
    ButtonStorno = named<QPushButton>(nullptr, "ButtonStorno");
    DialogHelpers::layOut(this, PageControl, nullptr, {ButtonUlozitNovy, ButtonUlozit, ButtonStorno});
    for (QPushButton *b : {ButtonUlozitNovy, ButtonUlozit, ButtonStorno})
        b->setAutoDefault(false);

    connect(ButtonUlozit, &QPushButton::clicked, this, &TFormEditaceKontakty::ButtonUlozitClick);
    connect(ButtonUlozitNovy, &QPushButton::clicked, this, &TFormEditaceKontakty::ButtonUlozitNovyClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormEditaceKontakty::ButtonStornoClick);

    setFixedSize(460, 440);
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
}

TFormEditaceKontakty::~TFormEditaceKontakty() = default;

void TFormEditaceKontakty::Preloz()
{
    auto t = [](const QString &key) { return Texty::text(u"FORMEDITACEKONTAKTY", key); };
    setWindowTitle(t(QStringLiteral("FormEditaCEKONTAKTY")));
    for (int i = 0; i < PageControl->count(); ++i)
        PageControl->setTabText(i, t(PageControl->widget(i)->objectName()));
    // The field labels take their own names; "*" and "%" keep their fixed texts.
    for (QLabel *l : findChildren<QLabel *>()) {
        const QString n = l->objectName();
        if (l != LabelZmeneno && l != LabelZmenenoKym && n != QLatin1String("LabelPovinne")
            && n != QLatin1String("LabelProcenta"))
            l->setText(t(n));
    }
    for (QCheckBox *c : {CheckBoxZasilatNovinky, CheckBoxBlokovatKartu})
        c->setText(t(c->objectName()));
    for (QPushButton *b : {ButtonUlozitNovy, ButtonUlozit, ButtonStorno})
        b->setText(t(b->objectName()));
}

// The null at index 10 holds the place of MemoPoznamka, which is not a QLineEdit. Callers must
// test for it and turn to the memo there.
QList<QLineEdit *> TFormEditaceKontakty::textoveOvladace() const
{
    return {EditCislo, EditJmeno,   EditPrijmeni, EditUlice, EditMesto, EditPSC, EditEmail, EditTelefon,
            EditICQ,   EditSkype,   nullptr,      EditDatumVlozeni, EditVlastniPocitadlo, EditPujcenoCelkem,
            EditSleva, EditHeslo};
}

// Collects the card in the order of kTextyKontaktu, unchecked and as typed. It serves both the
// save and the snapshot, so a control missing here would be neither stored nor noticed as changed.
HodnotyKontaktu TFormEditaceKontakty::hodnoty() const
{
    HodnotyKontaktu h;
    for (QLineEdit *e : textoveOvladace())
        h.texty << (e ? e->text() : MemoPoznamka->toPlainText());
    h.zasilatNovinky = CheckBoxZasilatNovinky->isChecked();
    h.blokovatKartu = CheckBoxBlokovatKartu->isChecked();
    return h;
}

void TFormEditaceKontakty::VycistitKontakt()
{
    for (QLineEdit *e : textoveOvladace())
        if (e)
            e->clear();
    MemoPoznamka->clear();
    CheckBoxZasilatNovinky->setChecked(false);
    CheckBoxBlokovatKartu->setChecked(false);
    LabelZmeneno->setText(Texty::text(u"FORMEDITACEKONTAKTY", u"LabelZmenenoKontakty"));
    LabelZmenenoKym->setText(Texty::text(u"FORMEDITACEKONTAKTY", u"LabelZmenenoKymKontakty"));
}

void TFormEditaceKontakty::NastavZasilatNovinky() { CheckBoxZasilatNovinky->setChecked(Nastaveni.VychoziZasilatNovinky); }

// Fixes the state that KontaktZmenen compares with. Call it after code has filled the controls, or
// that filling counts as the user's change.
void TFormEditaceKontakty::ZapamatovatKontakt() { m_snimek = hodnoty(); }

// Fills the card from the current row of the contact list, which must be open and not empty. The
// key is remembered in m_idRadku, so a later save finds the row even if the list has moved on.
void TFormEditaceKontakty::NactiKontakt()
{
    VycistitKontakt();
    db::Query &q = DM->ADOQueryKontakty;
    m_idRadku = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    const QList<QLineEdit *> edity = textoveOvladace();
    for (int i = 0; i < 16; ++i) {
        const db::Field &f = q.FieldByName(L(kSloupce[i]));
        // The empty date by its value, whatever the locale writes for it.
        const QString t = f.Kind() == db::FieldKind::DateTime && !f.IsNull() && DateHelper::isEmptyDate(f.AsDateTime())
                              ? QString()
                              : f.AsString();
        // Index 10 has no line edit, so its text goes into the memo.
        if (edity[i])
            edity[i]->setText(t);
        else
            MemoEdit::setText(MemoPoznamka, t);
    }
    CheckBoxZasilatNovinky->setChecked(q.FieldByName(QStringLiteral("Zasilat_novinky")).AsBoolean());
    CheckBoxBlokovatKartu->setChecked(q.FieldByName(QStringLiteral("Blokovat_kartu")).AsBoolean());
    ZapamatovatKontakt();
    LabelZmeneno->setText(Texty::text(u"FORMEDITACEKONTAKTY", u"LabelZmenenoKontakty") + QLatin1Char(' ')
                          + q.FieldByName(QStringLiteral("Datum_posledni_uprava")).AsString());
    LabelZmenenoKym->setText(Texty::text(u"FORMEDITACEKONTAKTY", u"LabelZmenenoKymKontakty") + QLatin1Char(' ')
                             + q.FieldByName(QStringLiteral("Editoval")).AsString());
}

// Only raises the flag. Going back to unchanged is left to FormActivate and to the code that
// starts a new card.
void TFormEditaceKontakty::KontaktZmenen()
{
    if (hodnoty() != m_snimek)
        EditaceKontaktu::ZmenaKontaktu = 1;
}

void TFormEditaceKontakty::DalsiCisloKontaktu()
{
    // The leading :: picks the free function, which the method of the same name hides.
    EditCislo->setText(QString::number(::DalsiCisloKontaktu()));
    EditDatumVlozeni->setText(DateHelper::formatDate(QDate::currentDate()));
    m_novyPripraven = true;
}

// ---------------------------------------------------------------- activation and closing

void TFormEditaceKontakty::FormActivate()
{
    // The marks of missing fields stay until the user has seen them: a warning's closing
    // activates the card again.
    if (!m_zobrazena)
        OtazkyEditace::ZrusitOznaceni({EditCislo, EditJmeno, EditPrijmeni});
    m_zobrazena = true;
    // Safe to repeat because zrusit compares the card with the snapshot again before it asks
    // anything.
    EditaceKontaktu::ZmenaKontaktu = 0;
    // A new card gets its number and date once: coming back from a message keeps what the
    // user typed.
    if (EditaceKontaktu::RezimKontaktu == QLatin1String("novy") && !m_novyPripraven)
        DalsiCisloKontaktu();
}

void TFormEditaceKontakty::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The first activation also where the platform reports none (offscreen).
    if (!e->spontaneous())
        FormActivate();
}

void TFormEditaceKontakty::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // After done() a late activation must not reset ZmenaKontaktu, which by then marks the card as
    // settled.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_skoncila)
        FormActivate();
}

void TFormEditaceKontakty::done(int result)
{
    // Set before the base class hides the window, since hiding can itself cause activation and
    // close events.
    m_skoncila = true;
    QDialog::done(result);
}

// Handles a close from the window frame. An unsettled card first goes through zrusit, and just the
// outcome Zustat keeps it open; an unchanged card with required fields missing closes.
void TFormEditaceKontakty::closeEvent(QCloseEvent *e)
{
    if (!m_skoncila && EditaceKontaktu::ZmenaKontaktu != 3 && zrusit() == Zruseni::Zustat) {
        e->ignore();   // a save the user asked for could not be made: nothing is thrown away
        return;
    }
    if (!m_skoncila)
        done(QDialog::Rejected);
    e->accept();
}

// ---------------------------------------------------------------- commands

bool TFormEditaceKontakty::povinneChybi()
{
    if (!EditCislo->text().isEmpty() && !EditJmeno->text().isEmpty() && !EditPrijmeni->text().isEmpty())
        return false;
    OtazkyEditace::ChybiPovinne(this, {EditCislo, EditJmeno, EditPrijmeni});
    return true;
}

// Checks and stores the card, returning the row's key, or 0 after showing why it failed.
// Exceptions end here, so callers need only test the result.
qint64 TFormEditaceKontakty::ulozit()
{
    const HodnotyKontaktu h = hodnoty();
    // Any mode but "edit" is treated as new, in which case m_idRadku is ignored by both calls
    // below. That matters for a copied contact, where it still holds the source row's key.
    const bool novy = EditaceKontaktu::RezimKontaktu != QLatin1String("edit");
    try {
        QString ovladac;
        const QString chyba = ChybaKontaktu(h, novy, m_idRadku, &ovladac);
        if (!chyba.isEmpty()) {
            TaskMessage(this, TaskIcon::Warning, Texty::str(u"sVarovani"), chyba);
            if (QWidget *w = findChild<QWidget *>(ovladac)) {
                // The control may sit on the hidden tab, and focus would not be seen there. Its
                // parent is the tab page itself, because the page's layout adopted it.
                PageControl->setCurrentWidget(w->parentWidget());
                w->setFocus();
            }
            return 0;
        }
        const qint64 id = UlozitKontakt(h, novy, m_idRadku);
        // Cleared on success alone, so a refused save can be tried again in the same mode.
        EditaceKontaktu::RezimKontaktu.clear();
        OtazkyEditace::ZrusitOznaceni({EditCislo, EditJmeno, EditPrijmeni});
        return id;
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
        return 0;
    }
}

void TFormEditaceKontakty::ButtonUlozitClick()
{
    if (povinneChybi())
        return;
    const qint64 id = ulozit();
    if (!id)
        return;
    // The number is handed to OtevritNovyKontakt as the result. Converting it again turns " 12 "
    // into "12"; it cannot fail, as ulozit has just accepted the same text.
    Editace::PredanaHodnota = QString::number(*celeCislo(EditCislo->text()));
    try {
        ZnovuOtevritKontakty(id);
    } catch (const std::exception &e) {
        // The contact is saved; only the list could not be shown again.
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
    }
    // Stands after the message above, because closing a message activates the card and
    // FormActivate would set the flag back to 0.
    EditaceKontaktu::ZmenaKontaktu = 3;
    done(QDialog::Accepted);
}

// Saves and keeps the card open for the next contact. The mode has to be set to "novy" again since
// ulozit cleared it, and the key is dropped so that nothing points at the contact just saved.
void TFormEditaceKontakty::ButtonUlozitNovyClick()
{
    if (povinneChybi())
        return;
    if (!ulozit())
        return;
    EditaceKontaktu::ZmenaKontaktu = 0;
    EditaceKontaktu::RezimKontaktu = QStringLiteral("novy");
    m_idRadku = 0;
    PageControl->setCurrentWidget(TabSheetHlavniUdaje);
    EditJmeno->setFocus();
    VycistitKontakt();
    NastavZasilatNovinky();
    // Follows the clearing and the newsletter default, so neither of them counts as a change.
    ZapamatovatKontakt();
    try {
        ZnovuOtevritKontakty();
    } catch (const std::exception &e) {
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
    }
    // Called directly because m_novyPripraven is still true from the first contact, and
    // FormActivate would therefore not supply a new number.
    DalsiCisloKontaktu();
}

// Decides what happens to the card when it is cancelled. Zavrit means it was saved, discarded or
// unchanged; Zustat means it must stay open; NeuplnaBezZmen means nothing changed but a required
// field is empty.
TFormEditaceKontakty::Zruseni TFormEditaceKontakty::zrusit()
{
    KontaktZmenen();
    if (EditaceKontaktu::ZmenaKontaktu == 1) {
        const int odpoved = OtazkyEditace::UlozitZmeny(this);
        // Answer 101 drops the changes and closes, and 100 goes on to save. Any other answer keeps
        // the card open, as do missing required fields.
        if (odpoved == 101) {
            EditaceKontaktu::ZmenaKontaktu = 3;
            EditaceKontaktu::RezimKontaktu.clear();
            return Zruseni::Zavrit;
        }
        if (odpoved != 100 || povinneChybi())
            return Zruseni::Zustat;
        const qint64 id = ulozit();
        // ulozit has already shown the reason; the typed values stay on the card.
        if (!id)
            return Zruseni::Zustat;
        EditaceKontaktu::ZmenaKontaktu = 3;
        try {
            ZnovuOtevritKontakty(id);
        } catch (const std::exception &e) {
            TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
        }
        return Zruseni::Zavrit;
    }
    if (EditCislo->text().isEmpty() || EditJmeno->text().isEmpty() || EditPrijmeni->text().isEmpty())
        return Zruseni::NeuplnaBezZmen;
    EditaceKontaktu::RezimKontaktu.clear();
    return Zruseni::Zavrit;
}

// Closes on Zavrit alone. The flag is set here because zrusit leaves it at 0 for an unchanged
// card.
void TFormEditaceKontakty::ButtonStornoClick()
{
    if (m_skoncila)
        return;
    if (zrusit() == Zruseni::Zavrit) {
        EditaceKontaktu::ZmenaKontaktu = 3;
        done(QDialog::Rejected);
    }
}

// One calendar window is created at first use and kept for later ones. It takes its starting state
// from the date field.
void TFormEditaceKontakty::SpTBXFormPopupMenu1BeforePopup()
{
    if (!FormCalendar)
        FormCalendar = new TFormCalendar;
    FormCalendar->PredOtevrenim(EditDatumVlozeni);
}

void TFormEditaceKontakty::SpTBXFormPopupMenu1BeforeClosePopup(bool vybrano)
{
    FormCalendar->PoZavreni(EditDatumVlozeni, vybrano);
}

// Runs the calendar as a modal window under the field's lower left corner. Preparation comes
// before adjustSize so that the size fits the prepared content, and the result is passed on after
// exec has returned.
void TFormEditaceKontakty::datumPopup()
{
    SpTBXFormPopupMenu1BeforePopup();
    FormCalendar->adjustSize();
    FormCalendar->move(EditDatumVlozeni->mapToGlobal(QPoint(0, EditDatumVlozeni->height())));
    SpTBXFormPopupMenu1BeforeClosePopup(FormCalendar->exec() == QDialog::Accepted);
}

// ---------------------------------------------------------------- opening

int OtevritKartuKontaktu(QWidget *owner, OtevreniKontaktu jak)
{
    db::Query &kontakty = DM->ADOQueryKontakty;
    if (jak != OtevreniKontaktu::Novy && jak != OtevreniKontaktu::ZPujcovny
        && (!kontakty.Active() || kontakty.IsEmpty()))
        return QDialog::Rejected;
    std::unique_ptr<TFormEditaceKontakty> karta(new TFormEditaceKontakty(owner));
    FormEditaceKontakty = karta.get();
    // Clears the global pointer before the card is deleted, as locals are destroyed in reverse
    // order.
    struct Uvolnit {
        ~Uvolnit() { FormEditaceKontakty = nullptr; }
    } uvolnit;
    // Must be set before the card is shown, because FormActivate reads the mode to decide whether
    // to supply a number and date.
    EditaceKontaktu::RezimKontaktu = jak == OtevreniKontaktu::Editace ? QStringLiteral("edit") : QStringLiteral("novy");
    karta->EditJmeno->setFocus();
    karta->Preloz();
    int vysledek = QDialog::Rejected;
    try {
        switch (jak) {
        case OtevreniKontaktu::Novy:
            karta->VycistitKontakt();
            karta->NastavZasilatNovinky();
            karta->ZapamatovatKontakt();
            break;
        case OtevreniKontaktu::Editace:
            karta->NactiKontakt();
            break;
        // A copy is loaded like an edited contact but in mode "novy". If contact 12 is copied, the
        // card first holds "12", and the first activation replaces the number and the entry date
        // with new ones.
        case OtevreniKontaktu::JakoNovy:
            karta->VycistitKontakt();
            karta->NactiKontakt();
            karta->ZapamatovatKontakt();
            break;
        // Unlike Novy, this way leaves the newsletter box unchecked instead of taking the default
        // from the settings.
        case OtevreniKontaktu::ZPujcovny:
            karta->VycistitKontakt();
            karta->ZapamatovatKontakt();
            break;
        }
        vysledek = BehOkna(*karta, g_hook);
    } catch (const std::exception &e) {
        TaskMessage(owner, TaskIcon::Error, Texty::str(u"sChyba"), Texty::PricinaChyby(e));
    }
    return vysledek;
}

QString OtevritNovyKontakt(QWidget *owner)
{
    // Emptied first, so that a cancelled card gives an empty string and not the number left by an
    // earlier save; ButtonUlozitClick fills it.
    Editace::PredanaHodnota.clear();
    OtevritKartuKontaktu(owner, OtevreniKontaktu::ZPujcovny);
    return Editace::PredanaHodnota;
}
