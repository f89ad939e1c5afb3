// The lend box of the editing windows: lending and returns straight from a stored record, with
// no price, fine or bonus days; the due date is the form's.
#include "editing/FormEditaceZaznamu.h"

#include "database/LoanRecords.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "texts/PricinaZdroje.h"
#include "texts/Texty.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace lr = LoanRecords;

namespace {

QString str(const char16_t *key) { return Texty::str(key); }
QString edit(const char16_t *key) { return Texty::text(u"FORMEDITACE", key); }
// Each LoanRecords call in this box runs over this one connection.
db::Connection &spojeni() { return DM->ADOConnectionPujceni; }

lr::Druh druhOkna(const PopisOkna &p) { return p.druh == Zaznam::Druh::Film ? lr::Druh::Film : lr::Druh::Kniha; }

// Gives the name with its number in brackets, as in "Name (<sCislo> 12)"; callers add the question
// mark themselves.
QString sCislem(const QString &jmeno, const QString &cislo)
{
    return jmeno + QStringLiteral(" (") + str(u"sCislo") + u' ' + cislo + u')';
}

// Callers go ahead only on 100 and treat whatever else comes back as a no.
int otazka(QWidget *okno, const QString &text)
{
    return TaskQuestion(okno, str(u"sDotaz"), text, str(u"sAno"), str(u"sNe"), 100);
}
void varovani(QWidget *okno, const QString &text) { TaskMessage(okno, TaskIcon::Warning, str(u"sVarovani"), text); }
void chyba(QWidget *okno, const QString &text) { TaskMessage(okno, TaskIcon::Error, str(u"sChyba"), text); }

} // namespace

// The state of the box on entry is read as the wish: checked asks for a lend, unchecked for a
// return. The helper's result then overwrites it, so the box ends up showing whether the item is
// lent and not what was clicked.
void TFormEditaceZaznamu::CheckBoxPujcenoMouseUp(Qt::KeyboardModifiers Shift)
{
    auto *box = najit<QCheckBox>(QStringLiteral("CheckBoxPujceno"));
    if (!box) return;
    const QString &rezim = Rezim();
    if (rezim == QLatin1String("novy") && !Shift.testFlag(Qt::ControlModifier)) {
        box->setChecked(false);
        varovani(this, str(u"sPolozkaNeniUlozena"));
        return;
    }
    if (rezim != QLatin1String("edit")) return;   // a record not stored here has no loan to touch
    const lr::Druh druh = druhOkna(m_popis);

    if (Shift.testFlag(Qt::ControlModifier)) {
        // Clears the item's state only; the question names the loan row that stays open.
        QString text = str(u"sZrusitStavPujceni");
        try {
            // The open loan row is looked up first, because only then does the question need its
            // extra line. If the item itself can't be read, the loan's row number stands in for
            // the borrower's name.
            if (const auto radek = lr::NajitVypujcku(spojeni(), druh, Editor.idRadku)) {
                const auto polozka = lr::NacistPolozku(spojeni(), druh, Editor.idRadku);
                text += u'\n' + str(u"sVypujckaZustaneOtevrena") + u' ' +
                        (polozka ? sCislem(polozka->pujcenoKomu, polozka->kontaktCislo) : QString::number(*radek));
            }
            if (otazka(this, text) == 100) lr::ZrusitStavVypujcky(spojeni(), druh, Editor.idRadku);
        } catch (const std::exception &e) {
            chyba(this, TextSPricinou(str(u"sPolozkuSeNepodariloVratit"), Texty::PricinaChyby(e)));
        }
        // Passing true also resets the box and the contact from the record. The box must be put
        // right even after a no or an error, when nothing was changed.
        ukazatStavVypujcky(true);
        return;
    }

    bool vysledek = false;
    // A lend with no contact or no valid date returns false without a message; the check below
    // then gives the warning.
    if (box->isChecked()) vysledek = pujcitZFormulare(box);
    // required fields, after the lend
    auto *datum = najit<QLineEdit>(QStringLiteral("EditDatumVraceni"));
    // A missing field, a blank text and a text that is no date all count as no date.
    const bool bezDatumu = !datum || datum->text().trimmed().isEmpty() ||
                           !DateHelper::parseDateTime(datum->text()).isValid();
    // The contact is required only for a lend, the date in both directions.
    if ((box->isChecked() && EditPujcenoKomu->currentIndex() < 0) || bezDatumu) {
        varovani(this, str(u"sNejsouVyplnenePovinnePolozky"));
        // Both fields are coloured, whichever of them is missing. Base and Button are both set
        // because line edits and combos may paint their background from different roles.
        for (QWidget *w : {static_cast<QWidget *>(EditPujcenoKomu), static_cast<QWidget *>(datum)}) {
            if (!w) continue;
            QPalette p = w->palette();
            p.setColor(QPalette::Base, Nastaveni.clVyber);
            p.setColor(QPalette::Button, Nastaveni.clVyber);
            w->setPalette(p);
        }
        vysledek = false;
    }
    // The helper answers whether the item is still lent, so a refused or failed return leaves the
    // box checked.
    if (!box->isChecked()) vysledek = vratitZFormulare();
    box->setChecked(vysledek);
    // With false the contact stays as chosen, so after a refused lend the user can try again
    // without picking it anew.
    ukazatStavVypujcky(false);
}

// Returns true only once the loan is written. The contact, the item and the lending rules are
// checked before the question, so the user isn't asked to confirm a lend already known to be
// refused.
bool TFormEditaceZaznamu::pujcitZFormulare(QCheckBox *)
{
    const lr::Druh druh = druhOkna(m_popis);
    // The contact's number comes from the data of the combo item, not from its visible text.
    const QString cislo = EditPujcenoKomu->currentData().toString();
    auto *datum = najit<QLineEdit>(QStringLiteral("EditDatumVraceni"));
    const QDateTime termin = datum ? DateHelper::parseDateTime(datum->text()) : QDateTime();
    if (cislo.isEmpty() || !termin.isValid()) return false;   // the required-fields check tells
    try {
        // The number has to lead to exactly one contact. With two matches the warning shows the
        // number and the lend ends, since the borrower can't be told apart.
        const auto kontakty = lr::NajitKontakty(spojeni(), cislo);
        if (kontakty.size() > 1) varovani(this, str(u"sCisloNeniJednoznacne") + u'\n' + cislo);
        const auto polozka = lr::NacistPolozku(spojeni(), druh, Editor.idRadku);
        if (kontakty.size() != 1 || !polozka) return false;
        const lr::Kontakt &k = kontakty.front();
        const lr::Kontrola kontrola = lr::Zkontrolovat(spojeni(), druh, polozka->id, k.id);
        // Used for both the check before the question and the refusal by the write itself. A
        // RezervovanoJinemu refusal must come with its reservation, because r is read there
        // without a test.
        auto odmitnuti = [&](lr::Odmitnuti o, const std::optional<lr::Rezervace> &r) {
            switch (o) {
            case lr::Odmitnuti::RezervovanoJinemu:
                varovani(this, str(u"sPolozkaJeRezervovanaPro") + u'\n' + sCislem(r->jmeno + u' ' + r->prijmeni, r->cislo));
                break;
            case lr::Odmitnuti::Vyrazeno: varovani(this, str(u"sPolozkaJeVyrazena")); break;
            case lr::Odmitnuti::Pujceno: varovani(this, str(u"sPolozkaJeJizPujcena")); break;
            case lr::Odmitnuti::Blokovano: varovani(this, str(u"sKartaJeBlokovanaPolozkuNelzePujcit")); break;
            default: break;
            }
        };
        if (kontrola.odmitnuti != lr::Odmitnuti::Zadne) {
            odmitnuti(kontrola.odmitnuti, kontrola.rezervace);
            return false;
        }
        const QString text = str(u"sPujcit") + u'\n' + sCislem(polozka->nazev, QString::number(polozka->cislo)) + u'\n' +
                             str(u"sKomu") + u' ' + sCislem(k.jmeno + u' ' + k.prijmeni, k.cislo) + QStringLiteral(" ?");
        if (otazka(this, text) != 100) return false;
        // Only the day of the due date is stored. The write can still refuse, for the state may
        // have changed while the question was open, so its answer is examined like the first
        // check.
        const lr::VysledekVypujcky r = lr::ZapsatVypujcku(spojeni(), {druh, polozka->id, k.id, termin.date(), 0});
        if (r.odmitnuti != lr::Odmitnuti::Zadne) {
            odmitnuti(r.odmitnuti, r.rezervace);
            return false;
        }
        // The loan is already written here; a reservation left behind is reported but doesn't turn
        // the result into a failure.
        if (r.rezervaceNezrusena) chyba(this, str(u"sRezervaciSeNepodariloZrusit"));
        return true;
    } catch (const std::exception &e) {
        chyba(this, TextSPricinou(str(u"sVypujckuSeNepodariloZapsat"), Texty::PricinaChyby(e)));
        return false;
    }
}

// Returns whether the item is still lent: true after a no, a failure or an exception, false after
// a return or when there was no loan to end.
bool TFormEditaceZaznamu::vratitZFormulare()
{
    const lr::Druh druh = druhOkna(m_popis);
    try {
        const auto polozka = lr::NacistPolozku(spojeni(), druh, Editor.idRadku);
        if (!polozka || !polozka->pujceno) return false;
        // Today is taken at midnight, so an item due on the 10th isn't late on the 10th, whatever
        // time its due date carries; from the 11th on the warning appears.
        const QDateTime dnes = lr::Dnes().startOfDay();
        if (polozka->datumVraceni.isValid() && dnes > polozka->datumVraceni) {
            const int d = lr::PocetDni(polozka->datumVraceni, dnes);
            varovani(this, str(u"sPolozkaSeVraciPoTerminu") + u' ' + QString::number(d) + u' ' + lr::SlovoDni(d) + u'.');
        }
        if (otazka(this, str(u"sVratit") + u'\n' + sCislem(polozka->nazev, QString::number(polozka->cislo)) + u'?') != 100)
            return true;
        if (lr::VratitPolozku(spojeni(), druh, polozka->id, Nastaveni.PoVraceniMediaSmazatZaznam) != lr::Vraceni::Vraceno) {
            chyba(this, str(u"sPolozkuSeNepodariloVratit"));
            return true;
        }
        // The contact is emptied here because the refresh that follows a return leaves it alone.
        EditPujcenoKomu->setCurrentIndex(-1);
        return false;
    } catch (const std::exception &e) {
        chyba(this, TextSPricinou(str(u"sPolozkuSeNepodariloVratit"), Texty::PricinaChyby(e)));
        return true;
    }
}

// Fills the loan fields and counters from the stored record; when the record is gone, the form
// stays as it is.
void TFormEditaceZaznamu::ukazatStavVypujcky(bool vcetneKontaktu)
{
    const auto polozka = lr::NacistPolozku(spojeni(), druhOkna(m_popis), Editor.idRadku);
    if (!polozka) return;
    auto text = [](const QDateTime &d) { return d.isValid() ? DateHelper::formatDateTime(d) : QString(); };
    // The same name may belong to a line edit or a label, depending on the window, so both are
    // tried and an absent control is skipped.
    auto nastavit = [this](const char *ovladac, const QString &t) {
        if (auto *e = najit<QLineEdit>(QLatin1String(ovladac))) e->setText(t);
        if (auto *l = najit<QLabel>(QLatin1String(ovladac))) l->setText(t);
    };
    nastavit("EditDatumPujceni", text(polozka->datumPujceni));
    nastavit("EditDatumVraceni", text(polozka->datumVraceni));
    nastavit("LabelPocetPujceni", edit(u"LabelPocetPujceni") + u' ' + polozka->pocetPujceni);
    nastavit("LabelVlastniPocitadlo", edit(u"LabelVlastniPocitadlo") + u' ' + polozka->vlastniPocitadlo);
    nastavit("LabelZmeneno", edit(u"LabelZmeneno") + u' ' + polozka->datumPosledniUpravy);
    nastavit("LabelZmenenoKym", edit(u"LabelZmenenoKym") + u' ' + polozka->editoval);
    auto *box = najit<QCheckBox>(QStringLiteral("CheckBoxPujceno"));
    if (vcetneKontaktu) {
        box->setChecked(polozka->pujceno);
        if (!polozka->pujceno) EditPujcenoKomu->setCurrentIndex(-1);
    }
    // What the catalogue now holds is no unsaved change of the form.
    doFormulare();
    // ZapamatujUdaje takes a snapshot of the whole form, which would make unsaved edits look
    // saved. The old snapshot is therefore put back and only the four loan controls are carried
    // over: after a changed title and a lend, the title still counts as changed and the loan
    // doesn't.
    const Zaznam::Snimek stary = Editor.snimek;
    Editor.ZapamatujUdaje();
    Zaznam::Snimek novy = Editor.snimek;
    Editor.snimek = stary;
    for (const char *k : {"CheckBoxPujceno", "EditPujcenoKomu", "EditDatumPujceni", "EditDatumVraceni"})
        if (novy.h.contains(QLatin1String(k))) Editor.snimek.h[QLatin1String(k)] = novy.h.value(QLatin1String(k));
    // the main window's list shows the new state
    Editor.ZnovuOtevrit(Editor.idRadku);
}
