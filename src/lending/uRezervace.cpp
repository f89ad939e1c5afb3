/*
 * Adds a deposit box and a reserve button to the shared desk and turns a press of that button into
 * a stored reservation. The press takes the active tab's item, contact and day, looks up the first
 * two, checks the rules, asks the operator and only then writes. The check and the write can both
 * refuse, and their answers pass through one message switch. The deposit joins the running total
 * only after a successful write.
 */
#include "lending/uRezervace.h"

#include "database/Databaze.h"
#include "database/uDM.h"
#include "platform/Penize.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using DialogHelpers::named;
namespace lr = LoanRecords;

namespace {
QString str(const char16_t *key) { return Texty::str(key); }
}

TFormRezervace::TFormRezervace(QWidget *owner, std::optional<Seznam> aktivni)
    : TPultPujcovny(owner, aktivni, "FORMREZERVACE")
{
    setObjectName(QStringLiteral("FormRezervace"));
    Filmy.LabelDatum->setObjectName(QStringLiteral("LabelDatumRezervace"));
    Knihy.LabelDatum->setObjectName(QStringLiteral("LabelDatumRezervaceKnihy"));

    auto *g = new QGridLayout(PanelPoplatku);
    g->setContentsMargins(0, 0, 0, 0);
    LabelZaloha = named<QLabel>(PanelPoplatku, "LabelZaloha");
    EditZaloha = named<QLineEdit>(PanelPoplatku, "EditZaloha");
    LabelMena1->setParent(PanelPoplatku);
    g->addWidget(LabelZaloha, 0, 0);
    g->addWidget(EditZaloha, 0, 1);
    g->addWidget(LabelMena1, 0, 2);
    // The operator may correct the running total; both amounts take only amount keys.
    EditCelkem->setReadOnly(false);
    for (QLineEdit *e : {EditZaloha, EditCelkem}) filtrovatCastku(e);

    ButtonRezervovat = named<QPushButton>(this, "ButtonRezervovat");
    for (QPushButton *b : {ButtonRezervovat, ButtonStorno}) {
        b->resize(97, 25);
        b->setAutoDefault(false);
    }
    connect(ButtonRezervovat, &QPushButton::clicked, this, &TFormRezervace::ButtonRezervovatClick);
    // A virtual call in the base constructor would not reach this override, so the buttons get
    // their first places here, once both exist.
    RozmistitTlacitka(false);
}

void TFormRezervace::Preloz()
{
    TPultPujcovny::Preloz();
    const QString sek = sekce();
    setWindowTitle(Texty::text(sek, u"FormRezervace"));
    LabelZaloha->setText(Texty::text(sek, u"LabelZaloha"));
    ButtonRezervovat->setText(Texty::text(sek, u"ButtonRezervovat"));
}

// Both cases keep the buttons 111 pixels apart, which with a width of 97 leaves a gap of 14; the
// true case shifts the pair right by 200.
void TFormRezervace::RozmistitTlacitka(bool siroka)
{
    ButtonRezervovat->move(siroka ? 422 : 222, RadekTlacitek());
    ButtonStorno->move(siroka ? 533 : 333, RadekTlacitek());
}

// With VypujcitNa at 3 the proposed day is three days from today. The lower bound is as old as the
// last call, so after midnight yesterday can still be picked and the press must handle MinulyDen
// itself.
void TFormRezervace::NastavitKalendare()
{
    const QDate dnes = lr::Dnes();
    for (Druh d : {Druh::Film, Druh::Kniha}) {
        karta(d).MonthCalendar->setMinimumDate(dnes);
        karta(d).MonthCalendar->setSelectedDate(dnes.addDays(Nastaveni.VypujcitNa));
    }
}

void TFormRezervace::ButtonRezervovatClick()
{
    if (EditZaloha->text().trimmed().isEmpty()) EditZaloha->setText(QStringLiteral("0"));
    const Druh d = aktivniDruh();
    Karta &k = karta(d);
    // what was typed is reserved; a pending lookup runs first so the lists follow it
    const QString cislo = k.EditCislo->text(), cisloKontaktu = k.EditCisloKontaktu->text();
    DokoncitHledani();
    if (cislo.isEmpty() || cisloKontaktu.isEmpty()) return;
    const auto zaloha = lr::Castka(EditZaloha->text());
    if (!zaloha) return varovani(str(u"sCastkaNeniCislo"));   // never a reservation without its deposit
    const auto polozka = jedinaPolozka(d, cislo, true);
    if (!polozka) return;
    const auto kontakt = jedinyKontakt(cisloKontaktu, true, true);
    if (!kontakt) return;

    const lr::Rezervovani r{d, polozka->id, kontakt->id, k.MonthCalendar->selectedDate(), *zaloha};
    // Returns true when the reservation must stop, any message already shown, so a caller only has
    // to return. Values not listed count as a failed write.
    auto odmitnuto = [this](lr::Odmitnuti o) {
        switch (o) {
        case lr::Odmitnuti::Zadne: return false;
        case lr::Odmitnuti::Vyrazeno: break;   // a discarded item is not reserved, without a word
        case lr::Odmitnuti::MinulyDen: varovani(str(u"sDenRezervaceUzMinul")); break;
        case lr::Odmitnuti::Rezervovano: varovani(str(u"sPolozkaJeJizRezervovana")); break;
        case lr::Odmitnuti::Blokovano: varovani(str(u"sKartaJeBlokovanaPolozkuNelzeRezervovat")); break;
        default: chyba(str(u"sRezervaciSeNepodariloZapsat")); break;
        }
        return true;
    };
    // Asked before the question, so the operator does not confirm something already refused; the
    // write's own answer covers changes made while the question was open.
    if (odmitnuto(lr::ZkontrolovatRezervaci(spojeni(), r).odmitnuti)) return;
    if (otazka(otazkaKomu(str(u"sRezervovat"), *polozka, *kontakt)) != 100) return;
    // The operator can edit the total, so it must be a number before the write; stopping later
    // would leave a stored reservation missing from it.
    if (!Penize::PrecistCislo(EditCelkem->text())) return varovani(str(u"sCastkaNeniCislo"));

    qint64 id = 0;
    try {
        const lr::VysledekRezervace v = lr::ZapsatRezervaci(spojeni(), r);
        if (odmitnuto(v.odmitnuti)) return;
        id = v.idRadku;
    } catch (const std::exception &e) {
        return chyba(str(u"sRezervaciSeNepodariloZapsat"), QString::fromUtf8(e.what()));
    }
    pridatDoCelkem(*zaloha);   // only a deposit written counts
    // The reservation is stored by now, so a failed refresh gets its own message and does not
    // report the reservation as failed.
    try {
        ObnovitSeznamRezervaci(id);
    } catch (const std::exception &e) {
        chyba(QString::fromUtf8(e.what()));
    }
}

void TFormRezervace::ObnovitSeznamRezervaci(qint64 id) { ObnovitSeznam(DM->ADOQueryRezervace, Seznam::Rezervace, id); }

void OtevritRezervace(QWidget *owner, std::optional<Seznam> aktivni) { OtevritPult(owner, aktivni, FormRezervace); }
