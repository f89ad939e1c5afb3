/*
 * Turns grid layouts into INI entries and back. Zapsat and Cist deal in plain lists of whole
 * numbers; the table and slide functions collect those numbers from a grid or put them onto it.
 * Storing builds one row per column, hands the rows to Zapsat and then flushes the file; loading
 * goes through Cist, for tables with a further check of the values in CistTabulku. An entry's
 * index is the column's place in the collection, not on the screen, so both directions rely on the
 * same collection order.
 */
#include "mainwindow/SekceRozlozeni.h"

#include "mainwindow/ListGrid.h"
#include "platform/IniFile.h"

#include <QHeaderView>
#include <algorithm>

namespace SekceRozlozeni {

QString JmenoSekce(const QString &predpona) { return predpona + QStringLiteral("Layout"); }

void Zapsat(IniFile &ini, const QString &predpona, const QList<QList<int>> &sloupce)
{
    const QString sekce = JmenoSekce(predpona);
    // Entries past the new count are not removed from the section; the count is what keeps Cist
    // from reading them.
    ini.WriteInteger(sekce, QStringLiteral("ColumnsCount"), int(sloupce.size()));
    for (int i = 0; i < sloupce.size(); ++i) {
        QStringList hodnoty;
        for (const int v : sloupce.at(i))
            hodnoty.append(QString::number(v));
        ini.WriteString(sekce, QStringLiteral("Column%1").arg(i), hodnoty.join(QLatin1Char(';')));
    }
}

QList<std::optional<QList<int>>> Cist(const IniFile &ini, const QString &predpona, int pocetSloupcu, int pocetHodnot)
{
    const QString sekce = JmenoSekce(predpona);
    // Held at both ends: a negative count must not become a list size, and one above pocetSloupcu
    // would give the callers indexes their columns do not have.
    const int n = std::clamp(ini.ReadInteger(sekce, QStringLiteral("ColumnsCount"), pocetSloupcu), 0, pocetSloupcu);
    QList<std::optional<QList<int>>> vysledek(n);
    for (int i = 0; i < n; ++i) {
        const QString text = ini.ReadString(sekce, QStringLiteral("Column%1").arg(i), QString());
        // The separator is chosen for each entry: "0,1,0,2,80" has no semicolon and splits at its
        // commas into five values. A missing entry gives a single empty part, which fails the
        // count of five or nine.
        const QChar oddelovac = text.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
        const QStringList casti = text.split(oddelovac);
        if (casti.size() != pocetHodnot)
            continue;
        QList<int> hodnoty;
        bool cele = true;
        for (const QString &c : casti) {
            // toInt sets the flag anew on each call, so the loop has to stop at the first bad
            // value or a later good one would hide it.
            hodnoty.append(c.trimmed().toInt(&cele));
            if (!cele)
                break;
        }
        if (cele)
            vysledek[i] = hodnoty;
    }
    return vysledek;
}

QList<std::optional<SloupecTabulky>> CistTabulku(const IniFile &ini, const QString &predpona, int pocetSloupcu)
{
    const auto nul = [](int v) { return v == 0 || v == 1; };
    QList<std::optional<SloupecTabulky>> vysledek;
    for (const std::optional<QList<int>> &z : Cist(ini, predpona, pocetSloupcu, kHodnotTabulky)) {
        if (!z || !nul(z->at(0)) || !nul(z->at(1)) || !nul(z->at(2)) || z->at(3) < 0 || z->at(3) >= pocetSloupcu
            || z->at(4) < 1) {
            // A refused entry still takes its place in the list, because the index is what names
            // the column. With 7 columns "0;1;1;1;80" passes as ascending, visible, sorted, at
            // position 1 and 80 wide, while position 7 is refused.
            vysledek.append(std::nullopt);
            continue;
        }
        vysledek.append(SloupecTabulky{z->at(0) == 1, z->at(1) == 1, z->at(2) == 1, z->at(3), z->at(4)});
    }
    return vysledek;
}

bool UlozitRozlozeniTabulky(const QString &soubor, const ListGrid &grid, const QString &predpona)
{
    QList<QList<int>> radky;
    const QHeaderView *h = grid.horizontalHeader();
    for (int i = 0; i < grid.pocetSloupcu(); ++i) {
        const SloupecMrizky &s = grid.sloupec(i);
        const auto znacka = grid.znackaRazeni(s.pole);
        const bool skryty = !grid.jeViditelny(i);
        const int sirka = grid.sirkaSloupce(i);
        // A column without a sort mark is stored with 0 for both the sort kind and the sorted
        // flag; the position is the one on the screen.
        radky.append({znacka && znacka->smer == QLatin1String("DESC") ? 1 : 0, skryty ? 0 : 1, znacka ? 1 : 0,
                      h->visualIndex(i), sirka});
    }
    IniFile ini(soubor);
    Zapsat(ini, predpona, radky);
    return ini.UpdateFile();
}

void NacistRozlozeniTabulky(const QString &soubor, ListGrid &grid, const QString &predpona)
{
    // The temporary file object lives until the call has returned, so the reference stays valid
    // throughout.
    NacistRozlozeniTabulky(IniFile(soubor), grid, predpona);
}

void NacistRozlozeniTabulky(const IniFile &ini, ListGrid &grid, const QString &predpona)
{
    const int n = grid.pocetSloupcu();
    const QList<std::optional<SloupecTabulky>> zaznamy = CistTabulku(ini, predpona, n);
    QHeaderView *h = grid.horizontalHeader();

    // Order by the stored positions; a column without a usable entry keeps its place, and
    // a position given twice goes to the column earlier in the collection.
    struct Misto { int pozice, zdroj, sloupec; };
    QList<Misto> poradi;
    for (int i = 0; i < n; ++i) {
        const bool ma = i < zaznamy.size() && zaznamy.at(i);
        // The second key is 0 for a stored position and 1 for a column's present one, so on a tie
        // the stored one goes first. With A, B, C shown in that order and an entry just for C at
        // position 0, the keys are A (0,1), B (1,1), C (0,0) and the order becomes C, A, B.
        poradi.append({ma ? zaznamy.at(i)->pozice : h->visualIndex(i), ma ? 0 : 1, i});
    }
    std::stable_sort(poradi.begin(), poradi.end(), [](const Misto &a, const Misto &b) {
        return std::tie(a.pozice, a.zdroj) < std::tie(b.pozice, b.zdroj);
    });
    const bool zamknout = grid.zamknoutSloupce();
    grid.setZamknoutSloupce(false); // the layout itself may place the fixed columns
    // Places are filled from the left, so a move to v comes from its right and leaves the finished
    // places alone. It also shifts the sections between, which is why visualIndex is asked again
    // at each step.
    for (int v = 0; v < n; ++v)
        if (h->visualIndex(poradi.at(v).sloupec) != v)
            h->moveSection(h->visualIndex(poradi.at(v).sloupec), v);
    grid.setZamknoutSloupce(zamknout);

    for (int i = 0; i < zaznamy.size(); ++i) {
        if (!zaznamy.at(i))
            continue;
        grid.nastavitSirku(i, zaznamy.at(i)->sirka);
        grid.setViditelny(i, zaznamy.at(i)->viditelny);
    }
    // A layout that hides every column would leave nothing to show it again by.
    bool nektery = false;
    for (int i = 0; i < n && !nektery; ++i)
        nektery = grid.jeViditelny(i);
    if (!nektery)
        for (int i = 0; i < n; ++i)
            grid.setViditelny(i, true);
}

bool UlozitRozlozeniSlidu(const QString &soubor, KartovaMrizka &grid, const QString &predpona, QSize velikost)
{
    QList<QList<int>> radky;
    for (const SloupecMrizky &s : grid.sloupceKarty()) {
        const QRect &m = s.slide.meze;
        const int zarovnani = s.zarovnani & Qt::AlignRight ? 1 : s.zarovnani & Qt::AlignHCenter ? 2 : 0;
        // The grid's card size and the two extents are repeated in each row, so that any one entry
        // that survives is enough to restore them.
        radky.append({m.height(), m.width(), m.left(), m.top(), s.slide.titulekNahore ? 1 : 0, zarovnani,
                      grid.velikostSlidu(), velikost.width(), velikost.height()});
    }
    IniFile ini(soubor);
    Zapsat(ini, predpona, radky);
    return ini.UpdateFile();
}

std::optional<HodnotyMrizky> NacistRozlozeniSlidu(const QString &soubor, KartovaMrizka &grid, const QString &predpona)
{
    const IniFile ini(soubor);
    QList<SloupecMrizky> &sloupce = grid.sloupceKarty();
    const auto zaznamy = Cist(ini, predpona, int(sloupce.size()), kHodnotSlidu);
    std::optional<HodnotyMrizky> posledni;
    for (int i = 0; i < zaznamy.size(); ++i) {
        if (!zaznamy.at(i))
            continue;
        const QList<int> &v = *zaznamy.at(i);
        if (v[0] < 0 || v[1] < 0)
            continue; // a field with a negative size would never be drawn
        SloupecMrizky &s = sloupce[i];
        // The entry starts with the height, QRect with the left edge: "20;100;5;40" and so on
        // becomes QRect(5, 40, 100, 20).
        s.slide.meze = QRect(v[2], v[3], v[1], v[0]);
        s.slide.titulekNahore = v[4] == 1;
        const Qt::Alignment vodorovne = v[5] == 1 ? Qt::AlignRight : v[5] == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        s.zarovnani = vodorovne | Qt::AlignVCenter;
        posledni = HodnotyMrizky{v[6], v[7], v[8]};
    }
    // The columns were changed directly through the list's reference, so the grid is told once at
    // the end, even when no entry was applied.
    grid.kartyZmeneny();
    return posledni;
}

void OpravitRozlozeniHercu(IniFile &ini)
{
    const QString sekce = JmenoSekce(QStringLiteral("DBGridHerci."));
    // The count is compared as text, so a missing section reads as an empty string and is written
    // too. With a count of 7 the entries stay as they are, whatever they hold. Flushing is left to
    // the caller.
    if (ini.ReadString(sekce, QStringLiteral("ColumnsCount"), QString()) == QLatin1String("7"))
        return;
    ini.WriteString(sekce, QStringLiteral("ColumnsCount"), QStringLiteral("7"));
    static const char *const sloupce[] = {"0;0;0;0;80", "0;1;1;1;80", "0;1;0;2;80", "0;1;0;3;80",
                                          "0;1;0;4;80", "0;1;0;5;79", "0;1;0;6;80"};
    for (int i = 0; i < 7; ++i)
        ini.WriteString(sekce, QStringLiteral("Column%1").arg(i), QString::fromLatin1(sloupce[i]));
}

} // namespace SekceRozlozeni
