/*
 * Replaces the choices between word forms in a text with the form that fits each number. Tvary
 * finds the choices and asks TvarPoctu for the index; pocty and strPocet fetch the text first.
 */
#include "texts/Pocty.h"

#include "texts/Texty.h"

#include <QList>
#include <algorithm>

namespace Texty {

int TvarPoctu(qint64 hodnota, int tvaru)
{
    // The sign is ignored: -1 takes the same form as 1.
    const qint64 n = hodnota < 0 ? -hodnota : hodnota;
    if (tvaru <= 1)
        return 0;
    if (n == 1)
        return 0;
    if (tvaru >= 3 && n >= 2 && n <= 4)
        return 1;
    // With three forms, 3 gives index 1, while 0 and 5 give 2; with two forms, 5 gives 1.
    return tvaru >= 3 ? 2 : 1;
}

QString Tvary(const QString &text, std::initializer_list<Pocet> pocty)
{
    if (!text.contains(QLatin1String("{%")))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype od = text.indexOf(QLatin1String("{%"), i);
        const qsizetype konec = od < 0 ? -1 : text.indexOf(u'}', od);
        qsizetype dvojtecka = od + 2;
        while (konec > 0 && dvojtecka < konec && text[dvojtecka].isDigit())
            ++dvojtecka;
        // A choice needs at least one digit and then a colon before the closing brace.
        if (od < 0 || konec < 0 || dvojtecka == od + 2 || dvojtecka >= konec || text[dvojtecka] != u':') {
            // not a choice: the rest (or this brace) as it stands
            const qsizetype dal = od < 0 ? text.size() : od + 1;
            out += QStringView(text).mid(i, dal - i);
            i = dal;
            continue;
        }
        out += QStringView(text).mid(i, od - i);
        const int misto = QStringView(text).mid(od + 2, dvojtecka - od - 2).toInt();
        const QList<QStringView> tvary = QStringView(text).mid(dvojtecka + 1, konec - dvojtecka - 1).split(u'|');
        const Pocet *p = std::find_if(pocty.begin(), pocty.end(), [&](const Pocet &x) { return x.misto == misto; });
        if (p == pocty.end())
            out += QStringView(text).mid(od, konec + 1 - od);   // no number given for it
        else
            out += tvary[TvarPoctu(p->hodnota, int(tvary.size()))];
        i = konec + 1;
    }
    return out;
}

QString pocty(QStringView section, QStringView key, std::initializer_list<Pocet> p) { return Tvary(text(section, key), p); }

// The choice comes first, because arg() would also replace the %1 inside "{%1:" and spoil the
// marker.
QString strPocet(QStringView key, qint64 n) { return Tvary(text(u"STRINGS", key), {{1, n}}).arg(n); }

}
