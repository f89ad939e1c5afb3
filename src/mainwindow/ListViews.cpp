/*
 * Builds the tabbed lists of the main window and drives the queries behind their grids. The
 * constructor creates the strips, pages, grids and actions, with vytvoritStranu making the two
 * sheets that are alike. Refreshes, header clicks and typed SQL meet in otevritSeznam, which
 * reopens a list's query and returns an error text, empty on success. Sorting and filters live in
 * the shared StavDotazu, from which the SQL is composed anew. A tab change first reads the lists
 * not yet read, then brings the count, filter controls and navigation buttons into line. View
 * choices are kept in Nastaveni, and ObnovitZobrazeni restores them.
 */
#include "mainwindow/ListViews.h"
#include "mainwindow/Miniatury.h"
#include "settings/VychoziRozlozeni.h"

#include "database/Databaze.h"
#include "mainwindow/CommandRegister.h"
#include "mainwindow/GridState.h"
#include "mainwindow/ImageList.h"
#include "mainwindow/ZastavitelnyPrikaz.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/ReadOnlySelect.h"
#include "platform/Keyboard.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"
#include "settings/Nastaveni.h"

#include <QAction>
#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using GridColors::Mrizka;

namespace {

// Makes an empty page with a borderless vertical layout. grid and podzalozky add their widgets
// through sheet->layout(), so a page passed to them needs the layout made here.
QWidget *list(const QString &name)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return w;
}

ListGrid *grid(Mrizka m, const QString &name, QWidget *sheet)
{
    auto *g = new ListGrid(m, sheet);
    g->setObjectName(name);
    sheet->layout()->addWidget(g);
    return g;
}

// Accepts a button or an action, because the controls in ovladani may be either; an object of
// another type is left alone. setCheckable has to come first, since Qt ignores setChecked on an
// item that cannot be checked.
void nastavitStisk(QObject *o, bool on)
{
    if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        b->setCheckable(true);
        b->setChecked(on);
    } else if (auto *a = qobject_cast<QAction *>(o)) {
        a->setCheckable(true);
        a->setChecked(on);
    }
}

QTabWidget *podzalozky(const QString &name, QWidget *sheet)
{
    auto *t = new QTabWidget(sheet);
    t->setObjectName(name);
    t->setTabPosition(QTabWidget::North);
    sheet->layout()->addWidget(t);
    return t;
}

// A view item: the command decides the check marks, a click only runs it.
QToolButton *polozkaPohledu(const QString &name, QAction *a, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(a->text());
    b->setCheckable(true);
    b->setAutoRaise(true);
    QObject::connect(b, &QAbstractButton::clicked, a, [b, a] {
        // Qt has already toggled the button when clicked arrives, so the toggle is taken back
        // before the command runs. Otherwise zmenitPohled would find the button checked, take the
        // view for the current one and return without switching.
        b->setChecked(!b->isChecked());
        a->trigger();
    });
    // The item is usable exactly when its command is.
    b->setEnabled(a->isEnabled());
    QObject::connect(a, &QAction::changed, b, [b, a] { b->setEnabled(a->isEnabled()); });
    return b;
}

QFrame *oddelovac(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Finds one of the two scroll buttons that QTabBar creates for itself, by the object name Qt gives
// it. The result is null when there is no such child, so it must be tested before use.
QToolButton *rolovaciTlacitko(const QTabBar *bar, bool vlevo)
{
    return bar->findChild<QToolButton *>(vlevo ? QStringLiteral("ScrollLeftButton") : QStringLiteral("ScrollRightButton"),
                                         Qt::FindDirectChildrenOnly);
}

// The fields recognised here are left out of header sorting and of the caption lists offered for
// searching and filtering.
bool jeObal(const QString &pole)
{
    return pole == QLatin1String("Obal") || pole == QLatin1String("Obal2") || pole == QLatin1String("Obal3");
}

} // namespace

ListViews::ListViews(QWidget *window) : QObject(window)
{
    TabControlHlavni = new QTabWidget(window);
    TabControlHlavni->setObjectName(QStringLiteral("TabControlHlavni"));
    TabControlHlavni->setDocumentMode(true);
    TabItemFilmy = list(QStringLiteral("TabItemFilmy"));
    TabItemKnihy = list(QStringLiteral("TabItemKnihy"));
    TabItemHudba = list(QStringLiteral("TabItemHudba"));
    TabItemObrazek = list(QStringLiteral("TabItemObrazek"));
    TabItemKontakty = list(QStringLiteral("TabItemKontakty"));
    TabItemPujceni = list(QStringLiteral("TabItemPujceni"));
    TabItemRezervace = list(QStringLiteral("TabItemRezervace"));
    // The order of the addTab calls fixes the indices used elsewhere as plain numbers:
    // TabItemKontakty is 4, TabItemPujceni 5 and TabItemRezervace 6, with the picture holding 3. A
    // tab inserted earlier would shift them for the mTabSheet handlers and for ObnovitZobrazeni.
    TabControlHlavni->addTab(TabItemFilmy, QStringLiteral("TabSheetFilmy"));
    TabControlHlavni->addTab(TabItemKnihy, QStringLiteral("TabSheetKnihy"));
    TabControlHlavni->addTab(TabItemHudba, QStringLiteral("TabSheetCD"));
    // Item 3 is a picture between the tabs, not a tab: disabled, drawn without a tab's frame.
    TabControlHlavni->addTab(TabItemObrazek, ImageList_16x16.ikona(Obrazek::Oddelovac), QString());
    TabControlHlavni->setTabEnabled(3, false);
    TabControlHlavni->setIconSize(QSize(24, 24));
    TabControlHlavni->addTab(TabItemKontakty, QStringLiteral("TabSheetKontakty"));
    TabControlHlavni->addTab(TabItemPujceni, QStringLiteral("TabSheetPujceni"));
    TabControlHlavni->addTab(TabItemRezervace, QStringLiteral("TabSheetRezervace"));

    // Films and books sheets.
    vytvoritStranu(false);
    // Both calls must come before the code below, which fills TabItemHerci and TabItemAutori and
    // connects the grids these calls create.
    vytvoritStranu(true);
    SpTBXPanelHerci = TabItemHerci;
    SpTBXSplitter3 = new QSplitter(Qt::Horizontal, TabItemHerci);
    SpTBXSplitter3->setObjectName(QStringLiteral("SpTBXSplitter3"));
    TabItemHerci->layout()->addWidget(SpTBXSplitter3);
    DBGridHerci = new ListGrid(Mrizka::Herci, SpTBXSplitter3);
    DBGridHerci->setObjectName(QStringLiteral("DBGridHerci"));
    DBGridHerciFilmy = new ListGrid(Mrizka::HerciFilmy, SpTBXSplitter3);
    DBGridHerciFilmy->setObjectName(QStringLiteral("DBGridHerciFilmy"));
    SpTBXSplitter3->addWidget(DBGridHerci);
    SpTBXSplitter3->addWidget(DBGridHerciFilmy);
    // The column widths depend on the size of the right-hand grid, which changes in two ways: the
    // splitter is moved, or the whole panel is resized. The second reaches the same method through
    // the event filter.
    connect(SpTBXSplitter3, &QSplitter::splitterMoved, this, &ListViews::SpTBXPanelHerciResize);
    TabItemHerci->installEventFilter(this);
    DBGridAutori = grid(Mrizka::Autori, QStringLiteral("DBGridAutori"), TabItemAutori);

    // Music sheet: a grid that never shows rows.
    TabControlHudba = podzalozky(QStringLiteral("TabControlHudba"), TabItemHudba);
    TabItemDatabazeHudba = list(QStringLiteral("TabItemDatabazeHudba"));
    TabItemDetailHudba = list(QStringLiteral("TabItemDetailHudba"));
    TabItemPrezentaceHudba = list(QStringLiteral("TabItemPrezentaceHudba"));
    TabItemInterpreti = list(QStringLiteral("TabItemInterpreti"));
    TabControlHudba->addTab(TabItemDatabazeHudba, QStringLiteral("TabItemDatabazeHudba"));
    TabControlHudba->addTab(TabItemDetailHudba, QStringLiteral("TabItemDetailHudba"));
    TabControlHudba->addTab(TabItemPrezentaceHudba, QStringLiteral("TabItemPrezentaceHudba"));
    TabControlHudba->addTab(TabItemInterpreti, QStringLiteral("TabItemInterpreti"));
    DBGridDatabazeHudba = grid(Mrizka::Filmy, QStringLiteral("DBGridDatabazeHudba"), TabItemDatabazeHudba);
    aScrollLeftTabControlHudba = akce(QStringLiteral("aScrollLeftTabControlHudba"),
                                        &ListViews::aScrollLeftTabControlHudbaExecute);
    aScrollRightTabControlHudba = akce(QStringLiteral("aScrollRightTabControlHudba"),
                                         &ListViews::aScrollRightTabControlHudbaExecute);
    // No corner widget is passed here, so rolovaciPolozky creates one. The two sheets from
    // vytvoritStranu pass their own, which already holds the view items.
    TabControlHudba->setCornerWidget(rolovaciPolozky(TabControlHudba, nullptr, aScrollLeftTabControlHudba,
                                                     aScrollRightTabControlHudba),
                                     Qt::TopRightCorner);
    aScrollLeftTabControl = akce(QStringLiteral("aScrollLeftTabControl"), &ListViews::aScrollLeftTabControlExecute);
    aScrollRightTabControl = akce(QStringLiteral("aScrollRightTabControl"), &ListViews::aScrollRightTabControlExecute);
    TabControlHlavni->setCornerWidget(
        rolovaciPolozky(TabControlHlavni, nullptr, aScrollLeftTabControl, aScrollRightTabControl), Qt::TopRightCorner);

    DBGridKontakty = grid(Mrizka::Kontakty, QStringLiteral("DBGridKontakty"), TabItemKontakty);
    DBGridPujceni = grid(Mrizka::Pujceni, QStringLiteral("DBGridPujceni"), TabItemPujceni);
    DBGridRezervace = grid(Mrizka::Rezervace, QStringLiteral("DBGridRezervace"), TabItemRezervace);

    // Navigation.
    aPrvni = akce(QStringLiteral("aPrvni"), &ListViews::aPrvniExecute);
    aPredchozi = akce(QStringLiteral("aPredchozi"), &ListViews::aPredchoziExecute);
    aDalsi = akce(QStringLiteral("aDalsi"), &ListViews::aDalsiExecute);
    aPosledni = akce(QStringLiteral("aPosledni"), &ListViews::aPosledniExecute);
    aPrvni->setIcon(ImageList_16x16.ikona(Obrazek::Prvni));
    aPredchozi->setIcon(ImageList_16x16.ikona(Obrazek::Predchozi));
    aDalsi->setIcon(ImageList_16x16.ikona(Obrazek::Dalsi));
    aPosledni->setIcon(ImageList_16x16.ikona(Obrazek::Posledni));
    auto navButton = [window](const QString &name, QAction *a) {
        auto *b = new QToolButton(window);
        b->setObjectName(name);
        b->setDefaultAction(a);
        // The button is disabled after setDefaultAction, because that call copies the action's
        // enabled state to the button. NastavitNavigaci enables it once a list has records to move
        // through.
        b->setEnabled(false);
        b->hide(); // the window shows them once it is shown
        return b;
    };
    dpNavigaceSpeedButtonFirst = navButton(QStringLiteral("dpNavigaceSpeedButtonFirst"), aPrvni);
    dpNavigaceSpeedButtonPrior = navButton(QStringLiteral("dpNavigaceSpeedButtonPrior"), aPredchozi);
    dpNavigaceSpeedButtonNext = navButton(QStringLiteral("dpNavigaceSpeedButtonNext"), aDalsi);
    dpNavigaceSpeedButtonLast = navButton(QStringLiteral("dpNavigaceSpeedButtonLast"), aPosledni);
    aNastavitStejnouSirkuSloupcu =
        akce(QStringLiteral("aNastavitStejnouSirkuSloupcu"), &ListViews::aNastavitStejnouSirkuSloupcuExecute);

    auto menuItem = [this](const QString &name, void (ListViews::*slot)()) {
        auto *a = new QAction(name, this);
        a->setObjectName(name);
        a->setCheckable(true);
        a->setChecked(true);
        CommandRegister::Wire(a, this, slot);
        return a;
    };
    mTabSheetKontakty = menuItem(QStringLiteral("mTabSheetKontakty"), &ListViews::mTabSheetKontaktyClick);
    mTabSheetPujceni = menuItem(QStringLiteral("mTabSheetPujceni"), &ListViews::mTabSheetPujceniClick);
    mTabSheetRezervace = menuItem(QStringLiteral("mTabSheetRezervace"), &ListViews::mTabSheetRezervaceClick);

    // Grid events.
    for (ListGrid *g : {DBGridDatabaze, DBGridDatabazeHudba, DBGridKontakty}) {
        connect(g, &ListGrid::poklepani, this, &ListViews::DBGridDatabazeDblClick);
    }
    for (ListGrid *g : {DBGridDatabaze, DBGridDatabazeHudba, DBGridKontakty, DBGridPujceni, DBGridRezervace,
                        DBGridDatabazeKnihy, DBGridAutori}) {
        connect(g, &ListGrid::klavesa, this, &ListViews::DBGridDatabazeKeyDown);
    }
    for (ListGrid *g : {DBGridDatabaze, DBGridDatabazeKnihy, DBGridHerci, DBGridHerciFilmy, DBGridAutori,
                        DBGridKontakty, DBGridPujceni, DBGridRezervace})
        connect(g, &ListGrid::chyba, this, &ListViews::chyba);
    connect(DBGridDatabazeKnihy, &ListGrid::poklepani, this, &ListViews::DBGridDatabazeKnihyDblClick);
    connect(DBGridHerci, &ListGrid::poklepani, this, [this] { spustit(prikazy.aUpravitZaznam); });
    connect(DBGridAutori, &ListGrid::poklepani, this, [this] { spustit(prikazy.aUpravitZaznam); });
    connect(DBGridPujceni, &ListGrid::poklepani, this, [this] { spustit(prikazy.aPujcitVratit); });
    connect(DBGridHerci, &ListGrid::klepnuti, this, &ListViews::DBGridHerciCellClick);
    // The seven lists share one header handler, and s is captured by value so that each connection
    // keeps its own list. Ctrl is read at the moment of the click. DBGridHerciFilmy is connected
    // separately, as its order is kept in StavFilmuHerce and not in StavDotazu.
    for (int i = 0; i < PocetSeznamu; ++i) {
        const Seznam s = SeznamPodleIndexu(i);
        connect(Mrizka(s)->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, s](int column) { ZahlaviKlik(s, column, JeStisknutCtrl()); });
    }
    connect(DBGridHerciFilmy->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &ListViews::DBGridHerciFilmyHeaderClick);
    connect(DBGridHerciFilmy, &ListGrid::klepnuti, this, &ListViews::DBGridHerciFilmyCellClick);

    // These connections come after the tabs have been added, so building the strips does not run
    // the handler while the members are still being set.
    for (QTabWidget *t : {TabControlHlavni, TabControlFilmy, TabControlKnihy})
        connect(t, &QTabWidget::currentChanged, this, &ListViews::TabControlHlavniActiveTabChange);

    nastavitIkonyZalozek();
    // aboutToBlock comes whenever the event loop is about to wait, so the scroll items are brought
    // up to date after each burst of events without a timer.
    if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance())
        connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &ListViews::ApplicationEvents1ActionUpdate);
}

// The strip's own scroll buttons do the scrolling; the items at the right end drive them
// and take their place on screen.
QWidget *ListViews::rolovaciPolozky(QTabWidget *strip, QWidget *corner, QAction *vlevo, QAction *vpravo)
{
    QTabBar *bar = strip->tabBar();
    bar->setUsesScrollButtons(true);
    bar->setElideMode(Qt::ElideNone);
    // The strip's own scroller takes no width, but its buttons must continue to exist, because
    // rolovat clicks them.
    QString styl = QStringLiteral("QTabBar::scroller { width: 0px; }");
    if (strip == TabControlHlavni)
        styl += QStringLiteral(" QTabBar::tab:disabled { border: none; background: transparent;"
                               " margin: 0px; padding: 0px 2px; width: 16px; }");
    bar->setStyleSheet(styl);
    if (!corner) {
        corner = new QWidget(strip);
        auto *h = new QHBoxLayout(corner);
        h->setContentsMargins(4, 0, 4, 0);
    }
    // A corner widget passed in must already have a QHBoxLayout, since the cast is not checked.
    // The scroll items are appended after whatever that layout holds.
    auto *h = static_cast<QHBoxLayout *>(corner->layout());
    h->setSpacing(2);
    QFrame *pred = oddelovac(corner), *za = oddelovac(corner);
    h->addWidget(pred);
    QList<QWidget *> polozky{pred};
    for (QAction *a : {vlevo, vpravo}) {
        a->setText(QString());
        auto *b = new QToolButton(corner);
        b->setObjectName(a->objectName().mid(1)); // the item's name without the action's "a"
        b->setDefaultAction(a);
        b->setAutoRaise(true);
        a->setIcon(ImageList_16x16.ikona(a == vlevo ? Obrazek::RolovatVlevo : Obrazek::RolovatVpravo));
        h->addWidget(b);
        polozky << b;
    }
    h->addWidget(za);
    polozky << za;
    // A button follows its command's visibility (the separators go with them).
    connect(vlevo, &QAction::changed, corner, [vlevo, polozky] {
        for (QWidget *w : polozky)
            w->setVisible(vlevo->isVisible());
    });
    vlevo->setVisible(false);
    vpravo->setVisible(false);
    return corner;
}

// Tells whether a tab of the strip lies at least partly outside the visible area on the given
// side. The positions come from tabRect, which moves with the scrolling: a tab with its left edge
// at -40 allows scrolling left, and one ending at 320 allows scrolling right when the visible part
// ends at 300.
bool ListViews::MuzeRolovat(const QTabWidget *strip, bool vlevo)
{
    const QTabBar *bar = strip->tabBar();
    const QToolButton *b = rolovaciTlacitko(bar, vlevo);
    if (!b || b->isHidden())
        return false; // the strip fits
    // The buttons' own enabled state misses a hidden last tab: look at the tabs themselves.
    const QToolButton *l = rolovaciTlacitko(bar, true);
    // The tabs can be seen only up to the left scroll button; without one, the bar's full width is
    // the limit.
    const int konec = l ? l->x() : bar->width();
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        const QRect r = bar->tabRect(i);
        if (vlevo ? r.left() < 0 : r.right() >= konec)
            return true;
    }
    return false;
}

void ListViews::rolovat(QTabWidget *strip, bool vlevo)
{
    if (!MuzeRolovat(strip, vlevo))
        return;
    QToolButton *b = rolovaciTlacitko(strip->tabBar(), vlevo);
    // click does nothing on a disabled button, and Qt may have disabled this one although a tab is
    // still out of sight. MuzeRolovat has just found such a tab, so the button is enabled first.
    b->setEnabled(true);
    b->click();
}

// The checked main tab shows its large picture, the others their small one on a
// square of the same size (the strip has one icon size).
void ListViews::nastavitIkonyZalozek()
{
    const int aktivni = TabControlHlavni->currentIndex();
    // m_ikonyPro remembers the tab the icons were last set for, so a change inside a sub-strip,
    // which ends up here too, does not rebuild them.
    if (aktivni == m_ikonyPro)
        return;
    m_ikonyPro = aktivni;
    const struct {
        QWidget *item;
        Obrazek obrazek;
    } zalozky[] = {{TabItemFilmy, Obrazek::Filmy},       {TabItemKnihy, Obrazek::Knihy},
                   {TabItemHudba, Obrazek::Hudba},       {TabItemKontakty, Obrazek::Kontakty},
                   {TabItemPujceni, Obrazek::Pujceni},   {TabItemRezervace, Obrazek::Rezervace}};
    const int plocha = ImageList_24x24.velikost();
    for (const auto &z : zalozky) {
        // The position is looked up by page, so this table does not depend on the tab order. The
        // picture tab is not in the table and keeps its icon.
        const int i = TabControlHlavni->indexOf(z.item);
        TabControlHlavni->setTabIcon(i, i == aktivni ? ImageList_24x24.ikona(z.obrazek)
                                                     : QIcon(ImageList_16x16.naPlose(z.obrazek, plocha)));
    }
}

void ListViews::aScrollLeftTabControlExecute() { rolovat(TabControlHlavni, true); }
void ListViews::aScrollRightTabControlExecute() { rolovat(TabControlHlavni, false); }
void ListViews::aScrollLeftTabControlFilmyExecute() { rolovat(TabControlFilmy, true); }
void ListViews::aScrollRightTabControlFilmyExecute() { rolovat(TabControlFilmy, false); }
void ListViews::aScrollLeftTabControlKnihyExecute() { rolovat(TabControlKnihy, true); }
void ListViews::aScrollRightTabControlKnihyExecute() { rolovat(TabControlKnihy, false); }
void ListViews::aScrollLeftTabControlHudbaExecute() { rolovat(TabControlHudba, true); }
void ListViews::aScrollRightTabControlHudbaExecute() { rolovat(TabControlHudba, false); }

// Enables each scroll direction by itself but shows or hides the pair together. At the left end of
// a long strip both items are visible and only the right one works; when the tabs fit, both
// disappear along with their separators.
void ListViews::ApplicationEvents1ActionUpdate()
{
    const struct {
        QTabWidget *strip;
        QAction *vlevo, *vpravo;
    } pasy[] = {
        {TabControlHlavni, aScrollLeftTabControl, aScrollRightTabControl},
        {TabControlFilmy, aScrollLeftTabControlFilmy, aScrollRightTabControlFilmy},
        {TabControlKnihy, aScrollLeftTabControlKnihy, aScrollRightTabControlKnihy},
        {TabControlHudba, aScrollLeftTabControlHudba, aScrollRightTabControlHudba},
    };
    for (const auto &p : pasy) {
        const bool vlevo = MuzeRolovat(p.strip, true), vpravo = MuzeRolovat(p.strip, false);
        p.vlevo->setEnabled(vlevo);
        p.vpravo->setEnabled(vpravo);
        p.vlevo->setVisible(vlevo || vpravo);
        p.vpravo->setVisible(vlevo || vpravo);
    }
}

QAction *ListViews::akce(const QString &name, void (ListViews::*slot)())
{
    auto *a = new QAction(name, this);
    a->setObjectName(name);
    CommandRegister::Wire(a, this, slot);
    return a;
}

// The films and the books sheet are built alike: a sub-strip with the list, detail,
// presentation and people pages, the list grid with its thumbnail list beside it, and
// the view and scroll items at the strip's right end.
void ListViews::vytvoritStranu(bool knihy)
{
    // Two name parts are needed because the names are not formed alike: k is empty for the films,
    // as in DBGridDatabaze and DBGridDatabazeKnihy, while seznam is always filled, as in
    // TabControlFilmy and TabControlKnihy.
    const QString k = knihy ? QStringLiteral("Knihy") : QString();
    const QString seznam = knihy ? QStringLiteral("Knihy") : QStringLiteral("Filmy");
    QWidget *sheet = knihy ? TabItemKnihy : TabItemFilmy;
    QTabWidget *strip = podzalozky(QStringLiteral("TabControl") + seznam, sheet);
    const QString nazvy[4] = {QStringLiteral("Databaze") + k, QStringLiteral("Detail") + k,
                              knihy ? QStringLiteral("PrezentaceKnihy") : QStringLiteral("PrezentaceFilmu"),
                              knihy ? QStringLiteral("Autori") : QStringLiteral("Herci")};
    QWidget *stranky[4];
    for (int i = 0; i < 4; ++i) {
        stranky[i] = list(QStringLiteral("TabItem") + nazvy[i]);
        strip->addTab(stranky[i], QStringLiteral("TabSheet") + nazvy[i]);
    }
    // The hidden pages remain in the strip, so they keep their index and can be made visible later
    // without being built again.
    strip->setTabVisible(3, false);
    if (knihy)
        strip->setTabVisible(2, false);
    ListGrid *g = grid(knihy ? Mrizka::Knihy : Mrizka::Filmy, QStringLiteral("DBGridDatabaze") + k, stranky[0]);
    VychoziRozlozeni::pouzit(*g);
    auto *miniatury = new QListView(stranky[0]);
    miniatury->setObjectName(QStringLiteral("ImageListBox") + k);
    miniatury->setViewMode(QListView::IconMode);
    // The grid and the thumbnail list share one page and start with the grid showing. zmenitPohled
    // later hides one whenever it shows the other.
    miniatury->hide();
    stranky[0]->layout()->addWidget(miniatury);
    auto *seznamMiniatur = new SeznamMiniatur(miniatury, g, knihy);
    (knihy ? MiniaturyKnih : MiniaturyFilmu) = seznamMiniatur;
    (knihy ? prikazy.ObnovitMiniaturyKnihy : prikazy.ObnovitMiniatury) = [seznamMiniatur] { seznamMiniatur->Zobrazit(); };

    using Slot = void (ListViews::*)();
    // The first three slots follow the order of pohledy below, and the last two are the scroll
    // commands taken as sloty[3] and sloty[4]. Both arrays have to change together.
    const Slot sloty[5] = {
        knihy ? &ListViews::aTabulkaKnihyExecute : &ListViews::aTabulkaExecute,
        knihy ? &ListViews::aPodrobnostiKnihyExecute : &ListViews::aPodrobnostiExecute,
        knihy ? &ListViews::aMiniaturyKnihyExecute : &ListViews::aMiniaturyExecute,
        knihy ? &ListViews::aScrollLeftTabControlKnihyExecute : &ListViews::aScrollLeftTabControlFilmyExecute,
        knihy ? &ListViews::aScrollRightTabControlKnihyExecute : &ListViews::aScrollRightTabControlFilmyExecute};
    const QString pohledy[3] = {QStringLiteral("Tabulka"), QStringLiteral("Podrobnosti"), QStringLiteral("Miniatury")};
    auto *corner = new QWidget(strip);
    auto *h = new QHBoxLayout(corner);
    h->setContentsMargins(4, 0, 4, 0);
    auto *label = new QLabel(QStringLiteral("LabelItemZobrazeni"), corner);
    label->setObjectName(QStringLiteral("LabelItemZobrazeni") + k);
    h->addWidget(oddelovac(corner));
    h->addWidget(label);
    QAction *akcePohledu[3];
    QToolButton *polozky[3];
    for (int i = 0; i < 3; ++i) {
        akcePohledu[i] = akce(QLatin1Char('a') + pohledy[i] + k, sloty[i]);
        polozky[i] = polozkaPohledu(QStringLiteral("TabItem") + pohledy[i] + k, akcePohledu[i], corner);
        h->addWidget(polozky[i]);
    }
    QAction *vlevo = akce(QStringLiteral("aScrollLeftTabControl") + seznam, sloty[3]);
    QAction *vpravo = akce(QStringLiteral("aScrollRightTabControl") + seznam, sloty[4]);
    rolovaciPolozky(strip, corner, vlevo, vpravo);
    strip->setCornerWidget(corner, Qt::TopRightCorner);

    // Up to here the sheet exists only in local variables. The rest of the class reaches the
    // widgets through separate members, so anything added above that is needed later must be
    // stored in both branches.
    if (knihy) {
        TabControlKnihy = strip;
        TabItemDatabazeKnihy = stranky[0], TabItemDetailKnihy = stranky[1];
        TabItemPrezentaceKnihy = stranky[2], TabItemAutori = stranky[3];
        DBGridDatabazeKnihy = g;
        ImageListBoxKnihy = miniatury;
        LabelItemZobrazeniKnihy = label;
        aTabulkaKnihy = akcePohledu[0], aPodrobnostiKnihy = akcePohledu[1], aMiniaturyKnihy = akcePohledu[2];
        TabItemTabulkaKnihy = polozky[0], TabItemPodrobnostiKnihy = polozky[1], TabItemMiniaturyKnihy = polozky[2];
        aScrollLeftTabControlKnihy = vlevo, aScrollRightTabControlKnihy = vpravo;
    } else {
        TabControlFilmy = strip;
        TabItemDatabaze = stranky[0], TabItemDetail = stranky[1];
        TabItemPrezentaceFilmu = stranky[2], TabItemHerci = stranky[3];
        DBGridDatabaze = g;
        ImageListBox = miniatury;
        LabelItemZobrazeni = label;
        aTabulka = akcePohledu[0], aPodrobnosti = akcePohledu[1], aMiniatury = akcePohledu[2];
        TabItemTabulka = polozky[0], TabItemPodrobnosti = polozky[1], TabItemMiniatury = polozky[2];
        aScrollLeftTabControlFilmy = vlevo, aScrollRightTabControlFilmy = vpravo;
    }
}

bool ListViews::eventFilter(QObject *o, QEvent *e)
{
    // The filter only watches: the event goes on to the panel as usual, because the base class
    // result is returned.
    if (o == SpTBXPanelHerci && e->type() == QEvent::Resize)
        SpTBXPanelHerciResize();
    return QObject::eventFilter(o, e);
}

ListViews::~ListViews() = default;

// Finds the strip that holds the page and tells whether it is the current page of that strip. The
// strips above it are not considered: TabItemDatabaze counts as shown while the main strip is on
// TabItemKnihy. Code that needs the page really in front must ask about the main tab as well.
bool ListViews::zobrazena(const QWidget *item) const
{
    for (QTabWidget *t : {TabControlHlavni, TabControlFilmy, TabControlKnihy, TabControlHudba})
        if (t->indexOf(const_cast<QWidget *>(item)) >= 0)
            return t->currentWidget() == item;
    return false;
}

// Gives the list that commands may change, the strictest of the answers built on
// AktivniSeznamNavigace. On TabItemDetail the navigation still works on Seznam::Filmy, but the
// result here is empty; TabItemHerci passes through unchanged as Seznam::Herci.
std::optional<Seznam> ListViews::AktivniSeznam() const
{
    const std::optional<Seznam> s = AktivniSeznamStranky();
    // a detail or presentation page shows one record, not the list its commands would change
    if ((s == Seznam::Filmy && !zobrazena(TabItemDatabaze)) || (s == Seznam::Knihy && !zobrazena(TabItemDatabazeKnihy)))
        return std::nullopt;
    return s;
}

std::optional<Seznam> ListViews::AktivniSeznamStranky() const
{
    if (zobrazena(TabItemRezervace))
        return Seznam::Rezervace;
    // Rezervace is added at this level only. pohyb asks AktivniSeznamNavigace directly and
    // therefore moves nothing on that tab.
    return AktivniSeznamNavigace();
}

// Each sub-page is tested inside the test of its main tab, since zobrazena alone would also accept
// a page of a sheet that is not in front. The detail and presentation pages count as their list,
// so the record can be changed while they are open. TabItemHudba has no list and gives an empty
// result.
std::optional<Seznam> ListViews::AktivniSeznamNavigace() const
{
    if (zobrazena(TabItemFilmy)) {
        if (zobrazena(TabItemDatabaze) || zobrazena(TabItemDetail) || zobrazena(TabItemPrezentaceFilmu))
            return Seznam::Filmy;
        if (zobrazena(TabItemHerci))
            return Seznam::Herci;
    }
    if (zobrazena(TabItemKontakty)) return Seznam::Kontakty;
    if (zobrazena(TabItemPujceni)) return Seznam::Pujceni;
    if (zobrazena(TabItemKnihy)) {
        if (zobrazena(TabItemDatabazeKnihy) || zobrazena(TabItemDetailKnihy) || zobrazena(TabItemPrezentaceKnihy))
            return Seznam::Knihy;
        if (zobrazena(TabItemAutori))
            return Seznam::Autori;
    }
    return std::nullopt;
}

// Gives the list whose grid itself is on screen, which is what a change of column widths needs. It
// differs from AktivniSeznam on TabItemHerci and TabItemAutori, where the result is empty.
std::optional<Seznam> ListViews::AktivniSeznamMrizky() const
{
    if (zobrazena(TabItemFilmy))
        return zobrazena(TabItemDatabaze) ? std::optional(Seznam::Filmy) : std::nullopt;
    if (zobrazena(TabItemKnihy))
        return zobrazena(TabItemDatabazeKnihy) ? std::optional(Seznam::Knihy) : std::nullopt;
    if (zobrazena(TabItemKontakty)) return Seznam::Kontakty;
    if (zobrazena(TabItemPujceni)) return Seznam::Pujceni;
    if (zobrazena(TabItemRezervace)) return Seznam::Rezervace;
    return std::nullopt;
}

// This method has the same name as the enumeration brought in by the using line. Mrizka::Filmy
// still means the enumeration, because C++ ignores functions when it looks up a name before a
// double colon. Callers such as Dotaz use the result without a null test, so a new value of Seznam
// needs a case here.
ListGrid *ListViews::Mrizka(Seznam s) const
{
    switch (s) {
    case Seznam::Filmy: return DBGridDatabaze;
    case Seznam::Herci: return DBGridHerci;
    case Seznam::Kontakty: return DBGridKontakty;
    case Seznam::Pujceni: return DBGridPujceni;
    case Seznam::Rezervace: return DBGridRezervace;
    case Seznam::Knihy: return DBGridDatabazeKnihy;
    case Seznam::Autori: return DBGridAutori;
    }
    return nullptr;
}

db::Query *ListViews::Dotaz(Seznam s) const { return Mrizka(s)->query(); }

bool ListViews::katalogOtevren() const
{
    // The command hook decides when it is set; without it, a catalogue counts as open as soon as
    // its path is not empty.
    if (prikazy.KatalogOtevren)
        return prikazy.KatalogOtevren();
    return !Databaze::CestaDatabaze.isEmpty();
}

// Composes the statement from the list's current state and reopens the query. The caller gets the
// error text, and it is also the caller that restores an earlier state, as ZmenitSeznam does. An
// empty result also comes back when the grid has no query yet.
QString ListViews::ObnovitSeznam(Seznam s)
{
    return otevritSeznam(s, SestavitDotaz(s), false);
}

// Runs the statement and moves to the first record; a failure is returned as text and not thrown
// or signalled. Opening begins with a Close, so after a failure the old rows are gone and the
// caller must open the earlier statement again if it wants them back.
QString ListViews::otevritSeznam(Seznam s, const QString &sql, bool vlastni)
{
    db::Query *q = Dotaz(s);
    if (!q)
        return {};
    db::listStepBegins(); // the panel's count waits until the list has painted
    const bool filmy = s == Seznam::Filmy, knihy = s == Seznam::Knihy;
    if (filmy)
        Databaze::ObnovitMiniatury = true;
    else if (knihy)
        Databaze::ObnovitMiniaturyKnihy = true;
    QString chyba;
    {
        // The destructor enables the controls again on every way out of the block, including an
        // exception. The block ends before the sort marks and thumbnails are dealt with, so these
        // see a query whose controls are enabled.
        struct Pozastaveni {
            db::Query &q;
            explicit Pozastaveni(db::Query &query) : q(query) { q.DisableControls(); }
            ~Pozastaveni() { q.EnableControls(); }
        } pozastaveni(*q);
        auto otevrit = [&] {
            q->Close();
            q->setSQL(sql);
            q->Open();
            q->First();
        };
        try {
            // A query with a connection runs inside SpustitZastavitelne, whose returned text
            // counts as the error. Without a connection the same steps run directly, and an
            // exception from either way becomes text in the handler below.
            if (q->connection())
                chyba = SpustitZastavitelne(*q->connection(), otevrit);
            else
                otevrit();
        } catch (const std::exception &e) {
            chyba = QString::fromUtf8(e.what());
        }
    }
    // A statement of the SQL box marks no column as sorted; a composed one shows its slots.
    Mrizka(s)->setBezRazeni(vlastni);
    // Thumbnails are rebuilt at once only if the statement succeeded and their view is switched
    // on. Otherwise zmenitPohled rebuilds them when the view is chosen.
    if (chyba.isEmpty()) {
        if (filmy && Nastaveni.ZobrazitMiniatury && prikazy.ObnovitMiniatury)
            prikazy.ObnovitMiniatury();
        else if (knihy && Nastaveni.ZobrazitMiniaturyKnihy && prikazy.ObnovitMiniaturyKnihy)
            prikazy.ObnovitMiniaturyKnihy();
    }
    return chyba;
}

namespace {
// The reason a statement of the SQL box was refused, in the user's language.
QString DuvodOdmitnutiSQL(const db::SelectRefused &e)
{
    switch (e.reason()) {
    case db::SelectRefusal::NotOpen: return Texty::str(u"sSQLKatalogNeniOtevren");
    case db::SelectRefusal::NotSelect: return Texty::str(u"sSQLJenSelect");
    // This is the only reason that adds the detail from the exception; the others are complete
    // sentences in the text table.
    case db::SelectRefusal::Invalid: return TextSPricinou(Texty::str(u"sSQLChybnyPrikaz"), e.detail());
    case db::SelectRefusal::NotReading: return Texty::str(u"sSQLJenCteni");
    case db::SelectRefusal::NoStatement: return Texty::str(u"sSQLPrazdny");
    case db::SelectRefusal::NoRecords: return Texty::str(u"sSQLBezZaznamu");
    case db::SelectRefusal::SeveralStatements: return Texty::str(u"sSQLJedenPrikaz");
    }
    return {};
}
} // namespace

// Checks the typed statement before the list is touched, then opens it in place of the composed
// one. Returns true only when the new rows are showing. False comes back without a message when
// there is no query or no catalogue, and with a chyba signal in the other cases.
bool ListViews::SpustitSQL(Seznam s, const QString &sql)
{
    db::Query *q = Dotaz(s);
    if (!q || !katalogOtevren())
        return false;
    // The old statement is saved before anything changes, because setSQL in otevritSeznam replaces
    // it.
    const QString predchozi = q->SQL();
    QString chyba;
    try {
        // A missing connection is thrown as a refusal so that it gets its text from
        // DuvodOdmitnutiSQL like the other reasons.
        if (!q->connection())
            throw db::SelectRefused(db::SelectRefusal::NotOpen, {});
        db::CheckReadOnlySelect(*q->connection(), sql);
    } catch (const db::SelectRefused &e) {
        chyba = DuvodOdmitnutiSQL(e);
    } catch (const std::exception &e) {
        chyba = QString::fromUtf8(e.what());
    }
    if (chyba.isEmpty()) {
        // The earlier statement may itself have come from the SQL box, so its mark is saved with
        // it. Restoring the SQL alone could show sort marks for an order the list does not have.
        const bool predchoziVlastni = Mrizka(s)->bezRazeni();
        chyba = otevritSeznam(s, sql, true);
        if (!chyba.isEmpty())
            otevritSeznam(s, predchozi, predchoziVlastni);
    }
    if (chyba.isEmpty())
        return true;
    Q_EMIT this->chyba(TextSPricinou(Texty::str(u"sSQLNelzeSpustit"), chyba));
    return false;
}

// Changes a list's state and reopens the list as one step: either both hold, or the saved copy is
// put back and the old list is opened again. zmena edits the shared state in place, so it should
// touch nothing but the state it is given. The error is signalled only after the old list is back.
bool ListViews::ZmenitSeznam(Seznam s, const std::function<void(StavSeznamu &)> &zmena)
{
    const StavSeznamu puvodni = StavDotazu[s];
    zmena(StavDotazu[s]);
    const QString chyba = ObnovitSeznam(s);
    if (chyba.isEmpty())
        return true;
    StavDotazu[s] = puvodni;
    ObnovitSeznam(s);
    Q_EMIT this->chyba(chyba);
    return false;
}

// Opens the films of the person in StavFilmuHerce. SloupecRazeni must be set by the caller, since
// it goes straight into the ORDER BY clause; an empty direction becomes ASC here. With Nazev_filmu
// the clause reads ORDER BY Nazev_filmu ASC.
void ListViews::otevritFilmyHerce(db::Query &filmy)
{
    TStavFilmuHerce &st = ListGrids::StavFilmuHerce;
    if (st.SmerRazeni.isEmpty())
        st.SmerRazeni = QStringLiteral("ASC");
    st.KlauzuleRazeni = QStringLiteral(" ORDER BY ") + st.SloupecRazeni + QLatin1Char(' ') + st.SmerRazeni;
    filmy.DisableControls();
    try {
        filmy.Close();
        filmy.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Hlavni_role LIKE :herec ESCAPE '\\'") + st.KlauzuleRazeni);
        // The name is passed as a parameter, so quotation marks in it need no treatment.
        // VzorObsahuje escapes the wildcards with the same backslash that the ESCAPE clause names.
        filmy.ParamByName(QStringLiteral("herec")).Value = VzorObsahuje(st.VybranyHerec);
        filmy.Open();
    } catch (const std::exception &e) {
        // DisableControls must be matched on this path too, and it is done before the signal so
        // that the grid is live again when a message appears.
        filmy.EnableControls();
        Q_EMIT chyba(QString::fromUtf8(e.what()));
        return;
    }
    filmy.EnableControls();
}

void ListViews::ZahlaviKlik(Seznam s, int column, bool ctrl)
{
    ListGrid *g = Mrizka(s);
    if (!katalogOtevren() || column < 0 || column >= g->pocetSloupcu())
        return;
    const QString pole = g->sloupec(column).pole;
    // A column without a field cannot be sorted, and neither can the cover columns of the two
    // lists that have them.
    if (pole.isEmpty() || ((s == Seznam::Filmy || s == Seznam::Knihy) && jeObal(pole)))
        return;
    // The click is worked out on a copy of the sort fields. The shared state changes only inside
    // ZmenitSeznam, fields and clause together, so a failed query puts both back and the marks
    // keep matching the rows.
    PoleRazeniT razeni = StavDotazu[s].PoleRazeni;
    if (!KliknutiNaZahlavi(razeni, pole, ctrl))
        return;
    ZmenitSeznam(s, [&razeni](StavSeznamu &st) {
        st.PoleRazeni = razeni;
        st.KlauzuleRazeni = SestavitRazeni(razeni);
    });
    g->viewport()->update();
    // The sort marks are drawn in the header from the grid's sort state, so the header's viewport
    // is repainted along with the cells.
    g->horizontalHeader()->viewport()->update();
}

void ListViews::DBGridHerciFilmyHeaderClick(int column)
{
    db::Query *filmy = DBGridHerciFilmy->query();
    if (!katalogOtevren() || !filmy || column < 0 || column >= DBGridHerciFilmy->pocetSloupcu())
        return;
    const QString pole = DBGridHerciFilmy->sloupec(column).pole;
    if (pole.isEmpty())
        return;
    TStavFilmuHerce &st = ListGrids::StavFilmuHerce;
    // A click on the column already sorted turns the order round, from ASC to DESC and back. A
    // click on another column changes only the column and keeps the direction in force.
    if (!st.SloupecRazeni.isEmpty() && st.SloupecRazeni == pole)
        st.SmerRazeni = st.SmerRazeni == QLatin1String("ASC") ? QStringLiteral("DESC") : QStringLiteral("ASC");
    st.SloupecRazeni = pole;
    otevritFilmyHerce(*filmy);
}

// Differs from Mrizka(Seznam) in also knowing HerciFilmy, which has a data source but is not one
// of the seven lists with a state of their own.
ListGrid *ListViews::MrizkaDM(SeznamDM s) const
{
    switch (s) {
    case SeznamDM::Filmy: return DBGridDatabaze;
    case SeznamDM::Herci: return DBGridHerci;
    case SeznamDM::HerciFilmy: return DBGridHerciFilmy;
    case SeznamDM::Kontakty: return DBGridKontakty;
    case SeznamDM::Pujceni: return DBGridPujceni;
    case SeznamDM::Rezervace: return DBGridRezervace;
    case SeznamDM::Knihy: return DBGridDatabazeKnihy;
    case SeznamDM::Autori: return DBGridAutori;
    }
    return nullptr;
}

void ListViews::PripojitSeznam(SeznamDM s, db::DataSource *source)
{
    if (ListGrid *g = MrizkaDM(s))
        g->setDataSource(source);
}

bool ListViews::JeZalozkaZobrazena(Zalozka z) const
{
    switch (z) {
    case Zalozka::Filmy: return zobrazena(TabItemFilmy);
    case Zalozka::Databaze: return zobrazena(TabItemDatabaze);
    case Zalozka::Herci: return zobrazena(TabItemHerci);
    case Zalozka::Detail: return zobrazena(TabItemDetail);
    case Zalozka::PrezentaceFilmu: return zobrazena(TabItemPrezentaceFilmu);
    case Zalozka::Knihy: return zobrazena(TabItemKnihy);
    case Zalozka::DatabazeKnihy: return zobrazena(TabItemDatabazeKnihy);
    case Zalozka::Autori: return zobrazena(TabItemAutori);
    case Zalozka::DetailKnihy: return zobrazena(TabItemDetailKnihy);
    case Zalozka::PrezentaceKnihy: return zobrazena(TabItemPrezentaceKnihy);
    case Zalozka::Kontakty: return zobrazena(TabItemKontakty);
    case Zalozka::Pujceni: return zobrazena(TabItemPujceni);
    case Zalozka::Rezervace: return zobrazena(TabItemRezervace);
    }
    return false;
}

// Gives the states for first, prior, next and last, in that order, from a position counted from 1.
// With 5 records, position 1 allows only the last two, position 5 only the first two, and position
// 3 all four. One record or none switches everything off, which is why the count is tested before
// the position.
std::array<bool, 4> ListViews::PravidloNavigace(int pocet, int pozice)
{
    if (pocet <= 1) return {false, false, false, false};
    if (pozice <= 1) return {false, false, true, true};
    if (pozice >= pocet) return {true, true, false, false};
    return {true, true, true, true};
}

void ListViews::NastavitNavigaci(bool prvni, bool predchozi, bool dalsi, bool posledni)
{
    dpNavigaceSpeedButtonFirst->setEnabled(prvni);
    dpNavigaceSpeedButtonPrior->setEnabled(predchozi);
    dpNavigaceSpeedButtonNext->setEnabled(dalsi);
    dpNavigaceSpeedButtonLast->setEnabled(posledni);
}

// The captions come in the grid's column order, hidden columns included as far as sloupce holds
// them. PolePodleTitulku turns a chosen caption back into its field, so both must read the same
// column list.
QStringList ListViews::TitulkySloupcu(Seznam s) const
{
    QStringList out;
    const bool bezObalu = s == Seznam::Filmy || s == Seznam::Knihy;
    for (const SloupecMrizky &c : Mrizka(s)->sloupce())
        if (!bezObalu || !jeObal(c.pole))
            out << c.titulek;
    return out;
}

// Returns an empty text when the list has no sort field, and also when the first one is not a
// column of the grid. Callers take the empty text as no preselection.
QString ListViews::TitulekPrvnihoRazeni(Seznam s) const
{
    const QString &prvni = StavDotazu[s].PoleRazeni[0].pole;
    if (prvni.isEmpty())
        return {};
    const int i = Mrizka(s)->indexPole(prvni);
    return i >= 0 ? Mrizka(s)->sloupec(i).titulek : QString();
}

// Turns a caption from the filter box into a field and the kind of value it holds. An unknown
// caption, a missing connection, a closed catalogue or a field the table lacks gives back an empty
// result, so the caller must test pole. If two columns share a caption, the last one wins.
ListViews::PoleFiltru ListViews::PolePodleTitulku(Seznam s, const QString &titulek) const
{
    PoleFiltru out;
    for (const SloupecMrizky &c : Mrizka(s)->sloupce())
        if (c.titulek == titulek)
            out.pole = c.pole;
    db::Query *q = Dotaz(s);
    if (out.pole.isEmpty() || !q || !q->connection() || !katalogOtevren())
        return {};
    // The table's own columns, whatever the list shows now (an SQL box statement may lack some).
    try {
        db::Query schema(q->connection());
        // The condition is never true, so the query returns the table's columns without reading
        // any rows.
        schema.setSQL(QStringLiteral("SELECT * FROM ") + QLatin1String(Popis(s).tabulka) + QStringLiteral(" WHERE 0 = 1"));
        schema.Open();
        db::Field *f = schema.FindField(out.pole);
        if (!f)
            return {};
        switch (f->Kind()) {
        case db::FieldKind::AutoInc: case db::FieldKind::Integer: case db::FieldKind::Float:
        case db::FieldKind::Money: out.druh = DruhHodnoty::Cislo; break;
        case db::FieldKind::DateTime: out.druh = DruhHodnoty::Datum; break;
        case db::FieldKind::Logical: out.druh = DruhHodnoty::AnoNe; break;
        // Other field kinds leave druh at the value PoleFiltru starts with.
        default: break;
        }
    } catch (const std::exception &) {
        return {};
    }
    return out;
}

// Refills the column box for the table chosen in the table box and preselects the first sort
// column. The index of the table box has to follow SeznamPodleIndexu, as that is how it is turned
// back into a list.
void ListViews::NaplnitSloupceFiltru()
{
    QComboBox *box = ovladani.ComboBoxFiltrSloupec;
    if (!box || !ovladani.ComboBoxFiltrTabulka || !katalogOtevren())
        return;
    const int idx = ovladani.ComboBoxFiltrTabulka->currentIndex();
    if (idx < 0 || idx >= PocetSeznamu)
        return;
    const Seznam s = SeznamPodleIndexu(idx);
    box->clear();
    box->addItems(TitulkySloupcu(s));
    const QString t = TitulekPrvnihoRazeni(s);
    // An editable box takes the caption as text even when it is not among the items. A fixed one
    // is searched, and a caption that is not found gives -1, which leaves nothing selected.
    if (box->isEditable())
        box->setEditText(t);
    else
        box->setCurrentIndex(box->findText(t, Qt::MatchExactly));
}

// The preview dock shows the grid of the films or books tab in front.
void ListViews::ukazatNahled()
{
    // With neither tab in front, both preview grids stay as they were.
    if (zobrazena(TabItemFilmy)) {
        if (ovladani.GridNahled) ovladani.GridNahled->show();
        if (ovladani.GridNahledKnihy) ovladani.GridNahledKnihy->hide();
    } else if (zobrazena(TabItemKnihy)) {
        if (ovladani.GridNahled) ovladani.GridNahled->hide();
        if (ovladani.GridNahledKnihy) ovladani.GridNahledKnihy->show();
    }
}

// Brings the surroundings of the lists into line with the page now in front; the main strip and
// two of the sub-strips report here. The lists are opened first because the count, the captions
// and the navigation below all read the query. Errors are signalled and the later parts still run,
// so the navigation buttons and icons are set even when a list could not be read.
void ListViews::TabControlHlavniActiveTabChange()
{
    ListGrids::NalezenyZaznam = 0;

    ukazatNahled();

    // Lists not yet read are read when first shown (nothing happens without a catalogue).
    try {
        OtevritZobrazeneSeznamy();
    } catch (const std::exception &e) {
        Q_EMIT chyba(QString::fromUtf8(e.what()));
    }
    const bool otevren = katalogOtevren();
    const std::optional<Seznam> aktivni = AktivniSeznamStranky();
    if (otevren && aktivni) {
        const Seznam s = *aktivni;
        const StavSeznamu &stav = StavDotazu[s];
        db::Query *q = Dotaz(s);
        const bool open = q && q->Active();
        try {
            if (ovladani.LabelPocetZobrazenychUdajuNO)
                ovladani.LabelPocetZobrazenychUdajuNO->setText(QString::number(open ? q->RecordCount() : 0));

            if (QComboBox *box = ovladani.tbHledejComboBoxPolozka) {
                box->clear();
                box->addItems(TitulkySloupcu(s));
                const int i = box->findText(TitulekPrvnihoRazeni(s), Qt::MatchExactly);
                // Without a sort column the box shows no choice, whatever findText returned for
                // the empty text.
                box->setCurrentIndex(TitulekPrvnihoRazeni(s).isEmpty() ? -1 : i);
            }
            if (ovladani.ComboBoxFiltrTabulka) {
                // Signals are blocked so that setting the table does not set off whatever is
                // connected to the box; the columns are filled by the explicit call that follows.
                const QSignalBlocker block(ovladani.ComboBoxFiltrTabulka);
                ovladani.ComboBoxFiltrTabulka->setCurrentIndex(IndexSeznamu(s));
            }
            NaplnitSloupceFiltru();

            if (QToolBar *tb = ovladani.tbRychlyFiltr) {
                // The letters are cleared first, and then the first action whose text equals the
                // saved letter is pressed. That way the toolbar shows the filter of the list now
                // in front and not that of the previous one.
                for (QAction *a : tb->actions())
                    if (a->isCheckable()) a->setChecked(false);
                if (!stav.PismenoFiltru.isEmpty())
                    for (QAction *a : tb->actions())
                        if (!a->isSeparator() && a->text() == stav.PismenoFiltru) {
                            a->setCheckable(true);
                            a->setChecked(true);
                            break;
                        }
            }
            if (ovladani.SpeedButtonFiltr) nastavitStisk(ovladani.SpeedButtonFiltr, !stav.FiltrPanelu.isEmpty());
            if (ovladani.tbPodrobnyFiltrButton)
                nastavitStisk(ovladani.tbPodrobnyFiltrButton, !stav.FiltrPodrobny.isEmpty());

            const bool priznaky = s == Seznam::Filmy || s == Seznam::Knihy;
            for (int n = 0; n < 8; ++n) {
                QObject *b = ovladani.tbPriznak[n];
                if (!b) continue;
                CommandRegister::SetEnabled(b, priznaky);
                // Each position of VzorPriznaku belongs to one of the eight buttons. The pattern
                // 01 presses only the button at index 1; the buttons beyond the end of a shorter
                // pattern come up released.
                if (priznaky)
                    nastavitStisk(b, n < stav.VzorPriznaku.size() && stav.VzorPriznaku.at(n) == QLatin1Char('1'));
            }

            // This page has a second grid that depends on the current record of the first, so it
            // is filled here when the page comes to the front.
            if (s == Seznam::Herci)
                NaplnitFilmyHerce();
        } catch (const std::exception &e) {
            Q_EMIT chyba(QString::fromUtf8(e.what()));
        }
    }

    // Navigation buttons of the active list.
    if (!otevren) {
        NastavitNavigaci(false, false, false, false);
    } else if (aktivni) {
        // A query that is missing, not open or failing switches the four buttons off. When a
        // catalogue is open but the page has no list, as on TabItemHudba, this branch is not
        // entered and the buttons keep their last state.
        db::Query *q = Dotaz(*aktivni);
        if (!q || !q->Active()) {
            NastavitNavigaci(false, false, false, false);
        } else {
            try {
                const auto r = PravidloNavigace(q->RecordCount(), q->RecNo());
                NastavitNavigaci(r[0], r[1], r[2], r[3]);
            } catch (const std::exception &) {
                NastavitNavigaci(false, false, false, false);
            }
        }
    }

    nastavitIkonyZalozek();

    // The last of the two sheets visited is remembered, for ObnovitZobrazeni to bring to the
    // front. The other main tabs change neither setting.
    if (zobrazena(TabItemFilmy)) {
        Nastaveni.ZobrazitTabSheetFilmy = true;
        Nastaveni.ZobrazitTabSheetKnihy = false;
    } else if (zobrazena(TabItemKnihy)) {
        Nastaveni.ZobrazitTabSheetFilmy = false;
        Nastaveni.ZobrazitTabSheetKnihy = true;
    }
}

// Switches one sheet between the table, the slides and the thumbnails. It writes the three
// settings so that exactly one is true, checks the matching item and shows either the grid or the
// thumbnail list; the table and the slides are two styles of the same grid. The items array is
// indexed by the value of Pohled, so its order must follow that enumeration.
void ListViews::zmenitPohled(bool knihy, Pohled p)
{
    QToolButton *items[3] = {knihy ? TabItemTabulkaKnihy : TabItemTabulka,
                             knihy ? TabItemPodrobnostiKnihy : TabItemPodrobnosti,
                             knihy ? TabItemMiniaturyKnihy : TabItemMiniatury};
    QToolButton *own = items[int(p)];
    // The check mark stands for the current view, so choosing it again does nothing.
    // ObnovitZobrazeni has to clear the marks first to get past this test.
    if (own->isChecked())
        return;
    QWidget *mainTab = knihy ? TabItemKnihy : TabItemFilmy;
    QWidget *listTab = knihy ? TabItemDatabazeKnihy : TabItemDatabaze;
    // A command works only on the list in front. While the saved views are being restored this
    // test is lifted, because the two sheets cannot both be in front.
    if (!NacitaniZobrazeni && (!zobrazena(listTab) || !zobrazena(mainTab)))
        return;

    ListGrid *g = knihy ? DBGridDatabazeKnihy : DBGridDatabaze;
    QListView *thumbs = knihy ? ImageListBoxKnihy : ImageListBox;
    // These are references into Nastaveni, so the assignments below change the settings
    // themselves.
    bool &tabulka = knihy ? Nastaveni.ZobrazitTabulkuKnihy : Nastaveni.ZobrazitTabulku;
    bool &slidy = knihy ? Nastaveni.ZobrazitPodrobnostiKnihy : Nastaveni.ZobrazitPodrobnosti;
    bool &miniatury = knihy ? Nastaveni.ZobrazitMiniaturyKnihy : Nastaveni.ZobrazitMiniatury;
    tabulka = p == Pohled::Tabulka;
    slidy = p == Pohled::Slidy;
    miniatury = p == Pohled::Miniatury;
    for (int i = 0; i < 3; ++i)
        items[i]->setChecked(i == int(p));

    if (p == Pohled::Miniatury) {
        g->hide();
        thumbs->show();
        // The focus moves only when the sheet is in front; during restoring, the other sheet must
        // not take it.
        if (zobrazena(mainTab))
            thumbs->setFocus();
        const auto &rebuild = knihy ? prikazy.ObnovitMiniaturyKnihy : prikazy.ObnovitMiniatury;
        // The rebuild runs after the list is visible and the setting is written. The hook may be
        // empty, in which case the thumbnails stay as they are.
        if (rebuild) rebuild();
        return;
    }
    thumbs->hide();
    (knihy ? MiniaturyKnih : MiniaturyFilmu)->VyprazdnitZastaraly();
    g->show();
    if (zobrazena(mainTab))
        g->setFocus();
    if (p == Pohled::Tabulka) {
        g->setPocetZamknutychSloupcu(knihy ? Nastaveni.PocetZamknutychSloupcuDatabazeKnihy
                                           : Nastaveni.PocetZamknutychSloupcuDatabaze);
        g->setStyl(ListGrid::Styl::Tabulka);
        g->setSkrytFokus(false);
    } else {
        // A count of 0 makes the grid hide its overlay of fixed columns, which has no place in the
        // slide style. The saved count stays in Nastaveni and is used again when the table
        // returns.
        g->setPocetZamknutychSloupcu(0);
        g->setStyl(ListGrid::Styl::Slidy);
        g->setSkrytFokus(true);
    }
}

void ListViews::aTabulkaExecute() { zmenitPohled(false, Pohled::Tabulka); }
void ListViews::aPodrobnostiExecute() { zmenitPohled(false, Pohled::Slidy); }
void ListViews::aMiniaturyExecute() { zmenitPohled(false, Pohled::Miniatury); }
void ListViews::aTabulkaKnihyExecute() { zmenitPohled(true, Pohled::Tabulka); }
void ListViews::aPodrobnostiKnihyExecute() { zmenitPohled(true, Pohled::Slidy); }
void ListViews::aMiniaturyKnihyExecute() { zmenitPohled(true, Pohled::Miniatury); }

// Takes the check mark of the menu item as the wish of the user and applies it to the tab and to
// the setting that klic refers to. The index must be the tab's place in the main strip, as fixed
// by the order of addTab in the constructor.
void ListViews::nastavitViditelnostZalozky(int index, QAction *item, bool &klic)
{
    const bool on = item->isChecked();
    TabControlHlavni->setTabVisible(index, on);
    klic = on;
}

void ListViews::mTabSheetKontaktyClick()
{
    nastavitViditelnostZalozky(4, mTabSheetKontakty, Nastaveni.ZobrazitTabSheetKontakty);
}
void ListViews::mTabSheetPujceniClick()
{
    nastavitViditelnostZalozky(5, mTabSheetPujceni, Nastaveni.ZobrazitTabSheetPujceni);
}
void ListViews::mTabSheetRezervaceClick()
{
    nastavitViditelnostZalozky(6, mTabSheetRezervace, Nastaveni.ZobrazitTabSheetRezervace);
}

void ListViews::SpTBXPanelHerciResize()
{
    // The two name columns share the grid equally, with 9 pixels taken off each: a grid 418 wide
    // gives 200 per column. A column that is not found is skipped.
    const int w = DBGridHerciFilmy->width() / 2 - 9;
    for (const char *name : {"DBGridHerciFilmy_Nazev_filmu", "DBGridHerciFilmy_Puvodni_nazev_filmu"}) {
        const int i = DBGridHerciFilmy->indexSloupce(QLatin1String(name));
        if (i >= 0)
            DBGridHerciFilmy->setColumnWidth(i, w);
    }
}

void ListViews::ObnovitZobrazeni()
{
    // The saved view of each list, or the table when that view's command is not available:
    // the settings then say what the window shows.
    NacitaniZobrazeni = true;
    NastaveniProgramu &z = Nastaveni;
    for (const bool knihy : {false, true}) {
        const bool miniatury = knihy ? z.ZobrazitMiniaturyKnihy : z.ZobrazitMiniatury;
        const bool slidy = knihy ? z.ZobrazitPodrobnostiKnihy : z.ZobrazitPodrobnosti;
        Pohled p = miniatury ? Pohled::Miniatury : slidy ? Pohled::Slidy : Pohled::Tabulka;
        QAction *const akcePohledu[3] = {knihy ? aTabulkaKnihy : aTabulka, knihy ? aPodrobnostiKnihy : aPodrobnosti,
                                         knihy ? aMiniaturyKnihy : aMiniatury};
        // The settings are corrected along with the view, because zmenitPohled writes all three of
        // them: with thumbnails saved but their command disabled, the table is shown and saved.
        if (!akcePohledu[int(p)]->isEnabled())
            p = Pohled::Tabulka;
        // With all marks cleared, zmenitPohled cannot mistake the wanted view for the current one,
        // so it sets up the grid even if the view is the same as before.
        for (QToolButton *b : {knihy ? TabItemTabulkaKnihy : TabItemTabulka,
                               knihy ? TabItemPodrobnostiKnihy : TabItemPodrobnosti,
                               knihy ? TabItemMiniaturyKnihy : TabItemMiniatury})
            b->setChecked(false);
        zmenitPohled(knihy, p);
    }
    NacitaniZobrazeni = false;

    // Changing the tab runs TabControlHlavniActiveTabChange, which writes these same two settings.
    // Because z is a reference, the second test reads the values as they stand after that change.
    if (z.ZobrazitTabSheetFilmy)
        TabControlHlavni->setCurrentWidget(TabItemFilmy);
    if (z.ZobrazitTabSheetKnihy)
        TabControlHlavni->setCurrentWidget(TabItemKnihy);
    mTabSheetKontakty->setChecked(z.ZobrazitTabSheetKontakty);
    mTabSheetPujceni->setChecked(z.ZobrazitTabSheetPujceni);
    mTabSheetRezervace->setChecked(z.ZobrazitTabSheetRezervace);
    // The indices are those of the mTabSheet handlers, and the check marks above are set from the
    // same settings, so the menu and the strip agree.
    TabControlHlavni->setTabVisible(4, z.ZobrazitTabSheetKontakty);
    TabControlHlavni->setTabVisible(5, z.ZobrazitTabSheetPujceni);
    TabControlHlavni->setTabVisible(6, z.ZobrazitTabSheetRezervace);
    ukazatNahled();
}

// Applies the program settings to the grids and can be called again after any change of them. The
// general ones go to eight grids; the fixed columns are set from a table with one row per list, in
// which DBGridHerciFilmy has no place.
void ListViews::PouzitNastaveniMrizek()
{
    const NastaveniProgramu &n = Nastaveni;
    for (ListGrid *g : {DBGridDatabaze, DBGridHerci, DBGridHerciFilmy, DBGridKontakty, DBGridPujceni,
                        DBGridRezervace, DBGridDatabazeKnihy, DBGridAutori}) {
        // Each setter may ask for a repaint or a new layout. With updates off until the last one,
        // the grid is redrawn once.
        g->setUpdatesEnabled(false);
        g->setIndikovatRazeni(n.ZvyraznitSloupceDleRazeni);
        g->setPovolitPresouvani(n.PovolitPretazeniSloupcu);
        g->setZobrazitMrizku(n.ZobrazitMrizku);
        g->setBarvaNeaktivnihoVyberu(n.clNeaktivniVyber);
        g->setVyskaRadku(n.VyskaRadkuVTabulce);
        g->setUpdatesEnabled(true);
        g->viewport()->update();
    }
    struct Pevne {
        ListGrid *grid;
        int pocet;
        bool zamknout;
    };
    const Pevne pevne[] = {
        {DBGridDatabaze, n.PocetZamknutychSloupcuDatabaze, n.ZamknoutSloupceDatabaze},
        {DBGridKontakty, n.PocetZamknutychSloupcuKontakty, n.ZamknoutSloupceKontakty},
        {DBGridPujceni, n.PocetZamknutychSloupcuPujceni, n.ZamknoutSloupcePujceni},
        {DBGridRezervace, n.PocetZamknutychSloupcuRezervace, n.ZamknoutSloupceRezervace},
        {DBGridDatabazeKnihy, n.PocetZamknutychSloupcuDatabazeKnihy, n.ZamknoutSloupceDatabazeKnihy},
        {DBGridAutori, n.PocetZamknutychSloupcuAutori, n.ZamknoutSloupceAutori},
        {DBGridHerci, n.PocetZamknutychSloupcuHerci, n.ZamknoutSloupceHerci},
    };
    for (const Pevne &p : pevne) {
        // The slide view has no fixed columns; its table view takes the count when shown.
        if (p.grid->styl() == ListGrid::Styl::Tabulka)
            p.grid->setPocetZamknutychSloupcu(p.pocet);
        // The lock and hiding by dragging are set in both styles, so they are already right when
        // the slide view changes back to the table.
        p.grid->setZamknoutSloupce(p.zamknout);
        p.grid->setSkrytiPretazenim(n.PovolitSkrytiSloupcuPretazenim);
    }
}

// Carries out one step of the navigation and sets the four buttons from where it ended. dopredu
// tells which end can be reached: going forward only the last record is tested, going back only
// the first. In a list of 5, Next from record 4 arrives at 5 and switches next and last off. An
// empty or closed list is left alone.
void ListViews::pohyb(const std::function<void(db::Query &)> &move, bool dopredu)
{
    const auto s = AktivniSeznamNavigace();
    if (!s) return;
    db::Query *q = Dotaz(*s);
    try {
        if (!q || !q->Active() || q->RecordCount() == 0)
            return;
        move(*q);
        if (dopredu) {
            if (q->RecNo() == q->RecordCount())
                NastavitNavigaci(true, true, false, false);
            else
                NastavitNavigaci(true, true, true, true);
        } else {
            if (q->RecNo() == 1)
                NastavitNavigaci(false, false, true, true);
            else
                NastavitNavigaci(true, true, true, true);
        }
    } catch (const std::exception &e) {
        Q_EMIT chyba(QString::fromUtf8(e.what()));
    }
}

void ListViews::aPrvniExecute() { pohyb([](db::Query &q) { q.First(); }, false); }
void ListViews::aPredchoziExecute() { pohyb([](db::Query &q) { q.Prior(); }, false); }
void ListViews::aDalsiExecute() { pohyb([](db::Query &q) { q.Next(); }, true); }
void ListViews::aPosledniExecute() { pohyb([](db::Query &q) { q.Last(); }, true); }

void ListViews::aNastavitStejnouSirkuSloupcuExecute()
{
    // Nothing happens on pages without a list grid in front, such as the detail pages.
    if (const std::optional<Seznam> s = AktivniSeznamMrizky())
        Mrizka(*s)->nastavitSirkuVsech(GridColumns::kVychoziSirka);
}

// A LIKE pattern (escape character backslash) that matches the text literally, with a
// wildcard on both sides.
QString VzorObsahuje(const QString &text)
{
    QString out = QStringLiteral("%");
    for (const QChar c : text) {
        // The backslash itself must be escaped as well, or it would take away the meaning of the
        // character after it. The text 50%_a becomes %50\%\_a%, and an empty text becomes %%,
        // which matches any value that is not null.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

// Fills the second grid with the films of the record that is current in the first. It starts
// afresh each time: the name is read again and the sort column goes back to Nazev_filmu, while the
// direction stays as the user left it.
void ListViews::NaplnitFilmyHerce()
{
    if (!katalogOtevren())
        return;
    db::Query *filmy = DBGridHerciFilmy->query();
    db::Query *herci = DBGridHerci->query();
    if (!filmy)
        return;
    TStavFilmuHerce &st = ListGrids::StavFilmuHerce;
    try {
        // The old name is cleared first, so it cannot survive when the first list is closed, is
        // empty or lacks the field. The search then runs with an empty name, whose pattern
        // excludes only null values.
        st.VybranyHerec.clear();
        if (herci && herci->Active() && herci->RecordCount() > 0)
            if (const db::Field *f = herci->FindField(QStringLiteral("Hlavni_role")))   // an SQL box result may lack it
                st.VybranyHerec = f->AsString();
    } catch (const std::exception &e) {
        Q_EMIT chyba(QString::fromUtf8(e.what()));
        return;
    }
    st.SloupecRazeni = QStringLiteral("Nazev_filmu");
    otevritFilmyHerce(*filmy);
    DBGridHerci->viewport()->update();
}

void ListViews::DBGridHerciCellClick()
{
    if (katalogOtevren())
        NaplnitFilmyHerce();
}

// Moves the list in DBGridDatabaze to the film clicked in the second grid. The two queries share
// no record number, so the match is made by text, and the first row that fits is taken.
void ListViews::DBGridHerciFilmyCellClick(int column, int row)
{
    if (!katalogOtevren())
        return;
    db::Query *herciFilmy = DBGridHerciFilmy->query();
    db::Query *filmy = DBGridDatabaze->query();
    const int src = DBGridHerciFilmy->gridModel()->sourceColumn(column);
    try {
        // The film list may not have been read yet if its page was never shown, so it is opened
        // before its Active state is tested.
        OtevritSeznam(SeznamDM::Filmy);
    } catch (const std::exception &e) {
        Q_EMIT chyba(QString::fromUtf8(e.what()));
        return;
    }
    if (!herciFilmy || !filmy || !filmy->Active() || src < 0)
        return;
    // The controls stay off during the search and the move, and both ways out below switch them on
    // again. A return added in between would have to do the same.
    filmy->DisableControls();
    try {
        // The text of the clicked cell is compared with Nazev_filmu as it is displayed, so the
        // display format of both fields matters.
        const QString hledany = herciFilmy->displayText(row, src);
        db::Field *nazev = filmy->FindField(QStringLiteral("Nazev_filmu"));
        int nalezeno = -1;
        if (nazev) {
            const int n = filmy->RecordCount();
            for (int r = 0; r < n && nalezeno < 0; ++r)
                if (filmy->displayText(r, nazev->Index()) == hledany)
                    nalezeno = r;
        }
        // Rows count from 0 and RecNo from 1, so a hit in row 4 becomes record 5. Without a hit
        // the list goes to its first record and does not stay on an unrelated one.
        if (nalezeno >= 0)
            filmy->setRecNo(nalezeno + 1);
        else
            filmy->First();
    } catch (const std::exception &e) {
        filmy->EnableControls();
        Q_EMIT chyba(QString::fromUtf8(e.what()));
        return;
    }
    filmy->EnableControls();
}

void ListViews::DBGridDatabazeDblClick()
{
    // The setting chooses what a double click does: 0 runs the edit command, 1 opens the detail
    // page, and any other value does nothing. In the second case the page is brought to the front
    // before the hook that shows the detail is called, and the hook may be empty.
    if (Nastaveni.PoklepanimNaPolozku == 0) {
        spustit(prikazy.aUpravitZaznam);
    } else if (Nastaveni.PoklepanimNaPolozku == 1) {
        TabControlFilmy->setCurrentWidget(TabItemDetail);
        if (prikazy.ZobrazitDetail) prikazy.ZobrazitDetail();
    }
}

void ListViews::DBGridDatabazeKnihyDblClick()
{
    // The same choice as in DBGridDatabazeDblClick, but with the detail page and the hook of the
    // books sheet.
    if (Nastaveni.PoklepanimNaPolozku == 0) {
        spustit(prikazy.aUpravitZaznam);
    } else if (Nastaveni.PoklepanimNaPolozku == 1) {
        TabControlKnihy->setCurrentWidget(TabItemDetailKnihy);
        if (prikazy.ZobrazitDetailKnihy) prikazy.ZobrazitDetailKnihy();
    }
}

void ListViews::spustit(QAction *prikaz)
{
    // A command that is disabled (its work is not built, or not now) does nothing.
    if (prikaz && prikaz->isEnabled())
        prikaz->trigger();
}

void ListViews::DBGridDatabazeKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Delete:
        // The delete command comes from outside and may be missing or disabled, so it goes through
        // spustit.
        spustit(prikazy.aSmazatZaznam);
        break;
    case Qt::Key_Home:
        // Home and End use the navigation actions created in the constructor, so a key press also
        // updates the navigation buttons through pohyb. The keys come from the klavesa signal of
        // the grids connected there, and pohyb acts on the list of the page in front.
        aPrvni->trigger();
        break;
    case Qt::Key_End:
        aPosledni->trigger();
        break;
    default:
        break;
    }
}
