/*
 * Keeps the leftmost columns of a list grid in place by laying a second view over them. A change
 * of the count goes to obnovitZamrzle, which creates the view on first use, copies order, hidden
 * state and widths from the grid's header, and then has umistitZamrzle place it. Clicks, header
 * presses, moves and vertical scrolling in the overlay are passed back to the grid, so the rest of
 * the program deals with one grid.
 */
#include "mainwindow/ListGridFrozenColumns.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListGridHeader.h"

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

void ListGrid::setPocetZamknutychSloupcu(int n)
{
    m_zamknute = std::max(0, n);
    obnovitZamrzle();
}

QTableView *ListGrid::zamrzleSloupce() const
{
    // isHidden tests the view's own flag, so an overlay counts as shown even before its window is
    // on screen.
    return m_zamrzle && !m_zamrzle->isHidden() ? m_zamrzle : nullptr;
}

int ListGrid::hranicePevnych() const
{
    // The count is in visible columns but the result is a visual position, so hidden columns in
    // between are passed over: with a count of 2 and the order visible, hidden, visible, visible,
    // the result is 3. With fewer visible columns than the count, all sections are fixed.
    if (m_zamknute <= 0)
        return 0;
    const QHeaderView *h = horizontalHeader();
    int viditelnych = 0;
    for (int v = 0; v < h->count(); ++v) {
        if (!h->isSectionHidden(h->logicalIndex(v)) && ++viditelnych == m_zamknute)
            return v + 1;
    }
    return h->count();
}

int ListGrid::sirkaZamrzlych() const
{
    if (!zamrzleSloupce())
        return 0;
    const QHeaderView *h = horizontalHeader();
    int w = 0;
    for (int v = 0, b = hranicePevnych(); v < b; ++v)
        w += h->sectionSize(h->logicalIndex(v)); // 0 for a hidden one
    return std::min(w, viewport()->width());
}

void ListGrid::obnovitZamrzle()
{
    // Fixed columns exist only in the table style; otherwise an existing overlay is hidden and
    // kept for later.
    if (m_zamknute <= 0 || m_styl != Styl::Tabulka) {
        if (m_zamrzle)
            m_zamrzle->hide();
        return;
    }
    if (!m_zamrzle) {
        m_zamrzle = new FrozenColumnsView(this);
        QHeaderView *fh = m_zamrzle->horizontalHeader();
        connect(m_zamrzle, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex &i) { Q_EMIT poklepani(i.column(), i.row()); });
        connect(m_zamrzle, &QAbstractItemView::clicked, this,
                [this](const QModelIndex &i) { Q_EMIT klepnuti(i.column(), i.row()); });
        connect(fh, &QHeaderView::sectionClicked, horizontalHeader(), &QHeaderView::sectionClicked);
        connect(fh, &QHeaderView::sectionPressed, horizontalHeader(), &QHeaderView::sectionPressed);
        // A section dragged among the fixed columns moves in the grid (a locked move is undone by its header).
        connect(fh, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
            if (!m_synchronizaceZamrzlych && !m_zamknoutSloupce)
                horizontalHeader()->moveSection(from, to);
        });
        // A changed row repaints the whole fixed part: it is narrow, and the view's own
        // update region misses rows whose selection spans hidden columns.
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, m_zamrzle->viewport(),
                qOverload<>(&QWidget::update));
        connect(selectionModel(), &QItemSelectionModel::currentChanged, m_zamrzle->viewport(),
                qOverload<>(&QWidget::update));
        // The two scroll bars drive each other without looping, because setValue emits nothing
        // when the value is unchanged.
        connect(verticalScrollBar(), &QScrollBar::valueChanged, m_zamrzle->verticalScrollBar(), &QScrollBar::setValue);
        connect(m_zamrzle->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    }
    // While this is set, the sectionMoved handler above ignores the moves made here, which would
    // otherwise be replayed on the grid's header.
    m_synchronizaceZamrzlych = true;
    const QHeaderView *h = horizontalHeader();
    QHeaderView *fh = m_zamrzle->horizontalHeader();
    // Positions left of v already match, so moving a section to v never disturbs them.
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        const int fv = fh->visualIndex(l);
        if (fv != v)
            fh->moveSection(fv, v);
    }
    const int hranice = hranicePevnych();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        const bool skryty = v >= hranice || h->isSectionHidden(l);
        fh->setSectionHidden(l, skryty);
        if (!skryty)
            fh->resizeSection(l, h->sectionSize(l));
    }
    fh->setSectionsMovable(h->sectionsMovable());
    m_zamrzle->setShowGrid(showGrid());
    m_zamrzle->setFont(font());
    m_zamrzle->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    m_zamrzle->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_synchronizaceZamrzlych = false;
    // The view is shown before it is placed, because umistitZamrzle skips a hidden one.
    m_zamrzle->show();
    umistitZamrzle();
}

void ListGrid::umistitZamrzle()
{
    if (!zamrzleSloupce())
        return;
    const int f = frameWidth();
    const int header = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    m_zamrzle->horizontalHeader()->setFixedHeight(header);
    m_zamrzle->setGeometry(f, f, sirkaZamrzlych(), header + viewport()->height());
    m_zamrzle->verticalScrollBar()->setValue(verticalScrollBar()->value());
}
