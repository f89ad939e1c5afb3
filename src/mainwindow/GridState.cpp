#include "mainwindow/GridState.h"

namespace ListGrids {
qint64 NalezenyZaznam = 0;
TStavFilmuHerce StavFilmuHerce;
GridColors::Nastaveni Barvy;
}
