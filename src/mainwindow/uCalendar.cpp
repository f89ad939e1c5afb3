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
    MonthCalendar1->setMinimumDate(DateHelper::emptyDate());
    MonthCalendar1->setGridVisible(true);
    ButtonSmazatDatum = new QPushButton(this);
    ButtonSmazatDatum->setObjectName(QStringLiteral("ButtonSmazatDatum"));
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

bool TFormCalendar::Vybrat(QLineEdit *edit)
{
    NastavitDatum(DateHelper::parseDate(edit->text()));
    adjustSize();
    move(edit->mapToGlobal(QPoint(0, edit->height())));
    if (exec() != QDialog::Accepted)
        return false;
    edit->setText(TextDatumu(Datum()));
    return true;
}

QString TFormCalendar::TextDatumu(const QDate &date)
{
    if (!date.isValid() || DateHelper::isEmptyDate(date))
        return {};
    return DateHelper::formatDate(date);
}
