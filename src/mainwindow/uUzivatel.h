/*
 * Declares the dialog that loads the user's details from the settings file when shown and writes
 * them back on saving.
 */
#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFormOAplikaci;

// The user's own name and address, section [USER] of the settings file.
class TFormUzivatel : public QDialog {
    Q_OBJECT
public:
    explicit TFormUzivatel(QWidget *owner = nullptr);

    QTabWidget *TabControlUzivatel;
    QWidget *TabSheetUzivatel;
    QLabel *LabelJmeno, *LabelPrijmeni, *LabelEmail, *LabelUlice, *LabelMesto, *LabelPSC;
    QLineEdit *EditJmeno, *EditPrijmeni, *EditEmail, *EditUlice, *EditMesto, *EditPSC;
    QLabel *LabelNepovinneUdaje;
    QPushButton *ButtonUlozit;
    QPushButton *ButtonStorno;

    void Preloz();
    void FormActivate();

public Q_SLOTS:
    // Closes the dialog only after a successful write; otherwise it reports the error and keeps
    // the entered text.
    void ButtonUlozitClick();
    void ButtonStornoClick();
    void reject() override;   // Esc

protected:
    void showEvent(QShowEvent *event) override;
};
