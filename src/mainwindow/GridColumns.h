#pragma once
// The columns of the eight list grids as the main window is designed.
#include "mainwindow/GridColors.h"

#include <QFontMetrics>
#include <QList>
#include <QRect>
#include <QString>
#include <Qt>
#include <optional>

enum class DruhSloupce { Text, Memo, CheckBox, Progress, Rate, Graphic };

// Where a column stands on a card of the slide view.
struct SlideSloupce {
    QRect meze{8, 8, 80, 16};   // from the card's top-left corner
    bool titulekNahore = false; // caption above the value, else left of it
    bool viceRadku = false;     // text wraps onto several lines
    std::optional<QString> titulek; // the card's caption; none: the column's title
};

struct SloupecMrizky {
    QString jmeno;  // component name, the key of its title
    QString pole;   // FieldName
    QString titulek;
    DruhSloupce druh = DruhSloupce::Text;
    bool viditelny = true;
    int sirka = 0; // 0: the grid's default width
    bool sirkaDana = false; // a layout, the equal-width command or the user set the width
    Qt::Alignment zarovnani = Qt::AlignLeft | Qt::AlignVCenter;
    bool zalamovat = false; // aligned to the top with word wrap
    bool maskovany = false; // shown as a fixed mask
    SlideSloupce slide;
};

// A grid that can show its rows as cards: the list grids and the preview grids.
class KartovaMrizka {
public:
    virtual ~KartovaMrizka() = default;
    virtual QString jmenoMrizky() const = 0;
    virtual QList<SloupecMrizky> &sloupceKarty() = 0;
    virtual int velikostSlidu() const = 0;
    virtual void setVelikostSlidu(int vyska) = 0;
    // After the columns' card settings changed.
    virtual void kartyZmeneny() = 0;
};

namespace GridColumns {

constexpr int kVychoziSirka = 80;

// Component-name prefix of a grid's columns ("" for the films grid).
QString predpona(GridColors::Mrizka m);
// The table a grid's list reads.
QString tabulka(GridColors::Mrizka m);
// Columns in design order, titled by field name until the texts are applied.
QList<SloupecMrizky> navrh(GridColors::Mrizka m);
// The width a column starts with: its designed width, widened until its caption (beside the
// sort mark) and a typical value of its field are shown whole.
int sirkaPodleObsahu(GridColors::Mrizka m, const SloupecMrizky &s, const QFontMetrics &bunky,
                     const QFontMetrics &zahlavi);
// Columns of the films (books) preview grid, in the order of the data module's preview cells.
QList<SloupecMrizky> navrhNahledu(bool knihy);

} // namespace GridColumns
