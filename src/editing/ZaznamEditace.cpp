/*
 * Carries one film or book record between its table row and the values of its editing form. Two
 * constant tables pair columns with controls and types, and the Editor methods walk them instead
 * of naming each field. Nacti clears the form values, fills them from the current row with the
 * loan and the covers, and takes a snapshot that ZkontrolujZmeny later compares with. Uloz repairs
 * the values, refuses what does not fit, then writes the row and its cover changes around one
 * transaction and offers the values to the code lists. The mode text shared by kind decides
 * between adding and editing, and a successful save clears it.
 */
#include "editing/ZaznamEditace.h"

#include "database/Databaze.h"
#include "database/DalsiCislo.h"
#include "database/DenikObalu.h"
#include "database/uDM.h"
#include "database/Editace.h"
#include "import/DoplnitCiselnik.h"
#include "settings/Nastaveni.h"
#include "platform/DateHelper.h"
#include "platform/Penize.h"
#include "platform/SystemHelpers.h"
#include "platform/TaskDialog.h"
#include "platform/TextHelpers.h"
#include "settings/CoverStorage.h"
#include "texts/Pocty.h"
#include "texts/PricinaZdroje.h"
#include "texts/Texty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Zaznam {

namespace {

// Each field gives column, control, type, replacement for unreadable input, whether VymazUdaje
// clears it, and flags. The original title must stay second, because Duplicity takes its control
// from pole[1]. A replacement starting with "@" names a setting and anything else is literal: an
// unreadable Pocet_disku takes the setting VychoziPocetDisku, an unreadable Rok_vydani becomes
// "0".
const PopisDruhu kFilm{
    Druh::Film, Seznam::Filmy, "Seznam", "FORMEDITACE", "EditNazevFilmu", "EditCisloDisku", "Nazev_filmu",
    "Puvodni_nazev_filmu", "Cislo_disku",
    {
        {"Nazev_filmu", "EditNazevFilmu", Typ::Text, nullptr, true, PovinnePole | VelkaPismena},
        {"Puvodni_nazev_filmu", "EditPuvodniNazevFilmu", Typ::Text, nullptr, true, VelkaPismena},
        {"Cislo_disku", "EditCisloDisku", Typ::Cislo, nullptr, true, PovinnePole},
        {"Vlastni_cislo_disku", "EditVlastniCisloDisku", Typ::Text},
        {"Datum_vlozeni", "EditDatumVlozeni", Typ::Datum},
        {"Typ_media", "EditTypMedia", Typ::Text},
        {"Pocet_disku", "EditPocetDisku", Typ::CeleCislo, "@VychoziPocetDisku"},
        {"Hodnoceni", "ComboBoxHodnoceni", Typ::CeleCislo, "@VychoziHodnoceni"},
        {"Vlastni_hodnoceni", "ComboBoxVlastniHodnoceni", Typ::VlastniHodnoceni, nullptr, false},
        {"Zanr", "EditZanr", Typ::Text, nullptr, true, MalaPismena},
        {"Zvuk", "EditZvuk", Typ::Text},
        {"Titulky", "EditTitulky", Typ::Text},
        {"Delka_filmu", "EditDelkaFilmu", Typ::CeleCislo, "0"},
        {"Vydavatelstvi", "EditVydavatelstvi", Typ::Text},
        {"Rok_vydani", "EditRokVydani", Typ::CeleCislo, "0"},
        {"Zeme", "EditZeme", Typ::Text},
        {"Popis", "MemoPopis", Typ::Text},
        {"Rezie", "EditRezie", Typ::Text, nullptr, true, Oriznout255},
        {"Producent", "EditProducent", Typ::Text},
        {"Shlednuto", "CheckBoxShlednuto", Typ::Zaskrtnuti},
        {"Hlavni_role", "EditHlavniRole", Typ::Text},
        {"Namet", "EditNamet", Typ::Text},
        {"Scenar", "EditScenar", Typ::Text},
        {"Hudba", "EditHudba", Typ::Text},
        {"Kamera", "EditKamera", Typ::Text},
        {"Poznamka_film", "EditPoznamkaFilm", Typ::Text},
        {"URL", "EditURL", Typ::Text},
        {"Oceneni", "EditOceneni", Typ::Text},
        {"Format_videa", "EditFormatVidea", Typ::Text},
        {"Datum_porizeni", "EditDatumPorizeni", Typ::Datum},
        {"Cena_media", "EditCenaMedia", Typ::Cena, "@VychoziCenaMedia"},
        {"Umisteni", "EditUmisteni", Typ::Text},
        {"Region", "ComboBoxRegion", Typ::Text},
        {"Bonusy", "EditBonusy", Typ::Text},
        {"Poznamka_disk", "EditPoznamkaDisk", Typ::Text},
        {"Film_s_menu", "CheckBoxFilmSmenu", Typ::Zaskrtnuti},
        {"Vyrazeno", "CheckBoxVyrazeno", Typ::Zaskrtnuti},
        {"Vlastni_pole_1", "EditVlastniPole1", Typ::Text},
        {"Vlastni_pole_2", "EditVlastniPole2", Typ::Text},
        {"Vlastni_pole_3", "EditVlastniPole3", Typ::Text},
        {"Vlastni_CheckBox", "CheckBoxVlastniCheckBox", Typ::Zaskrtnuti},
    },
    {{"Typ_media", "EditTypMedia"}, {"Zanr", "EditZanr"}, {"Zvuk", "EditZvuk"}, {"Titulky", "EditTitulky"},
     {"Vydavatelstvi", "EditVydavatelstvi"}, {"Zeme", "EditZeme"}, {"Rezie", "EditRezie"},
     {"Producent", "EditProducent"}, {"Hlavni_role", "EditHlavniRole"}, {"Namet", "EditNamet"},
     {"Scenar", "EditScenar"}, {"Hudba", "EditHudba"}, {"Kamera", "EditKamera"}, {"Oceneni", "EditOceneni"},
     {"Format_videa", "EditFormatVidea"}, {"Umisteni", "EditUmisteni"}, {"Vlastni_pole", "EditVlastniPole1"}},
    {{"EditTypMedia", "VychoziTypMedia"}, {"EditPocetDisku", "VychoziPocetDisku"},
     {"ComboBoxHodnoceni", "VychoziHodnoceni"}, {"ComboBoxVlastniHodnoceni", "VychoziVlastniHodnoceni"},
     {"EditVydavatelstvi", "VychoziVydavatelstvi"}, {"EditZeme", "VychoziZeme"}, {"EditZvuk", "VychoziZvuk"},
     {"EditFormatVidea", "VychoziFormatVidea"}, {"EditTitulky", "VychoziTitulky"},
     {"EditCenaMedia", "VychoziCenaMedia"}, {"EditUmisteni", "VychoziUmisteni"}, {"ComboBoxRegion", "VychoziRegion"},
     {"CheckBoxFilmSmenu", "VychoziFilmSmenu"}, {"CheckBoxShlednuto", "VychoziShlednuto"}},
};

// The same layout as kFilm, again with the original title second for Duplicity. Pocet_stran is
// plain text here, so it is not checked as a number. Of the six custom text fields only the first
// feeds a code list.
const PopisDruhu kKniha{
    Druh::Kniha, Seznam::Knihy, "SeznamKnih", "FORMEDITACEKNIHY", "EditNazevKnihy", "EditCisloKnihy",
    "Nazev_knihy", "Originalni_nazev_knihy", "Cislo_knihy",
    {
        {"Nazev_knihy", "EditNazevKnihy", Typ::Text, nullptr, true, PovinnePole | VelkaPismena},
        {"Originalni_nazev_knihy", "EditOriginalniNazevKnihy", Typ::Text, nullptr, true, VelkaPismena},
        {"Cislo_knihy", "EditCisloKnihy", Typ::Cislo, nullptr, true, PovinnePole},
        {"Inventarni_cislo", "EditInventarniCislo", Typ::Text},
        {"Datum_vlozeni", "EditDatumVlozeni", Typ::Datum},
        {"Typ_media", "EditTypMedia", Typ::Text},
        {"Pocet_vytisku", "EditPocetVytisku", Typ::CeleCislo, "@VychoziPocetVytiskuKnihy"},
        {"Isbn", "EditISBN", Typ::Text},
        {"Autor", "EditAutor", Typ::Text},
        {"Zanr", "EditZanr", Typ::Text, nullptr, true, MalaPismena},
        {"Podzanr", "EditPodzanr", Typ::Text},
        {"Poznamka", "EditPoznamka", Typ::Text},
        {"Datum_porizeni", "EditDatumPorizeni", Typ::Datum},
        {"Cena_media", "EditCenaMedia", Typ::Cena, "0"},
        {"Hodnoceni", "ComboBoxHodnoceniKnihy", Typ::CeleCislo, "@VychoziHodnoceniKnihy", false},
        {"Vlastni_hodnoceni", "ComboBoxVlastniHodnoceni", Typ::VlastniHodnoceni, nullptr, false},
        {"Pocet_stran", "EditPocetStran", Typ::Text},
        {"Rok_vydani", "EditRokVydani", Typ::CeleCislo, "0"},
        {"Hlavni_hrdina", "EditHlavniHrdina", Typ::Text},
        {"Obsah", "MemoObsah", Typ::Text},
        {"Umisteni", "EditUmisteni", Typ::Text},
        {"Nakladatelstvi", "EditNakladatelstvi", Typ::Text},
        {"Edice", "EditEdice", Typ::Text},
        {"Prekladatel", "EditPrekladatel", Typ::Text},
        {"Ilustrace", "EditIlustrace", Typ::Text},
        {"Naklad_vytisku", "EditNakladVytisku", Typ::Text},
        {"Stav", "EditStav", Typ::Text},
        {"Precteno", "CheckBoxPrecteno", Typ::Zaskrtnuti},
        {"Elektronicka_verze", "ListBoxElektronickaVerze", Typ::Radky},
        {"Typ_publikace", "EditTypPublikace", Typ::Text},
        {"Serie", "EditSerie", Typ::Text},
        {"Poradi_v_serii", "EditPoradiVSerii", Typ::Text},
        {"Vydani", "EditVydani", Typ::Text},
        {"Autor_obalky", "EditAutorObalky", Typ::Text},
        {"Jazyk", "EditJazyk", Typ::Text, nullptr, false},
        {"Jazyk_originalu", "EditJazykOriginalu", Typ::Text, nullptr, false},
        {"Vazba", "EditVazba", Typ::Text},
        {"Knizni_fond", "EditKnizniFond", Typ::Text},
        {"Rok_vydani_originalu", "EditRokVydaniOriginalu", Typ::CeleCislo, "0"},
        {"URL", "EditURL", Typ::Text},
        {"Oceneni", "EditOceneni", Typ::Text},
        {"Vyrazeno", "CheckBoxVyrazeno", Typ::Zaskrtnuti},
        {"Zacatek_cteni", "EditZacatekCteni", Typ::DatumVolitelne},
        {"Docteno", "EditDocteno", Typ::DatumVolitelne},
        {"Vlastni_pole_1", "EditVlastniPole1", Typ::Text},
        {"Vlastni_pole_2", "EditVlastniPole2", Typ::Text},
        {"Vlastni_pole_3", "EditVlastniPole3", Typ::Text},
        {"Vlastni_pole_4", "EditVlastniPole4", Typ::Text},
        {"Vlastni_pole_5", "EditVlastniPole5", Typ::Text},
        {"Vlastni_pole_6", "EditVlastniPole6", Typ::Text},
        {"Vlastni_CheckBox", "CheckBoxVlastniCheckBox", Typ::Zaskrtnuti},
    },
    {{"Typ_media", "EditTypMedia"}, {"Autor", "EditAutor"}, {"Prekladatel", "EditPrekladatel"},
     {"Ilustrace", "EditIlustrace"}, {"Autor_obalky", "EditAutorObalky"}, {"Zanr", "EditZanr"},
     {"Podzanr", "EditPodzanr"}, {"Edice", "EditEdice"}, {"Typ_publikace", "EditTypPublikace"},
     {"Serie", "EditSerie"}, {"Poradi_v_serii", "EditPoradiVSerii"}, {"Vazba", "EditVazba"}, {"Jazyk", "EditJazyk"},
     {"Jazyk_originalu", "EditJazykOriginalu"}, {"Oceneni", "EditOceneni"}, {"Nakladatelstvi", "EditNakladatelstvi"},
     {"Umisteni", "EditUmisteni"}, {"Knizni_fond", "EditKnizniFond"}, {"Vlastni_pole_Knihy", "EditVlastniPole1"}},
    {{"EditTypMedia", "VychoziTypMediaKnihy"}, {"EditPocetVytisku", "VychoziPocetVytiskuKnihy"},
     {"EditVazba", "VychoziVazbaKnihy"}, {"EditUmisteni", "VychoziUmisteniKnihy"},
     {"EditKnizniFond", "VychoziKnizniFondKnihy"}, {"EditJazyk", "VychoziJazykKnihy"},
     {"ComboBoxHodnoceniKnihy", "VychoziHodnoceniKnihy"},
     {"ComboBoxVlastniHodnoceni", "VychoziVlastniHodnoceniKnihy"}, {"CheckBoxPrecteno", "VychoziPrectenoKnihy"}},
};

// The three arrays run in parallel: index n is the same cover slot in each and in f.obaly, so
// their order must change together.
const char *const kObal[3] = {"Obal", "Obal2", "Obal3"};
const char *const kCesta[3] = {"Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"};
const char *const kVelikost[3] = {"LabelVelikostObrazku", "LabelVelikostObrazku2", "LabelVelikostObrazku3"};

// Meant for the ASCII names in the tables; a UTF-8 literal with accents would come out garbled
// through Latin-1.
QString s(const char *t) { return QString::fromLatin1(t); }

QVariant nastaveni(const QString &klic) { return HodnotaNastaveni(::Nastaveni, StavDotazu, klic); }

// Surrounding spaces are allowed, but the rest must be a whole int: " 12 " gives 12, while "",
// "12.5" and a number past the int range fail. On failure the target is left alone, so a caller's
// preset value survives.
bool celeCislo(const QString &text, int *hodnota = nullptr)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && hodnota) *hodnota = v;
    return ok;
}

// The locale's own notation is tried first, then the plain one with a decimal point. Where the
// locale uses a decimal comma, "12,5" passes the first attempt and "12.5" the second. On failure
// the target keeps its old value.
bool cislo(const QString &text, double *hodnota)
{
    bool ok = false;
    double v = DateHelper::locale().toDouble(text.trimmed(), &ok);
    if (!ok) v = text.trimmed().toDouble(&ok);
    if (ok) *hodnota = v;
    return ok;
}

QString dnes() { return DateHelper::formatDate(QDate::currentDate()); }

// The label caption that names a control in messages.
QString nazevPole(const PopisDruhu &p, const QString &ovladac)
{
    QString label = ovladac;
    // Swaps the control prefix for "Label": EditZanr becomes LabelZanr and ComboBoxRegion becomes
    // LabelRegion. A name with none of these prefixes, such as a check box, is looked up
    // unchanged.
    for (const char *prefix : {"ComboBox", "ListBox", "Memo", "Edit"})
        if (label.startsWith(QLatin1String(prefix))) {
            label = QStringLiteral("Label") + label.mid(int(qstrlen(prefix)));
            break;
        }
    return Texty::text(QString::fromLatin1(p.sekce), label);
}

// A path inside the catalogue's pictures folder (so it may be deleted).
bool vSlozceObrazku(const QString &path)
{
    // With no folder or no path there is nothing to compare, and the answer must be no, since a
    // yes lets the caller delete the file.
    if (path.isEmpty() || Databaze::AdresarObrazku.isEmpty()) return false;
    // Both paths are made absolute and cleaned, so ".." parts are resolved before the comparison
    // and cannot make an outside file look like an inside one.
    const QString folder = QDir::cleanPath(QFileInfo(Databaze::AdresarObrazku).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The added slash keeps a sibling folder out: with the folder /data/obaly, the file
    // /data/obaly2/1.jpg does not match.
    return file.startsWith(folder + u'/');
}

// Every line gets an ending, the last one too, so {"a", "b"} becomes "a\r\nb\r\n" and an empty
// list an empty text. NactiRadek relies on this when it drops the empty piece after the final line
// break.
QString radkyText(const QStringList &radky)
{
    QString t;
    for (const QString &r : radky) t += r + QStringLiteral("\r\n");
    return t;
}

} // namespace

const PopisDruhu &Popis(Druh d) { return d == Druh::Film ? kFilm : kKniha; }

// Splits at commas and trims each name. Empty names in the middle are kept, so "a,,b" gives three
// items, and an empty text gives one empty item.
QStringList RozdelitJmena(const QString &text)
{
    QStringList kusy;
    const QStringList casti = text.split(u',');
    for (int i = 0; i < casti.size(); ++i) {
        // One trailing comma adds no name: "a, b," gives two items. The test comes before
        // trimming, so "a, " still yields an empty second item.
        if (i == casti.size() - 1 && casti.size() > 1 && casti[i].isEmpty()) break;
        kusy << casti[i].trimmed();
    }
    return kusy;
}

// Builds the text stored in the Priznak column, one character for each flag in order. With only
// flags 1 and 3 set it is "10100000"; a flag missing from the form counts as 0.
QString TextPriznaku(const Formular &f)
{
    QString t;
    for (int i = 1; i <= 8; ++i) t += f.h.value(QStringLiteral("Priznak%1").arg(i)).toBool() ? u'1' : u'0';
    return t;
}

// Takes apart the text NactiRadek builds for a borrower, which ends in ", (12)": what follows the
// first "(" is "12)", and dropping the last character leaves "12". The closing parenthesis must
// therefore be the last character.
QString CisloZTextuKontaktu(const QString &text)
{
    const int z = text.indexOf(u'(');
    QString t = z < 0 ? text : text.mid(z + 1);
    t.chop(1);
    return t;
}

// Moves the cursor of the shared contacts query to the given number. An empty or non-numeric text,
// or a number not in the list, puts it on the first contact.
void NajitKontakt(const QString &cislo)
{
    db::Query &k = DM->ADOQueryKontakty;
    try {
        OtevritSeznam(SeznamDM::Kontakty);
    } catch (const std::exception &) {
        // A contacts list that cannot be read offers no contact, as a closed one did.
    }
    if (!k.Active()) return;
    // Controls are held off while the cursor moves, so bound views do not follow the search; no
    // return may come between this and EnableControls.
    k.DisableControls();
    bool ok = false;
    const int n = cislo.toInt(&ok);
    if (!ok || !k.Locate(QStringLiteral("Cislo"), n)) k.First();
    k.EnableControls();
}

Editor::Editor(Druh druh) : m_popis(Popis(druh)) {}

// Hands out the shared variable itself, not a copy. Uloz reads it to tell a new record from an
// edited one and clears it through this reference, so editors of the same kind see the change.
QString &Editor::rezim() const
{
    return druh() == Druh::Film ? Editace::RezimEditaceFilmu : Editace::RezimEditaceKnihy;
}

// This is the query behind the list, so its current row is the record Nacti loads, and moving its
// cursor changes which one that is.
db::Query &Editor::seznam() const
{
    return druh() == Druh::Film ? DM->ADOQueryDatabaze : DM->ADOQueryDatabazeKnihy;
}

void Editor::VymazUdaje()
{
    for (const Pole &p : m_popis.pole) {
        // Fields marked not to be cleared keep their value from the previous record, for instance
        // the language and the ratings of a book, until NactiRadek or VychoziUdaje sets them.
        if (!p.vymazat) continue;
        switch (p.typ) {
        case Typ::Zaskrtnuti: f.h[s(p.ovladac)] = false; break;
        case Typ::Radky: f.h[s(p.ovladac)] = QStringList(); break;
        case Typ::VlastniHodnoceni: break;
        default: f.h[s(p.ovladac)] = QString();
        }
    }
    vymazPujceni();
    for (int i = 1; i <= 8; ++i) f.h[QStringLiteral("Priznak%1").arg(i)] = false;
    const QString sekce = s(m_popis.sekce);
    // Puts back the bare captions. NactiRadek appends the row's value to a fresh caption, so
    // values do not pile up from record to record.
    for (const char *l : StitkyRazitek) f.h[s(l)] = Texty::text(sekce, s(l));
    // The reservation controls are not in the field table, so the loop above does not reach them.
    if (druh() == Druh::Kniha) {
        f.h[QStringLiteral("EditRezervace")] = QString();
        f.h[QStringLiteral("EditDatumRezervace")] = QString();
        f.h[QStringLiteral("CheckBoxRezervace")] = false;
    }
    f.obaly = {};
}

// Shared by VymazUdaje and VychoziUdaje, because the loan controls lie outside the field table and
// neither loop would reset them.
void Editor::vymazPujceni()
{
    for (const char *c : {"EditPujcenoKomu", "EditDatumPujceni", "EditDatumVraceni"}) f.h[s(c)] = QString();
    f.h[QStringLiteral("CheckBoxPujceno")] = false;
    f.kontaktText.clear();
    f.kontaktBlokovany = false;
    for (const char *l : {"LabelPocetPujceni", "LabelVlastniPocitadlo"})
        f.h[s(l)] = Texty::text(s(m_popis.sekce), s(l));
}

// Overwrites only the controls listed in vychozi and leaves the rest, so a copied record keeps its
// title and description while its defaults are set anew.
void Editor::VychoziUdaje()
{
    for (const auto &[ovladac, klic] : m_popis.vychozi) {
        const QVariant v = nastaveni(s(klic));
        // Booleans and integers keep their type for check boxes and rating combos; a setting of
        // another type is stored as text.
        f.h[s(ovladac)] = v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::Int ? v : QVariant(v.toString());
    }
    // A new record is never lent, also when it is a copy of a lent one; its counts start at 0.
    vymazPujceni();
}

// Stores values in a normalised form, so that a change of spelling alone is no change: the number
// " 07" and "7" both become 7. Loan and reservation controls are not part of the snapshot; flags
// and the changed marks of the covers are.
void Editor::ZapamatujUdaje()
{
    snimek = {};
    for (const Pole &p : m_popis.pole) {
        const QString o = s(p.ovladac);
        switch (p.typ) {
        case Typ::Cislo: snimek.h[o] = f.text(o).trimmed().toInt(); break;
        case Typ::Radky: snimek.h[o] = radkyText(f.h.value(o).toStringList()); break;
        case Typ::VlastniHodnoceni: snimek.h[o] = f.h.value(o, -1).toInt(); break;
        case Typ::Zaskrtnuti: snimek.h[o] = f.h.value(o).toBool(); break;
        default: snimek.h[o] = f.text(o);
        }
    }
    snimek.h[QStringLiteral("Priznak")] = TextPriznaku(f);
    for (int i = 0; i < 3; ++i) snimek.obalyZmeneny[size_t(i)] = f.obaly[size_t(i)].zmenen;
}

// Compares the form with the last snapshot without losing it. StavZmen is only ever raised here:
// when nothing differs it keeps the value it had.
void Editor::ZkontrolujZmeny()
{
    Snimek ted;
    // ZapamatujUdaje can write only to snimek, so the old snapshot is parked in ted meanwhile. The
    // second swap puts the old one back and leaves the current state in ted.
    std::swap(ted, snimek);
    ZapamatujUdaje();
    std::swap(ted, snimek);
    if (ted.h != snimek.h || ted.obalyZmeneny != snimek.obalyZmeneny) StavZmen = 1;
}

// Goes by the title and number controls named in the description, not by the PovinnePole flags.
// Uloz does not call it, so the test has to come before saving.
bool Editor::ChybiPovinne() const
{
    return f.text(s(m_popis.ovladacNazvu)).isEmpty() || f.text(s(m_popis.ovladacCisla)).trimmed().isEmpty();
}

void Editor::Nacti()
{
    db::Query &q = seznam();
    VymazUdaje();
    // A closed or empty list leaves a cleared form with row id 0. The snapshot is still taken, so
    // the blank form does not count as changed.
    if (!q.Active() || q.IsEmpty()) {
        idRadku = 0;
        ZapamatujUdaje();
        return;
    }
    NactiRadek(q);
}

// Fills the form from the current row of the given query, which must carry Id_radku and every
// column of the field table. The snapshot comes last, after the covers, because it also records
// their changed marks.
void Editor::NactiRadek(db::Query &q)
{
    VymazUdaje();
    idRadku = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    for (const Pole &p : m_popis.pole) {
        const db::Field &pole = q.FieldByName(s(p.sloupec));
        const QString o = s(p.ovladac);
        switch (p.typ) {
        // NULL stays an empty text rather than "0", so ChybiPovinne still sees the number as
        // missing.
        case Typ::Cislo: f.h[o] = pole.IsNull() ? QString() : QString::number(pole.AsLargeInt()); break;
        case Typ::Zaskrtnuti: f.h[o] = pole.AsBoolean(); break;
        case Typ::VlastniHodnoceni: {
            int i = -1;
            // The rating column holds text, and -1 stands for no choice. Items 0 to 5 are
            // accepted; "7", "abc" or an empty column all end as -1.
            if (!celeCislo(pole.AsString(), &i) || i < -1 || i > 5) i = -1;
            f.h[o] = i;
            break;
        }
        case Typ::Radky: {
            QString t = pole.AsString();
            // Line endings are unified first, so texts with either ending split alike. An empty
            // column splits into one empty piece, which the next check removes, giving an empty
            // list.
            t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QStringList radky = t.split(u'\n');
            if (!radky.isEmpty() && radky.last().isEmpty()) radky.removeLast();
            f.h[o] = radky;
            break;
        }
        default: f.h[o] = pole.AsString();
        }
    }
    const QString sekce = s(m_popis.sekce);
    // The order must match the first four names in StitkyRazitek, since the loop below pairs them
    // by index.
    const char *sloupce[] = {"Datum_posledni_uprava", "Editoval", "Pocet_pujceni", "Vlastni_pocitadlo"};
    for (int i = 0; i < 4; ++i)
        f.h[s(StitkyRazitek[i])] = Texty::text(sekce, s(StitkyRazitek[i])) + u' ' + q.FieldByName(s(sloupce[i])).AsString();
    const QString priznak = q.FieldByName(QStringLiteral("Priznak")).AsString();
    // A text shorter than eight characters leaves the remaining flags off: "101" sets flags 1 and
    // 3. The length is tested first to keep the index in range.
    for (int i = 1; i <= 8; ++i) f.h[QStringLiteral("Priznak%1").arg(i)] = priznak.size() >= i && priznak[i - 1] == u'1';
    const bool pujceno = q.FieldByName(QStringLiteral("Pujceno")).AsBoolean();
    f.h[QStringLiteral("CheckBoxPujceno")] = pujceno;
    f.h[QStringLiteral("EditDatumPujceni")] = q.FieldByName(QStringLiteral("Datum_pujceni")).AsString();
    f.h[QStringLiteral("EditDatumVraceni")] = q.FieldByName(QStringLiteral("Datum_vraceni")).AsString();
    const QString kontakt = q.FieldByName(QStringLiteral("Kontakt_cislo")).AsString().trimmed();
    if (pujceno && !kontakt.isEmpty()) {
        // The borrower is looked up in the table: the contacts list may be filtered.
        db::Query k(&DM->ADOConnectionKontakty);
        k.setSQL(QStringLiteral("SELECT Jmeno, Prijmeni, Cislo, Blokovat_kartu FROM Kontakty WHERE Cislo = :c"));
        bool ok = false;
        const int n = kontakt.toInt(&ok);
        // A number that does not parse is bound as text, so the lookup still runs with what the
        // row holds.
        k.ParamByName(QStringLiteral("c")).Value = ok ? QVariant(n) : QVariant(kontakt);
        k.Open();
        // If no such contact exists, the borrower fields stay empty as VymazUdaje left them, while
        // the loan box and dates keep the row's values.
        if (!k.IsEmpty()) {
            f.h[QStringLiteral("EditPujcenoKomu")] = k.FieldByName(QStringLiteral("Cislo")).AsString();
            f.kontaktText = k.FieldByName(QStringLiteral("Jmeno")).AsString() + u' ' +
                            k.FieldByName(QStringLiteral("Prijmeni")).AsString() + QStringLiteral(", (") +
                            k.FieldByName(QStringLiteral("Cislo")).AsString() + u')';
            f.kontaktBlokovany = k.FieldByName(QStringLiteral("Blokovat_kartu")).AsBoolean();
        }
    }
    nactiObaly(q);
    ZapamatujUdaje();
}

// Loads each slot from its file or from the row. The slot is reset first, so neither a picture nor
// a changed mark carries over from the previous record.
void Editor::nactiObaly(db::Query &q)
{
    const QString sekce = s(m_popis.sekce);
    for (int n = 0; n < 3; ++n) {
        SlotObalu &slot = f.obaly[size_t(n)];
        slot = {};
        slot.cesta = q.FieldByName(s(kCesta[n])).AsString();
        // A stored path takes precedence over the picture column, which is read only when the path
        // is empty.
        if (!slot.cesta.isEmpty()) {
            QFile file(Databaze::SouborObalu(slot.cesta));
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray data = file.readAll();
                // The kind is decided by the file's content, not its extension; data of an unknown
                // kind leaves the slot without a picture.
                if (const auto kind = DruhObrazkuPodleDat(data)) {
                    slot.obrazek = ObrazekObalu{*kind, data};
                    slot.umisteni = SlotObalu::Disk;
                }
            }
            continue;
        }
        db::Field &blob = q.FieldByName(s(kObal[n]));
        if (blob.IsNull()) continue;
        const QByteArray bytes = blob.AsBytes();
        if (bytes.isEmpty()) continue;
        // An unreadable picture costs only its own slot, which gets a caption instead; the other
        // slots and the record still load.
        try {
            slot.obrazek = NactiBlobObalu(bytes);
            slot.umisteni = SlotObalu::Databaze;
        } catch (const ChybaBlobuObalu &) {
            slot.info = Texty::text(sekce, s(kVelikost[n]));
        }
    }
}

// Gives the value kontroly puts in place of unreadable input. Every whole-number and price field
// in both tables has one; without one the result is an invalid variant, which reads as empty text.
QVariant Editor::nahrada(const Pole &p) const
{
    if (!p.nahrada) return {};
    if (p.nahrada[0] == '@') return nastaveni(s(p.nahrada + 1)).toString();
    return s(p.nahrada);
}

// Repairs the form in place, so the user sees what will be stored. A bad entry date becomes today,
// a bad optional date becomes empty, and a year such as "19xx" becomes "0". The record's own
// number is not repaired here.
void Editor::kontroly()
{
    for (const Pole &p : m_popis.pole) {
        const QString o = s(p.ovladac);
        const QString t = f.text(o);
        switch (p.typ) {
        case Typ::Datum:
            if (!DateHelper::parseDateTime(t).isValid()) f.h[o] = dnes();
            break;
        case Typ::DatumVolitelne:
            if (!t.isEmpty() && !DateHelper::parseDateTime(t).isValid()) f.h[o] = QString();
            break;
        case Typ::CeleCislo:
            if (!celeCislo(t)) f.h[o] = nahrada(p);
            break;
        case Typ::Cena: {
            double v = 0;
            if (!cislo(t, &v)) f.h[o] = nahrada(p);
            break;
        }
        case Typ::Text:
            // Only fields flagged for it are cut, here the film's Rezie; a longer text elsewhere
            // is left for kontrolaDelek to refuse.
            if ((p.priznaky & Oriznout255) && t.size() > 255) f.h[o] = t.left(255);
            break;
        default: break;
        }
    }
}

// Lists records whose title and original title both match, one entry per record with its number,
// or returns an empty text when there are none. Database errors pass to the caller.
QString Editor::Duplicity() const
{
    db::Query d(&DM->ADOConnectionDatabaze);
    d.setSQL(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :nazev AND %5 = :puvodni ORDER BY %2")
                 .arg(s(m_popis.sloupecNazvu), s(m_popis.sloupecCisla), s(m_popis.tabulka),
                      s(m_popis.sloupecNazvu), s(m_popis.sloupecPuvodnihoNazvu)));
    // The titles go through the same replacement as in Uloz, so they are compared in the form in
    // which they are stored.
    d.ParamByName(QStringLiteral("nazev")).Value = NahraditUvozovky(f.text(s(m_popis.ovladacNazvu)));
    d.ParamByName(QStringLiteral("puvodni")).Value =
        NahraditUvozovky(f.text(s(m_popis.pole[1].ovladac)));
    d.Open();
    QString text;
    for (d.First(); !d.Eof(); d.Next())
        text += d.Fields(0).AsString() + QStringLiteral(" (") + Texty::str(u"sCislo") + u' ' + d.Fields(1).AsString() +
                QStringLiteral(") \r");
    return text;
}

// Returns the message for the first value that does not fit, or an empty text. The query must be
// open, because the limits come from its columns. It runs after kontroly, so an unreadable price
// has already been replaced.
QString Editor::kontrolaDelek(db::Query &q) const
{
    for (const Pole &p : m_popis.pole) {
        if (p.typ == Typ::Cena) {
            // A number past the range of money is refused, not stored falsified.
            double v = 0;
            if (cislo(f.text(s(p.ovladac)), &v) && !Penize::VRozsahu(v)) return Texty::str(u"sCenaNeniCislo");
            continue;
        }
        if (p.typ != Typ::Text && p.typ != Typ::Radky) continue;
        const db::Field &pole = q.FieldByName(s(p.sloupec));
        // A size of zero or less is treated as no limit.
        if (pole.Size() <= 0) continue;
        // The length is measured after the replacement because that is the text to be written;
        // with a column of 50, 50 characters pass and 51 are refused.
        const QString t = NahraditUvozovky(f.text(s(p.ovladac)));
        if (t.size() > pole.Size())
            return Texty::pocty(u"STRINGS", u"sPrilisDlouhyText", {{2, pole.Size()}}).arg(nazevPole(m_popis, s(p.ovladac))).arg(pole.Size());
    }
    return {};
}

// Works in a fixed order: duplicate question, repairs, case rules, length check, then the
// transaction. Odmitnuto means the user declined, Chyba that an error was shown, Ulozeno that the
// row is committed, even if a code list or an old cover file made trouble afterwards.
Editor::Vysledek Editor::Uloz(QWidget *okno)
{
    PovolitUlozeni = true;
    posledniChyba.clear();
    // Read once at the start, since the mode is cleared after the save. It decides between adding
    // and editing, and whether duplicates are looked for.
    const bool novy = rezim() == QLatin1String("novy");
    QString duplicity;
    if (::Nastaveni.PriUlozeniKontrolovatDuplicitu && novy) {
        try {
            duplicity = Duplicity();
        } catch (const std::exception &e) {
            posledniChyba = Texty::PricinaChyby(e);
            TaskMessage(okno, TaskIcon::Error, Texty::str(u"sChyba"), posledniChyba);
            return Vysledek::Chyba;
        }
    }
    // Runs before the question, so the repairs stay in the form even when the user then declines
    // to save.
    kontroly();
    if (!duplicity.isEmpty()) {
        TaskDialogRequest r;
        r.title = Texty::str(u"sVarovani");
        r.text = Texty::str(u"sNalezenaDuplicita") + u'\n' + duplicity + u'\r' + Texty::str(u"sUlozitZmeny");
        r.icon = TaskIcon::Warning;
        r.buttons = {{100, Texty::str(u"sAno"), {}}, {101, Texty::str(u"sNe"), {}}};
        r.defaultButton = 101;
        const int odpoved = TaskDialog(okno, r);
        if (odpoved == 100) PovolitUlozeni = true;
        else if (odpoved == 101) PovolitUlozeni = false;
    }
    if (!PovolitUlozeni) return Vysledek::Odmitnuto;

    // Case rules: the controls show the result.
    const QLocale loc = DateHelper::locale();
    for (const Pole &p : m_popis.pole) {
        const QString o = s(p.ovladac);
        if ((p.priznaky & MalaPismena) && ::Nastaveni.PriUlozeniPrevadetZanrNaMalaPismena)
            f.h[o] = loc.toLower(f.text(o));
        // The setting is named after films but applies to book titles too, because kKniha carries
        // the same flag. Original titles are converted as well.
        if ((p.priznaky & VelkaPismena) && ::Nastaveni.PriUlozeniPrevadetNazevFilmuNaVelkaPismena)
            f.h[o] = loc.toUpper(f.text(o));
    }
    const QString priznak = TextPriznaku(f);

    db::Connection &spojeni = DM->ADOConnectionDatabaze;
    db::Query q(&spojeni);
    q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE Id_radku = :id").arg(s(m_popis.tabulka)));
    // An id of -1 selects no existing record, so a new one starts from an empty result that still
    // tells kontrolaDelek the column sizes.
    q.ParamByName(QStringLiteral("id")).Value = novy ? qint64(-1) : idRadku;

    // The row and its cover files change together, even at a crash.
    DenikObalu denik(spojeni, Databaze::CestaDatabaze);
    QStringList chyby;
    // Tells the handler below whether there is a transaction to roll back, as the error may come
    // before BeginTrans or after CommitTrans.
    bool transakce = false;
    try {
        q.Open();
        // Checked before BeginTrans, so this early return leaves no transaction open.
        if (const QString chyba = kontrolaDelek(q); !chyba.isEmpty()) {
            posledniChyba = chyba;
            TaskMessage(okno, TaskIcon::Warning, Texty::str(u"sVarovani"), chyba);
            return Vysledek::Chyba;
        }
        spojeni.BeginTrans();
        transakce = true;
        if (novy) {
            q.Append();
        } else {
            // The row may have been deleted since it was loaded; the throw leads to the common
            // rollback and error message.
            if (q.IsEmpty()) throw db::DbError(Texty::str(u"sZaznamNeexistuje"));
            q.Edit();
        }
        for (const Pole &p : m_popis.pole) {
            db::Field &pole = q.FieldByName(s(p.sloupec));
            const QString t = f.text(s(p.ovladac));
            switch (p.typ) {
            case Typ::Text: pole.setAsString(NahraditUvozovky(t)); break;
            case Typ::Cislo:
            case Typ::CeleCislo: pole.setAsInteger(t.trimmed().toLongLong()); break;
            // kontroly has already replaced an invalid date, so the text parses here.
            case Typ::Datum: pole.setAsDateTime(DateHelper::parseDateTime(t)); break;
            case Typ::DatumVolitelne:
                // An empty optional date is stored as NULL, not as some default day.
                if (t.isEmpty()) pole.Clear();
                else pole.setAsDateTime(DateHelper::parseDateTime(t));
                break;
            case Typ::Cena: {
                double v = 0;
                cislo(t, &v);
                pole.setAsFloat(v);
                break;
            }
            case Typ::VlastniHodnoceni: pole.setAsString(QString::number(f.h.value(s(p.ovladac), -1).toInt())); break;
            case Typ::Zaskrtnuti: pole.setAsBoolean(f.h.value(s(p.ovladac)).toBool()); break;
            // File paths stay as typed: a changed character would lose the file.
            case Typ::Radky: pole.setAsString(radkyText(f.h.value(s(p.ovladac)).toStringList())); break;
            }
        }
        // Only the day is kept: with an empty QTime the time becomes midnight.
        q.FieldByName(QStringLiteral("Datum_posledni_uprava")).setAsDateTime(QDateTime(QDate::currentDate(), QTime()));
        q.FieldByName(QStringLiteral("Editoval")).setAsString(NahraditUvozovky(JmenoUzivatele()));
        q.FieldByName(QStringLiteral("Priznak")).setAsString(priznak);
        if (novy) {
            q.FieldByName(QStringLiteral("Pocet_pujceni")).setAsInteger(0);
            q.FieldByName(QStringLiteral("Vlastni_pocitadlo")).setAsInteger(0);
            q.FieldByName(QStringLiteral("Kontakt_cislo")).Clear();
        }
        // A new record is stored as not lent whatever the form says, in step with the counters and
        // contact reset above.
        q.FieldByName(QStringLiteral("Pujceno")).setAsBoolean(!novy && f.h.value(QStringLiteral("CheckBoxPujceno")).toBool());
        // The row is posted before the covers because the cover file names contain its id, which a
        // new record has only after the insert. It is then opened again for the cover columns.
        q.Post();
        const qint64 id = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();

        // Covers, by how new covers are stored.
        const int ukladat = ::Nastaveni.UkladatObrazky;
        // 0 keeps covers as files, 1 keeps them in the row. With another value the cover columns
        // and files are not touched.
        if (ukladat == 0 || ukladat == 1) {
            q.Edit();
            for (int n = 0; n < 3; ++n) {
                SlotObalu &slot = f.obaly[size_t(n)];
                db::Field &blob = q.FieldByName(s(kObal[n]));
                db::Field &cesta = q.FieldByName(s(kCesta[n]));
                // Taken before cestaNa overwrites the column, as the old file is still needed for
                // the comparison and the removal below.
                const QString staraCesta = cesta.AsString();
                // Columns are written only where they change, so an untouched slot stays as stored.
                auto cestaNa = [&cesta](const QString &v) {
                    if (cesta.AsString() != v) cesta.setAsString(v);
                };
                auto vyprazdnitBlob = [&blob] {
                    if (!blob.IsNull()) blob.Clear();
                };
                if (ukladat == 0) {
                    if (slot.obrazek) {
                        const QString cil = CoverStorage::NazevSouboruObalu(
                            Databaze::AdresarObrazku, Databaze::CestaDatabaze, druh() == Druh::Kniha, n + 1, int(id),
                            slot.obrazek->druh);
                        // A picture is not written again when it is unchanged, the row already
                        // points to the target and the file exists. A new record has no old path,
                        // so a copy gets a file of its own.
                        const bool stejny = !slot.zmenen && staraCesta == cil && QFileInfo::exists(cil);
                        if (!stejny) denik.nahradit(cil, slot.obrazek->data);
                        cestaNa(cil);
                        // The old file goes only if its name differs, or the picture just written
                        // would be removed. A file outside the pictures folder is left alone.
                        if (staraCesta != cil && vSlozceObrazku(staraCesta)) denik.smazat(staraCesta);
                    } else {
                        cestaNa(QString());
                        if (slot.zmenen && vSlozceObrazku(staraCesta)) denik.smazat(staraCesta);
                        vyprazdnitBlob();
                    }
                    // A picture kept in the record as well stays there: the file is only its copy.
                } else {
                    // A picture loaded from the row and not changed is not packed again. One
                    // loaded from a file, or belonging to a new record, still has to be written
                    // in.
                    const bool bezeZmeny = !novy && !slot.zmenen && slot.umisteni == SlotObalu::Databaze;
                    if (slot.obrazek && !bezeZmeny) blob.setAsBytes(ZapisBlobObalu(*slot.obrazek));
                    else if (!slot.obrazek) vyprazdnitBlob();
                    if (!novy && vSlozceObrazku(staraCesta)) denik.smazat(staraCesta);
                    cestaNa(QString());
                }
            }
            q.Post();
        }
        // The journal is called on both sides of the commit. What fails in poPotvrzeni can no
        // longer undo the saved row, so its errors are collected and reported at the end.
        denik.predPotvrzenim();
        spojeni.CommitTrans();
        // Cleared right after the commit, so a later error does not try to roll back a finished
        // transaction.
        transakce = false;
        chyby = denik.poPotvrzeni();
        // From here the editor points at the stored row; with the mode cleared below, the next
        // save edits it instead of adding a second one.
        idRadku = id;
    } catch (const std::exception &e) {
        // Cancel and rollback each swallow their own errors, so the cleanup runs through to the
        // journal and the message shows the original cause.
        try {
            if (q.Active()) q.Cancel();
        } catch (...) {}
        if (transakce) {
            try {
                spojeni.RollbackTrans();
            } catch (...) {}
        }
        denik.zahodit();
        posledniChyba = Texty::PricinaChyby(e);
        TaskMessage(okno, TaskIcon::Error, Texty::str(u"sChyba"), posledniChyba);
        return Vysledek::Chyba;
    }

    for (int n = 0; n < 3; ++n) f.obaly[size_t(n)].zmenen = false;
    rezim().clear();
    if (druh() == Druh::Film) Databaze::ObnovitMiniatury = true;
    else Databaze::ObnovitMiniaturyKnihy = true;
    // Code lists gain the saved values; the record is saved whether or not they can.
    QStringList chybyCiselniku;
    for (const auto &[ciselnik, ovladac] : m_popis.ciselniky) {
        // Caught for each list separately, so one failing list does not keep the others from being
        // filled; the messages are joined into one dialog.
        try {
            // The hook, when set, replaces the direct call and does not run in addition to it.
            if (DoplnitCiselnikHook) DoplnitCiselnikHook(s(ciselnik), f.text(s(ovladac)));
            else DoplnitCiselnik(s(ciselnik), f.text(s(ovladac)));
        } catch (const std::exception &e) {
            chybyCiselniku << Texty::PricinaChyby(e);
        }
    }
    if (!chybyCiselniku.isEmpty())
        TaskMessage(okno, TaskIcon::Error, Texty::str(u"sChyba"), chybyCiselniku.join(u'\n'));
    // The result stays Ulozeno, so posledniChyba can be non-empty after a successful save.
    if (!chyby.isEmpty()) {
        posledniChyba = Texty::str(u"sObalNelzeUlozit").arg(chyby.join(u", "), QString());
        TaskMessage(okno, TaskIcon::Error, Texty::str(u"sChyba"), posledniChyba);
    }
    PovolitUlozeni = true;
    return Vysledek::Ulozeno;
}

// Rebuilds the list's query and returns to the given record. The form values are not reloaded;
// that takes a call to Nacti.
void Editor::ZnovuOtevrit(qint64 id)
{
    db::Query &q = seznam();
    q.DisableControls();
    try {
        q.Close();
        q.setSQL(SestavitDotaz(m_popis.seznam));
        q.Open();
        // A record the list no longer shows, for instance because of its filter, leaves the cursor
        // on the last row. With an id of 0 or less it stays where opening put it.
        if (id > 0 && !q.Locate(QStringLiteral("Id_radku"), id)) q.Last();
    } catch (...) {
        // Controls are switched back on before the error is passed on; otherwise the list would
        // stay frozen after a failed query.
        q.EnableControls();
        throw;
    }
    q.EnableControls();
}

int Editor::DalsiCislo() const
{
    // The leading :: is needed, because the bare name would find this method and not the free
    // function.
    return ::DalsiCislo(DM->ADOConnectionDatabaze, s(m_popis.tabulka), s(m_popis.sloupecCisla));
}

} // namespace Zaznam
