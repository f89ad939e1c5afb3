#pragma once
// The sort order dialog: edits the sort pairs of one list at a time.
#include <QDialog>
#include <QList>
#include <array>
#include <functional>

#include "database/StavDotazu.h"
#include "mainwindow/GridColumns.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class ListViews;

// What the dialog needs of the main window and the data module. Each may be
// replaced by the owner of that part; the defaults need no window.
struct SluzbyRazeni {
    // Index of the list the main window's tabs show, -1 for none (music tab).
    std::function<int()> aktivniSeznam;
    // The grid columns of a list in grid order.
    std::function<QList<SloupecMrizky>(Seznam)> sloupceMrizky;
    // Whether a catalogue is open.
    std::function<bool()> katalogOtevren;
    // Puts the SQL text into the list's query and opens it with its display
    // suspended; returns the error text, empty on success.
    std::function<QString(Seznam, const QString &sql)> otevritSeznam;
};
SluzbyRazeni &RazeniSluzby();
void ObnovitVychoziSluzbyRazeni();
// Binds the dialog to the main window's tabs and grids; the main window calls it
// once its list views exist.
void PripojitRazeniKOknu(const ListViews *views);

class TFormRazeniDatabaze : public QDialog {
    Q_OBJECT
public:
    explicit TFormRazeniDatabaze(QWidget *owner = nullptr);

    void Preloz();

    QTabWidget *TabItemRazeniDatabaze;
    QWidget *TabSheetRazeniDatabaze;
    QLabel *LabelTabulka;
    QComboBox *ComboBoxRazeniTabulka1;
    // Rows 1 to 6 at indexes 0 to 5.
    std::array<QLabel *, 6> LabelPole;
    std::array<QComboBox *, 6> ComboBoxRazeniSloupec;
    std::array<QComboBox *, 6> ComboBoxRazeni;
    std::array<QToolButton *, 6> SpeedButton;         // add; rows 1 to 5 (index 5 unused)
    std::array<QToolButton *, 6> SpeedButtonOdebrat;  // remove SpeedButton22 … SpeedButton66; rows 2 to 6
    QLabel *LabelNapoveda1;
    QLabel *LabelNapoveda2;
    QPushButton *ButtonPuvodni;
    QPushButton *ButtonPouzit;
    QPushButton *ButtonStorno;

    bool RadekZapnut(int radek) const;   // radek 1..6

public Q_SLOTS:
    void FormShow();
    void ComboBoxRazeniTabulka1Change();
    void NaplnRazeniFilmy();
    void NaplnRazeniHerci();
    void NaplnRazeniKontakty();
    void NaplnRazeniPujceni();
    void NaplnRazeniRezervace();
    void NaplnRazeniKnihy();
    void NaplnRazeniAutori();
    void NaplnSmerRazeni();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton22Click();
    void SpeedButton33Click();
    void SpeedButton44Click();
    void SpeedButton55Click();
    void SpeedButton66Click();
    void ButtonPouzitClick();
    void ButtonPuvodniClick();
    void ButtonStornoClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void NaplnRazeni(Seznam s);
    void NastavitRadek(int radek, bool zapnout, bool vcetneNazvu = true);
    void PridatRadek(int radek);
    void OdebratRadek(int radek);
    QList<SloupecMrizky> sloupce(Seznam s) const;
};

// The program-wide reference, set while the dialog is shown.
extern TFormRazeniDatabaze *FormRazeniDatabaze;

// The launcher: creates the dialog owned by `owner`, applies its texts, shows it
// modally, then clears the reference and frees it.
void ZobrazitRazeniDatabaze(QWidget *owner);
