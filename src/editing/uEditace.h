#pragma once
// The film editing window.
#include "editing/FormEditaceZaznamu.h"

class TFormEditace : public TFormEditaceZaznamu {
    Q_OBJECT
public:
    explicit TFormEditace(QWidget *owner = nullptr) : TFormEditaceZaznamu(PopisOknaFilmu(), owner) {}
};

// The open film window, while one is open.
inline TFormEditace *FormEditace = nullptr;
