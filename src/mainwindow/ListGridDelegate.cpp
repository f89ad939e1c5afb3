/*
 * Draws one cell straight from the grid's query instead of asking the model for its data. The
 * row's record state and the cell's own state pick the fill and text colours, the selection is
 * laid over that fill, and the value is then read by source column and handed to SlideCard to
 * draw.
 */
#include "mainwindow/ListGridDelegate.h"
#include "mainwindow/ListGrid.h"

#include "database/StavDotazu.h"
#include "mainwindow/GridPainting.h"
#include "mainwindow/GridState.h"
#include "mainwindow/SlideCard.h"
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
        // The selection colour is translucent, so a coloured row stays recognisable beneath it:
        // alpha 120 of 255 with the focus, 210 without.
        sel.setAlpha(focus ? 120 : 210);
        p->fillRect(r, sel);
    }
    const QColor text = barvy.text.value_or(option.palette.color(QPalette::WindowText));

    const int src = m_grid->gridModel()->sourceColumn(col);
    db::Query *q = m_grid->query();
    // A column whose field the query lacks, a grid without a query and a Graphic column end here
    // with the background alone.
    if (src < 0 || !q || s.druh == DruhSloupce::Graphic)
        return;
    SlideCard::Bunka b;
    if (s.druh == DruhSloupce::Text || s.druh == DruhSloupce::Memo) {
        // Priznak passes its raw value instead of the display text, although its column is of a
        // text kind.
        if (s.pole == QLatin1String("Priznak"))
            b.hodnota = q->rowValue(row, src);
        else
            b.text = q->displayText(row, src);
    } else if (s.druh == DruhSloupce::CheckBox) {
        b.hodnota = ListGridHodnoty::naBool(q->rowValue(row, src));
    } else {
        b.hodnota = q->rowValue(row, src);
    }
    p->save();
    p->setFont(option.font);
    SlideCard::kresliHodnotu(p, r, s, b, text, s.zalamovat);
    p->restore();
}
