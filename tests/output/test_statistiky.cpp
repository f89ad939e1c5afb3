/*
 * Checks the statistics window on test catalogues: its figures, its page lists, its layout at the
 * opening size, and how the counting runs, fails or is cut short. Every test goes through otevrit,
 * which sets the dialog hook, lets the program open the window and runs the test's callback while
 * it shows. By default the callback starts once the figures are there; two tests start it at once
 * to see the window still counting. Data is prepared by writing to the catalogue file, and pages
 * are switched by choosing a list row and calling the timer's handler directly.
 */
#include <QLabel>
#include <QHeaderView>
#include <QLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <tuple>

#include "../editing/Shots.h"
#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TaskDialogRecorder.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uStatus.h"
#include "output/uStatistiky.h"
#include "platform/DateHelper.h"
#include "texts/Texty.h"

namespace {

// Base classes are constructed before members, so FreshUser is in place before the catalogue
// fixture starts and goes after it. A test that does not call c.open() runs without a catalogue.
struct OknoStatistik : ::testing::Test, FreshUser {
    TaskDialogRecorder dialogs;
    CatalogueFixture c;
    // Fixes the Czech number format, so that amounts such as 298,50 do not depend on the machine's
    // own locale.
    void SetUp() override { DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ"))); }
    void TearDown() override { SpusteniDialogu::TestHook = nullptr; }

    // Opens the window as the command does; `prubeh` runs on it while it shows, once its
    // figures are there (`pockat`) or at once.
    void otevrit(const std::function<void(TFormStatistiky &)> &prubeh, bool pockat = true)
    {
        // Without this flag a window that did not open would pass, because the checks inside the
        // callback would simply not run.
        bool otevreno = false;
        SpusteniDialogu::TestHook = [&](QDialog &d) {
            otevreno = true;
            auto &f = static_cast<TFormStatistiky &>(d);
            EXPECT_EQ(FormStatistiky, &f);
            // Created before show, so that a quick count cannot end unnoticed. The wait is skipped
            // when nothing is being counted: no signal would come, and the full 20 seconds would
            // pass.
            QSignalSpy spocteno(&f, &TFormStatistiky::Spocteno);
            f.show();
            if (pockat && f.Pocita())
                EXPECT_TRUE(spocteno.wait(20000));
            prubeh(f);
            return int(QDialog::Rejected);
        };
        OtevritStatistiky(nullptr);
        EXPECT_TRUE(otevreno);
        EXPECT_EQ(FormStatistiky, nullptr);
    }
    static int radky(TFormStatistiky &f, const char *mrizka) { return f.Grid(QLatin1String(mrizka))->model()->rowCount(); }
};

TEST_F(OknoStatistik, ShowsTheFiguresAndPagesAndClosesOnEscape)
{
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    // Gives one genre in two spellings, and three films at 99.5 each, which add up to the 298,50
    // expected below.
    CatalogueFixture::exec(c.path, {R"(UPDATE Seznam SET Zanr = "Drama", Cena_media = 99.5, Vlastni_hodnoceni = "4")",
                                    R"(UPDATE Seznam SET Zanr = "DRAMA", Pujceno = True, Pocet_pujceni = 5 WHERE Cislo_disku = 1)"});
    c.open();
    db::Query &filmy = c.dm().ADOQueryDatabaze;
    // Moves the main query off its first record. Its SQL and position are compared again after the
    // window has closed, so the window must leave both as it found them.
    filmy.Last();
    const QString sql = filmy.SQL();
    const int radek = filmy.RecNo();

    otevrit([&](TFormStatistiky &f) {
        EXPECT_EQ(f.windowTitle(), Texty::text(u"FORMSTATISTIKY", u"FormStatistiky"));
        EXPECT_EQ(f.TabControlStatistiky->currentWidget(), f.TabSheetDatabaze);
        EXPECT_EQ(f.Label("LabelPocetFilmuNO")->text(), QString::number(CatalogueFixture::Films));
        EXPECT_EQ(f.Label("LabelPocetFilmu")->text(), Texty::text(u"FORMSTATISTIKY", u"LabelPocetFilmu"));
        EXPECT_EQ(f.Label("LabelCelkovaCenaMediiNO")->text(), QStringLiteral("298,50\u00A0Kč"));
        EXPECT_EQ(f.Label("LabelDatabaze")->text(), "Filmy.mdb");
        EXPECT_TRUE(f.Label("LabelPosledniZalohaNO")->property("varovani").toBool()) << "never backed up";
        EXPECT_FALSE(f.Status->isVisible()) << "the progress window goes when the run ends";
        EXPECT_EQ(f.Status->ProgressBarStatus->value(), f.Status->ProgressBarStatus->maximum());

        // One group for the two spellings; the bar's maximum is the largest count.
        QAbstractItemModel *zanr = f.Grid("GridZanr")->model();
        ASSERT_EQ(zanr->rowCount(), 1);
        EXPECT_EQ(zanr->index(0, 2).data().toInt(), CatalogueFixture::Films);
        EXPECT_EQ(radky(f, "GridNejpujcovanejsi"), CatalogueFixture::Films);
        EXPECT_EQ(radky(f, "GridNejpujcovanejsiKnihy"), CatalogueFixture::Books);
        EXPECT_EQ(f.GridCiselniky->rowCount(), 17);
        EXPECT_EQ(f.GridCiselnikyKnihy->rowCount(), 20);

        // The page lists name their section's pages; only the chosen page's tab shows.
        ASSERT_EQ(f.ListBoxStatistikyFilmy->count(), 9);
        ASSERT_EQ(f.ListBoxStatistikyKnihy->count(), 8);
        EXPECT_EQ(f.ListBoxStatistikyFilmy->item(3)->text(), Texty::text(u"FORMSTATISTIKY", u"TabSheetZeme"));
        // Lists the visible tabs by object name, which does not change with the language as the
        // captions do.
        const auto viditelne = [](QTabWidget *t) {
            QStringList v;
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i))
                    v << t->widget(i)->objectName();
            return v;
        };
        EXPECT_EQ(viditelne(f.TabControlStatistikyFilmy), QStringList{"TabSheetStatistiky"});
        EXPECT_EQ(viditelne(f.TabControlStatistikyKnihy), QStringList{"TabSheetStatistikyKnihy"});
        f.TabControlStatistiky->setCurrentWidget(f.TabSheetFilmy);
        // Choosing a row just starts the timer; the page changes in its handler, which the test
        // calls itself instead of waiting. Row 3 leads to TabSheetZeme.
        f.ListBoxStatistikyFilmy->setCurrentRow(3);
        EXPECT_TRUE(f.TimerStatistiky->isActive());
        f.TimerStatistikyTimer();
        EXPECT_FALSE(f.TimerStatistiky->isActive());
        EXPECT_EQ(viditelne(f.TabControlStatistikyFilmy), QStringList{"TabSheetZeme"});
        EXPECT_EQ(f.TabControlStatistikyFilmy->currentWidget()->objectName(), "TabSheetZeme");

        // Pictures of the pages, for looking at them.
        f.TabControlStatistiky->setCurrentWidget(f.TabSheetDatabaze);
        saveShot(&f, "statistics_database");
        f.TabControlStatistiky->setCurrentWidget(f.TabSheetFilmy);
        f.ListBoxStatistikyFilmy->setCurrentRow(0);
        f.TimerStatistikyTimer();
        saveShot(&f, "statistics_films");
        f.ListBoxStatistikyFilmy->setCurrentRow(2);
        f.TimerStatistikyTimer();
        saveShot(&f, "statistics_films_genres");
        f.ListBoxStatistikyFilmy->setCurrentRow(4);
        f.TimerStatistikyTimer();
        saveShot(&f, "statistics_films_own_ratings");
        f.TabControlStatistiky->setCurrentWidget(f.TabSheetKnihy);
        f.ListBoxStatistikyKnihy->setCurrentRow(0);
        f.TimerStatistikyTimer();
        saveShot(&f, "statistics_books");
        f.ListBoxStatistikyKnihy->setCurrentRow(1);
        f.TimerStatistikyTimer();
        saveShot(&f, "statistics_books_code_lists");

        // The key has to close the window by itself, here inside the callback, before the hook
        // returns its own result.
        QTest::keyClick(&f, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(f.result(), QDialog::Rejected);
    });
    EXPECT_TRUE(dialogs.seen.isEmpty());
    EXPECT_EQ(filmy.SQL(), sql);
    EXPECT_EQ(filmy.RecNo(), radek);
}

// At the size it opens with, every figure reads whole and every grid's count column shows.
TEST_F(OknoStatistik, FiguresAndCountsReadWholeAtTheOpeningSize)
{
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    CatalogueFixture::exec(c.path, {R"(UPDATE Seznam SET Zanr = "Dobrodružný, Rodinný", Cena_media = 1234.5)"});
    c.open();
    otevrit([&](TFormStatistiky &f) {
        // Compared again at the end: if a page made the window grow, its texts would fit for the
        // wrong reason.
        const QSize opening = f.size();
        const auto inWindow = [&](QWidget *w) { return QRect(w->mapTo(&f, QPoint()), w->size()); };
        // The handler switches the page without the timer's delay, and processEvents lets the
        // layout settle, so that the sizes measured next belong to the page shown.
        const auto show = [&](QWidget *section, QListWidget *list, int row) {
            f.TabControlStatistiky->setCurrentWidget(section);
            list->setCurrentRow(row);
            f.TimerStatistikyTimer();
            QCoreApplication::processEvents();
        };
        const auto labelsRead = [&](QWidget *page) {
            for (QLabel *l : page->findChildren<QLabel *>()) {
                if (l->text().isEmpty())
                    continue;
                // Measures the text with the label's own font, alignment and wrapping inside its
                // present area. A result wider or higher than that area means the text is cut off
                // on screen.
                const QRect need = QFontMetrics(l->font()).boundingRect(
                    l->contentsRect(), int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text());
                const std::string what = l->objectName().toStdString() + ": " + l->text().toStdString();
                EXPECT_LE(need.width(), l->contentsRect().width()) << what;
                EXPECT_LE(need.height(), l->contentsRect().height()) << what;
                EXPECT_TRUE(f.rect().contains(inWindow(l))) << what;
            }
        };
        f.TabControlStatistiky->setCurrentWidget(f.TabSheetDatabaze);
        QCoreApplication::processEvents();
        labelsRead(f.TabSheetDatabaze);
        show(f.TabSheetFilmy, f.ListBoxStatistikyFilmy, 0);
        // 1 234,50 is eight characters long with its no-break space, so left(8) drops whatever
        // follows the number.
        EXPECT_EQ(f.Label("LabelPrumernaCenaMediaBez0NO")->text().left(8), QStringLiteral("1\u00A0234,50"));
        labelsRead(f.TabControlStatistikyFilmy->currentWidget());
        show(f.TabSheetKnihy, f.ListBoxStatistikyKnihy, 0);
        labelsRead(f.TabControlStatistikyKnihy->currentWidget());
        // The row has to be the one whose page holds the grid, such as row 2 of the film list for
        // GridZanr; the isVisible check catches a pair that does not match.
        for (auto [list, row, grid] : {std::tuple{f.ListBoxStatistikyFilmy, 2, "GridZanr"},
                                       {f.ListBoxStatistikyFilmy, 7, "GridNejpujcovanejsi"},
                                       {f.ListBoxStatistikyKnihy, 2, "GridZanrKnihy"},
                                       {f.ListBoxStatistikyKnihy, 6, "GridNejpujcovanejsiKnihy"}}) {
            show(list == f.ListBoxStatistikyFilmy ? f.TabSheetFilmy : f.TabSheetKnihy, list, row);
            QTableView *g = f.Grid(QLatin1String(grid));
            ASSERT_TRUE(g->isVisible()) << grid;
            // The right edge of column 2 is its position in the viewport plus its width. Beyond
            // the viewport's width, part of the counts would be out of sight.
            const int right = g->horizontalHeader()->sectionViewportPosition(2) + g->horizontalHeader()->sectionSize(2);
            EXPECT_LE(right, g->viewport()->width()) << grid << ": the count column is cut";
            EXPECT_TRUE(f.rect().contains(inWindow(g))) << grid;
        }
        EXPECT_EQ(f.size(), opening);
    });
}

TEST_F(OknoStatistik, ShowsAtOnceWithItsProgressAndFillsWhileTheWindowStaysFree)
{
    c.open();
    otevrit(
        [&](TFormStatistiky &f) {
            // Shown before a figure is there: the progress window runs, the grids are empty.
            EXPECT_TRUE(f.isVisible());
            // Had the count ended already, the checks that follow would mean nothing, hence the
            // ASSERT.
            ASSERT_TRUE(f.Pocita());
            EXPECT_TRUE(f.Status->isVisible());
            // The progress is part of the window, within its area, so no window can cover it.
            EXPECT_EQ(f.Status->window(), &f);
            // Applies a pending layout now, so that Status has its real position before it is
            // compared with the window's area.
            f.layout()->activate();
            EXPECT_TRUE(f.rect().contains(QRect(f.Status->mapTo(&f, QPoint()), f.Status->size())));
            EXPECT_TRUE(f.Status->ProgressBarStatus->isVisible());
            EXPECT_TRUE(f.Label("LabelPocetFilmuNO")->text().isEmpty());
            EXPECT_EQ(radky(f, "GridNejpujcovanejsi"), 0);
            // The page lists work meanwhile.
            f.TabControlStatistiky->setCurrentWidget(f.TabSheetFilmy);
            f.ListBoxStatistikyFilmy->setCurrentRow(2);
            f.TimerStatistikyTimer();
            EXPECT_EQ(f.TabControlStatistikyFilmy->currentWidget()->objectName(), "TabSheetZanr");

            // The wait runs the event loop, in which the results reach the window; what is checked
            // above it is the state before them, what is checked below the state after.
            QSignalSpy spocteno(&f, &TFormStatistiky::Spocteno);
            ASSERT_TRUE(spocteno.wait(20000));
            EXPECT_FALSE(f.Pocita());
            EXPECT_FALSE(f.Status->isVisible());
            EXPECT_EQ(f.Label("LabelPocetFilmuNO")->text(), QString::number(CatalogueFixture::Films));
            EXPECT_EQ(radky(f, "GridNejpujcovanejsi"), CatalogueFixture::Films);
            EXPECT_EQ(f.GridCiselnikyKnihy->rowCount(), 20);
        },
        false);
    EXPECT_TRUE(dialogs.seen.isEmpty());
}

TEST_F(OknoStatistik, ClosingStopsTheWorkAndNothingArrivesAfterwards)
{
    c.open();
    otevrit(
        [&](TFormStatistiky &f) {
            ASSERT_TRUE(f.Pocita());
            QSignalSpy spocteno(&f, &TFormStatistiky::Spocteno);
            // Pressed while the count is running. Pocita must be false right afterwards, with no
            // waiting in the test, so closing itself has to end the work.
            QTest::keyClick(&f, Qt::Key_Escape);
            EXPECT_FALSE(f.isVisible());
            EXPECT_FALSE(f.Pocita()) << "the work is stopped and waited for";
            EXPECT_FALSE(f.Status->isVisible());
            // Whatever the work posted before it stopped is dropped.
            QTest::qWait(50);
            // By now the 50 ms have given queued events time to arrive; no signal and a label
            // still empty show that late results were discarded.
            EXPECT_TRUE(spocteno.isEmpty());
            EXPECT_TRUE(f.Label("LabelPocetFilmuNO")->text().isEmpty());
        },
        false);
    EXPECT_TRUE(dialogs.seen.isEmpty());
    // The catalogue is free and the window can run again.
    CatalogueFixture::exec(c.path, {"UPDATE Seznam SET Zanr = 'Western'"});
    otevrit([&](TFormStatistiky &f) {
        EXPECT_EQ(f.Grid("GridZanr")->model()->index(0, 0).data().toString(), "Western");
    });
}

TEST_F(OknoStatistik, AFailingQueryIsReportedAndLeavesNothingBehind)
{
    // Opened before the table goes, so that the failure comes from the statistics and not from
    // opening the catalogue.
    c.open();
    // Another program takes a code list away while the catalogue is open.
    CatalogueFixture::exec(c.path, {"DROP TABLE Ciselnik_Kamera"});
    otevrit([&](TFormStatistiky &f) {
        ASSERT_EQ(dialogs.seen.size(), 1);
        EXPECT_TRUE(dialogs.seen[0].text.contains("Ciselnik_Kamera")) << dialogs.seen[0].text.toStdString();
        EXPECT_FALSE(f.Status->isVisible());
        // One failing query leaves the whole window empty: neither the film count nor the genre
        // rows appear, although the dropped table is the one for cameras.
        EXPECT_TRUE(f.Label("LabelPocetFilmuNO")->text().isEmpty());
        EXPECT_EQ(radky(f, "GridZanr"), 0);
        // Controls switched off for the count must be on again after a failure too, because the
        // main query outlives this window.
        EXPECT_FALSE(c.dm().ADOQueryDatabaze.ControlsDisabled());
    });
}

TEST_F(OknoStatistik, WithoutACatalogueOnlyTheUnitsShow)
{
    // There is no c.open() before this, so nothing is counted and otevrit has no signal to wait
    // for.
    otevrit([&](TFormStatistiky &f) {
        EXPECT_EQ(f.Status, nullptr) << "no progress window";
        EXPECT_TRUE(f.Label("LabelPocetFilmuNO")->text().isEmpty());
        EXPECT_TRUE(f.Label("LabelDatum")->text().isEmpty());
        // The unit in brackets stands alone here, with no figure in front of it.
        EXPECT_TRUE(f.Label("LabelPrumernaCenaMediaBez0NO")->text().startsWith("  ("));
        EXPECT_EQ(f.Label("LabelVerzeDatabaze")->text(), Texty::text(u"FORMSTATISTIKY", u"LabelVerzeDatabaze"));
        EXPECT_EQ(radky(f, "GridZanr"), 0);
        EXPECT_TRUE(dialogs.seen.isEmpty());
    });
}

}  // namespace
