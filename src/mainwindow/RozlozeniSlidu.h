#pragma once
// Card layouts read from a slide layout file (".fdc", ".bdc", ".hpc", ".vpc"): one INI section
// per grid, "<prefix>Layout", with "ColumnsCount" and "Column<i>" = nine whole numbers joined
// by ";": the field's height, width, left and top on the card, its caption place (0 left,
// 1 above), its alignment (0 left, 1 right, 2 centred), then the grid's card height, width
// and height.
#include "mainwindow/GridColumns.h"

#include <QString>
#include <optional>

namespace RozlozeniSlidu {

struct HodnotyMrizky {
    int velikostSlidu = 0, sirka = 0, vyska = 0;
};

// Applies the section's complete entries to the grid's columns by index; an entry that is
// not nine whole numbers leaves its column alone. Returns the grid values of the last entry
// applied, none when no entry was.
std::optional<HodnotyMrizky> nacist(const QString &soubor, const QString &predpona, KartovaMrizka &mrizka);

} // namespace RozlozeniSlidu
