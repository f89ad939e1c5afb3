/*
 * Shows one list query as a table or as a column of cards, one per record, and keeps the view's
 * current row and the query's record in step. A move in the view goes to the query through
 * currentChanged, and a move of the query comes back through radekZDotazu, with a flag that stops
 * the echo. Column titles, widths and visibility live in m_sloupce beside the header's own state,
 * so changes are written to both. A paint first takes fresh colours, date and an empty row cache,
 * then reads cells through stavRadku and bunka. Those depend on the field indexes from
 * obnovitPole, which must be looked up again when the query's fields change.
 */
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListGridFrozenColumns.h"

#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "mainwindow/CoverCache.h"
#include "settings/Nastaveni.h"
#include "mainwindow/GridPainting.h"
#include "mainwindow/GridState.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "widgets/RadkyMrizky.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

using GridColors::Mrizka;

namespace {

// Gives the key under which StavDotazu keeps a grid's sort slots. HerciFilmy has none, because its
// sorting is kept in ListGrids::StavFilmuHerce, so callers must handle that grid before they
// dereference the result.
std::optional<Seznam> seznamMrizky(Mrizka m)
{
    switch (m) {
    case Mrizka::Filmy: return Seznam::Filmy;
    case Mrizka::Knihy: return Seznam::Knihy;
    case Mrizka::Herci: return Seznam::Herci;
    case Mrizka::Autori: return Seznam::Autori;
    case Mrizka::Kontakty: return Seznam::Kontakty;
    case Mrizka::Pujceni: return Seznam::Pujceni;
    case Mrizka::Rezervace: return Seznam::Rezervace;
    case Mrizka::HerciFilmy: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

namespace ListGridHodnoty {

// Null and invalid values count as false. Text is matched against True and False in any letter
// case, then read as a number: "-1" gives true, while "0.0", blank text and "abc" give false.
bool naBool(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s.isEmpty()) return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0;
    }
    return v.toDouble() != 0;
}

// Returns an invalid QDateTime for null, blank or unreadable input, so callers can test isValid()
// instead of handling errors. A plain date becomes midnight of that day.
QDateTime naDatum(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    QDateTime d = QDateTime::fromString(s, Qt::ISODate);
    if (!d.isValid()) d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The last attempt reads just the first ten characters as a date: "2024-05-03 xyz" becomes 3
    // May 2024, 00:00. If they are no date either, the result stays invalid.
    if (!d.isValid()) d = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
    return d;
}

} // namespace ListGridHodnoty

using ListGridHodnoty::naBool;
using ListGridHodnoty::naDatum;

ListGrid::ListGrid(Mrizka mrizka, QWidget *parent)
    : QTableView(parent), m_mrizka(mrizka), m_sloupce(GridColumns::navrh(mrizka)),
      m_model(new ListGridModel(this))
{
    m_pismo = QFont(QStringLiteral("Calibri"));
    m_pismo.setPixelSize(13);
    setFont(m_pismo);
    setHorizontalHeader(new ListGridHeader(this));
    setItemDelegate(new ListGridDelegate(this));
    // Before the model: with its columns, the scroll mode would lay the grid out once more.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Until setVyskaRadku supplies a height, a row is as high as the font's line plus 6 pixels.
    m_vyskaTabulky = QFontMetrics(m_pismo).height() + 6;
    verticalHeader()->setDefaultSectionSize(m_vyskaTabulky);
    horizontalHeader()->setDefaultSectionSize(GridColumns::kVychoziSirka);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(false);
    // Has to follow setModel, since widths and hiding apply to header sections and those exist
    // once the model brings its columns.
    pripravitSloupce();

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { Q_EMIT poklepani(i.column(), i.row()); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { Q_EMIT klepnuti(i.column(), i.row()); });

    QHeaderView *h = horizontalHeader();
    // Header changes made while m_synchronizaceZamrzlych is set start no rebuild of the frozen
    // columns; without this test a rebuild that touches the header could call itself again.
    auto zmena = [this] {
        if (m_zamrzle && !m_synchronizaceZamrzlych)
            obnovitZamrzle();
    };
    connect(h, &QHeaderView::sectionResized, this, zmena);
    // A hidden column's section reads 0 wide: its last width is kept for the layout.
    connect(h, &QHeaderView::sectionResized, this, [this](int i, int, int sirka) {
        // A width that arrives while m_prizpusobuji is set is recorded but not marked as given.
        // One that arrives at other times sets sirkaDana, and prizpusobitSirku then leaves the
        // column alone.
        if (sirka > 0 && i >= 0 && i < m_sloupce.size()) {
            m_sloupce[i].sirka = sirka;
            if (!m_prizpusobuji)
                m_sloupce[i].sirkaDana = true;
        }
    });
    connect(h, &QHeaderView::sectionMoved, this, zmena);
    connect(h, &QHeaderView::sectionCountChanged, this, zmena);
    // A reopened list may hold other covers under the same keys.
    connect(m_model, &QAbstractItemModel::modelReset, this, [] { CoverCache::vyprazdnit(); });
    // A list reopened (sorted, filtered) stays where it stood across: the column sorted by, with
    // its mark, stays in view. The row the list then stands on only scrolls it up or down.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_vodorovnePredResetem = horizontalScrollBar()->value(); });
    // The saved position is cleared on the next turn of the event loop rather than at once, so a
    // radekZDotazu call in the same turn as the reset can still put it back. The value -1 means
    // that nothing is saved.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        horizontalScrollBar()->setValue(m_vodorovnePredResetem);
        QTimer::singleShot(0, this, [this] { m_vodorovnePredResetem = -1; });
    });
}

void ListGrid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    umistitZamrzle();
}

// The base class sets the horizontal bar from the column widths, so the card range must be written
// after its call or it would be overwritten.
void ListGrid::updateGeometries()
{
    QTableView::updateGeometries();
    if (m_styl == Styl::Slidy) {
        // A card wider than the pane scrolls across; the columns' widths do not count here.
        QScrollBar *h = horizontalScrollBar();
        h->setPageStep(viewport()->width());
        h->setSingleStep(20);
        // The range is what sticks out of the pane: a 620 pixel card in a 500 pixel viewport gives
        // 0 to 120. A card that fits gives 0, hence no scrolling.
        h->setRange(0, std::max(0, sirkaKarty() - viewport()->width()));
    }
    umistitZamrzle();
}

// The right edge of the furthest visible field plus 4 pixels. QRect::right() is the last pixel
// inside, hence the + 1: a field at x 10, 100 wide, has right() 109, so the card is 114 wide. With
// no visible field the result is 4.
int ListGrid::sirkaKarty() const
{
    int sirka = 0;
    for (const SloupecMrizky &s : m_sloupce)
        if (s.viditelny)
            sirka = std::max(sirka, s.slide.meze.right() + 1);
    return sirka + 4;
}

// The frozen columns are a view of their own, so repainting this viewport does not refresh them;
// they are updated separately when focus comes or goes.
void ListGrid::focusInEvent(QFocusEvent *e)
{
    QTableView::focusInEvent(e);
    if (zamrzleSloupce())
        m_zamrzle->viewport()->update();
}

void ListGrid::focusOutEvent(QFocusEvent *e)
{
    QTableView::focusOutEvent(e);
    if (zamrzleSloupce())
        m_zamrzle->viewport()->update();
}

// The base class counts the whole viewport as visible and knows nothing of the frozen columns over
// its left part, so its result is corrected here. In the slide view just the vertical part of its
// scrolling is kept.
void ListGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int vodorovne = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (m_styl == Styl::Slidy) {
        horizontalScrollBar()->setValue(vodorovne); // another card comes in at the same place across
        return;
    }
    if (!zamrzleSloupce() || !index.isValid())
        return;
    if (horizontalHeader()->visualIndex(index.column()) < hranicePevnych()) {
        horizontalScrollBar()->setValue(vodorovne); // a fixed cell is always in view
        return;
    }
    // A column whose left edge lies under the frozen part is moved out to its border. With 200
    // pixels frozen, the column at x 150 and the bar at 300, the bar goes to 300 + 150 - 200 = 250
    // and the column lands at x 200.
    const int x = columnViewportPosition(index.column());
    const int sirka = sirkaZamrzlych();
    if (x < sirka)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - sirka);
}

void ListGrid::pripravitSloupce()
{
    // Keeps the resize handler from marking these starting widths as given, which would switch off
    // later fitting to the content.
    const QScopedValueRollback<bool> vlastni(m_prizpusobuji, true);
    for (int i = 0; i < m_sloupce.size(); ++i) {
        const SloupecMrizky &s = m_sloupce.at(i);
        setColumnHidden(i, !s.viditelny);
        setColumnWidth(i, s.sirka > 0 ? s.sirka : GridColumns::kVychoziSirka);
    }
}

// Fits a column to its content unless its width was given. The index is not checked here, so the
// caller must pass a valid one, as setTitulek does. For a hidden column the width is just noted in
// m_sloupce.
void ListGrid::prizpusobitSirku(int column)
{
    SloupecMrizky &s = m_sloupce[column];
    if (s.sirkaDana)
        return;
    const int sirka = GridColumns::sirkaPodleObsahu(m_mrizka, s, fontMetrics(), horizontalHeader()->fontMetrics());
    s.sirka = sirka;
    if (!isColumnHidden(column)) {
        const QScopedValueRollback<bool> vlastni(m_prizpusobuji, true);
        setColumnWidth(column, sirka);
    }
}

void ListGrid::setDataSource(db::DataSource *source)
{
    m_model->setDataSource(source);
}

// The first match in collection order wins, and -1 means none. The setters for title, visibility
// and width ignore an index out of range, so the result may be passed straight to them; sloupec()
// makes no such check.
int ListGrid::indexSloupce(const QString &jmeno) const
{
    for (int i = 0; i < m_sloupce.size(); ++i)
        if (m_sloupce.at(i).jmeno == jmeno)
            return i;
    return -1;
}

int ListGrid::indexPole(const QString &fieldName) const
{
    for (int i = 0; i < m_sloupce.size(); ++i)
        if (m_sloupce.at(i).pole == fieldName)
            return i;
    return -1;
}

void ListGrid::setTitulek(int column, const QString &titulek)
{
    if (column < 0 || column >= m_sloupce.size())
        return;
    // Stored before the fit, because the fit is worked out from the column entry as it then
    // stands.
    m_sloupce[column].titulek = titulek;
    prizpusobitSirku(column);
    Q_EMIT m_model->headerDataChanged(Qt::Horizontal, column, column);
}

void ListGrid::setViditelny(int column, bool visible)
{
    if (column < 0 || column >= m_sloupce.size())
        return;
    m_sloupce[column].viditelny = visible;
    setColumnHidden(column, !visible);
}

void ListGrid::nastavitSirkuVsech(int sirka)
{
    for (int i = 0; i < m_sloupce.size(); ++i)
        nastavitSirku(i, sirka);
}

void ListGrid::nastavitSirku(int column, int sirka)
{
    if (column < 0 || column >= m_sloupce.size() || sirka < 1)
        return;
    m_sloupce[column].sirka = sirka;
    m_sloupce[column].sirkaDana = true;
    // A hidden section keeps its width for when it is shown again.
    if (isColumnHidden(column)) {
        // Hiding the section again reports a width of 0, which the resize handler skips, so the
        // new width stays in m_sloupce.
        setColumnHidden(column, false);
        setColumnWidth(column, sirka);
        setColumnHidden(column, true);
    } else {
        setColumnWidth(column, sirka);
    }
}

int ListGrid::sirkaSloupce(int column) const
{
    if (column < 0 || column >= m_sloupce.size())
        return 0;
    // The header reports 0 for a hidden column, so its width is taken from m_sloupce, or from the
    // default if none was recorded.
    if (!isColumnHidden(column))
        return columnWidth(column);
    return m_sloupce.at(column).sirka > 0 ? m_sloupce.at(column).sirka : GridColumns::kVychoziSirka;
}

// Finds the sort mark for a field. The number is the slot's position counted from 1, so a field in
// the third slot with DESC gives {3, DESC}; the films of an actor use 0, which stands for no
// number. A direction other than ASC or DESC gives no mark.
std::optional<ListGrid::ZnackaRazeni> ListGrid::znackaRazeni(const QString &pole) const
{
    if (m_mrizka == Mrizka::HerciFilmy) {
        const TStavFilmuHerce &st = ListGrids::StavFilmuHerce;
        if (st.SloupecRazeni.isEmpty() || st.SloupecRazeni != pole)
            return std::nullopt;
        if (st.SmerRazeni == QLatin1String("ASC") || st.SmerRazeni == QLatin1String("DESC"))
            return ZnackaRazeni{0, st.SmerRazeni};
        return std::nullopt;
    }
    const auto seznam = seznamMrizky(m_mrizka);
    if (m_bezRazeni || !seznam)
        return std::nullopt;
    const PoleRazeniT &sloty = StavDotazu[*seznam].PoleRazeni;
    for (int i = 0; i < int(sloty.size()); ++i) {
        const PolozkaRazeni &slot = sloty[i];
        // Unused slots hold an empty field name, and without this test a column that has no field
        // would match them.
        if (slot.pole.isEmpty() || slot.pole != pole)
            continue;
        if (slot.smer == QLatin1String("ASC") || slot.smer == QLatin1String("DESC"))
            return ZnackaRazeni{i + 1, slot.smer};
        return std::nullopt;
    }
    return std::nullopt;
}

void ListGrid::setBezRazeni(bool on)
{
    if (m_bezRazeni == on)
        return;
    m_bezRazeni = on;
    horizontalHeader()->viewport()->update();
}

bool ListGrid::povolitPresouvani() const { return horizontalHeader()->sectionsMovable(); }

void ListGrid::setPovolitPresouvani(bool on) { horizontalHeader()->setSectionsMovable(on); }

void ListGrid::setIndikovatRazeni(bool on)
{
    m_indikovatRazeni = on;
    horizontalHeader()->viewport()->update();
}

void ListGrid::setBarvaNeaktivnihoVyberu(const QColor &c)
{
    m_neaktivniVyber = c;
    viewport()->update();
}

int ListGrid::vyskaRadku() const { return m_vyskaTabulky; }

void ListGrid::setVyskaRadku(int h)
{
    if (h <= 0)
        return; // a row needs some height; a broken setting keeps the current one
    m_nastavenaVyska = h;
    // The drawn row can be higher than the one asked for: if 20 is set but the font chosen for it
    // needs 22, the row gets 22. In the slide view the value is just stored, and setStyl applies
    // it on the return to the table.
    m_vyskaTabulky = std::max(h, RadkyMrizky::potrebnaVyska(RadkyMrizky::pismoProVysku(m_pismo, h)));
    if (m_styl != Styl::Slidy)
        pouzitVyskuRadku();
}

// Applies the table's row height, either the default from the font or the set one, for which
// RadkyMrizky::nastavit returns the height to keep. It is always fitted from m_pismo, the unfitted
// font, so repeated changes do not build on each other.
void ListGrid::pouzitVyskuRadku()
{
    if (m_nastavenaVyska <= 0) {
        verticalHeader()->setMinimumSectionSize(std::min(m_vyskaTabulky, verticalHeader()->minimumSectionSize()));
        verticalHeader()->setDefaultSectionSize(m_vyskaTabulky);
    } else {
        m_vyskaTabulky = RadkyMrizky::nastavit(this, m_pismo, m_nastavenaVyska);
    }
    // The frozen view has its own vertical header; with another font or row height its rows would
    // no longer line up with the main ones.
    if (m_zamrzle) {
        m_zamrzle->setFont(font());
        m_zamrzle->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
        m_zamrzle->verticalHeader()->setDefaultSectionSize(m_vyskaTabulky);
    }
}

void ListGrid::setStyl(Styl s)
{
    // Set first, because updateGeometries, scrollTo and the painting below choose their branch by
    // it.
    m_styl = s;
    const bool slidy = s == Styl::Slidy;
    horizontalHeader()->setVisible(!slidy);
    if (slidy) {
        // An offset measured across the table's columns means nothing on a card, so cards start at
        // their left edge.
        horizontalScrollBar()->setValue(0);
        verticalHeader()->setMinimumSectionSize(std::min(m_velikostSlidu, verticalHeader()->minimumSectionSize()));
        verticalHeader()->setDefaultSectionSize(m_velikostSlidu);
    } else {
        pouzitVyskuRadku();
    }
    updateGeometries();
    obnovitZamrzle();
    // The row heights have just changed, so the current row may have moved out of view.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    viewport()->update();
}

void ListGrid::setVelikostSlidu(int vyska)
{
    if (vyska <= 0)
        return;
    m_velikostSlidu = vyska;
    if (m_styl == Styl::Slidy) {
        verticalHeader()->setMinimumSectionSize(std::min(vyska, verticalHeader()->minimumSectionSize()));
        verticalHeader()->setDefaultSectionSize(vyska);
    }
}

void ListGrid::kartyZmeneny()
{
    if (m_styl != Styl::Slidy)
        return;
    // The cards' width comes from their field rectangles, so a changed layout needs a new scroll
    // range as well as a repaint.
    updateGeometries();
    viewport()->update();
}

QModelIndex ListGrid::indexAt(const QPoint &pos) const
{
    if (m_styl != Styl::Slidy)
        return QTableView::indexAt(pos);
    const int r = rowAt(pos.y());
    if (r < 0)
        return {};
    // Turns the viewport point into one on the card: with the bar at 30 and the row's top at 300,
    // a click at (50, 310) is looked up at (80, 10).
    int c = SlideCard::sloupecNaBode(m_sloupce, pos + QPoint(horizontalScrollBar()->value(), -rowViewportPosition(r)));
    // A click between the fields still belongs to the record, so it falls back to the cursor's
    // column and selects the row.
    if (c < 0)
        c = sloupecKurzoru();
    return m_model->index(r, c);
}

// In the slide view all columns of a row share one rectangle, the full row across the viewport,
// since a card is shown and scrolled to as a whole.
QRect ListGrid::visualRect(const QModelIndex &index) const
{
    if (m_styl != Styl::Slidy || !index.isValid())
        return QTableView::visualRect(index);
    return QRect(0, rowViewportPosition(index.row()), viewport()->width(), rowHeight(index.row()));
}

void ListGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (m_styl == Styl::Slidy)
        viewport()->update();
}

// Needs an open query, which bunkaKarty checks before calling. The path comes from the companion
// field named after the column's field with "_umisteni" added, and stays empty if the query has
// none.
QImage ListGrid::obalKarty(int row, int column) const
{
    db::Query *q = query();
    const SloupecMrizky &s = m_sloupce.at(column);
    const int ulozeny = m_model->sourceColumn(column);
    const db::Field *f = q->FindField(s.pole + QStringLiteral("_umisteni"));
    const QString cesta = f ? q->displayText(row, f->Index()) : QString();
    const qint64 id = stavRadku(row).zaznam.Id_radku.value_or(-1);
    // The picture gets the field's size less 10 pixels each way, so a 110 x 160 field holds one of
    // at most 100 x 150.
    const QSize misto = s.slide.meze.size() - QSize(10, 10);
    // The key joins table, record, field, size and path, so equal record numbers in two lists do
    // not collide, and a resized field or a changed path gets a new entry.
    const QString klic = QStringLiteral("%1:%2:%3:%4x%5:%6")
                             .arg(GridColumns::tabulka(m_mrizka), QString::number(id), s.pole)
                             .arg(misto.width())
                             .arg(misto.height())
                             .arg(cesta);
    return CoverCache::obrazek(klic, [&] {
        // The blob is read inside a callback, so building the key costs no read of the cover's
        // bytes.
        const QImage obal = TDM::ObalZaznamu(
            cesta, [&] { return ulozeny >= 0 ? q->rowBlob(row, ulozeny) : QByteArray(); }, Nastaveni.UniverzalniObal);
        if (obal.isNull() || misto.isEmpty())
            return obal;
        // Kept at the size drawn: the cache then holds many cards' covers.
        return obal.scaled(misto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    });
}

SlideCard::Bunka ListGrid::bunkaKarty(int row, int column, bool selected) const
{
    SlideCard::Bunka b;
    // Colours are set before the query is checked, so a card drawn over a closed query still has
    // them, with its content left empty.
    b.barvy = GridColors::barvyBunky(m_barvy, stavRadku(row).zaznam, bunka(row, column, selected));
    db::Query *q = query();
    const int src = m_model->sourceColumn(column);
    const SloupecMrizky &s = m_sloupce.at(column);
    if (!q || !q->Active())
        return b;
    switch (s.druh) {
    case DruhSloupce::Graphic:
        // No source column is required here, because the cover can also come from the path.
        b.obrazek = obalKarty(row, column);
        break;
    case DruhSloupce::CheckBox:
        if (src >= 0) b.hodnota = naBool(q->rowValue(row, src));
        break;
    case DruhSloupce::Progress:
    case DruhSloupce::Rate:
        if (src >= 0) b.hodnota = q->rowValue(row, src);
        break;
    default:
        if (src < 0)
            break;
        if (s.pole == QLatin1String("Priznak"))
            b.hodnota = q->rowValue(row, src);
        else
            b.text = q->displayText(row, src);
    }
    return b;
}

void ListGrid::kresliKarty(QPaintEvent *e)
{
    QPainter p(viewport());
    p.setFont(font());
    const QRect oblast = e->rect();
    p.fillRect(oblast, palette().color(QPalette::Base));
    const int n = m_model->rowCount();
    if (n == 0)
        return;
    const int prvni = rowAt(oblast.top());
    if (prvni < 0)
        return;
    // rowAt gives -1 below the last row, as when a short list leaves blank space; painting then
    // runs to the last record.
    int posledni = rowAt(oblast.bottom());
    if (posledni < 0)
        posledni = n - 1;
    const QItemSelectionModel *vyber = selectionModel();
    for (int r = prvni; r <= posledni; ++r) {
        // The card is shifted left by the scroll offset and is at least as wide as the viewport,
        // so a narrow layout still fills the pane.
        const QRect karta(-horizontalScrollBar()->value(), rowViewportPosition(r),
                          std::max(viewport()->width(), sirkaKarty()), rowHeight(r));
        const bool vybrana = vyber && vyber->isRowSelected(r, QModelIndex());
        SlideCard::kresliKartu(&p, karta, oblast, m_sloupce,
                               [&](int c) { return bunkaKarty(r, c, vybrana); }, palette(), vybrana, hasFocus());
    }
}

void ListGrid::setZobrazitMrizku(bool on)
{
    setShowGrid(on);
    if (m_zamrzle)
        m_zamrzle->setShowGrid(on);
}

// Keeps the state of one row, so cells painted along a row read the query once. The returned
// reference points into that cache and changes with the next call for another row, so copy what
// must outlast it.
const ListGrid::StavRadku &ListGrid::stavRadku(int row) const
{
    if (m_cache.radek == row)
        return m_cache;
    m_cache = StavRadku();
    m_cache.radek = row;
    db::Query *q = query();
    if (!q || !q->Active())
        return m_cache;
    GridColors::Zaznam &z = m_cache.zaznam;
    // An index of -1 means that the query lacks the field; the value then keeps its default
    // instead of being read.
    if (m_pole.Id_radku >= 0) z.Id_radku = q->rowValue(row, m_pole.Id_radku).toLongLong();
    if (m_pole.Datum_porizeni >= 0) z.Datum_porizeni = naDatum(q->rowValue(row, m_pole.Datum_porizeni));
    if (m_pole.Shlednuto >= 0) z.Shlednuto = naBool(q->rowValue(row, m_pole.Shlednuto));
    if (m_pole.Pujceno >= 0) z.Pujceno = naBool(q->rowValue(row, m_pole.Pujceno));
    if (m_pole.Vyrazeno >= 0) z.Vyrazeno = naBool(q->rowValue(row, m_pole.Vyrazeno));
    if (m_pole.Hlavni_role >= 0) z.Hlavni_role = q->displayText(row, m_pole.Hlavni_role);
    return m_cache;
}

GridColors::Bunka ListGrid::bunka(int row, int column, bool selected) const
{
    GridColors::Bunka b;
    b.mrizka = m_mrizka;
    b.radek = row;
    b.vybrana = selected;
    db::Query *q = query();
    b.katalogOtevren = q && q->Active();
    b.seznamMaZaznamy = m_model->rowCount() > 0;
    b.NalezenyZaznam = ListGrids::NalezenyZaznam;
    b.VybranyHerec = ListGrids::StavFilmuHerce.VybranyHerec;
    // The date was taken at the start of the paint, so cells of one paint agree even across
    // midnight.
    b.dnes = m_dnes;
    const QString &pole = m_sloupce.at(column).pole;
    if (m_mrizka == Mrizka::HerciFilmy) {
        b.sloupecRazeni = !ListGrids::StavFilmuHerce.SloupecRazeni.isEmpty()
                          && ListGrids::StavFilmuHerce.SloupecRazeni == pole;
    } else {
        bool sort = false;
        // The dereference relies on the branch above: HerciFilmy is the one grid for which
        // seznamMrizky returns nothing.
        for (const PolozkaRazeni &slot : StavDotazu[*seznamMrizky(m_mrizka)].PoleRazeni)
            if (!slot.pole.isEmpty() && slot.pole == pole)
                sort = true;
        b.sloupecRazeni = sort;
    }
    if (m_mrizka == Mrizka::Herci && pole == QLatin1String("Hlavni_role")) {
        const int src = m_model->sourceColumn(column);
        b.prazdna = src < 0 || !q || q->displayText(row, src).isEmpty();
    }
    return b;
}

// Looks the field names up once so that painting can read by index. The row cache is dropped too,
// as it was filled through the old indexes. With a closed query the indexes stay -1 and stavRadku
// skips them.
void ListGrid::obnovitPole()
{
    m_pole = Pole();
    m_cache = StavRadku();
    db::Query *q = query();
    if (!q || !q->Active())
        return;
    auto idx = [q](const char *name) {
        db::Field *f = q->FindField(QLatin1String(name));
        return f ? f->Index() : -1;
    };
    m_pole.Id_radku = idx("Id_radku");
    m_pole.Datum_porizeni = idx("Datum_porizeni");
    // Books keep their mark in Precteno; storing its index under Shlednuto lets the painting treat
    // both lists alike.
    m_pole.Shlednuto = idx(m_mrizka == Mrizka::Knihy ? "Precteno" : "Shlednuto");
    m_pole.Pujceno = idx("Pujceno");
    m_pole.Vyrazeno = idx("Vyrazeno");
    m_pole.Hlavni_role = idx("Hlavni_role");
}

int ListGrid::sloupecKurzoru() const
{
    // A hidden cell (the key column) can be neither seen nor scrolled to.
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && !isColumnHidden(cur.column()))
        return cur.column();
    const QHeaderView *h = horizontalHeader();
    // Walks by on-screen position, so after columns were dragged the leftmost visible one is
    // found, not the first of the collection. If all are hidden the result is 0.
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            return h->logicalIndex(v);
    return 0;
}

void ListGrid::radekZDotazu(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // While this is set currentChanged returns early; otherwise selecting the row would send the
    // move back to the query it came from.
    m_synchronizace = true;
    const QModelIndex target = m_model->index(row, sloupecKurzoru());
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
    // scrollTo may have moved the list sideways to show the cursor's column, so the position from
    // before the reset is put back after it.
    if (m_vodorovnePredResetem >= 0)
        horizontalScrollBar()->setValue(m_vodorovnePredResetem);
    m_synchronizace = false;
}

void ListGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_synchronizace || !current.isValid())
        return;
    db::Query *q = query();
    if (!q || !q->Active() || q->ControlsDisabled())
        return;
    try {
        // Records count from 1 and rows from 0: row 4 is record 5. The query is moved just when it
        // stands elsewhere.
        if (q->RecNo() != current.row() + 1)
            q->setRecNo(current.row() + 1);
    } catch (const std::exception &e) {
        // The error is passed on as a signal because an exception must not travel through Qt's
        // event handling.
        Q_EMIT chyba(QString::fromUtf8(e.what()));
    }
}

void ListGrid::pripravitKresleni()
{
    // Data may have changed since the last paint, so no row state is carried over.
    m_cache = StavRadku();
    m_barvy = ListGrids::BarvyZNastaveni();
    m_dnes = QDate::currentDate();
}

void ListGrid::paintEvent(QPaintEvent *e)
{
    pripravitKresleni();
    if (m_styl == Styl::Slidy)
        kresliKarty(e);
    else
        QTableView::paintEvent(e);
}

QModelIndex ListGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Rows are records: Home and End go to the first and last record, staying in the column.
    if ((action == MoveHome || action == MoveEnd) && m_model->rowCount() > 0)
        return m_model->index(action == MoveHome ? 0 : m_model->rowCount() - 1, sloupecKurzoru());
    return QTableView::moveCursor(action, modifiers);
}

void ListGrid::keyPressEvent(QKeyEvent *e)
{
    // Listeners get just the key code, not the event, so they cannot stop the grid's own handling;
    // whatever they change, such as the current row, is what that handling then starts from.
    Q_EMIT klavesa(e->key());
    QTableView::keyPressEvent(e);
}
