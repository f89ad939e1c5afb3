#pragma once
// The tables an older catalogue has at each version of the upgrade chain, as the schema
// history implies them.
#include "OcekavaneSchema.h"

#include <QStringList>

enum class Tvar { V400, V410, V411, V413 };

Tvar tvarVerze(const QString &verze);
QList<OcekavanaTabulka> starySchema(Tvar tvar);

// Every version the program opens: the steps of the chain and the current one.
QStringList vsechnyVerze();
