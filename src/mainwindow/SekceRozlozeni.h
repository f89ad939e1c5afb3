#pragma once
// Grid layouts kept as INI sections ("<prefix>Layout"): "ColumnsCount" and one entry
// "Column<i>" per column in the column collection's order, the values as whole numbers.
// Table entries hold five values: sort kind (0 ascending, 1 descending), visible, sorted,
// display position and width. Slide entries hold nine: the field's height, width, left and
// top on the card, caption place (0 left, 1 above), alignment (0 left, 1 right, 2 centred),
// then the grid's card size, width and height.
// Entries are written with ";" and read with ";" or "," (files made under another list
// separator). An entry that is damaged is skipped and its column keeps what it has.
#include "mainwindow/GridColumns.h"

#include <QList>
#include <QString>
#include <optional>

class IniFile;
class ListGrid;

namespace SekceRozlozeni {

constexpr int kHodnotTabulky = 5;
constexpr int kHodnotSlidu = 9;

QString JmenoSekce(const QString &predpona);

// Writes the section; the caller flushes the file.
void Zapsat(IniFile &ini, const QString &predpona, const QList<QList<int>> &sloupce);
// The entries of columns 0 .. min(ColumnsCount, pocetSloupcu) - 1 (ColumnsCount defaults to
// pocetSloupcu); none where the entry is missing or is not pocetHodnot whole numbers.
QList<std::optional<QList<int>>> Cist(const IniFile &ini, const QString &predpona, int pocetSloupcu,
                                      int pocetHodnot);

struct SloupecTabulky {
    bool sestupne = false;
    bool viditelny = true;
    bool serazeny = false;
    int pozice = 0;
    int sirka = GridColumns::kVychoziSirka;
};
// Table entries checked against the grid: a sort kind, visibility or sorted flag other than
// 0 or 1, a position outside the grid or a width below 1 makes the entry damaged.
QList<std::optional<SloupecTabulky>> CistTabulku(const IniFile &ini, const QString &predpona, int pocetSloupcu);

// Values 7 to 9 of the last slide entry applied.
struct HodnotyMrizky {
    int velikostSlidu = 0, sirka = 0, vyska = 0;
};

// The six operations; each opens the INI file for the call. A table layout never leaves the
// grid without a visible column.
bool UlozitRozlozeniTabulky(const QString &soubor, const ListGrid &grid, const QString &predpona);
void NacistRozlozeniTabulky(const QString &soubor, ListGrid &grid, const QString &predpona);
// The same from a file already read, for several grids in one reading.
void NacistRozlozeniTabulky(const IniFile &ini, ListGrid &grid, const QString &predpona);
bool UlozitRozlozeniSlidu(const QString &soubor, KartovaMrizka &grid, const QString &predpona, QSize velikost);
std::optional<HodnotyMrizky> NacistRozlozeniSlidu(const QString &soubor, KartovaMrizka &grid, const QString &predpona);
// The preview grids keep the same entries as the list grids' slides.
inline bool UlozitRozlozeniNahledu(const QString &soubor, KartovaMrizka &grid, const QString &predpona, QSize velikost)
{
    return UlozitRozlozeniSlidu(soubor, grid, predpona, velikost);
}
inline std::optional<HodnotyMrizky> NacistRozlozeniNahledu(const QString &soubor, KartovaMrizka &grid,
                                                          const QString &predpona)
{
    return NacistRozlozeniSlidu(soubor, grid, predpona);
}

// The actors' grid's section as the program writes it when its column count is not seven.
void OpravitRozlozeniHercu(IniFile &ini);

} // namespace SekceRozlozeni
