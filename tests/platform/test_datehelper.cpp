/*
 * Checks that dates, times, numbers and currency amounts are written in the format of a chosen
 * locale and that dates are read back from it. The locale given to DateHelper::setLocale stays in
 * force for later calls, so a test sets it before comparing texts and the fixture puts the default
 * back. A parameterised suite on the same fixture feeds typed texts to the parser, and a round
 * trip over many locales gives the formatters' output to the parser. The empty date is a valid
 * QDate with a special value, not an invalid one.
 */
#include <gtest/gtest.h>

#include "platform/DateHelper.h"

namespace {

class DateHelperTest : public ::testing::Test {
protected:
    // Without this, the last locale a test chose would reach whichever test runs next in the same
    // process.
    void TearDown() override { DateHelper::setLocale(QLocale()); }
};

TEST_F(DateHelperTest, CzechFormatsWithFourDigitYear)
{
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    EXPECT_EQ(DateHelper::datePattern(), QStringLiteral("d.M.yyyy"));
    EXPECT_EQ(DateHelper::timePattern(), QStringLiteral("H:mm:ss"));
    // Day, month and hour have no leading zero, minutes and seconds have two digits; compare
    // 7:00:01 below.
    EXPECT_EQ(DateHelper::formatDate(QDate(2024, 3, 5)), QStringLiteral("5.3.2024"));
    EXPECT_EQ(DateHelper::formatTime(QTime(17, 5, 9)), QStringLiteral("17:05:09"));
    EXPECT_EQ(DateHelper::formatDateTime(QDateTime(QDate(2024, 12, 31), QTime(7, 0, 1))),
              QStringLiteral("31.12.2024 7:00:01"));
    // A time of exactly midnight is left out. Nothing is lost, as a text without a time reads back
    // as midnight.
    EXPECT_EQ(DateHelper::formatDateTime(QDateTime(QDate(2024, 12, 31), QTime(0, 0))),
              QStringLiteral("31.12.2024"));
    EXPECT_EQ(DateHelper::formatDate(QDate()), QString());
}

TEST_F(DateHelperTest, OtherLocaleWidensItsShortPattern)
{
    DateHelper::setLocale(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(DateHelper::datePattern(), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(DateHelper::formatDate(QDate(2024, 3, 5)), QStringLiteral("3/5/2024"));
    EXPECT_EQ(DateHelper::formatTime(QTime(17, 5, 9)), QStringLiteral("5:05:09 PM"));
    // In Qt's time patterns t stands for the time zone, which must not get into the text.
    EXPECT_FALSE(DateHelper::timePattern().contains(QLatin1Char('t')));
}

struct ParseCase {
    const char *locale;
    const char *text;
    QDateTime expected;    // invalid: not a date
};
// GoogleTest finds this by argument type and shows the locale and text of a failed case instead of
// raw bytes.
void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.locale << " '" << c.text << "'"; }

// Deriving from the fixture as well gives every case the locale reset after it.
class DateParse : public DateHelperTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(DateParse, ReadsWhatTheUserTypes)
{
    DateHelper::setLocale(QLocale(QString::fromLatin1(GetParam().locale)));
    const QDateTime got = DateHelper::parseDateTime(QString::fromUtf8(GetParam().text));
    // Rejected texts expect an invalid QDateTime, so this relies on two invalid values comparing
    // equal.
    EXPECT_EQ(got, GetParam().expected) << GetParam().locale << " '" << GetParam().text << "'";
    // The validity check must agree with the parser on the same text, for accepted and rejected
    // input alike.
    EXPECT_EQ(DateHelper::JePlatneDatum(QString::fromUtf8(GetParam().text)), GetParam().expected.isValid());
}

const QDateTime none;
QDateTime at(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi, s)); }

// Blanks around the text are dropped and seconds may be missing, but impossible days are refused,
// not moved on: 29.2. passes in 2024 and fails in 2023. In en_US, 31/12/2024 fails because there
// is no month 31; day and month are not swapped to make it fit. Separators of the other locale
// fail both ways.
INSTANTIATE_TEST_SUITE_P(Cases, DateParse, ::testing::Values(
    ParseCase{"cs_CZ", "1.1.1900", at(1900, 1, 1)},
    ParseCase{"cs_CZ", "05.03.2024", at(2024, 3, 5)},
    ParseCase{"cs_CZ", " 5.3.2024 ", at(2024, 3, 5)},
    ParseCase{"cs_CZ", "5.3.2024 17:05:09", at(2024, 3, 5, 17, 5, 9)},
    ParseCase{"cs_CZ", "5.3.2024 7:05", at(2024, 3, 5, 7, 5)},
    ParseCase{"cs_CZ", "29.2.2024", at(2024, 2, 29)},
    ParseCase{"cs_CZ", "31.2.2024", none},
    ParseCase{"cs_CZ", "29.2.2023", none},
    ParseCase{"cs_CZ", "", none},
    ParseCase{"cs_CZ", "5.3", none},
    ParseCase{"cs_CZ", "5/3/2024", none},
    ParseCase{"cs_CZ", "a.b.2024", none},
    ParseCase{"cs_CZ", "5.3.2024 25:00", none},
    ParseCase{"en_US", "3/5/2024", at(2024, 3, 5)},
    ParseCase{"en_US", "12/31/2024 5:05:09 PM", at(2024, 12, 31, 17, 5, 9)},
    ParseCase{"en_US", "12/31/2024 12:00:00 AM", at(2024, 12, 31)},
    ParseCase{"en_US", "31/12/2024", none},
    ParseCase{"en_US", "5.3.2024", none}));

TEST_F(DateHelperTest, WhatIsWrittenReadsBackInEveryLocale)
{
    const char *const locales[] = {"cs_CZ", "en_US", "de_DE", "sk_SK", "hu_HU", "bg_BG", "fi_FI", "ja_JP", "ko_KR",
                                   "th_TH", "ar_EG", "ar_SA", "fa_IR", "mr_IN", "bn_BD", "zh_CN", "he_IL"};
    // The values aim at weak spots: midnight, where the time is omitted; noon and one second past
    // midnight, which a 12-hour clock can mix up; 2 January 2001, which still reads as a date with
    // day and month swapped; and 1900, which two year digits would lose.
    const QDateTime values[] = {at(2037, 6, 11, 10, 20, 30), at(1999, 12, 31), at(2024, 2, 29, 23, 59, 59),
                                at(1900, 1, 1), at(2001, 1, 2, 0, 0, 1), at(2010, 11, 5, 12, 0, 0)};
    for (const char *name : locales) {
        DateHelper::setLocale(QLocale(QString::fromLatin1(name)));
        for (const QDateTime &v : values) {
            const QString text = DateHelper::formatDateTime(v);
            EXPECT_EQ(DateHelper::parseDateTime(text), v) << name << " '" << text.toStdString() << "'";
            EXPECT_EQ(DateHelper::parseDate(DateHelper::formatDate(v.date())), v.date()) << name;
        }
    }
}

TEST_F(DateHelperTest, EmptyDateIsRecognisedByValue)
{
    EXPECT_EQ(DateHelper::emptyDate(), QDate(1900, 1, 1));
    EXPECT_TRUE(DateHelper::isEmptyDate(QDate(1900, 1, 1)));
    // The time of day is ignored, so noon on 1 January 1900 still counts as empty.
    EXPECT_TRUE(DateHelper::isEmptyDate(QDateTime(QDate(1900, 1, 1), QTime(12, 0))));
    EXPECT_FALSE(DateHelper::isEmptyDate(QDate(1900, 1, 2)));
    // An invalid date is not the empty date; code that must catch both has to test for both.
    EXPECT_FALSE(DateHelper::isEmptyDate(QDate()));
    DateHelper::setLocale(QLocale(QStringLiteral("en_US")));
    EXPECT_TRUE(DateHelper::isEmptyDate(DateHelper::parseDate(QStringLiteral("1/1/1900"))));
}

TEST_F(DateHelperTest, MoneyUsesTheLocaleSeparatorAndNoGroups)
{
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    EXPECT_EQ(DateHelper::decimalSeparator(), QLatin1Char(','));
    EXPECT_EQ(DateHelper::formatMoney(1234567.5), QStringLiteral("1234567,50"));
    // An amount that rounds to zero loses its minus sign.
    EXPECT_EQ(DateHelper::formatMoney(-0.001), QStringLiteral("0,00"));
    EXPECT_EQ(DateHelper::formatMoney(-12.345, 1), QStringLiteral("-12,3"));
    EXPECT_EQ(DateHelper::formatMoney(12, 0), QStringLiteral("12"));
    EXPECT_EQ(DateHelper::formatNumber(0.1), QStringLiteral("0,1"));
    // Large numbers are written out in full, without an exponent, and without padding zeros.
    EXPECT_EQ(DateHelper::formatNumber(1500000), QStringLiteral("1500000"));
    DateHelper::setLocale(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(DateHelper::formatMoney(1234567.5), QStringLiteral("1234567.50"));
    EXPECT_EQ(DateHelper::formatNumber(2.25), QStringLiteral("2.25"));
}

TEST_F(DateHelperTest, CurrencyTextsAreExactInTheLocaleFormat)
{
    // Amounts in ten-thousandths; the shown decimals round half away from zero.
    const QString nb = QString(QChar(0x00A0));
    // 50 is 0.0050 and rounds to 0,01, while 49 is 0.0049 and gives 0,00. 9007199254740993 is 2^53
    // + 1, which a double cannot hold, so the amount has to stay an integer; 900719925474.0993
    // rounds to ,10.
    const struct {
        const char *locale;
        qint64 amount;
        QString text;
    } cases[] = {
        {"cs_CZ", 3000200, "300,02" + nb + "Kč"},
        {"cs_CZ", 0, "0,00" + nb + "Kč"},
        {"cs_CZ", 50, "0,01" + nb + "Kč"},
        {"cs_CZ", 49, "0,00" + nb + "Kč"},
        {"cs_CZ", -50, "-0,01" + nb + "Kč"},
        {"cs_CZ", 12345678949, "1" + nb + "234" + nb + "567,89" + nb + "Kč"},
        {"cs_CZ", 9007199254740993, "900" + nb + "719" + nb + "925" + nb + "474,10" + nb + "Kč"},
        {"en_US", 3000200, "$300.02"},
        {"en_US", 750050, "$75.01"},
        {"en_US", -750050, "($75.01)"},
        {"en_US", 12345678949, "$1,234,567.89"},
    };
    for (const auto &c : cases) {
        DateHelper::setLocale(QLocale(QLatin1String(c.locale)));
        EXPECT_EQ(DateHelper::formatCurrency(c.amount), c.text) << c.locale << " " << c.amount;
    }
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    EXPECT_EQ(DateHelper::currencySymbol(), QStringLiteral("Kč"));
    EXPECT_EQ(DateHelper::currencyDecimals(), 2);
}

TEST_F(DateHelperTest, TwoDigitYearsFallNearToday)
{
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    // Taken from the clock so that the test does not age: in 2031 the text is 1.1.31 and must read
    // as 2031. How far the range reaches to either side is not pinned here.
    const int now = QDate::currentDate().year();
    const QDate d = DateHelper::parseDate(QStringLiteral("1.1.") + QString::number(now % 100));
    EXPECT_EQ(d.year(), now);
}

}
