/*
 * Turns filter conditions into a parenthesised piece of SQL, or into the key of a refusal message.
 * SestavitFiltrPanelu picks the column expression and the operator from the condition's number,
 * while literal and cislo shape the typed text for it. SestavitPodrobnyFiltr calls it for each
 * leading filled row and joins the results with AND. A result carries either the piece or the
 * refusal key; both are empty when no row is filled.
 */
#include "database/FiltrPanelu.h"

#include "database/StavDotazu.h"
#include "platform/DateHelper.h"

#include <QRegularExpression>

namespace {

// Doubling the delimiter keeps a typed one inside the literal: with Apostrofy, it's becomes
// 'it''s'.
QString literal(const QString &text, Uvozovky u)
{
    if (u == Uvozovky::Dvojite)
        return QLatin1Char('"') + TextDoSQL(text) + QLatin1Char('"');
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A bare number as the engine reads it; the locale's decimal comma is taken as a point.
bool cislo(const QString &text, QString &vysledek)
{
    // Accepts 12, -3 and 1,5 (written as 1.5), but refuses 1e3, .5 and 1 000.
    static const QRegularExpression re(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    vysledek = QString(t).replace(QLatin1Char(','), QLatin1Char('.'));
    return true;
}

} // namespace

KusFiltru SestavitFiltrPanelu(const QString &pole, DruhHodnoty druh, int podminka, const QString &text, Uvozovky u)
{
    if (pole.isEmpty())
        return {{}, QStringLiteral("sFiltrBezSloupce")};
    auto uvozovky = [u](const QString &t) { return literal(t, u); };
    // LIKE compares text: a number or a date as the grid writes it, not as it is stored.
    QString sloupec = pole;
    // With condition 0, the text 5 and Apostrofy, a number column X gives (display_text(X, 'N')
    // LIKE '%5%').
    if (podminka == 0 || podminka == 1 || podminka == 2 || podminka == 4) {
        if (druh == DruhHodnoty::Cislo)
            sloupec = QStringLiteral("display_text(") + pole + QStringLiteral(", 'N')");
        else if (druh == DruhHodnoty::Datum)
            sloupec = QStringLiteral("display_text(") + pole + QStringLiteral(", 'D')");
    }
    QString forma;
    switch (podminka) {
    case 0: forma = QStringLiteral(" LIKE ") + uvozovky(QLatin1Char('%') + text + QLatin1Char('%')); break;
    case 1: forma = QStringLiteral(" LIKE ") + uvozovky(text + QLatin1Char('%')); break;
    case 2: forma = QStringLiteral(" LIKE ") + uvozovky(QLatin1Char('%') + text); break;
    case 4: forma = QStringLiteral(" NOT LIKE ") + uvozovky(QLatin1Char('%') + text + QLatin1Char('%')); break;
    case 3: case 5: case 6: case 7: {
        // Indexed by podminka - 3: 3 gives =, 5 gives <>, 6 gives > and 7 gives <. The null slot
        // belongs to 4, which was handled above as NOT LIKE.
        static const char *const operatory[] = {"= ", nullptr, "<> ", "> ", "< "};
        const QString op = QLatin1String(operatory[podminka == 3 ? 0 : podminka - 3]);
        // A literal of the column's own type: the engine would otherwise compare a number
        // or a date with text without a word (or refuse the whole list).
        QString hodnota;
        switch (druh) {
        case DruhHodnoty::Text:
            hodnota = uvozovky(text);
            break;
        case DruhHodnoty::Cislo:
            if (!cislo(text, hodnota))
                return {{}, QStringLiteral("sFiltrCislo")};
            break;
        case DruhHodnoty::Datum: {
            const QDate d = DateHelper::parseDate(text.trimmed());
            if (!d.isValid())
                return {{}, QStringLiteral("sFiltrDatum")};
            // Month first and without leading zeros: 9 March 2024 becomes #3/9/2024#.
            hodnota = d.toString(QStringLiteral("#M/d/yyyy#"));
            break;
        }
        case DruhHodnoty::AnoNe:
            if (text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                hodnota = QStringLiteral("True");
            else if (text.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                hodnota = QStringLiteral("False");
            else
                return {{}, QStringLiteral("sFiltrAnoNe")};
            break;
        }
        forma = op + hodnota;
        break;
    }
    default:
        return {{}, QStringLiteral("sFiltrBezSloupce")};
    }
    return {QLatin1Char('(') + sloupec + forma + QLatin1Char(')'), {}};
}

KusFiltru SestavitPodrobnyFiltr(const QList<RadekFiltru> &radky)
{
    // Counts the filled rows before the first empty one. Values a, empty, c use only a; empty, b
    // is refused; a single space counts as filled.
    int pouzite = 0;
    while (pouzite < radky.size() && !radky[pouzite].text.isEmpty())
        ++pouzite;
    if (pouzite == 0) {
        for (const RadekFiltru &r : radky)
            if (!r.text.isEmpty())
                return {{}, QStringLiteral("sPodrobnyFiltrPrvniPodminka")};
        return {};
    }
    QString kus;
    for (int i = 0; i < pouzite; ++i) {
        const RadekFiltru &r = radky[i];
        const KusFiltru k = SestavitFiltrPanelu(r.pole, r.druh, r.podminka, r.text, Uvozovky::Apostrofy);
        // One refused row refuses the whole filter, with that row's key.
        if (!k.chybaKlic.isEmpty())
            return k;
        kus += (i ? QStringLiteral(" AND ") : QString()) + k.kus;
    }
    return {kus, {}};
}
