/*
 * Shows a pop-up month calendar under a date edit and writes the chosen day back into it as text.
 * VybratDoPole makes the shared instance on first need and hands over to Vybrat, which seeds the
 * calendar from the edit's text, runs the pop-up modally and copies the result back when a day or
 * the clear button closed it. The empty date stands for no date and becomes empty text.
 */
#include "mainwindow/uCalendar.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/DateHelper.h"
#include "texts/Texty.h"

TFormCalendar *FormCalendar = nullptr;

TFormCalendar::TFormCalendar(QWidget *owner) : QDialog(owner, Qt::Popup)
{
    setObjectName(QStringLiteral("FormCalendar"));
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    // The empty date is the earliest day on offer: the clear button can select it, while no day
    // before it can be picked.
    MonthCalendar1->setMinimumDate(DateHelper::emptyDate());
    MonthCalendar1->setGridVisible(true);
    ButtonSmazatDatum = new QPushButton(this);
    ButtonSmazatDatum->setObjectName(QStringLiteral("ButtonSmazatDatum"));
    // Buttons in a dialog react to Enter by default; this one must not, or Enter could clear the
    // date instead of choosing a day.
    ButtonSmazatDatum->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(MonthCalendar1, 1);
    layout->addWidget(ButtonSmazatDatum);
    FormCreate();
}

void TFormCalendar::FormCreate()
{
    // A click on a day (or Enter on it) closes the pop-up as chosen.
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, &QDialog::accept);
    connect(MonthCalendar1, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(ButtonSmazatDatum, &QPushButton::clicked, this, &TFormCalendar::ButtonSmazatDatumClick);
    // Taken once: a later change of language leaves this caption as it was.
    ButtonSmazatDatum->setText(Texty::str(u"sSmazatDatum"));
}

QDate TFormCalendar::Datum() const
{
    return MonthCalendar1->selectedDate();
}

void TFormCalendar::NastavitDatum(const QDate &date)
{
    const QDate d = date.isValid() ? date : QDate::currentDate();
    MonthCalendar1->setSelectedDate(d);
    MonthCalendar1->setCurrentPage(d.year(), d.month());
}

void TFormCalendar::ButtonSmazatDatumClick()
{
    // The empty date by value, so no locale can make it fail to convert.
    MonthCalendar1->setSelectedDate(DateHelper::emptyDate());
    accept();
}

void TFormCalendar::PredOtevrenim(QLineEdit *edit)
{
    // Months and days in the program's language, whatever the system's.
    MonthCalendar1->setLocale(Texty::LocaleJazyka());
    const QString text = edit->text();
    const QDate d = DateHelper::parseDate(text);
    // Text that is no date is replaced in the edit before the pop-up opens, so today's date stays
    // there even if the pop-up is then dismissed. Empty text is left empty.
    if (!text.isEmpty() && !(DateHelper::JePlatneDatum(text) && d.isValid())) {
        edit->setText(DateHelper::formatDate(QDate::currentDate()));
        NastavitDatum(QDate::currentDate());
        return;
    }
    NastavitDatum(d);
}

void TFormCalendar::PoZavreni(QLineEdit *edit, bool vybrano)
{
    if (vybrano)
        edit->setText(TextDatumu(Datum()));
}

bool TFormCalendar::Vybrat(QLineEdit *edit)
{
    PredOtevrenim(edit);
    adjustSize();
    move(edit->mapToGlobal(QPoint(0, edit->height())));
    const bool vybrano = exec() == QDialog::Accepted;
    PoZavreni(edit, vybrano);
    return vybrano;
}

bool TFormCalendar::VybratDoPole(QLineEdit *edit)
{
    if (!FormCalendar)
        FormCalendar = new TFormCalendar;
    return FormCalendar->Vybrat(edit);
}

QString TFormCalendar::TextDatumu(const QDate &date)
{
    if (!date.isValid() || DateHelper::isEmptyDate(date))
        return {};
    return DateHelper::formatDate(date);
}
