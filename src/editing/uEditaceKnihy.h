#pragma once
// The book editing window.
#include "editing/FormEditaceZaznamu.h"

class TFormEditaceKnihy : public TFormEditaceZaznamu {
    Q_OBJECT
public:
    explicit TFormEditaceKnihy(QWidget *owner = nullptr) : TFormEditaceZaznamu(PopisOknaKnihy(), owner) {}
};

// The open book window, while one is open.
inline TFormEditaceKnihy *FormEditaceKnihy = nullptr;
