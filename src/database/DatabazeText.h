#pragma once
// Texts of the catalogue code, from the program's text table.
#include <QString>

QString DatabazeText(const QString &sekce, const QString &klic);
inline QString DatabazeText(const QString &klic) { return DatabazeText(QStringLiteral("STRINGS"), klic); }

// A [STRINGS] text this code added to the language files; `vychozi` while a file lacks it.
QString DatabazeZprava(const QString &klic, const QString &vychozi);
