#pragma once
// The music editing window: fields, texts and layout without a record behind them.
#include <QDialog>

#include "editing/RozvrzeniEditace.h"

class QTabWidget;

class TFormEditaceHudba : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditaceHudba(QWidget *owner = nullptr);

    Rozvrzeni::Ramec Ramec;
    QTabWidget *SpTBXTabControl1;   // the ten disc tabs
    QWidget *ovladac(const QString &nazev) const { return Ramec.prvky.value(nazev); }

    // The window's 74 captions.
    void Preloz();
    static const QStringList &Titulky();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

inline TFormEditaceHudba *FormEditaceHudba = nullptr;

// Creates the window owned by `owner`, captions it, shows it modally and frees it.
void OtevritHudbu(QWidget *owner);
