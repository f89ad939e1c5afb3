#pragma once
// The code-list pickers of the film and book editing windows and of the settings dialog's
// defaults page, as data: each runs the code-list form on its list for its field.
#include <QString>
#include <span>

class QLineEdit;
class QWidget;

enum class PickerWindow { Film, Book, Settings };

struct CodeListPicker {
    PickerWindow window;
    const char *action;          // the picker's action
    const char *list;            // code list: table "Ciselnik_" + list, value column list
    const char *target;          // object name of the field it fills
    bool single;                 // one value (a double click replaces the pick)
    const char *captionSection;  // caption of the value column: a list grid's column title
    const char *captionKey;
};

std::span<const CodeListPicker> codeListPickers();
// The row of that window and action; nullptr when there is none.
const CodeListPicker *findPicker(PickerWindow window, const QString &action);

// The picker on `field` (the settings dialog's do nothing while no catalogue is open).
// True when the field's text changed.
bool runPicker(QWidget *owner, const CodeListPicker &picker, QLineEdit *field);

// Gives every field of `window` that a row of `kind` names a button (an action named as the
// row's action) that runs its picker. Returns how many fields were found.
int connectPickers(QWidget *window, PickerWindow kind);
