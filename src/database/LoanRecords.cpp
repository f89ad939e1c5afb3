/*
 * Finds items, contacts, reservations and loans in the catalogue and writes loans, fees, returns
 * and reservations. An item is a row of the film or the book table; Popis supplies the names that
 * differ, so the same queries serve both. The writing functions run inside vTransakci, where
 * loans, returns and reservations also check their rows, so checks and changes share one
 * transaction. A loan lives in two places, an open row in Pujceni and the lent state on the item,
 * and ZapsatVypujcku and VratitPolozku change both together. Today's date comes from Dnes, whose
 * clock NastavitHodiny can replace.
 */
#include "database/LoanRecords.h"

#include "platform/DateHelper.h"
#include "platform/Penize.h"
#include "platform/SystemHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"

#include <cmath>

namespace LoanRecords {
namespace {

QString s(const char *t) { return QString::fromLatin1(t); }

std::function<QDateTime()> &hodiny()
{
    static std::function<QDateTime()> h;
    return h;
}

// The aliases Nazev, Cislo and Videno give both tables the same column names, which nactiPolozky
// reads by name. A field read there has to be listed here.
const char *const kSloupcePolozky =
    "Id_radku, %1 AS Nazev, %2 AS Cislo, Typ_media, Pujceno, Vyrazeno, %3 AS Videno, Pujceno_komu, "
    "Kontakt_cislo, Umisteni, Datum_pujceni, Datum_vraceni, Pocet_pujceni, Vlastni_pocitadlo, "
    "Datum_posledni_uprava, Editoval";

// podminka becomes part of the SQL text, so it should hold column names and parameters, with the
// values bound by the caller. Ordering by Id_radku puts the lowest id first when several rows
// match.
QString vyberPolozek(Druh druh, const QString &podminka)
{
    const PopisDruhu &p = Popis(druh);
    return QStringLiteral("SELECT ") +
           s(kSloupcePolozky).arg(s(p.nazev), s(p.cislo), s(p.videno)) +
           QStringLiteral(" FROM ") + s(p.tabulka) + QStringLiteral(" WHERE ") + podminka +
           QStringLiteral(" ORDER BY Id_radku");
}

QDateTime datum(db::Field &f) { return f.IsNull() ? QDateTime() : f.AsDateTime(); }

// The caller sets the SQL from vyberPolozek and binds its parameters first; this opens the query,
// walks it and closes it. The counters stay text, because plusJedna has to cope with empty or
// unreadable ones.
std::vector<Polozka> nactiPolozky(db::Query &q, Druh druh)
{
    q.Open();
    std::vector<Polozka> v;
    for (q.First(); !q.Eof(); q.Next()) {
        Polozka p;
        p.druh = druh;
        p.id = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
        p.nazev = q.FieldByName(QStringLiteral("Nazev")).AsString();
        p.cislo = q.FieldByName(QStringLiteral("Cislo")).AsLargeInt();
        p.typMedia = q.FieldByName(QStringLiteral("Typ_media")).AsString();
        p.pujceno = q.FieldByName(QStringLiteral("Pujceno")).AsBoolean();
        p.vyrazeno = q.FieldByName(QStringLiteral("Vyrazeno")).AsBoolean();
        p.videno = q.FieldByName(QStringLiteral("Videno")).AsBoolean();
        p.pujcenoKomu = q.FieldByName(QStringLiteral("Pujceno_komu")).AsString();
        p.kontaktCislo = q.FieldByName(QStringLiteral("Kontakt_cislo")).AsString();
        p.umisteni = q.FieldByName(QStringLiteral("Umisteni")).AsString();
        p.datumPujceni = datum(q.FieldByName(QStringLiteral("Datum_pujceni")));
        p.datumVraceni = datum(q.FieldByName(QStringLiteral("Datum_vraceni")));
        p.pocetPujceni = q.FieldByName(QStringLiteral("Pocet_pujceni")).AsString();
        p.vlastniPocitadlo = q.FieldByName(QStringLiteral("Vlastni_pocitadlo")).AsString();
        p.datumPosledniUpravy = q.FieldByName(QStringLiteral("Datum_posledni_uprava")).AsString();
        p.editoval = q.FieldByName(QStringLiteral("Editoval")).AsString();
        v.push_back(std::move(p));
    }
    q.Close();
    return v;
}

std::vector<Kontakt> nactiKontakty(db::Query &q)
{
    q.Open();
    std::vector<Kontakt> v;
    for (q.First(); !q.Eof(); q.Next()) {
        Kontakt k;
        k.id = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
        k.cislo = q.FieldByName(QStringLiteral("Cislo")).AsString();
        k.jmeno = q.FieldByName(QStringLiteral("Jmeno")).AsString();
        k.prijmeni = q.FieldByName(QStringLiteral("Prijmeni")).AsString();
        k.blokovat = q.FieldByName(QStringLiteral("Blokovat_kartu")).AsBoolean();
        k.sleva = q.FieldByName(QStringLiteral("Sleva")).AsString();
        k.heslo = q.FieldByName(QStringLiteral("Heslo")).AsString();
        k.poznamka = q.FieldByName(QStringLiteral("Poznamka")).AsString();
        k.pujcenoCelkem = q.FieldByName(QStringLiteral("Pujceno_celkem")).AsString();
        k.vlastniPocitadlo = q.FieldByName(QStringLiteral("Vlastni_pocitadlo")).AsString();
        v.push_back(std::move(k));
    }
    q.Close();
    return v;
}

const char *const kVyberKontaktu =
    "SELECT Id_radku, Cislo, Jmeno, Prijmeni, Blokovat_kartu, Sleva, Heslo, Poznamka, Pujceno_celkem, "
    "Vlastni_pocitadlo FROM Kontakty WHERE %1 ORDER BY Id_radku";

// A counter plus one; 1 when it held nothing.
qint64 plusJedna(const QString &hodnota)
{
    bool ok = false;
    const qint64 n = hodnota.trimmed().toLongLong(&ok);
    // " 12 " gives 13, while "12x" and an empty text both give 1.
    return ok ? n + 1 : 1;
}

// Returns ExecSQL's result, which VratitPolozku takes as the number of rows deleted.
int spustit(db::Connection &c, const QString &sql, const QVariantMap &parametry)
{
    db::Query q(&c);
    q.setSQL(sql);
    for (auto it = parametry.begin(); it != parametry.end(); ++it)
        q.ParamByName(it.key()).Value = it.value();
    return q.ExecSQL();
}

// The item's loan state cleared: no borrower, returned today.
void vynulovat(db::Connection &c, Druh druh, qint64 id)
{
    // Taken once, so both dates agree even if midnight passes. The loan counters are left alone,
    // since the item has still been lent that many times.
    const QDate dnes = Dnes();
    spustit(c,
            QStringLiteral("UPDATE ") + QString::fromLatin1(Popis(druh).tabulka) +
                QStringLiteral(" SET Pujceno_komu = :prazdne, Pujceno = False, Kontakt_cislo = NULL, "
                               "Datum_pujceni = NULL, Datum_vraceni = :dnes, Editoval = :kdo, "
                               "Datum_posledni_uprava = :dnes WHERE Id_radku = :id"),
            {{QStringLiteral("prazdne"), QStringLiteral("")},
             {QStringLiteral("dnes"), dnes},
             {QStringLiteral("kdo"), JmenoUzivatele()},
             {QStringLiteral("id"), id}});
}

// One transaction around `prace`: committed when it returns, rolled back when it throws.
template <class F> auto vTransakci(db::Connection &c, F prace)
{
    if (!c.Connected()) c.Open();
    c.BeginTrans();
    try {
        if constexpr (std::is_void_v<decltype(prace())>) {
            prace();
            c.CommitTrans();
        } else {
            // The result is held back until the commit succeeds; if CommitTrans throws, the caller
            // gets the exception instead. A refusal returned by prace also passes through here and
            // commits a transaction that has written nothing.
            auto r = prace();
            c.CommitTrans();
            return r;
        }
    } catch (...) {
        // The failure that stopped the work is the one to report, not a rollback's after it.
        try {
            if (c.InTransaction()) c.RollbackTrans();
        } catch (...) {
        }
        throw;
    }
}

// Money written into a row is never below 0, nor past what the money columns hold.
void castkaNeniZaporna(double castka)
{
    // Written as !(castka >= 0) so that NaN is refused too: an ordered comparison with NaN is
    // false, and castka < 0 would let it through.
    if (!(castka >= 0) || !Penize::VRozsahu(castka))
        throw db::DbError(QStringLiteral("An amount below 0 or past the range of money is not written: %1").arg(castka));
}

// Money is kept to four decimal places: 12.34567 becomes 12.3457.
double naMenu(double castka) { return std::round(castka * 10000.0) / 10000.0; }

// What a loan row and a reservation row copy of the contact and the item, and who wrote them.
void zapsatKdoCo(db::Query &radek, const Kontakt &kontakt, const Polozka &polozka)
{
    radek.FieldByName(QStringLiteral("Jmeno")).setAsString(kontakt.jmeno);
    radek.FieldByName(QStringLiteral("Prijmeni")).setAsString(kontakt.prijmeni);
    // Contact numbers are held as text and may not be numeric; the column is then left as Append
    // made it.
    if (const auto n = Cislo(kontakt.cislo)) radek.FieldByName(QStringLiteral("Cislo")).setAsInteger(*n);
    radek.FieldByName(QStringLiteral("Typ_media")).setAsString(polozka.typMedia);
    radek.FieldByName(QStringLiteral("Nazev")).setAsString(polozka.nazev);
    radek.FieldByName(QStringLiteral("Cislo_media")).setAsInteger(polozka.cislo);
    radek.FieldByName(QStringLiteral("Editoval")).setAsString(JmenoUzivatele());
    // Tabulka and Id_zaznamu together point back at the item, since a film and a book can share an
    // Id_radku. NajitVypujcku searches by this pair.
    radek.FieldByName(QStringLiteral("Tabulka")).setAsString(s(Popis(polozka.druh).znacka));
    radek.FieldByName(QStringLiteral("Id_zaznamu")).setAsInteger(polozka.id);
}

} // namespace

// Any kind other than Film gets the book names. They go straight into SQL text, so they have to
// stay constants and must not come from input.
const PopisDruhu &Popis(Druh druh)
{
    static const PopisDruhu filmy{"Seznam", "Nazev_filmu", "Cislo_disku", "film", "Shlednuto"};
    static const PopisDruhu knihy{"SeznamKnih", "Nazev_knihy", "Cislo_knihy", "knihy", "Precteno"};
    return druh == Druh::Film ? filmy : knihy;
}

// Passing an empty function restores the system clock.
void NastavitHodiny(std::function<QDateTime()> h) { hodiny() = std::move(h); }
QDateTime Ted() { return hodiny() ? hodiny()() : QDateTime::currentDateTime(); }
QDate Dnes() { return Ted().date(); }

QString Kontakt::text() const
{
    return jmeno + u' ' + prijmeni + QStringLiteral(", (") + cislo + u')';
}

// Reverses Kontakt::text(): from "x y, (17)" it takes "17)" after the first bracket and drops the
// last character. No bracket gives a null string, and a text ending right at the bracket an empty
// one.
QString CisloZTextu(const QString &text)
{
    const int i = text.indexOf(u'(');
    if (i < 0) return QString();
    return text.mid(i + 1).chopped(text.size() > i + 1 ? 1 : 0);
}

// A reservation stores copies of the contact's name and number, not its row id, so all three have
// to match exactly.
bool Rezervace::patri(const Kontakt &k) const
{
    return jmeno == k.jmeno && prijmeni == k.prijmeni && cislo == k.cislo;
}

// Whole numbers only, with outer blanks ignored: "007" gives 7, "12a" and "" give nothing.
std::optional<qint64> Cislo(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

std::vector<Polozka> NajitPolozky(db::Connection &c, Druh druh, const QString &cislo)
{
    const auto n = Cislo(cislo);
    if (!n) return {};
    db::Query q(&c);
    q.setSQL(vyberPolozek(druh, s(Popis(druh).cislo) + QStringLiteral(" = :n")));
    q.ParamByName(QStringLiteral("n")).Value = *n;
    return nactiPolozky(q, druh);
}

std::vector<Polozka> NajitPolozkyPodleNazvu(db::Connection &c, Druh druh, const QString &nazev)
{
    db::Query q(&c);
    q.setSQL(vyberPolozek(druh, s(Popis(druh).nazev) + QStringLiteral(" = :t")));
    q.ParamByName(QStringLiteral("t")).Value = nazev;
    return nactiPolozky(q, druh);
}

std::optional<Polozka> NacistPolozku(db::Connection &c, Druh druh, qint64 id)
{
    db::Query q(&c);
    q.setSQL(vyberPolozek(druh, QStringLiteral("Id_radku = :id")));
    q.ParamByName(QStringLiteral("id")).Value = id;
    auto v = nactiPolozky(q, druh);
    if (v.empty()) return std::nullopt;
    return v.front();
}

std::vector<Polozka> PolozkyUmisteni(db::Connection &c, const QString &umisteni)
{
    // For "A, B" the values are "A, B", "A" and "B", giving (Umisteni = :u0 OR Umisteni = :u1 OR
    // Umisteni = :u2). The whole text comes first so that a place whose own name contains a comma
    // is still found.
    QStringList hodnoty{umisteni};
    for (const QString &cast : umisteni.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        if (!hodnoty.contains(cast.trimmed())) hodnoty << cast.trimmed();
    QStringList podminky;
    for (int i = 0; i < hodnoty.size(); ++i) podminky << QStringLiteral("Umisteni = :u%1").arg(i);
    db::Query q(&c);
    q.setSQL(vyberPolozek(Druh::Film, u'(' + podminky.join(QStringLiteral(" OR ")) + u')'));
    for (int i = 0; i < hodnoty.size(); ++i) q.ParamByName(QStringLiteral("u%1").arg(i)).Value = hodnoty[i];
    return nactiPolozky(q, Druh::Film);
}

std::vector<Polozka> PolozkyKontaktu(db::Connection &c, Druh druh, const QString &cislo)
{
    const auto n = Cislo(cislo);
    if (!n) return {};
    db::Query q(&c);
    q.setSQL(vyberPolozek(druh, QStringLiteral("Pujceno <> 0 AND Kontakt_cislo = :k")));
    // Kontakt_cislo on an item is compared as text, so the number is turned back into its plain
    // form: "007" searches for "7".
    q.ParamByName(QStringLiteral("k")).Value = QString::number(*n);
    return nactiPolozky(q, druh);
}

std::vector<Kontakt> NajitKontakty(db::Connection &c, const QString &cislo)
{
    const auto n = Cislo(cislo);
    if (!n) return {};
    db::Query q(&c);
    q.setSQL(s(kVyberKontaktu).arg(QStringLiteral("Cislo = :n")));
    q.ParamByName(QStringLiteral("n")).Value = *n;
    return nactiKontakty(q);
}

std::optional<Kontakt> NacistKontakt(db::Connection &c, qint64 id)
{
    db::Query q(&c);
    q.setSQL(s(kVyberKontaktu).arg(QStringLiteral("Id_radku = :id")));
    q.ParamByName(QStringLiteral("id")).Value = id;
    auto v = nactiKontakty(q);
    if (v.empty()) return std::nullopt;
    return v.front();
}

// The item is matched by number and title together. A row whose Tabulka is null or empty names no
// kind and counts for films and books alike; the lowest Id_radku wins.
std::optional<Rezervace> NajitRezervaciNaDen(db::Connection &c, Druh druh, qint64 cislo, const QString &nazev,
                                             const QDate &den)
{
    db::Query q(&c);
    q.setSQL(QStringLiteral(
        "SELECT Id_radku, Jmeno, Prijmeni, Cislo, Nazev, Zaloha FROM Rezervace WHERE Rezervace <> 0 "
        "AND Cislo_media = :n AND Nazev = :t AND Datum_rezervace >= :od AND Datum_rezervace < :do "
        "AND (Tabulka IS NULL OR Tabulka = :prazdna OR Tabulka = :druh) ORDER BY Id_radku"));
    q.ParamByName(QStringLiteral("n")).Value = cislo;
    q.ParamByName(QStringLiteral("t")).Value = nazev;
    q.ParamByName(QStringLiteral("od")).Value = den;
    // A half-open range, so that a stored time of day does not matter: for 9 March, 9 March 15:00
    // is found and 10 March 0:00 is not.
    q.ParamByName(QStringLiteral("do")).Value = den.addDays(1);
    q.ParamByName(QStringLiteral("prazdna")).Value = QStringLiteral("");
    q.ParamByName(QStringLiteral("druh")).Value = s(Popis(druh).znacka);
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    Rezervace r;
    r.id = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    r.jmeno = q.FieldByName(QStringLiteral("Jmeno")).AsString();
    r.prijmeni = q.FieldByName(QStringLiteral("Prijmeni")).AsString();
    r.cislo = q.FieldByName(QStringLiteral("Cislo")).AsString();
    r.nazev = q.FieldByName(QStringLiteral("Nazev")).AsString();
    r.zaloha = q.FieldByName(QStringLiteral("Zaloha")).AsString();
    return r;
}

std::optional<Rezervace> NajitRezervaciDnes(db::Connection &c, Druh druh, qint64 cislo, const QString &nazev)
{
    return NajitRezervaciNaDen(c, druh, cislo, nazev, Dnes());
}

// Finds the open loan row; closed loans and fees have Pujceno off and do not match. With several
// open rows the one with the lowest id is returned.
std::optional<qint64> NajitVypujcku(db::Connection &c, Druh druh, qint64 idPolozky)
{
    db::Query q(&c);
    q.setSQL(QStringLiteral("SELECT Id_radku FROM Pujceni WHERE Pujceno <> 0 AND Tabulka = :t AND "
                            "Id_zaznamu = :id ORDER BY Id_radku"));
    q.ParamByName(QStringLiteral("t")).Value = s(Popis(druh).znacka);
    q.ParamByName(QStringLiteral("id")).Value = idPolozky;
    q.Open();
    if (q.IsEmpty()) return std::nullopt;
    return q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
}

QDate TerminBezBonusu(const QDate &dnes, const Podminky &p) { return dnes.addDays(p.vypujcitNa); }

// dnes has to be a valid date, as dayOfWeek() gives 0 for an invalid one and den would be -1.
QDate Termin(const QDate &dnes, const Podminky &p)
{
    const int den = dnes.dayOfWeek() - 1;   // Monday 0
    // A bonus counts only when its day is switched on. With vypujcitNa 2 and a Friday bonus of 1,
    // a Friday loan (den 4) runs 3 days, to Monday.
    const int bonus = p.bonus[size_t(den)] ? p.bonusDni[size_t(den)] : 0;
    return dnes.addDays(qint64(p.vypujcitNa) + bonus);
}

int PocetDni(const QDateTime &od, const QDateTime &do_)
{
    const double dny = double(od.msecsTo(do_)) / 86400000.0;
    // Full 24-hour spans, cut towards zero: 36 hours give 1, -36 hours give -1. An invalid date on
    // either side gives 0, because msecsTo() does.
    return int(std::trunc(dny));
}

QStringList Cenik(db::Connection &c)
{
    db::Query q(&c);
    q.setSQL(QStringLiteral("SELECT Pocet_dni, Cena FROM Ciselnik_Cena_pujceni ORDER BY Pocet_dni, Id_radku"));
    q.Open();
    QStringList v;
    for (q.First(); !q.Eof(); q.Next()) v << q.FieldByName(QStringLiteral("Cena")).AsString();
    return v;
}

// Needs an exact match on the number of days and does not fall back to a neighbouring row. An
// empty string is returned when no row matches.
QString CenaZaDny(db::Connection &c, int dny)
{
    db::Query q(&c);
    q.setSQL(QStringLiteral("SELECT Cena FROM Ciselnik_Cena_pujceni WHERE Pocet_dni = :d ORDER BY Id_radku"));
    q.ParamByName(QStringLiteral("d")).Value = dny;
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("Cena")).AsString();
}

std::optional<double> Castka(const QString &text)
{
    // Plain decimals only (no exponent, no "-": a price, fee, fine or deposit is never below 0),
    // and none past what the money columns hold.
    const auto v = Penize::Precist(text);
    if (!v) return std::nullopt;
    // Precist counts in ten-thousandths: 125000 is 12.5.
    return double(*v) / 10000.0;
}

std::optional<double> Sleva(const QString &text)
{
    const auto v = Castka(text);
    if (!v || *v < 0 || *v > 100) return std::nullopt;
    return v;
}

QString TextCastky(double castka)
{
    // An amount past the money range still gets a text, with up to 15 significant digits.
    // QString::number writes a point whatever the locale, so the separator is swapped in
    // afterwards.
    if (Penize::VRozsahu(castka)) return Penize::Text(Penize::NaDesetitisiciny(castka));
    QString t = QString::number(castka, 'g', 15);
    t.replace(u'.', DateHelper::decimalSeparator());
    return t;
}

std::optional<QString> SlevnenaCena(const QString &cena, const QString &sleva, int desetiny)
{
    const auto p = Castka(cena);
    if (!p) return std::nullopt;
    // No price stays no price: a discount never turns a missing row into a loan at 0.
    if (sleva.trimmed().isEmpty() || cena.trimmed().isEmpty()) return cena;
    const auto sl = Sleva(sleva);
    if (!sl) return std::nullopt;
    // A price of 99.90 less 15 percent is 84.915: with desetiny 0 that rounds to 85, with 1 to
    // 84.9. desetiny is held between 0 and 6.
    const double nasobek = std::pow(10.0, qBound(0, desetiny, 6));
    const double v = std::round((*p - *p / 100.0 * *sl) * nasobek) / nasobek;
    return TextCastky(v);
}

QString SlovoDni(int d)
{
    // The text keys run from 0dny to 5dny: 0 and below use 0dny, 1 to 4 their own, and 5 or more,
    // such as 12, share 5dny.
    const int k = d <= 0 ? 0 : qMin(d, 5);
    return Texty::text(u"DNY", QStringLiteral("%1dny").arg(k));
}

// Reports the first reason that applies and writes nothing. A blocked contact is not noticed here;
// ZapsatVypujcku tests for that itself.
Kontrola Zkontrolovat(db::Connection &c, Druh druh, qint64 idPolozky, qint64 idKontaktu)
{
    Kontrola k;
    const auto polozka = NacistPolozku(c, druh, idPolozky);
    if (!polozka) {
        k.odmitnuti = Odmitnuti::ChybiPolozka;
        return k;
    }
    const auto kontakt = NacistKontakt(c, idKontaktu);
    if (!kontakt) {
        k.odmitnuti = Odmitnuti::ChybiKontakt;
        return k;
    }
    // The reservation found is returned even if the loan is allowed. When it belongs to this
    // contact it is no obstacle, and ZapsatVypujcku deletes it.
    k.rezervace = NajitRezervaciDnes(c, druh, polozka->cislo, polozka->nazev);
    if (k.rezervace && !k.rezervace->patri(*kontakt)) k.odmitnuti = Odmitnuti::RezervovanoJinemu;
    else if (polozka->vyrazeno) k.odmitnuti = Odmitnuti::Vyrazeno;
    else if (polozka->pujceno) k.odmitnuti = Odmitnuti::Pujceno;
    return k;
}

VysledekVypujcky ZapsatVypujcku(db::Connection &c, const Vypujcka &v)
{
    castkaNeniZaporna(v.trzba);
    return vTransakci(c, [&] {
        VysledekVypujcky r;
        // Checked inside the transaction, whatever the caller found out earlier. It also proves
        // that both rows exist, which the two optionals read without a test below depend on.
        const Kontrola k = Zkontrolovat(c, v.druh, v.idPolozky, v.idKontaktu);
        r.odmitnuti = k.odmitnuti;
        r.rezervace = k.rezervace;
        if (r.odmitnuti != Odmitnuti::Zadne) return r;
        const Polozka polozka = *NacistPolozku(c, v.druh, v.idPolozky);
        const Kontakt kontakt = *NacistKontakt(c, v.idKontaktu);
        if (kontakt.blokovat) {
            r.odmitnuti = Odmitnuti::Blokovano;
            return r;
        }
        const QDate dnes = Dnes();
        const QString uzivatel = JmenoUzivatele();
        const PopisDruhu &p = Popis(v.druh);

        db::Query radek(&c);
        // The condition is there to match no row: the query is opened only for its columns, and
        // Append then adds the loan to it.
        radek.setSQL(QStringLiteral("SELECT * FROM Pujceni WHERE Id_radku = -1"));
        radek.Open();
        radek.Append();
        radek.FieldByName(QStringLiteral("Datum_pujceni")).setAsDateTime(dnes.startOfDay());
        radek.FieldByName(QStringLiteral("Datum_vraceni")).setAsDateTime(v.termin.startOfDay());
        zapsatKdoCo(radek, kontakt, polozka);
        radek.FieldByName(QStringLiteral("Pujceno")).setAsBoolean(true);
        radek.FieldByName(QStringLiteral("Trzba")).setAsCurrency(naMenu(v.trzba));
        radek.Post();
        r.idRadku = radek.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
        radek.Close();

        // Marks the item lent, in step with the row just added. The counters are computed from
        // polozka as read in this transaction: 4 loans become 5.
        spustit(c,
                QStringLiteral("UPDATE ") + s(p.tabulka) +
                    QStringLiteral(" SET Pujceno_komu = :komu, Pujceno = True, Kontakt_cislo = :kontakt, "
                                   "Pocet_pujceni = :pocet, Vlastni_pocitadlo = :vlastni, Datum_pujceni = :od, "
                                   "Datum_vraceni = :do, Editoval = :kdo, Datum_posledni_uprava = :dnes "
                                   "WHERE Id_radku = :id"),
                {{QStringLiteral("komu"), kontakt.jmeno + u' ' + kontakt.prijmeni},
                 {QStringLiteral("kontakt"), kontakt.cislo},
                 {QStringLiteral("pocet"), plusJedna(polozka.pocetPujceni)},
                 {QStringLiteral("vlastni"), plusJedna(polozka.vlastniPocitadlo)},
                 {QStringLiteral("od"), dnes},
                 {QStringLiteral("do"), v.termin},
                 {QStringLiteral("kdo"), uzivatel},
                 {QStringLiteral("dnes"), dnes},
                 {QStringLiteral("id"), polozka.id}});

        spustit(c,
                QStringLiteral("UPDATE Kontakty SET Vlastni_pocitadlo = :vlastni, Pujceno_celkem = :celkem "
                               "WHERE Id_radku = :id"),
                {{QStringLiteral("vlastni"), plusJedna(kontakt.vlastniPocitadlo)},
                 {QStringLiteral("celkem"), plusJedna(kontakt.pujcenoCelkem)},
                 {QStringLiteral("id"), kontakt.id}});

        if (r.rezervace) {
            // A reservation that cannot go leaves the loan standing; the caller reports it.
            c.BeginTrans();
            // rezervaceZrusena is set only once the inner commit has passed. A DbError becomes
            // rezervaceNezrusena; any other exception goes on to vTransakci.
            try {
                spustit(c, QStringLiteral("DELETE FROM Rezervace WHERE Id_radku = :id"),
                        {{QStringLiteral("id"), r.rezervace->id}});
                c.CommitTrans();
                r.rezervaceZrusena = true;
            } catch (const db::DbError &) {
                c.RollbackTrans();
                r.rezervaceNezrusena = true;
            }
        }
        return r;
    });
}

// Puts a fee into Pujceni as a row that was never open: both dates are today, typ stands in
// Typ_media and Pujceno is off. Without Tabulka and Id_zaznamu it belongs to no item, so
// VratitPolozku does not find it.
qint64 ZapsatPoplatek(db::Connection &c, qint64 idKontaktu, const QString &typ, double castka)
{
    castkaNeniZaporna(castka);
    return vTransakci(c, [&]() -> qint64 {
        const auto kontakt = NacistKontakt(c, idKontaktu);
        if (!kontakt) throw db::DbError(QStringLiteral("The contact is gone"));
        const QDate dnes = Dnes();
        db::Query radek(&c);
        radek.setSQL(QStringLiteral("SELECT * FROM Pujceni WHERE Id_radku = -1"));
        radek.Open();
        radek.Append();
        radek.FieldByName(QStringLiteral("Datum_pujceni")).setAsDateTime(dnes.startOfDay());
        radek.FieldByName(QStringLiteral("Datum_vraceni")).setAsDateTime(dnes.startOfDay());
        radek.FieldByName(QStringLiteral("Jmeno")).setAsString(kontakt->jmeno);
        radek.FieldByName(QStringLiteral("Prijmeni")).setAsString(kontakt->prijmeni);
        if (const auto n = Cislo(kontakt->cislo)) radek.FieldByName(QStringLiteral("Cislo")).setAsInteger(*n);
        radek.FieldByName(QStringLiteral("Typ_media")).setAsString(typ);
        radek.FieldByName(QStringLiteral("Pujceno")).setAsBoolean(false);
        radek.FieldByName(QStringLiteral("Trzba")).setAsCurrency(naMenu(castka));
        radek.FieldByName(QStringLiteral("Editoval")).setAsString(JmenoUzivatele());
        radek.Post();
        return radek.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    });
}

// Both refusals come before the first write. A missing item counts as not lent. An item that is
// lent but has no open loan row gives BezVypujcky and stays as it is; ZrusitStavVypujcky can clear
// it.
Vraceni VratitPolozku(db::Connection &c, Druh druh, qint64 idPolozky, bool smazatZaznam)
{
    return vTransakci(c, [&] {
        const auto polozka = NacistPolozku(c, druh, idPolozky);
        if (!polozka || !polozka->pujceno) return Vraceni::NeniPujceno;
        const auto vypujcka = NajitVypujcku(c, druh, idPolozky);
        if (!vypujcka) return Vraceni::BezVypujcky;
        vynulovat(c, druh, idPolozky);
        // A row that carries revenue is kept (closed) even when returns delete their rows:
        // deleting it would take the money out of the revenue.
        const int smazano = !smazatZaznam ? 0 : spustit(c,
                    QStringLiteral("DELETE FROM Pujceni WHERE Id_radku = :id AND (Trzba IS NULL OR Trzba = 0)"),
                    {{QStringLiteral("id"), *vypujcka}});
        // 0 means that deleting was not asked for or that the row carries revenue. With
        // smazatZaznam and Trzba 50 the DELETE finds nothing and the row is closed here; with
        // Trzba 0 the row is gone and nothing is left to close.
        if (smazano == 0)
            spustit(c,
                    QStringLiteral("UPDATE Pujceni SET Datum_vraceni = :dnes, Pujceno = False, Editoval = :kdo "
                                   "WHERE Id_radku = :id"),
                    {{QStringLiteral("dnes"), Dnes()}, {QStringLiteral("kdo"), JmenoUzivatele()},
                     {QStringLiteral("id"), *vypujcka}});
        return Vraceni::Vraceno;
    });
}

// An item lent out at the moment can still be reserved, as pujceno is not tested, and today is an
// allowed day. The search for another reservation comes last and also fills k.rezervace, so the
// caller learns who has the day.
Kontrola ZkontrolovatRezervaci(db::Connection &c, const Rezervovani &r)
{
    Kontrola k;
    const auto polozka = NacistPolozku(c, r.druh, r.idPolozky);
    if (!polozka) k.odmitnuti = Odmitnuti::ChybiPolozka;
    else if (!NacistKontakt(c, r.idKontaktu)) k.odmitnuti = Odmitnuti::ChybiKontakt;
    else if (polozka->vyrazeno) k.odmitnuti = Odmitnuti::Vyrazeno;
    else if (!r.den.isValid() || r.den < Dnes()) k.odmitnuti = Odmitnuti::MinulyDen;
    else if ((k.rezervace = NajitRezervaciNaDen(c, r.druh, polozka->cislo, polozka->nazev, r.den)))
        k.odmitnuti = Odmitnuti::Rezervovano;
    return k;
}

// Works like ZapsatVypujcku: the amount first, then the check and the insert in one transaction.
// The item's own row is not changed.
VysledekRezervace ZapsatRezervaci(db::Connection &c, const Rezervovani &r)
{
    castkaNeniZaporna(r.zaloha);
    return vTransakci(c, [&] {
        VysledekRezervace v;
        const Kontrola k = ZkontrolovatRezervaci(c, r);
        v.odmitnuti = k.odmitnuti;
        v.rezervace = k.rezervace;
        if (v.odmitnuti != Odmitnuti::Zadne) return v;
        const Polozka polozka = *NacistPolozku(c, r.druh, r.idPolozky);
        const Kontakt kontakt = *NacistKontakt(c, r.idKontaktu);
        if (kontakt.blokovat) {
            v.odmitnuti = Odmitnuti::Blokovano;
            return v;
        }
        db::Query radek(&c);
        radek.setSQL(QStringLiteral("SELECT * FROM Rezervace WHERE Id_radku = -1"));
        radek.Open();
        radek.Append();
        radek.FieldByName(QStringLiteral("Datum_zadani")).setAsDateTime(Dnes().startOfDay());
        radek.FieldByName(QStringLiteral("Datum_rezervace")).setAsDateTime(r.den.startOfDay());
        zapsatKdoCo(radek, kontakt, polozka);
        // NajitRezervaciNaDen skips rows where this flag is 0, so the reservation would not be
        // found without it.
        radek.FieldByName(QStringLiteral("Rezervace")).setAsBoolean(true);
        radek.FieldByName(QStringLiteral("Zaloha")).setAsCurrency(naMenu(r.zaloha));
        radek.Post();
        v.idRadku = radek.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
        return v;
    });
}

// Clears the item without asking whether it is lent, and leaves the rows in Pujceni as they are.
void ZrusitStavVypujcky(db::Connection &c, Druh druh, qint64 idPolozky)
{
    vTransakci(c, [&] { vynulovat(c, druh, idPolozky); });
}

} // namespace LoanRecords
