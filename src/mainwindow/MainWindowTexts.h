#pragma once
// The rules by which the main window takes its texts from the text table:
// which key of which section each control, column and slide caption reads.
#include <QString>
#include <optional>

struct NastaveniProgramu;

namespace MainWindowTexts {

// A control that takes its text from the table.
struct Text {
    const char *control;   // the control's name
    const char *section;
    const char *key;
    bool hint = false;     // the action's hint gets the text too
    bool caption = true;   // false: only the hint (the caption stays empty)
};

// Menus, actions, toolbars, tabs, labels, status bar and dock panels, with the
// exceptions to the rule "the control's own name is its key".
const QList<Text> &Texty();

// The seven list grids with their language sections, the actor's films grid and the
// two preview grids.
std::optional<QString> SekceMrizky(const QString &grid);

// The title of a grid column: the language text of its key, or for the custom
// fields the caption the user set in the settings when there is one.
QString TitulekSloupce(const QString &grid, const QString &column, const NastaveniProgramu &settings);

// The slide caption of a column: the language text + ":"; empty for the book
// preview's contents column; nullopt for the columns that keep theirs.
std::optional<QString> PopisekSlidu(const QString &grid, const QString &column);

// The films (books) columns that are never offered in the column lists.
bool JeSloupecObalu(const QString &field);

}
