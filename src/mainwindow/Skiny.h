#pragma once
// Skins: Qt style sheets in the program folder's "Skins/*.skn", each named by its file name;
// the default skin is the toolkit's own look.
#include <QList>
#include <QString>
#include <utility>

namespace Skiny {

inline const QString kVychozi = QStringLiteral("Default");

// (name, path) of every skin file of the folder, by name; none when the folder is missing.
QList<std::pair<QString, QString>> Soubory(const QString &slozka);
// The skin an earlier version stored under another name, by its name now; any other as it is.
QString NovyNazev(const QString &jmeno);
// The style sheet of a skin file; empty when it cannot be read.
QString Styl(const QString &cesta);

} // namespace Skiny
