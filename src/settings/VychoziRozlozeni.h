#pragma once
// The built-in card layouts of the films and books list grids and of the two preview grids,
// and the sizes of the preview dock for each side it can stand at. Applied without any
// window: at start when no layout file is remembered, when the preview dock moves, and by
// the slide designer's default command.
#include "mainwindow/GridColumns.h"

#include <QSize>
#include <optional>

namespace VychoziRozlozeni {

// Where the preview dock stands.
enum class Strana { Dole, Bok, Plovouci };

// What the default layout does to a column's caption place, alignment, wrapping and text.
enum class Titulek { Vlevo, Nahore, BezeZmeny };
enum class Zarovnani { BezeZmeny, Vlevo, Vpravo };
enum class ViceRadku { BezeZmeny, Ano, Ne };
enum class TextTitulku { BezeZmeny, Prazdny, PopisDvojtecka };

// One column's place on the card.
struct Umisteni {
    const char *sloupec; // component name, matched without regard to case
    QRect meze;
    Titulek titulek;
    Zarovnani zarovnani = Zarovnani::BezeZmeny;
    ViceRadku viceRadku = ViceRadku::BezeZmeny;
    TextTitulku text = TextTitulku::BezeZmeny;
};

// The placements of one grid ("DBGridDatabaze", "DBGridDatabazeKnihy", "GridNahled",
// "GridNahledKnihy"); the side matters for the preview grids only (floating is laid out as
// a side). Empty for any other grid.
QList<Umisteni> umisteni(const QString &mrizka, Strana strana = Strana::Bok);

// The sizes of the preview for a side: the dock's width or height where the side fixes it,
// the panel holding the preview grids, and their card height. `dok` is the dock's size
// before it is changed (the bottom panel follows the dock's width).
struct RozmeryNahledu {
    std::optional<int> sirkaDoku, vyskaDoku;
    QSize panel;
    int velikostSlidu = 0;
};
RozmeryNahledu rozmeryNahledu(Strana strana, QSize dok);

// The card height of the list grids' default layout.
constexpr int kVelikostSlidu = 150;

// Lays the grid out by its default placements: the list grids get the card height 150, the
// preview grids the side's card height. Returns the number of columns placed.
int pouzit(KartovaMrizka &mrizka, Strana strana = Strana::Bok);

} // namespace VychoziRozlozeni
