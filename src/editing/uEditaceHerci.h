#pragma once
// The actor card.
#include "editing/KartaOsoby.h"

class TFormEditaceHerci : public TKartaOsoby {
    Q_OBJECT
public:
    explicit TFormEditaceHerci(QWidget *owner = nullptr) : TKartaOsoby(DruhOsoby::Herec, owner) {}
    QLineEdit *const &EditHerec = EditJmeno;
};

// The open actor card; null while none is open.
inline TFormEditaceHerci *FormEditaceHerci = nullptr;
