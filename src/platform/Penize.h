#pragma once
// Amounts of money as the catalogue's MONEY columns hold them: ten-thousandths of the unit in
// 64 bits, so an amount lies within ±922337203685477.5807. Typed amounts are read exactly from
// their text and refused past that range; sums are taken exactly, wider than one amount.
#include <QString>
#include <limits>
#include <optional>

namespace Penize {

using Desetitisiciny = __int128;   // wide enough for any sum of amounts

constexpr qint64 kNejvic = std::numeric_limits<qint64>::max();   // 922337203685477.5807

// A typed amount: digits with at most one decimal separator of the locale, an optional "+",
// no "-", no grouping, no exponent; an empty text is 0. More than four decimals are rounded
// half away from zero. Nothing when the text is no such number.
std::optional<Desetitisiciny> PrecistCislo(const QString &text);
// The same, refused (nothing) past the range of money.
std::optional<qint64> Precist(const QString &text);

// A stored amount lies within the range (the double nearest to an end counts as in it).
bool VRozsahu(double castka);
// A stored amount in ten-thousandths, rounded half away from zero; for amounts within the range.
Desetitisiciny NaDesetitisiciny(double castka);

// The exact sum of stored amounts. One that is no amount of the range (one written by another
// program, not a number) makes the sum one that cannot be shown.
class Soucet {
public:
    void pridat(double castka);
    void pridat(Desetitisiciny castka) { m_soucet += castka; }
    bool lzeZobrazit() const { return !m_mimo; }
    Desetitisiciny hodnota() const { return m_soucet; }

private:
    Desetitisiciny m_soucet = 0;
    bool m_mimo = false;
};

// The exact decimal text: no trailing zeros after the locale's decimal separator, no grouping,
// "-" below 0.
QString Text(Desetitisiciny castka);

} // namespace Penize
