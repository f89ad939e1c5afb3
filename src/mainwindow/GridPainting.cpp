/*
 * Paints the small marks of grid cells and headers. The functions keep no state except the two
 * star pictures, which hvezdaPixmap paints once. Those that change pen, brush or clip save and
 * restore the painter, so the caller's settings survive; the flag and star rows just place ready
 * pixmaps. A check box or bar whose cell is too small is skipped, and stars that do not fit are
 * left out.
 */
#include "mainwindow/GridPainting.h"

#include "mainwindow/ImageList.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygon>
#include <QtMath>
#include <array>

namespace {

// Rectangle edges as the marks are specified: right edge exclusive.
void kresliSipku(QPainter *canvas, const QRect &rect, qint32 number, bool nahoru)
{
    if (!canvas)
        return;
    // Positions count back from the right edge: in a rectangle 80 wide starting at 0, the triangle
    // spans 59 to 67 and the number starts at 70. The mark reaches 21 pixels in, within the 23
    // that GridColumns::sirkaPodleObsahu reserves beside a caption.
    const int R = rect.x() + rect.width();
    const int T = rect.y();
    canvas->save();
    const QColor gray = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    canvas->setPen(gray);
    canvas->setBrush(gray);
    canvas->setRenderHint(QPainter::Antialiasing, false);
    QPolygon tri;
    if (nahoru)
        tri << QPoint(R - 13, T + 9) << QPoint(R - 21, T + 9) << QPoint(R - 17, T + 5);
    else
        tri << QPoint(R - 13, T + 5) << QPoint(R - 21, T + 5) << QPoint(R - 17, T + 9);
    canvas->drawPolygon(tri);
    canvas->setBrush(Qt::NoBrush);
    if (number != 0) {
        const QFontMetrics fm(canvas->font());
        canvas->drawText(QPoint(R - 10, T + 1 + fm.ascent()), QString::number(number));
    }
    canvas->restore();
}

} // namespace

void KresliSipkuNahoru(QPainter *canvas, const QRect &rect, qint32 number)
{
    kresliSipku(canvas, rect, number, true);
}

void KresliSipkuDolu(QPainter *canvas, const QRect &rect, qint32 number)
{
    kresliSipku(canvas, rect, number, false);
}

namespace GridPainting {

QPixmap obrazekPriznaku(int n)
{
    // Needed because ImageList::priznak clamps its argument: without this test 9 would return the
    // picture of flag 8.
    if (n < 1 || n > 8)
        return {};
    return ImageList_16x16.obrazek(ImageList::priznak(n));
}

int kresliPriznaky(QPainter *p, const QRect &cell, const QString &priznak)
{
    if (priznak.isEmpty())
        return 0;
    int x = cell.left();
    int drawn = 0;
    // Flag n sits at index n - 1, and a short string leaves the later flags off. For "0100001"
    // flags 2 and 7 are drawn at left and left + 15, as x moves on only after a drawn flag, and
    // the result is 2.
    for (int n = 1; n <= 8 && n <= priznak.size(); ++n) {
        if (priznak.at(n - 1) != QLatin1Char('1'))
            continue;
        p->drawPixmap(QPoint(x, cell.top()), obrazekPriznaku(n));
        x += 15;
        ++drawn;
    }
    return drawn;
}

void kresliZaskrtavatko(QPainter *p, const QRect &cell, bool checked, const QColor &text)
{
    // At most 13 pixels, less in small cells: a shorter side of 10 gives 8, and a side of 4 or
    // less draws nothing.
    const int s = qMin(13, qMin(cell.width(), cell.height()) - 2);
    if (s <= 2)
        return;
    const QRect box(cell.center().x() - s / 2, cell.center().y() - s / 2, s, s);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QColor(0x7A, 0x7A, 0x7A));
    p->setBrush(Qt::white);
    p->drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(text, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QRectF b = box;
        QPolygonF tick;
        tick << QPointF(b.left() + s * 0.22, b.top() + s * 0.52)
             << QPointF(b.left() + s * 0.42, b.top() + s * 0.74)
             << QPointF(b.left() + s * 0.80, b.top() + s * 0.28);
        p->drawPolyline(tick);
    }
    p->restore();
}

void kresliPrubeh(QPainter *p, const QRect &cell, int value, bool hasValue, const QColor &text)
{
    const QRect bar = cell.adjusted(2, 2, -3, -3);
    if (bar.width() < 4 || bar.height() < 4)
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    // The bar is clamped but the number written below is not: 120 fills the bar and reads 120. In
    // a cell 80 wide the bar is 75, so 50 fills 74 * 50 / 100 = 37 pixels.
    const int v = qBound(0, hasValue ? value : 0, 100);
    const int w = (bar.width() - 1) * v / 100;
    if (w > 0) {
        // Lighter band across the middle gives the cylinder look.
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0.0, QColor(0xB0, 0x10, 0x10));
        g.setColorAt(0.45, QColor(0xFF, 0x70, 0x70));
        g.setColorAt(1.0, QColor(0xA0, 0x00, 0x00));
        p->fillRect(QRect(bar.left(), bar.top(), w, bar.height()), g);
    }
    p->setPen(QColor(0x90, 0x90, 0x90));
    p->setBrush(Qt::NoBrush);
    p->drawRect(bar);
    if (hasValue) {
        // Over the red bar the row's own text colour (red on lent and discarded
        // rows) would vanish: that part of the number is written in white.
        const QString number = QString::number(value);
        const QRect filled(bar.left(), bar.top(), w, bar.height());
        p->setClipRect(filled);
        p->setPen(Qt::white);
        p->drawText(bar, Qt::AlignCenter, number);
        // Swaps the clip for the rest of the bar. The text is drawn again in the same rectangle,
        // so a digit cut by the red edge joins up in two colours.
        p->setClipRegion(QRegion(bar.adjusted(0, 0, 1, 1)).subtracted(filled));
        p->setPen(text);
        p->drawText(bar, Qt::AlignCenter, number);
    }
    p->restore();
}

namespace {

QPainterPath hvezda(const QRectF &r)
{
    QPainterPath path;
    const QPointF c = r.center();
    const qreal outer = r.width() / 2.0;
    const qreal inner = outer * 0.45;
    // Ten points 36 degrees apart, starting straight up because y grows downwards. Even points are
    // tips, odd ones notches; an outer radius of 7 puts the notches at 3.15.
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rad = (i % 2 == 0) ? outer : inner;
        const QPointF pt(c.x() + rad * qCos(a), c.y() + rad * qSin(a));
        i == 0 ? path.moveTo(pt) : path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

const QPixmap &hvezdaPixmap(bool full)
{
    // QPixmap needs the application object, so the pictures are painted on first use and not
    // during static initialisation.
    static QPixmap pix[2];
    QPixmap &pm = pix[full ? 1 : 0];
    if (pm.isNull()) {
        pm = QPixmap(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath path = hvezda(QRectF(1, 1, 14, 14));
        if (full) {
            p.fillPath(path, QColor(0xFF, 0xB3, 0x00));
            p.setPen(QPen(QColor(0xC7, 0x7C, 0x00), 0.9));
        } else {
            p.fillPath(path, QColor(0xF2, 0xF2, 0xF2));
            p.setPen(QPen(QColor(0xA8, 0xA8, 0xA8), 0.9));
        }
        p.drawPath(path);
    }
    return pm;
}

} // namespace

void kresliHodnoceni(QPainter *p, const QRect &cell, int points)
{
    const int y = cell.top() + (cell.height() - 16) / 2;
    for (int i = 0; i < 5; ++i) {
        const int x = cell.left() + 1 + i * 15; // five stars fit the default width
        // A star that would cross the right edge ends the row: a cell 50 wide shows three, as the
        // fourth would end at 61.
        if (x + 15 > cell.right() + 1)
            break;
        p->drawPixmap(x, y, hvezdaPixmap(i < points));
    }
}

QString maskaHesla() { return QStringLiteral("******"); }

} // namespace GridPainting
