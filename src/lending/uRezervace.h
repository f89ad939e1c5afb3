#pragma once
// The reservation window: reserves a film or a book for a contact on a chosen day against a
// deposit, on the lending desk's tabs, lookups and contact panel.
#include "lending/PultPujcovny.h"

class QLineEdit;
class QPushButton;

class TFormRezervace : public TPultPujcovny {
    Q_OBJECT
public:
    explicit TFormRezervace(QWidget *owner = nullptr, std::optional<Seznam> aktivni = std::nullopt);

    QLabel *LabelZaloha = nullptr;
    QLineEdit *EditZaloha = nullptr;
    QPushButton *ButtonRezervovat = nullptr;

    void Preloz() override;

public Q_SLOTS:
    void ButtonRezervovatClick();

protected:
    void NastavitKalendare() override;
    void RozmistitTlacitka(bool siroka) override;

private:
    void ObnovitSeznamRezervaci(qint64 id);
};

// The reservation window, while one is open.
inline TFormRezervace *FormRezervace = nullptr;

// The reservation command's steps: a fresh window owned by `owner`, its texts, shown modally, freed.
void OtevritRezervace(QWidget *owner, std::optional<Seznam> aktivni);
