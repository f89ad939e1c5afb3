#pragma once
// The rows of a grid at the height the settings give: the grid's font is chosen so that
// accented capitals and descenders are drawn whole within a row of that height.
#include <QFont>

class QTableView;

namespace RadkyMrizky {

// Pixel rows a line of `pismo` needs in a grid row (text centred within a pixel of margin above
// and below, a pixel of grid line):
// the ink of accented capitals and of descenders, not only the font's ascent and descent.
int potrebnaVyska(const QFont &pismo);

// `zaklad` at the largest pixel size, down to a legible least, whose rows fit `vyska`.
QFont pismoProVysku(const QFont &zaklad, int vyska);

// Applies the row height `vyska` to `grid`: its font from `zaklad` by pismoProVysku, and the
// rows `vyska` high, or as high as that font needs where `vyska` is smaller. Returns the row height.
int nastavit(QTableView *grid, const QFont &zaklad, int vyska);

} // namespace RadkyMrizky
