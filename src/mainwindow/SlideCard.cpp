/*
 * Paints a record as a card and finds the column under a point. kresliKartu drives the rest: it
 * works out the captions' places for the whole card, then how much of them the text covers, and
 * with both goes through the columns drawing caption, background and value. Column bounds are
 * relative to the card and are moved to its corner just before drawing. kresliHodnotu and
 * kresliObrazek know nothing of cards and work in the rectangle they are given.
 */
#include "mainwindow/SlideCard.h"

#include "mainwindow/GridPainting.h"

#include <QPainter>
#include <QPalette>

namespace SlideCard {

void kresliObrazek(QPainter *p, const QRect &r, const QImage &obrazek)
{
    // The picture is inset by 5 on each side, so a side of 9 would leave an inner size of -1.
    if (obrazek.isNull() || r.width() < 10 || r.height() < 10)
        return;
    p->save();
    p->setPen(QColor(0xA0, 0xA0, 0xA0));
    p->setBrush(Qt::NoBrush);
    p->drawRect(r.adjusted(0, 0, -1, -1));
    const QRect uvnitr = r.adjusted(5, 5, -5, -5);
    // A picture of 200 x 300 in a rectangle of 110 x 110 has 100 x 100 inside, is scaled to 66 x
    // 100 and starts 17 pixels in from the inner left edge.
    const QSize s = obrazek.size().scaled(uvnitr.size(), Qt::KeepAspectRatio);
    const QRect cil(uvnitr.x() + (uvnitr.width() - s.width()) / 2, uvnitr.y() + (uvnitr.height() - s.height()) / 2,
                    s.width(), s.height());
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(cil, obrazek);
    p->restore();
}

namespace {
// True for the columns whose b.text kresliHodnotu draws as it stands. kresliKartu widens and
// shrinks just these, since measuring b.text says nothing about a picture, a bar or a mask.
bool jeProstyText(const SloupecMrizky &s)
{
    return s.druh != DruhSloupce::Graphic && s.druh != DruhSloupce::CheckBox && s.druh != DruhSloupce::Progress
        && s.druh != DruhSloupce::Rate && s.pole != QLatin1String("Priznak") && !s.maskovany;
}
}

void kresliHodnotu(QPainter *p, const QRect &r, const SloupecMrizky &s, const Bunka &b, const QColor &text,
                   bool zalamovat)
{
    // The kind decides first, then the field name, and plain text is what remains; a picture
    // column is drawn as a picture even if its field is "Priznak".
    switch (s.druh) {
    case DruhSloupce::Graphic:
        kresliObrazek(p, r, b.obrazek);
        return;
    case DruhSloupce::CheckBox:
        GridPainting::kresliZaskrtavatko(p, r, b.hodnota.toBool(), text);
        return;
    case DruhSloupce::Progress: {
        bool ok = false;
        const int n = b.hodnota.toString().toInt(&ok);
        // A failed conversion also leaves 0 in n, so the flag is what tells a real 0 from a null
        // or a value that is no number.
        GridPainting::kresliPrubeh(p, r, n, ok && !b.hodnota.isNull(), text);
        return;
    }
    case DruhSloupce::Rate:
        GridPainting::kresliHodnoceni(p, r, b.hodnota.toString().trimmed().toInt());
        return;
    default:
        break;
    }
    if (s.pole == QLatin1String("Priznak")) {
        GridPainting::kresliPriznaky(p, r, b.hodnota.toString());
        return;
    }
    QString t = b.text;
    // The mask is made without the value, so it does not show the value's length; an empty value
    // stays empty.
    if (s.maskovany && !t.isEmpty())
        t = GridPainting::maskaHesla();
    if (t.isEmpty())
        return;
    p->save();
    p->setPen(text);
    const QRect tr = r.adjusted(3, 1, -3, -1);
    p->setClipRect(r);
    const int vodorovne = int(s.zarovnani & Qt::AlignHorizontal_Mask);
    if (zalamovat) {
        p->drawText(tr, vodorovne | int(Qt::AlignTop) | Qt::TextWordWrap, t);
    } else {
        // Line breaks become blanks so that the text is measured and cut as one line.
        t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        p->drawText(tr, int(s.zarovnani), p->fontMetrics().elidedText(t, Qt::ElideRight, tr.width()));
    }
    p->restore();
}

// A caption set for the card wins even when it is empty, which is how a column can go without one
// there.
QString titulek(const SloupecMrizky &s) { return s.slide.titulek.value_or(s.titulek); }

// Above, the caption takes the 16 pixels over the field. Beside, it ends where the field begins:
// text 50 wide at a field with left edge 80 takes 56 pixels, from 24 to 79.
QRect mistoTitulku(const SloupecMrizky &s, const QFontMetrics &fm)
{
    const QRect &m = s.slide.meze;
    if (s.slide.titulekNahore)
        return QRect(m.x(), m.y() - 16, m.width(), 16);
    const int w = fm.horizontalAdvance(titulek(s)) + 6;
    return QRect(m.x() - w, m.y(), w, std::min(m.height(), 16));
}

QList<QRect> mistaTitulkuNaKarte(const QList<SloupecMrizky> &sloupce, const QFontMetrics &fm, int sirkaKarty)
{
    // What each shown column occupies: its field and its caption's plain place.
    QList<QRect> zaklad(sloupce.size()), obsazeno;
    for (int j = 0; j < sloupce.size(); ++j) {
        const SloupecMrizky &o = sloupce.at(j);
        if (titulek(o).isEmpty())
            continue;
        zaklad[j] = mistoTitulku(o, fm);
    }
    QList<QRect> mista(sloupce.size());
    for (int i = 0; i < sloupce.size(); ++i) {
        const SloupecMrizky &s = sloupce.at(i);
        if (!s.viditelny || zaklad.at(i).isNull())
            continue;
        const QRect &m = s.slide.meze;
        const QRect &z = zaklad.at(i);
        int vlevo = 0, vpravo = std::max(sirkaKarty, z.right() + 1);
        for (int j = 0; j < sloupce.size(); ++j) {
            if (j == i || !sloupce.at(j).viditelny)
                continue;
            for (const QRect &r : {sloupce.at(j).slide.meze, zaklad.at(j)}) {
                // Just what shares a row with the caption can limit it; a null rectangle stands
                // for a missing caption.
                if (r.isNull() || r.bottom() < z.top() || r.top() > z.bottom())
                    continue;
                // Four pixels stay free before the neighbour: a caption above a field at 10, with
                // the next thing at 150, may run to 145 and is 136 wide.
                if (s.slide.titulekNahore && r.left() > m.left())
                    vpravo = std::min(vpravo, r.left() - 4);
                else if (!s.slide.titulekNahore && r.right() < m.left())
                    vlevo = std::max(vlevo, r.right() + 4);
            }
        }
        if (s.slide.titulekNahore) {
            mista[i] = QRect(m.x(), z.y(), std::max(m.width(), vpravo - m.x()), z.height());
        } else {
            // Beside its field: from the nearest thing on its left, never left of the card.
            const int od = std::min(vlevo, m.x());
            // The text's own width is no lower limit here. With a neighbour ending at 60 and the
            // field at 80 the place is 64 to 79, and kresliKartu then shrinks or cuts the caption.
            mista[i] = QRect(od, z.y(), m.x() - od, z.height());
        }
    }
    return mista;
}

QList<QRect> obsazeneTitulky(const QList<SloupecMrizky> &sloupce, const QFontMetrics &fm, const QList<QRect> &mista)
{
    QList<QRect> obsazeno(sloupce.size());
    for (int i = 0; i < sloupce.size(); ++i) {
        const SloupecMrizky &s = sloupce.at(i);
        const QRect &m = mista.at(i);
        if (m.isNull())
            continue;
        // A caption beside its field is drawn against the field; one above from the field's left.
        const int w = std::min(m.width(), fm.horizontalAdvance(titulek(s)) + 6);
        // In a place from 0 to 79 a text 50 wide beside its field covers 24 to 79; the rest of the
        // place stays free for other columns' values.
        obsazeno[i] = s.slide.titulekNahore ? QRect(m.x(), m.y(), w, m.height()) : QRect(m.right() + 1 - w, m.y(), w, m.height());
    }
    return obsazeno;
}

// Expects titulky from obsazeneTitulky, one per column. A field at 100, 50 wide, on a card of 300
// with the next thing at 220 gets 116 pixels, up to 215; a nearer neighbour never makes it
// narrower than the field.
QRect mistoHodnoty(const QList<SloupecMrizky> &sloupce, const QList<QRect> &titulky, int i, int sirkaKarty)
{
    const QRect &m = sloupce.at(i).slide.meze;
    int vpravo = std::max(sirkaKarty, m.right() + 1);
    for (int j = 0; j < sloupce.size(); ++j) {
        if (j == i || !sloupce.at(j).viditelny)
            continue;
        for (const QRect &r : {sloupce.at(j).slide.meze, titulky.at(j)}) {
            if (r.isNull() || r.bottom() < m.top() || r.top() > m.bottom() || r.left() <= m.left())
                continue;
            vpravo = std::min(vpravo, r.left() - 4);
        }
    }
    return QRect(m.x(), m.y(), std::max(m.width(), vpravo - m.x()), m.height());
}

QFont pismoTitulku(const QFont &pismo, const QString &text, int sirka)
{
    QFont f = pismo;
    if (QFontMetrics(f).horizontalAdvance(text) <= sirka)
        return f;
    // Qt gives a point size of -1 for a font set in pixels, so the steps then run on the pixel
    // size. A 10 point font is tried at 9.5, 9 and so on down to 7; if nothing fits, the smallest
    // is returned and the caller has to cut the text.
    const bool body = pismo.pointSizeF() > 0;
    const qreal zaklad = body ? pismo.pointSizeF() : qreal(pismo.pixelSize());
    for (qreal v = zaklad - 0.5; v >= zaklad * 0.7; v -= 0.5) {
        if (body)
            f.setPointSizeF(v);
        else
            f.setPixelSize(int(v));
        if (QFontMetrics(f).horizontalAdvance(text) <= sirka)
            break;
    }
    return f;
}

void kresliKartu(QPainter *p, const QRect &karta, const QRect &oblast, const QList<SloupecMrizky> &sloupce,
                 const std::function<Bunka(int)> &bunka, const QPalette &paleta, bool vybrana, bool fokus)
{
    p->save();
    p->setClipRect(karta.intersected(oblast));
    p->fillRect(karta, paleta.color(QPalette::Base));
    if (vybrana) {
        QColor c = paleta.color(fokus ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
        c.setAlpha(50);
        p->fillRect(karta, c);
    }
    // Measured before any font change; the places are valid for this font, so the loop puts it
    // back after each smaller one.
    const QFontMetrics fm = p->fontMetrics();
    const QList<QRect> mista = mistaTitulkuNaKarte(sloupce, fm, karta.width());
    const QList<QRect> titulky = obsazeneTitulky(sloupce, fm, mista);
    const QColor barvaTitulku = paleta.color(QPalette::Disabled, QPalette::WindowText);
    for (int i = 0; i < sloupce.size(); ++i) {
        const SloupecMrizky &s = sloupce.at(i);
        if (!s.viditelny)
            continue;
        const QRect pole = s.slide.meze.translated(karta.topLeft());
        const QString t = titulek(s);
        const QRect misto = t.isEmpty() ? QRect() : mista.at(i).translated(karta.topLeft());
        // Checked before bunka is called, so that a column outside the painted area costs no
        // reading of its value or picture.
        if (!pole.intersects(oblast) && !misto.intersects(oblast))
            continue;
        const Bunka b = bunka(i);
        if (!misto.isNull()) {
            // A caption longer than its room is drawn smaller, and cut only past that.
            const QRect r = misto.adjusted(0, 0, -3, 0);
            const QFont puvodni = p->font();
            p->setFont(pismoTitulku(puvodni, t, r.width()));
            p->setPen(barvaTitulku);
            p->drawText(r, int(s.slide.titulekNahore ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignRight | Qt::AlignVCenter),
                        p->fontMetrics().elidedText(t, Qt::ElideRight, r.width()));
            p->setFont(puvodni);
        }
        // Left out on a selected card, where it would cover the selection tint.
        if (const auto vypln = b.barvy.vyplne(); vypln && !vybrana)
            p->fillRect(pole, *vypln);
        const bool zalamovat = s.slide.viceRadku || s.druh == DruhSloupce::Memo;
        const QColor barva = b.barvy.text.value_or(paleta.color(QPalette::WindowText));
        QString jedenRadek = b.text;
        jedenRadek.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The 6 pixels are the margins of 3 that kresliHodnotu leaves on both sides.
        if (!zalamovat && jeProstyText(s) && fm.elidedText(jedenRadek, Qt::ElideRight, pole.width() - 6) != jedenRadek) {
            // A value longer than its field (a five-digit number, a date, a title) takes the free room
            // to its right, read from the field's left, and a smaller font before it is cut.
            const QRect misto = mistoHodnoty(sloupce, titulky, i, karta.width()).translated(karta.topLeft());
            SloupecMrizky vlevo = s;
            // Right-aligned in the widened room, the value would drift away from its own field.
            vlevo.zarovnani = Qt::AlignLeft | (s.zarovnani & Qt::AlignVertical_Mask);
            const QFont puvodni = p->font();
            p->setFont(pismoTitulku(puvodni, jedenRadek, misto.width() - 7));   // a pixel for rounding
            kresliHodnotu(p, misto, vlevo, b, barva, false);
            p->setFont(puvodni);
            continue;
        }
        kresliHodnotu(p, pole, s, b, barva, zalamovat);
    }
    if (vybrana) {
        // Drawn after the values so that none covers it, and set in by 1 because the pen is 2
        // wide.
        p->setPen(QPen(paleta.color(fokus ? QPalette::Active : QPalette::Inactive, QPalette::Highlight), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(karta.adjusted(1, 1, -1, -1));
    } else {
        p->setPen(paleta.color(QPalette::Mid));
        p->drawLine(karta.bottomLeft(), karta.bottomRight());
    }
    p->restore();
}

int sloupecNaBode(const QList<SloupecMrizky> &sloupce, const QPoint &bod)
{
    // Goes backwards because kresliKartu draws in ascending order. Captions are not tested, so a
    // point on one gives -1 unless a field lies there too.
    for (int i = int(sloupce.size()) - 1; i >= 0; --i)
        if (sloupce.at(i).viditelny && sloupce.at(i).slide.meze.contains(bod))
            return i;
    return -1;
}

} // namespace SlideCard
