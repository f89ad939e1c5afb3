#pragma once
#include <QDialog>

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
    void varovani(const char *key, const QString &content);
    bool m_shown = false;
};
