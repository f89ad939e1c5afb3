#pragma once
// The loan record: what lending, fees and returns write into the catalogue and the lookups
// they rest on. Every write is one transaction; every lookup is a parameterised query on the
// table itself, so the main window's filtered lists neither hide rows from it nor move.
// Shared by the lending desk and both editing windows.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace db { class Connection; }

namespace LoanRecords {

enum class Druh { Film, Kniha };

// Fixed facts of one kind of item.
struct PopisDruhu {
    const char *tabulka;        // Seznam / SeznamKnih
    const char *nazev;          // Nazev_filmu / Nazev_knihy
    const char *cislo;          // Cislo_disku / Cislo_knihy
    const char *znacka;         // Tabulka of loan and reservation rows: "film" / "knihy"
    const char *videno;         // Shlednuto / Precteno
};
const PopisDruhu &Popis(Druh druh);

// Today comes from here; tests set a fixed clock (an empty function: the system clock).
void NastavitHodiny(std::function<QDateTime()> hodiny);
QDateTime Ted();
QDate Dnes();

// An item row as lending and returns read it.
struct Polozka {
    qint64 id = 0;
    Druh druh = Druh::Film;
    QString nazev;
    qint64 cislo = 0;
    QString typMedia;
    bool pujceno = false, vyrazeno = false, videno = false;
    QString pujcenoKomu, kontaktCislo, umisteni;
    QDateTime datumPujceni, datumVraceni;   // invalid when empty
    QString pocetPujceni, vlastniPocitadlo; // as stored (empty when Null)
    QString datumPosledniUpravy, editoval;
};

struct Kontakt {
    qint64 id = 0;
    QString cislo;        // the number as text
    QString jmeno, prijmeni;
    bool blokovat = false;
    QString sleva, heslo, poznamka, pujcenoCelkem, vlastniPocitadlo;
    // "Jmeno Prijmeni, (Cislo)": the text of a contact in pick lists and labels.
    QString text() const;
};
// The number in a contact text: after the first "(" without the last character.
QString CisloZTextu(const QString &text);

struct Rezervace {
    qint64 id = 0;
    QString jmeno, prijmeni, cislo, nazev, zaloha;   // zaloha as a plain decimal text
    // The reservation is the contact's own (names and number compared exactly).
    bool patri(const Kontakt &k) const;
};

// Numbers typed by the operator compare as whole numbers; anything else finds nothing.
std::optional<qint64> Cislo(const QString &text);

// Lookups (none moves a list of the main window).
std::vector<Polozka> NajitPolozky(db::Connection &c, Druh druh, const QString &cislo);
std::vector<Polozka> NajitPolozkyPodleNazvu(db::Connection &c, Druh druh, const QString &nazev);
std::optional<Polozka> NacistPolozku(db::Connection &c, Druh druh, qint64 id);
// Films of a location; a text of several values joined by ", " matches any of them.
std::vector<Polozka> PolozkyUmisteni(db::Connection &c, const QString &umisteni);
// Lent items of a contact number.
std::vector<Polozka> PolozkyKontaktu(db::Connection &c, Druh druh, const QString &cislo);
std::vector<Kontakt> NajitKontakty(db::Connection &c, const QString &cislo);
std::optional<Kontakt> NacistKontakt(db::Connection &c, qint64 id);
// The active reservation of the item (number and title) for a day, whatever time of day the
// row carries; a reservation of the other kind does not count, rows without a kind (older
// files) count for both.
std::optional<Rezervace> NajitRezervaciNaDen(db::Connection &c, Druh druh, qint64 cislo, const QString &nazev,
                                             const QDate &den);
std::optional<Rezervace> NajitRezervaciDnes(db::Connection &c, Druh druh, qint64 cislo, const QString &nazev);
// The item's open loan row.
std::optional<qint64> NajitVypujcku(db::Connection &c, Druh druh, qint64 idPolozky);

// Loan period and price.
struct Podminky {
    int vypujcitNa = 5;
    std::array<bool, 7> bonus{};      // Monday first
    std::array<int, 7> bonusDni{};
};
QDate TerminBezBonusu(const QDate &dnes, const Podminky &p);
QDate Termin(const QDate &dnes, const Podminky &p);   // with the bonus of today's weekday
// Whole days from `od` to `do_`, cut toward zero; negative when `do_` lies before `od`.
int PocetDni(const QDateTime &od, const QDateTime &do_);
// The prices of the price list by days (texts as the field gives them).
QStringList Cenik(db::Connection &c);
// The price for a day count; empty when the list has no such row.
QString CenaZaDny(db::Connection &c, int dny);

// Amounts: decimal texts in the locale, never below 0; an empty text is 0; nullopt when not a
// number, signed "-" or past the range of money. The writers below refuse (throw) an amount
// below 0 or past that range.
std::optional<double> Castka(const QString &text);
QString TextCastky(double castka);   // exact to the ten-thousandth, locale separator
// A discount in percent, 0 to 100; an empty text is 0; nullopt otherwise.
std::optional<double> Sleva(const QString &text);
// p - p / 100 * s rounded to the currency's decimals; nullopt when either is not a number or the
// discount lies outside 0-100. An empty discount or an empty price leaves the price as it is.
std::optional<QString> SlevnenaCena(const QString &cena, const QString &sleva, int desetiny);
// The day word of section DNY for d days late.
QString SlovoDni(int d);

// Why a loan is refused.
enum class Odmitnuti {
    Zadne, RezervovanoJinemu, Vyrazeno, Pujceno, Blokovano, ChybiPolozka, ChybiKontakt,
    Rezervovano,   // the item is reserved for that day already (whoever holds it)
    MinulyDen,     // a reservation for a day before today
};

struct Kontrola {
    Odmitnuti odmitnuti = Odmitnuti::Zadne;
    std::optional<Rezervace> rezervace;   // today's reservation found (own or another's)
};
// The checks before the lending question: reserved for another, discarded, lent (in that order).
// The blocked card is checked by ZapsatVypujcku, after the question.
Kontrola Zkontrolovat(db::Connection &c, Druh druh, qint64 idPolozky, qint64 idKontaktu);

struct Vypujcka {
    Druh druh = Druh::Film;
    qint64 idPolozky = 0, idKontaktu = 0;
    QDate termin;           // due date
    double trzba = 0;
};
struct VysledekVypujcky {
    Odmitnuti odmitnuti = Odmitnuti::Zadne;
    std::optional<Rezervace> rezervace;
    qint64 idRadku = 0;                  // the new loan row
    bool rezervaceZrusena = false;       // the own reservation was deleted
    bool rezervaceNezrusena = false;     // it could not be deleted; the loan stands
};
// Lends the item in one transaction: loan row, item state and counters, contact counters, the
// borrower's own reservation for today deleted. A refusal writes nothing; a failure rolls back
// and throws db::DbError.
VysledekVypujcky ZapsatVypujcku(db::Connection &c, const Vypujcka &v);

// A fee row ("Pokuta" or "Registrace") for the contact; returns its Id_radku. Throws on failure.
qint64 ZapsatPoplatek(db::Connection &c, qint64 idKontaktu, const QString &typ, double castka);

enum class Vraceni { Vraceno, NeniPujceno, BezVypujcky };
// Returns the item in one transaction: item reset, loan row closed, or deleted when
// `smazatZaznam` is set and the row carries no revenue. Throws on failure (rolled back).
Vraceni VratitPolozku(db::Connection &c, Druh druh, qint64 idPolozky, bool smazatZaznam);

// A reservation of an item for a contact on a day against a deposit. A lent item can be
// reserved; lending honours the reservation on its day.
struct Rezervovani {
    Druh druh = Druh::Film;
    qint64 idPolozky = 0, idKontaktu = 0;
    QDate den;
    double zaloha = 0;
};
// The checks before the reserving question, in this order: the item and the contact exist, the
// item is not discarded, the day is not before today, the day is free.
Kontrola ZkontrolovatRezervaci(db::Connection &c, const Rezervovani &r);
struct VysledekRezervace {
    Odmitnuti odmitnuti = Odmitnuti::Zadne;
    std::optional<Rezervace> rezervace;   // the reservation already holding the day
    qint64 idRadku = 0;                   // the new reservation row
};
// Writes the reservation row in one transaction after the same checks and the blocked card.
// A refusal writes nothing; a failure rolls back and throws db::DbError.
VysledekRezervace ZapsatRezervaci(db::Connection &c, const Rezervovani &r);

// Clears the item's loan state, leaving every loan row alone.
void ZrusitStavVypujcky(db::Connection &c, Druh druh, qint64 idPolozky);

} // namespace LoanRecords
