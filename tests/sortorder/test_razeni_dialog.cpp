/*
 * Drives the sort dialog without a user. The fixture swaps the services that name the active list,
 * tell whether a catalogue is open and reopen a list, so a test sets plain members, calls the
 * dialog's handlers, then compares the global StavDotazu, the recorded message boxes and the
 * recorded reopen calls. StavDotazu and the services are global, so the fixture holds a
 * DefaultSortState that sets both before a test and restores them after it. The two tests at the
 * end work without the fixture, against real tabs and the real main window, and put the default
 * services back themselves.
 */
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DefaultSortState.h"
#include "common/TaskDialogRecorder.h"
#include "database/Razeni.h"
#include "databasewindows/uRazeniDatabaze.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"

namespace {

// Drives the dialog through its handlers with the list state, the main window
// and the data module replaced by plain values.
class SortDialog : public ::testing::Test {
protected:
    // The texts are global and loaded once for the suite. Most expectations ask Texty for the text
    // they want, so they hold for whatever wording the language file has.
    static void SetUpTestSuite() { Texty::NacistJazyk(Texty::languageFilePath("czech.ini")); }
    void SetUp() override
    {
        // The lambdas read the fixture's members when they are called, so a test can still change
        // aktivni, otevren or chybaOtevreni after SetUp. They hold this and must not be called
        // once the fixture is gone; the destructor of state puts the default services back.
        RazeniSluzby().aktivniSeznam = [this] { return aktivni; };
        RazeniSluzby().katalogOtevren = [this] { return otevren; };
        // The returned string is the error text: empty means the list was reopened, anything else
        // is a failure the dialog has to show.
        RazeniSluzby().otevritSeznam = [this](Seznam s, const QString &sql) {
            otevreno.append({s, sql});
            return chybaOtevreni;
        };
    }

    std::unique_ptr<TFormRazeniDatabaze> open()
    {
        // The dialog takes the active list and the stored pairs while it is being shown, so a test
        // sets aktivni and StavDotazu before it calls open().
        auto d = std::make_unique<TFormRazeniDatabaze>();
        d->Preloz();
        d->show();   // runs FormShow
        return d;
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test then runs on
    // with the combo unchanged, and the message names the column that was not found.
    static void pick(QComboBox *c, const QString &text)
    {
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
    }
    static void pickList(TFormRazeniDatabaze &d, Seznam s)
    {
        d.ComboBoxRazeniTabulka1->setCurrentIndex(IndexSeznamu(s));
        // The handler is called directly, so the rows are refilled without the test depending on
        // which signal of the combo the dialog listens to.
        d.ComboBoxRazeniTabulka1Change();
    }
    // A combo with nothing chosen gives an empty text, so a row that is off and a row that is on
    // without a column look the same here. Tests that care about the difference ask RadekZapnut as
    // well.
    static QStringList columnTexts(const TFormRazeniDatabaze &d)
    {
        QStringList l;
        for (QComboBox *c : d.ComboBoxRazeniSloupec)
            l << c->currentText();
        return l;
    }

    // Built before SetUp runs, so its reset of the services comes first and does not wipe out the
    // replacements. Being the first member it is also destroyed last.
    DefaultSortState state;
    TaskDialogRecorder dialogs;
    int aktivni = IndexSeznamu(Seznam::Filmy);
    bool otevren = true;
    QString chybaOtevreni;
    // One entry for each reopen call, in call order, with the list and the full SQL; empty means
    // that the dialog never asked for a reopen.
    QList<std::pair<Seznam, QString>> otevreno;
};

TEST_F(SortDialog, TextsComeFromTheLanguage)
{
    auto d = open();
    EXPECT_EQ(d->windowTitle(), Texty::text(u"FORMRAZENIDATABAZE", u"FormRazeniDatabaze"));
    // The array counts from 0 and the keys from 1, so label 5 belongs to LabelPole6.
    EXPECT_EQ(d->LabelPole[5]->text(), Texty::text(u"FORMRAZENIDATABAZE", u"LabelPole6"));
    EXPECT_EQ(d->ComboBoxRazeniTabulka1->itemText(5), Texty::text(u"MAINFORM", u"TabSheetKnihy"));
    EXPECT_EQ(d->ComboBoxRazeni[3]->itemText(1), Texty::str(u"sSestupne"));
    // Without a language file a text falls back to its key, and the comparisons above would pass
    // on both sides being equally untranslated. This line rules that out.
    EXPECT_NE(d->windowTitle(), "FormRazeniDatabaze") << "czech.ini is loaded";
}

TEST_F(SortDialog, ShowPreselectsTheActiveListAndOffersItsGridColumns)
{
    // The numbers are the columns offered for sorting, which can be fewer than the grid has: the
    // picture column Obal, for one, must not be offered. The tab test further down works the count
    // out from the grid itself.
    const struct { Seznam s; int columns; } cases[] = {
        {Seznam::Filmy, 55}, {Seznam::Knihy, 65}, {Seznam::Herci, 7}, {Seznam::Kontakty, 21},
    };
    for (const auto &c : cases) {
        aktivni = IndexSeznamu(c.s);
        auto d = open();
        EXPECT_EQ(d->ComboBoxRazeniTabulka1->count(), PocetSeznamu);
        EXPECT_EQ(d->ComboBoxRazeniTabulka1->currentIndex(), IndexSeznamu(c.s));
        EXPECT_EQ(d->ComboBoxRazeniSloupec[0]->count(), c.columns) << Popis(c.s).tabulka;
        // Index 5 is row 6, which is off at this point; its combo is filled all the same, so
        // turning a row on only needs a choice.
        EXPECT_EQ(d->ComboBoxRazeniSloupec[5]->count(), c.columns);
        EXPECT_EQ(d->ComboBoxRazeniSloupec[0]->currentText(), Popis(c.s).vychoziRazeni);
        EXPECT_EQ(d->ComboBoxRazeniSloupec[0]->findText("Obal"), -1);
        EXPECT_TRUE(d->RadekZapnut(1));
        // RadekZapnut counts rows from 1, while the combo arrays count from 0.
        for (int r = 2; r <= 6; ++r)
            EXPECT_FALSE(d->RadekZapnut(r));
    }
}

TEST_F(SortDialog, RowsShowTheStoredPairsWithGaps)
{
    aktivni = IndexSeznamu(Seznam::Kontakty);
    // Pairs keep their position: Mesto is pair 3 and appears in row 3 although row 2 is off. The
    // direction decides whether a row is on, so Jmeno without one is not shown, while Neni, which
    // has a direction but matches no column, gives a row with index -1. Pairs not listed here are
    // empty.
    StavDotazu[Seznam::Kontakty].PoleRazeni = {PolozkaRazeni{"Prijmeni", "ASC"}, PolozkaRazeni{"Jmeno", ""},
                                               PolozkaRazeni{"Mesto", "DESC"}, PolozkaRazeni{"Neni", "ASC"}};
    auto d = open();
    EXPECT_EQ(columnTexts(*d), (QStringList{"Prijmeni", "", "Mesto", "", "", ""}));
    EXPECT_EQ(d->ComboBoxRazeni[0]->currentIndex(), 0);
    EXPECT_EQ(d->ComboBoxRazeni[2]->currentIndex(), 1);
    EXPECT_TRUE(d->RadekZapnut(1));
    EXPECT_FALSE(d->RadekZapnut(2)) << "a pair without direction shows no row";
    EXPECT_TRUE(d->RadekZapnut(3));
    EXPECT_TRUE(d->RadekZapnut(4)) << "a field that names no column: row on, nothing chosen";
    EXPECT_EQ(d->ComboBoxRazeniSloupec[3]->currentIndex(), -1);
    EXPECT_FALSE(d->RadekZapnut(5));
}

TEST_F(SortDialog, ApplyStoresThePairsAndTheClauseAndReopensTheList)
{
    aktivni = IndexSeznamu(Seznam::Kontakty);
    // Pair 0 already holds Prijmeni ASC from DefaultSortState, so the dialog opens with two rows
    // on.
    StavDotazu[Seznam::Kontakty].PoleRazeni[1] = {"Mesto", "ASC"};
    StavDotazu[Seznam::Kontakty].FiltrPanelu = "(Mesto = \"Brno\")";
    auto d = open();
    ASSERT_TRUE(d->RadekZapnut(2));
    d->SpeedButton22Click();          // only row 1 remains
    d->ComboBoxRazeni[0]->setCurrentIndex(1);
    d->ButtonPouzitClick();

    const StavSeznamu &k = StavDotazu[Seznam::Kontakty];
    EXPECT_EQ(k.PoleRazeni[0], (PolozkaRazeni{"Prijmeni", "DESC"}));
    // The pair of the removed row has to be overwritten with an empty one; a leftover Mesto would
    // turn row 2 on again the next time the dialog is shown.
    for (int i = 1; i < PocetPoliRazeni; ++i)
        EXPECT_EQ(k.PoleRazeni[i], PolozkaRazeni{});
    EXPECT_EQ(k.KlauzuleRazeni, " ORDER BY Prijmeni DESC");
    ASSERT_EQ(otevreno.size(), 1);
    EXPECT_EQ(otevreno[0].first, Seznam::Kontakty);
    // The statement joins three parts: the table, the stored panel filter as WHERE and the new
    // clause. Sorting must not lose the filter that is in force.
    EXPECT_EQ(otevreno[0].second, "SELECT * FROM Kontakty WHERE (Mesto = \"Brno\") ORDER BY Prijmeni DESC");
    EXPECT_TRUE(dialogs.seen.isEmpty());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(SortDialog, ApplyWithSeveralRowsAndAnotherListChosen)
{
    auto d = open();                      // films preselected
    pickList(*d, Seznam::Knihy);
    // Choosing another list fills the rows from that list's own stored pairs, here the default
    // book column.
    EXPECT_EQ(d->ComboBoxRazeniSloupec[0]->currentText(), "Nazev_knihy");
    d->SpeedButton1Click();
    EXPECT_TRUE(d->RadekZapnut(2));
    pick(d->ComboBoxRazeniSloupec[1], "Rok_vydani");
    d->ComboBoxRazeni[1]->setCurrentIndex(1);
    d->SpeedButton2Click();
    // The direction of row 3 is left alone, and the clause below ends in "Autor ASC": a row that
    // has just been turned on starts as ascending.
    pick(d->ComboBoxRazeniSloupec[2], "Autor");
    d->ButtonPouzitClick();
    EXPECT_EQ(StavDotazu[Seznam::Knihy].KlauzuleRazeni, " ORDER BY Nazev_knihy ASC, Rok_vydani DESC, Autor ASC");
    EXPECT_EQ(StavDotazu[Seznam::Filmy].KlauzuleRazeni, " ORDER BY Nazev_filmu ASC") << "other lists untouched";
    ASSERT_EQ(otevreno.size(), 1);
    EXPECT_EQ(otevreno[0].second, "SELECT * FROM SeznamKnih ORDER BY Nazev_knihy ASC, Rok_vydani DESC, Autor ASC");
}

TEST_F(SortDialog, DuplicateColumnIsRefusedAndNothingIsStored)
{
    const TStavDotazu before = StavDotazu;
    auto d = open();
    d->SpeedButton1Click();
    // Row 1 already holds Nazev_filmu as the default column, so this makes rows 1 and 2 equal.
    pick(d->ComboBoxRazeniSloupec[1], "Nazev_filmu");
    d->ButtonPouzitClick();
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::Warning);
    EXPECT_EQ(dialogs.seen[0].title, Texty::str(u"sVarovani"));
    EXPECT_EQ(dialogs.seen[0].text, Texty::str(u"sStejnePoleNesmiBytPouzitoVicekrat"));
    EXPECT_FALSE(dialogs.seen[0].text.isEmpty());
    EXPECT_TRUE(dialogs.seen[0].buttons.isEmpty()) << "one OK button";
    // The check has to come before any storing. Pairs and clause are compared separately, because
    // the clause is a stored text of its own and could change without the pairs.
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PoleRazeni, before[Seznam::Filmy].PoleRazeni);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].KlauzuleRazeni, before[Seznam::Filmy].KlauzuleRazeni);
    EXPECT_TRUE(otevreno.isEmpty());
    EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
    EXPECT_EQ(columnTexts(*d)[1], "Nazev_filmu") << "the rows stay as they are";
}

TEST_F(SortDialog, CancelAfterResetStoresNothing)
{
    StavDotazu[Seznam::Filmy].PoleRazeni = {PolozkaRazeni{"Rok_vydani", "DESC"}, PolozkaRazeni{"Nazev_filmu", "ASC"}};
    // Assigning PoleRazeni does not touch the clause; SestavitRazeni builds it from the pairs.
    // Without the call the snapshot would hold a clause that does not match them.
    SestavitRazeni(Seznam::Filmy);
    StavDotazu[Seznam::Kontakty].PoleRazeni = {PolozkaRazeni{"Mesto", "DESC"}};
    SestavitRazeni(Seznam::Kontakty);
    const TStavDotazu before = StavDotazu;

    auto d = open();
    // Reset changes only the rows on the screen, not StavDotazu. That is why films, chosen again
    // further down, come back with index 1, the stored DESC, instead of the ascending default.
    d->ButtonPuvodniClick();
    EXPECT_EQ(columnTexts(*d), (QStringList{"Nazev_filmu", "", "", "", "", ""}));
    EXPECT_EQ(d->ComboBoxRazeni[0]->currentIndex(), 0);
    EXPECT_FALSE(d->RadekZapnut(2));
    pickList(*d, Seznam::Kontakty);
    d->ButtonPuvodniClick();
    EXPECT_EQ(columnTexts(*d), (QStringList{"Prijmeni", "", "", "", "", ""}));
    pickList(*d, Seznam::Filmy);
    EXPECT_EQ(d->ComboBoxRazeni[0]->currentIndex(), 1) << "films rows still show the stored pairs";
    d->ButtonStornoClick();

    EXPECT_EQ(d->result(), QDialog::Rejected);
    for (int i = 0; i < PocetSeznamu; ++i) {
        const Seznam s = SeznamPodleIndexu(i);
        EXPECT_EQ(StavDotazu[s].PoleRazeni, before[s].PoleRazeni) << Popis(s).tabulka;
        EXPECT_EQ(StavDotazu[s].KlauzuleRazeni, before[s].KlauzuleRazeni);
    }
    EXPECT_TRUE(otevreno.isEmpty());
}

TEST_F(SortDialog, ResetThenApplyGivesTheDefaultOrderAlone)
{
    aktivni = IndexSeznamu(Seznam::Pujceni);
    // Datum_vraceni, the default column, is stored in pair 2. Reset puts it into row 1 and turns
    // row 2 off; if rows that are off took part in the duplicate check, the two would clash and
    // Apply would be refused.
    StavDotazu[Seznam::Pujceni].PoleRazeni = {PolozkaRazeni{"Prijmeni", "DESC"}, PolozkaRazeni{"Datum_vraceni", "DESC"}};
    auto d = open();
    d->ButtonPuvodniClick();
    d->ButtonPouzitClick();
    EXPECT_TRUE(dialogs.seen.isEmpty()) << "no duplicate from the rows turned off";
    EXPECT_EQ(StavDotazu[Seznam::Pujceni].KlauzuleRazeni, " ORDER BY Datum_vraceni ASC");
    EXPECT_EQ(StavDotazu[Seznam::Pujceni].PoleRazeni[1], PolozkaRazeni{});
}

TEST_F(SortDialog, EscapeStoresNothing)
{
    const TStavDotazu before = StavDotazu;
    auto d = open();
    pick(d->ComboBoxRazeniSloupec[0], "Rok_vydani");
    // Sends a real key press instead of calling a handler, so this covers the way QDialog itself
    // closes on Escape.
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PoleRazeni, before[Seznam::Filmy].PoleRazeni);
}

TEST_F(SortDialog, NoCatalogueOpenStoresWithoutReopening)
{
    otevren = false;
    auto d = open();
    pick(d->ComboBoxRazeniSloupec[0], "Rok_vydani");
    d->ButtonPouzitClick();
    // The order is stored even though there is nothing to reopen, and the dialog still ends as
    // accepted.
    EXPECT_EQ(StavDotazu[Seznam::Filmy].KlauzuleRazeni, " ORDER BY Rok_vydani ASC");
    EXPECT_TRUE(otevreno.isEmpty());
    EXPECT_TRUE(dialogs.seen.isEmpty());
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(SortDialog, ReopenFailureIsShownAndTheDialogStaysOpen)
{
    chybaOtevreni = "no such column";
    auto d = open();
    pick(d->ComboBoxRazeniSloupec[0], "Rok_vydani");
    d->ButtonPouzitClick();
    // Storing comes before reopening and is not undone when the reopen fails. The user sees the
    // service's error text as it is, and the dialog stays open for another choice.
    EXPECT_EQ(StavDotazu[Seznam::Filmy].KlauzuleRazeni, " ORDER BY Rok_vydani ASC") << "already stored";
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::Error);
    EXPECT_EQ(dialogs.seen[0].text, "no such column");
    EXPECT_TRUE(d->isVisible());
}

TEST_F(SortDialog, MusicTabSelectsNoListAndApplyDoesNothing)
{
    // -1 stands for a tab without a sortable list. Both buttons must then return without using the
    // index, since no list belongs to it.
    aktivni = -1;
    const TStavDotazu before = StavDotazu;
    auto d = open();
    EXPECT_EQ(d->ComboBoxRazeniTabulka1->currentIndex(), -1);
    EXPECT_EQ(d->ComboBoxRazeniSloupec[0]->count(), 0);
    d->ButtonPouzitClick();
    d->ButtonPuvodniClick();
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(otevreno.isEmpty());
    for (int i = 0; i < PocetSeznamu; ++i)
        EXPECT_EQ(StavDotazu.seznamy[i].PoleRazeni, before.seznamy[i].PoleRazeni);
}

TEST_F(SortDialog, RemovingARowMovesTheRowsBelowUp)
{
    aktivni = IndexSeznamu(Seznam::Kontakty);
    StavDotazu[Seznam::Kontakty].PoleRazeni = {PolozkaRazeni{"Prijmeni", "ASC"}, PolozkaRazeni{"Jmeno", "ASC"},
                                               PolozkaRazeni{"Mesto", "DESC"}, PolozkaRazeni{"Cislo", "ASC"}};
    auto d = open();
    // Column and direction move up together: Mesto DESC goes from row 3 to row 2 and Cislo ASC
    // from row 4 to row 3, which leaves row 4 off.
    d->SpeedButton22Click();
    EXPECT_EQ(columnTexts(*d), (QStringList{"Prijmeni", "Mesto", "Cislo", "", "", ""}));
    EXPECT_EQ(d->ComboBoxRazeni[1]->currentIndex(), 1);
    EXPECT_EQ(d->ComboBoxRazeni[2]->currentIndex(), 0);
    EXPECT_TRUE(d->RadekZapnut(2));
    EXPECT_TRUE(d->RadekZapnut(3));
    EXPECT_FALSE(d->RadekZapnut(4));
    d->ButtonPouzitClick();
    EXPECT_EQ(StavDotazu[Seznam::Kontakty].KlauzuleRazeni, " ORDER BY Prijmeni ASC, Mesto DESC, Cislo ASC");
}

TEST_F(SortDialog, AFirstRowThatDoesNotCountLeavesPairOneEmpty)
{
    auto d = open();
    d->SpeedButton1Click();
    pick(d->ComboBoxRazeniSloupec[1], "Rok_vydani");
    // The row stays on but names no column, so it does not count. Its pair is stored empty,
    // Rok_vydani stays in pair 2 and is not moved up, and the clause skips the gap without a stray
    // comma.
    d->ComboBoxRazeniSloupec[0]->setCurrentIndex(-1);
    d->ButtonPouzitClick();
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PoleRazeni[0], PolozkaRazeni{});
    EXPECT_EQ(StavDotazu[Seznam::Filmy].KlauzuleRazeni, " ORDER BY Rok_vydani ASC");
    ASSERT_EQ(otevreno.size(), 1);
    EXPECT_EQ(otevreno[0].second, "SELECT * FROM Seznam ORDER BY Rok_vydani ASC");
}

TEST_F(SortDialog, TheLauncherHoldsTheReferenceWhileShown)
{
    bool seen = false;
    // The launcher returns only after the dialog has closed, so the timer is queued first and
    // fires inside the dialog's event loop. It has to close the dialog, or the call below would
    // never come back.
    QTimer::singleShot(0, [&] {
        seen = FormRazeniDatabaze != nullptr && FormRazeniDatabaze->isVisible();
        if (FormRazeniDatabaze)
            FormRazeniDatabaze->ButtonStornoClick();
    });
    ZobrazitRazeniDatabaze(nullptr);
    EXPECT_TRUE(seen);
    EXPECT_EQ(FormRazeniDatabaze, nullptr);
}

} // namespace

#include <QTabWidget>
#include <QWidget>

#include "mainwindow/ListViews.h"

namespace {

TEST(SortDialogWindow, PreselectsTheListOfTheMainWindowTabs)
{
    QWidget window;
    ListViews views(&window);
    PripojitRazeniKOknu(&views);
    struct Case { QWidget *main; QTabWidget *sub; QWidget *page; int list; };
    // The detail and presentation pages count as the list they belong to, while the actor and
    // author pages have lists of their own. A null sub means that the main tab alone decides.
    const Case cases[] = {
        {views.TabItemFilmy, views.TabControlFilmy, views.TabItemDatabaze, IndexSeznamu(Seznam::Filmy)},
        {views.TabItemFilmy, views.TabControlFilmy, views.TabItemDetail, IndexSeznamu(Seznam::Filmy)},
        {views.TabItemFilmy, views.TabControlFilmy, views.TabItemHerci, IndexSeznamu(Seznam::Herci)},
        {views.TabItemKnihy, views.TabControlKnihy, views.TabItemPrezentaceKnihy, IndexSeznamu(Seznam::Knihy)},
        {views.TabItemKnihy, views.TabControlKnihy, views.TabItemAutori, IndexSeznamu(Seznam::Autori)},
        {views.TabItemKontakty, nullptr, nullptr, IndexSeznamu(Seznam::Kontakty)},
        {views.TabItemPujceni, nullptr, nullptr, IndexSeznamu(Seznam::Pujceni)},
        {views.TabItemRezervace, nullptr, nullptr, IndexSeznamu(Seznam::Rezervace)},
        {views.TabItemHudba, nullptr, nullptr, -1},
    };
    for (const Case &c : cases) {
        views.TabControlHlavni->setCurrentWidget(c.main);
        if (c.sub)
            c.sub->setCurrentWidget(c.page);
        // A new dialog for each case, because the list is preselected when the dialog is shown.
        TFormRazeniDatabaze d;
        d.show();
        EXPECT_EQ(d.ComboBoxRazeniTabulka1->currentIndex(), c.list) << c.list;
        // Skipped for -1, which SeznamPodleIndexu cannot turn into a list. Lists with priznaky
        // have three grid columns that are not offered for sorting.
        if (c.list >= 0)
            EXPECT_EQ(d.ComboBoxRazeniSloupec[0]->count(),
                      views.Mrizka(SeznamPodleIndexu(c.list))->pocetSloupcu()
                          - (Popis(SeznamPodleIndexu(c.list)).priznaky ? 3 : 0));
    }
    // The services still refer to views, which is destroyed when this test ends.
    ObnovitVychoziSluzbyRazeni();
}

} // namespace

#include "mainwindow/uMainForm.h"

namespace {

TEST(SortDialogWindow, TheMainWindowCommandOpensItOnTheShownList)
{
    // Answers message boxes raised while the main window is starting or closing, as nobody is
    // there to click. The inner block destroys the form before the hook is cleared.
    TaskDialogTest::setHook([](const TaskDialogRequest &) { return 101; });
    {
        TmainForm form;
        form.FormCreate();
        QAction *a = form.findChild<QAction *>("aRazeniDatabaze");
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isEnabled());
        form.Views->TabControlHlavni->setCurrentWidget(form.Views->TabItemKontakty);
        // -1 is a valid answer meaning no list, so -2 is what remains if the dialog never opened.
        int preselected = -2;
        QTimer::singleShot(0, [&] {
            if (!FormRazeniDatabaze)
                return;
            preselected = FormRazeniDatabaze->ComboBoxRazeniTabulka1->currentIndex();
            FormRazeniDatabaze->ButtonStornoClick();
        });
        a->trigger();
        EXPECT_EQ(preselected, IndexSeznamu(Seznam::Kontakty));
        EXPECT_EQ(FormRazeniDatabaze, nullptr);
    }
    TaskDialogTest::clearHook();
    ObnovitVychoziSluzbyRazeni();
}

} // namespace
