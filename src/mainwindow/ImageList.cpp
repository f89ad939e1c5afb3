/*
 * Draws the navigation, section and flag pictures in code and serves them as pixmaps or icons in
 * four sizes. ikona and naPlose both go through obrazek, which returns a finished pixmap from a
 * shared cache or paints it on first request. For that it scales the painter so that nakreslit and
 * the picture functions can work in one 16 by 16 unit space, whatever the list's size. An index
 * without a picture gives a null pixmap, which the callers pass on as an empty result.
 */
#include "mainwindow/ImageList.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

const ImageList ImageList_16x16(16);
const ImageList ImageList_24x24(24);
const ImageList ImageList_32x32(32);
const ImageList ImageList_48x48(48);

const ImageList *ImageListVelikosti(int velikostIkon)
{
    // The argument is a position, not a pixel size: 2 gives the 32-pixel list. Outside 0 to 3 the
    // result is null, so callers must test it.
    static const ImageList *const listy[] = {&ImageList_16x16, &ImageList_24x24, &ImageList_32x32, &ImageList_48x48};
    return velikostIkon >= 0 && velikostIkon < 4 ? listy[velikostIkon] : nullptr;
}

namespace {

const QColor kNavigace(0x15, 0x65, 0xC0);

// Leaves its outline pen set on the painter, so a caller that draws lines afterwards has to set
// its own pen again, as pujceni does.
void trojuhelnik(QPainter &p, QPointF a, QPointF b, QPointF c, const QColor &barva)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    p.fillPath(path, barva);
    p.setPen(QPen(barva.darker(130), 0.6));
    p.drawPath(path);
}

void film(QPainter &p)
{
    QPainterPath pas;
    pas.addRoundedRect(QRectF(1.5, 2.5, 13, 11), 1.5, 1.5);
    p.fillPath(pas, QColor(0x37, 0x47, 0x4F));
    for (const qreal x : {2.8, 5.8, 8.8, 11.8})
        for (const qreal y : {3.5, 11.1})
            p.fillRect(QRectF(x, y, 1.5, 1.4), QColor(0xEC, 0xEF, 0xF1));
    // The gradient runs in picture coordinates, not relative to the rectangle; the bands above 5.8
    // and below 10.2 take the end colours.
    QLinearGradient g(0, 5.8, 0, 10.2);
    g.setColorAt(0, QColor(0x81, 0xD4, 0xFA));
    g.setColorAt(1, QColor(0x02, 0x88, 0xD1));
    p.fillRect(QRectF(3, 5.6, 10, 4.8), g);
}

void kniha(QPainter &p)
{
    // The pages come first because the cover, which reaches down to 13, has to overlap their top
    // edge at 12.4.
    p.fillRect(QRectF(4.6, 12.4, 8.6, 2.1), Qt::white);
    p.setPen(QPen(QColor(0x90, 0xA4, 0xAE), 0.6));
    p.drawRect(QRectF(4.6, 12.4, 8.6, 2.1));
    QPainterPath desky;
    desky.addRoundedRect(QRectF(3, 1.5, 10.5, 11.5), 1, 1);
    p.fillPath(desky, QColor(0x1E, 0x88, 0xE5));
    p.fillRect(QRectF(3, 1.5, 1.8, 11.5), QColor(0x15, 0x65, 0xC0));
    p.fillRect(QRectF(3, 13, 1.8, 1.5), QColor(0x15, 0x65, 0xC0));
    p.fillRect(QRectF(6.5, 4, 5, 2), QColor(0xBB, 0xDE, 0xFB));
}

void hudba(QPainter &p)
{
    const QColor c(0x6A, 0x1B, 0x9A);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(5, 12.3), 2.6, 2);
    p.drawEllipse(QPointF(12, 10.8), 2.6, 2);
    QPolygonF tramec;
    tramec << QPointF(6.7, 3.6) << QPointF(14.5, 1.8) << QPointF(14.5, 4.2) << QPointF(6.7, 6);
    p.drawPolygon(tramec);
    // The heads and the beam are filled without an outline; the stems are lines and need a pen
    // again.
    p.setPen(QPen(c, 1.3));
    p.drawLine(QPointF(7, 12), QPointF(7, 4));
    p.drawLine(QPointF(13.9, 10.5), QPointF(13.9, 2.5));
}

void kontakt(QPainter &p)
{
    const QColor c(0x00, 0x89, 0x7B);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(8, 5), 3.2, 3.2);
    QPainterPath ramena;
    ramena.moveTo(2, 15);
    // With both control points at 8.8 the shoulders peak at (15 + 6 * 8.8 + 15) / 8 = 10.35, which
    // leaves a gap below the head, whose edge is at 8.2.
    ramena.cubicTo(2, 8.8, 14, 8.8, 14, 15);
    ramena.closeSubpath();
    p.fillPath(ramena, c);
}

void pujceni(QPainter &p)
{
    const QColor tam(0xEF, 0x6C, 0x00), zpet(0x54, 0x6E, 0x7A);
    // Each shaft is drawn before its head and runs half a unit under it, so no gap shows at the
    // join.
    p.setPen(QPen(tam, 1.8, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(1.5, 5), QPointF(11, 5));
    trojuhelnik(p, {10.5, 1.5}, {15, 5}, {10.5, 8.5}, tam);
    p.setPen(QPen(zpet, 1.8, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(14.5, 11), QPointF(5, 11));
    trojuhelnik(p, {5.5, 7.5}, {1, 11}, {5.5, 14.5}, zpet);
}

void rezervace(QPainter &p)
{
    QPainterPath list;
    list.addRoundedRect(QRectF(1.5, 2.5, 13, 12), 1.2, 1.2);
    p.fillPath(list, Qt::white);
    p.setPen(QPen(QColor(0x54, 0x6E, 0x7A), 0.9));
    p.drawPath(list);
    p.fillRect(QRectF(1.9, 2.9, 12.2, 3), QColor(0xE5, 0x39, 0x35));
    p.setPen(QPen(QColor(0x37, 0x47, 0x4F), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 1.2), QPointF(5, 4));
    p.drawLine(QPointF(11, 1.2), QPointF(11, 4));
    p.setPen(QPen(QColor(0x2E, 0x7D, 0x32), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF fajfka[] = {{4.8, 9.8}, {7.2, 12.2}, {11.5, 7.6}};
    p.drawPolyline(fajfka, 3);
}

void oddelovac(QPainter &p)
{
    // Without smoothing the dark and the light line, one unit wide each, keep hard edges and look
    // like a groove.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(7, 1.5, 1, 13), QColor(0xA0, 0xA0, 0xA0));
    p.fillRect(QRectF(8, 1.5, 1, 13), QColor(0xFF, 0xFF, 0xFF));
}

void sipka(QPainter &p, bool vlevo)
{
    p.setPen(QPen(QColor(0x45, 0x5A, 0x64), 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The two directions mirror each other about x = 8: 10 pairs with 6, and 5.5 with 10.5.
    const QPointF body[] = {{vlevo ? 10.0 : 6.0, 3.5}, {vlevo ? 5.5 : 10.5, 8}, {vlevo ? 10.0 : 6.0, 12.5}};
    p.drawPolyline(body, 3);
}

void priznak(QPainter &p, int n)
{
    static const QColor barvy[8] = {QColor(0xD3, 0x2F, 0x2F), QColor(0xF5, 0x7C, 0x00), QColor(0xFB, 0xC0, 0x2D),
                                    QColor(0x38, 0x8E, 0x3C), QColor(0x00, 0x97, 0xA7), QColor(0x19, 0x76, 0xD2),
                                    QColor(0x7B, 0x1F, 0xA2), QColor(0x61, 0x61, 0x61)};
    // n must be 1 to 8. nakreslit ensures this by taking n from cisloPriznaku and skipping 0.
    const QColor &c = barvy[n - 1];
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 14.5)); // the pole
    QPainterPath vlajka;
    vlajka.moveTo(4, 2);
    vlajka.lineTo(13.5, 2);
    vlajka.lineTo(11, 5.5);
    vlajka.lineTo(13.5, 9);
    vlajka.lineTo(4, 9);
    vlajka.closeSubpath();
    p.fillPath(vlajka, c);
    p.setPen(QPen(c.darker(140), 0.8));
    p.drawPath(vlajka);
}

int cisloPriznaku(Obrazek o)
{
    // Searches through ImageList::priznak instead of subtracting enumerators, so the flag values
    // need not be consecutive. 0 means the picture is not a flag.
    for (int n = 1; n <= 8; ++n)
        if (ImageList::priznak(n) == o)
            return n;
    return 0;
}

// Paints a picture on the 16-unit grid; false for an index the list does not hold.
bool nakreslit(QPainter &p, Obrazek o)
{
    switch (o) {
    case Obrazek::Prvni:
        p.fillRect(QRectF(3, 3.5, 1.8, 9), kNavigace);
        trojuhelnik(p, {12.5, 3.5}, {12.5, 12.5}, {5.5, 8}, kNavigace);
        return true;
    case Obrazek::Predchozi:
        trojuhelnik(p, {11, 3.5}, {11, 12.5}, {4, 8}, kNavigace);
        return true;
    case Obrazek::Dalsi:
        trojuhelnik(p, {5, 3.5}, {5, 12.5}, {12, 8}, kNavigace);
        return true;
    case Obrazek::Posledni:
        trojuhelnik(p, {3.5, 3.5}, {3.5, 12.5}, {10.5, 8}, kNavigace);
        p.fillRect(QRectF(11.2, 3.5, 1.8, 9), kNavigace);
        return true;
    case Obrazek::Filmy: film(p); return true;
    case Obrazek::Knihy: kniha(p); return true;
    case Obrazek::Hudba: hudba(p); return true;
    case Obrazek::Kontakty: kontakt(p); return true;
    case Obrazek::Pujceni: pujceni(p); return true;
    case Obrazek::Rezervace: rezervace(p); return true;
    case Obrazek::Oddelovac: oddelovac(p); return true;
    case Obrazek::RolovatVlevo: sipka(p, true); return true;
    case Obrazek::RolovatVpravo: sipka(p, false); return true;
    default:
        break;
    }
    if (const int n = cisloPriznaku(o)) {
        priznak(p, n);
        return true;
    }
    return false;
}

} // namespace

Obrazek ImageList::priznak(int n)
{
    static const Obrazek flags[8] = {Obrazek::Priznak1, Obrazek::Priznak2, Obrazek::Priznak3, Obrazek::Priznak4,
                                     Obrazek::Priznak5, Obrazek::Priznak6, Obrazek::Priznak7, Obrazek::Priznak8};
    // Clamps instead of failing: 0 gives the first flag and 12 the eighth. Callers that want
    // nothing for a bad number must test it first, as GridPainting::obrazekPriznaku does.
    return flags[qBound(1, n, 8) - 1];
}

QPixmap ImageList::obrazek(Obrazek o) const
{
    static QHash<quint64, QPixmap> hotove;
    // The cache is shared by the lists, so the size belongs in the key: it fills the upper 32 bits
    // and the picture index the lower. The cast to quint32 keeps a negative index from spilling
    // into the size half.
    const quint64 klic = (quint64(m_velikost) << 32) | quint32(int(o));
    if (const auto it = hotove.constFind(klic); it != hotove.cend())
        return *it;
    QPixmap pm(m_velikost, m_velikost);
    pm.fill(Qt::transparent);
    bool ok = false;
    {
        // The inner block ends the painter before pm is replaced or copied into the cache.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // A 24-pixel list scales by 1.5, so a point at 8 lands on pixel 12, the middle.
        p.scale(m_velikost / 16.0, m_velikost / 16.0);
        ok = nakreslit(p, o);
    }
    // The null result is cached as well, so an unknown index is not painted again at each request.
    if (!ok)
        pm = QPixmap();
    hotove.insert(klic, pm);
    return pm;
}

QIcon ImageList::ikona(Obrazek o) const
{
    const QPixmap pm = obrazek(o);
    return pm.isNull() ? QIcon() : QIcon(pm);
}

QPixmap ImageList::naPlose(Obrazek o, int plocha) const
{
    const QPixmap pm = obrazek(o);
    // The picture is centred but not resized: 16 on an area of 24 gets a margin of 4. An area no
    // larger than the picture returns it unchanged, possibly bigger than asked for.
    if (pm.isNull() || plocha <= m_velikost)
        return pm;
    QPixmap out(plocha, plocha);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap((plocha - m_velikost) / 2, (plocha - m_velikost) / 2, pm);
    return out;
}
