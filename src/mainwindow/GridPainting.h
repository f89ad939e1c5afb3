#pragma once
// Small drawing procedures of the list grids: sort marks in the headers, the
// flag pictures, check boxes, progress bars and the five-star rating.
#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// Ascending sort mark and, when number is not 0, the sort position at the
// right end of the rectangle.
void KresliSipkuNahoru(QPainter *canvas, const QRect &rect, qint32 number);
// The same with the descending mark.
void KresliSipkuDolu(QPainter *canvas, const QRect &rect, qint32 number);

namespace GridPainting {

// The 16 x 16 picture of user flag n (1 to 8).
QPixmap obrazekPriznaku(int n);
// Draws the pictures of the flags that are on ("1" at position n), 15 pixels
// apart from the cell's left edge; returns how many were drawn.
int kresliPriznaky(QPainter *p, const QRect &cell, const QString &priznak);

void kresliZaskrtavatko(QPainter *p, const QRect &cell, bool checked, const QColor &text);
// Cylinder-style bar (value 0..100) in red with a grey border, value as text.
void kresliPrubeh(QPainter *p, const QRect &cell, int value, bool hasValue, const QColor &text);
// Five stars: one full star per point, empty stars for the rest.
void kresliHodnoceni(QPainter *p, const QRect &cell, int points);

// The fixed text shown for a stored password.
QString maskaHesla();

} // namespace GridPainting
