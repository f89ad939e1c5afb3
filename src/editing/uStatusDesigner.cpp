/*
 * Builds a tool panel with a list of controls and boxes for the selected one's position, size,
 * order and visibility. It holds no knowledge of the controls themselves: user actions leave as
 * the signals ListKlik, Zmena and Viditelnost, and the owner reads and fills the public widgets.
 * Texts are absent after construction until Preloz() sets them.
 */
#include "editing/uStatusDesigner.h"

#include "texts/Texty.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QSpinBox *cislo(const char *nazev, int min, int max)
{
    auto *s = new QSpinBox;
    s->setObjectName(QLatin1String(nazev));
    s->setRange(min, max);
    // Without keyboard tracking a typed number is reported when entry is finished: typing 120
    // gives one change and not 1, 12 and 120, which would move the control at each key.
    s->setKeyboardTracking(false);
    return s;
}
} // namespace

TFormStatusDesigner::TFormStatusDesigner(QWidget *form) : QWidget(form, Qt::Tool)
{
    setObjectName(QStringLiteral("FormStatusDesigner"));
    // Closing only hides the panel, so pointers to it and to its widgets stay valid until its
    // parent window is destroyed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ListBox = new QListWidget;
    ListBox->setObjectName(QStringLiteral("ListBox"));
    Panel1 = new QWidget;
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ItemVlevo = cislo("ItemVlevo", -9999, 9999);
    ItemVrch = cislo("ItemVrch", -9999, 9999);
    ItemSirka = cislo("ItemSirka", 0, 9999);
    ItemVyska = cislo("ItemVyska", 0, 9999);
    ItemPoradi = cislo("ItemPoradi", 0, 32767);
    CheckBoxZobrazit = new QCheckBox;
    CheckBoxZobrazit->setObjectName(QStringLiteral("CheckBoxZobrazit"));
    // Makes one titled group from pairs of text key and widget. The labels are kept in m_popisky
    // with their keys so that Preloz() can fill them; the keys are string literals, so storing
    // bare pointers is enough.
    auto skupina = [this](const char *nazev, std::initializer_list<std::pair<const char *, QWidget *>> polozky) {
        auto *g = new QGroupBox;
        g->setObjectName(QLatin1String(nazev));
        auto *f = new QFormLayout(g);
        for (const auto &[klic, w] : polozky) {
            // A null key marks a widget that carries its own text, here the check box, which takes
            // the whole row.
            if (!klic) {
                f->addRow(w);
                continue;
            }
            auto *l = new QLabel;
            m_popisky.append({l, klic});
            f->addRow(l, w);
        }
        return g;
    };
    ItemPozice = skupina("ItemPozice", {{"ItemVlevo", ItemVlevo}, {"ItemVrch", ItemVrch}});
    ItemVelikost = skupina("ItemVelikost", {{"ItemSirka", ItemSirka}, {"ItemVyska", ItemVyska}});
    ItemOstatni = skupina("ItemOstatni", {{nullptr, CheckBoxZobrazit}, {"ItemPoradi", ItemPoradi}});
    ButtonVychozi = new QPushButton;
    ButtonVychozi->setObjectName(QStringLiteral("ButtonVychozi"));
    ButtonVychoziVse = new QPushButton;
    ButtonVychoziVse->setObjectName(QStringLiteral("ButtonVychoziVse"));
    auto *p = new QVBoxLayout(Panel1);
    p->setContentsMargins(0, 0, 0, 0);
    p->addWidget(ListBox, 1);
    for (QWidget *g : {ItemPozice, ItemVelikost, ItemOstatni}) p->addWidget(g);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(Panel1, 1);
    v->addWidget(ButtonVychozi);
    v->addWidget(ButtonVychoziVse);

    connect(ListBox, &QListWidget::itemClicked, this, &TFormStatusDesigner::ListKlik);
    connect(ListBox, &QListWidget::currentRowChanged, this, [this] {
        // Keyboard moves in the list select as a click does; the designer's own writes do not.
        if (ListBox->hasFocus()) Q_EMIT ListKlik();
    });
    // valueChanged also fires when the program sets a different value, so whoever fills these
    // boxes gets Zmena back unless signals are blocked.
    for (QSpinBox *s : {ItemVlevo, ItemVrch, ItemSirka, ItemVyska, ItemPoradi})
        connect(s, &QSpinBox::valueChanged, this, &TFormStatusDesigner::Zmena);
    // Unlike the boxes above, clicked comes only from the user; setChecked() does not raise
    // Viditelnost.
    connect(CheckBoxZobrazit, &QCheckBox::clicked, this, &TFormStatusDesigner::Viditelnost);
}

void TFormStatusDesigner::Preloz()
{
    auto t = [](const char *k) { return Texty::text(u"FORMSTATUSDESIGNER", QString::fromLatin1(k)); };
    ItemPozice->setTitle(t("ItemPozice"));
    ItemVelikost->setTitle(t("ItemVelikost"));
    ItemOstatni->setTitle(t("ItemOstatni"));
    for (const auto &[l, klic] : m_popisky) l->setText(t(klic));
    CheckBoxZobrazit->setText(t("CheckBoxZobrazit"));
    ButtonVychozi->setText(t("ButtonVychozi"));
    ButtonVychoziVse->setText(t("ButtonVychoziVse"));
}

// A frame at 300, 100 sized 800 by 600 with sirka 200 gives a panel at 95, 105 sized 200 by 590. A
// frame at x 100 would give -105, which is raised to 0, so the panel then overlaps the window.
QRect TFormStatusDesigner::Dok(const QRect &form, int sirka)
{
    return {std::max(0, form.x() - 205), form.y() + 5, sirka, form.height() - 10};
}
