/*
 * Holds the search and actor's films state that the list grids share, and copies the colour
 * settings from the global settings object into the grids' own structure.
 */
#include "mainwindow/GridState.h"

#include "settings/Nastaveni.h"

namespace ListGrids {
qint64 NalezenyZaznam = 0;
TStavFilmuHerce StavFilmuHerce;

GridColors::Nastaveni BarvyZNastaveni()
{
    // Copied field by field on each call, so a changed setting is seen at the next call; a field
    // added to the target needs its own line here.
    const NastaveniProgramu &n = Nastaveni;
    GridColors::Nastaveni b;
    b.PouzitLicheRadky = n.PouzitLicheRadky;
    b.PouzitSudeRadky = n.PouzitSudeRadky;
    b.ZvyraznitSloupceDleRazeni = n.ZvyraznitSloupceDleRazeni;
    b.clLicheRadky = n.clLicheRadky;
    b.clSudeRadky = n.clSudeRadky;
    b.clZvyraznitSloupceDleRazeni = n.clZvyraznitSloupceDleRazeni;
    b.clVyber = n.clVyber;
    b.Novinka = n.Novinka;
    b.clNovinka = n.clNovinka;
    b.clNovinkaPozadi = n.clNovinkaPozadi;
    b.clShlednuto = n.clShlednuto;
    b.clShlednutoPozadi = n.clShlednutoPozadi;
    b.clPujcene = n.clPujcene;
    b.clPujcenePozadi = n.clPujcenePozadi;
    b.clVyrazeno = n.clVyrazeno;
    b.clVyrazenoPozadi = n.clVyrazenoPozadi;
    b.clNalezenyZaznam = n.clNalezenyZaznam;
    b.clNalezenyZaznamPozadi = n.clNalezenyZaznamPozadi;
    return b;
}
}
