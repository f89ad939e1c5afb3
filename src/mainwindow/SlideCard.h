#pragma once
// A record drawn as a card: every visible column at its card bounds, its caption left of
// or above the value, the value drawn by the column's kind. The list grids' slide view and
// the preview grids share it, and the table view draws its cells with the same code.
#include "mainwindow/GridColors.h"
#include "mainwindow/GridColumns.h"

#include <QFont>
#include <QImage>
#include <QVariant>
#include <functional>

class QPainter;
class QPalette;

namespace SlideCard {

// One field of the painted record.
struct Bunka {
    QVariant hodnota;      // check boxes, bars, ratings, flags
    QString text;          // text as shown
    QImage obrazek;        // picture columns: the cover, null when none could be read
    GridColors::Barvy barvy;
};

// The value of a cell in the rectangle by the column's kind (no background).
void kresliHodnotu(QPainter *p, const QRect &r, const SloupecMrizky &s, const Bunka &b, const QColor &text,
                   bool zalamovat);
// A picture with a border of 1 and a margin of 4, scaled into the rectangle keeping its shape.
void kresliObrazek(QPainter *p, const QRect &r, const QImage &obrazek);

// The rectangle a caption takes beside or above its field.
QRect mistoTitulku(const SloupecMrizky &s, const QFontMetrics &fm);
QString titulek(const SloupecMrizky &s);
// Where each shown column's caption is drawn on a card `sirkaKarty` wide (null: no caption): its
// place widened into the free room beside it (to the right of a caption above, to the left of one
// beside), up to the next shown field or caption or the card's edge.
QList<QRect> mistaTitulkuNaKarte(const QList<SloupecMrizky> &sloupce, const QFontMetrics &fm, int sirkaKarty);
// What each caption's text covers of its place (null: no caption).
QList<QRect> obsazeneTitulky(const QList<SloupecMrizky> &sloupce, const QFontMetrics &fm, const QList<QRect> &mista);
// The room of column i's value on a card: its field widened to the right up to the next shown field or
// caption text, or the card's edge.
QRect mistoHodnoty(const QList<SloupecMrizky> &sloupce, const QList<QRect> &titulky, int i, int sirkaKarty);
// The card's font, or a smaller one down to seven tenths of it, so that `text` fits `sirka`.
QFont pismoTitulku(const QFont &pismo, const QString &text, int sirka);

// Draws a card whose top-left corner is at `karta.topLeft()`; only columns that are shown
// and whose bounds meet `oblast` are read.
void kresliKartu(QPainter *p, const QRect &karta, const QRect &oblast, const QList<SloupecMrizky> &sloupce,
                 const std::function<Bunka(int sloupec)> &bunka, const QPalette &paleta, bool vybrana, bool fokus);

// The shown column whose card bounds hold the point (card coordinates); the one drawn last
// wins where bounds overlap; -1 when none.
int sloupecNaBode(const QList<SloupecMrizky> &sloupce, const QPoint &bod);

} // namespace SlideCard
