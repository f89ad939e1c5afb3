#pragma once
// The designer panel beside an editing window in design mode: the designable controls and the
// selected one's position, size, tab order and visibility.
#include <QRect>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

class TFormStatusDesigner : public QWidget {
    Q_OBJECT
public:
    explicit TFormStatusDesigner(QWidget *form);

    QWidget *Panel1;
    QGroupBox *ItemPozice, *ItemVelikost, *ItemOstatni;
    QSpinBox *ItemVlevo, *ItemVrch, *ItemSirka, *ItemVyska, *ItemPoradi;
    QCheckBox *CheckBoxZobrazit;
    QListWidget *ListBox;
    QPushButton *ButtonVychozi, *ButtonVychoziVse;

    void Preloz();
    // Where the panel stands beside the window's frame `form`: 205 pixels to its left but never
    // off the screen's left edge, 5 lower and 10 shorter.
    static QRect Dok(const QRect &form, int sirka);

Q_SIGNALS:
    void ListKlik();
    void Zmena();
    void Viditelnost();

private:
    QList<std::pair<QLabel *, const char *>> m_popisky;
};
