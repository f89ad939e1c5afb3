/*
 * Shows the covers of a film or book list as thumbnails that are loaded as they are painted. The
 * delegate asks the model for a picture; the model finds its file, looks in the cover cache and,
 * on a miss, returns nothing and queues the file for the decoder thread. The finished picture
 * comes back by signal to the model's thread, goes into the cache and causes a repaint of the rows
 * waiting for it. SeznamMiniatur ties the view to its grid in both directions: a click moves the
 * query to the record, and a move in the grid selects the thumbnail. The shared stale flags in
 * Databaze decide when the model is loaded again.
 */
#include "mainwindow/Miniatury.h"
#include "platform/PictureLimits.h"

#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/CoverCache.h"
#include "platform/Paths.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>

// ---- Decoder -----------------------------------------------------------------------------

DekoderMiniatur::DekoderMiniatur(QObject *parent) : QThread(parent) {}

// The flag is set under the lock so the thread cannot miss it between its test and its wait. A
// picture being decoded is finished first; wait() then holds the members alive until run() has
// returned.
DekoderMiniatur::~DekoderMiniatur()
{
    {
        QMutexLocker l(&m_zamek);
        m_konec = true;
        m_fronta.clear();
    }
    m_podminka.wakeAll();
    wait();
}

void DekoderMiniatur::pozadat(const QString &soubor, QSize velikost)
{
    // Collected here and announced after the lock is released: the signal runs its slots directly
    // in the caller's thread, and one that called pozadat or zrusit would otherwise block on the
    // same mutex.
    QStringList zahozene;
    {
        QMutexLocker l(&m_zamek);
        m_fronta.emplace_front(soubor, velikost); // what was shown last is wanted first
        // With 256 waiting, a new request makes 257 and the one at the back, the oldest, goes.
        while (int(m_fronta.size()) > kNejvicCekajicich) {
            zahozene << m_fronta.back().first;
            m_fronta.pop_back();
        }
    }
    for (const QString &z : zahozene)
        Q_EMIT zahozeno(z);
    m_podminka.wakeOne();
    // The thread starts with the first request. Waking before starting loses nothing, because
    // run() looks at the queue before it waits.
    if (!isRunning())
        start(QThread::LowestPriority);
}

// Sends no zahozeno for what it drops, so the caller has to clear its own list of waiting rows. A
// picture already taken by the thread is still reported.
void DekoderMiniatur::zrusit()
{
    QMutexLocker l(&m_zamek);
    m_fronta.clear();
}

void DekoderMiniatur::run()
{
    for (;;) {
        std::pair<QString, QSize> ukol;
        {
            QMutexLocker l(&m_zamek);
            // A loop and not a single test, as a wait may end with nothing queued. The mutex is
            // free during the wait.
            while (m_fronta.empty() && !m_konec)
                m_podminka.wait(&m_zamek);
            if (m_konec)
                return;
            // The task is copied out so that decoding runs without the lock and pozadat does not
            // have to wait for a picture.
            ukol = m_fronta.front();
            m_fronta.pop_front();
        }
        QImageReader r(ukol.first);
        // A refused file is answered too, with a null image; without an answer its rows would stay
        // on the model's waiting list.
        if (!PictureLimits::check(r)) {
            Q_EMIT hotovo(ukol.first, ukol.second, QImage());
            continue;
        }
        // The size is set before reading so that formats able to do so decode straight to it. For
        // 180 x 180, a 600 x 900 cover becomes 120 x 180; a 100 x 150 one would grow to 120 x 180,
        // and boundedTo keeps it at 100 x 150.
        const QSize puvodni = r.size();
        if (puvodni.isValid())
            r.setScaledSize(puvodni.scaled(ukol.second, Qt::KeepAspectRatio).boundedTo(puvodni));
        const QImage obrazek = r.read();
        Q_EMIT hotovo(ukol.first, ukol.second, obrazek);
    }
}

// ---- Palettes ----------------------------------------------------------------------------

namespace {

QColor hex(const char *h) { return QColor(QLatin1Char('#') + QLatin1String(h)); }
// The order is that of Vypln: border, colour, end colour, glow.
Vypln vypln(const char *a, const char *b, const char *c, const char *d) { return {hex(a), hex(b), hex(c), hex(d)}; }

// The size is part of the key, as in "mini:180x180:" followed by the file, so a picture decoded
// for another size is not found by mistake.
QString klicObrazku(const QString &soubor, QSize s)
{
    return QStringLiteral("mini:%1x%2:%3").arg(s.width()).arg(s.height()).arg(soubor);
}

} // namespace

// The fills are given in the order normal, hover, selected, then the rounding. 'A' has no case of
// its own: it takes the default, as does a letter outside B to F. Hover and selected differ only
// in 'B'.
PaletaMiniatur Paleta(char pismeno)
{
    const Vypln modra = vypln("92C0E0", "CDE6F7", "CDE6F7", "CDE6F7");
    switch (pismeno) {
    case 'B':
        return {vypln("4D4D4D", "CFCFCF", "B1B1B1", "FFFFFF"), vypln("333333", "ABABAB", "686868", "FFFFFF"),
                vypln("333333", "BBBBBB", "686868", "FFFFFF"), 4};
    case 'C': {
        const Vypln nad = vypln("969EA8", "E9EDF1", "C7CBD0", "FFFFFF");
        return {vypln("A4ABB2", "FFFFFF", "E6EAEE", "FFFFFF"), nad, nad, 4};
    }
    // Colour, end and glow are equal in the normal fill here, which makes the gradient a flat
    // area.
    case 'D': return {vypln("ABABAB", "FFFFFF", "FFFFFF", "FFFFFF"), modra, modra, 0};
    case 'E': return {vypln("ABABAB", "FAFAFA", "FAFAFA", "FAFAFA"), modra, modra, 0};
    case 'F': return {vypln("ABABAB", "F3F3F3", "F3F3F3", "F3F3F3"), modra, modra, 0};
    default: {
        const Vypln nad = vypln("3399FF", "EFF4FC", "B6C6DA", "FFFFFF");
        return {vypln("99CCFF", "F5F8FD", "D9E7FB", "FFFFFF"), nad, nad, 4};
    }
    }
}

// The comparison is exact, including case: "Eos" gives 'B', "eos" gives nothing.
std::optional<char> PaletaSkinu(const QString &skin)
{
    static const std::pair<char, const char *> skiny[] = {
        {'A', "Default"}, {'B', "Aluminum"}, {'B', "Eos"},   {'B', "Leopard"}, {'C', "Athen"}, {'C', "Dream"},
        {'C', "Human"},   {'C', "Xito"},     {'D', "Paper"}, {'E', "Mist"},    {'F', "Graphite"}};
    for (const auto &[p, jmeno] : skiny)
        if (skin == QLatin1String(jmeno))
            return p;
    return std::nullopt;
}

// ---- Model -------------------------------------------------------------------------------

ModelMiniatur::ModelMiniatur(bool knihy, QObject *parent) : QAbstractListModel(parent), m_knihy(knihy)
{
    // hotovo is emitted in the decoder's thread while the model lives in another, so Qt queues it
    // and obrazekHotov touches the model in the model's own thread. zahozeno comes directly, from
    // within pozadat.
    connect(&m_dekoder, &DekoderMiniatur::hotovo, this, &ModelMiniatur::obrazekHotov);
    connect(&m_dekoder, &DekoderMiniatur::zahozeno, this, &ModelMiniatur::zahozeno);
}

// Films and books have separate folders because the files are named by record key, and the same
// key can occur in both.
QString ModelMiniatur::pracovniSlozka() const
{
    return Paths::privateTempDir() + (m_knihy ? QStringLiteral("Vemdo/ListBoxKnihy/") : QStringLiteral("Vemdo/ListBox/"));
}

// Column positions are looked up once here and kept as indexes, -1 for a field the query lacks. A
// null or closed query leaves an empty list.
void ModelMiniatur::NacistMiniatury(db::Query *query)
{
    beginResetModel();
    // The decoder's queue and m_cekajici are emptied together: a file left in the waiting list
    // with no request behind it would not be asked for again.
    m_dekoder.zrusit();
    m_umisteni.clear();
    m_cekajici.clear();
    m_query = query;
    m_pocet = 0;
    if (query && query->Active()) {
        auto pole = [query](const QString &jmeno) {
            const db::Field *f = query->FindField(jmeno);
            return f ? f->Index() : -1;
        };
        const int vyber = Nastaveni.VMiniaturachZobrazit;
        // 1 takes Obal2, 2 takes Obal3, any other value Obal. The location column follows the
        // choice, for example Obal2_umisteni.
        const QString obal = vyber == 1 ? QStringLiteral("Obal2") : vyber == 2 ? QStringLiteral("Obal3") : QStringLiteral("Obal");
        m_titulek = pole(m_knihy ? QStringLiteral("Nazev_knihy") : QStringLiteral("Nazev_filmu"));
        m_id = pole(QStringLiteral("Id_radku"));
        m_obal = pole(obal);
        m_cesta = pole(obal + QStringLiteral("_umisteni"));
        m_pocet = query->RecordCount();
        // Made before any row is served, since umisteni opens files here and opening does not
        // create folders.
        QDir().mkpath(pracovniSlozka());
    }
    endResetModel();
}

void ModelMiniatur::vyprazdnit() { NacistMiniatury(nullptr); }

void ModelMiniatur::setVelikostObrazku(QSize s)
{
    m_velikost = s;
    if (m_pocet > 0)
        Q_EMIT dataChanged(index(0), index(m_pocet - 1), {Qt::DecorationRole});
}

// The smaller of the count at loading and the present one: if 100 rows shrink to 90, rows past 89
// are not read; if they grow to 120, the list stays at 100 until it is loaded again.
int ModelMiniatur::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_query || !m_query->Active())
        return 0;
    return std::min(m_pocet, m_query->RecordCount());
}

// Tries the location column, then the stored cover, then the universal one. The answer is kept by
// record key; without a key column, row 0 uses -1, row 3 uses -4, and so on.
QString ModelMiniatur::umisteni(int row) const
{
    const qint64 klic = m_id >= 0 ? m_query->rowValue(row, m_id).toLongLong() : -1 - row;
    if (const auto it = m_umisteni.constFind(klic); it != m_umisteni.cend())
        return *it;
    QString kde;
    const QString cesta = m_cesta >= 0 ? m_query->displayText(row, m_cesta) : QString();
    if (!cesta.isEmpty()) {
        kde = Databaze::SouborObalu(cesta);
    } else if (m_obal >= 0) {
        const QByteArray blob = m_query->rowBlob(row, m_obal);
        if (!blob.isEmpty()) {
            try {
                const ObrazekObalu o = NactiBlobObalu(blob);
                // Indexed by the numeric value of druh, so the order must match that enumeration.
                static const char *const pripony[] = {".bmp", ".jpg", ".png", ".gif"};
                const QString soubor = pracovniSlozka() + m_query->displayText(row, m_id)
                                       + QLatin1String(pripony[int(o.druh)]);
                QFile f(soubor);
                // The file counts only if it opened and took every byte; otherwise the row falls
                // back to the universal cover, as it does when the blob cannot be read.
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(o.data) == o.data.size())
                    kde = soubor;
            } catch (const ChybaBlobuObalu &) {
            }
        }
    }
    if (kde.isEmpty())
        kde = Nastaveni.UniverzalniObal;
    // The fallback is remembered as well, so a bad cover is not unpacked at every repaint. A
    // changed cover is seen only after NacistMiniatury clears this table.
    m_umisteni.insert(klic, kde);
    return kde;
}

QVariant ModelMiniatur::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_titulek >= 0 ? m_query->displayText(row, m_titulek) : QString();
    case KlicRole:
        return m_id >= 0 ? m_query->rowValue(row, m_id) : QVariant();
    case UmisteniRole:
        return umisteni(row);
    case Qt::DecorationRole: {
        const QString soubor = umisteni(row);
        if (soubor.isEmpty())
            return {};
        const QImage hotovy = CoverCache::najit(klicObrazku(soubor, m_velikost));
        if (!hotovy.isNull())
            return hotovy;
        bool pozadat = false;
        {
            // Rows sharing a file share one request. If rows 3 and 7 both use the universal cover,
            // row 3 finds the list empty and asks, row 7 is only added, and both are repainted
            // when the picture arrives.
            QList<int> &cekajici = m_cekajici[soubor];
            if (!cekajici.contains(row)) {
                pozadat = cekajici.isEmpty();
                cekajici.append(row);
            }
        }
        // After the waiting list is written: asking may drop others' requests from it.
        if (pozadat)
            const_cast<DekoderMiniatur &>(m_dekoder).pozadat(soubor, m_velikost);
        // Nothing to draw yet; dataChanged from obrazekHotov brings the view back for the picture.
        return {};
    }
    default:
        return {};
    }
}

void ModelMiniatur::obrazekHotov(const QString &soubor, QSize velikost, const QImage &obrazek)
{
    if (velikost != m_velikost)
        return;
    CoverCache::vlozit(klicObrazku(soubor, velikost), obrazek);
    // Taken out before the signals go out, so a view that asks again in response starts with a
    // fresh waiting list.
    const QList<int> radky = m_cekajici.take(soubor);
    for (int r : radky)
        if (r < rowCount())
            Q_EMIT dataChanged(index(r), index(r), {Qt::DecorationRole});
}

void ModelMiniatur::zahozeno(const QString &soubor)
{
    // Asked for again when its item shows again.
    m_cekajici.remove(soubor);
}

// ---- Delegate ----------------------------------------------------------------------------

QSize DelegatMiniatur::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const { return {200, 200}; }

void DelegatMiniatur::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool vybrana = option.state.testFlag(QStyle::State_Selected);
    const bool nad = option.state.testFlag(QStyle::State_MouseOver);
    // Selection wins over hover when an item is both.
    const Vypln &v = vybrana ? paleta.vybrana : nad ? paleta.nadItemem : paleta.normalni;
    // The half pixel puts the one-pixel border on pixel centres, which keeps its straight edges
    // sharp under antialiasing.
    const QRectF r = QRectF(option.rect).adjusted(3.5, 3.5, -3.5, -3.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    // The glow is at the top edge, passes into the main colour within the first 15 % of the height
    // and then runs to the end colour at the bottom.
    g.setColorAt(0, v.zare);
    g.setColorAt(0.15, v.barva);
    g.setColorAt(1, v.konec);
    QPainterPath cesta;
    cesta.addRoundedRect(r, paleta.zaobleni, paleta.zaobleni);
    p->fillPath(cesta, g);
    p->setPen(v.okraj);
    p->drawPath(cesta);
    // Picture with margins of 10 above and below, the caption 10 above the bottom.
    const QRect text(option.rect.left() + 6, option.rect.bottom() - 10 - option.fontMetrics.height(),
                     option.rect.width() - 12, option.fontMetrics.height());
    // For a 200 x 200 item at 0,0 and a font 16 high, the caption starts at 173 and the picture's
    // place is 180 x 159, ending 4 pixels above the caption.
    const QRect misto(option.rect.left() + 10, option.rect.top() + 10, option.rect.width() - 20,
                      text.top() - option.rect.top() - 14);
    const QImage obrazek = index.data(Qt::DecorationRole).value<QImage>();
    if (!obrazek.isNull()) {
        // Fits the place in both directions, so small pictures are enlarged here. A 120 x 180
        // picture in 180 x 159 is drawn 106 x 159.
        const QSize s = obrazek.size().scaled(misto.size(), Qt::KeepAspectRatio);
        p->setRenderHint(QPainter::SmoothPixmapTransform);
        p->drawImage(QRect(misto.center().x() - s.width() / 2, misto.center().y() - s.height() / 2, s.width(), s.height()),
                     obrazek);
    }
    p->setPen(option.palette.color(QPalette::WindowText));
    p->drawText(text, Qt::AlignCenter,
                option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    p->restore();
}

// ---- The list beside its grid -----------------------------------------------------------------

SeznamMiniatur::SeznamMiniatur(QListView *view, ListGrid *grid, bool knihy)
    : QObject(view), m_view(view), m_grid(grid), m_knihy(knihy), m_model(new ModelMiniatur(knihy, this)),
      m_delegat(new DelegatMiniatur(this))
{
    m_view->setViewMode(QListView::IconMode);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setMovement(QListView::Static);
    // Lets the view take one item's size for the whole list, which the delegate's constant
    // sizeHint allows.
    m_view->setUniformItemSizes(true);
    // Long lists are laid out in steps, so the first screen does not wait for the last item.
    m_view->setLayoutMode(QListView::Batched);
    m_view->setBatchSize(500);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setMouseTracking(true);
    m_view->setGridSize(QSize(210, 210));
    QFont f = m_view->font();
    f.setPointSize(10);
    m_view->setFont(f);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegat);
    connect(m_view, &QAbstractItemView::clicked, this, &SeznamMiniatur::ItemClick);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &SeznamMiniatur::ItemZoomIn);
    // A child of the viewport, so it lies over the thumbnails and is destroyed with the view.
    m_zoom = new QLabel(m_view->viewport());
    m_zoom->setObjectName(m_view->objectName() + QStringLiteral("Zoom"));
    m_zoom->setAlignment(Qt::AlignCenter);
    m_zoom->setAutoFillBackground(true);
    m_zoom->hide();
    // One filter serves two objects: the label for the closing click, the view for its resizing.
    m_zoom->installEventFilter(this);
    m_view->installEventFilter(this);
    connect(m_model, &QAbstractItemModel::modelReset, this, &SeznamMiniatur::ItemZoomOut);
    // The list's moves show as the selected thumbnail.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // A hidden view is not kept in step; Zobrazit selects the current record when it
                // is shown. The connection is to the selection model the grid has at construction,
                // so the grid needs its model before this object is made.
                if (m_view->isVisible() && current.isValid())
                    vybratRadek(current.row());
            });
}

// Returns the shared flag itself, so Zobrazit can clear through it what other code has set.
bool &SeznamMiniatur::zastaraly() const
{
    return m_knihy ? Databaze::ObnovitMiniaturyKnihy : Databaze::ObnovitMiniatury;
}

void SeznamMiniatur::UpravitSloupce()
{
    // The view lays its items out in the room left beside a vertical scroll bar, whether one shows
    // or not, and wraps a row once its cells reach that room's last pixel; cells cut from any wider
    // width leave the last column no room and a strip behind.
    int misto = m_view->maximumViewportSize().width() - 1;
    if (m_view->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded)
        misto -= m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_view->verticalScrollBar());
    const int sloupce = TmainForm::PocetSloupcuMiniatur(m_view->width());
    // With 1000 pixels, a 17-pixel scroll bar and four columns, 999 - 17 leaves 982, so cells are
    // 245 wide and take 980. The lower limit of 1 keeps the width positive in a view not yet laid
    // out.
    const QSize mrizka(std::max(1, misto / sloupce), 210);
    // Set only on a difference, as a new grid size makes the view lay out its items again, and
    // this runs at every resize.
    if (m_view->gridSize() != mrizka)
        m_view->setGridSize(mrizka);
}

void SeznamMiniatur::Zobrazit()
{
    UpravitSloupce();
    // Reloading comes before the selection below, which needs the model's rows to be those of the
    // query.
    if (zastaraly()) {
        m_model->NacistMiniatury(m_grid->query());
        zastaraly() = false;
    }
    db::Query *q = m_grid->query();
    if (Databaze::CestaDatabaze.isEmpty() || !q || !q->Active() || q->IsEmpty())
        return;
    // RecNo counts from 1, model rows from 0.
    vybratRadek(q->RecNo() - 1);
}

// Leaves the flag set, so the next Zobrazit loads the list again.
void SeznamMiniatur::VyprazdnitZastaraly()
{
    if (zastaraly())
        m_model->vyprazdnit();
}

void SeznamMiniatur::vybratRadek(int row)
{
    db::Query *q = m_grid->query();
    if (!q || row < 0 || row >= m_model->rowCount())
        return;
    // Only the thumbnail that stands for the current record is selected.
    const QModelIndex i = m_model->index(row);
    if (i.data(ModelMiniatur::KlicRole) != q->rowValue(row, q->FieldByName(QStringLiteral("Id_radku")).Index()))
        return;
    // Does not emit clicked, so a selection that follows the grid does not come back as a move of
    // the query.
    m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    m_view->scrollTo(i);
}

void SeznamMiniatur::ItemClick(const QModelIndex &index)
{
    db::Query *q = m_grid->query();
    if (Databaze::CestaDatabaze.isEmpty() || !q || !q->Active() || !index.isValid())
        return;
    // By the record's key: a long list is not walked row by row.
    q->DisableControls();
    // A failed search must not skip EnableControls, or the controls bound to the query would stay
    // switched off.
    try {
        q->Locate(QStringLiteral("Id_radku"), index.data(ModelMiniatur::KlicRole));
    } catch (const std::exception &) {
    }
    q->EnableControls();
}

// Reads in the calling thread, past the cache and the decoder, since the cached picture is only
// thumbnail size. A refused or unreadable file leaves the view as it was.
void SeznamMiniatur::ItemZoomIn(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    QImageReader r(index.data(ModelMiniatur::UmisteniRole).toString());
    if (!PictureLimits::check(r))
        return;
    const QSize puvodni = r.size();
    if (puvodni.isValid())
        r.setScaledSize(puvodni.scaled(QSize(1000, 1000), Qt::KeepAspectRatio).boundedTo(puvodni));
    const QImage obrazek = r.read();
    if (obrazek.isNull())
        return;
    // Leaves 20 pixels free in each direction. In an 800 x 600 viewport the place is 780 x 580, so
    // a 500 x 1000 picture is shown at 290 x 580; one that fits keeps its size.
    const QSize misto = m_view->viewport()->size() - QSize(20, 20);
    m_zoom->setPixmap(QPixmap::fromImage(
        obrazek.size().width() > misto.width() || obrazek.size().height() > misto.height()
            ? obrazek.scaled(misto, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : obrazek));
    // Covers the whole viewport, not just the picture, so a click beside the picture closes it
    // too.
    m_zoom->setGeometry(m_view->viewport()->rect());
    m_zoom->show();
    m_zoom->raise();
}

void SeznamMiniatur::ItemZoomOut() { m_zoom->hide(); }

bool SeznamMiniatur::zvetseno() const { return m_zoom->isVisible(); }

// The closing click is swallowed, because a label passes unhandled presses to its parent and the
// thumbnail underneath would receive it. A resize is passed on after the columns are set.
bool SeznamMiniatur::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_zoom && e->type() == QEvent::MouseButtonPress) {
        ItemZoomOut();
        return true;
    }
    if (o == m_view && e->type() == QEvent::Resize)
        UpravitSloupce();
    return QObject::eventFilter(o, e);
}

// The delegate keeps its own copy of the palette. A repaint is enough, as no item size depends on
// it.
void SeznamMiniatur::NastavitBarvyMiniatur(const PaletaMiniatur &paleta)
{
    m_delegat->paleta = paleta;
    m_view->viewport()->update();
}
