#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name under which the current toolbar and panel layout is saved.
class TFormUlozitRozlozeni : public QDialog {
    Q_OBJECT
public:
    // ulozit saves the layout under a name that is not empty.
    TFormUlozitRozlozeni(QWidget *owner, std::function<void(const QString &)> ulozit);

    QLabel *LabelUlozitAktualniRozlozeniJako;
    QLineEdit *EditNazev;
    QPushButton *ButtonUlozit, *ButtonStorno;

    void Preloz();

public Q_SLOTS:
    void ButtonUlozitClick();
    void ButtonStornoClick();

private:
    std::function<void(const QString &)> m_ulozit;
};
