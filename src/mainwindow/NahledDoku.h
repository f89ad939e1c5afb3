#pragma once
// How the preview dock lays out its two grids for the side it stands at.
#include "settings/VychoziRozlozeni.h"

namespace NahledDoku {

// Lays out both preview grids: from the layout file of the side when one is set (".hpc" at the
// bottom, ".vpc" at a side or floating), else by their default layouts. Returns the sizes for
// the dock, the panel and the grids' cards. A file without a complete entry keeps the side's
// default sizes.
VychoziRozlozeni::RozmeryNahledu rozlozit(VychoziRozlozeni::Strana strana, QSize dok, const QString &soubor,
                                          KartovaMrizka &filmy, KartovaMrizka &knihy);

} // namespace NahledDoku
