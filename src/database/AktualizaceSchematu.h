#pragma once
#include <QString>

class TDM;

// Runs the upgrade chain from Databaze::VerzeDatabaze on the catalogue of connection string
// `cs`, each step in one transaction. Returns whether a step was entered. A step that fails is
// rolled back (the file keeps the version before it) and throws ChybaDatabaze.
bool ProvestAktualizaci(TDM &dm, const QString &cs);
