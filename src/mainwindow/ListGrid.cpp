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

namespace {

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
    if (!d.isValid()) d = QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime(0, 0));
    return d;
}

} // namespace

// ---------------------------------------------------------------- model

ListGridModel::ListGridModel(ListGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

ListGridModel::~ListGridModel()
{
    if (m_observed)
        m_observed->removeObserver(this);
}

db::Query *ListGridModel::query() const { return m_source ? m_source->query() : nullptr; }

void ListGridModel::sledovat(db::Query *q)
{
    if (q == m_observed)
        return;
    if (m_observed)
        m_observed->removeObserver(this);
    m_observed = q;
    if (m_observed)
        m_observed->addObserver(this);
}

void ListGridModel::setDataSource(db::DataSource *source)
{
    beginResetModel();
    sledovat(nullptr);
    delete m_source;
    m_source = nullptr;
    if (source) {
        m_source = new db::QueryModel(source, this);
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
            remap();
            sledovat(query());
            endResetModel();
            queryControlsEnabled();
        });
        connect(m_source, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
        connect(m_source, &QAbstractItemModel::layoutChanged, this, [this] {
            remap();
            endResetModel();
        });
        connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
        connect(m_source, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
        connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
        connect(m_source, &QAbstractItemModel::columnsInserted, this, [this] {
            beginResetModel();
            remap();
            endResetModel();
        });
        connect(m_source, &QAbstractItemModel::columnsRemoved, this, [this] {
            beginResetModel();
            remap();
            endResetModel();
        });
        connect(m_source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &tl, const QModelIndex &br) {
                    if (columnCount() > 0)
                        Q_EMIT dataChanged(index(tl.row(), 0), index(br.row(), columnCount() - 1));
                });
    }
    remap();
    sledovat(query());
    endResetModel();
}

void ListGridModel::remap()
{
    m_map.clear();
    db::Query *q = query();
    const bool open = q && m_source && m_source->columnCount() > 0;
    for (const SloupecMrizky &s : m_grid->sloupce()) {
        int col = -1;
        if (open) {
            if (db::Field *f = q->FindField(s.pole))
                col = f->Index();
        }
        m_map << col;
    }
    m_grid->obnovitPole();
}

int ListGridModel::sourceColumn(int column) const
{
    return column >= 0 && column < m_map.size() ? m_map.at(column) : -1;
}

int ListGridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_source)
        return 0;
    return m_source->rowCount();
}

int ListGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->pocetSloupcu();
}

QVariant ListGridModel::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid())
        return {};
    const int src = sourceColumn(index.column());
    if (src < 0)
        return {};
    if (m_grid->sloupec(index.column()).druh == DruhSloupce::Graphic)
        return {}; // covers are never read by the grid
    return m_source->data(m_source->index(index.row(), src), role);
}

QVariant ListGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_grid->pocetSloupcu())
        return m_grid->sloupec(section).titulek;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags ListGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ListGridModel::queryCurrentChanged(int row)
{
    m_grid->radekZDotazu(row);
}

void ListGridModel::queryControlsEnabled()
{
    db::Query *q = query();
    m_grid->radekZDotazu(q && q->Active() ? q->RecNo() - 1 : -1);
}

// ---------------------------------------------------------------- header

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
    if (m_vraceni || !m_grid->zamknoutSloupce())
        return;
    const int hranice = m_grid->hranicePevnych();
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
    m_tazeny = m_tazenyOd = -1;
    const QPoint pos = e->position().toPoint();
    const int okraj = height() / 2;
    const bool mimo = tazeny >= 0 && sectionsMovable() && m_grid->skrytiPretazenim()
                      && (pos - m_stisk).manhattanLength() >= QApplication::startDragDistance()
                      && (pos.y() < -okraj || pos.y() > height() + okraj);
    QHeaderView::mouseReleaseEvent(e);
    if (!mimo)
        return;
    int viditelnych = 0;
    const QHeaderView *hlavni = m_grid->horizontalHeader();
    for (int i = 0; i < hlavni->count(); ++i)
        viditelnych += hlavni->isSectionHidden(i) ? 0 : 1;
    if (viditelnych <= 1)
        return; // the last visible column stays
    if (visualIndex(tazeny) != od)
        moveSection(visualIndex(tazeny), od);
    m_grid->setViditelny(tazeny, false);
    Q_EMIT m_grid->sloupecSkryt(tazeny);
}

void ListGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex < 0 || logicalIndex >= m_grid->pocetSloupcu())
        return;
    const auto mark = m_grid->znackaRazeni(m_grid->sloupec(logicalIndex).pole);
    if (!mark)
        return;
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

// ---------------------------------------------------------------- delegate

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
        GridPainting::kresliZaskrtavatko(p, r, naBool(q->rowValue(row, src)), text);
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

// ---------------------------------------------------------------- frozen columns

// The fixed columns: a second view over the same model, selection and delegate,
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

// ---------------------------------------------------------------- grid

ListGrid::ListGrid(Mrizka mrizka, QWidget *parent)
    : QTableView(parent), m_mrizka(mrizka), m_sloupce(GridColumns::navrh(mrizka)),
      m_model(new ListGridModel(this))
{
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(13);
    setFont(f);
    setHorizontalHeader(new ListGridHeader(this));
    setItemDelegate(new ListGridDelegate(this));
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
    horizontalHeader()->setDefaultSectionSize(GridColumns::kVychoziSirka);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(false);
    pripravitSloupce();

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &i) { Q_EMIT poklepani(i.column(), i.row()); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &i) { Q_EMIT klepnuti(i.column(), i.row()); });

    QHeaderView *h = horizontalHeader();
    auto zmena = [this] {
        if (m_zamrzle && !m_synchronizaceZamrzlych)
            obnovitZamrzle();
    };
    connect(h, &QHeaderView::sectionResized, this, zmena);
    connect(h, &QHeaderView::sectionMoved, this, zmena);
    connect(h, &QHeaderView::sectionCountChanged, this, zmena);
}

void ListGrid::setPocetZamknutychSloupcu(int n)
{
    m_zamknute = std::max(0, n);
    obnovitZamrzle();
}

QTableView *ListGrid::zamrzleSloupce() const
{
    return m_zamrzle && !m_zamrzle->isHidden() ? m_zamrzle : nullptr;
}

int ListGrid::hranicePevnych() const
{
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
        connect(verticalScrollBar(), &QScrollBar::valueChanged, m_zamrzle->verticalScrollBar(), &QScrollBar::setValue);
        connect(m_zamrzle->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    }
    m_synchronizaceZamrzlych = true;
    const QHeaderView *h = horizontalHeader();
    QHeaderView *fh = m_zamrzle->horizontalHeader();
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
    m_zamrzle->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    m_zamrzle->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_synchronizaceZamrzlych = false;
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

void ListGrid::resizeEvent(QResizeEvent *e)
{
    QTableView::resizeEvent(e);
    umistitZamrzle();
}

void ListGrid::updateGeometries()
{
    QTableView::updateGeometries();
    umistitZamrzle();
}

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

void ListGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int vodorovne = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (!zamrzleSloupce() || !index.isValid())
        return;
    if (horizontalHeader()->visualIndex(index.column()) < hranicePevnych()) {
        horizontalScrollBar()->setValue(vodorovne); // a fixed cell is always in view
        return;
    }
    const int x = columnViewportPosition(index.column());
    const int sirka = sirkaZamrzlych();
    if (x < sirka)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - sirka);
}

void ListGrid::pripravitSloupce()
{
    for (int i = 0; i < m_sloupce.size(); ++i) {
        const SloupecMrizky &s = m_sloupce.at(i);
        setColumnHidden(i, !s.viditelny);
        setColumnWidth(i, s.sirka > 0 ? s.sirka : GridColumns::kVychoziSirka);
    }
}

void ListGrid::setDataSource(db::DataSource *source)
{
    m_model->setDataSource(source);
}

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
    m_sloupce[column].titulek = titulek;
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
    for (int i = 0; i < m_sloupce.size(); ++i) {
        m_sloupce[i].sirka = sirka;
        // A hidden section keeps its width for when it is shown again.
        if (isColumnHidden(i)) {
            setColumnHidden(i, false);
            setColumnWidth(i, sirka);
            setColumnHidden(i, true);
        } else {
            setColumnWidth(i, sirka);
        }
    }
}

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
    const PoleRazeniT &sloty = StavDotazu[*seznam].PoleRazeni;
    for (int i = 0; i < int(sloty.size()); ++i) {
        const PolozkaRazeni &slot = sloty[i];
        if (slot.pole.isEmpty() || slot.pole != pole)
            continue;
        if (slot.smer == QLatin1String("ASC") || slot.smer == QLatin1String("DESC"))
            return ZnackaRazeni{i + 1, slot.smer};
        return std::nullopt;
    }
    return std::nullopt;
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

int ListGrid::vyskaRadku() const { return verticalHeader()->defaultSectionSize(); }

void ListGrid::setVyskaRadku(int h)
{
    if (h <= 0)
        return; // a row needs some height; a broken setting keeps the current one
    verticalHeader()->setMinimumSectionSize(std::min(h, verticalHeader()->minimumSectionSize()));
    verticalHeader()->setDefaultSectionSize(h);
    if (m_zamrzle) {
        m_zamrzle->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
        m_zamrzle->verticalHeader()->setDefaultSectionSize(h);
    }
}

void ListGrid::setStyl(Styl s)
{
    m_styl = s;
    obnovitZamrzle();
    viewport()->update();
}

void ListGrid::setZobrazitMrizku(bool on)
{
    setShowGrid(on);
    if (m_zamrzle)
        m_zamrzle->setShowGrid(on);
}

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
    b.dnes = m_dnes;
    const QString &pole = m_sloupce.at(column).pole;
    if (m_mrizka == Mrizka::HerciFilmy) {
        b.sloupecRazeni = !ListGrids::StavFilmuHerce.SloupecRazeni.isEmpty()
                          && ListGrids::StavFilmuHerce.SloupecRazeni == pole;
    } else {
        bool sort = false;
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
    m_pole.Shlednuto = idx(m_mrizka == Mrizka::Knihy ? "Precteno" : "Shlednuto");
    m_pole.Pujceno = idx("Pujceno");
    m_pole.Vyrazeno = idx("Vyrazeno");
    m_pole.Hlavni_role = idx("Hlavni_role");
}

void ListGrid::radekZDotazu(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_synchronizace = true;
    const QModelIndex cur = currentIndex();
    const QModelIndex target = m_model->index(row, cur.isValid() ? cur.column() : 0);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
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
        if (q->RecNo() != current.row() + 1)
            q->setRecNo(current.row() + 1);
    } catch (const std::exception &e) {
        Q_EMIT chyba(QString::fromUtf8(e.what()));
    }
}

void ListGrid::pripravitKresleni()
{
    m_cache = StavRadku();
    m_barvy = ListGrids::BarvyZNastaveni();
    m_dnes = QDate::currentDate();
}

void ListGrid::paintEvent(QPaintEvent *e)
{
    pripravitKresleni();
    QTableView::paintEvent(e);
}

void ListGrid::keyPressEvent(QKeyEvent *e)
{
    Q_EMIT klavesa(e->key());
    QTableView::keyPressEvent(e);
}
