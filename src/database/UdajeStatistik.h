#pragma once
// Everything the statistics window shows, computed without a window: the figures of the lists as
// they are filtered now, the distributions of chosen columns, the rankings and the code-list sizes.
// Counted through queries of its own, so no list of DM moves, reopens or loses its statement.
#include "database/Statistika.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QByteArrayView>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDM;
namespace db { class Connection; }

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

// The titles of a list's rows in one block of UTF-8: a million titles cost their bytes, not a
// million strings.
struct TitulySeznamu {
    std::string text;
    std::vector<quint32> zacatky{0};   // row i is text[zacatky[i], zacatky[i + 1])
    int size() const { return int(zacatky.size()) - 1; }
    QString titul(int i) const
    {
        return QString::fromUtf8(text.data() + zacatky[size_t(i)], qsizetype(zacatky[size_t(i) + 1] - zacatky[size_t(i)]));
    }
    void pridat(QByteArrayView titul)
    {
        text.append(titul.data(), size_t(titul.size()));
        zacatky.push_back(quint32(text.size()));
    }
};

// The rows of one distribution grid: the groups of a grouped grid, or a ranking that refers to
// its list's titles instead of copying them (the two rankings of a list share them).
class RadkyRozdeleni {
public:
    RadkyRozdeleni() = default;
    RadkyRozdeleni(QList<RadekRozdeleni> skupiny);
    // Row r is title poradi[r] with count pocty[poradi[r]].
    RadkyRozdeleni(std::shared_ptr<const TitulySeznamu> tituly, std::vector<qint32> pocty, std::vector<quint32> poradi);
    int size() const { return d ? (d->tituly ? int(d->poradi.size()) : int(d->skupiny.size())) : 0; }
    bool isEmpty() const { return size() == 0; }
    QString nazev(int r) const { return d->tituly ? d->tituly->titul(int(d->poradi[size_t(r)])) : d->skupiny[r].nazev; }
    int pocet(int r) const { return d->tituly ? d->pocty[d->poradi[size_t(r)]] : d->skupiny[r].pocet; }
    // Row r, or an empty row past the end.
    RadekRozdeleni value(int r) const { return r >= 0 && r < size() ? RadekRozdeleni{nazev(r), pocet(r)} : RadekRozdeleni{}; }
    QList<RadekRozdeleni> radky() const;

private:
    // Shared by the copies: a window's grid and the figures it came from hold one ranking once.
    struct Data {
        QList<RadekRozdeleni> skupiny;
        std::shared_ptr<const TitulySeznamu> tituly;
        std::vector<qint32> pocty;
        std::vector<quint32> poradi;
    };
    std::shared_ptr<const Data> d;
};

// One grid filled on its own over the rows list `s` of DM shows, through the list's connection:
// grouped by `sloupec` with empty values named `prazdna`, or a ranking of every row's `titul` by
// `sloupec`. Grouped: values equal when upper-cased form one group, wherever the rows stand;
// empty values count under the grid's empty name; a group takes the spelling of its most
// recently added row. Ranking: every row, its title and the counted column as a whole number
// (empty is 0). Both largest count first, equal counts by name under the catalogue's collation.
QList<RadekRozdeleni> NaplnitRozdeleni(TDM &dm, SeznamDM s, const char *sloupec, const char *prazdna);
QList<RadekRozdeleni> NaplnitPoradi(TDM &dm, SeznamDM s, const char *sloupec, const char *titul);
// A bar column's maximum: the first (largest) count, 100 when that is 0 or there is no row.
int MaximumPruhu(const QList<RadekRozdeleni> &radky);
int MaximumPruhu(const RadkyRozdeleni &radky);

// The code lists of the films (17) or the books (20): each whole table counted through
// `spojeni`, named by `nazvy` (NazvyCiselniku, in table order) and sorted by name.
QList<RadekRozdeleni> VelikostiCiselniku(db::Connection &spojeni, bool knihy, const QStringList &nazvy);
// Their names from the language file, in table order.
QStringList NazvyCiselniku(bool knihy);
// The tables those sizes count, in the order they are counted.
QStringList TabulkyCiselniku(bool knihy);

struct UdajeStatistik {
    StatistikaKatalogu katalog;
    QString verze;                                          // schema version of the catalogue
    std::array<RadkyRozdeleni, PocetRozdeleni> rozdeleni;
    QList<RadekRozdeleni> ciselnikyFilmu, ciselnikyKnih;
};

// What the computation needs of DM, the settings and the language file, taken on the window's
// thread; the computation itself then runs on any thread.
struct ZadaniUdajuStatistik {
    ZadaniStatistiky katalog;
    QString verze;
    PosledniZaloha zaloha;
    QStringList nazvyCiselnikuFilmu, nazvyCiselnikuKnih;
};
ZadaniUdajuStatistik ZadatUdajeStatistik(TDM &dm, const QString &cesta, int upozornitPoDnech);

// How far SpocitatUdajeStatistik has come, out of this many.
constexpr int KrokuStatistik = 1000;
// The whole computation, the engine grouping and ordering: through read-only connections of
// its own (Connection::OpenReader), a few pieces at a time. `postup` runs on a computing thread
// after each piece with the steps done so far. Throws db::DbError naming what failed, or when
// `*zruseno` turned true meanwhile.
UdajeStatistik SpocitatUdajeStatistik(const ZadaniUdajuStatistik &zadani, const std::atomic<bool> *zruseno = nullptr,
                                      const std::function<void(int hotovo)> &postup = {});
// The same for the open catalogue at `cesta`, waited for.
UdajeStatistik SpocitatUdajeStatistik(TDM &dm, const QString &cesta, int upozornitPoDnech);

// An average amount in ten-thousandths: the quotient rounded to the nearest, ties to even.
qint64 PrumernaCastka(__int128 soucet, qint64 pocet);

// The units of the two rating kinds (settings), shown after the average ratings.
struct JednotkyHodnoceni {
    QString filmy, knihy;
};
// The text of every value label of the window by its name ("LabelPocetFilmuNO", "LabelDatabaze"...).
// Without figures (no catalogue open) every value is empty but the unit-only texts.
QList<std::pair<QString, QString>> TextyStatistik(const UdajeStatistik *udaje, const JednotkyHodnoceni &jednotky);
