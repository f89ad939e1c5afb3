#pragma once
// The columns of the eight list grids as the main window is designed.
#include "mainwindow/GridColors.h"

#include <QList>
#include <QString>
#include <Qt>

enum class DruhSloupce { Text, Memo, CheckBox, Progress, Rate, Graphic };

struct SloupecMrizky {
    QString jmeno;  // component name, the key of its title
    QString pole;   // FieldName
    QString titulek;
    DruhSloupce druh = DruhSloupce::Text;
    bool viditelny = true;
    int sirka = 0; // 0: the grid's default width
    Qt::Alignment zarovnani = Qt::AlignLeft | Qt::AlignVCenter;
    bool zalamovat = false; // aligned to the top with word wrap
    bool maskovany = false; // shown as a fixed mask
};

namespace GridColumns {

constexpr int kVychoziSirka = 80;

// Component-name prefix of a grid's columns ("" for the films grid).
QString predpona(GridColors::Mrizka m);
// The table a grid's list reads.
QString tabulka(GridColors::Mrizka m);
// Columns in design order, titled by field name until the texts are applied.
QList<SloupecMrizky> navrh(GridColors::Mrizka m);

} // namespace GridColumns
