#pragma once
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListGridHeader.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

// The fixed columns of a list grid: a second view over the same model, selection and delegate,
// laid over the left end of the grid and scrolled only vertically with it.
class FrozenColumnsView : public QTableView {
public:
    explicit FrozenColumnsView(ListGrid *grid) : QTableView(grid), m_grid(grid)
    {
        setObjectName(grid->objectName() + QLatin1String("_Pevne"));
        setFocusPolicy(Qt::NoFocus); // a click gives the focus to the grid below
        setFont(grid->font());
        setHorizontalHeader(new ListGridHeader(grid));
        setModel(grid->model());
        setSelectionModel(grid->selectionModel());
        setItemDelegate(grid->itemDelegate());
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setWordWrap(false);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollMode(grid->verticalScrollMode());
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setStretchLastSection(false);
        horizontalHeader()->setHighlightSections(false);
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        m_grid->pripravitKresleni();
        QTableView::paintEvent(e);
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(viewport()->width() - 1, 0, viewport()->width() - 1, viewport()->height());
    }

private:
    ListGrid *m_grid;
};
