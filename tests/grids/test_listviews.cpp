// The tab strips, view modes and column commands, without a catalogue.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QHeaderView>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "database/Databaze.h"
#include "mainwindow/GridPainting.h"
#include "mainwindow/GridState.h"
#include "mainwindow/ImageList.h"
#include "mainwindow/ListViews.h"
#include "settings/Nastaveni.h"

namespace {

// A main window with the list views and stand-alone widgets for the controls they drive. The
// member order matters: vychozi comes first, so the global settings and query states are reset
// before the views are built and again after the window is destroyed, and no test inherits values
// from another.
struct Okno {
    // The settings and query states the views read; every test starts from the defaults.
    struct VychoziNastaveni {
        VychoziNastaveni() { vychozi(); }
        ~VychoziNastaveni() { vychozi(); }
        static void vychozi()
        {
            Nastaveni = NastaveniProgramu();
            StavDotazu = TStavDotazu();
        }
    } vychozi;
    QMainWindow window;
    ListViews *v;
    QWidget nahled, nahledKnihy;
    QComboBox hledej, tabulka, sloupec;
    QToolBar rychly;
    Okno()
    {
        v = new ListViews(&window);
        window.setCentralWidget(v->TabControlHlavni);
        // The views reach these controls through plain pointers, so they have to be set before a
        // test switches tabs.
        v->ovladani.GridNahled = &nahled;
        v->ovladani.GridNahledKnihy = &nahledKnihy;
        v->ovladani.tbHledejComboBoxPolozka = &hledej;
        v->ovladani.ComboBoxFiltrTabulka = &tabulka;
        v->ovladani.ComboBoxFiltrSloupec = &sloupec;
        v->ovladani.tbRychlyFiltr = &rychly;
        // The views select an entry here by index, and a combo box without items would stay at -1;
        // the tests expect 0 for films and 2 for contacts.
        for (int i = 0; i < 7; ++i)
            tabulka.addItem(QString::number(i));
        window.resize(900, 600);
    }
};

// Puts the four button states in one array, in the order first, prior, next, last, so a single
// comparison covers them all.
std::array<bool, 4> navigace(const ListViews &v)
{
    return {v.dpNavigaceSpeedButtonFirst->isEnabled(), v.dpNavigaceSpeedButtonPrior->isEnabled(),
            v.dpNavigaceSpeedButtonNext->isEnabled(), v.dpNavigaceSpeedButtonLast->isEnabled()};
}

} // namespace

TEST(ListViews, NavigationRule)
{
    using A = std::array<bool, 4>;
    // The arguments are the number of records and the current position counted from 1. Backward
    // buttons need a position above 1, forward buttons one below the count; an empty list and a
    // single record therefore disable all four.
    EXPECT_EQ(ListViews::PravidloNavigace(0, 0), (A{false, false, false, false}));
    EXPECT_EQ(ListViews::PravidloNavigace(1, 1), (A{false, false, false, false}));
    EXPECT_EQ(ListViews::PravidloNavigace(5, 1), (A{false, false, true, true}));
    EXPECT_EQ(ListViews::PravidloNavigace(5, 5), (A{true, true, false, false}));
    EXPECT_EQ(ListViews::PravidloNavigace(5, 3), (A{true, true, true, true}));
}

TEST(ListViews, TabChangeWithoutCatalogue)
{
    Okno o;
    ListViews &v = *o.v;
    // Everything the tab change should clear is first set to the opposite: buttons on, a found
    // record 42 and one item in the search box. Otherwise the checks could pass without anything
    // having happened.
    v.NastavitNavigaci(true, true, true, true);
    ListGrids::NalezenyZaznam = 42;
    o.hledej.addItem(QStringLiteral("kept"));

    v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
    EXPECT_EQ(ListGrids::NalezenyZaznam, 0);
    EXPECT_EQ(navigace(v), (std::array<bool, 4>{false, false, false, false}));
    // Exactly one of the two flags holds the remembered main tab, so setting one has to clear the
    // other.
    EXPECT_TRUE(Nastaveni.ZobrazitTabSheetKnihy);
    EXPECT_FALSE(Nastaveni.ZobrazitTabSheetFilmy);
    // The window is never shown in this test, so isVisible would be false for every widget;
    // isHidden reports the explicit hide and show calls.
    EXPECT_TRUE(o.nahled.isHidden());
    EXPECT_FALSE(o.nahledKnihy.isHidden());
    EXPECT_EQ(o.hledej.count(), 1) << "step 4 is skipped with no catalogue";

    // Visiting the contacts tab leaves the remembered tab and the preview as they were.
    v.TabControlHlavni->setCurrentWidget(v.TabItemKontakty);
    EXPECT_TRUE(Nastaveni.ZobrazitTabSheetKnihy);
    EXPECT_FALSE(Nastaveni.ZobrazitTabSheetFilmy);
    EXPECT_FALSE(o.nahledKnihy.isHidden());

    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    EXPECT_TRUE(Nastaveni.ZobrazitTabSheetFilmy);
    EXPECT_FALSE(Nastaveni.ZobrazitTabSheetKnihy);
    EXPECT_FALSE(o.nahled.isHidden());
    EXPECT_TRUE(o.nahledKnihy.isHidden());
}

TEST(ListViews, ActiveListFollowsCheckedItems)
{
    Okno o;
    ListViews &v = *o.v;
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    // Both pages show a single film. AktivniSeznam therefore has no value, while the other two
    // queries fall back to the films list the page belongs to.
    for (QWidget *stranka : {v.TabItemDetail, v.TabItemPrezentaceFilmu}) {
        // one record shows: no list for the list commands, the films for the page's own needs
        v.TabControlFilmy->setCurrentWidget(stranka);
        EXPECT_EQ(v.AktivniSeznam(), std::nullopt);
        EXPECT_EQ(v.AktivniSeznamStranky(), Seznam::Filmy);
        EXPECT_EQ(v.AktivniSeznamNavigace(), Seznam::Filmy);
    }
    v.TabControlFilmy->setCurrentWidget(v.TabItemDatabaze);
    EXPECT_EQ(v.AktivniSeznam(), Seznam::Filmy);
    v.TabControlFilmy->setCurrentWidget(v.TabItemHerci);
    EXPECT_EQ(v.AktivniSeznam(), Seznam::Herci);
    v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
    v.TabControlKnihy->setCurrentWidget(v.TabItemDetailKnihy);
    EXPECT_EQ(v.AktivniSeznam(), std::nullopt);
    EXPECT_EQ(v.AktivniSeznamStranky(), Seznam::Knihy);
    v.TabControlKnihy->setCurrentWidget(v.TabItemAutori);
    EXPECT_EQ(v.AktivniSeznam(), Seznam::Autori);
    v.TabControlHlavni->setCurrentWidget(v.TabItemRezervace);
    EXPECT_EQ(v.AktivniSeznam(), Seznam::Rezervace);
    EXPECT_EQ(v.AktivniSeznamNavigace(), std::nullopt) << "reservations have no navigation";
    v.TabControlHlavni->setCurrentWidget(v.TabItemHudba);
    // The music tab holds no list, so even the main tab being active gives no value.
    EXPECT_EQ(v.AktivniSeznam(), std::nullopt);
}

TEST(ListViews, HiddenTabsAndRememberedTabSurviveARestart)
{
    // The view state goes through the settings file as the exit writes it and the start reads it.
    QTemporaryDir dir;
    const QString soubor = dir.filePath(QStringLiteral("Settings.ini"));
    {
        // This window must be destroyed before the second one starts: its end resets the global
        // settings, so the hidden loans tab can only come back from the file.
        Okno o;
        ListViews &v = *o.v;
        v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
        // The checkable action does all three things at once: it flips its own check mark, hides
        // the tab and stores the choice in the settings.
        v.mTabSheetPujceni->trigger(); // unchecks and hides the loans tab
        EXPECT_FALSE(v.mTabSheetPujceni->isChecked());
        EXPECT_FALSE(v.TabControlHlavni->isTabVisible(5));
        EXPECT_FALSE(Nastaveni.ZobrazitTabSheetPujceni);
        ASSERT_TRUE(UlozitNastaveniPriUkonceni(soubor, QString()));
    }
    Okno o;
    ListViews &v = *o.v;
    // The order matters: building Okno resets the settings, so loading has to come after it, and
    // ObnovitZobrazeni then applies the loaded values to the widgets.
    ASSERT_TRUE(NacistNastaveni(soubor));
    v.ObnovitZobrazeni();
    EXPECT_EQ(v.TabControlHlavni->currentWidget(), v.TabItemKnihy);
    EXPECT_FALSE(v.TabControlHlavni->isTabVisible(5));
    EXPECT_FALSE(v.mTabSheetPujceni->isChecked());
    // Tabs 4 and 6 are the neighbours of the loans tab 5; they show that hiding hits just the one
    // index.
    EXPECT_TRUE(v.TabControlHlavni->isTabVisible(4));
    EXPECT_TRUE(v.TabControlHlavni->isTabVisible(6));
    v.mTabSheetPujceni->trigger();
    EXPECT_TRUE(v.TabControlHlavni->isTabVisible(5));
    EXPECT_TRUE(Nastaveni.ZobrazitTabSheetPujceni);
}

TEST(ListViews, ViewCommandGuards)
{
    Okno o;
    ListViews &v = *o.v;
    // Different counts for films and books, so that a mix-up between the two lists would show;
    // they take effect when ObnovitZobrazeni applies the settings.
    Nastaveni.PocetZamknutychSloupcuDatabaze = 2;
    Nastaveni.PocetZamknutychSloupcuDatabazeKnihy = 3;
    v.ObnovitZobrazeni(); // table views of both lists, as the defaults say
    EXPECT_TRUE(v.TabItemTabulka->isChecked());
    EXPECT_TRUE(v.TabItemTabulkaKnihy->isChecked());
    EXPECT_EQ(v.DBGridDatabazeKnihy->pocetZamknutychSloupcu(), 3) << "books take their own count";
    EXPECT_EQ(v.DBGridDatabaze->pocetZamknutychSloupcu(), 2);
    // Lists the field names of the columns shown in the frozen table, from left to right on
    // screen. It walks screen positions and translates each to its logical column; a grid without
    // a frozen table gives an empty string.
    auto zamrzle = [](ListGrid *g) {
        QStringList pole;
        QTableView *f = g->zamrzleSloupce();
        for (int vi = 0; f && vi < f->horizontalHeader()->count(); ++vi) {
            const int l = f->horizontalHeader()->logicalIndex(vi);
            if (!f->isColumnHidden(l))
                pole << g->sloupec(l).pole;
        }
        return pole.join(QLatin1Char(' '));
    };
    // The count 3 yields three visible names starting with Priznak: the hidden Id_radku column in
    // front of them uses up none of it.
    EXPECT_EQ(zamrzle(v.DBGridDatabazeKnihy), QStringLiteral("Priznak Nazev_knihy Originalni_nazev_knihy"));
    EXPECT_EQ(zamrzle(v.DBGridDatabaze), QStringLiteral("Priznak Nazev_filmu"));

    // A view command acts only while the page of its own list is active, so the films list page is
    // selected before the films commands are tried.
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    v.TabControlFilmy->setCurrentWidget(v.TabItemDatabaze);
    // Every view command is there; a saved thumbnail view opens as thumbnails.
    for (QAction *a : {v.aMiniatury, v.aMiniaturyKnihy, v.aPodrobnosti, v.aPodrobnostiKnihy})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    Nastaveni.ZobrazitTabulku = false;
    Nastaveni.ZobrazitMiniatury = true;
    v.ObnovitZobrazeni();
    EXPECT_TRUE(v.TabItemMiniatury->isChecked());
    EXPECT_FALSE(v.ImageListBox->isHidden());
    EXPECT_TRUE(v.DBGridDatabaze->isHidden());
    // With NacitaniZobrazeni set, the handler runs as it does while a saved view is being
    // restored. It is cleared straight after, so later calls go through the normal guards.
    v.NacitaniZobrazeni = true;
    v.aTabulkaExecute();
    v.NacitaniZobrazeni = false;
    EXPECT_TRUE(Nastaveni.ZobrazitTabulku && !Nastaveni.ZobrazitMiniatury);
    // A saved slide view opens as slides.
    Nastaveni.ZobrazitTabulkuKnihy = false;
    Nastaveni.ZobrazitPodrobnostiKnihy = true;
    v.ObnovitZobrazeni();
    EXPECT_TRUE(v.TabItemPodrobnostiKnihy->isChecked());
    EXPECT_EQ(v.DBGridDatabazeKnihy->styl(), ListGrid::Styl::Slidy);
    // The films tab is active, yet the books command takes effect because the flag is set. The
    // books call below, made without the flag, changes nothing.
    v.NacitaniZobrazeni = true;
    v.aTabulkaKnihyExecute();
    v.NacitaniZobrazeni = false;

    // The view logic itself, through the handlers. Books command while the films tab is active: nothing.
    v.aPodrobnostiKnihyExecute();
    EXPECT_TRUE(v.TabItemTabulkaKnihy->isChecked());
    EXPECT_TRUE(Nastaveni.ZobrazitTabulkuKnihy);
    EXPECT_EQ(v.DBGridDatabazeKnihy->styl(), ListGrid::Styl::Tabulka);

    // Slide view of the films list.
    v.aPodrobnostiExecute();
    EXPECT_TRUE(v.TabItemPodrobnosti->isChecked());
    EXPECT_FALSE(v.TabItemTabulka->isChecked());
    EXPECT_TRUE(Nastaveni.ZobrazitPodrobnosti);
    EXPECT_FALSE(Nastaveni.ZobrazitTabulku);
    EXPECT_EQ(v.DBGridDatabaze->styl(), ListGrid::Styl::Slidy);
    // A slide has no columns to freeze, so the 2 configured for films is dropped while this view
    // is on.
    EXPECT_EQ(v.DBGridDatabaze->pocetZamknutychSloupcu(), 0);

    // The command of the checked view does nothing (and leaves it checked).
    v.aPodrobnostiExecute();
    EXPECT_TRUE(v.TabItemPodrobnosti->isChecked());

    // From the detail sub-tab the view commands do nothing.
    v.TabControlFilmy->setCurrentWidget(v.TabItemDetail);
    // The remembered view is still the slides afterwards, because the films list is not the
    // current sub-tab.
    v.aTabulka->trigger();
    EXPECT_TRUE(Nastaveni.ZobrazitPodrobnosti);

    // Thumbnails: the grid gives way to the thumbnail list; exactly one key is true.
    v.TabControlFilmy->setCurrentWidget(v.TabItemDatabaze);
    v.aMiniaturyExecute();
    EXPECT_TRUE(v.DBGridDatabaze->isHidden());
    EXPECT_FALSE(v.ImageListBox->isHidden());
    // Adding the three flags as numbers catches both errors at once: 0 would mean that no view is
    // remembered, 2 or 3 that an old one was not cleared.
    EXPECT_EQ(int(Nastaveni.ZobrazitTabulku) + int(Nastaveni.ZobrazitPodrobnosti)
                  + int(Nastaveni.ZobrazitMiniatury),
              1);
}

TEST(ListViews, EqualWidthsOnTheActiveGrid)
{
    Okno o;
    ListViews &v = *o.v;
    v.TabControlHlavni->setCurrentWidget(v.TabItemKontakty);
    v.aNastavitStejnouSirkuSloupcu->trigger();
    ListGrid *g = v.DBGridKontakty;
    ASSERT_EQ(g->pocetSloupcu(), 21);
    EXPECT_TRUE(g->isColumnHidden(0));
    for (int i = 0; i < g->pocetSloupcu(); ++i)
        EXPECT_EQ(g->sloupec(i).sirka, 80) << i;
    // Shown by hand only to read its real width, since a hidden column has none.
    g->setColumnHidden(0, false);
    EXPECT_EQ(g->columnWidth(0), 80) << "the hidden Id_radku column too";

    v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
    v.TabControlKnihy->setCurrentWidget(v.TabItemAutori);
    const int before = v.DBGridAutori->columnWidth(1);
    // An unusual width: if the command reached the authors grid, it would become 80.
    v.DBGridAutori->setColumnWidth(1, 133);
    v.aNastavitStejnouSirkuSloupcu->trigger();
    EXPECT_EQ(v.DBGridAutori->columnWidth(1), 133) << "nothing on the authors tab";
    (void)before;
}

TEST(ListViews, SearchBoxSkipsCoversAndSelectsFirstSortColumn)
{
    Okno o;
    ListViews &v = *o.v;
    // A path that leads nowhere is enough for the search and filter boxes to be filled, while the
    // list itself cannot open, which is why the navigation buttons stay off below. Okno does not
    // reset this value, so the test clears it at the end.
    Databaze::CestaDatabaze = QStringLiteral("/nonexistent/Filmy.mdb");
    StavDotazu[Seznam::Filmy].PoleRazeni[0] = {QStringLiteral("Editoval"), QStringLiteral("ASC")};
    v.DBGridDatabaze->setTitulek(v.DBGridDatabaze->indexPole(QStringLiteral("Editoval")), QStringLiteral("Upravil"));
    // Going to the books first makes the return to films a real change; Qt reports no change when
    // the current tab is selected again.
    v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    // The films grid has 58 columns and three of them are left out as covers. Obal_umisteni stays
    // in, so the start of a name alone does not exclude a field.
    EXPECT_EQ(o.hledej.count(), 58 - 3);
    EXPECT_EQ(o.hledej.findText(QStringLiteral("Obal")), -1);
    EXPECT_EQ(o.hledej.findText(QStringLiteral("Obal2")), -1);
    EXPECT_NE(o.hledej.findText(QStringLiteral("Obal_umisteni")), -1);
    // Because covers are skipped, positions in the box no longer match column numbers. Comparing
    // the caption proves that the selection allows for the shift.
    EXPECT_EQ(o.hledej.currentText(), QStringLiteral("Upravil")) << "a sort column after the covers";
    EXPECT_EQ(o.tabulka.currentIndex(), 0);
    EXPECT_EQ(o.sloupec.currentText(), QStringLiteral("Upravil"));
    EXPECT_EQ(navigace(v), (std::array<bool, 4>{false, false, false, false})) << "list not open";

    // Contacts have no flags; the quick-filter letter of the list is checked.
    auto *a = o.rychly.addAction(QStringLiteral("A"));
    auto *b = o.rychly.addAction(QStringLiteral("B"));
    a->setCheckable(true);
    b->setCheckable(true);
    // The wrong letter is checked first, so the tab change has to clear A as well as set B from
    // the list's stored filter.
    a->setChecked(true);
    StavDotazu[Seznam::Kontakty].PismenoFiltru = QStringLiteral("B");
    QAction flag;
    v.ovladani.tbPriznak[0] = &flag;
    v.TabControlHlavni->setCurrentWidget(v.TabItemKontakty);
    EXPECT_FALSE(a->isChecked());
    EXPECT_TRUE(b->isChecked());
    // The flag button is disabled for contacts, then enabled again for films, where it also shows
    // the stored pattern.
    EXPECT_FALSE(flag.isEnabled());
    EXPECT_EQ(o.tabulka.currentIndex(), 2);
    EXPECT_EQ(o.hledej.count(), 21) << "hidden columns count, no covers to skip";
    EXPECT_EQ(o.hledej.currentIndex(), -1) << "no contacts sort field set";

    // One character per flag: the 1 in first place checks the first flag button.
    StavDotazu[Seznam::Filmy].VzorPriznaku = QStringLiteral("1_______");
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    EXPECT_TRUE(flag.isEnabled());
    EXPECT_TRUE(flag.isChecked());
    StavDotazu = TStavDotazu();
    Databaze::CestaDatabaze.clear();
}

TEST(ListGridHeader, SortMarksFromTheListsSortSlots)
{
    Okno o;
    ListViews &v = *o.v;
    // Slot 0 is the first sort key. The mark shows the slot number plus 1, so Rok_vydani gets 1
    // and Nazev_filmu gets 2.
    StavDotazu[Seznam::Filmy].PoleRazeni[0] = {QStringLiteral("Rok_vydani"), QStringLiteral("DESC")};
    StavDotazu[Seznam::Filmy].PoleRazeni[1] = {QStringLiteral("Nazev_filmu"), QStringLiteral("ASC")};
    StavDotazu[Seznam::Filmy].PoleRazeni[2] = {QStringLiteral("Zanr"), QStringLiteral("asc")};
    auto m = v.DBGridDatabaze->znackaRazeni(QStringLiteral("Rok_vydani"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cislo, 1);
    EXPECT_EQ(m->smer, QStringLiteral("DESC"));
    m = v.DBGridDatabaze->znackaRazeni(QStringLiteral("Nazev_filmu"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cislo, 2);
    // The direction must be exactly ASC or DESC: the lower-case "asc" in the third slot produces
    // no mark.
    EXPECT_FALSE(v.DBGridDatabaze->znackaRazeni(QStringLiteral("Zanr"))) << "other direction text";
    EXPECT_FALSE(v.DBGridDatabaze->znackaRazeni(QStringLiteral("Zeme")));
    // Each list has its own slots, so sorting the films leaves the books header unmarked even for
    // a field name it is asked about directly.
    EXPECT_FALSE(v.DBGridDatabazeKnihy->znackaRazeni(QStringLiteral("Rok_vydani")));

    ListGrids::StavFilmuHerce.SloupecRazeni = QStringLiteral("Puvodni_nazev_filmu");
    ListGrids::StavFilmuHerce.SmerRazeni = QStringLiteral("DESC");
    m = v.DBGridHerciFilmy->znackaRazeni(QStringLiteral("Puvodni_nazev_filmu"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cislo, 0) << "the actor's films grid shows no number";
    // Okno does not restore this state, so it has to be put back here for the tests that follow.
    ListGrids::StavFilmuHerce = TStavFilmuHerce();
    StavDotazu = TStavDotazu();
}

TEST(ListGridHeader, TheCaptionKeepsClearOfTheSortMark)
{
    Okno o;
    o.window.show();
    ListGrid *g = o.v->DBGridDatabaze;
    const int nazev = g->indexPole(QStringLiteral("Nazev_filmu"));
    // A width set by hand stays when the caption changes, so both pictures below cover the same
    // area.
    g->setColumnWidth(nazev, 90);
    StavDotazu[Seznam::Filmy].PoleRazeni[0] = {QStringLiteral("Nazev_filmu"), QStringLiteral("ASC")};
    QHeaderView *h = g->horizontalHeader();
    // Sets the caption and returns a picture of just this header section. Called twice, it leaves
    // the sort mark the same in both pictures.
    const auto section = [&](const QString &caption) {
        g->setTitulek(nazev, caption);
        return h->viewport()->grab(QRect(h->sectionViewportPosition(nazev), 0, h->sectionSize(nazev), h->height()))
            .toImage();
    };
    // Long enough to run through the whole section if nothing stopped it. Any pixel that differs
    // from the empty caption must belong to the text.
    const QImage dlouhy = section(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMM"));
    const QImage prazdny = section(QString());
    ASSERT_EQ(dlouhy.size(), prazdny.size());
    bool popisek = false, pres = false;
    for (int y = 0; y < dlouhy.height(); ++y)
        for (int x = 0; x < dlouhy.width(); ++x) {
            const bool jiny = dlouhy.pixel(x, y) != prazdny.pixel(x, y);
            (x >= dlouhy.width() - 23 ? pres : popisek) |= jiny;
        }
    EXPECT_TRUE(popisek) << "the caption is drawn";
    EXPECT_FALSE(pres) << "nothing of the caption under the mark";
}

TEST(GridPainting, TheRatingNumberStaysReadableOverTheBar)
{
    QImage img(80, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read.
        QPainter p(&img);
        GridPainting::kresliPrubeh(&p, img.rect(), 100, true, QColor(0xFF, 0, 0)); // a lent row's red text
    }
    // The bar is red with green at most 0x70 and a grey border; a readable number stands out of it.
    bool svetly = false;
    // The outer 4 pixels are left out, because the white background and the border there could
    // pass for a bright number.
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 76; ++x)
            svetly = svetly || qGreen(img.pixel(x, y)) > 170;
    EXPECT_TRUE(svetly);
}

TEST(GridPainting, SortMarkShapeAndNumber)
{
    auto paint = [](bool up, int number) {
        QImage img(60, 20, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        up ? KresliSipkuNahoru(&p, QRect(0, 0, 60, 20), number) : KresliSipkuDolu(&p, QRect(0, 0, 60, 20), number);
        return img;
    };
    // Grey below 200 on a white ground counts as drawn, which also accepts softened edge pixels.
    auto dark = [](const QImage &img, int x, int y) { return qGray(img.pixel(x, y)) < 200; };
    const QImage up = paint(true, 0);
    // R = 60: the base lies on y = 9 (up) from x 39 to 47, the tip at (43, 5).
    EXPECT_TRUE(dark(up, 43, 9));
    // Points (40, 9) and (40, 5) tell the directions apart: the upward mark is wide at the bottom,
    // so only the first is dark, and the downward mark turns this round.
    EXPECT_TRUE(dark(up, 40, 9));
    EXPECT_TRUE(dark(up, 43, 5));
    EXPECT_FALSE(dark(up, 40, 5)) << "a triangle, not a box";
    EXPECT_FALSE(dark(up, 55, 8)) << "no number for 0";
    const QImage down = paint(false, 2);
    EXPECT_TRUE(dark(down, 40, 5));
    EXPECT_TRUE(dark(down, 43, 9));
    EXPECT_FALSE(dark(down, 40, 9));
    // The exact shape of the digit depends on the font, so any dark pixel from x = 50 on is
    // enough. The mark itself ends at 47 and cannot cause a hit.
    bool number = false;
    for (int x = 50; x < 60; ++x)
        for (int y = 1; y < 20; ++y)
            number = number || dark(down, x, y);
    EXPECT_TRUE(number) << "the number right of the mark";
}

TEST(GridColumns, DesignedColumnsPerGrid)
{
    struct C {
        GridColors::Mrizka m;
        int count;
        const char *prvni;
    };
    using M = GridColors::Mrizka;
    for (const C &c : {C{M::Filmy, 58, "Id_radku"}, C{M::Knihy, 68, "Knihy_Id_radku"}, C{M::Herci, 7, "DBGridHerci_Id_radku"},
                       C{M::HerciFilmy, 2, "DBGridHerciFilmy_Nazev_filmu"}, C{M::Autori, 7, "Autori_Id_radku"},
                       C{M::Kontakty, 21, "Kontakty_Id_radku"}, C{M::Pujceni, 12, "Pujceni_Id_radku"},
                       C{M::Rezervace, 12, "Rezervace_Id_radku"}}) {
        const auto cols = GridColumns::navrh(c.m);
        EXPECT_EQ(cols.size(), c.count);
        EXPECT_EQ(cols.first().jmeno, QLatin1String(c.prvni));
        // Seven grids begin with a hidden Id_radku column. The actor's films grid has none, so its
        // first column is visible.
        EXPECT_EQ(cols.first().viditelny, c.m == M::HerciFilmy);
    }
    const auto filmy = GridColumns::navrh(M::Filmy);
    // Looks a column up by its database field, not by its component name. An unknown field gives a
    // default-constructed column, so nothing is dereferenced.
    auto find = [](const QList<SloupecMrizky> &l, const char *f) {
        for (const auto &s : l)
            if (s.pole == QLatin1String(f)) return s;
        return SloupecMrizky{};
    };
    EXPECT_EQ(find(filmy, "Hodnoceni").druh, DruhSloupce::Progress);
    EXPECT_EQ(find(filmy, "Vlastni_hodnoceni").druh, DruhSloupce::Rate);
    EXPECT_EQ(find(filmy, "Shlednuto").druh, DruhSloupce::CheckBox);
    EXPECT_EQ(find(filmy, "Popis").druh, DruhSloupce::Memo);
    EXPECT_TRUE(find(filmy, "Popis").zalamovat);
    EXPECT_FALSE(find(filmy, "Zanr").zalamovat);
    EXPECT_EQ(find(filmy, "Priznak").sirka, 82);
    EXPECT_FALSE(find(filmy, "Obal2").viditelny);
    EXPECT_TRUE(find(filmy, "Obal").viditelny);
    EXPECT_TRUE(find(GridColumns::navrh(M::Kontakty), "Heslo").maskovany);
    EXPECT_EQ(find(GridColumns::navrh(M::Knihy), "Precteno").druh, DruhSloupce::CheckBox);
    EXPECT_EQ(find(GridColumns::navrh(M::Rezervace), "Prijmeni").sirka, 75);
}

TEST(GridPainting, FlagsDrawnFifteenPixelsApart)
{
    // Returns the number of flags drawn, which lets the cases check the reading of the string
    // without looking at pixels.
    auto drawn = [](const QString &priznak) {
        QImage img(160, 16, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        return GridPainting::kresliPriznaky(&p, QRect(0, 0, 160, 16), priznak);
    };
    EXPECT_EQ(drawn(QStringLiteral("10000001")), 2);
    EXPECT_EQ(drawn(QStringLiteral("00000000")), 0);
    EXPECT_EQ(drawn(QString()), 0);
    // A string shorter than eight characters is accepted and its missing flags count as off.
    EXPECT_EQ(drawn(QStringLiteral("1")), 1);

    QImage img(160, 16, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        GridPainting::kresliPriznaky(&p, QRect(0, 0, 160, 16), QStringLiteral("10000001"));
    }
    // The eighth flag's picture starts at x = 15, right after the first (no gap for flags off).
    const QImage first = GridPainting::obrazekPriznaku(1).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage eighth = GridPainting::obrazekPriznaku(8).toImage().convertToFormat(QImage::Format_ARGB32);
    // Makes sure first that the two pictures differ at the sampled pixel; otherwise the comparison
    // after it could not tell which flag was drawn.
    EXPECT_NE(first.pixel(8, 4), eighth.pixel(8, 4));
    // The second picture begins at x = 15, so its pixel (8, 4) lands at 15 + 8 = 23 in the cell.
    EXPECT_EQ(img.pixel(15 + 8, 4), eighth.pixel(8, 4));
}

namespace {

// Gathers what the settings change on a grid into one value. The defaulted comparison covers every
// member, so one EXPECT_EQ checks them all. The values in stav and in the expectations are given
// by position and must follow this member order.
struct StavMrizky {
    bool presouvani, mrizka, indikace, zamknout, skryti;
    QColor neaktivni;
    int vyska, pevne;
    bool operator==(const StavMrizky &) const = default;
};

StavMrizky stav(const ListGrid *g)
{
    return {g->povolitPresouvani(), g->showGrid(),        g->indikovatRazeni(),
            g->zamknoutSloupce(),   g->skrytiPretazenim(), g->barvaNeaktivnihoVyberu(),
            g->vyskaRadku(),        g->pocetZamknutychSloupcu()};
}

// GoogleTest finds this function through the namespace of the type and uses it in failure
// messages; without it the value would appear as raw bytes.
void PrintTo(const StavMrizky &s, std::ostream *os)
{
    *os << "{move " << s.presouvani << ", lines " << s.mrizka << ", sort " << s.indikace << ", lock "
        << s.zamknout << ", hide " << s.skryti << ", " << s.neaktivni.name().toStdString() << ", height "
        << s.vyska << ", fixed " << s.pevne << "}";
}

} // namespace

TEST(ListViews, GridSettingsReachEveryGrid)
{
    Okno o;
    ListViews &v = *o.v;
    const QColor zluta(0xFF, 0xFF, 0xE1), modra(0x12, 0x34, 0x56);
    NastaveniProgramu &n = Nastaveni;

    // Defaults first: moving and lines on, no indication, no fixed columns.
    v.PouzitNastaveniMrizek();
    for (ListGrid *g : {v.DBGridDatabaze, v.DBGridHerciFilmy, v.DBGridRezervace})
        EXPECT_EQ(stav(g), (StavMrizky{true, true, false, false, false, zluta, 16, 0})) << g->objectName().toStdString();

    n.PovolitPretazeniSloupcu = false;
    n.ZobrazitMrizku = false;
    n.ZvyraznitSloupceDleRazeni = true;
    n.clNeaktivniVyber = modra;
    n.VyskaRadkuVTabulce = 30;
    n.PovolitSkrytiSloupcuPretazenim = true;
    // Each grid gets a different count from 1 to 7, so a count that reached the wrong grid would
    // be noticed. The column locks are set for two grids only, for the same reason.
    n.PocetZamknutychSloupcuDatabaze = 1;
    n.PocetZamknutychSloupcuHerci = 2;
    n.PocetZamknutychSloupcuKontakty = 3;
    n.PocetZamknutychSloupcuPujceni = 4;
    n.PocetZamknutychSloupcuRezervace = 5;
    n.PocetZamknutychSloupcuDatabazeKnihy = 6;
    n.PocetZamknutychSloupcuAutori = 7;
    n.ZamknoutSloupceKontakty = true;
    n.ZamknoutSloupceDatabazeKnihy = true;
    v.PouzitNastaveniMrizek();

    struct Pripad {
        ListGrid *grid;
        int pevne;
        bool zamknout, skryti;
    };
    const Pripad pripady[] = {
        {v.DBGridDatabaze, 1, false, true},  {v.DBGridHerci, 2, false, true},
        {v.DBGridKontakty, 3, true, true},   {v.DBGridPujceni, 4, false, true},
        {v.DBGridRezervace, 5, false, true}, {v.DBGridDatabazeKnihy, 6, true, true},
        {v.DBGridAutori, 7, false, true},
        // The actor's films take the look and the row height but no fixed columns.
        {v.DBGridHerciFilmy, 0, false, false},
    };
    for (const Pripad &p : pripady) {
        // The moving, line, sort, colour and height values are shared by all grids; the fixed
        // count, the lock and the hiding by dragging come from the case.
        EXPECT_EQ(stav(p.grid), (StavMrizky{false, false, true, p.zamknout, p.skryti, modra, 30, p.pevne}))
            << p.grid->objectName().toStdString();
    }

    // A list in slide view keeps no fixed columns; its table view then takes its own count.
    v.ObnovitZobrazeni();
    // The books list must be the current page, or the slide command below would be ignored.
    v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
    v.TabControlKnihy->setCurrentWidget(v.TabItemDatabazeKnihy);
    v.aPodrobnostiKnihyExecute();
    // Applying the settings again must not bring the configured 6 back while slides are shown; it
    // returns only with the table view.
    v.PouzitNastaveniMrizek();
    EXPECT_EQ(v.DBGridDatabazeKnihy->pocetZamknutychSloupcu(), 0);
    v.aTabulkaKnihy->trigger();
    EXPECT_EQ(v.DBGridDatabazeKnihy->pocetZamknutychSloupcu(), 6);

    // A nonsense row height keeps the rows readable.
    n.VyskaRadkuVTabulce = 0;
    v.PouzitNastaveniMrizek();
    // The height 0 is not taken over, so the 30 applied earlier stays.
    EXPECT_EQ(v.DBGridKontakty->vyskaRadku(), 30);
}

namespace {

// A drag on the header with the left button, from one point to another.
void tahnout(QHeaderView *h, QPoint od, QPoint kam)
{
    QWidget *w = h->viewport();
    // Sends the event straight to the header's viewport, with both local and global positions. The
    // button that caused the event and the buttons held down are separate arguments, because Qt
    // expects no causing button for a move while the left one stays held.
    auto poslat = [w](QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, p, w->mapToGlobal(p), b, bs, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    poslat(QEvent::MouseButtonPress, od, Qt::LeftButton, Qt::LeftButton);
    // The drag goes in four steps so the header sees a movement and not a single jump. The
    // division rounds, so the steps can miss the target slightly, and one more move goes exactly
    // to kam before the release.
    const QPoint krok = (kam - od) / 4;
    for (int i = 1; i <= 4; ++i)
        poslat(QEvent::MouseMove, od + krok * i, Qt::NoButton, Qt::LeftButton);
    poslat(QEvent::MouseMove, kam, Qt::NoButton, Qt::LeftButton);
    poslat(QEvent::MouseButtonRelease, kam, Qt::LeftButton, Qt::NoButton);
}

QPoint stred(QHeaderView *h, int visual)
{
    // The position and size functions of the header take logical columns, so the screen position
    // is translated first.
    const int logical = h->logicalIndex(visual);
    return {h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2};
}

} // namespace

TEST(ListGridHeader, LockedFixedColumnsAndHidingByDragging)
{
    ListGrid g(GridColors::Mrizka::Kontakty);
    g.resize(900, 300);
    g.show();
    QHeaderView *h = g.horizontalHeader();
    // Visual 0 is the hidden Id_radku, passed over: the fixed columns are Cislo, Jmeno, Prijmeni.
    g.setPocetZamknutychSloupcu(3);
    g.setZamknoutSloupce(true);
    // Logical numbers are remembered before any drag, because they stay with a column wherever it
    // moves.
    const int cislo = h->logicalIndex(1), jmeno = h->logicalIndex(2), ulice = h->logicalIndex(4);

    tahnout(h, stred(h, 1), stred(h, 5));
    EXPECT_EQ(h->visualIndex(cislo), 1) << "a locked fixed column is not dragged";
    // The lock works in both directions: a fixed column cannot leave, and the free column at 4
    // cannot enter.
    tahnout(h, stred(h, 4), stred(h, 1));
    EXPECT_EQ(h->visualIndex(ulice), 4) << "nothing is dropped among locked fixed columns";
    EXPECT_EQ(h->visualIndex(jmeno), 2);

    g.setZamknoutSloupce(false);
    tahnout(h, stred(h, 4), stred(h, 1));
    EXPECT_LT(h->visualIndex(ulice), 4) << "unlocked, the column moves among the fixed ones";

    // Dragging a column off the header hides it only when the setting allows it.
    QSignalSpy skryte(&g, &ListGrid::sloupecSkryt);
    // Looked up again here, because the successful drag above has changed the order on screen.
    const int mesto = h->logicalIndex(5);
    // Four header heights down is clearly outside the header; with the setting off, the column
    // must stay visible.
    tahnout(h, stred(h, 5), stred(h, 5) + QPoint(0, 4 * h->height()));
    EXPECT_FALSE(g.isColumnHidden(mesto));
    g.setSkrytiPretazenim(true);
    // This time the release point is also two columns to the right. The column must be hidden
    // without being moved there, which the check of position 5 confirms.
    tahnout(h, stred(h, 5), stred(h, 7) + QPoint(0, 4 * h->height()));
    EXPECT_TRUE(g.isColumnHidden(mesto));
    // The grid's own column record has to agree with the widget, because it is kept separately
    // from the header.
    EXPECT_FALSE(g.sloupec(mesto).viditelny);
    EXPECT_EQ(h->visualIndex(mesto), 5) << "it keeps its place for when it is shown again";
    // One signal in total: the first drag off the header hid nothing and must not have sent any.
    // Its argument is the logical column.
    ASSERT_EQ(skryte.count(), 1);
    EXPECT_EQ(skryte.at(0).at(0).toInt(), mesto);
}

TEST(ListGrid, FrozenColumnsStayWhileTheRestScrolls)
{
    ListGrid g(GridColors::Mrizka::Kontakty);
    g.resize(500, 300);
    g.show();
    g.setPocetZamknutychSloupcu(2);
    QTableView *f = g.zamrzleSloupce();
    // Stops the test here if there is no frozen table, since every check below dereferences it.
    ASSERT_TRUE(f);
    const int cislo = g.indexPole(QStringLiteral("Cislo")), jmeno = g.indexPole(QStringLiteral("Jmeno")),
              prijmeni = g.indexPole(QStringLiteral("Prijmeni"));
    EXPECT_FALSE(f->isColumnHidden(cislo));
    EXPECT_FALSE(f->isColumnHidden(jmeno));
    EXPECT_TRUE(f->isColumnHidden(prijmeni));
    // Both tables share one selection model, so a row selected in either is selected across the
    // whole width.
    EXPECT_EQ(f->selectionModel(), g.selectionModel());
    EXPECT_EQ(g.sirkaZamrzlych(), g.columnWidth(cislo) + g.columnWidth(jmeno));
    // The frozen table lies over the grid, starting inside its frame. It covers the header and all
    // rows, but is only as wide as the frozen columns.
    EXPECT_EQ(f->geometry(), QRect(g.frameWidth(), g.frameWidth(), g.sirkaZamrzlych(),
                                   g.horizontalHeader()->height() + g.viewport()->height()));

    const QRect pevnaCast(g.frameWidth(), g.frameWidth(), g.sirkaZamrzlych(), g.horizontalHeader()->height());
    const QImage pred = g.grab(pevnaCast).toImage();
    // The scroll checks mean something only if the columns do not fit into the 500 pixels.
    ASSERT_GT(g.horizontalScrollBar()->maximum(), 0);
    g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
    EXPECT_EQ(f->geometry().left(), g.frameWidth());
    EXPECT_EQ(f->columnViewportPosition(cislo), 0);
    EXPECT_LT(g.columnViewportPosition(prijmeni), 0) << "the other columns scroll under the fixed ones";
    EXPECT_EQ(g.grab(pevnaCast).toImage(), pred) << "the fixed headers look the same after the scroll";

    // Freezing goes by on-screen position, and widths and row heights follow the grid.
    g.horizontalHeader()->moveSection(g.horizontalHeader()->visualIndex(prijmeni), 1);
    EXPECT_FALSE(f->isColumnHidden(prijmeni));
    EXPECT_TRUE(f->isColumnHidden(jmeno));
    g.setColumnWidth(prijmeni, 150);
    EXPECT_EQ(f->columnWidth(prijmeni), 150);
    // The overlay's width follows its columns: the unchanged Cislo plus the new 150.
    EXPECT_EQ(f->width(), g.columnWidth(cislo) + 150);
    g.setVyskaRadku(27);
    EXPECT_EQ(f->verticalHeader()->defaultSectionSize(), 27);

    g.setStyl(ListGrid::Styl::Slidy);
    EXPECT_EQ(g.zamrzleSloupce(), nullptr) << "the slide view has no fixed columns";
    // Back in the table view the count is set to 0, which must remove the frozen table just as the
    // slide view did.
    g.setStyl(ListGrid::Styl::Tabulka);
    g.setPocetZamknutychSloupcu(0);
    EXPECT_EQ(g.zamrzleSloupce(), nullptr);
}

TEST(ListViews, TabStripScrollItemsFollowTheStrip)
{
    Okno o;
    ListViews &v = *o.v;
    o.window.resize(1200, 400);
    o.window.show();
    // The resize reaches the tab strip through events, so they are processed before the state of
    // the scroll items is refreshed by hand.
    QCoreApplication::processEvents();
    v.ApplicationEvents1ActionUpdate();
    EXPECT_FALSE(v.aScrollLeftTabControl->isVisible()) << "a wide window needs no scrolling";
    EXPECT_FALSE(v.aScrollRightTabControl->isVisible());

    // Narrow: the main strip can scroll right only, and a command moves it one step.
    o.window.resize(160, 400);
    QCoreApplication::processEvents();
    v.ApplicationEvents1ActionUpdate();
    EXPECT_TRUE(v.aScrollLeftTabControl->isVisible());
    EXPECT_TRUE(v.aScrollRightTabControl->isVisible());
    EXPECT_FALSE(v.aScrollLeftTabControl->isEnabled());
    EXPECT_TRUE(v.aScrollRightTabControl->isEnabled());
    QTabBar *bar = v.TabControlHlavni->tabBar();
    // The left edge of the first tab serves as the measure of scrolling: it decreases as the strip
    // moves to the left.
    const int x = bar->tabRect(0).left();
    v.aScrollRightTabControl->trigger();
    EXPECT_LT(bar->tabRect(0).left(), x) << "the tabs moved to the left";
    v.ApplicationEvents1ActionUpdate();
    EXPECT_TRUE(v.aScrollLeftTabControl->isEnabled());
    // More steps than the strip needs; the surplus ones must leave it standing at its end.
    for (int i = 0; i < 10; ++i)
        v.aScrollRightTabControl->trigger();
    v.ApplicationEvents1ActionUpdate();
    EXPECT_FALSE(v.aScrollRightTabControl->isEnabled()) << "at the end of the strip";
    // One step back from the end is enough to make scrolling to the right possible again.
    v.aScrollLeftTabControl->trigger();
    v.ApplicationEvents1ActionUpdate();
    EXPECT_TRUE(v.aScrollRightTabControl->isEnabled());

    // The films sub-strip (its last tab hidden) scrolls the same way.
    o.window.resize(420, 400);
    QCoreApplication::processEvents();
    v.ApplicationEvents1ActionUpdate();
    // A width of 420 is too narrow for the films strip, whose items have their own state and start
    // at the left end.
    EXPECT_TRUE(v.aScrollRightTabControlFilmy->isEnabled());
    EXPECT_FALSE(v.aScrollLeftTabControlFilmy->isEnabled());
    v.aScrollRightTabControlFilmy->trigger();
    v.ApplicationEvents1ActionUpdate();
    EXPECT_TRUE(v.aScrollLeftTabControlFilmy->isEnabled());
    EXPECT_LT(v.TabControlFilmy->tabBar()->tabRect(0).left(), 0);
    // Narrowed again so that the main strip's items are showing when the corner is examined.
    o.window.resize(160, 400);
    QCoreApplication::processEvents();
    v.ApplicationEvents1ActionUpdate();

    // The items sit at the right end of the strip and show only with the commands.
    QWidget *corner = v.TabControlHlavni->cornerWidget(Qt::TopRightCorner);
    ASSERT_TRUE(corner);
    auto *item = corner->findChild<QToolButton *>(QStringLiteral("ScrollRightTabControl"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isVisibleTo(&o.window));
    o.window.resize(1200, 400);
    QCoreApplication::processEvents();
    {
        QEventLoop idle; // the loop waits for events: the update runs by itself
        // Ends the loop after 20 ms. The refresh is not called by hand this time, so the items can
        // only disappear if it runs when the loop becomes idle.
        QTimer::singleShot(20, &idle, &QEventLoop::quit);
        idle.exec();
    }
    EXPECT_FALSE(v.aScrollRightTabControl->isVisible());
    EXPECT_FALSE(item->isVisibleTo(&o.window));
}

TEST(ImageList, EveryPictureIsDrawnInBothSizes)
{
    const Obrazek vse[] = {Obrazek::Prvni, Obrazek::Predchozi, Obrazek::Dalsi, Obrazek::Posledni,
                           Obrazek::Filmy, Obrazek::Knihy, Obrazek::Hudba, Obrazek::Kontakty,
                           Obrazek::Pujceni, Obrazek::Rezervace, Obrazek::Oddelovac, Obrazek::RolovatVlevo,
                           Obrazek::RolovatVpravo};
    // Shared by both lists and the flag pictures, so each new picture is compared with all earlier
    // ones.
    QList<QImage> kresby;
    for (const ImageList *list : {&ImageList_16x16, &ImageList_24x24}) {
        auto zkontrolovat = [&](Obrazek o) {
            const QImage img = list->obrazek(o).toImage();
            // A failed ASSERT leaves only this lambda, so the remaining pictures are still
            // examined.
            ASSERT_EQ(img.size(), QSize(list->velikost(), list->velikost())) << int(o);
            int plne = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    plne += qAlpha(img.pixel(x, y)) > 128;
            // More than half opaque counts as drawn, and there must be more such pixels than the
            // side is long: over 16 of the 256 in the small size. A blank or nearly blank picture
            // fails.
            EXPECT_GT(plne, list->velikost()) << "picture " << int(o) << " is drawn";
            EXPECT_FALSE(kresby.contains(img)) << "picture " << int(o) << " differs from the others";
            kresby << img;
        };
        for (Obrazek o : vse)
            zkontrolovat(o);
        for (int n = 1; n <= 8; ++n)
            zkontrolovat(ImageList::priznak(n));
    }
    EXPECT_EQ(ImageList::priznak(1), Obrazek(123));
    // Eight flags lie between 123 and 128, so the numbers do not simply run on from the first and
    // have to come from priznak.
    EXPECT_EQ(ImageList::priznak(8), Obrazek(128));
    EXPECT_TRUE(ImageList_16x16.obrazek(Obrazek(4)).isNull()) << "an index the list does not hold";
}

TEST(ListViews, CheckedMainTabTakesTheLargePicture)
{
    Okno o;
    ListViews &v = *o.v;
    QTabWidget *t = v.TabControlHlavni;
    const QSize s24(24, 24);
    // Asks for the icon at 24 pixels whatever the state of the tab, so checked and unchecked tabs
    // can be compared in the same way.
    auto obraz = [&](int i) { return t->tabIcon(i).pixmap(s24).toImage(); };
    const struct {
        QWidget *item;
        Obrazek obrazek;
    } zalozky[] = {{v.TabItemFilmy, Obrazek::Filmy},
                   {v.TabItemKnihy, Obrazek::Knihy},
                   {v.TabItemKontakty, Obrazek::Kontakty},
                   {v.TabItemRezervace, Obrazek::Rezervace}};
    // Every tab of the table is made active in turn and all four are checked each time. This also
    // covers the tab just left, which has to go back to the small picture.
    for (const auto &aktivni : zalozky) {
        t->setCurrentWidget(aktivni.item);
        for (const auto &z : zalozky) {
            const int i = t->indexOf(z.item);
            // The small picture is placed on a 24-pixel area, so both variants have the same size
            // and the images can be compared directly.
            const QImage cekany = z.item == aktivni.item ? ImageList_24x24.obrazek(z.obrazek).toImage()
                                                         : ImageList_16x16.naPlose(z.obrazek, 24).toImage();
            EXPECT_EQ(obraz(i), cekany) << "tab " << i << " with tab " << t->indexOf(aktivni.item) << " checked";
        }
    }
    // Item 3 is a separator picture: disabled, no caption.
    EXPECT_FALSE(t->isTabEnabled(3));
    EXPECT_TRUE(t->tabText(3).isEmpty());
    EXPECT_FALSE(t->tabIcon(3).isNull());
}

TEST(GridColumns, StartWidthsShowTheCaptionAndATypicalValueWhole)
{
    Okno o;
    ListGrid *g = o.v->DBGridDatabaze;
    // Cells and header may use different fonts, so the caption and the value are measured with
    // their own metrics.
    const QFontMetrics bunky = g->fontMetrics(), zahlavi = g->horizontalHeader()->fontMetrics();
    struct C {
        const char *pole, *titulek, *hodnota;
    };
    // The sort mark takes 23 pixels at the caption's right.
    for (const C &c : {C{"Nazev_filmu", "Název", "Marečku, podejte mi pero!"},
                       C{"Puvodni_nazev_filmu", "Původní název filmu", "Marečku, podejte mi pero!"},
                       C{"Pujceno_komu", "Půjčeno komu", "Kristýna Nováková"},
                       C{"Datum_vlozeni", "Datum vložení", "28.12.2026 23:58:59"},
                       C{"Cislo_disku", "Číslo disku s velmi dlouhým popiskem", ""}}) {
        const int i = g->indexPole(QLatin1String(c.pole));
        // The caption is set before the width is read, because a new caption may widen a column
        // whose width nobody has chosen yet.
        g->setTitulek(i, QString::fromUtf8(c.titulek));
        EXPECT_GE(g->columnWidth(i), zahlavi.horizontalAdvance(QString::fromUtf8(c.titulek)) + 23) << c.pole;
        // The last case has no sample value, so its long caption alone decides the width; in the
        // others the wider of the two texts does.
        EXPECT_GE(g->columnWidth(i), bunky.horizontalAdvance(QString::fromUtf8(c.hodnota)) + 6) << c.pole;
    }
    const int priznak = g->indexPole(QStringLiteral("Priznak"));
    g->setTitulek(priznak, QString());
    EXPECT_EQ(g->columnWidth(priznak), 82) << "a designed width wide enough stays";

    // A width the user dragged or a layout set is the user's: a new caption leaves it.
    const int nazev = g->indexPole(QStringLiteral("Nazev_filmu")), zanr = g->indexPole(QStringLiteral("Zanr"));
    // The two ways in which a width becomes the user's: set on the header as by dragging, and set
    // through nastavitSirku as a loaded layout does. Both are far too narrow for the new caption,
    // so any automatic widening would show.
    g->setColumnWidth(nazev, 61);
    g->nastavitSirku(zanr, 57);
    g->setTitulek(nazev, QStringLiteral("A much longer caption than before"));
    g->setTitulek(zanr, QStringLiteral("A much longer caption than before"));
    EXPECT_EQ(g->columnWidth(nazev), 61);
    EXPECT_EQ(g->columnWidth(zanr), 57);
}
