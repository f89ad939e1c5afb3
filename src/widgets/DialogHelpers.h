#pragma once
// What the small dialogs are built from: named child widgets, a path field
// with its browse button, the row of the dialog's own buttons, the file picker.
#include <QString>
#include <initializer_list>

class QAction;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace DialogHelpers {

// The toolbar layout of a window's toolbar dock, kept in the settings file under
// [section] Toolbars; a missing or unreadable layout leaves the toolbars as they are.
void restoreToolbars(QMainWindow *dock, const QString &settingsFile, const QString &section);
void saveToolbars(const QMainWindow *dock, const QString &settingsFile, const QString &section);

// Handlers, texts and tests find the controls by their object names.
template <class W>
W *named(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A page of `tabs`, its tab text set later by the dialog's texts.
QWidget *addPage(QTabWidget *tabs, const char *name);

// The "…" button that opens a picker for the field beside it.
QToolButton *browseButton(QWidget *parent, const char *name);

// The label across both columns of `row`, the field and its button in `row` + 1.
void addPathRows(QGridLayout *grid, int row, QLabel *label, QLineEdit *field, QToolButton *browse);

// The page control over the dialog's buttons: `left` (may be null) alone at the
// left, the others at the right.
void layOut(QDialog *dialog, QTabWidget *pages, QPushButton *left, std::initializer_list<QPushButton *> right);

// The least width of a window whose frame shows `title` whole beside the frame's buttons.
int widthForTitle(const QWidget *window, const QString &title);

// A password field: its text masked, and a trailing eye that shows it while checked.
QAction *maskedWithReveal(QLineEdit *field, const char *actionName);

// The system picker of one existing file; an empty result means cancelled.
QString chooseExistingFile(QWidget *parent, const QString &start, const QString &filter, const QString &suffix);

} // namespace DialogHelpers
