#include "repairtool/Unit1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Renovix (*.mdb)"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Databáze:"), this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    layout->addWidget(LabelStatus);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ButtonOpravitIndexy = new QPushButton(QStringLiteral("Opravit indexy"), this);
    ButtonOpravitIndexy->setObjectName(QStringLiteral("ButtonOpravitIndexy"));
    ButtonOpravit = new QPushButton(QStringLiteral("Opravit"), this);
    ButtonOpravit->setObjectName(QStringLiteral("ButtonOpravit"));
    buttons->addWidget(ButtonOpravitIndexy);
    buttons->addWidget(ButtonOpravit);
    layout->addLayout(buttons);
    setFixedSize(421, 186);
}
