#include "widgets/RadkyMrizky.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace RadkyMrizky {

namespace {

constexpr int kNejmensiPismo = 9;   // pixels; below it a grid is no longer read

int velikostPismaPx(const QFont &f)
{
    if (f.pixelSize() > 0) return f.pixelSize();
    return std::max(1, QFontInfo(f).pixelSize());
}

} // namespace

int potrebnaVyska(const QFont &pismo)
{
    static QHash<QString, int> spocteno;   // measured once for each font
    const QString klic = pismo.key();
    if (const auto i = spocteno.constFind(klic); i != spocteno.constEnd()) return *i;
    const QFontMetrics fm(pismo);
    // Carons and rings rise above many fonts' ascent; the rest of the letters do not.
    const QRect vrsky = fm.tightBoundingRect(QStringLiteral(u"ČŘŠŽĚĎŤŇÁÅÉÍÓÚŮÝ"));
    const QRect spodky = fm.tightBoundingRect(QStringLiteral(u"gjpqyÇĄ"));
    const int nad = std::max(0, -vrsky.top() - fm.ascent());
    const int pod = std::max(0, spodky.bottom() + 1 - fm.descent());
    // The line is centred between a pixel of margin above and below, the grid line under the
    // cell: what stands out on either side needs as much room on the other.
    const int vyska = fm.height() + 2 * std::max(nad, pod) + 3;
    spocteno.insert(klic, vyska);
    return vyska;
}

QFont pismoProVysku(const QFont &zaklad, int vyska)
{
    QFont f = zaklad;
    int px = velikostPismaPx(zaklad);
    f.setPixelSize(px);
    while (px > kNejmensiPismo && potrebnaVyska(f) > vyska)
        f.setPixelSize(--px);
    return f;
}

int nastavit(QTableView *grid, const QFont &zaklad, int vyska)
{
    const QFont f = pismoProVysku(zaklad, vyska);
    if (grid->font() != f) grid->setFont(f);
    const int radek = std::max(vyska, potrebnaVyska(f));
    QHeaderView *h = grid->verticalHeader();
    h->setMinimumSectionSize(std::min(radek, h->minimumSectionSize()));
    h->setDefaultSectionSize(radek);
    return radek;
}

} // namespace RadkyMrizky
