#pragma once
// The detailed filter: up to six conditions on one list, all of which must hold.
#include <QDialog>
#include <array>

#include "database/StavDotazu.h"

class ListViews;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

class TFormPodrobnyFiltr : public QDialog {
    Q_OBJECT
public:
    static constexpr int PocetRadku = 6;
    // `tlacitko` is the main window's detailed-filter button, pressed once a filter applies.
    TFormPodrobnyFiltr(ListViews &views, QAction *tlacitko, QWidget *owner);

    QTabWidget *PageControl;
    QWidget *TabSheetPodrobnyFiltr;
    QLabel *LabelTabulka;
    QComboBox *ComboBoxFiltrTabulka1;
    std::array<QLabel *, PocetRadku> LabelPole;
    std::array<QComboBox *, PocetRadku> ComboBoxFiltrSloupec, ComboBoxFiltrPodminka;
    std::array<QLineEdit *, PocetRadku> EditFiltrText;
    std::array<QToolButton *, PocetRadku - 1> SpeedButton;   // SpeedButton1 .. 5
    QPushButton *ButtonFiltruj, *ButtonPuvodni, *ButtonStorno;

    void Preloz();
    // Fills the list choice from the main window's tabs, the columns and the operators.
    void FormShow();
    void NaplnitSloupce(Seznam s);
    void NaplnitPodminky();

public Q_SLOTS:
    void ComboBoxFiltrTabulka1Change(int index);
    void SpeedButtonClick(int n);   // 1..5: enables row n + 1
    void ButtonPuvodniClick();
    void ButtonFiltrujClick();
    void ButtonStornoClick();

private:
    void povolitRadek(int radek, bool on);
    ListViews &m_views;
    QAction *m_tlacitko;
};
