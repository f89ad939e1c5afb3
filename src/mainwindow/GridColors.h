#pragma once
// The colours of one list-grid cell as one pure function of the record's
// state, the colour settings, the row and the selection. The grid's painter
// reads the row, calls barvyBunky and draws what it returns.
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace GridColors {

// The eight list grids; the rules differ between them.
enum class Mrizka { Filmy, Knihy, Herci, HerciFilmy, Autori, Kontakty, Pujceni, Rezervace };

// Settings the painting reads at every paint (section "SETTINGS").
struct Nastaveni {
    bool PouzitLicheRadky = false;
    bool PouzitSudeRadky = false;
    bool ZvyraznitSloupceDleRazeni = false;
    QColor clLicheRadky{0xDD, 0xDD, 0xDD};
    QColor clSudeRadky{0xFF, 0xFF, 0xFF};
    QColor clZvyraznitSloupceDleRazeni{0xF4, 0xF4, 0xF4};
    QColor clVyber{0x87, 0xCD, 0xD6};
    int Novinka = 5;
    QColor clNovinka{0x00, 0x00, 0x00}, clNovinkaPozadi{0xFF, 0xFF, 0xFF};
    QColor clShlednuto{0x00, 0x00, 0x00}, clShlednutoPozadi{0xFF, 0xFF, 0xFF};
    QColor clPujcene{0xFF, 0x00, 0x00}, clPujcenePozadi{0xFF, 0xFF, 0xFF};
    QColor clVyrazeno{0x80, 0x80, 0x80}, clVyrazenoPozadi{0xFF, 0xFF, 0xFF};
    QColor clNalezenyZaznam{0x00, 0x00, 0xFF}, clNalezenyZaznamPozadi{0xFF, 0xFF, 0xFF};
};

// A field of the painted row: nullopt when it cannot be read.
template <class T> using Pole = std::optional<T>;

// What the rules read of the painted row. An invalid date is the empty date.
struct Zaznam {
    Pole<qint64> Id_radku;
    Pole<QDateTime> Datum_porizeni;
    Pole<bool> Shlednuto; // films: Shlednuto, books: Precteno
    Pole<bool> Pujceno;
    Pole<bool> Vyrazeno;
    Pole<QString> Hlavni_role; // actors grid
};

struct Bunka {
    Mrizka mrizka = Mrizka::Filmy;
    int radek = 0;               // position of the painted row, from 0
    bool vybrana = false;        // the cell is selected
    bool prazdna = false;        // the grid marks the cell empty
    Pole<bool> sloupecRazeni = false; // the column is a sort column of the list
    bool seznamMaZaznamy = true; // the grid's list has records
    bool katalogOtevren = true;
    qint64 NalezenyZaznam = 0;
    QString VybranyHerec;        // actors grid
    QDate dnes;                  // today
};

struct Barvy {
    std::optional<QColor> bunka;  // cell colour (stripes, sort columns, chosen actor)
    std::optional<QColor> pozadi; // state background filled over the cell
    std::optional<QColor> text;   // text colour
    // The colour the cell's background is filled with, if any.
    std::optional<QColor> vyplne() const { return pozadi ? pozadi : bunka; }
};

// True when a film or book bought on this date still counts as new.
bool jeNovinka(const QDateTime &datumPorizeni, int novinkaDni, const QDate &dnes);

Barvy barvyBunky(const Nastaveni &n, const Zaznam &z, const Bunka &b);

} // namespace GridColors
