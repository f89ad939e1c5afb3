/*
 * Shows one film or book as a single card. ZobrazitRadek stores the cells and Vyprazdnit drops
 * them; both schedule a repaint, in which paintEvent pairs cells with columns by index and hands
 * them to SlideCard. Clicks find their column through the same column settings and are reported as
 * signals.
 */
#include "mainwindow/GridNahledu.h"

#include "mainwindow/SlideCard.h"

#include <QMouseEvent>
#include <QPainter>

GridNahledu::GridNahledu(bool knihy, QWidget *parent)
    : QWidget(parent), m_knihy(knihy), m_sloupce(GridColumns::navrhNahledu(knihy))
{
    // jmenoMrizky returns this name, so callers know the grid by it.
    setObjectName(knihy ? QStringLiteral("GridNahledKnihy") : QStringLiteral("GridNahled"));
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(13);
    setFont(f);
    setAutoFillBackground(false);
}

void GridNahledu::setTitulek(int column, const QString &titulek)
{
    if (column < 0 || column >= m_sloupce.size())
        return;
    m_sloupce[column].titulek = titulek;
    update();
}

void GridNahledu::setVelikostSlidu(int vyska)
{
    m_velikostSlidu = vyska;
    update();
}

void GridNahledu::ZobrazitRadek(const QVariantList &bunky)
{
    m_bunky = bunky;
    m_maRadek = true;
    update();
}

void GridNahledu::Vyprazdnit()
{
    m_bunky.clear();
    m_maRadek = false;
    update();
}

int GridNahledu::sloupecNaBode(const QPoint &bod) const { return SlideCard::sloupecNaBode(m_sloupce, bod); }

void GridNahledu::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.setFont(font());
    // Cleared before the row test, so that the last card does not stay after Vyprazdnit.
    p.fillRect(e->rect(), palette().color(QPalette::Base));
    if (!m_maRadek)
        return;
    const QRect karta(0, 0, width(), m_velikostSlidu);
    SlideCard::kresliKartu(
        &p, karta, e->rect(), m_sloupce,
        [this](int c) {
            SlideCard::Bunka b;
            // A row shorter than the column list leaves the remaining cells empty.
            const QVariant v = c < m_bunky.size() ? m_bunky.at(c) : QVariant();
            if (m_sloupce.at(c).druh == DruhSloupce::Graphic)
                b.obrazek = v.value<QImage>();
            else if (m_sloupce.at(c).druh == DruhSloupce::Text || m_sloupce.at(c).druh == DruhSloupce::Memo)
                b.text = v.toString();
            else
                b.hodnota = v;
            return b;
        },
        palette(), false, false);
}

void GridNahledu::mousePressEvent(QMouseEvent *e)
{
    // Set before klepnuti, so a connected slot can already read vybranySloupec.
    m_vybrany = sloupecNaBode(e->position().toPoint());
    QWidget::mousePressEvent(e);
    Q_EMIT klepnuti();
}

void GridNahledu::mouseDoubleClickEvent(QMouseEvent *e)
{
    m_vybrany = sloupecNaBode(e->position().toPoint());
    Q_EMIT poklepani(m_vybrany);
}
