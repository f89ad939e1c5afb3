#include "mainwindow/ListGridDelegate.h"
#include "mainwindow/ListGrid.h"

#include "database/StavDotazu.h"
#include "mainwindow/GridPainting.h"
#include "mainwindow/GridState.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

using GridColors::Mrizka;

ListGridDelegate::ListGridDelegate(ListGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void ListGridDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int row = index.row();
    const int col = index.column();
    const SloupecMrizky &s = m_grid->sloupec(col);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const GridColors::Barvy barvy =
        GridColors::barvyBunky(m_grid->barvy(), m_grid->stavRadku(row).zaznam, m_grid->bunka(row, col, selected));

    const QRect r = option.rect;
    p->fillRect(r, barvy.vyplne().value_or(option.palette.color(QPalette::Base)));
    if (selected) {
        const bool focus = m_grid->hasFocus();
        QColor sel = focus ? option.palette.color(QPalette::Active, QPalette::Highlight)
                           : m_grid->barvaNeaktivnihoVyberu();
        sel.setAlpha(focus ? 120 : 210);
        p->fillRect(r, sel);
    }
    const QColor text = barvy.text.value_or(option.palette.color(QPalette::WindowText));

    const int src = m_grid->gridModel()->sourceColumn(col);
    db::Query *q = m_grid->query();
    if (src < 0 || !q || s.druh == DruhSloupce::Graphic)
        return;
    const bool jePriznak = s.pole == QLatin1String("Priznak")
                           && (m_grid->mrizka() == Mrizka::Filmy || m_grid->mrizka() == Mrizka::Knihy);
    if (jePriznak) {
        GridPainting::kresliPriznaky(p, r, q->rowValue(row, src).toString());
        return;
    }
    switch (s.druh) {
    case DruhSloupce::CheckBox:
        GridPainting::kresliZaskrtavatko(p, r, ListGridHodnoty::naBool(q->rowValue(row, src)), text);
        return;
    case DruhSloupce::Progress: {
        const QVariant v = q->rowValue(row, src);
        bool ok = false;
        const int n = v.toString().toInt(&ok);
        GridPainting::kresliPrubeh(p, r, n, ok && !v.isNull(), text);
        return;
    }
    case DruhSloupce::Rate:
        GridPainting::kresliHodnoceni(p, r, q->rowValue(row, src).toString().trimmed().toInt());
        return;
    default:
        break;
    }
    QString t = q->displayText(row, src);
    if (s.maskovany && !t.isEmpty())
        t = GridPainting::maskaHesla();
    if (t.isEmpty())
        return;
    p->save();
    p->setPen(text);
    p->setFont(option.font);
    const QRect tr = r.adjusted(3, 1, -3, -1);
    if (s.zalamovat) {
        p->setClipRect(tr);
        p->drawText(tr, int(Qt::AlignLeft | Qt::AlignTop) | Qt::TextWordWrap, t);
    } else {
        t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        p->drawText(tr, int(s.zarovnani), option.fontMetrics.elidedText(t, Qt::ElideRight, tr.width()));
    }
    p->restore();
}
