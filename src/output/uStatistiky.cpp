/*
 * Builds the statistics window and runs the counting that fills it. The constructor creates the
 * widgets without captions, Preloz gives them texts, and the first show event calls FormShow,
 * which takes the input on the window's thread and starts a worker thread. The worker touches no
 * widget: progress and the result are posted back as queued calls, and dokoncit then passes the
 * figures to zobrazit or reports the failure. One shared Beh object stands for the run; m_beh
 * holding it means that the run is current, and a queued call that finds another value there does
 * nothing. The thread captures the window, so the window must join it before closing or being
 * destroyed.
 */
#include "output/uStatistiky.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <optional>
#include <thread>

#include "database/Databaze.h"
#include "database/UdajeStatistik.h"
#include "database/uDM.h"
#include "editing/RozvrzeniEditace.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uStatus.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"
#include "widgets/RadkyMrizky.h"

TFormStatistiky *FormStatistiky = nullptr;

namespace {

// A distribution grid's rows: name, bar and count; the bar's maximum belongs to the grid.
class ModelRozdeleni : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Replaces all rows at once. Rows and maximum change inside one model reset, so an attached
    // view never sees new counts with the old bar scale.
    void nastavit(RadkyRozdeleni radky)
    {
        beginResetModel();
        m_radky = std::move(radky);
        m_maximum = MaximumPruhu(m_radky);
        endResetModel();
    }
    int maximum() const { return m_maximum; }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_radky.size(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }
    // The count is available under Qt::UserRole in each column, because the bar column has no
    // display text: were the number returned there as well, the base delegate would print it
    // beneath the bar.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_radky.size())
            return {};
        const int r = index.row();
        if (role == Qt::DisplayRole)
            return index.column() == 0 ? QVariant(m_radky.nazev(r)) : index.column() == 2 ? QVariant(m_radky.pocet(r)) : QVariant();
        if (role == Qt::UserRole)
            return m_radky.pocet(r);
        if (role == Qt::TextAlignmentRole && index.column() == 2)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // Empty captions; without this override the base model would number the columns.
    QVariant headerData(int, Qt::Orientation, int) const override { return {}; }

private:
    RadkyRozdeleni m_radky;
    int m_maximum = 100;
};

// The count drawn as a bar of the grid's maximum.
class PruhDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class paints the background and selection first, then the bar goes over them. The
    // cast needs the grid to show a ModelRozdeleni directly, so a proxy model must not be put
    // between the two.
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::paint(p, o, i);
        const auto *model = static_cast<const ModelRozdeleni *>(i.model());
        QStyleOptionProgressBar bar;
        bar.rect = o.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = model->maximum();
        // A count above the maximum gives a full bar: with a maximum of 100, a count of 250 is
        // drawn as 100.
        bar.progress = std::min(i.data(Qt::UserRole).toInt(), bar.maximum);
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.textVisible = false;
        QStyle *s = o.widget ? o.widget->style() : QApplication::style();
        s->drawControl(QStyle::CE_ProgressBar, &bar, p, o.widget);
    }
};

// An own rating of 0 to 5 drawn as stars; any other text as it is.
class HvezdyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A text that is not a whole number, an empty one included, or a number outside 0 to 5 falls
    // back to ordinary painting.
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        bool cislo = false;
        const int hvezd = i.data().toString().toInt(&cislo);
        if (!cislo || hvezd < 0 || hvezd > 5)
            return QStyledItemDelegate::paint(p, o, i);
        QStyleOptionViewItem opt = o;
        initStyleOption(&opt, i);
        // With the text cleared the style still draws background, selection and focus, but no
        // digit shows under the stars.
        opt.text.clear();
        QStyle *s = opt.widget ? opt.widget->style() : QApplication::style();
        s->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        const QPixmap obrazek = Rozvrzeni::ObrazekHodnoceni(hvezd);
        // Centred by height: a picture 16 high in a row of 20 starts 2 pixels down.
        p->drawPixmap(o.rect.left() + 2, o.rect.top() + (o.rect.height() - obrazek.height()) / 2, obrazek);
    }
    QSize sizeHint(const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        return QStyledItemDelegate::sizeHint(o, i).expandedTo(QSize(84, 18));
    }
};

// Takes the base QTableView, so the distribution grids and the two QTableWidget grids get the same
// look and stay read-only.
void pripravitMrizku(QTableView *g)
{
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setShowGrid(true);
    g->verticalHeader()->hide();
    RadkyMrizky::nastavit(g, QApplication::font(g), 20);
}

// The layout makes the grid a child of the new page. The page itself has no parent until the
// caller adds it to a tab widget, which then owns it.
QWidget *strankaMrizky(QWidget *mrizka)
{
    auto *stranka = new QWidget;
    auto *l = new QVBoxLayout(stranka);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(mrizka);
    return stranka;
}

QTableWidget *mrizkaCiselniku(const char *name)
{
    auto *g = new QTableWidget(0, 2);
    g->setObjectName(QLatin1String(name));
    pripravitMrizku(g);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return g;
}

// Dropping to zero rows first deletes the items of an earlier run. Painting is off meanwhile, so
// the grid does not redraw for each item.
void naplnitCiselniky(QTableWidget *g, const QList<RadekRozdeleni> &radky)
{
    g->setUpdatesEnabled(false);
    g->setRowCount(0);
    g->setRowCount(int(radky.size()));
    for (int i = 0; i < radky.size(); ++i) {
        g->setItem(i, 0, new QTableWidgetItem(radky[i].nazev));
        auto *pocet = new QTableWidgetItem(QString::number(radky[i].pocet));
        pocet->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(i, 1, pocet);
    }
    g->setUpdatesEnabled(true);
}

// Shows, of the section's inner pages, only the one its list selects.
void zobrazitStranku(QTabWidget *stranky, QListWidget *seznam)
{
    // A list without a selection reports row -1, which is taken as the first page.
    const int vybrana = std::max(0, seznam->currentRow());
    for (int i = 0; i < stranky->count(); ++i)
        stranky->setTabVisible(i, i == vybrana);
    // Set after the loop, because hiding the tab that is current makes the tab widget move to
    // another one by itself.
    stranky->setCurrentIndex(vybrana);
}

}  // namespace

TFormStatistiky::TFormStatistiky(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormStatistiky"));
    resize(536, 534);
    TimerStatistiky = new QTimer(this);
    TimerStatistiky->setObjectName(QStringLiteral("TimerStatistiky"));
    // A click on a page list only starts this timer. Starting it again restarts the wait, so
    // several row changes within 10 ms end in a single page switch.
    TimerStatistiky->setInterval(10);
    connect(TimerStatistiky, &QTimer::timeout, this, &TFormStatistiky::TimerStatistikyTimer);

    TabControlStatistiky = new QTabWidget(this);
    TabControlStatistiky->setObjectName(QStringLiteral("TabControlStatistiky"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabControlStatistiky);

    // Each name serves as the object name, the key for Label() and, for captions, the key of the
    // translated text. Renaming one therefore means changing it in all these places.
    TabSheetDatabaze = strankaUdaju({"LabelPocetFilmu", "LabelPocetDisku", "LabelPocetHercu", "LabelPocetKnih",
                                     "LabelPocetAutoru", "LabelPocetKontaktu", "LabelPocetPujceni",
                                     "LabelPocetRezervaci", "LabelPujcenoPolozek", "LabelPosledniZaloha"},
                                    {"LabelDatabaze", "LabelDatum", "LabelVerzeDatabaze"});
    TabSheetDatabaze->setObjectName(QStringLiteral("TabSheetDatabaze"));
    TabControlStatistiky->addTab(TabSheetDatabaze, QString());

    // The films and the books sections: a page list beside pages whose tabs the list picks.
    const auto sekce = [this](const char *name, const char *seznamName, const char *strankyName, QWidget *souhrn,
                              const char *souhrnName, QTableWidget *ciselniky, const char *ciselnikyName,
                              SeznamDM seznam, QListWidget *&list, QTabWidget *&stranky) {
        // `list` and `stranky` are references to the window's members, which have no value until
        // this call sets them. The order of pages is fixed here: summary, code lists, then the
        // distributions in the order of the Rozdeleni table.
        auto *page = new QWidget;
        page->setObjectName(QLatin1String(name));
        list = new QListWidget(page);
        list->setObjectName(QLatin1String(seznamName));
        list->setFixedWidth(150);
        stranky = new QTabWidget(page);
        stranky->setObjectName(QLatin1String(strankyName));
        auto *l = new QHBoxLayout(page);
        l->addWidget(list);
        l->addWidget(stranky, 1);
        souhrn->setObjectName(QLatin1String(souhrnName));
        stranky->addTab(souhrn, QString());
        QWidget *c = strankaMrizky(ciselniky);
        c->setObjectName(QLatin1String(ciselnikyName));
        stranky->addTab(c, QString());
        for (const PopisRozdeleni &r : Rozdeleni) {
            if (r.seznam != seznam)
                continue;
            auto *g = new QTableView;
            g->setObjectName(QLatin1String(r.mrizka));
            pripravitMrizku(g);
            g->setModel(new ModelRozdeleni(g));
            // A view does not take ownership of its delegates, so the grid is given as their
            // parent and deletes them with itself.
            g->setItemDelegateForColumn(1, new PruhDelegate(g));
            if (r.hvezdy)
                g->setItemDelegateForColumn(0, new HvezdyDelegate(g));
            g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
            g->horizontalHeader()->resizeSection(1, 110);
            g->horizontalHeader()->resizeSection(2, 60);
            // zobrazit looks grids up by this name and uses the result without a null check, so
            // each entry of Rozdeleni must belong to a section built here.
            m_mrizky.insert(g->objectName(), g);
            QWidget *s = strankaMrizky(g);
            s->setObjectName(QLatin1String(r.stranka));
            stranky->addTab(s, QString());
        }
        TabControlStatistiky->addTab(page, QString());
        return page;
    };
    GridCiselniky = mrizkaCiselniku("GridCiselniky");
    GridCiselnikyKnihy = mrizkaCiselniku("GridCiselnikyKnihy");
    TabSheetFilmy = sekce("TabSheetFilmy", "ListBoxStatistikyFilmy", "TabControlStatistikyFilmy",
                          strankaUdaju({"LabelCelkovaCenaMedii", "LabelPrumernaCenaMedia", "LabelPrumernaCenaMediaBez0",
                                        "LabelPrumernyRokVydani", "LabelPrumerneHodnoceni",
                                        "LabelPrumerneVlastniHodnoceni", "LabelPrumernaDelkaFilmu",
                                        "LabelCelkovaDelkaFilmu", "LabelPrvniZaznamZalozen",
                                        "LabelPosledniZaznamZalozen"}),
                          "TabSheetStatistiky", GridCiselniky, "TabSheetCiselniky", SeznamDM::Filmy,
                          ListBoxStatistikyFilmy, TabControlStatistikyFilmy);
    TabSheetKnihy = sekce("TabSheetKnihy", "ListBoxStatistikyKnihy", "TabControlStatistikyKnihy",
                          strankaUdaju({"LabelCelkovaCenaKnih", "LabelPrumernaCenaKnihy", "LabelPrumernaCenaKnihyBez0",
                                        "LabelPrumernyRokVydaniKnihy", "LabelPrumerneHodnoceniKnihy",
                                        "LabelPrumerneVlastniHodnoceniKnihy", "LabelPrumernyPocetStran",
                                        "LabelCelkovyPocetStran", "LabelPrvniZaznamZalozenKnihy",
                                        "LabelPosledniZaznamZalozenKnihy"}),
                          "TabSheetStatistikyKnihy", GridCiselnikyKnihy, "TabSheetCiselnikyKnihy", SeznamDM::Knihy,
                          ListBoxStatistikyKnihy, TabControlStatistikyKnihy);
    // Connected only now because the list pointers are filled in by the two calls above.
    connect(ListBoxStatistikyFilmy, &QListWidget::currentRowChanged, this, &TFormStatistiky::ListBoxStatistikyFilmyClick);
    connect(ListBoxStatistikyKnihy, &QListWidget::currentRowChanged, this, &TFormStatistiky::ListBoxStatistikyKnihyClick);
    TabControlStatistiky->setCurrentWidget(TabSheetDatabaze);
}

// Lays out the labels in `samostatne` across both columns, then a gap, then one row per name in
// `popisky` with caption left and value right. With 3 and 10 names, rows 0 to 2 are the wide
// labels, 3 is the gap, 4 to 13 the pairs, and row 14 takes the spare height.
QWidget *TFormStatistiky::strankaUdaju(std::initializer_list<const char *> popisky,
                                       std::initializer_list<const char *> samostatne)
{
    auto *stranka = new QWidget;
    auto *mrizka = new QGridLayout(stranka);
    mrizka->setColumnStretch(1, 1);
    int radek = 0;
    const auto label = [&](const QString &name) {
        auto *l = new QLabel(stranka);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long caption or value goes on in a second line rather than past the page's edge.
        l->setWordWrap(true);
        m_labely.insert(name, l);
        return l;
    };
    for (const char *n : samostatne)
        mrizka->addWidget(label(QLatin1String(n)), radek++, 0, 1, 2);
    if (samostatne.size() > 0)
        mrizka->setRowMinimumHeight(radek++, 10);
    for (const char *n : popisky) {
        mrizka->addWidget(label(QLatin1String(n)), radek, 0);
        // The value label has its caption's name with NO added; Preloz relies on that ending to
        // tell values from captions. The row advances only after this second label.
        mrizka->addWidget(label(QLatin1String(n) + QStringLiteral("NO")), radek++, 1);
    }
    mrizka->setRowStretch(radek, 1);
    return stranka;
}

// Can be called again to change the language: value labels, LabelDatabaze and LabelDatum are
// skipped, so figures already shown stay.
void TFormStatistiky::Preloz()
{
    const auto text = [](const QString &klic) { return Texty::text(u"FORMSTATISTIKY", klic); };
    setWindowTitle(text(QStringLiteral("FormStatistiky")));
    for (auto it = m_labely.cbegin(); it != m_labely.cend(); ++it)
        if (!it.key().endsWith(QLatin1String("NO")) && it.key() != QLatin1String("LabelDatabaze")
            && it.key() != QLatin1String("LabelDatum"))
            it.value()->setText(text(it.key()));
    // Tab texts are looked up by the page's object name. This must come before the page lists are
    // filled, since they copy the tab texts.
    for (QTabWidget *t : {TabControlStatistiky, TabControlStatistikyFilmy, TabControlStatistikyKnihy})
        for (int i = 0; i < t->count(); ++i)
            t->setTabText(i, text(t->widget(i)->objectName()));
    GridCiselniky->setHorizontalHeaderLabels({text(QStringLiteral("ColumnCiselnik")), text(QStringLiteral("ColumnPocetUdaju"))});
    // Empty captions replace the column numbers a QTableWidget would show by default.
    GridCiselnikyKnihy->setHorizontalHeaderLabels({QString(), QString()});
    // Each page list names the pages of its section, in page order.
    for (auto [seznam, stranky] : {std::pair{ListBoxStatistikyFilmy, TabControlStatistikyFilmy},
                                   {ListBoxStatistikyKnihy, TabControlStatistikyKnihy}}) {
        // The first call adds the items; later calls only rename them, which keeps the selected
        // row.
        for (int i = 0; i < stranky->count(); ++i) {
            if (i < seznam->count())
                seznam->item(i)->setText(stranky->tabText(i));
            else
                seznam->addItem(stranky->tabText(i));
        }
    }
}

void TFormStatistiky::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Computed once an opening, while the window appears.
    if (!m_spocteno) {
        // Set before the call, so a further show event arriving while FormShow is at work, or
        // after it, does not start a second run.
        m_spocteno = true;
        FormShow();
    }
}

// A null pointer asks for the texts without figures. Names that have no label in this window are
// passed over.
void TFormStatistiky::nastavitTexty(const UdajeStatistik *udaje)
{
    for (const auto &[name, text] : TextyStatistik(udaje, {Nastaveni.ZpusobHodnoceni, Nastaveni.ZpusobHodnoceniKnihy}))
        if (QLabel *l = Label(name))
            l->setText(text);
}

// Resets the labels and the backup warning only; the rows in the grids are left as they are.
void TFormStatistiky::VynulovatUdaje()
{
    nastavitTexty(nullptr);
    TmainForm::NastavitVarovani(Label(QStringLiteral("LabelPosledniZalohaNO")), false);
}

// State of one run, owned jointly by the window, the thread and the calls it has posted, so it
// outlives whichever ends first. The window sets `zruseno` and the worker reads it. `hlaseno`
// holds the last step reported and starts at -1 so that step 0 counts as new. `vlakno` must be
// joined before the object goes, since destroying a joinable std::thread ends the program.
struct TFormStatistiky::Beh {
    std::atomic<bool> zruseno{false};
    std::atomic<int> hlaseno{-1};
    std::thread vlakno;
};

TFormStatistiky::~TFormStatistiky()
{
    zastavitVypocet();
}

// Accepting, rejecting and closing the dialog all come through here, so the thread is stopped
// whichever way the window ends. The call blocks until the worker has returned.
void TFormStatistiky::done(int result)
{
    zastavitVypocet();
    QDialog::done(result);
}

// Cancels the current run and waits for it; without one it does nothing. Spocteno is not emitted
// for a cancelled run.
void TFormStatistiky::zastavitVypocet()
{
    if (!m_beh)
        return;
    // The read stops at its next step; what it still posts finds itself replaced.
    const std::shared_ptr<Beh> beh = std::move(m_beh);
    // Raised before the join, which would otherwise last until the whole count was done.
    beh->zruseno = true;
    if (beh->vlakno.joinable())
        beh->vlakno.join();
    if (Status) {
        Status->LabelStatus->show();
        Status->hide();
    }
}

void TFormStatistiky::FormShow()
{
    // FormShow is public and may be called during a run; the old one has to end before m_beh is
    // replaced.
    zastavitVypocet();
    // With no catalogue open the labels are emptied and no run starts, so Spocteno does not
    // follow.
    if (Databaze::CestaDatabaze.isEmpty() || !DM) {
        VynulovatUdaje();
        return;
    }
    if (!Status) {
        // Inside the window, below its pages: a window of its own, shown before this one is
        // mapped, may be stacked beneath it by the window manager and never be seen.
        Status = new TFormStatus(this);
        Status->setWindowFlags(Qt::Widget);
        layout()->addWidget(Status);
    }
    Status->Preloz();
    Status->LabelStatus->hide();
    Status->LabelStatus->clear();
    Status->ZobrazitMarquee(false);
    // The bar counts in steps of the calculation, so the numbers the worker reports are used
    // directly as its value.
    Status->ProgressBarStatus->setRange(0, KrokuStatistik);
    Status->ProgressBarStatus->setValue(0);
    Status->show();
    VynulovatUdaje();
    // What the lists show is taken here; the counting reads through a connection of its own, so
    // no list of DM moves and the window stays free to close.
    ZadaniUdajuStatistik zadani;
    // Runs on the window's thread because it reads DM. On an exception there is no thread yet and
    // m_beh is empty, so dokoncit skips the join and just reports the error.
    try {
        zadani = ZadatUdajeStatistik(*DM, Databaze::CestaDatabaze, Nastaveni.UpozornitNaZalohuStarsi);
    } catch (const std::exception &e) {
        dokoncit(nullptr, QString::fromUtf8(e.what()));
        return;
    }
    auto beh = std::make_shared<Beh>();
    m_beh = beh;
    // The input is moved into the thread's function, and `beh` is captured by value, so neither
    // depends on this method's local variables once it returns.
    beh->vlakno = std::thread([this, beh, zadani = std::move(zadani)] {
        // Shared so that the posted call can hold the result after the thread has ended, without
        // copying the figures. The optional stays empty if the calculation throws.
        auto udaje = std::make_shared<std::optional<UdajeStatistik>>();
        QString chyba;
        try {
            *udaje = SpocitatUdajeStatistik(zadani, &beh->zruseno, [this, beh](int hotovo) {
                // exchange stores the new step and returns the previous one in a single atomic
                // operation, so a repeated step is not posted again: reports 3, 3, 4 post only 3
                // and 4.
                if (beh->hlaseno.exchange(hotovo) == hotovo)
                    return;
                // Widgets may be touched only on the window's thread, hence the queued call. If
                // step 5 arrives before step 4, the bar stays at 5.
                QMetaObject::invokeMethod(
                    this,
                    [this, beh, hotovo] {
                        // Pieces end on several threads; their reports may arrive out of order.
                        if (m_beh == beh && Status)
                            Status->ProgressBarStatus->setValue(std::max(hotovo, Status->ProgressBarStatus->value()));
                    },
                    Qt::QueuedConnection);
            });
        } catch (const std::exception &e) {
            // An exception leaving a thread's function would end the program, so its message is
            // carried to dokoncit instead.
            chyba = QString::fromUtf8(e.what());
        }
        // After a cancel the window is already waiting in zastavitVypocet and wants no result.
        if (beh->zruseno)
            return;
        // The window waits for this thread before it goes, so it is still there.
        QMetaObject::invokeMethod(
            this,
            [this, beh, udaje, chyba] {
                if (m_beh != beh)
                    return;   // closed or started again meanwhile
                dokoncit(*udaje ? &**udaje : nullptr, chyba);
            },
            Qt::QueuedConnection);
    });
}

// Ends a run on the window's thread; a null `udaje` means failure, with `chyba` as the message.
// Moving m_beh out first makes Pocita() false before any figure or message appears. The join is
// short, as posting this call was the thread's last work.
void TFormStatistiky::dokoncit(const UdajeStatistik *udaje, const QString &chyba)
{
    if (const std::shared_ptr<Beh> beh = std::move(m_beh); beh && beh->vlakno.joinable())
        beh->vlakno.join();
    if (udaje) {
        Status->ProgressBarStatus->setValue(KrokuStatistik);
        zobrazit(*udaje);
    }
    Status->LabelStatus->show();
    Status->hide();
    if (!udaje) {
        VynulovatUdaje();
        TaskMessage(this, TaskIcon::Error, Texty::str(u"sChyba"), chyba);
    }
    // Emitted after success and failure alike, once the labels have their final texts.
    Q_EMIT Spocteno();
}

// The grid of Rozdeleni[i] receives udaje.rozdeleni[i], so both must keep the same order. The cast
// holds because the constructor gives each of these grids a ModelRozdeleni.
void TFormStatistiky::zobrazit(const UdajeStatistik &udaje)
{
    nastavitTexty(&udaje);
    TmainForm::NastavitVarovani(Label(QStringLiteral("LabelPosledniZalohaNO")), udaje.katalog.zaloha.cervene);
    for (int i = 0; i < PocetRozdeleni; ++i) {
        QTableView *g = Grid(QLatin1String(Rozdeleni[size_t(i)].mrizka));
        static_cast<ModelRozdeleni *>(g->model())->nastavit(udaje.rozdeleni[size_t(i)]);
    }
    naplnitCiselniky(GridCiselniky, udaje.ciselnikyFilmu);
    naplnitCiselniky(GridCiselnikyKnihy, udaje.ciselnikyKnih);
}

void TFormStatistiky::ListBoxStatistikyFilmyClick()
{
    TimerStatistiky->start();
}

void TFormStatistiky::ListBoxStatistikyKnihyClick()
{
    TimerStatistiky->start();
}

void TFormStatistiky::TimerStatistikyTimer()
{
    // The timer repeats by default; without the stop it would switch pages every 10 ms. Only the
    // section in front is handled, since only its list can have been clicked.
    TimerStatistiky->stop();
    if (TabControlStatistiky->currentWidget() == TabSheetFilmy)
        zobrazitStranku(TabControlStatistikyFilmy, ListBoxStatistikyFilmy);
    if (TabControlStatistiky->currentWidget() == TabSheetKnihy)
        zobrazitStranku(TabControlStatistikyKnihy, ListBoxStatistikyKnihy);
}

// Switches both sections at once, without the timer and whichever section is in front, so that the
// window can be prepared before it is seen.
void TFormStatistiky::ZobrazitVybraneStranky()
{
    zobrazitStranku(TabControlStatistikyFilmy, ListBoxStatistikyFilmy);
    zobrazitStranku(TabControlStatistikyKnihy, ListBoxStatistikyKnihy);
}

void OtevritStatistiky(QWidget *owner)
{
    SpustitDialog<TFormStatistiky>(owner, &FormStatistiky, [](TFormStatistiky &f) {
        {
            // Selecting a row would otherwise signal a change and start the timer. The blockers
            // end with this scope, and the pages are then switched directly. Lists still empty
            // would keep row -1, which also leads to the first page.
            const QSignalBlocker a(f.ListBoxStatistikyFilmy), b(f.ListBoxStatistikyKnihy);
            f.ListBoxStatistikyFilmy->setCurrentRow(0);
            f.ListBoxStatistikyKnihy->setCurrentRow(0);
        }
        f.ZobrazitVybraneStranky();
    });
}
