#pragma once
// The number a new record is offered: over the whole table, whatever a list shows.
#include <QString>

namespace db { class Connection; }

// The highest value of the number column `sloupec` of `tabulka` + 1; 1 for an empty table
// or a value that cannot be read. Table and column are the program's own names.
int DalsiCislo(db::Connection &spojeni, const QString &tabulka, const QString &sloupec);
