/*
 * Takes a grid's card layout from an INI section in one pass. An entry is split and parsed in full
 * before the column at the same index is changed, so a damaged one has no partial effect.
 */
#include "mainwindow/RozlozeniSlidu.h"

#include "platform/IniFile.h"

namespace RozlozeniSlidu {

std::optional<HodnotyMrizky> nacist(const QString &soubor, const QString &predpona, KartovaMrizka &mrizka)
{
    const IniFile ini(soubor);
    const QString sekce = predpona + QStringLiteral("Layout");
    QList<SloupecMrizky> &sloupce = mrizka.sloupceKarty();
    // A stored count above the grid's own is cut to it, so a count of 12 for 9 columns reads
    // Column0 to Column8; a negative count skips the loop.
    const int n = std::min(ini.ReadInteger(sekce, QStringLiteral("ColumnsCount"), int(sloupce.size())),
                           int(sloupce.size()));
    std::optional<HodnotyMrizky> posledni;
    for (int i = 0; i < n; ++i) {
        const QStringList casti =
            ini.ReadString(sekce, QStringLiteral("Column%1").arg(i), QString()).split(QLatin1Char(';'));
        if (casti.size() != 9)
            continue;
        int v[9];
        bool cele = true;
        for (int k = 0; k < 9 && cele; ++k)
            v[k] = casti.at(k).trimmed().toInt(&cele);
        if (!cele)
            continue;
        SloupecMrizky &s = sloupce[i];
        s.slide.meze = QRect(v[2], v[3], v[1], v[0]);
        s.slide.titulekNahore = v[4] == 1;
        const Qt::Alignment vodorovne = v[5] == 1 ? Qt::AlignRight : v[5] == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
        s.zarovnani = vodorovne | Qt::AlignVCenter;
        posledni = HodnotyMrizky{v[6], v[7], v[8]};
    }
    mrizka.kartyZmeneny();
    return posledni;
}

} // namespace RozlozeniSlidu
