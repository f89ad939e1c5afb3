#pragma once
#include <QDialog>
#include <functional>

#include "platform/TaskDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// Creates a new, empty catalogue file: its folder, its name and the folder of
// its cover pictures.
class TFormVytvoritNovouDatabazi : public QDialog {
    Q_OBJECT
public:
    explicit TFormVytvoritNovouDatabazi(QWidget *owner = nullptr);

    QTabWidget *TabControlDatabaze;
    QWidget *TabSheetDatabaze;
    QLabel *LabelAdresarDatabaze;
    QLineEdit *EditAdresarDatabaze;
    QToolButton *EditAdresarDatabazeSubEditButton0;
    QLabel *LabelDatabaze;
    QLineEdit *EditDatabaze;
    QLabel *LabelAdresarObrazky;
    QLineEdit *EditAdresarObrazky;
    QToolButton *EditAdresarObrazkySubEditButton0;
    QPushButton *ButtonVytvorit;
    QPushButton *ButtonStorno;

    void Preloz();
    void FormShow();

    // The folders last chosen in the two pickers while the program runs.
    static QString PosledniAdresarDatabaze;
    static QString PosledniAdresarObrazky;

public Q_SLOTS:
    void ButtonVytvoritClick();
    void ButtonStornoClick();
    void EditAdresarDatabazeChange();
    void EditAdresarObrazkyChange();
    void EditDatabazeChange();
    void EditAdresarDatabazeSubEditButton0Click();
    void EditAdresarObrazkySubEditButton0Click();
    void reject() override;   // Esc and closing the window create nothing

protected:
    void showEvent(QShowEvent *event) override;
    // The system folder picker; empty when nothing was chosen.
    virtual QString VybratSlozku(const QString &caption, const QString &start);

private:
    void vybratDoEditu(QString &remembered, QLineEdit *edit, const QString &fallback);
    bool m_shown = false;
};

// What the new-catalogue dialog shares with the first-run wizard.
namespace NovyKatalog {
// Answers of the question asked when a catalogue is open.
enum Volba { BezOtazky = 0, ZavritAZalozit = 100, JenZalozit = 101, Storno = 102 };
// Close the open catalogue and create a new one (100, the default), only create (101), cancel (102).
int Otazka(QWidget *parent);
// A message of the dialogs: the instruction, and below it the content it is about.
void Zprava(QWidget *parent, TaskIcon icon, const char *instruction, const QString &content, const char *title);
// The checks while typing: a folder text that is no folder, a name that is no file name.
void VarovatSlozku(QWidget *parent, const QString &text);
void VarovatNazev(QWidget *parent, const QString &text);
// The checks at creation, each failure shown: both folders exist and the name is valid, then
// that no file of that name exists in the folder (which ends with "/").
enum class Vstupy { Platne, Neplatne, SouborExistuje };
Vstupy Zkontrolovat(QWidget *parent, const QString &folder, const QString &name, const QString &pictures);
// Creates the catalogue `path`, whose inputs are checked, with the pictures folder `pictures`.
// Answer 100 closes the open catalogue first; 101 only makes the file (the open catalogue stays
// open with its own pictures folder); otherwise the new file is opened as the open catalogue.
// A failure is shown and leaves, but with 101, no catalogue open. True when the file was made.
bool Zalozit(QWidget *parent, int volba, const QString &path, const QString &pictures);
// A folder button: the picker opens at the remembered folder (forgotten when it is gone), a
// choice is remembered; the edit's text is the remembered folder with "/", or `fallback`
// while none has been chosen.
QString SlozkaTlacitka(QString &remembered, const std::function<QString(const QString &start)> &picker,
                       const QString &fallback);
// The default folders under the user's documents: the data folder (made the program's data
// folder) with its pictures and backup folders, made when missing. Both folders end with "/";
// `nezdarena` names the first folder that could not be made (empty when all exist).
struct VychoziSlozky {
    QString data, obrazky, nezdarena;
};
VychoziSlozky PripravitVychoziSlozky();
}
