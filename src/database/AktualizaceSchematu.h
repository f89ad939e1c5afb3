#pragma once
#include <QString>

class TDM;

// The version is the current one or on the upgrade chain.
bool VerzePrijata(const QString &verze);
// Runs the upgrade chain from Databaze::VerzeDatabaze on the catalogue of connection string
// `cs`, each step in one transaction. Returns whether a step was entered. A step that fails is
// rolled back (the file keeps the version before it) and throws ChybaDatabaze. The step reaching
// the current version also moves covers kept in the rows to their tables; a file already current
// has them moved in a transaction of their own; a refused version changes nothing.
bool ProvestAktualizaci(TDM &dm, const QString &cs);
