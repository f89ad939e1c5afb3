#pragma once
// The sort order of the seven lists: the columns a sort may name, the sort
// state at start (from the settings file) and the sort keys written at exit.
#include <QStringList>

#include "database/StavDotazu.h"

class IniFile;

// Columns of the list's table as the catalogue creates them (the catalogue schema).
const QStringList &SloupceTabulky(Seznam s);
// Table column names compare without regard to case, as the engine does.
bool JeSloupecTabulky(Seznam s, const QString &pole);
// A pair that may reach SQL: a column of the list's table and "ASC" or "DESC".
bool JePlatneRazeni(Seznam s, const PolozkaRazeni &p);

QString KlicOrderBy(Seznam s, int i);   // "OrderBy" + G + i; i = 0 for the older single key
QString KlicRazeni(Seznam s, int i);    // "Razeni" + G + i; i = 0 for the older single key

// Sets up the pairs and the clause of every list from section "SETTINGS".
// Older single keys are converted and written to the numbered keys of `ini`
// (in memory; the caller writes the file). Returns true when it wrote keys.
bool NacistRazeniZNastaveni(IniFile &ini, TStavDotazu &stav);

// The twelve sort keys of one list from its pairs, empty ones included.
void ZapsatRazeniDoNastaveni(IniFile &ini, const TStavDotazu &stav, Seznam s);
