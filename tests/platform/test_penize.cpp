/*
 * Checks reading, writing and summing money amounts held as whole ten-thousandths, so 12,5 is
 * 125000. The fixture sets the Czech locale, because the texts use a decimal comma. Typed amounts
 * must fit qint64 and carry no minus, while numbers read as totals and sums may go past that
 * range.
 */
#include <gtest/gtest.h>

#include "platform/DateHelper.h"
#include "platform/Penize.h"

#include <cmath>

namespace {

class PenizeTest : public ::testing::Test {
protected:
    void SetUp() override { DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ"))); }
    // Puts the default locale back, so tests run later do not inherit the decimal comma.
    void TearDown() override { DateHelper::setLocale(QLocale()); }
};

TEST_F(PenizeTest, TypedAmountsReadExactlyWithinTheRange)
{
    const struct {
        const char *text;
        std::optional<qint64> value;
    } cases[] = {
        {"", 0},           {"12,5", 125000},   {"+3", 30000},     {",5", 5000},       {"7,", 70000},
        {"0,00005", 1},    {"0,00004", 0},     {"1,99995", 20000},  // the fifth decimal rounds
        {"922337203685477,5807", Penize::kNejvic},
        {"922337203685477,5808", std::nullopt}, {"99999999999999999999999999", std::nullopt},
        {"-3", std::nullopt}, {"1e3", std::nullopt}, {"1 000", std::nullopt}, {"12.5", std::nullopt},
        {"1,2,3", std::nullopt}, {",", std::nullopt}, {"+", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Penize::Precist(QString::fromUtf8(c.text)), c.value) << c.text;
    // a total may pass the range; it still reads exactly
    const auto soucet = Penize::PrecistCislo(QStringLiteral("99999999999999999999999999,0001"));
    ASSERT_TRUE(soucet);
    EXPECT_EQ(Penize::Text(*soucet), QStringLiteral("99999999999999999999999999,0001"));
}

TEST_F(PenizeTest, SumsAreExactOrCannotBeShown)
{
    EXPECT_EQ(Penize::Text(0), QStringLiteral("0"));
    EXPECT_EQ(Penize::Text(-5000), QStringLiteral("-0,5"));
    EXPECT_EQ(Penize::Text(Penize::kNejvic), QStringLiteral("922337203685477,5807"));
    // This is -9223372036854775808 ten-thousandths, the least qint64, whose absolute value no
    // qint64 can hold.
    EXPECT_EQ(Penize::Text(-Penize::Desetitisiciny(Penize::kNejvic) - 1), QStringLiteral("-922337203685477,5808"));

    Penize::Soucet s;
    // Doubles of this size lie 0.125 apart, so ,5807 is stored as ,625, and three times that gives
    // the ,875 below.
    for (int i = 0; i < 3; ++i) s.pridat(922337203685477.5807);   // stored as the nearest double
    ASSERT_TRUE(s.lzeZobrazit());
    EXPECT_EQ(Penize::Text(s.hodnota()), QStringLiteral("2767011611056432,875"));
    for (const double mimo : {1e26, -1e26, HUGE_VAL, double(NAN)}) {
        Penize::Soucet t;
        // A good amount goes in first, so one bad addend must spoil the whole sum.
        t.pridat(5.0);
        t.pridat(mimo);
        EXPECT_FALSE(t.lzeZobrazit()) << mimo;
    }
}

} // namespace
