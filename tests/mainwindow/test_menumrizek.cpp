// The list grids' pop-up menus and the code-list menu on an open catalogue.
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TaskDialogRecorder.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "editing/uCiselnik.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uMainForm.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "settings/uSlideDesigner.h"
#include "texts/Texty.h"

namespace {

// Builds the main window over an open catalogue, then drives its list-grid menus and code-list
// menus by triggering the real actions and emitting the real signals. SetUp points the shared data
// module at the window, loads the Czech texts and opens the catalogue, so each test begins with
// translated menus. Dialogs are reached through static hooks, which the tests fill with lambdas
// that record what was opened. TearDown clears those hooks first, then destroys the window and
// lastly the catalogue. The last test checks little and writes pictures instead, only when an
// environment variable names a folder.
struct MenuMrizek : ::testing::Test, FreshUser {
    TaskDialogRecorder dialogs;
    std::unique_ptr<CatalogueFixture> c = std::make_unique<CatalogueFixture>();
    std::unique_ptr<TmainForm> form = std::make_unique<TmainForm>();

    void SetUp() override
    {
        // A raw pointer only: the fixture still owns the form.
        DM->HlavniOkno = form.get();
        Nastaveni.KontrolovatAktualizace = false;
        // The language is loaded before Preloz, since the tests compare menu texts with this
        // table.
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
        form->Preloz();
        c->open();
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, and those are gone by now, so
        // neither hook may outlive the test.
        CodeListTest::clearHook();
        SpusteniDialogu::TestHook = nullptr;
        form.reset();
        c.reset();
    }
    // Searches the form's whole object tree and gives null when no menu has that name.
    QMenu *menu(const char *name) const { return form->findChild<QMenu *>(QLatin1String(name)); }
};

TEST_F(MenuMrizek, EachListGridHasItsMenuOfRecordAndTableCommands)
{
    ListViews &v = *form->Views;
    TmainForm &f = *form;
    // Every grid lends, reserves and changes the look; the rest by the grid's own commands.
    const QList<QAction *> kazda = {f.aSmazatZaznam, f.aPujcitVratit, f.aRezervace, f.aZmenaVzhledu};
    const QList<QAction *> zaznamy = {f.aNovaPolozka, f.aUpravitZaznam, f.aUlozitJakoNovouPolozku,
                                      f.aVynulovatVlastniPocitadlo};
    const struct {
        const char *menu, *tabulka;
        ListGrid *grid;
        QList<QAction *> polozky;
    } cases[] = {
        {"PopupMenuDBGridDatabaze", "pMenuDBGridDatabazeTabulka", v.DBGridDatabaze, kazda + zaznamy + QList{f.aSmazatPriznak}},
        {"PopupMenuDBGridDatabazeKnihy", "pMenuDBGridKnihyTabulka", v.DBGridDatabazeKnihy,
         kazda + zaznamy + QList{f.aSmazatPriznak}},
        {"PopupMenuDBGridKontakty", "pMenuDBGridKontaktyTabulka", v.DBGridKontakty, kazda + zaznamy},
        {"PopupMenuDBGridPujceni", "pMenuDBGridPujceniTabulka", v.DBGridPujceni, kazda},
        {"PopupMenuDBGridRezervace", "pMenuDBGridRezervaceTabulka", v.DBGridRezervace, kazda},
    };
    // Joins sorted object names, so the order in a menu doesn't matter but a missing, extra or
    // repeated action does. The result is text so that a failure prints readable names.
    const auto jmena = [](const QList<QAction *> &akce) {
        QStringList l;
        for (const QAction *a : akce)
            l << a->objectName();
        l.sort();
        return l.join(' ').toStdString();
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.menu);
        QMenu *m = menu(k.menu);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(form->PopupMenuMrizek.value(k.grid), m);
        QList<QAction *> polozky;
        for (QAction *a : m->actions())
            if (!a->isSeparator() && !a->menu())
                polozky << a;
        EXPECT_EQ(jmena(polozky), jmena(k.polozky));
        QMenu *tabulka = m->findChild<QMenu *>(QLatin1String(k.tabulka));
        ASSERT_NE(tabulka, nullptr);
        EXPECT_EQ(tabulka->title(), Texty::str(u"sTabulka"));
        EXPECT_FALSE(tabulka->title().isEmpty());
        // Only the first two entries and their order are fixed; the film and book submenus also
        // hold a designer item. A shorter submenu makes mid return fewer entries, so the
        // comparison fails without reading out of range.
        EXPECT_EQ(tabulka->actions().mid(0, 2), (QList<QAction *>{f.aNastavitStejnouSirkuSloupcu, f.aZobrazitSkrytSloupce}));

        // a right click on the grid brings it up
        EXPECT_EQ(k.grid->contextMenuPolicy(), Qt::CustomContextMenu);
        // The signal is emitted directly, with no mouse event. The handler has to return while the
        // menu is still open, or the visibility check below would not be reached.
        Q_EMIT k.grid->customContextMenuRequested(QPoint(20, 20));
        EXPECT_TRUE(m->isVisible());
        m->hide();
    }
}

TEST_F(MenuMrizek, TheCardDesignerOpensFromTheFilmAndBookGridsMenus)
{
    // The casts give both tuples one type, which the braced list needs.
    for (const auto &[menuName, item, grid] :
         {std::tuple{"PopupMenuDBGridDatabaze", "pMenuDBGridDatabazeTabulkaNavrhar", (KartovaMrizka *)form->Views->DBGridDatabaze},
          std::tuple{"PopupMenuDBGridDatabazeKnihy", "pMenuDBGridDatabazeKnihyTabulkaNavrhar",
                     (KartovaMrizka *)form->Views->DBGridDatabazeKnihy}}) {
        // Null again on each pass, so a dialog that never opens can't pass on the previous grid's
        // result.
        KartovaMrizka *shown = nullptr;
        SpusteniDialogu::TestHook = [&shown](QDialog &d) {
            shown = static_cast<TFormSlideDesigner &>(d).Associate();
            return int(QDialog::Rejected);
        };
        QAction *a = menu(menuName)->findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(a, nullptr) << item;
        EXPECT_EQ(a->text(), Texty::text(u"AKCE", u"aNavrhar"));
        EXPECT_FALSE(a->text().isEmpty());
        a->trigger();
        EXPECT_EQ(shown, grid) << item;
    }
}

TEST_F(MenuMrizek, EveryCodeListItemOpensItsListForUpkeepAndPicksNothing)
{
    QSet<QString> seznamy;
    int otevreno = 0;
    // A marker value: if confirming a list handed over a choice, the comparison at the end would
    // differ.
    Editace::PredanaHodnota = "beze změny";
    CodeListTest::setHook([&](TFormCiselnik &f) {
        ++otevreno;
        // Names are lowered first, so two that differ only in case count as one list.
        seznamy.insert(Ciselnik::NazevCiselniku.toLower());
        f.aOKExecute();
    });
    QList<QAction *> polozky;
    for (const char *m : {"mCiselnikFilmy", "mCiselnikKnihy"})
        for (QAction *a : menu(m)->actions())
            polozky << a;
    // Fatal on mismatch, which also guarantees that first() below has an element.
    ASSERT_EQ(polozky.size(), 33);
    for (QAction *a : polozky) {
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
        a->trigger();
    }
    EXPECT_EQ(otevreno, 33);
    EXPECT_EQ(seznamy.size(), 33);   // each its own list
    EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.texts().join('|').toStdString();   // every list exists
    EXPECT_EQ(Editace::PredanaHodnota, "beze změny");

    // with no catalogue nothing opens
    c->close();
    // The hook is still set, so a list opening here would raise the count to 34.
    polozky.first()->trigger();
    EXPECT_EQ(otevreno, 33);
}

// Pictures of each grid with its pop-up menu open, for looking at them.
TEST_F(MenuMrizek, Pictures)
{
    const QString folder = qEnvironmentVariable("TABULON_PICS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TABULON_PICS not set";
    QDir().mkpath(folder);
    c->openEveryList();
    ListViews &v = *form->Views;
    form->resize(1000, 600);
    // The first element fixes the pair type for the remaining braces.
    for (const auto &[grid, name] : {std::pair{v.DBGridDatabaze, "PopupMenuDBGridDatabaze"},
                                     {v.DBGridDatabazeKnihy, "PopupMenuDBGridDatabazeKnihy"},
                                     {v.DBGridKontakty, "PopupMenuDBGridKontakty"},
                                     {v.DBGridPujceni, "PopupMenuDBGridPujceni"},
                                     {v.DBGridRezervace, "PopupMenuDBGridRezervace"}}) {
        grid->resize(760, 300);
        QMenu *m = menu(name);
        // The menu isn't shown here, so its style and size are settled by hand before it is
        // measured and grabbed.
        m->ensurePolished();
        m->adjustSize();
        // Leaves room for the menu at (60, 40) and its submenu. A menu 150 high gives max(300,
        // 390), so the picture is 960 by 390.
        QPixmap obraz(grid->width() + 200, std::max(grid->height(), 40 + m->sizeHint().height() + 200));
        obraz.fill(Qt::white);
        QPainter p(&obraz);
        p.drawPixmap(0, 0, grid->grab());
        const QPoint kde(60, 40);
        p.drawPixmap(kde, m->grab());
        // the table submenu opened beside it
        QMenu *tabulka = nullptr;
        for (QAction *a : m->actions())
            if (a->menu())
                tabulka = a->menu();
        if (tabulka) {
            tabulka->ensurePolished();
            tabulka->adjustSize();
            // The row's position is relative to the menu, hence the added offset. With a menu 220
            // wide and the row at 100, the submenu lands at (276, 140), overlapping the menu by 4
            // pixels.
            const QRect r = m->actionGeometry(tabulka->menuAction());
            p.drawPixmap(kde + QPoint(m->width() - 4, r.top()), tabulka->grab());
        }
        // Painting must end before the pixmap is saved.
        p.end();
        EXPECT_TRUE(obraz.save(folder + '/' + QLatin1String(name) + ".png"));
    }
}

} // namespace
