/*
 * Money is counted here in whole ten-thousandths: text and stored doubles are turned into 128-bit
 * integers, added up, and written out as decimal text. Reading and writing work digit by digit on
 * integers, so no decimal is lost; amounts that come as doubles pass a range check before they are
 * converted and join a sum. Both directions use the locale's separator from DateHelper.
 */
#include "platform/Penize.h"

#include "platform/DateHelper.h"

#include <cmath>

namespace Penize {

namespace {
// Whole units a reading may hold: well inside what 128 bits of ten-thousandths keep.
constexpr int kMaxCifer = 30;
}

std::optional<Desetitisiciny> PrecistCislo(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return Desetitisiciny(0);
    const QChar oddelovac = DateHelper::decimalSeparator();
    qsizetype i = t.startsWith(u'+') ? 1 : 0;
    Desetitisiciny cele = 0;
    int cifer = 0, desetin = 0;
    Desetitisiciny zlomek = 0;
    bool carka = false, zaokrouhlitNahoru = false, nejakaCifra = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == oddelovac && !carka) {
            carka = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        nejakaCifra = true;
        const int cifra = c.unicode() - u'0';
        if (!carka) {
            // Leading zeros do not count, so 007 has one digit; the limit is checked before the
            // multiplication that could overflow.
            if (cifer > 0 || cifra > 0) ++cifer;
            if (cifer > kMaxCifer) return std::nullopt;
            cele = cele * 10 + cifra;
        } else if (desetin < 4) {
            zlomek = zlomek * 10 + cifra;
            ++desetin;
        } else if (desetin == 4) {
            // The fifth decimal alone decides: 1.23456 keeps 12345 and becomes 12346. Later digits
            // are only checked to be digits.
            zaokrouhlitNahoru = cifra >= 5;
            ++desetin;
        }
    }
    if (!nejakaCifra) return std::nullopt;
    for (; desetin < 4; ++desetin) zlomek *= 10;
    return cele * 10000 + zlomek + (zaokrouhlitNahoru ? 1 : 0);
}

std::optional<qint64> Precist(const QString &text)
{
    const auto v = PrecistCislo(text);
    if (!v || *v > kNejvic) return std::nullopt;
    return qint64(*v);
}

bool VRozsahu(double castka)
{
    // The limits as doubles: the nearest double to each end of the range.
    constexpr double horni = double(kNejvic) / 10000.0;
    return std::isfinite(castka) && castka <= horni && castka >= -horni;
}

Desetitisiciny NaDesetitisiciny(double castka)
{
    // Whole units and the fraction apart: the product of a large amount and 10000 would no
    // longer hold its last digits in a double.
    const double cele = std::trunc(castka);
    // Both parts carry the same sign: -1.5 gives -10000 + -5000 = -15000.
    return Desetitisiciny(cele) * 10000 + Desetitisiciny(std::round((castka - cele) * 10000.0));
}

void Soucet::pridat(double castka)
{
    if (!VRozsahu(castka)) {
        m_mimo = true;
        return;
    }
    m_soucet += NaDesetitisiciny(castka);
}

QString Text(Desetitisiciny castka)
{
    const bool zaporna = castka < 0;
    // Negated as unsigned, because the lowest 128-bit value has no positive counterpart.
    unsigned __int128 v = zaporna ? 0 - static_cast<unsigned __int128>(castka) : static_cast<unsigned __int128>(castka);
    unsigned __int128 cele = v / 10000;
    unsigned zlomek = unsigned(v % 10000);
    QString t;
    do {
        t.prepend(QChar(u'0' + int(cele % 10)));
        cele /= 10;
    } while (cele > 0);
    if (zlomek > 0) {
        // Leading zeros matter: 500 becomes 0500, then 05, as in 1.05.
        QString d = QString::number(zlomek).rightJustified(4, u'0');
        while (d.endsWith(u'0')) d.chop(1);
        t += DateHelper::decimalSeparator() + d;
    }
    if (zaporna && v > 0) t.prepend(u'-');
    return t;
}

} // namespace Penize
