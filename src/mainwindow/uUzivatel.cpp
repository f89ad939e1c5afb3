/*
 * Edits the user's name and address and keeps them in the settings file. Each showing goes through
 * showEvent to FormActivate, which loads the fields from the file; saving writes them all back and
 * closes only if the file could be written. When the parent is the about box, its text is
 * refreshed after a successful save. Preloz must be called before showing, as the constructor
 * leaves the texts empty.
 */
#include "mainwindow/uUzivatel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "mainwindow/ProgramValues.h"
#include "mainwindow/uOAplikaci.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

namespace {
// TFormOAplikaci::TextUzivatele reads the same section and keys, so a renamed key has to change
// there too.
const QString Sekce = QStringLiteral("USER");
}

TFormUzivatel::TFormUzivatel(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormUzivatel"));
    TabControlUzivatel = new QTabWidget(this);
    // It needs no parent here, because addTab gives the page to the tab widget.
    TabSheetUzivatel = new QWidget;
    TabSheetUzivatel->setObjectName(QStringLiteral("TabSheetUzivatel"));
    TabControlUzivatel->addTab(TabSheetUzivatel, QString());
    auto *form = new QFormLayout(TabSheetUzivatel);
    // Creates one labelled row. The pointers come in by reference, so the lambda sets the members
    // themselves; the buddy lets a shortcut in the label's text move the focus to its field.
    auto pair = [&](QLabel *&label, QLineEdit *&edit, const char *labelName, const char *editName) {
        label = new QLabel(TabSheetUzivatel);
        label->setObjectName(QLatin1String(labelName));
        edit = new QLineEdit(TabSheetUzivatel);
        edit->setObjectName(QLatin1String(editName));
        label->setBuddy(edit);
        form->addRow(label, edit);
    };
    pair(LabelJmeno, EditJmeno, "LabelJmeno", "EditJmeno");
    pair(LabelPrijmeni, EditPrijmeni, "LabelPrijmeni", "EditPrijmeni");
    pair(LabelEmail, EditEmail, "LabelEmail", "EditEmail");
    pair(LabelUlice, EditUlice, "LabelUlice", "EditUlice");
    pair(LabelMesto, EditMesto, "LabelMesto", "EditMesto");
    pair(LabelPSC, EditPSC, "LabelPSC", "EditPSC");
    LabelNepovinneUdaje = new QLabel(TabSheetUzivatel);
    LabelNepovinneUdaje->setObjectName(QStringLiteral("LabelNepovinneUdaje"));
    LabelNepovinneUdaje->setWordWrap(true);
    // A row with a single widget spans both columns, which gives the wrapped note the full width.
    form->addRow(LabelNepovinneUdaje);

    ButtonUlozit = new QPushButton(this);
    ButtonUlozit->setObjectName(QStringLiteral("ButtonUlozit"));
    ButtonUlozit->setDefault(true);
    ButtonStorno = new QPushButton(this);
    ButtonStorno->setObjectName(QStringLiteral("ButtonStorno"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonUlozit);
    buttons->addWidget(ButtonStorno);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabControlUzivatel, 1);
    layout->addLayout(buttons);
    resize(380, 300);

    connect(ButtonUlozit, &QPushButton::clicked, this, &TFormUzivatel::ButtonUlozitClick);
    connect(ButtonStorno, &QPushButton::clicked, this, &TFormUzivatel::ButtonStornoClick);
}

void TFormUzivatel::Preloz()
{
    auto t = [](const char *key) { return Texty::text(u"FORMUZIVATEL", QString::fromLatin1(key)); };
    setWindowTitle(t("FormUzivatel"));
    // Index 0 is the only page, added in the constructor with an empty title.
    TabControlUzivatel->setTabText(0, t("TabSheetUzivatel"));
    LabelJmeno->setText(t("LabelJmeno"));
    LabelPrijmeni->setText(t("LabelPrijmeni"));
    LabelEmail->setText(t("LabelEmail"));
    LabelUlice->setText(t("LabelUlice"));
    LabelMesto->setText(t("LabelMesto"));
    LabelPSC->setText(t("LabelPSC"));
    LabelNepovinneUdaje->setText(t("LabelNepovinneUdaje"));
    ButtonStorno->setText(t("ButtonStorno"));
    ButtonUlozit->setText(t("ButtonUlozit"));
}

void TFormUzivatel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Fills the fields from the file, so edits left unsaved at an earlier showing are dropped. A
// missing key gives an empty field.
void TFormUzivatel::FormActivate()
{
    IniFile ini(Program::SouborNastaveni);
    EditJmeno->setText(ini.ReadString(Sekce, QStringLiteral("Jmeno"), {}));
    EditPrijmeni->setText(ini.ReadString(Sekce, QStringLiteral("Prijmeni"), {}));
    EditEmail->setText(ini.ReadString(Sekce, QStringLiteral("Email"), {}));
    EditUlice->setText(ini.ReadString(Sekce, QStringLiteral("Ulice"), {}));
    EditMesto->setText(ini.ReadString(Sekce, QStringLiteral("Mesto"), {}));
    EditPSC->setText(ini.ReadString(Sekce, QStringLiteral("PSC"), {}));
}

// Writes all six values, including empty ones, so clearing a field also clears what was stored.
void TFormUzivatel::ButtonUlozitClick()
{
    IniFile ini(Program::SouborNastaveni);
    ini.WriteString(Sekce, QStringLiteral("Jmeno"), EditJmeno->text());
    ini.WriteString(Sekce, QStringLiteral("Prijmeni"), EditPrijmeni->text());
    ini.WriteString(Sekce, QStringLiteral("Email"), EditEmail->text());
    ini.WriteString(Sekce, QStringLiteral("Ulice"), EditUlice->text());
    ini.WriteString(Sekce, QStringLiteral("Mesto"), EditMesto->text());
    ini.WriteString(Sekce, QStringLiteral("PSC"), EditPSC->text());
    // UpdateFile tells whether the values reached the file. On failure neither the refresh nor
    // accept() below may run.
    if (!ini.UpdateFile()) {
        // The data would be lost without a word otherwise; the dialog stays open.
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), Texty::NastaveniNelzeUlozit(ini.fileName(), ini.errorString()));
        return;
    }
    // The cast gives null for another parent or none, and the refresh is then skipped. It has to
    // follow UpdateFile, since NacistInformace reads the data back from the file.
    if (auto *about = qobject_cast<TFormOAplikaci *>(parentWidget()))
        about->NacistInformace();
    accept();
}

void TFormUzivatel::ButtonStornoClick()
{
    // The base class is named on purpose: a plain reject() would call the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// Sends Esc the same way as the Cancel button.
void TFormUzivatel::reject()
{
    ButtonStornoClick();
}
