/*
 * Asks for a layout name and hands it to a function given by the caller, so the dialog knows
 * nothing of how or where layouts are stored. The constructor builds the widgets without texts,
 * and Preloz has to be called before showing to fill them in. Saving happens inside
 * ButtonUlozitClick, before the dialog closes.
 */
#include "mainwindow/uUlozitRozlozeni.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "texts/Texty.h"

TFormUlozitRozlozeni::TFormUlozitRozlozeni(QWidget *owner, std::function<void(const QString &)> ulozit)
    : QDialog(owner), m_ulozit(std::move(ulozit))
{
    setObjectName(QStringLiteral("FormUlozitRozlozeni"));
    LabelUlozitAktualniRozlozeniJako = new QLabel(this);
    LabelUlozitAktualniRozlozeniJako->setObjectName(QStringLiteral("LabelUlozitAktualniRozlozeniJako"));
    EditNazev = new QLineEdit(this);
    EditNazev->setObjectName(QStringLiteral("EditNazev"));
    ButtonUlozit = new QPushButton(this);
    ButtonUlozit->setObjectName(QStringLiteral("ButtonUlozit"));
    ButtonUlozit->setDefault(true);
    ButtonStorno = new QPushButton(this);
    ButtonStorno->setObjectName(QStringLiteral("ButtonStorno"));

    auto *tlacitka = new QHBoxLayout;
    tlacitka->addStretch(1);
    tlacitka->addWidget(ButtonUlozit);
    tlacitka->addWidget(ButtonStorno);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelUlozitAktualniRozlozeniJako);
    layout->addWidget(EditNazev);
    layout->addLayout(tlacitka);
    // The height is taken only now, when the layout holds all its rows; the width is fixed at 320.
    resize(320, sizeHint().height());

    connect(ButtonUlozit, &QPushButton::clicked, this, &TFormUlozitRozlozeni::ButtonUlozitClick);
    // Esc goes through reject(), as the Cancel button does.
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormUlozitRozlozeni::ButtonStornoClick);
}

void TFormUlozitRozlozeni::Preloz()
{
    setWindowTitle(Texty::text(u"FORMULOZITROZLOZENI", u"FormUlozitRozlozeni"));
    LabelUlozitAktualniRozlozeniJako->setText(Texty::text(u"FORMULOZITROZLOZENI", u"LabelUlozitAktualniRozlozeniJako"));
    ButtonUlozit->setText(Texty::text(u"FORMULOZITROZLOZENI", u"ButtonUlozit"));
    ButtonStorno->setText(Texty::text(u"FORMULOZITROZLOZENI", u"ButtonStorno"));
}

void TFormUlozitRozlozeni::ButtonUlozitClick()
{
    // Trimming serves only the test, and the name is passed on as typed: " a " keeps its spaces. A
    // name of spaces alone, or an empty function, saves nothing, and the dialog still closes as
    // accepted.
    if (!EditNazev->text().trimmed().isEmpty() && m_ulozit)
        m_ulozit(EditNazev->text());
    accept();
}

void TFormUlozitRozlozeni::ButtonStornoClick() { reject(); }
