#pragma once
// Named layouts of the toolbars and docked panels, kept in Settings.ini: the names in the
// section "Layouts" in their stored order, each layout in "<name> @ mainForm" (toolbar and dock
// state, skin). The window's own state (bounds, toolbars, docks, skin) that the next start
// takes up is kept in "mainForm @ Customizer"; a file from before keeps it in [mainForm]
// (Geometry, State), which is read until the state is written the first time.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class IniFile;

namespace RozlozeniNastroju {

struct Rozlozeni {
    QByteArray stav; // toolbars and docks
    QString skin;
};
struct StavOkna {
    QByteArray geometrie, stav;
    QString skin;
};

// A name as it is kept: blanks at its ends and the characters an INI section name cannot
// hold are dropped.
QString Jmeno(const QString &jmeno);
QStringList Seznam(const IniFile &ini);
std::optional<Rozlozeni> Nacist(const IniFile &ini, const QString &jmeno);
// A name already in the list (letter case aside) is overwritten and keeps its place; an
// empty name saves nothing. The caller flushes the file.
bool Ulozit(IniFile &ini, const QString &jmeno, const Rozlozeni &r);
// A name not in the list changes nothing.
void Smazat(IniFile &ini, const QString &jmeno);

// The section of the window's own state, where the window keeps its other choices too.
QString SekceStavu();
StavOkna NacistStav(const IniFile &ini);
void UlozitStav(IniFile &ini, const StavOkna &s);

} // namespace RozlozeniNastroju
