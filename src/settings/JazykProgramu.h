#pragma once
// The change of language that the settings dialog and the first-run wizard share.
#include <QString>

class TmainForm;

// Takes the language file of that display name (the last such file of the program's
// "Languages" folder) as the settings' language file and name, loads it into the text
// table and has the main window re-apply its texts, quick-filter bar and layout list.
// With no file of that name the language in force is loaded again. Returns the translator
// of the language then in force.
QString PrepnoutJazyk(const QString &displayName, TmainForm *hlavni);
