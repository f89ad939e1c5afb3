#pragma once
// Dates, times and amounts as the user's locale shows them, with a four-digit
// year always. 1.1.1900 is the empty date, recognised by value.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace DateHelper {

// Reads the system's time zone once for the process. Without TZ the C library looks at
// /etc/localtime again at every local date conversion: a file-system call per date of a list
// or of an import. Call at start, before threads.
void CasovaZonaJednou();
QDate emptyDate();                       // 1.1.1900
bool isEmptyDate(const QDate &d);
bool isEmptyDate(const QDateTime &d);

// The locale used by the program (QLocale() unless set, tests pin it).
QLocale locale();
void setLocale(const QLocale &l);

QString datePattern();                   // Czech: "d.M.yyyy"
QString timePattern();                   // Czech: "H:mm:ss"
QString formatDate(const QDate &d);
QString formatTime(const QTime &t);
// Date, then a blank and the time unless the time is midnight.
QString formatDateTime(const QDateTime &dt);
// Parses a date (optionally with a time) typed in the locale; invalid when it is none.
QDateTime parseDateTime(const QString &text);
QDate parseDate(const QString &text);
bool JePlatneDatum(const QString &text);

// Money: locale decimal separator, no group separators.
QString formatMoney(double amount, int decimals = 2);
QString formatNumber(double value);      // shortest plain decimal, locale separator
// Currency: the locale's symbol and its number of decimals.
QString currencySymbol();
int currencyDecimals();
// An amount held in ten-thousandths, exactly, in the locale's currency format (symbol and its
// place, separators) with the currency's decimals, rounded half away from zero.
QString formatCurrency(qint64 tenThousandths);
QChar decimalSeparator();
}
