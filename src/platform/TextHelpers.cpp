/*
 * Small text tools: replacing, stripping accents, converting colours to and from hex, and checking
 * or cleaning names. The name check and the cleaning share one test of forbidden characters, so
 * they cannot disagree. All work on copies and keep no state.
 */
#include "platform/TextHelpers.h"

namespace {
// The two texts are paired by position and must stay equally long: the letter at index k of kFrom
// becomes the one at k of kTo.
const QString kFrom = QStringLiteral("ŠŤŽŹšťžźńňďĽĹľĺÁÄČĆÉĚÍĎŇŃÓÔÖŘŮÚÜÝáäčćéěíďňóôöőřŕůúüűý");
const QString kTo = QStringLiteral("STZZstzznndLLllAACCEEIDNNOOORUUUYaacceeidnoooorruuuuy");

bool isForbidden(QChar c, SadaZnaku sada)
{
    if (sada == SadaZnaku::JmenoSouboru) {
        switch (c.unicode()) {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
            return true;
        default:
            return false;
        }
    }
    switch (c.unicode()) {
    case '"': case '\'': case '+': case '/': case ';': case '<': case '=': case '>': case '[': case '\\':
    case ']': case '|':
        return true;
    default:
        return false;
    }
}

// Gives -1 for a character that is no hex digit or when the text has ended; "8F" gives 8 * 16 + 15
// = 143.
int hexPair(const QString &text, int from)
{
    const QString pair = text.mid(from, 2);
    if (pair.isEmpty())
        return -1;
    int value = 0;
    for (QChar c : pair) {
        const char16_t u = c.unicode();
        int v;
        if (u >= '0' && u <= '9')
            v = u - '0';
        else if (u >= 'a' && u <= 'f')
            v = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            v = u - 'A' + 10;
        else
            return -1;
        value = value * 16 + v;
    }
    return value;
}
}

QString NahraditVse(const QString &text, const QString &what, const QString &with)
{
    // An empty search text would match at every position without moving on, and the loop would
    // never end.
    if (what.isEmpty() || text.isEmpty())
        return text;
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(what, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        out += QStringView(text).mid(from, at - from);
        out += with;
        // The search resumes behind the match in the source, so inserted text is not searched
        // again: "aa" to "b" in "aaa" gives "ba".
        from = at + what.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

QString OdstranitDiakritiku(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // No letter of the table lies below 0xC0, so plain ASCII skips the search.
        if (c.unicode() < 0xC0)
            continue;
        const qsizetype k = kFrom.indexOf(c);
        if (k >= 0)
            c = kTo.at(k);
    }
    return out;
}

bool HexNaBarvu(const QString &hex, QColor &color)
{
    const int r = hexPair(hex, 0);
    const int g = hexPair(hex, 2);
    const int b = hexPair(hex, 4);
    // The colour is left as it was when any component fails; characters after the sixth are
    // ignored.
    if (r < 0 || g < 0 || b < 0)
        return false;
    color = QColor(r, g, b);
    return true;
}

QString BarvaNaHex(const QColor &color)
{
    // Transparency is dropped, and each component is padded to two digits, so 5 becomes "05".
    const QRgb rgb = color.rgb();
    return QStringLiteral("%1%2%3")
        .arg(qRed(rgb), 2, 16, QLatin1Char('0'))
        .arg(qGreen(rgb), 2, 16, QLatin1Char('0'))
        .arg(qBlue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

bool PlatnyNazev(const QString &name, SadaZnaku sada)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (isForbidden(c, sada))
            return false;
    return true;
}

// The result may be empty, which PlatnyNazev refuses.
QString OdstranZakazaneZnaky(const QString &name, SadaZnaku sada)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name)
        if (!isForbidden(c, sada))
            out += c;
    return out;
}

QString NahraditUvozovky(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QChar(0x00B4));
    t.replace(u'"', QChar(0x00B4));
    return t;
}
