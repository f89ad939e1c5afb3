#pragma once
#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLineEdit;
class QPushButton;

// The date pop-up behind the date fields. One instance lives from start to exit.
// Choosing a day closes it as chosen; the clear button chooses the empty date.
class TFormCalendar : public QDialog {
    Q_OBJECT
public:
    explicit TFormCalendar(QWidget *owner = nullptr);

    QCalendarWidget *MonthCalendar1;
    QPushButton *ButtonSmazatDatum;

    void FormCreate();
    QDate Datum() const;
    void NastavitDatum(const QDate &date);

    // The date fields' protocol: opens below the edit at the date the edit holds
    // (today when it holds none; a text that is no date is replaced by today's);
    // when a day is chosen the edit gets it in the locale's format, or empty text
    // for the empty date. True when chosen.
    bool Vybrat(QLineEdit *edit);
    // Its two halves, for windows that run the pop-up themselves.
    void PredOtevrenim(QLineEdit *edit);
    void PoZavreni(QLineEdit *edit, bool vybrano);
    // The shared instance (made when missing) or, before it exists, one of the caller's.
    static bool VybratDoPole(QLineEdit *edit);
    // The text a date field shows for a date: empty for 1.1.1900.
    static QString TextDatumu(const QDate &date);

public Q_SLOTS:
    void ButtonSmazatDatumClick();
};

extern TFormCalendar *FormCalendar;
