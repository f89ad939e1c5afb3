/*
 * Picks default or saved layouts for two grids and works out one set of sizes for them. It starts
 * from the side's defaults, lets a layout file override them, and ends by giving both grids the
 * same slide size.
 */
#include "mainwindow/NahledDoku.h"

#include "mainwindow/SekceRozlozeni.h"

using VychoziRozlozeni::Strana;

namespace NahledDoku {

VychoziRozlozeni::RozmeryNahledu rozlozit(Strana strana, QSize dok, const QString &soubor, KartovaMrizka &filmy,
                                          KartovaMrizka &knihy)
{
    VychoziRozlozeni::RozmeryNahledu r = VychoziRozlozeni::rozmeryNahledu(strana, dok);
    if (soubor.isEmpty()) {
        VychoziRozlozeni::pouzit(filmy, strana);
        VychoziRozlozeni::pouzit(knihy, strana);
    } else {
        const bool dole = strana == Strana::Dole;
        const auto a = SekceRozlozeni::NacistRozlozeniNahledu(soubor, filmy, dole ? QStringLiteral("GridNahledB.") : QStringLiteral("GridNahledLR."));
        const auto b = SekceRozlozeni::NacistRozlozeniNahledu(soubor, knihy, dole ? QStringLiteral("GridNahledKnihyB.") : QStringLiteral("GridNahledKnihyLR."));
        // A file sets the panel and the cards; the docked sides keep the dock as it is.
        if (strana != Strana::Plovouci)
            r.sirkaDoku.reset(), r.vyskaDoku.reset();
        // The entry read for knihy wins and the one for filmy serves only when knihy has none. An
        // entry with a zero width or height changes nothing, even if the other one is complete.
        if (const auto &h = b ? b : a; h && h->vyska > 0 && h->sirka > 0) {
            r.panel = QSize(h->sirka, h->vyska);
            r.velikostSlidu = h->vyska;
        }
    }
    filmy.setVelikostSlidu(r.velikostSlidu);
    knihy.setVelikostSlidu(r.velikostSlidu);
    return r;
}

} // namespace NahledDoku
