#pragma once
// The author card.
#include "editing/KartaOsoby.h"

class TFormEditaceAutori : public TKartaOsoby {
    Q_OBJECT
public:
    explicit TFormEditaceAutori(QWidget *owner = nullptr) : TKartaOsoby(DruhOsoby::Autor, owner) {}
    QLineEdit *const &EditAutor = EditJmeno;
};

// The open author card; null while none is open.
inline TFormEditaceAutori *FormEditaceAutori = nullptr;
