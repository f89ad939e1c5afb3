/*
 * Handles sorting marks and column dragging in the header of a list grid. A press records the
 * section and its place, the base class performs the drag, and the release decides whether the
 * column was pulled out of the header to be hidden. Moves that touch locked columns are undone
 * after the fact in poPresunu. The overlay of fixed columns uses the same class, so questions
 * about the whole grid go to m_grid and not to this header.
 */
#include "mainwindow/ListGridHeader.h"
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
#include <QStyleOptionHeaderV2>

using GridColors::Mrizka;

namespace {
// The sort mark and its number take this much of a section's right end.
constexpr int kSirkaZnackyRazeni = 23;
}

ListGridHeader::ListGridHeader(ListGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionMoved, this, &ListGridHeader::poPresunu);
}

void ListGridHeader::poPresunu(int, int from, int to)
{
    // The undoing moveSection emits sectionMoved again; m_vraceni stops that second call from
    // undoing the undo.
    if (m_vraceni || !m_grid->zamknoutSloupce())
        return;
    const int hranice = m_grid->hranicePevnych();
    // Either end inside the fixed part refuses the move: with a boundary of 2, a move from 4 to 1
    // is reverted and one from 4 to 3 stands.
    if (from < hranice || to < hranice) {
        m_vraceni = true;
        moveSection(to, from);
        m_vraceni = false;
    }
}

void ListGridHeader::mousePressEvent(QMouseEvent *e)
{
    m_stisk = e->position().toPoint();
    m_tazeny = e->button() == Qt::LeftButton ? logicalIndexAt(m_stisk) : -1;
    m_tazenyOd = m_tazeny >= 0 ? visualIndex(m_tazeny) : -1;
    const bool pevny = m_tazenyOd >= 0 && m_tazenyOd < m_grid->hranicePevnych() && m_grid->zamknoutSloupce();
    if (pevny && sectionsMovable()) {
        // A locked fixed column takes the click but never starts a drag.
        setSectionsMovable(false);
        QHeaderView::mousePressEvent(e);
        setSectionsMovable(true);
        m_tazeny = -1;
        return;
    }
    QHeaderView::mousePressEvent(e);
}

void ListGridHeader::mouseReleaseEvent(QMouseEvent *e)
{
    const int tazeny = m_tazeny;
    const int od = m_tazenyOd;
    // The press is forgotten before the base handler runs, so nothing of it is left for a later
    // release.
    m_tazeny = m_tazenyOd = -1;
    const QPoint pos = e->position().toPoint();
    const int okraj = height() / 2;
    // The pointer must end more than half a header height above or below the header: at a height
    // of 24, y under -12 or over 36.
    const bool mimo = tazeny >= 0 && sectionsMovable() && m_grid->skrytiPretazenim()
                      && (pos - m_stisk).manhattanLength() >= QApplication::startDragDistance()
                      && (pos.y() < -okraj || pos.y() > height() + okraj);
    QHeaderView::mouseReleaseEvent(e);
    if (!mimo)
        return;
    int viditelnych = 0;
    // The grid's own header is counted, since the overlay's header hides the columns that are not
    // fixed.
    const QHeaderView *hlavni = m_grid->horizontalHeader();
    for (int i = 0; i < hlavni->count(); ++i)
        viditelnych += hlavni->isSectionHidden(i) ? 0 : 1;
    if (viditelnych <= 1)
        return; // the last visible column stays
    // The drag may already have moved the section, so it returns to its old place before it is
    // hidden.
    if (visualIndex(tazeny) != od)
        moveSection(visualIndex(tazeny), od);
    m_grid->setViditelny(tazeny, false);
    Q_EMIT m_grid->sloupecSkryt(tazeny);
}

void ListGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const bool platny = logicalIndex >= 0 && logicalIndex < m_grid->pocetSloupcu();
    const auto mark = platny ? m_grid->znackaRazeni(m_grid->sloupec(logicalIndex).pole) : std::nullopt;
    painter->save();
    if (!mark) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        return;
    }
    // The caption keeps clear of the mark at the right end of the section.
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    QStyleOptionHeaderV2 popisek = opt;
    popisek.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    // With the section's right edge at 100, the caption ends at 77 at the latest. It is elided
    // here to that width, and the style is told not to elide again.
    popisek.rect.setRight(std::min(popisek.rect.right(), rect.right() - kSirkaZnackyRazeni));
    popisek.textElideMode = Qt::ElideNone;
    popisek.text = QFontMetrics(painter->font()).elidedText(opt.text, textElideMode(),
                                                            std::max(0, popisek.rect.width()));
    style()->drawControl(QStyle::CE_HeaderLabel, &popisek, painter, this);
    painter->restore();
    if (m_grid->indikovatRazeni())
        painter->fillRect(rect.adjusted(0, 0, -1, -1), QColor(0, 0, 0, 24));
    painter->save();
    painter->setFont(font());
    if (mark->smer == QLatin1String("ASC"))
        KresliSipkuNahoru(painter, rect, mark->cislo);
    else
        KresliSipkuDolu(painter, rect, mark->cislo);
    painter->restore();
}
