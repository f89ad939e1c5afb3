#include "import/StarsiKatalog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <optional>
#include <cfenv>
#include <cmath>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/DenikObalu.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "import/DoplnitCiselnik.h"
#include "platform/DateHelper.h"
#include "platform/TextHelpers.h"
#include "platform/db/ColumnTexts.h"
#include "platform/db/Query.h"
#include "settings/CoverStorage.h"

namespace StarsiKatalog {
namespace {

enum class Pravidlo {
    Text,            // quotes replaced
    TextJakBylo,     // stored as read
    Cislo,           // a number (from text, or the stored number kept exactly)
    Datum,           // a date-time value, or a text that reads as one in the locale
    Cele,            // a whole number
    Cele0,           // a whole number; 0 when the write fails
    Priznak,         // a flag
    Nastaveni,       // the films' default own rating
    Zvuk,            // composed from the sound flags
    Titulky,         // composed from the subtitle flags
    HodnoceniKnihy,  // an old 0-100 rating as "0".."5"
};

struct Sloupec {
    const char *novy;
    const char *stary;
    Pravidlo pravidlo;
};

using P = Pravidlo;

const Sloupec Filmy[] = {
    {"Nazev_filmu", "Cesky_nazev_filmu", P::Text}, {"Puvodni_nazev_filmu", "Puvodni_nazev_filmu", P::Text},
    {"Cislo_disku", "Cislo_disku", P::Cele}, {"Datum_vlozeni", "Datum_vlozeni", P::Datum},
    {"Typ_media", "Typ_media", P::Text}, {"Pocet_disku", "Pocet_disku", P::Cislo},
    {"Hodnoceni", "Hodnoceni", P::Cislo}, {"Vlastni_hodnoceni", nullptr, P::Nastaveni},
    {"Zanr", "Zanr", P::TextJakBylo}, {"Zvuk", "Zvuk_ostatni", P::Zvuk}, {"Titulky", "Titulky_ostatni", P::Titulky},
    {"Delka_filmu", "Delka_filmu", P::Cislo}, {"Vydavatelstvi", "Vydavatelstvi", P::Text},
    {"Rok_vydani", "Rok_vydani", P::Cislo}, {"Zeme", "Zeme", P::Text}, {"Popis", "Popis", P::Text},
    {"Rezie", "Rezie", P::Text}, {"Producent", "Producent", P::Text}, {"Shlednuto", "Shlednuto", P::Priznak},
    {"Hlavni_role", "Hlavni_role", P::Text}, {"URL", "Odkaz_na_film", P::Text},
    {"Format_videa", "Format_videa", P::Text}, {"Datum_porizeni", "Datum_porizeni", P::Datum},
    {"Cena_media", "Cena_media", P::Cislo}, {"Umisteni", "Umisteni", P::Text}, {"Region", "Region", P::Text},
    {"Bonusy", "Bonusy", P::Text}, {"Poznamka_disk", "Poznamka", P::Text}, {"Film_s_menu", "Film_s_menu", P::Priznak},
    {"Vyrazeno", "Vyrazeno", P::Priznak}, {"Pujceno_komu", "Pujceno_komu", P::Text},
    {"Pujceno", "Pujceno", P::Priznak}, {"Kontakt_cislo", "Pujceno_cislo", P::Text},
    {"Pocet_pujceni", "Pocet_pujceni", P::Cele0}, {"Vlastni_pocitadlo", "Pocet_pujceni_za_mesic", P::Cele0},
    {"Datum_pujceni", "Datum_pujceni", P::Datum}, {"Datum_vraceni", "Datum_vraceni", P::Datum},
};

const Sloupec Knihy[] = {
    {"Nazev_knihy", "Cesky_nazev", P::Text}, {"Originalni_nazev_knihy", "Originalni_nazev", P::Text},
    {"Cislo_knihy", "Cislo_knihy", P::Cele}, {"Datum_vlozeni", "Datum_vlozeni", P::Datum},
    {"Isbn", "Isbn", P::Text}, {"Autor", "Autor", P::TextJakBylo}, {"Zanr", "Zanr", P::Text},
    {"Poznamka", "Poznamka", P::Text}, {"Datum_porizeni", "Datum_porizeni", P::Datum},
    {"Cena_media", "Cena", P::Cislo}, {"Vlastni_hodnoceni", "Hodnoceni", P::HodnoceniKnihy},
    {"Pocet_stran", "Pocet_stran", P::Text}, {"Rok_vydani", "Rok_vydani", P::Cislo},
    {"Hlavni_hrdina", "Hlavni_postavy", P::Text}, {"Obsah", "Obsah", P::Text}, {"Umisteni", "Umisteni", P::Text},
    {"Nakladatelstvi", "Nakladatelstvi", P::Text}, {"Edice", "Edice", P::Text},
    {"Prekladatel", "Prekladatel", P::Text}, {"Ilustrace", "Ilustrace", P::Text},
    {"Naklad_vytisku", "Naklad_vytisku", P::Text}, {"Stav", "Stav", P::Text}, {"Precteno", "Precteno", P::Priznak},
    {"Elektronicka_verze", "Elektronicka_verze", P::Text}, {"Serie", "Serie", P::Text},
    {"Pujceno_komu", "Pujceno_komu", P::Text}, {"Pujceno", "Pujceno", P::Priznak},
    {"Kontakt_cislo", "Pujceno_cislo", P::Text}, {"Pocet_pujceni", "Pocet_pujceni", P::Cele0},
    {"Vlastni_pocitadlo", "Pocet_pujceni_za_mesic", P::Cele0}, {"Datum_pujceni", "Datum_pujceni", P::Datum},
    {"Datum_vraceni", "Datum_vraceni", P::Datum},
};

// Loans and reservations: the item's title and number columns differ by kind; books have
// no medium type.
const Sloupec PujceniFilmu[] = {
    {"Datum_pujceni", "Datum_pujceni", P::Datum}, {"Datum_vraceni", "Datum_vraceni", P::Datum},
    {"Jmeno", "Jmeno", P::Text}, {"Prijmeni", "Prijmeni", P::Text}, {"Cislo", "Cislo", P::Cele},
    {"Typ_media", "Typ_media", P::Text}, {"Nazev", "Cesky_nazev_filmu", P::Text},
    {"Cislo_media", "Cislo_disku", P::Cele}, {"Pujceno", "Pujceno", P::Priznak}, {"Trzba", "Trzba", P::Cislo},
};
const Sloupec PujceniKnih[] = {
    {"Datum_pujceni", "Datum_pujceni", P::Datum}, {"Datum_vraceni", "Datum_vraceni", P::Datum},
    {"Jmeno", "Jmeno", P::Text}, {"Prijmeni", "Prijmeni", P::Text}, {"Cislo", "Cislo", P::Cele},
    {"Nazev", "Cesky_nazev", P::Text}, {"Cislo_media", "Cislo_knihy", P::Cele}, {"Pujceno", "Pujceno", P::Priznak},
    {"Trzba", "Trzba", P::Cislo},
};
const Sloupec RezervaceFilmu[] = {
    {"Datum_zadani", "Datum_zadani", P::Datum}, {"Datum_rezervace", "Datum_rezervace", P::Datum},
    {"Jmeno", "Jmeno", P::Text}, {"Prijmeni", "Prijmeni", P::Text}, {"Cislo", "Cislo", P::Cele},
    {"Typ_media", "Typ_media", P::Text}, {"Nazev", "Cesky_nazev_filmu", P::Text},
    {"Cislo_media", "Cislo_disku", P::Cele}, {"Rezervace", "Rezervace", P::Priznak}, {"Zaloha", "Zaloha", P::Cislo},
};
const Sloupec RezervaceKnih[] = {
    {"Datum_zadani", "Datum_zadani", P::Datum}, {"Datum_rezervace", "Datum_rezervace", P::Datum},
    {"Jmeno", "Jmeno", P::Text}, {"Prijmeni", "Prijmeni", P::Text}, {"Cislo", "Cislo", P::Cele},
    {"Nazev", "Cesky_nazev", P::Text}, {"Cislo_media", "Cislo_knihy", P::Cele},
    {"Rezervace", "Rezervace", P::Priznak}, {"Zaloha", "Zaloha", P::Cislo},
};
// The password is kept as typed: replacing its quotes would lock the customer out.
#define KONTAKTY(mesic, celkem)                                                                                     \
    {"Cislo", "Cislo", P::Cele}, {"Jmeno", "Jmeno", P::Text}, {"Prijmeni", "Prijmeni", P::Text},                  \
        {"Ulice", "Ulice", P::Text}, {"Mesto", "Mesto", P::Text}, {"PSC", "PSC", P::Text},                          \
        {"Email", "Email", P::Text}, {"Telefon", "Telefon", P::Text}, {"Poznamka", "Poznamka", P::Text},            \
        {"Datum_vlozeni", "Datum_zalozeni", P::Datum}, {"Zasilat_novinky", "Zasilat_novinky", P::Priznak},          \
        {"Vlastni_pocitadlo", mesic, P::Cele}, {"Pujceno_celkem", celkem, P::Cele}, {"Sleva", "Sleva", P::Text},    \
        {"Heslo", "Heslo", P::TextJakBylo}, {"Blokovat_kartu", "Blokovat", P::Priznak}
const Sloupec KontaktyFilmu[] = {KONTAKTY("Pujceno_DVD_za_mesic", "Pujceno_DVD_celkem")};
const Sloupec KontaktyKnih[] = {KONTAKTY("Pujceno_knih_za_mesic", "Pujceno_knih_celkem")};
#undef KONTAKTY

const std::pair<const char *, const char *> ZvukFlagy[] = {
    {"Zvuk_dts_cesky", "DTS česky"},       {"Zvuk_51_cesky", "5.1 česky"},
    {"Zvuk_2ch_cesky", "2ch česky"},       {"Zvuk_dts_anglicky", "DTS anglicky"},
    {"Zvuk_51_anglicky", "5.1 anglicky"},  {"Zvuk_2ch_anglicky", "2ch anglicky"},
    {"Zvuk_51_francouzsky", "5.1 francouzsky"}, {"Zvuk_51_spanelsky", "5.1 španělsky"},
};
const std::pair<const char *, const char *> TitulkyFlagy[] = {
    {"Titulky_ceske", "české"},         {"Titulky_anglicke", "anglické"}, {"Titulky_slovenske", "slovenské"},
    {"Titulky_francouzske", "francouzské"}, {"Titulky_nemecke", "německé"}, {"Titulky_polske", "polské"},
    {"Titulky_ruske", "ruské"},
};

const char *const CiselnikyFilmu[] = {"Typ_media", "Zanr",    "Zvuk",  "Titulky", "Vydavatelstvi", "Zeme",
                                      "Rezie",     "Producent", "Hlavni_role", "Namet", "Scenar", "Hudba",
                                      "Kamera",    "Oceneni", "Format_videa", "Umisteni"};
const char *const CiselnikyKnih[] = {"Autor", "Prekladatel", "Ilustrace", "Zanr", "Edice", "Serie",
                                     "Nakladatelstvi", "Umisteni"};

// One kind's import, driven by its tables.
struct PopisImportu {
    Druh druh;
    const char *cil;          // target table
    const char *nazevStary;   // the old title column (status line, unguarded)
    const char *nazevNovy;    // the new title column (code-list pass)
    const char *cislo;        // the item's number column, old and new
    std::span<const Sloupec> polozky, pujceni, rezervace, kontakty;
    std::span<const char *const> obaly;   // old picture columns for covers 1, 2
    std::span<const char *const> ciselniky;
    Seznam seznam;
};

const char *const ObalyFilmu[] = {"Obal_predni", "Obal_cely"};
const char *const ObalyKnih[] = {"Titulni_strana"};

const PopisImportu &popis(Druh druh)
{
    static const PopisImportu filmy{Druh::Film, "Seznam", "Cesky_nazev_filmu", "Nazev_filmu", "Cislo_disku", Filmy,
                             PujceniFilmu, RezervaceFilmu, KontaktyFilmu, ObalyFilmu, CiselnikyFilmu, Seznam::Filmy};
    static const PopisImportu knihy{Druh::Kniha, "SeznamKnih", "Cesky_nazev", "Nazev_knihy", "Cislo_knihy", Knihy,
                             PujceniKnih, RezervaceKnih, KontaktyKnih, ObalyKnih, CiselnikyKnih, Seznam::Knihy};
    return druh == Druh::Film ? filmy : knihy;
}

QString &rezim(Druh druh) { return druh == Druh::Film ? Editace::RezimEditaceFilmu : Editace::RezimEditaceKnihy; }
bool &miniatury(Druh druh) { return druh == Druh::Film ? Databaze::ObnovitMiniatury : Databaze::ObnovitMiniaturyKnihy; }

db::Query &seznam(TDM &dm, Seznam s)
{
    switch (s) {
    case Seznam::Filmy: return dm.ADOQueryDatabaze;
    case Seznam::Knihy: return dm.ADOQueryDatabazeKnihy;
    case Seznam::Kontakty: return dm.ADOQueryKontakty;
    case Seznam::Pujceni: return dm.ADOQueryPujceni;
    case Seznam::Rezervace: return dm.ADOQueryRezervace;
    case Seznam::Herci: return dm.ADOQueryHerci;
    case Seznam::Autori: return dm.ADOQueryAutori;
    }
    return dm.ADOQueryDatabaze;
}

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
};

// The rows of one source table read by the columns' places, each place found on its first use:
// a name is never looked up again row after row.
class Radek {
public:
    explicit Radek(const SourceRows &r) : m_r(r) {}

    // A guarded read: a missing column is null.
    const SourceValue &cist(const char *column) const
    {
        static const SourceValue null;
        const int i = column ? misto(column) : -1;
        return i < 0 ? null : m_r.at(i);
    }
    // The places of the columns of a static list (a table's columns, a set of flags) by their
    // names `jmeno(item)`, found on the first row only; -1 for a column the table lacks.
    template <class T, class Jmeno>
    const int *mista(std::span<const T> seznam, Jmeno jmeno) const
    {
        for (const auto &[klic, mista] : m_seznamy)
            if (klic == seznam.data()) return mista.data();
        std::vector<int> nove;
        for (const T &t : seznam) {
            const char *column = jmeno(t);
            nove.push_back(column ? misto(column) : -1);
        }
        // A list's places stay where they are when the lists grow.
        return m_seznamy.emplace_back(seznam.data(), std::move(nove)).second.data();
    }
    // A guarded read by a place `mista` gave.
    const SourceValue &naMiste(int i) const
    {
        static const SourceValue null;
        return i < 0 ? null : m_r.at(i);
    }
    // An unguarded read: a missing column fails the run.
    const SourceValue &nutne(const char *column) const
    {
        const int i = misto(column);
        if (i >= 0) return m_r.at(i);
        m_chybejici = m_r.value(QLatin1String(column));   // throws for a column the table lacks
        return m_chybejici;
    }

private:
    // The names are the tables' own static texts, so a name's pointer finds its slot in a
    // step or two; a row reads some fifty of them.
    int misto(const char *column) const
    {
        size_t h = (reinterpret_cast<quintptr>(column) >> 3) & (kSloty - 1);
        while (m_jmena[h] && m_jmena[h] != column) h = (h + 1) & (kSloty - 1);
        if (m_jmena[h]) return m_mista[h];
        const int i = m_r.indexOf(QLatin1String(column));
        if (m_obsazeno + 1 < kSloty) {
            ++m_obsazeno;
            m_jmena[h] = column;
            m_mista[h] = i;
        }
        return i;
    }

    static constexpr size_t kSloty = 256;
    const SourceRows &m_r;
    mutable std::vector<std::pair<const void *, std::vector<int>>> m_seznamy;   // per list, its places
    mutable std::array<const char *, kSloty> m_jmena{};
    mutable std::array<int, kSloty> m_mista{};
    mutable size_t m_obsazeno = 0;
    mutable SourceValue m_chybejici;
};

const SourceValue &cist(const Radek &r, const char *column) { return r.cist(column); }

qint64 zaokrouhlit(double d)
{
    // Half to the even neighbour, as the older program's number conversion did.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(d);
    std::fesetround(mode);
    return qint64(r);
}

qint64 celeCislo(const SourceValue &v)
{
    switch (v.kind) {
    case SourceValue::Kind::Integer: return v.integer;
    case SourceValue::Kind::Real: return zaokrouhlit(v.real);
    case SourceValue::Kind::Money: return zaokrouhlit(double(v.integer) / 10000.0);
    case SourceValue::Kind::Flag: return v.flag ? -1 : 0;
    case SourceValue::Kind::Text: {
        bool ok = false;
        const QString t = v.text.trimmed();
        const qint64 i = t.toLongLong(&ok);
        if (ok) return i;
        const double d = DateHelper::locale().toDouble(t, &ok);
        return ok ? zaokrouhlit(d) : 0;
    }
    default: return 0;
    }
}

bool priznak(const SourceValue &v)
{
    switch (v.kind) {
    case SourceValue::Kind::Flag: return v.flag;
    case SourceValue::Kind::Integer:
    case SourceValue::Kind::Money: return v.integer != 0;
    case SourceValue::Kind::Real: return v.real != 0;
    case SourceValue::Kind::Text: {
        const QString t = v.text.trimmed();
        return t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"yes", Qt::CaseInsensitive) == 0
               || t.compare(u"on", Qt::CaseInsensitive) == 0 || (t.toLongLong() != 0);
    }
    default: return false;
    }
}

// One pass over the text for both quotes: most texts are short and hold neither.
bool sUvozovkami(const QString &t)
{
    for (const QChar c : t)
        if (c == u'\'' || c == u'"') return true;
    return false;
}

// A value's text; a text value is given as it is, any other made into `jiny`.
const QString &textHodnoty(const SourceValue &v, QString &jiny)
{
    if (v.kind == SourceValue::Kind::Text) return v.text;
    jiny = v.asText();
    return jiny;
}

QString slozit(const Radek &r, std::span<const std::pair<const char *, const char *>> flagy, const char *ostatni)
{
    QString t;
    for (const auto &[flag, popisek] : flagy)
        if (priznak(cist(r, flag))) t += QStringLiteral(", ") + QString::fromUtf8(popisek);
    t += QStringLiteral(", ") + cist(r, ostatni).asText();
    return t.mid(2);
}

class ZapisRadku {
public:
    ZapisRadku(const Moznosti &m, Vysledek &v) : m_moznosti(m), m_vysledek(v) {}

    // Writes every column of the table into the current row of `q`; a value the catalogue
    // refuses leaves its column empty (or 0) and is named in the result.
    void zapsat(db::Query &q, const Radek &r, std::span<const Sloupec> sloupce, const QString &nazev)
    {
        // The target fields are looked up once per table, not once per value.
        if (m_dotaz != &q || m_sloupce != sloupce.data()) {
            m_pole.clear();
            for (const Sloupec &s : sloupce) m_pole.push_back(&q.FieldByName(QLatin1String(s.novy)));
            m_dotaz = &q;
            m_sloupce = sloupce.data();
        }
        const int *mista = r.mista(sloupce, [](const Sloupec &s) { return s.stary; });
        for (size_t i = 0; i < sloupce.size(); ++i) {
            const Sloupec &s = sloupce[i];
            db::Field &f = *m_pole[i];
            const SourceValue &v = r.naMiste(mista[i]);
            try {
                if (!zapsatHodnotu(f, r, s, v))
                    continue;
            } catch (const std::exception &) {
                try {
                    if (s.pravidlo == P::Cele0) f.setAsInteger(0);
                    else f.Clear();
                } catch (...) {
                }
                chyba(nazev, s.novy, v.asText());
            }
        }
    }

private:
    void chyba(const QString &nazev, const char *sloupec, const QString &hodnota)
    {
        m_vysledek.chybneHodnoty << QStringLiteral("%1: %2 (%3)").arg(nazev, QLatin1String(sloupec), hodnota);
    }

    // False when the column keeps no value by its rule.
    // The value as text is made only where a rule reads it: most values are stored as they are.
    bool zapsatHodnotu(db::Field &f, const Radek &r, const Sloupec &s, const SourceValue &v)
    {
        switch (s.pravidlo) {
        case P::Text:
        case P::TextJakBylo: {
            // A text is written as it is unless it holds a quote to replace: no copy of it is made.
            QString jiny;
            const QString &t = textHodnoty(v, jiny);
            if (s.pravidlo == P::Text && sUvozovkami(t)) f.setAsString(NahraditUvozovky(t));
            else f.setAsString(t);
            return true;
        }
        case P::Cislo:
            switch (v.kind) {
            case SourceValue::Kind::Null: return false;
            case SourceValue::Kind::Integer: f.setAsInteger(v.integer); return true;
            case SourceValue::Kind::Money: f.setAsFloat(double(v.integer) / 10000.0); return true;
            case SourceValue::Kind::Real: f.setAsFloat(v.real); return true;
            default: {
                QString t = v.asText();
                if (sUvozovkami(t)) t = NahraditUvozovky(t);
                t = std::move(t).trimmed();
                if (t.isEmpty()) return false;
                f.setAsString(t);
                return true;
            }
            }
        case P::Datum:
            if (v.kind == SourceValue::Kind::DateTime) {
                if (!v.dateTime.isValid()) throw std::runtime_error("date");
                f.setAsDateTime(v.dateTime);
                return true;
            } else {
                const QString t = v.asText().trimmed();
                if (t.isEmpty()) return false;
                // Reading a date text is slow and a column repeats its dates row after row.
                auto &posledni = m_posledniDatum[s.novy];
                if (posledni.first != t) posledni = {t, DateHelper::parseDateTime(t)};
                const QDateTime d = posledni.second;
                if (!d.isValid()) throw std::runtime_error("date");
                f.setAsDateTime(d);
                return true;
            }
        case P::Cele:
        case P::Cele0: {
            const qint64 i = celeCislo(v);
            if (i < INT32_MIN || i > INT32_MAX) throw std::runtime_error("range");
            f.setAsInteger(i);
            return true;
        }
        case P::Priznak: f.setAsBoolean(priznak(v)); return true;
        case P::Nastaveni: f.setAsString(m_vychoziHodnoceni); return true;
        case P::Zvuk: f.setAsString(slozene(0, r, ZvukFlagy, s.stary, v)); return true;
        case P::Titulky: f.setAsString(slozene(1, r, TitulkyFlagy, s.stary, v)); return true;
        case P::HodnoceniKnihy: {
            const QString hodnota = v.asText();
            const auto h = HodnoceniKnihy(hodnota);
            if (!h) {
                m_vysledek.hodnoceniMimoRozsah << QStringLiteral("%1 (%2)").arg(m_nazev, hodnota);
                return false;
            }
            f.setAsString(*h);
            return true;
        }
        }
        return false;
    }

    // The sound or subtitle text: rows without their own text repeat a few flag sets, whose
    // texts are made once.
    const QString &slozene(int ktery, const Radek &r, std::span<const std::pair<const char *, const char *>> flagy,
                           const char *ostatni, const SourceValue &o)
    {
        if (o.kind != SourceValue::Kind::Null && !(o.kind == SourceValue::Kind::Text && o.text.isEmpty())) {
            m_slozeny = NahraditUvozovky(slozit(r, flagy, ostatni));
            return m_slozeny;
        }
        const int *mista = r.mista(flagy, [](const auto &f) { return f.first; });
        unsigned maska = 0;
        for (size_t i = 0; i < flagy.size(); ++i)
            if (priznak(r.naMiste(mista[i]))) maska |= 1u << i;
        auto &text = m_slozene[size_t(ktery)][maska];
        if (!text) text = NahraditUvozovky(slozit(r, flagy, ostatni));
        return *text;
    }

public:
    QString m_nazev;   // the row's title, for the rating report

private:
    const Moznosti &m_moznosti;
    const QString m_vychoziHodnoceni = QString::number(m_moznosti.vychoziVlastniHodnoceni);
    Vysledek &m_vysledek;
    const db::Query *m_dotaz = nullptr;
    const Sloupec *m_sloupce = nullptr;
    std::vector<db::Field *> m_pole;
    QHash<const char *, std::pair<QString, QDateTime>> m_posledniDatum;
    std::array<std::array<std::optional<QString>, 256>, 2> m_slozene;   // by a set of at most eight flags
    static_assert(std::size(ZvukFlagy) <= 8 && std::size(TitulkyFlagy) <= 8);
    QString m_slozeny;
};

// A query that inserts rows into one table on the catalogue's connection.
struct Cil {
    db::Query q;
    Cil(TDM &dm, const char *table) : q(&dm.ADOConnectionDatabaze)
    {
        q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE Id_radku < 0").arg(QLatin1String(table)));
        q.Open();
    }
};

class Beh {
public:
    Beh(Druh druh, TDM &dm, const Moznosti &m, const Prubeh &p)
        : m_popis(popis(druh)), m_dm(dm), m_moznosti(m), m_prubeh(p), m_zapis(m, m_vysledek)
    {
        // Cover files follow the import's transaction: a killed import leaves none behind.
        if (m.ukladatObrazky == 0) m_denik = std::make_unique<DenikObalu>(dm.ADOConnectionDatabaze, m.katalog);
    }

    void polozky(ImportSource &src)
    {
        // The picture columns are bound before any row: a table without them is refused.
        for (const char *o : m_popis.obaly)
            if (!src.hasColumn(QStringLiteral("Seznam"), QLatin1String(o)))
                throw SourceError(SourceFailure::NoColumn, {QStringLiteral("Seznam"), QLatin1String(o)},
                                  QStringLiteral("The table Seznam has no column %1").arg(QLatin1String(o)));
        Cil cil(m_dm, m_popis.cil);
        auto rows = src.rows(QStringLiteral("Seznam"));
        zacatek(src.rowCount(QStringLiteral("Seznam")));
        const Radek radek(*rows);
        const db::Field &cisloPole = cil.q.FieldByName(QLatin1String(m_popis.cislo));
        const PoleObalu pole(cil.q);
        while (rows->next()) {
            const QString nazev = radek.nutne(m_popis.nazevStary).asText();
            krok(nazev);
            m_zapis.m_nazev = nazev;
            cil.q.Append();
            m_zapis.zapsat(cil.q, radek, m_popis.polozky, nazev);
            // Picture files are named by the new row: only a row with pictures is written twice.
            const bool obrazky = maObrazky(radek);
            if (!obrazky) obaly(pole, radek, 0, nazev);
            // Only loans and reservations look a film up by its old number.
            const bool propojit = !m_moznosti.jenPolozky;
            const qint64 cislo = propojit ? cisloPole.AsLargeInt() : 0;
            cil.q.Post();
            const qint64 id = cil.q.CurrentRowId();
            // A number two items share, or none (0), names no item: its loans stay unlinked.
            if (propojit && cislo != 0) {
                const auto it = m_cisla.constFind(cislo);
                m_cisla.insert(cislo, it == m_cisla.constEnd() ? id : Nejednoznacne);
            }
            if (obrazky) {
                cil.q.Edit();
                obaly(pole, radek, id, nazev);
                cil.q.Post();
            }
            ++m_vysledek.polozky;
        }
    }

    void vazane(ImportSource &src, const char *zdroj, const char *table, std::span<const Sloupec> sloupce, int &pocet,
                bool propojit)
    {
        Cil cil(m_dm, table);
        auto rows = src.rows(QLatin1String(zdroj));
        zacatek(src.rowCount(QLatin1String(zdroj)));
        const char *jmeno = propojit ? m_popis.nazevStary : "Prijmeni";
        const Radek radek(*rows);
        while (rows->next()) {
            const QString nazev = radek.nutne(jmeno).asText();
            krok(nazev);
            cil.q.Append();
            m_zapis.zapsat(cil.q, radek, sloupce, nazev);
            if (propojit) {
                // The lending desk finds an item's open loan by its row: link what this run imported.
                const db::Field &cislo = cil.q.FieldByName(QStringLiteral("Cislo_media"));
                const auto it = cislo.IsNull() ? m_cisla.constEnd() : m_cisla.constFind(cislo.AsLargeInt());
                if (it != m_cisla.constEnd() && *it != Nejednoznacne) {
                    cil.q.FieldByName(QStringLiteral("Tabulka")).setAsString(QLatin1String(LoanRecords::Popis(m_popis.druh).znacka));
                    cil.q.FieldByName(QStringLiteral("Id_zaznamu")).setAsInteger(*it);
                } else {
                    ++m_vysledek.nepropojene;
                }
            }
            cil.q.Post();
            ++pocet;
        }
    }

    void ciselniky()
    {
        db::Query &q = seznam(m_dm, m_popis.seznam);
        const int n = q.RecordCount();
        if (m_prubeh.ciselniky) m_prubeh.ciselniky(n);
        QList<int> cols;
        for (const char *c : m_popis.ciselniky) cols << q.FieldByName(QLatin1String(c)).Index();
        const qsizetype pocet = cols.size();
        cols << q.FieldByName(QLatin1String(m_popis.nazevNovy)).Index();
        QList<QStringList> hodnoty(pocet);
        auto videno = std::vector<QSet<QString>>(size_t(pocet));
        // Most fields repeat a text met before, and such a text brings no new value: only a
        // text not met yet is decoded and split.
        auto texty = std::vector<std::unordered_set<std::string, TextHash, std::equal_to<>>>(size_t(pocet));
        QElapsedTimer hodiny;
        hodiny.start();
        qint64 ukazano = -1;
        db::ReadColumnTexts(q, cols, [&](int r, const QByteArrayView *radek) {
            for (qsizetype i = 0; i < pocet; ++i) {
                const std::string_view text(radek[i].data(), size_t(radek[i].size()));
                if (text.empty()) continue;
                auto &tyto = texty[size_t(i)];
                if (tyto.contains(text)) continue;
                tyto.emplace(text);
                for (const QString &h : splitValues(QString::fromUtf8(radek[i])))
                    if (!videno[size_t(i)].contains(h)) {
                        videno[size_t(i)].insert(h);
                        hodnoty[i] << h;
                    }
            }
            // The window follows the pass a few times a second, not row by row.
            if (m_prubeh.radekCiselniku && (r + 1 == n || hodiny.elapsed() - ukazano >= 40)) {
                ukazano = hodiny.elapsed();
                m_prubeh.radekCiselniku(r + 1, QString::fromUtf8(radek[pocet]));
            }
        });
        for (qsizetype i = 0; i < pocet; ++i)
            addCodeListValues(QLatin1String(m_popis.ciselniky[size_t(i)]), hodnoty[i]);
    }

    Vysledek &vysledek() { return m_vysledek; }
    DenikObalu *denik() { return m_denik.get(); }
    const PopisImportu &popisDruhu() const { return m_popis; }

private:
    void zacatek(int rows)
    {
        if (m_prubeh.tabulka) m_prubeh.tabulka(rows);
    }
    void krok(const QString &nazev)
    {
        if (m_prubeh.radek) m_prubeh.radek(nazev);
    }

    bool maObrazky(const Radek &r) const
    {
        for (const char *o : m_popis.obaly) {
            const SourceValue &v = cist(r, o);
            if (v.kind == SourceValue::Kind::Bytes && !v.bytes.isEmpty()) return true;
        }
        return false;
    }

    // The cover fields of the target, looked up once per table.
    struct PoleObalu {
        db::Field *obrazky[3];
        db::Field *cesty[3];
        explicit PoleObalu(db::Query &q)
        {
            static const char *const obrazek[] = {"Obal", "Obal2", "Obal3"};
            static const char *const cesta[] = {"Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"};
            for (size_t i = 0; i < 3; ++i) {
                obrazky[i] = &q.FieldByName(QLatin1String(obrazek[i]));
                cesty[i] = &q.FieldByName(QLatin1String(cesta[i]));
            }
        }
    };

    void obaly(const PoleObalu &pole, const Radek &r, qint64 id, const QString &nazev)
    {
        const bool soubory = m_moznosti.ukladatObrazky == 0;
        for (size_t i = 0; i < 3; ++i) {
            db::Field &obrazek = *pole.obrazky[i];
            db::Field &cesta = *pole.cesty[i];
            static const SourceValue zadny;
            const SourceValue &v = i < m_popis.obaly.size() ? cist(r, m_popis.obaly[i]) : zadny;
            const OlePicture p = v.kind == SourceValue::Kind::Bytes ? obrazekZOle(v.bytes) : OlePicture{};
            if (p.kind == OlePicture::Kind::None) {
                if (v.kind == SourceValue::Kind::Bytes && !v.bytes.isEmpty()) {
                    // A picture of another kind is not carried over; say so rather than lose it silently.
                    m_vysledek.chybneObaly << QStringLiteral("%1: %2").arg(nazev, QLatin1String(m_popis.obaly[i]));
                    continue;
                }
                cesta.setAsString(QString());
                if (!soubory) obrazek.setAsBytes(QByteArray());
                continue;
            }
            const DruhObrazku druh = p.kind == OlePicture::Kind::Jpeg ? DruhObrazku::Jpeg : DruhObrazku::Bitmapa;
            if (soubory) {
                const QString soubor = CoverStorage::NazevSouboruObalu(m_moznosti.slozkaObrazku, m_moznosti.katalog,
                                                                       m_popis.druh == Druh::Kniha, int(i) + 1,
                                                                       int(id), druh);
                try {
                    // A file of that name that was there before is replaced only if the import commits.
                    if (!m_denik->vytvorit(soubor, p.data)) m_denik->nahradit(soubor, p.data);
                    cesta.setAsString(soubor);
                } catch (const std::exception &) {
                    m_vysledek.chybneObaly << QStringLiteral("%1: %2").arg(nazev, soubor);
                    cesta.setAsString(QString());
                }
            } else {
                obrazek.setAsBytes(ZapisBlobObalu({druh, p.data}));
                cesta.setAsString(QString());
            }
        }
    }

    const PopisImportu &m_popis;
    TDM &m_dm;
    const Moznosti &m_moznosti;
    const Prubeh &m_prubeh;
    Vysledek m_vysledek;
    ZapisRadku m_zapis;
    static constexpr qint64 Nejednoznacne = -1;
    QHash<qint64, qint64> m_cisla;   // old item number -> its one new row, or Nejednoznacne
    std::unique_ptr<DenikObalu> m_denik;
};

// Reopens a list with its own statement on its first row (a list not open stays closed).
void obnovitSeznam(TDM &dm, Seznam s, bool vzdy)
{
    db::Query &q = seznam(dm, s);
    if (!vzdy && !q.Active()) return;
    try {
        q.Close();
        q.setSQL(SestavitDotaz(s));
        q.Open();
        q.First();
    } catch (...) {
        // The list stays closed; the run's own error is the one reported.
    }
}

} // namespace

std::optional<QString> HodnoceniKnihy(const QString &old)
{
    bool ok = false;
    const qint64 n = old.trimmed().toLongLong(&ok);
    if (!ok || n == 0) return QStringLiteral("0");
    if (n < 0 || n > 100) return std::nullopt;
    return QString::number((n + 19) / 20);
}

PocetRadku OveritPolozky(ImportSource &source, Druh druh)
{
    PocetRadku p;
    // The Windows program's catalogue has lists of another shape; it is opened, not imported.
    if (source.hasColumn(QStringLiteral("Nastaveni_DB"), QStringLiteral("Verze_programu")))
        throw SourceError(SourceFailure::WindowsCatalogue, {},
                          QStringLiteral("The file is a catalogue of the Windows program, not an older catalogue"));
    p.seznam = source.rowCount(QStringLiteral("Seznam"));
    if (!source.hasColumn(QStringLiteral("Seznam"), QLatin1String(popis(druh).cislo)))
        throw SourceError(SourceFailure::NoColumn, {QStringLiteral("Seznam"), QLatin1String(popis(druh).cislo)},
                          QStringLiteral("The table Seznam has no column %1").arg(QLatin1String(popis(druh).cislo)));
    p.pujceni = source.rowCount(QStringLiteral("Pujceni"));
    p.rezervace = source.rowCount(QStringLiteral("Rezervace"));
    return p;
}

bool JizImportovano(TDM &dm, ImportSource &items, Druh druh)
{
    const PopisImportu &p = popis(druh);
    auto rows = items.rows(QStringLiteral("Seznam"));
    db::Query q(&dm.ADOConnectionDatabaze);
    q.setSQL(QStringLiteral("SELECT Id_radku FROM %1 WHERE %2 = :cislo AND %3 = :nazev")
                 .arg(QLatin1String(p.cil), QLatin1String(p.cislo), QLatin1String(p.polozky[0].novy)));
    const Radek radek(*rows);
    for (int i = 0; i < 20 && rows->next(); ++i) {
        const QString nazev = NahraditUvozovky(cist(radek, p.nazevStary).asText());
        if (nazev.isEmpty()) continue;
        q.Close();
        q.ParamByName(QStringLiteral("cislo")).Value = celeCislo(cist(radek, p.cislo));
        q.ParamByName(QStringLiteral("nazev")).Value = nazev;
        q.Open();
        if (!q.IsEmpty()) return true;
    }
    return false;
}

int OveritKontakty(ImportSource &source) { return source.rowCount(QStringLiteral("Zakaznici")); }

Vysledek Importovat(Druh druh, TDM &dm, ImportSource &items, ImportSource *contacts, const Moznosti &moznosti,
                    const Prubeh &prubeh)
{
    Beh beh(druh, dm, moznosti, prubeh);
    const PopisImportu &p = beh.popisDruhu();
    OveritPolozky(items, druh);
    if (!moznosti.jenPolozky) {
        if (!contacts) throw SourceError(SourceFailure::NoContacts, {}, QStringLiteral("No contacts file is given"));
        OveritKontakty(*contacts);
    }

    QString &mode = rezim(druh);
    db::Query &list = seznam(dm, p.seznam);
    db::Connection &c = dm.ADOConnectionDatabaze;
    struct Obnova {
        TDM &dm;
        Druh druh;
        QString &mode;
        std::vector<std::unique_ptr<db::ControlsHeld>> held;
        bool seznamCerstvy = false;   // the list was read again after the last row went in
        ~Obnova()
        {
            mode.clear();
            miniatury(druh) = true;
            if (!seznamCerstvy) obnovitSeznam(dm, popis(druh).seznam, true);
            for (Seznam s : {Seznam::Pujceni, Seznam::Rezervace, Seznam::Kontakty}) obnovitSeznam(dm, s, false);
            held.clear();
        }
    } obnova{dm, druh, mode, {}};
    for (db::Query *q : {&list, &dm.ADOQueryPujceni, &dm.ADOQueryRezervace, &dm.ADOQueryKontakty})
        obnova.held.push_back(std::make_unique<db::ControlsHeld>(*q));
    mode = QStringLiteral("edit");

    c.BeginTrans();
    try {
        beh.polozky(items);
        if (!moznosti.jenPolozky) {
            beh.vazane(items, "Pujceni", "Pujceni", p.pujceni, beh.vysledek().vypujcky, true);
            beh.vazane(items, "Rezervace", "Rezervace", p.rezervace, beh.vysledek().rezervace, true);
            beh.vazane(*contacts, "Zakaznici", "Kontakty", p.kontakty, beh.vysledek().kontakty, false);
        }
        if (moznosti.naplnitCiselniky) {
            obnovitSeznam(dm, p.seznam, true);
            beh.ciselniky();
        }
        if (beh.denik()) beh.denik()->predPotvrzenim();
        c.CommitTrans();
        // The code-list pass read the list again with its own statement: it shows every row.
        obnova.seznamCerstvy = moznosti.naplnitCiselniky && list.Active();
    } catch (...) {
        try {
            c.RollbackTrans();
        } catch (...) {
        }
        if (beh.denik()) beh.denik()->zahodit();
        throw;
    }
    if (beh.denik())
        for (const QString &f : beh.denik()->poPotvrzeni()) beh.vysledek().chybneObaly << f;
    return beh.vysledek();
}

} // namespace StarsiKatalog
