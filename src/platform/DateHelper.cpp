/*
 * Turns dates, times, numbers and amounts into text for one locale and reads typed dates back. The
 * formatting and parsing take the locale from locale(), which is the pinned one or Qt's default,
 * so datePattern() and timePattern() serve both directions. parseDateTime() first tries the text
 * as formatDateTime() would write it, then falls back to three numbers in the order the date
 * pattern gives. Currency amounts are rounded in integers and then placed into the locale's own
 * pattern.
 */
#include "platform/DateHelper.h"

#include <QRegularExpression>
#include <unicode/ucurr.h>
#include <optional>

#include <QFile>
#include <ctime>

namespace DateHelper {

namespace {
// Empty until setLocale() stores a value; until then locale() asks for Qt's default at each call.
std::optional<QLocale> &pinned()
{
    static std::optional<QLocale> l;
    return l;
}

bool isCzech(const QLocale &l)
{
    return l.language() == QLocale::Czech;
}

// Drops the parts of a Qt format that name a time zone.
QString withoutZone(QString pattern)
{
    QString out;
    // Text between apostrophes is literal in a Qt pattern, so a "t" there stays. simplified() then
    // removes the blank that a dropped zone leaves at the end.
    bool quoted = false;
    for (QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

struct DateOrder {
    int day = 0, month = 1, year = 2;   // positions of the fields in a typed date
    QChar separator = QLatin1Char('.');
};

// Numbers the runs of d, M and y by their place: "d.M.yyyy" gives day 0, month 1, year 2, while
// "M/d/yyyy" gives month 0, day 1, year 2. The first other character that is not a blank becomes
// the separator.
DateOrder orderOf(const QString &pattern)
{
    DateOrder o;
    int pos = 0;
    bool sepFound = false;
    QChar prev;
    for (QChar c : pattern) {
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
            if (c != prev) {
                if (c == QLatin1Char('d'))
                    o.day = pos;
                else if (c == QLatin1Char('M'))
                    o.month = pos;
                else
                    o.year = pos;
                ++pos;
            }
        } else if (!sepFound && !c.isSpace()) {
            o.separator = c;
            sepFound = true;
        }
        prev = c;
    }
    return o;
}

int widenYear(int year, int digits)
{
    // The count of typed digits decides, not the value: "24" is widened, but "0024" stays the year
    // 24.
    if (digits > 2)
        return year;
    // Two-digit years fall within 50 years either side of today.
    const int now = QDate::currentDate().year();
    // The result lies from 49 years back to 50 years ahead. With 2030 as the current year, 80
    // stays 2080 and 81 becomes 1981; with 2060, 10 gives 2010 and is moved to 2110.
    int y = now - now % 100 + year;
    if (y > now + 50)
        y -= 100;
    else if (y <= now - 50)
        y += 100;
    return y;
}

QTime parseTime(const QString &text, const QLocale &l)
{
    // Seconds are optional, and whatever follows the numbers must be a single word, checked below
    // as an AM or PM mark.
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?\\s*(\\S*)$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    const int sec = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const QString suffix = m.captured(4);
    if (!suffix.isEmpty()) {
        const bool am = suffix.compare(l.amText(), Qt::CaseInsensitive) == 0
                        || suffix.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0;
        const bool pm = suffix.compare(l.pmText(), Qt::CaseInsensitive) == 0
                        || suffix.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
        if ((!am && !pm) || h < 1 || h > 12)
            return {};
        // The remainder maps 12 to 0 before PM adds its half day: 12 AM gives 0, 12 PM gives 12
        // and 3 PM gives 15.
        h = (h % 12) + (pm ? 12 : 0);
    }
    return QTime(h, min, sec);   // invalid when out of range
}
}

namespace {
// Every decimal digit of any script as its ASCII digit; direction marks dropped.
QString asciiDigits(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.isDigit() && c.digitValue() >= 0)
            out += QChar(u'0' + c.digitValue());
        else if (c != QChar(0x200E) && c != QChar(0x200F) && c != QChar(0x061C))
            out += c;
    }
    return out;
}

// A text in the form formatDateTime writes it, in this locale or with ASCII digits.
QDateTime parseWritten(const QString &text, const QLocale &l)
{
    const QString date = datePattern();
    const QString dateTime = date + QLatin1Char(' ') + timePattern();
    const QString candidates[] = {text, asciiDigits(text)};
    const QLocale locales[] = {l, QLocale::c()};
    // The user's locale gets both spellings before the C locale does. Within each try the date
    // with time comes before the date alone, which yields midnight, the very time formatDateTime()
    // leaves out.
    for (const QLocale &loc : locales) {
        for (const QString &c : candidates) {
            QDateTime dt = loc.toDateTime(c, dateTime);
            if (dt.isValid())
                return QDateTime(dt.date(), dt.time());
            const QDate d = loc.toDate(c, date);
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        }
    }
    return {};
}
}

QDate emptyDate() { return QDate(1900, 1, 1); }
bool isEmptyDate(const QDate &d) { return d == emptyDate(); }
bool isEmptyDate(const QDateTime &d) { return d.isValid() && d.date() == emptyDate(); }

QLocale locale() { return pinned() ? *pinned() : QLocale(); }
void setLocale(const QLocale &l) { pinned() = l; }

QString datePattern()
{
    const QLocale l = locale();
    if (isCzech(l))
        return QStringLiteral("d.M.yyyy");
    QString p = l.dateFormat(QLocale::ShortFormat);
    // Any run of "y" becomes a four-digit year.
    static const QRegularExpression years(QStringLiteral("y+"));
    // "d/M/yy" thus becomes "d/M/yyyy", so a written year does not need widenYear() when read
    // back.
    p.replace(years, QStringLiteral("yyyy"));
    return p;
}

QString timePattern()
{
    const QLocale l = locale();
    if (isCzech(l))
        return QStringLiteral("H:mm:ss");
    return withoutZone(l.timeFormat(QLocale::LongFormat));
}

QString formatDate(const QDate &d)
{
    return d.isValid() ? locale().toString(d, datePattern()) : QString();
}

QString formatTime(const QTime &t)
{
    return t.isValid() ? locale().toString(t, timePattern()) : QString();
}

void CasovaZonaJednou()
{
    if (qEnvironmentVariableIsEmpty("TZ") && QFile::exists(QStringLiteral("/etc/localtime"))) {
        // The leading colon makes the C library take the value as a file name, and tzset() applies
        // it at once. A TZ that is already set is left as it is.
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

QString formatDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    QString s = formatDate(dt.date());
    if (dt.time() != QTime(0, 0))
        s += QLatin1Char(' ') + formatTime(dt.time());
    return s;
}

QDateTime parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QLocale l = locale();
    // First what the program itself writes: the locale's own patterns, words and digits.
    if (const QDateTime written = parseWritten(t, l); written.isValid())
        return written;

    // Then what a user types: numbers in the pattern's order, any digits, a short time.
    const QString plain = asciiDigits(t);
    const DateOrder order = orderOf(datePattern());
    // The first blank ends the date part. A date written with blanks inside, such as "1. 2. 2024",
    // therefore leaves too few fields here and is accepted only by parseWritten() above.
    const qsizetype blank = plain.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? plain : plain.left(blank);
    const QString timePart = blank < 0 ? QString() : plain.mid(blank + 1);

    QStringList fields = datePart.split(order.separator);
    if (fields.size() == 4 && fields.last().isEmpty())
        fields.removeLast();   // "1.1.2024." style trailing separator
    if (fields.size() != 3)
        return {};
    int value[3];
    for (int i = 0; i < 3; ++i) {
        const QString &f = fields[i];
        if (f.isEmpty() || f.size() > 4)
            return {};
        // Checked character by character because toInt() would also take a sign, as in "+5".
        for (QChar c : f)
            if (!c.isDigit() || c.unicode() > '9')
                return {};
        value[i] = f.toInt();
    }
    const int year = widenYear(value[order.year], int(fields[order.year].size()));
    // QDate rejects impossible combinations such as 31 February, so the fields need no range
    // checks of their own.
    const QDate date(year, value[order.month], value[order.day]);
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (!timePart.trimmed().isEmpty()) {
        time = parseTime(timePart, l);
        // An unreadable time makes the whole text invalid; it is not dropped in favour of the date
        // alone.
        if (!time.isValid())
            return {};
    }
    return QDateTime(date, time);
}

QDate parseDate(const QString &text)
{
    const QDateTime dt = parseDateTime(text);
    return dt.isValid() ? dt.date() : QDate();
}

bool JePlatneDatum(const QString &text)
{
    return parseDate(text).isValid();
}

QChar decimalSeparator()
{
    const QString p = locale().decimalPoint();
    return p.isEmpty() ? QLatin1Char('.') : p.front();
}

QString formatMoney(double amount, int decimals)
{
    QString s = QString::number(amount, 'f', qMax(0, decimals));
    // Compares the zeros with all characters but the sign and the point. "-0.00" has 3 zeros among
    // 5 characters, 5 - 1 - 1 = 3, and loses its sign; "-0.50" has only 2 and keeps it.
    if (s.startsWith(QLatin1Char('-')) && s.count(QLatin1Char('0')) == s.size() - 1 - (s.contains(QLatin1Char('.')) ? 1 : 0))
        s.remove(0, 1);   // no "-0.00"
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

QString formatNumber(double value)
{
    // The C locale writes a point and no group separators, so replacing the point below is the
    // only change needed.
    QString s = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

QString currencySymbol()
{
    return locale().currencySymbol(QLocale::CurrencySymbol);
}

int currencyDecimals()
{
    const QString iso = locale().currencySymbol(QLocale::CurrencyIsoCode);
    // Without a three-letter currency code there is nothing to look up, and two decimals are
    // assumed.
    if (iso.size() != 3)
        return 2;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(reinterpret_cast<const UChar *>(iso.utf16()), &status);
    // Bounded to 4 because amounts are held in ten-thousandths; formatCurrency() builds its step
    // from this range.
    return U_SUCCESS(status) ? qBound(0, int(digits), 4) : 2;
}

QString formatCurrency(qint64 tenThousandths)
{
    const QLocale l = locale();
    const int decimals = currencyDecimals();
    // The step is one shown unit in ten-thousandths: 100 for two decimals, 10000 for none. Adding
    // half of it rounds the magnitude: 12350 gives (12350 + 50) / 100 = 124, shown as 1 and 24.
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    // Whole amounts in the unit of the last decimal shown, rounded in integers: no binary fraction.
    const bool negative = tenThousandths < 0;
    // Subtracting in unsigned arithmetic also works for the lowest qint64, whose negation would
    // overflow as a signed value.
    const quint64 magnitude = negative ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
    const quint64 units = (magnitude + quint64(step) / 2) / quint64(step);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString number = l.toString(qulonglong(units / scale));
    if (decimals > 0) {
        QString fraction = l.toString(qulonglong(units % scale));
        // The remainder loses its leading zeros as a number: 105 units at two decimals leave 5,
        // which must read "05".
        while (fraction.size() < decimals)
            fraction.prepend(l.zeroDigit());
        number += l.decimalPoint() + fraction;
    }
    // The locale's pattern for one unit (symbol, its place, the sign) with our number in it.
    QString text = l.toCurrencyString(qlonglong(negative && units > 0 ? -1 : 1), currencySymbol());
    const QString one = l.toString(1);
    const qsizetype at = text.indexOf(one);
    if (at < 0)
        return number;
    text.replace(at, one.size(), number);
    return text;
}

}
