/*
 * Adds lending and returning of films and books, with their prices, fees and fines, to the desk
 * that the base class provides. Finding an item or a contact sets the due date and offers a price
 * in EditTrzba. The button handlers finish a pending search, find the item and contact, ask the
 * operator and let LoanRecords write the result. EditTrzba is shared: the same box holds the price
 * of a loan, the registration fee or the fine, so the order in which steps fill and read it
 * matters. CheckBoxPokuta and m_rucniPokuta carry a fine from its discovery in ZjistitPokutu to
 * its writing in VlozitPokutu.
 */
#include "lending/uPujceniVraceni.h"

#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "editing/uCiselnik.h"
#include "platform/DateHelper.h"
#include "platform/TaskDialog.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Pocty.h"
#include "texts/PricinaZdroje.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>

using DialogHelpers::named;
namespace lr = LoanRecords;

namespace {

QString str(const char16_t *key) { return Texty::str(key); }

// Gathers the lending terms from the settings at the moment of the call, so a changed setting
// takes effect the next time a date is computed. Both bonus lists run from Monday to Sunday and
// must keep the same order, since a day's switch and its number of days are matched by position.
lr::Podminky podminky()
{
    const NastaveniProgramu &n = Nastaveni;
    lr::Podminky p;
    p.vypujcitNa = n.VypujcitNa;
    p.bonus = {n.BonusPondeli, n.BonusUtery, n.BonusStreda, n.BonusCtvrtek, n.BonusPatek, n.BonusSobota, n.BonusNedele};
    p.bonusDni = {n.iBonusPondeli, n.iBonusUtery, n.iBonusStreda, n.iBonusCtvrtek, n.iBonusPatek, n.iBonusSobota,
                  n.iBonusNedele};
    return p;
}

} // namespace

TFormPujceniVraceni::TFormPujceniVraceni(QWidget *owner, std::optional<Seznam> aktivni)
    : TPultPujcovny(owner, aktivni, "FORMPUJCENIVRACENI")
{
    setObjectName(QStringLiteral("FormPujceniVraceni"));
    // fee panel
    auto *g = new QGridLayout(PanelPoplatku);
    g->setContentsMargins(0, 0, 0, 0);
    LabelTrzba = named<QLabel>(PanelPoplatku, "LabelTrzba");
    EditTrzba = named<QComboBox>(PanelPoplatku, "EditTrzba");
    EditTrzba->setEditable(true);
    // NoInsert keeps typed amounts out of the drop-down, which holds the rows of the price list.
    EditTrzba->setInsertPolicy(QComboBox::NoInsert);
    filtrovatCastku(EditTrzba);
    // The base class made this currency label; it moves into the fee panel to stand beside the
    // amount.
    LabelMena1->setParent(PanelPoplatku);
    CheckBoxRegistrace = named<QCheckBox>(PanelPoplatku, "CheckBoxRegistrace");
    CheckBoxPokuta = named<QCheckBox>(PanelPoplatku, "CheckBoxPokuta");
    g->addWidget(LabelTrzba, 0, 0);
    g->addWidget(EditTrzba, 0, 1);
    g->addWidget(LabelMena1, 0, 2);
    g->addWidget(CheckBoxRegistrace, 1, 0, 1, 3);
    g->addWidget(CheckBoxPokuta, 2, 0, 1, 3);

    SpTBXItem1 = named<QToolButton>(SpTBXTabControl2, "SpTBXItem1");
    SpTBXItem1->setAutoRaise(true);
    // The corner button takes its text, icon and enabled state from the shared action; without
    // that action it stays visible but disabled.
    if (aPujcovne) SpTBXItem1->setDefaultAction(aPujcovne);
    else SpTBXItem1->setEnabled(false);
    SpTBXTabControl2->setCornerWidget(SpTBXItem1, Qt::TopRightCorner);

    // location (films only)
    auto *gf = static_cast<QGridLayout *>(Filmy.TabSheet->layout());
    LabelPujcitPodleUmisteni = named<QLabel>(Filmy.TabSheet, "LabelPujcitPodleUmisteni");
    EditUmisteni = named<QLineEdit>(Filmy.TabSheet, "EditUmisteni");
    aCiselnikUmisteni = EditUmisteni->addAction(style()->standardIcon(QStyle::SP_FileDialogListView),
                                                QLineEdit::TrailingPosition);
    aCiselnikUmisteni->setObjectName(QStringLiteral("aCiselnikUmisteni"));
    connect(aCiselnikUmisteni, &QAction::triggered, this, &TFormPujceniVraceni::aCiselnikUmisteniExecute);
    gf->addWidget(LabelPujcitPodleUmisteni, 4, 0);
    gf->addWidget(EditUmisteni, 4, 1, 1, 2);

    CheckBoxPoVraceniMediaSmazatZaznam = named<QCheckBox>(Filmy.TabSheet, "CheckBoxPoVraceniMediaSmazatZaznam");
    CheckBoxPoVraceniMediaSmazatZaznamKnihy = named<QCheckBox>(Knihy.TabSheet, "CheckBoxPoVraceniMediaSmazatZaznamKnihy");
    for (QCheckBox *c : {CheckBoxPoVraceniMediaSmazatZaznam, CheckBoxPoVraceniMediaSmazatZaznamKnihy}) {
        // The boxes show the setting they change.
        c->setChecked(Nastaveni.PoVraceniMediaSmazatZaznam);
        static_cast<QGridLayout *>(c->parentWidget()->layout())->addWidget(c, 7, 0, 1, 3);
        // The clicked signal is sent for the operator's clicks and not for setChecked, so the
        // handler can set both boxes without calling itself again.
        connect(c, &QCheckBox::clicked, this, &TFormPujceniVraceni::CheckBoxPoVraceniMediaSmazatZaznamClick);
    }
    // Repricing hangs on clicked too, so the dates that SpocitatTerminACenu sets from code do not
    // trigger MonthCalendarClick.
    for (Druh d : {Druh::Film, Druh::Kniha})
        connect(karta(d).MonthCalendar, &QCalendarWidget::clicked, this, [this, d] { MonthCalendarClick(d); });

    ButtonPujcit = named<QPushButton>(this, "ButtonPujcit");
    ButtonVratit = named<QPushButton>(this, "ButtonVratit");
    ButtonVratitVse = named<QPushButton>(this, "ButtonVratitVse");
    for (QPushButton *b : {ButtonPujcit, ButtonVratit, ButtonVratitVse, ButtonStorno}) {
        b->resize(97, 25);
        // Without this, Enter pressed in a field of a dialog could set off one of these buttons.
        b->setAutoDefault(false);
    }
    connect(ButtonPujcit, &QPushButton::clicked, this, &TFormPujceniVraceni::ButtonPujcitClick);
    connect(ButtonVratit, &QPushButton::clicked, this, &TFormPujceniVraceni::ButtonVratitClick);
    connect(ButtonVratitVse, &QPushButton::clicked, this, &TFormPujceniVraceni::ButtonVratitVseClick);
    // Must come after the buttons are created, because RozmistitTlacitka skips those that do not
    // exist yet.
    RozmistitTlacitka(false);
}

// Clears the flag here as well, for a desk that is destroyed without passing through FormClose.
TFormPujceniVraceni::~TFormPujceniVraceni() { PujceniVraceniOtevreno = false; }

// Looks each caption up by the widget's object name, so the names given in the constructor are
// also keys of the text section; renaming a widget loses its caption.
void TFormPujceniVraceni::Preloz()
{
    TPultPujcovny::Preloz();
    const QString sek = sekce();
    setWindowTitle(Texty::text(sek, u"FormPujceniVraceni"));
    for (QWidget *w : {static_cast<QWidget *>(LabelTrzba), static_cast<QWidget *>(CheckBoxRegistrace),
                       static_cast<QWidget *>(CheckBoxPokuta), static_cast<QWidget *>(LabelPujcitPodleUmisteni),
                       static_cast<QWidget *>(ButtonPujcit), static_cast<QWidget *>(ButtonVratit),
                       static_cast<QWidget *>(ButtonVratitVse)}) {
        // Whatever in this list is not a label must be a button or a check box, since the cast in
        // the other branch is unchecked.
        if (auto *l = qobject_cast<QLabel *>(w)) l->setText(Texty::text(sek, w->objectName()));
        else static_cast<QAbstractButton *>(w)->setText(Texty::text(sek, w->objectName()));
    }
    // Both boxes change one setting, so they share one caption, taken from the section of the
    // settings form.
    const QString smazat = Texty::text(u"FORMNASTAVENIPROGRAMU", u"CheckBoxPoVraceniMediaSmazatZaznam");
    CheckBoxPoVraceniMediaSmazatZaznam->setText(smazat);
    CheckBoxPoVraceniMediaSmazatZaznamKnihy->setText(smazat);
}

// Places the four buttons for the narrow or the wide desk. The bool picks the row of the table:
// false gives 24, 127, 230 and 333, true gives the same positions moved 200 to the right. The step
// of 103 is the button width of 97 set in the constructor plus a gap of 6, so the width and the
// table have to change together.
void TFormPujceniVraceni::RozmistitTlacitka(bool siroka)
{
    const int leve[2][4] = {{24, 127, 230, 333}, {224, 327, 430, 533}};
    const QPushButton *const tlacitka[] = {ButtonPujcit, ButtonVratit, ButtonVratitVse, ButtonStorno};
    for (int i = 0; i < 4; ++i)
        if (tlacitka[i]) const_cast<QPushButton *>(tlacitka[i])->move(leve[siroka][i], RadekTlacitek());
}

void TFormPujceniVraceni::FormActivate()
{
    TPultPujcovny::FormActivate();
    PujceniVraceniOtevreno = true;
}

void TFormPujceniVraceni::FormClose()
{
    PujceniVraceniOtevreno = false;
    TPultPujcovny::FormClose();
}

// Stores the choice in the settings at once and copies it to the other tab's box. The returns read
// the setting and not the boxes, so both tabs act alike.
void TFormPujceniVraceni::CheckBoxPoVraceniMediaSmazatZaznamClick(bool zaskrtnuto)
{
    Nastaveni.PoVraceniMediaSmazatZaznam = zaskrtnuto;
    for (QCheckBox *c : {CheckBoxPoVraceniMediaSmazatZaznam, CheckBoxPoVraceniMediaSmazatZaznamKnihy})
        c->setChecked(zaskrtnuto);
}

// Offers the list of locations with the current text passed along. A set VybratUmisteniHook takes
// the place of the list, and an empty answer leaves the typed location as it was.
void TFormPujceniVraceni::aCiselnikUmisteniExecute()
{
    const QString text = EditUmisteni->text();
    const QString vybrano = VybratUmisteniHook
        ? VybratUmisteniHook(this, text)
        : VybratZCiselniku(this, QStringLiteral("Umisteni"), false, Texty::text(u"DBGRIDDATABAZE", u"Umisteni"), text);
    if (!vybrano.isEmpty()) EditUmisteni->setText(vybrano);
}

// ---- messages ----

// ---- due date and price ----

void TFormPujceniVraceni::ObnovitCenik()
{
    // Clearing and refilling an editable combo box changes its edit text, so the text is kept
    // aside. It goes back last, because setCurrentIndex(-1) empties the field as well.
    const QString text = EditTrzba->currentText();
    EditTrzba->clear();
    EditTrzba->addItems(lr::Cenik(spojeni()));
    EditTrzba->setCurrentIndex(-1);
    EditTrzba->setEditText(text);
}

// Returns the list price for the number of days, lowered by the contact's discount when one is
// filled in. The result is text and may be empty when the price list has no price; callers test
// for that. A discount that is not a number is reported to the operator and the full price is
// used.
QString TFormPujceniVraceni::cenaSeSlevou(int dny)
{
    const QString cena = lr::CenaZaDny(spojeni(), dny);
    if (EditSleva->text().trimmed().isEmpty()) return cena;
    const auto slevnena = lr::SlevnenaCena(cena, EditSleva->text(), DM->LMDSysInfo1.CurrencyDecimals().toInt());
    if (slevnena) return *slevnena;
    chyba(str(u"sSlevaNeniCislo"));   // the price stays without the discount
    return cena;
}

void TFormPujceniVraceni::cenaZaDny(int dny) { nabidnoutCastku(cenaSeSlevou(dny)); }

void TFormPujceniVraceni::nabidnoutCastku(const QString &castka)
{
    // The box no longer holds what the operator typed for a fine.
    m_rucniPokuta = 0;
    EditTrzba->setEditText(castka);
}

// Builds the caption of the fine's check box in a question, for example the prompt followed by
// "120" and the currency symbol. An empty amount is shown as 0.
QString TFormPujceniVraceni::textPokuty(const QString &castka) const
{
    // The narrow desk hides the amount box: the fine is named where it is agreed to.
    const QString t = castka.trimmed();
    return str(u"sZapsatPokutu") + u' ' + (t.isEmpty() ? QStringLiteral("0") : t) + u' ' +
           DM->LMDSysInfo1.CurrencySymbol();
}

// Sets both calendars and the price for a loan starting today. The price must be computed between
// the two settings of the calendars: it is read from the date without bonus days, and only then do
// the calendars move to the date with them. If TerminBezBonusu gives tomorrow and Termin the day
// after, the borrower pays for tomorrow and may keep the item a day longer.
void TFormPujceniVraceni::SpocitatTerminACenu()
{
    const QDate dnes = lr::Dnes();
    const lr::Podminky p = podminky();
    for (Druh d : {Druh::Film, Druh::Kniha}) {
        karta(d).MonthCalendar->setMinimumDate(dnes);
        karta(d).MonthCalendar->setSelectedDate(lr::TerminBezBonusu(dnes, p));
    }
    ObnovitCenik();
    cenaZaDny(lr::PocetDni(dnes.startOfDay(), karta(aktivniDruh()).MonthCalendar->selectedDate().startOfDay()));
    for (Druh d : {Druh::Film, Druh::Kniha}) karta(d).MonthCalendar->setSelectedDate(lr::Termin(dnes, p));
}

// A date picked by hand is charged as it stands: no bonus days are taken off, unlike in
// SpocitatTerminACenu.
void TFormPujceniVraceni::MonthCalendarClick(Druh d)
{
    cenaZaDny(lr::PocetDni(lr::Dnes().startOfDay(), karta(d).MonthCalendar->selectedDate().startOfDay()));
}

void TFormPujceniVraceni::PoNalezeniPolozky(Druh d) { OznamitRezervaci(d); }

void TFormPujceniVraceni::PoHledaniKontaktu()
{
    SpocitatTerminACenu();
    EditCelkem->setText(QStringLiteral("0"));   // the desk's total is the contact's
}

// Tells the operator when the item just found is reserved for today, with the deposit and the name
// of the person who reserved it. The reservation is matched by both number and title, and an item
// whose number cannot be read is treated as not reserved. The last step puts the lending price
// into the box, in place of the deposit.
void TFormPujceniVraceni::OznamitRezervaci(Druh d)
{
    nabidnoutCastku(QString());
    db::Query &q = dotaz(d);
    const lr::PopisDruhu &p = lr::Popis(d);
    const auto cislo = lr::Cislo(q.FieldByName(QString::fromLatin1(p.cislo)).AsString());
    const auto r = cislo ? lr::NajitRezervaciDnes(spojeni(), d, *cislo, q.FieldByName(QString::fromLatin1(p.nazev)).AsString())
                         : std::nullopt;
    if (r) {
        nabidnoutCastku(r->zaloha);
        TaskMessage(this, TaskIcon::Information, str(u"sInformace"),
                    str(u"sTatoPolozkaJeNaDnesniDenRezervovana") + u'\n' + str(u"sPrijataZaloha") + u' ' + r->zaloha +
                        u' ' + DM->LMDSysInfo1.CurrencySymbol() + QStringLiteral("\n\n") + r->nazev + u'\n' + r->jmeno +
                        u' ' + r->prijmeni);
    }
    SpocitatTerminACenu();
}

// ---- shared steps of the actions ----

void TFormPujceniVraceni::obnovitPocitadla(const lr::Kontakt &k)
{
    const auto novy = lr::NacistKontakt(spojeni(), k.id);
    if (!novy) return;
    const QString sek = sekce();
    LabelVlastniPocitadlo->setText(Texty::text(sek, u"LabelVlastniPocitadlo") + u' ' + novy->vlastniPocitadlo);
    LabelPujcenoCelkem->setText(Texty::text(sek, u"LabelPujcenoCelkem") + u' ' + novy->pujcenoCelkem);
}

// Writes one fee of the given type for the contact, adds it to the desk's total and moves the
// loans list to the new row. A failure is shown here, so callers only need to test whether an id
// came back.
std::optional<qint64> TFormPujceniVraceni::zapsatPoplatek(const lr::Kontakt &k, const QString &typ, double castka)
{
    try {
        const qint64 id = lr::ZapsatPoplatek(spojeni(), k.id, typ, castka);
        pridatDoCelkem(castka);   // only what was written counts
        ObnovitSeznam(DM->ADOQueryPujceni, Seznam::Pujceni, id);
        return id;
    } catch (const std::exception &e) {
        chyba(str(u"sPoplatekSeNepodariloZapsat"), Texty::PricinaChyby(e));
        return std::nullopt;
    }
}

// ---- lending ----

void TFormPujceniVraceni::ButtonPujcitClick()
{
    DokoncitHledani();
    const Druh d = aktivniDruh();
    if (d == Druh::Film && !EditUmisteni->text().isEmpty()) {
        if (!Filmy.EditCisloKontaktu->text().isEmpty()) pujcitPodleUmisteni();
        return;
    }
    if (karta(d).EditCislo->text().isEmpty() || karta(d).EditCisloKontaktu->text().isEmpty()) return;
    pujcitPolozku(d);
}

// Reads the amount box as a number, or explains the refusal, brings the box into view and returns
// nothing. For a loan, an empty box is reported as a price list without a row for the chosen
// number of days; for a fee (`poplatek`), it is reported as an amount that is not a number. A free
// loan therefore needs a typed 0.
std::optional<double> TFormPujceniVraceni::castka(bool poplatek)
{
    const QString text = EditTrzba->currentText();
    // never lent or charged at 0 by mistake: an empty box is a missing price, not a free loan
    if (text.trimmed().isEmpty() && !poplatek) {
        const int dny = lr::PocetDni(lr::Dnes().startOfDay(), karta(aktivniDruh()).MonthCalendar->selectedDate().startOfDay());
        varovani(Texty::strPocet(u"sCenikNemaRadek", dny));
        ukazatCastku();
        return std::nullopt;
    }
    const auto v = text.trimmed().isEmpty() ? std::nullopt : lr::Castka(text);
    if (!v) {
        varovani(str(u"sCastkaNeniCislo"));
        ukazatCastku();
    }
    return v;
}

void TFormPujceniVraceni::ukazatCastku()
{
    // The narrow desk hides the amount: a refusal that asks for it must let it be typed.
    if (!SpTBXTabControl2->isVisibleTo(this)) NastavitSirku(true);
    EditTrzba->setFocus();
    // With the text selected, the operator's typing replaces the refused amount.
    EditTrzba->lineEdit()->selectAll();
}

// Lends one item, or, when a fee box is ticked, charges the fees instead. The amount is checked
// before any lookup or question, and the same amount is used for the loan or for each ticked fee.
void TFormPujceniVraceni::pujcitPolozku(Druh d)
{
    const auto castka = this->castka(CheckBoxPokuta->isChecked() || CheckBoxRegistrace->isChecked());
    if (!castka) return;
    // Marks the film editing mode as lending for the length of this method. Being a local object,
    // it clears the mode on every early return and also when an exception passes through; for
    // books the mode is left alone.
    struct Rezim {
        bool film;
        Rezim(bool f) : film(f) { if (film) Editace::RezimEditaceFilmu = QStringLiteral("pujceni"); }
        ~Rezim() { if (film) Editace::RezimEditaceFilmu.clear(); }
    } rezim(d == Druh::Film);
    const auto polozka = jedinaPolozka(d, karta(d).EditCislo->text());
    if (!polozka) return;
    const auto kontakt = jedinyKontakt(karta(d).EditCisloKontaktu->text(), true);
    if (!kontakt) return;

    const bool poplatky = CheckBoxPokuta->isChecked() || CheckBoxRegistrace->isChecked();
    const std::pair<QCheckBox *, const char16_t *> druhy[] = {{CheckBoxPokuta, u"Pokuta"}, {CheckBoxRegistrace, u"Registrace"}};
    for (const auto &[box, typ] : druhy) {
        if (!box->isChecked()) continue;
        // 100 is the answer that means yes; with any other answer the fee is skipped.
        if (otazka(str(box == CheckBoxPokuta ? u"sZapsatPokutu" : u"sZapsatRegistraci")) == 100)
            zapsatPoplatek(*kontakt, QString::fromUtf16(typ), *castka);
    }
    // Checked before the question so that the operator is not asked about a loan that would be
    // refused. ZapsatVypujcku reports refusals of its own, because the state can change while the
    // question is open; the switch below handles those.
    const lr::Kontrola k = lr::Zkontrolovat(spojeni(), d, polozka->id, kontakt->id);
    auto rezervovano = [&](const lr::Rezervace &r) {
        varovani(str(u"sPolozkaJeRezervovanaPro") + u'\n' + kontaktSCislem(r.jmeno, r.prijmeni, r.cislo));
    };
    if (k.odmitnuti == lr::Odmitnuti::RezervovanoJinemu) rezervovano(*k.rezervace);
    // With a fee box ticked the press ends here: fees are charged and no loan is made, even if the
    // operator declined them. A reservation for someone else has been reported by then.
    if (poplatky || k.odmitnuti == lr::Odmitnuti::RezervovanoJinemu) return;
    if (k.odmitnuti == lr::Odmitnuti::Vyrazeno) return varovani(str(u"sPolozkaJeVyrazena"));
    if (k.odmitnuti == lr::Odmitnuti::Pujceno) return varovani(str(u"sPolozkaJeJizPujcena"));
    if (k.odmitnuti != lr::Odmitnuti::Zadne) return;

    if (otazka(otazkaKomu(str(u"sPujcit"), *polozka, *kontakt)) == 100) {
        try {
            const lr::VysledekVypujcky r =
                lr::ZapsatVypujcku(spojeni(), {d, polozka->id, kontakt->id, karta(d).MonthCalendar->selectedDate(), *castka});
            switch (r.odmitnuti) {
            case lr::Odmitnuti::Zadne:
                pridatDoCelkem(*castka);
                ObnovitSeznam(DM->ADOQueryPujceni, Seznam::Pujceni, r.idRadku);
                HledatPolozku(d, karta(d).EditCislo->text());
                HledatKontakt(karta(d).EditCisloKontaktu->text());
                // The loan stands in this case; only the cancelling of the reservation failed.
                if (r.rezervaceNezrusena) chyba(str(u"sRezervaciSeNepodariloZrusit"));
                break;
            case lr::Odmitnuti::Blokovano: varovani(str(u"sKartaJeBlokovanaPolozkuNelzePujcit")); break;
            case lr::Odmitnuti::RezervovanoJinemu: rezervovano(*r.rezervace); break;
            case lr::Odmitnuti::Vyrazeno: varovani(str(u"sPolozkaJeVyrazena")); break;
            case lr::Odmitnuti::Pujceno: varovani(str(u"sPolozkaJeJizPujcena")); break;
            default: break;
            }
        } catch (const std::exception &e) {
            chyba(str(u"sVypujckuSeNepodariloZapsat"), Texty::PricinaChyby(e));
        }
    }
    obnovitPocitadla(*kontakt);
}

// Lends the films of one location to one contact. It first shows an overview of what can and
// cannot be lent, asks once for all of them, then writes film by film. The amount in the box is
// charged for each film, so three films lent at 50 add 150 to the total.
void TFormPujceniVraceni::pujcitPodleUmisteni()
{
    const auto castka = this->castka(false);
    if (!castka) return;
    const auto kontakt = jedinyKontakt(Filmy.EditCisloKontaktu->text(), true);
    if (!kontakt) return;
    if (kontakt->blokovat) {
        varovani(str(u"sKartaJeBlokovanaPolozkuNelzePujcit"));
        return;
    }
    const auto filmy = lr::PolozkyUmisteni(spojeni(), EditUmisteni->text());
    // Makes a line such as "Title (state, can or cannot be lent)"; a null state leaves out the
    // first part.
    auto radek = [](const lr::Polozka &p, const char16_t *stav, const char16_t *lze) {
        return p.nazev + QStringLiteral(" (") + (stav ? str(stav) + QStringLiteral(", ") : QString()) + str(lze) + u')';
    };
    QString prehled;
    for (const lr::Polozka &p : filmy) {
        if (p.pujceno) prehled += radek(p, u"sPujceno", u"sNelzePujcit") + u'\n';
        if (p.vyrazeno) prehled += radek(p, u"sVyrazeno", u"sNelzePujcit") + u'\n';
        // A film that is both lent and discarded gets two lines above; the reservation is looked
        // up just for films that are neither.
        if (p.pujceno || p.vyrazeno) continue;
        const auto r = lr::NajitRezervaciDnes(spojeni(), Druh::Film, p.cislo, p.nazev);
        if (!r) prehled += radek(p, nullptr, u"sLzePujcit") + u'\n';
        else prehled += radek(p, u"sRezervovanot", r->patri(*kontakt) ? u"sLzePujcit" : u"sNelzePujcit") + u'\n';
    }
    prehled += u'\n' + str(u"sKomu") + u' ' + kontaktSCislem(kontakt->jmeno, kontakt->prijmeni, kontakt->cislo) +
               QStringLiteral(" ?");
    if (otazka(str(u"sPujcit"), prehled) != 100) return;

    // Film by film: each loan is whole or not written; the notice names what stayed.
    QStringList nepujceno;
    qint64 posledni = 0;
    // Goes through all the films again, including those the overview called unavailable.
    // ZapsatVypujcku decides anew, and its refusals end up in the closing notice.
    for (const lr::Polozka &p : filmy) {
        try {
            const lr::VysledekVypujcky r = lr::ZapsatVypujcku(
                spojeni(), {Druh::Film, p.id, kontakt->id, Filmy.MonthCalendar->selectedDate(), *castka});
            switch (r.odmitnuti) {
            case lr::Odmitnuti::Zadne:
                posledni = r.idRadku;
                pridatDoCelkem(*castka);
                if (r.rezervaceNezrusena) nepujceno << p.nazev + QStringLiteral(" (") + str(u"sRezervaciSeNepodariloZrusit") + u')';
                break;
            case lr::Odmitnuti::Pujceno: nepujceno << radek(p, u"sPujceno", u"sNelzePujcit"); break;
            case lr::Odmitnuti::Vyrazeno: nepujceno << radek(p, u"sVyrazeno", u"sNelzePujcit"); break;
            case lr::Odmitnuti::RezervovanoJinemu: nepujceno << radek(p, u"sRezervovanot", u"sNelzePujcit"); break;
            case lr::Odmitnuti::Blokovano: nepujceno << p.nazev + QStringLiteral(" (") + str(u"sKartaJeBlokovanaPolozkuNelzePujcit") + u')'; break;
            default: nepujceno << p.nazev; break;
            }
        } catch (const std::exception &e) {
            nepujceno << p.nazev + QStringLiteral(" (") + Texty::PricinaChyby(e) + u')';
        }
    }
    // Zero means that no film was lent, so there is no row to stand on.
    if (posledni) ObnovitSeznam(DM->ADOQueryPujceni, Seznam::Pujceni, posledni);
    HledatKontakt(Filmy.EditCisloKontaktu->text());
    obnovitPocitadla(*kontakt);
    if (!nepujceno.isEmpty())
        TaskMessage(this, TaskIcon::Information, str(u"sInformace"),
                    str(u"sNekterePolozkyNebylyPujceny") + u'\n' + nepujceno.join(u'\n'));
}

// ---- returns ----

TFormPujceniVraceni::Pokuta TFormPujceniVraceni::ZjistitPokutu(const lr::Polozka &p, bool vseho)
{
    const QDateTime dnes = lr::Dnes().startOfDay();
    // The comparison is strict against today's midnight: an item due today is on time, one due
    // yesterday is late by a day. An item without a valid due date is not fined.
    if (!p.datumVraceni.isValid() || !(dnes > p.datumVraceni)) return Pokuta::Zadna;
    const int d = lr::PocetDni(p.datumVraceni, dnes);
    const QString text = str(u"sPolozkaSeVraciPoTerminu") + u' ' + QString::number(d) + u' ' + lr::SlovoDni(d) + u'.';
    // The amount typed after the price list had none for this item stands; the operator was
    // told of the late return then.
    const bool rucne = m_rucniPokuta == p.id && !EditTrzba->currentText().trimmed().isEmpty();
    m_rucniPokuta = 0;
    const QString pokuta = rucne ? EditTrzba->currentText() : cenaSeSlevou(d);
    bool zapsat = true;
    if (!vseho) {
        if (!rucne) varovani(text);
    } else {
        TaskDialogRequest r;
        r.title = str(u"sVarovani");
        r.text = p.nazev + u'\n' + text;
        r.icon = TaskIcon::Warning;
        r.verificationText = pokuta.trimmed().isEmpty() ? str(u"sZapsatPokutu") : textPokuty(pokuta);
        r.verificationChecked = true;
        TaskDialog(this, r, &zapsat);
    }
    if (!zapsat) return Pokuta::Zadna;
    EditTrzba->setEditText(pokuta);
    if (pokuta.trimmed().isEmpty()) {
        m_rucniPokuta = p.id;
        // When many items go back, vratitVse collects the titles without a price and reports them
        // together, so nothing is shown here.
        if (!vseho) {
            varovani(Texty::strPocet(u"sCenikNemaRadek", d));
            ukazatCastku();   // as a refused loan does: the fine is typed there
        }
        return Pokuta::BezCeny;
    }
    CheckBoxPokuta->setChecked(true);
    return Pokuta::Zapsat;
}

// Finds the borrower by the contact number kept with the item. If no contact or more than one has
// that number, nobody is returned, so that a fine is not charged to the wrong person.
std::optional<lr::Kontakt> TFormPujceniVraceni::dluznik(const lr::Polozka &p)
{
    const auto v = lr::NajitKontakty(spojeni(), p.kontaktCislo);
    if (v.size() == 1) return v.front();
    return std::nullopt;
}

// Writes the amount in the box as a fine. On success the box and the tick are cleared, so that the
// fine is not charged twice; after a failure both stay for another attempt.
bool TFormPujceniVraceni::VlozitPokutu(const lr::Kontakt &k)
{
    const auto castka = this->castka(true);
    if (!castka) return false;
    if (!zapsatPoplatek(k, QStringLiteral("Pokuta"), *castka)) return false;
    CheckBoxPokuta->setChecked(false);
    EditTrzba->setEditText(QString());
    return true;
}

// Returns one item. An item that is not lent is passed over silently. The fine is settled before
// the question, so that the operator confirms the return together with the amount.
void TFormPujceniVraceni::ButtonVratitClick()
{
    DokoncitHledani();
    const Druh d = aktivniDruh();
    if (d == Druh::Film && !EditUmisteni->text().isEmpty()) return;   // a location goes back as a whole
    const auto polozka = jedinaPolozka(d, karta(d).EditCislo->text());
    if (!polozka || !polozka->pujceno) return;
    if (ZjistitPokutu(*polozka, false) == Pokuta::BezCeny) return;   // the operator types the fine first
    // The operator may tick the fine by hand even for an item returned on time, so the amount is
    // checked here whatever ZjistitPokutu decided.
    if (CheckBoxPokuta->isChecked() && !castka(true)) {
        m_rucniPokuta = polozka->id;   // a fine that cannot be written is corrected first, in the box
        return;
    }
    bool pokuta = CheckBoxPokuta->isChecked();
    // The question offers the fine's check box just when a fine is due; unticking it there returns
    // the item without the fine.
    if (otazka(str(u"sVratit") + u'\n' + nazevSCislem(*polozka) + u'?', {}, pokuta ? &pokuta : nullptr,
               textPokuty(EditTrzba->currentText())) != 100)
        return;
    try {
        if (lr::VratitPolozku(spojeni(), d, polozka->id, Nastaveni.PoVraceniMediaSmazatZaznam) != lr::Vraceni::Vraceno) {
            chyba(str(u"sPolozkuSeNepodariloVratit"));
            return;
        }
    } catch (const std::exception &e) {
        chyba(str(u"sPolozkuSeNepodariloVratit"), Texty::PricinaChyby(e));
        return;
    }
    HledatPolozku(d, karta(d).EditCislo->text());
    if (!pokuta || !CheckBoxPokuta->isChecked()) return;
    // a fine belongs to the item's borrower, whoever stands at the desk
    if (const auto k = dluznik(*polozka)) VlozitPokutu(*k);
    else chyba(str(u"sPoplatekSeNepodariloZapsat"), polozka->nazev);
}

// Returns a whole location of films, whoever borrowed them, or otherwise everything the contact
// has borrowed of the active tab's kind. No contact is passed for a location, so vratitVse looks
// up the borrower of each fined film by itself.
void TFormPujceniVraceni::ButtonVratitVseClick()
{
    DokoncitHledani();
    const Druh d = aktivniDruh();
    if (d == Druh::Film && !EditUmisteni->text().isEmpty()) {
        const QString umisteni = EditUmisteni->text();
        if (otazka(str(u"sVratitVsePodleUmisteni") + u' ' + umisteni + u'?') != 100) return;
        std::vector<lr::Polozka> lent;
        for (const lr::Polozka &p : lr::PolozkyUmisteni(spojeni(), umisteni))
            if (p.pujceno) lent.push_back(p);
        vratitVse(lent, std::nullopt);
        return;
    }
    const auto kontakt = jedinyKontakt(karta(d).EditCisloKontaktu->text(), true);
    if (!kontakt) return;
    if (otazka(str(u"sVratitVseOd") + u'\n' + kontaktSCislem(kontakt->jmeno, kontakt->prijmeni, kontakt->cislo) + u'?') != 100)
        return;
    vratitVse(lr::PolozkyKontaktu(spojeni(), d, kontakt->cislo), kontakt);
}

// Returns the items one by one, each with its own decision about a fine. With `kontakt` given, the
// fines go to that contact; without it, to each item's borrower.
void TFormPujceniVraceni::vratitVse(const std::vector<lr::Polozka> &polozky, const std::optional<lr::Kontakt> &kontakt)
{
    QStringList bezCeny;
    for (const lr::Polozka &p : polozky) {
        if (!p.pujceno) continue;
        if (ZjistitPokutu(p, true) == Pokuta::BezCeny) {
            bezCeny << p.nazev;   // stays lent until its fine is typed
            continue;
        }
        // The try block stands inside the loop so that one item the database refuses does not keep
        // the rest from being returned.
        try {
            if (lr::VratitPolozku(spojeni(), p.druh, p.id, Nastaveni.PoVraceniMediaSmazatZaznam) != lr::Vraceni::Vraceno)
                chyba(str(u"sPolozkuSeNepodariloVratit"), p.nazev);
        } catch (const std::exception &e) {
            chyba(str(u"sPolozkuSeNepodariloVratit"), p.nazev + u'\n' + Texty::PricinaChyby(e));
        }
        if (!CheckBoxPokuta->isChecked()) continue;
        // a fine belongs to the film's borrower, whoever stands at the desk
        const auto k = kontakt ? kontakt : dluznik(p);
        if (k) VlozitPokutu(*k);
        else chyba(str(u"sPoplatekSeNepodariloZapsat"), p.nazev);
    }
    // Items without a price are named once at the end, and the amount box is opened for typing
    // their fine.
    if (!bezCeny.isEmpty()) {
        varovani(str(u"sNevracenoBezCeny") + u'\n' + bezCeny.join(u'\n'));
        ukazatCastku();
    }
}

// ---- the command ----

void OtevritPujceniVraceni(QWidget *owner, std::optional<Seznam> aktivni) { OtevritPult(owner, aktivni, FormPujceniVraceni); }
