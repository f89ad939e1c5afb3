#pragma once
// Query state of the seven lists of the main window and the one rule that
// turns it into the SQL text of a list.
#include <QString>
#include <array>

enum class Seznam { Filmy = 0, Herci, Kontakty, Pujceni, Rezervace, Knihy, Autori };
constexpr int PocetSeznamu = 7;
constexpr int PocetPoliRazeni = 6;

// Fixed facts of one list.
struct PopisSeznamu {
    const char *tabulka;           // table of the list's query
    const char *klic;              // key part G of the settings keys
    const char *mrizka;            // grid of the main window
    const char *dotaz;             // list query of DM
    const char *prefix;            // prefix of the grid's column names
    const char *zalozka;           // list name: key of section "MAINFORM"
    const char *vychoziRazeni;     // default first sort field (ascending)
    const char *vychoziSloupecFiltru;
    bool priznaky;                 // films and books carry the flag piece
};
const PopisSeznamu &Popis(Seznam s);
Seznam SeznamPodleIndexu(int index);   // 0..6
inline int IndexSeznamu(Seznam s) { return static_cast<int>(s); }

struct PolozkaRazeni {
    QString pole;   // FieldName of a column of the list's table
    QString smer;   // "ASC" or "DESC"
    bool aktivni() const { return !pole.isEmpty() && !smer.isEmpty(); }
    bool operator==(const PolozkaRazeni &) const = default;
};
using PoleRazeniT = std::array<PolozkaRazeni, PocetPoliRazeni>;

struct StavSeznamu {
    PoleRazeniT PoleRazeni;
    QString KlauzuleRazeni;        // empty or " ORDER BY ..."
    QString SloupecFiltru;         // column of the quick letter filter
    QString PismenoFiltru;         // caption of the checked quick-filter button
    QString FiltrPismene;
    QString FiltrPanelu;
    QString FiltrPodrobny;
    QString FiltrPriznaku;         // films and books only
    QString VzorPriznaku = QStringLiteral("________");
    // The thumbnails' staleness is Databaze::ObnovitMiniatury / ObnovitMiniaturyKnihy.
};

struct TStavDotazu {
    std::array<StavSeznamu, PocetSeznamu> seznamy;
    StavSeznamu &operator[](Seznam s) { return seznamy[IndexSeznamu(s)]; }
    const StavSeznamu &operator[](Seznam s) const { return seznamy[IndexSeznamu(s)]; }
};

// The program-wide state; lives from start to exit, whether or not a catalogue is open.
extern TStavDotazu StavDotazu;

// " ORDER BY " + the active pairs in pair order joined by ", "; empty when none is active.
QString SestavitRazeni(const PoleRazeniT &pole);
void SestavitRazeni(Seznam s);   // rebuilds StavDotazu[s].KlauzuleRazeni

QString SestavitDotaz(Seznam s, const StavSeznamu &stav);
QString SestavitDotaz(Seznam s);  // from StavDotazu

// A value put between the double quotes of a text literal: every double quote doubled.
QString TextDoSQL(const QString &hodnota);

// The quick letter piece: rows whose column begins with the letter (the engine's LIKE).
QString FiltrPismene(const QString &sloupec, const QString &pismeno);

// A click on the header of the column of field `pole`, Ctrl held or not: a plain click
// reverses a single sort (taking the clicked column) or a sorted column of a longer one,
// a Ctrl click adds an unsorted column. False when the click does not act.
bool KliknutiNaZahlavi(PoleRazeniT &razeni, const QString &pole, bool ctrl);

// Whether a statement of the SQL box reads the list's table: "from", one blank and the
// table's whole name, without regard to case ("from seznamknih" is not the films table).
bool PrikazNaSeznam(const QString &prikaz, Seznam s);

// The flag piece from the pressed pattern ("1" pressed, "_" not): one LIKE term a pressed
// flag, all required ("AND", also for an unknown method) or any ("OR"); empty for none.
QString FiltrPriznaku(const QString &vzor, const QString &metoda);
