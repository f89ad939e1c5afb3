#pragma once
#include <QDialog>

class QLabel;

// The borderless notice of a manual update check ("checking..."), centred on its owner and
// shown without blocking it.
class TFormKontrolaAktualizace : public QDialog {
    Q_OBJECT
public:
    explicit TFormKontrolaAktualizace(QWidget *owner = nullptr);

    QLabel *panel_message;

    // Shows the text at once, painted before the check goes on.
    void Zobrazit(const QString &text);
};
