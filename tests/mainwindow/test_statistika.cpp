/*
 * Tests the statistics panel of the main window on a real catalogue file: which figures it fills,
 * when it counts and when it has to stay empty. The fixture writes extra films over a connection
 * of its own, opens the catalogue and then calls the panel's timer slot by hand. The count works
 * in a thread and reports through the signal statistikaSpoctena, which raises behy, so a test
 * waits on behy before it reads a label. Nastaveni, Editace, Databaze and DM are global state
 * shared by the window, the fixture and the tests.
 */
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TaskDialogRecorder.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "editing/Shots.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/GridNahledu.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uStatus.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

// The catalogue is declared before the window and so is built first. TearDown drops them in the
// opposite order.
struct PanelStatistiky : ::testing::Test, FreshUser {
    TaskDialogRecorder dialogs;
    std::unique_ptr<CatalogueFixture> c = std::make_unique<CatalogueFixture>();
    std::unique_ptr<TmainForm> form = std::make_unique<TmainForm>();
    // Counts that have finished and reported, not those asked for: a count that was replaced or
    // cut off leaves it unchanged.
    int behy = 0;

    void SetUp() override
    {
        // A raw pointer to the window held here, so it has to be set again whenever a new window
        // is made.
        DM->HlavniOkno = form.get();
        Nastaveni.KontrolovatAktualizace = false;   // no update check from a shown window
        // No context object is given: the connection ends with the window, and the fixture it
        // captures lives longer than that.
        QObject::connect(form.get(), &TmainForm::statistikaSpoctena, [this] { ++behy; });
    }
    void TearDown() override
    {
        // The window goes first, because its destruction waits for a count still running, and that
        // count reads the catalogue.
        form.reset();
        c.reset();
    }
    // Films added in one transaction, then the catalogue opened.
    void otevrit(int dalsichFilmu = 0)
    {
        // Separate from the data module's connection and closed before c->open(), so the lists
        // first see the file with the films already in it.
        db::Connection spojeni;
        spojeni.setConnectionString(Databaze::RetezecPripojeni(c->path));
        spojeni.Open();
        spojeni.BeginTrans();
        // Each added film has one disc and the sample films add none, so the disc total equals
        // dalsichFilmu; the test with a thousand films relies on it.
        for (int i = 0; i < dalsichFilmu; ++i)
            spojeni.Execute(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Pocet_disku) VALUES (\"F%1\", 1)").arg(i));
        spojeni.CommitTrans();
        spojeni.Close();
        c->open();
    }
    QString text(const char *label) const { return form->Label(QLatin1String(label))->text(); }
    // The count runs on a thread of its own; its figures arrive through the event loop.
    bool spocitano(int behu = 1) { return QTest::qWaitFor([&] { return behy >= behu; }, 10000); }
    // The assertion leaves only this helper: after a timeout the calling test goes on to its own
    // checks.
    void spocitat()
    {
        // Taken before the request, so an earlier count cannot satisfy the wait: with behy at 1
        // the wait is for 2.
        const int pred = behy;
        form->TimerStatistikaTimer();
        ASSERT_TRUE(spocitano(pred + 1));
    }
};

TEST_F(PanelStatistiky, FillsTheFiguresAndShowsAMissingBackupInRed)
{
    otevrit();
    ASSERT_FALSE(DM->ADOQueryDatabazeKnihy.Active()) << "the books tab is not shown, so its list is not read yet";
    form->Label(QStringLiteral("LabelPocetZobrazenychUdajuNO"))->setText(QStringLiteral("3"));
    spocitat();
    EXPECT_EQ(behy, 1);
    // The two books below were therefore counted without opening their list.
    EXPECT_FALSE(DM->ADOQueryDatabazeKnihy.Active());
    EXPECT_EQ(text("LabelPocetFilmuNO"), "3");
    EXPECT_EQ(text("LabelPocetKnihNO"), "2");
    EXPECT_EQ(text("LabelPujcenoPolozekNO"), "1");
    EXPECT_EQ(text("LabelPocetKontaktuNO"), "2");
    EXPECT_EQ(text("LabelDatabaze"), "Filmy.mdb");
    EXPECT_FALSE(text("LabelDatum").isEmpty());
    EXPECT_EQ(text("LabelPocetZobrazenychUdajuNO"), "3") << "the active list's count is not the computation's";
    EXPECT_EQ(text("LabelPosledniZalohaNO"), Texty::str(u"sNeprovedena"));
    // The warning colour is checked through the dynamic property varovani, not by reading a
    // colour.
    EXPECT_TRUE(form->Label(QStringLiteral("LabelPosledniZalohaNO"))->property("varovani").toBool());
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_TRUE(Editace::RezimEditaceKnihy.isEmpty());
    EXPECT_TRUE(dialogs.seen.isEmpty());

    form->VymazatStatistiku();
    for (QLabel *l : form->LabelyStatistiky)
        if (l->objectName().endsWith("NO") || l->objectName() == "LabelDatabaze" || l->objectName() == "LabelDatum")
            EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
    EXPECT_FALSE(form->Label(QStringLiteral("LabelPosledniZalohaNO"))->property("varovani").toBool());
}

TEST_F(PanelStatistiky, ChangesAndClosingLeaveNoStaleFigures)
{
    Nastaveni.ZobrazitPanelStatistiky = true;
    otevrit();
    spocitat();
    ASSERT_EQ(text("LabelPocetFilmuNO"), "3");
    db::Query &filmy = DM->ADOQueryDatabaze;
    // The delete below is meant for a film that is not lent, so the cursor goes to the first row
    // where Pujceno is false.
    for (filmy.First(); !filmy.Eof() && filmy.FieldByName("Pujceno").AsBoolean(); filmy.Next()) {
    }
    ASSERT_FALSE(filmy.Eof());   // a film that is not lent
    ASSERT_EQ(form->GridNahled->bunky().value(0).toString(), DM->ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString());

    // a delete asks the panel again and the preview shows the row that is current now
    dialogs.answer = 100;
    form->aSmazatZaznam->trigger();
    ASSERT_EQ(DM->ADOQueryDatabaze.RecordCount(), 2) << dialogs.texts().join('|').toStdString();
    // The delete only starts the timer. The old figures stay until the count that follows has
    // finished.
    EXPECT_TRUE(form->TimerStatistika->isActive());
    spocitat();
    EXPECT_EQ(text("LabelPocetFilmuNO"), "2");
    EXPECT_EQ(form->GridNahled->bunky().value(0).toString(), DM->ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString());

    // closing names no file, date or backup any more
    form->aZavritDatabazi->trigger();
    ASSERT_TRUE(Databaze::CestaDatabaze.isEmpty());
    QTest::qWait(30);   // a request still pending finds no catalogue
    for (const char *l : {"LabelDatabaze", "LabelDatum", "LabelPosledniZalohaNO", "LabelPocetFilmuNO"})
        EXPECT_TRUE(text(l).isEmpty()) << l;
}

TEST_F(PanelStatistiky, ThePanelAsShownWithItsLinks)
{
    // The texts have to be loaded before Preloz, which puts them on the window.
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    form->Preloz();
    otevrit();
    form->resize(1000, 700);
    form->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    form->TimerKontrolaAktualizace->stop();
    spocitat();
    EXPECT_EQ(text("LabelPocetFilmu"), Texty::text(u"DPSTATISTIKA", u"LabelPocetFilmu"));
    QLabel *zaloha = form->Label(QStringLiteral("LabelZalohovatDatabazi"));
    QLabel *statistiky = form->Label(QStringLiteral("LabelStatistiky"));
    EXPECT_TRUE(zaloha->isVisible());
    EXPECT_EQ(zaloha->text(), form->aZalohovatDatabazi->text());
    EXPECT_EQ(zaloha->isEnabled(), form->aZalohovatDatabazi->isEnabled());
    EXPECT_EQ(statistiky->text(), form->aStatistiky->text());
    // A link runs its command on a click while the command is enabled (the statistics window
    // opens), and follows the command's state.
    QStringList otevrena;
    // Takes the place of running a dialog: it notes the name and answers at once, so the click
    // does not block in a modal window. It captures a local by reference and must be cleared
    // before the test ends.
    SpusteniDialogu::TestHook = [&](QDialog &d) {
        otevrena << d.objectName();
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(statistiky->isEnabled());
    QTest::mouseClick(statistiky, Qt::LeftButton);
    EXPECT_EQ(otevrena, QStringList{"FormStatistiky"});
    form->aStatistiky->setEnabled(false);
    EXPECT_FALSE(statistiky->isEnabled());
    QTest::mouseClick(statistiky, Qt::LeftButton);
    EXPECT_EQ(otevrena.size(), 1);
    SpusteniDialogu::TestHook = nullptr;
    form->aStatistiky->setEnabled(true);
    EXPECT_FALSE(form->SpeedButtonRefresh->isHidden());
    saveShot(form->dpStatistika, "statistics_panel");
    saveShot(form->PanelStatistiky, "statistics_panel_whole");
    form->close();
}

TEST_F(PanelStatistiky, ProgressWindowFromAThousandFilms)
{
    // The two sizes stand on either side of the limit: 999 films show no progress window, 1000 do.
    for (const int filmu : {999, 1000}) {
        SCOPED_TRACE(filmu);
        // SetUp and TearDown are called by hand to give each size a new catalogue and window. The
        // order is that of the fixture: catalogue, window, counter, then SetUp, which needs the
        // window.
        TearDown();
        c = std::make_unique<CatalogueFixture>();
        form = std::make_unique<TmainForm>();
        behy = 0;
        SetUp();
        otevrit(filmu - CatalogueFixture::Films);
        form->TimerStatistikaTimer();
        // Looked at before the wait lets events through, because the end of the count hides the
        // window again.
        bool zobrazeno = false;
        if (auto *s = form->findChild<TFormStatus *>())
            zobrazeno = s->isVisible() && s->ProgressBarStatusMarq->isVisible();
        ASSERT_TRUE(spocitano());
        EXPECT_EQ(text("LabelPocetFilmuNO"), QString::number(filmu));
        EXPECT_EQ(text("LabelPocetDiskuNO"), QString::number(filmu - CatalogueFixture::Films));
        EXPECT_EQ(zobrazeno, filmu > 999);
        if (auto *s = form->findChild<TFormStatus *>())
            EXPECT_FALSE(s->isVisible()) << "hidden again at the end";
    }
}

TEST_F(PanelStatistiky, ANewerRequestReplacesTheCountRunning)
{
    otevrit();
    // The books list is not read yet, so its figure is counted from the table, as it is now.
    form->TimerStatistikaTimer();
    // The window is not shown in this test, so the count starts within the slot and does not wait
    // for a paint.
    EXPECT_TRUE(form->StatistikaBezi());
    // The first count may or may not see this book, but the second one begins after it and has to
    // give 3.
    CatalogueFixture::exec(c->path, {"INSERT INTO SeznamKnih (Nazev_knihy) VALUES ('Nova')"});
    form->SpeedButtonRefreshClick();
    form->TimerStatistikaTimer();
    ASSERT_TRUE(spocitano());
    EXPECT_EQ(text("LabelPocetKnihNO"), "3");
    // Time for a late result of the replaced count to arrive; it would raise behy to 2.
    QTest::qWait(50);
    EXPECT_EQ(behy, 1) << "the replaced count fills nothing";
    EXPECT_FALSE(form->StatistikaBezi());
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
}

TEST_F(PanelStatistiky, ClosingTheCatalogueOrTheWindowWhileItCountsIsSafe)
{
    otevrit();
    form->TimerStatistikaTimer();
    dialogs.answer = 100;   // yes, close it
    form->aZavritDatabazi->trigger();
    ASSERT_TRUE(Databaze::CestaDatabaze.isEmpty());
    EXPECT_FALSE(form->StatistikaBezi());
    // Lets through whatever the stopped count had already queued; none of it may fill the panel.
    QTest::qWait(50);
    EXPECT_EQ(behy, 0);
    EXPECT_TRUE(text("LabelPocetFilmuNO").isEmpty());
    EXPECT_TRUE(text("LabelDatabaze").isEmpty());

    c->open();
    form->TimerStatistikaTimer();
    form.reset();   // waits for its count
    QTest::qWait(50);
    EXPECT_EQ(behy, 0);
}

TEST_F(PanelStatistiky, CountsOnlyOnceTheWindowIsPainted)
{
    otevrit();
    form->resize(800, 600);
    form->show();
    form->TimerKontrolaAktualizace->stop();
    form->TimerStatistikaTimer();
    EXPECT_FALSE(form->StatistikaBezi()) << "nothing counts before the first paint";
    // The wait runs the event loop, which paints the window and so lets the count begin.
    ASSERT_TRUE(spocitano());
    EXPECT_EQ(text("LabelPocetFilmuNO"), "3");
    form->close();
}

TEST_F(PanelStatistiky, AListThatCannotBeCountedLeavesOnlyItsOwnFiguresEmpty)
{
    otevrit();
    // Dropped after opening, so the missing table is met by the count and not by the opening.
    CatalogueFixture::exec(c->path, {"DROP TABLE SeznamKnih"});
    spocitat();
    EXPECT_EQ(behy, 1);
    EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(text("LabelPocetFilmuNO"), "3");
    EXPECT_EQ(text("LabelPocetKontaktuNO"), "2");
    // The lent items stay empty too, so that figure needs the books table, while films and
    // contacts keep theirs.
    for (const char *l : {"LabelPocetKnihNO", "LabelPujcenoPolozekNO", "LabelPosledniZaznamZalozenKnihyNO"})
        EXPECT_TRUE(text(l).isEmpty()) << l;
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_TRUE(Editace::RezimEditaceKnihy.isEmpty());
}

// In ten-thousandths the price is 9223372036854775807, the largest signed 64-bit number, so the
// 1995000 of the other price no longer fits beside it.
TEST_F(PanelStatistiky, PricesAtTheTopOfTheMoneyRangeLeaveEveryFigure)
{
    // The largest amount a price holds beside Pelíšky's 199.50: the sum is past 64 bits.
    CatalogueFixture::exec(c->path, {"UPDATE Seznam SET Cena_media = 922337203685477.5807 WHERE Cislo_disku = 2"});
    otevrit();
    spocitat();
    EXPECT_TRUE(dialogs.seen.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_EQ(text("LabelPocetFilmuNO"), "3");
    EXPECT_EQ(text("LabelPocetKnihNO"), "2");
    EXPECT_EQ(text("LabelPujcenoPolozekNO"), "1");
    EXPECT_EQ(text("LabelPocetPujceniNO"), "2");
}

TEST_F(PanelStatistiky, WithoutACatalogueOnlyTheModesAreReset)
{
    Editace::RezimEditaceFilmu = "edit";
    // The fixture has made a catalogue file, but otevrit was not called, so the slot finds none
    // open.
    form->TimerStatistikaTimer();
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_TRUE(text("LabelPocetFilmuNO").isEmpty());
}

TEST_F(PanelStatistiky, TheSettingFollowsTheDock)
{
    form->show();
    // A dock in a hidden window is not visible either, so the window has to be up before hiding
    // the dock means anything.
    QCoreApplication::processEvents();
    form->dpStatistika->hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Nastaveni.ZobrazitPanelStatistiky);
    form->dpStatistika->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Nastaveni.ZobrazitPanelStatistiky);
    form->close();
}

}  // namespace
