#pragma once
// Program-wide values the list grids read at every paint.
#include "mainwindow/GridColors.h"

#include <QString>

// State of the actor's films list, kept for the life of the process.
struct TStavFilmuHerce {
    QString VybranyHerec;   // Hlavni_role of the actor whose films are listed
    QString SloupecRazeni;  // field the actor's films are sorted by
    QString SmerRazeni;     // "ASC" or "DESC"
    QString KlauzuleRazeni; // " ORDER BY " + SloupecRazeni + " " + SmerRazeni
};

namespace ListGrids {
// Id_radku of the row where the last search step stopped; 0 for none.
extern qint64 NalezenyZaznam;
extern TStavFilmuHerce StavFilmuHerce;
// The grids' colour settings as the settings values hold them now.
GridColors::Nastaveni BarvyZNastaveni();
}
