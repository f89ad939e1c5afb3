#pragma once
// Everything the statistics window shows, computed without a window: the figures of the lists as
// they are filtered now, the distributions of chosen columns, the rankings and the code-list sizes.
// Counted through queries of its own, so no list of DM moves, reopens or loses its statement.
#include "database/Statistika.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class TDM;

// One row of a distribution grid or of a code-list grid.
struct RadekRozdeleni {
    QString nazev;
    int pocet = 0;
    bool operator==(const RadekRozdeleni &) const = default;
};

// The distribution grids, in the order they are filled: the films list's, then the books list's.
struct PopisRozdeleni {
    const char *stranka;     // the page that shows it
    const char *mrizka;      // its grid
    SeznamDM seznam;
    bool poradi;             // one row per title (a ranking), else grouped by value
    const char *sloupec;     // the grouped or counted column
    const char *prazdna;     // grouped: the name of empty values; ranking: the title column
    bool hvezdy;             // the name column is an own rating drawn as stars
};
constexpr int PocetRozdeleni = 13;
extern const std::array<PopisRozdeleni, PocetRozdeleni> Rozdeleni;

// The distribution grids of one list (films or books), in table order, from one read of the rows
// it shows. Grouped: values equal when upper-cased form one group, wherever the rows stand; empty
// values count under the grid's empty name; a group takes the spelling of its most recently added
// row. Ranking: every row, its title and the counted column as a whole number (empty is 0). Both
// largest count first, equal counts by name.
std::vector<QList<RadekRozdeleni>> SpocitatRozdeleni(TDM &dm, SeznamDM s);
// One grid of those on its own: grouped by `sloupec` with empty values named `prazdna`, or a
// ranking of every row's `titul` by `sloupec`.
QList<RadekRozdeleni> NaplnitRozdeleni(TDM &dm, SeznamDM s, const char *sloupec, const char *prazdna);
QList<RadekRozdeleni> NaplnitPoradi(TDM &dm, SeznamDM s, const char *sloupec, const char *titul);
// A bar column's maximum: the first (largest) count, 100 when that is 0 or there is no row.
int MaximumPruhu(const QList<RadekRozdeleni> &radky);

// The code lists of the films (17) and the books (20), each whole table counted, named by the
// language file and sorted by name.
QList<RadekRozdeleni> VelikostiCiselniku(TDM &dm, bool knihy);
// The tables those sizes count, in the order they are counted.
QStringList TabulkyCiselniku(bool knihy);

struct UdajeStatistik {
    StatistikaKatalogu katalog;
    QString verze;                                          // schema version of the catalogue
    std::array<QList<RadekRozdeleni>, PocetRozdeleni> rozdeleni;
    QList<RadekRozdeleni> ciselnikyFilmu, ciselnikyKnih;
};

// The number of steps SpocitatUdajeStatistik reports through `krok`.
int PocetKrokuStatistik();
// The whole computation for the open catalogue at `cesta`. Throws db::DbError naming what failed.
UdajeStatistik SpocitatUdajeStatistik(TDM &dm, const QString &cesta, int upozornitPoDnech,
                                      const std::function<void()> &krok = {});

// An average amount in ten-thousandths: the quotient rounded to the nearest, ties to even.
qint64 PrumernaCastka(qint64 soucet, qint64 pocet);

// The units of the two rating kinds (settings), shown after the average ratings.
struct JednotkyHodnoceni {
    QString filmy, knihy;
};
// The text of every value label of the window by its name ("LabelPocetFilmuNO", "LabelDatabaze"...).
// Without figures (no catalogue open) every value is empty but the unit-only texts.
QList<std::pair<QString, QString>> TextyStatistik(const UdajeStatistik *udaje, const JednotkyHodnoceni &jednotky);
