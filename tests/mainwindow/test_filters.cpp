// The list filters of the main window on a real catalogue: the quick letter bar and the
// cancel commands, composed into each list's query and reopened.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "mainwindow/ProgramValues.h"
#include "platform/IniFile.h"
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "mainwindow/GridState.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "settings/Nastaveni.h"
#include "mainwindow/uMainForm.h"
#include "platform/TaskDialog.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"
#include "queries/DialogyDotazu.h"
#include "queries/uNastaveniRychlehoFiltru.h"
#include "queries/uPodrobnyFiltr.h"
#include "queries/uSQLEdit.h"
#include "editing/Shots.h"
#include <QDockWidget>
#include <QTest>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>
#include <QAbstractItemModel>

namespace {

// The sample catalogue grown with Czech titles, opened behind a main window.
struct Filtry : ::testing::Test {
    // Supplies the path of the settings file that SetUp hands to the program. The tests about
    // saved filters, SQL history and quick filter columns open the same path with IniFile to see
    // what was really written.
    FreshUser user;
    // The database file the tests change through exec(cat.path, ...). A change made while a list
    // is open shows in it only after the list is reopened, which is why such tests call
    // ObnovitSeznam straight afterwards.
    CatalogueFixture cat;
    // Held by pointer because the window must be built in SetUp, after the hook is in place, and
    // destroyed in TearDown at a chosen moment, before the fixture's own members go.
    std::unique_ptr<TmainForm> form;
    // Messages the program raised, in order, collected by the hook in place of a box on screen. A
    // test expecting silence checks that it is empty; one counting messages clears it first.
    QList<TaskDialogRequest> shown;

    // The order matters: rows go in before the catalogue is opened, the hook stands before the
    // window can raise a message, and the list states have their columns and sort order before
    // cat.open().
    void SetUp() override
    {
        // Five films chosen for their first characters: Ch against C, C against Č, a digit and a
        // quote. The doubled quotes in the last literal are SQL escapes, so the stored title is
        // "Uvozovky" film with one quote on each side of the word.
        CatalogueFixture::exec(cat.path, {
            "INSERT INTO Seznam (Nazev_filmu, Priznak) VALUES (\"Chobotnice z II. patra\", \"00000000\")",
            "INSERT INTO Seznam (Nazev_filmu, Priznak) VALUES (\"Cesta do pravěku\", \"00000000\")",
            "INSERT INTO Seznam (Nazev_filmu, Priznak) VALUES (\"Černí baroni\", \"00000000\")",
            "INSERT INTO Seznam (Nazev_filmu, Priznak) VALUES (\"1492\", \"00000000\")",
            "INSERT INTO Seznam (Nazev_filmu, Priznak) VALUES (\"\"\"Uvozovky\"\" film\", \"00000000\")",
        });
        // Answers every message with OK and keeps a copy of it. It captures this, so TearDown has
        // to take it away before the fixture is destroyed.
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            shown.append(r);
            return TaskOk;
        });
        form = std::make_unique<TmainForm>();
        // DM outlives the test while the window does not, so TearDown points this elsewhere before
        // the window is destroyed.
        DM->HlavniOkno = form.get();
        // The state is global and would carry filters over from an earlier test; assigning a fresh
        // value empties every list at once. The loop below then puts back the default filter
        // column and sort field.
        StavDotazu = TStavDotazu();
        for (int i = 0; i < PocetSeznamu; ++i) {
            const Seznam s = SeznamPodleIndexu(i);
            StavDotazu[s].SloupecFiltru = QLatin1String(Popis(s).vychoziSloupecFiltru);
            StavDotazu[s].PoleRazeni[0] = {QLatin1String(Popis(s).vychoziRazeni), QStringLiteral("ASC")};
            // Called after the first sort slot is filled, since the clause is made from the slots.
            // For films this gives an ascending sort by title, which the header tests later turn
            // round.
            SestavitRazeni(s);
        }
        cat.open();
        // Points the program at this test's own settings file. The folder is made on the next line
        // because writing the file would not create it.
        Program::SouborNastaveni = user.settingsFile();
        QDir().mkpath(QFileInfo(user.settingsFile()).absolutePath());
        // The texts are loaded before Preloz puts them on the window, and the same language file
        // then supplies the letters of the quick bar.
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
        form->Preloz();
        form->VytvoritRychlyFiltr(Texty::languageFilePath(QStringLiteral("czech.ini")));
    }
    void TearDown() override
    {
        // The database is detached while the window and its queries still exist. Only then is DM
        // pointed at the fixture's window and the form destroyed, so DM never holds a pointer to a
        // dead window.
        OdpojitDatabaze();
        DM->HlavniOkno = &cat.window;
        form.reset();
        StavDotazu = TStavDotazu();
        // Cleared last, so a message raised while the window is being taken down still meets the
        // hook and does not open a real box.
        TaskDialogTest::clearHook();
    }

    // Looked up anew on each call. The reference belongs to the window's views and is good only as
    // long as form is.
    db::Query &filmy() const { return *form->Views->Dotaz(Seznam::Filmy); }
    // Gives every action with this text, in bar order. More than one can match: with a letter "1"
    // in the alphabet the list holds the letter first and the digit second.
    QList<QAction *> polozky(const QString &text) const
    {
        QList<QAction *> r;
        for (QAction *a : form->tbRychlyFiltr->actions())
            if (a->text() == text) r << a;
        return r;
    }
    // The texts of the checked actions in bar order. A text appears twice when a letter and a
    // digit share it and both are marked.
    QStringList zaskrtnute() const
    {
        QStringList r;
        for (QAction *a : form->tbRychlyFiltr->actions())
            if (a->isChecked()) r << a->text();
        return r;
    }
    // The combo boxes show column titles while the tests speak of field names; this translates by
    // way of the grid's columns. A field the grid does not have gives an empty text.
    QString titulek(Seznam s, const QString &pole) const
    {
        for (const SloupecMrizky &c : form->Views->Mrizka(s)->sloupce())
            if (c.pole == pole) return c.titulek;
        return {};
    }
    // Sets up the panel for films and applies it.
    void panel(const QString &pole, int podminka, const QString &text) const
    {
        // The table comes first, because the title looked up on the next line is a film column and
        // has to be found among the columns of that table.
        form->ComboBoxFiltrTabulka->setCurrentIndex(0);
        form->ComboBoxFiltrSloupec->setCurrentIndex(form->ComboBoxFiltrSloupec->findText(titulek(Seznam::Filmy, pole)));
        // Position in the list of conditions: 0 contains, 1 begins with, 2 ends with, 3 equals, 4
        // does not contain, 5 differs, 6 greater, 7 less.
        form->ComboBoxFiltrPodminka->setCurrentIndex(podminka);
        form->ComboBoxFiltrText->setEditText(text);
        form->aFiltr->trigger();
    }
    // Triggers the first action with this text. The text must be on the bar, because value(0) of
    // an empty list is a null pointer.
    void klik(const QString &text) const { polozky(text).value(0)->trigger(); }
    // Walks the whole list in its present order, so a comparison checks both the rows and their
    // sorting. It ends on the first row; a test that needs another position must move there
    // afterwards.
    QStringList nazvy() const
    {
        QStringList r;
        db::Query &q = filmy();
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("Nazev_filmu")).AsString();
        q.First();
        return r;
    }
};

} // namespace

TEST_F(Filtry, TheBarHoldsTheAlphabetTheDigitsAndTheSettingsItem)
{
    QStringList texty;
    for (QAction *a : form->tbRychlyFiltr->actions())
        texty << (a->isSeparator() ? QStringLiteral("|") : a->text());
    // 34 letters, a separator, ten digits, a separator and the settings item make 47. It is an
    // ASSERT because the checks below read fixed positions and would go past the end of a shorter
    // list.
    ASSERT_GE(texty.size(), 34 + 1 + 10 + 1 + 1);
    EXPECT_EQ(texty.mid(0, 4), (QStringList{"A", "B", "C", "Č"}));
    EXPECT_EQ(texty.at(10), "Ch");
    // With 34 letters at positions 0 to 33, the first separator is at 34, the digits at 35 to 44
    // and the second separator at 45.
    EXPECT_EQ(texty.mid(34, 12), (QStringList{"|", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "|"}));
    EXPECT_EQ(form->tbRychlyFiltr->actions().last(), form->aNastaveniFiltru);

    // A file with no letters, an empty key in the middle and a letter holding a quote.
    QTemporaryDir d;
    const QString p = d.filePath("x.ini");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Pocet says how many numbered keys to read, here 0 to 2. Key 1 is empty and must give no
    // button, so the bar starts X, quote, separator, 0.
    f.write("[ALPHABET]\nPocet=3\n0=X\n1=\n2=\"\n");
    // Closed before the bar is built, so that the buffered text is in the file when it is read.
    f.close();
    form->VytvoritRychlyFiltr(p);
    texty.clear();
    for (QAction *a : form->tbRychlyFiltr->actions())
        texty << (a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(texty.mid(0, 4), (QStringList{"X", "\"", "|", "0"}));
    // A file that does not exist leaves only the fixed part: separator, ten digits, separator and
    // settings item, 13 in all. The exact count also shows that building again replaces the old
    // actions and does not add to them.
    form->VytvoritRychlyFiltr(d.filePath("missing.ini"));
    EXPECT_EQ(form->tbRychlyFiltr->actions().size(), 1 + 10 + 1 + 1);
}

TEST_F(Filtry, QuickLettersFilterTheActiveListAndASecondClickRemovesThePiece)
{
    // Taken before any letter is clicked, to compare with the count once the filter is gone.
    const int vse = filmy().RecordCount();
    // Each row holds the letter, the condition it must produce and the titles left. "Ch" is one
    // button with a two-letter prefix, and "Č" must not be mistaken for "C".
    const struct {
        QString pismeno;
        QString kus;
        QStringList radky;
    } pripady[] = {
        {"K", "(Nazev_filmu LIKE \"K%\")", {"Kolja"}},
        {"Ch", "(Nazev_filmu LIKE \"Ch%\")", {"Chobotnice z II. patra"}},
        {"Č", "(Nazev_filmu LIKE \"Č%\")", {"Černí baroni"}},
        {"1", "(Nazev_filmu LIKE \"1%\")", {"1492"}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.pismeno.toStdString());
        // The letters are clicked one after another without a cancel between them, so each round
        // also shows that a new letter replaces the previous one: two pieces together would leave
        // no rows.
        klik(p.pismeno);
        EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPismene, p.kus);
        EXPECT_EQ(StavDotazu[Seznam::Filmy].PismenoFiltru, p.pismeno);
        EXPECT_EQ(nazvy(), p.radky);
        EXPECT_TRUE(zaskrtnute().contains(p.pismeno));
    }
    // The digit "1" is checked; a second click on it removes the piece and every mark.
    klik("1");
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPismene.isEmpty());
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].PismenoFiltru.isEmpty());
    EXPECT_TRUE(zaskrtnute().isEmpty());
    EXPECT_EQ(filmy().RecordCount(), vse);
}

TEST_F(Filtry, ALetterEqualToADigitChecksBothAndAQuoteIsDoubled)
{
    QTemporaryDir d;
    const QString p = d.filePath("x.ini");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The alphabet holds the letter "1", which the digits hold too, and a quote, which has to be
    // escaped inside the condition.
    f.write("[ALPHABET]\nPocet=2\n0=1\n1=\"\n");
    f.close();
    form->VytvoritRychlyFiltr(p);
    ASSERT_EQ(polozky("1").size(), 2);
    // Item 1 is the digit, as letters come before digits on the bar. The mark goes by text and not
    // by the clicked action, so the letter at item 0 is checked with it.
    polozky("1").at(1)->trigger();
    EXPECT_TRUE(polozky("1").at(0)->isChecked());
    EXPECT_TRUE(polozky("1").at(1)->isChecked());
    klik("\"");
    // Read from the left, the literal is an opening quote, two quotes standing for one, the
    // percent sign and the closing quote. It matches titles that begin with a quote.
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPismene, "(Nazev_filmu LIKE \"\"\"%\")");
    EXPECT_EQ(nazvy(), QStringList{"\"Uvozovky\" film"});
    // Moving to another letter has to clear both marks of "1", not just the one that was clicked.
    EXPECT_EQ(zaskrtnute(), QStringList{"\""});
}

TEST_F(Filtry, EachCancelRemovesOnlyItsOwnPieceAndListsStayIndependent)
{
    klik("K");
    // Pieces the panel and the detailed filter would set.
    StavDotazu[Seznam::Filmy].FiltrPanelu = "(Rok_vydani > 1990)";
    StavDotazu[Seznam::Filmy].FiltrPodrobny = "(Cislo_disku < 5)";
    ASSERT_TRUE(form->Views->ObnovitSeznam(Seznam::Filmy).isEmpty());
    EXPECT_EQ(nazvy(), QStringList{"Kolja"});

    // Cancels the panel's piece alone. The detailed piece and the letter, with its mark on the
    // bar, must come through unchanged.
    form->aZrusit->trigger();
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPanelu.isEmpty());
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPodrobny, "(Cislo_disku < 5)");
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPismene, "(Nazev_filmu LIKE \"K%\")");
    EXPECT_EQ(zaskrtnute(), QStringList{"K"});
    EXPECT_FALSE(form->aFiltr->isChecked());

    form->aZrusitPodrobnyFiltr->trigger();
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPodrobny.isEmpty());
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPismene, "(Nazev_filmu LIKE \"K%\")");

    // Books take their own letter; films keep theirs and show it again on return.
    ListViews &v = *form->Views;
    // The page has to be set at both tab levels before books become the active list. The bar then
    // shows the books' own letter, and they have none yet.
    v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
    v.TabControlKnihy->setCurrentWidget(v.TabItemDatabazeKnihy);
    EXPECT_TRUE(zaskrtnute().isEmpty());
    klik("V");
    EXPECT_EQ(StavDotazu[Seznam::Knihy].FiltrPismene, "(Nazev_knihy LIKE \"V%\")");
    EXPECT_EQ(v.Dotaz(Seznam::Knihy)->RecordCount(), 1);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPismene, "(Nazev_filmu LIKE \"K%\")");
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    EXPECT_EQ(zaskrtnute(), QStringList{"K"});

    // Acts on the active list, which is films again by now. The letter on books stays in their
    // state although they are not shown.
    form->aZrusitFiltr->trigger();
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPismene.isEmpty());
    EXPECT_EQ(StavDotazu[Seznam::Knihy].FiltrPismene, "(Nazev_knihy LIKE \"V%\")");
    EXPECT_EQ(filmy().RecordCount(), CatalogueFixture::Films + 5);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Filtry, ARefusedReopenLeavesStateAndListAsBefore)
{
    klik("K");
    // A copy, not a reference, so it keeps the values from before the refused click.
    const StavSeznamu pred = StavDotazu[Seznam::Filmy];
    const QString sql = filmy().SQL();
    // A column the table lacks makes the engine refuse the query that the next click composes. The
    // click has to be undone as a whole: piece, letter, mark and the open query.
    StavDotazu[Seznam::Filmy].SloupecFiltru = "Neni_takovy";
    klik("P");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, TaskIcon::Error);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPismene, pred.FiltrPismene);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PismenoFiltru, "K");
    EXPECT_EQ(zaskrtnute(), QStringList{"K"});   // the bar shows the letter in force
    EXPECT_TRUE(filmy().Active());
    EXPECT_EQ(filmy().SQL(), sql);
    EXPECT_EQ(nazvy(), QStringList{"Kolja"});
}

TEST_F(Filtry, OnARecordsDetailOrPresentationALetterOrSearchLeavesTheFilmsAlone)
{
    ListViews &v = *form->Views;
    const int vse = filmy().RecordCount();
    // Both pages belong to films but show a single record, so neither a letter nor a search may
    // change which record that is.
    for (QWidget *stranka : {v.TabItemDetail, v.TabItemPrezentaceFilmu}) {
        v.TabControlFilmy->setCurrentWidget(stranka);
        // The list is sorted by title, so its first row is not Kolja. A search that did run would
        // move away from it and the Id_radku check below would fail.
        filmy().First();
        const qint64 zobrazeny = filmy().FieldByName("Id_radku").AsLargeInt();
        klik("K");
        EXPECT_EQ(zaskrtnute(), QStringList{"K"});   // only the mark moves
        EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPismene.isEmpty());
        EXPECT_EQ(filmy().RecordCount(), vse);
        form->tbHledejEdit->setText("Kolja");
        form->aTBHledej->trigger();
        EXPECT_EQ(filmy().FieldByName("Id_radku").AsLargeInt(), zobrazeny);
        // A second click takes the mark off again, so the next page starts with a clean bar.
        klik("K");
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
}

TEST_F(Filtry, WithNoCatalogueTheCancelsOnlyUncheckTheBar)
{
    klik("K");
    // From here on there is no query to reopen. A click still moves the mark on the bar, but the
    // stored letter stays "K", because the state changes only together with a list.
    cat.close();
    klik("M");
    EXPECT_EQ(zaskrtnute(), QStringList{"M"});
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PismenoFiltru, "K");
    // Cancelling clears the marks even with nothing open, and leaves the stored letter alone for
    // the same reason.
    form->aZrusitFiltr->trigger();
    EXPECT_TRUE(zaskrtnute().isEmpty());
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PismenoFiltru, "K");
}

TEST_F(Filtry, ThePanelBuildsEachConditionWithALiteralOfTheColumnsType)
{
    // Text goes in quotes, numbers bare, with the decimal comma turned into a point: "100,5"
    // becomes 100.5. A date becomes #month/day/year#. Empty text with "contains" gives "%%", which
    // all 8 titles match. NOT LIKE "%o%" leaves 3 of them, among them 1492 and Pelíšky.
    const struct {
        const char *pole;
        int podminka;
        QString text;
        QString kus;
        int radku;
    } pripady[] = {
        {"Nazev_filmu", 0, "ol", "(Nazev_filmu LIKE \"%ol%\")", 1},
        {"Nazev_filmu", 1, "Pel", "(Nazev_filmu LIKE \"Pel%\")", 1},
        {"Nazev_filmu", 2, "ni", "(Nazev_filmu LIKE \"%ni\")", 1},
        {"Nazev_filmu", 3, "Kolja", "(Nazev_filmu= \"Kolja\")", 1},
        {"Nazev_filmu", 4, "o", "(Nazev_filmu NOT LIKE \"%o%\")", 3},
        {"Nazev_filmu", 5, "Kolja", "(Nazev_filmu<> \"Kolja\")", 7},
        {"Rok_vydani", 6, "1997", "(Rok_vydani> 1997)", 1},
        {"Rok_vydani", 7, "1997", "(Rok_vydani< 1997)", 1},
        {"Cena_media", 6, "100,5", "(Cena_media> 100.5)", 1},
        {"Nazev_filmu", 0, "\"Uvoz", "(Nazev_filmu LIKE \"%\"\"Uvoz%\")", 1},
        {"Nazev_filmu", 0, "", "(Nazev_filmu LIKE \"%%\")", 8},
        {"Pujceno", 3, "true", "(Pujceno= True)", 1},
        {"Datum_vlozeni", 7, "1.1.2000", "(Datum_vlozeni< #1/1/2000#)", 0},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(std::string(p.pole) + " " + p.text.toStdString());
        // Each case is applied over the one before without a cancel, so the new piece has to
        // replace the old one. The counts would be wrong if the two were joined.
        panel(QLatin1String(p.pole), p.podminka, p.text);
        EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPanelu, p.kus);
        // For Rok_vydani the films added in SetUp have no year. A comparison with NULL is not
        // true, so they fall out both above and below 1997.
        EXPECT_EQ(filmy().RecordCount(), p.radku);
        EXPECT_TRUE(form->SpeedButtonFiltr->isChecked());
        EXPECT_TRUE(form->aFiltr->isChecked());
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Filtry, TheFilterButtonFollowsTheListTheFilterIsSetOn)
{
    ASSERT_EQ(form->Views->AktivniSeznam(), Seznam::Filmy);
    // Set on the contacts while the films show: pressed, and the films stay unfiltered.
    form->ComboBoxFiltrTabulka->setCurrentIndex(IndexSeznamu(Seznam::Kontakty));
    form->Views->NaplnitSloupceFiltru();
    form->ComboBoxFiltrSloupec->setCurrentIndex(0);
    form->ComboBoxFiltrPodminka->setCurrentIndex(0);
    form->ComboBoxFiltrText->setEditText("x");
    form->aFiltr->trigger();
    EXPECT_FALSE(StavDotazu[Seznam::Kontakty].FiltrPanelu.isEmpty());
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPanelu.isEmpty());
    EXPECT_TRUE(form->aFiltr->isChecked());
    // The other way round: the films filtered, a refused piece for the contacts shows theirs.
    StavDotazu[Seznam::Kontakty].FiltrPanelu.clear();
    panel("Nazev_filmu", 0, "ol");
    ASSERT_TRUE(form->aFiltr->isChecked());
    form->ComboBoxFiltrTabulka->setCurrentIndex(IndexSeznamu(Seznam::Kontakty));
    form->Views->NaplnitSloupceFiltru();
    form->ComboBoxFiltrSloupec->setCurrentIndex(0);
    // "Greater than" with an empty text is refused. Afterwards the button has to show the state of
    // the contacts, which are unfiltered, although films still carry their "ol" piece.
    form->ComboBoxFiltrPodminka->setCurrentIndex(6);
    form->ComboBoxFiltrText->setEditText("");
    form->aFiltr->trigger();
    EXPECT_TRUE(StavDotazu[Seznam::Kontakty].FiltrPanelu.isEmpty());
    EXPECT_FALSE(form->aFiltr->isChecked());
}

TEST_F(Filtry, ThePanelRefusesTextAColumnCannotHoldAndKeepsTheListAsItWas)
{
    // A valid filter to start from. Each refusal below must leave exactly this piece and this
    // number of rows.
    panel("Rok_vydani", 6, "1990");
    const QString kus = StavDotazu[Seznam::Filmy].FiltrPanelu;
    const int radku = filmy().RecordCount();
    // A number with a letter in it, a word for a year, 31 February, a word that is no truth value,
    // and an empty field name. Each is refused before the list is touched.
    const struct {
        const char *pole;
        int podminka;
        const char *text;
    } pripady[] = {
        {"Rok_vydani", 6, "5a"}, {"Rok_vydani", 3, "x"}, {"Datum_vlozeni", 3, "31.2.2020"},
        {"Pujceno", 3, "snad"}, {"", 0, "x"},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(p.pole);
        // Emptied for each case, so the count below is that case's own single message.
        shown.clear();
        panel(QLatin1String(p.pole), p.podminka, QLatin1String(p.text));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPanelu, kus);
        EXPECT_EQ(filmy().RecordCount(), radku);
    }
}

TEST_F(Filtry, SavedFiltersComeBackWholeAndLiveInTheSettingsFile)
{
    form->ComboBoxFiltrTabulka->setCurrentIndex(5);   // books, while films show
    form->ComboBoxFiltrSloupec->setCurrentIndex(form->ComboBoxFiltrSloupec->findText(titulek(Seznam::Knihy, "Nazev_knihy")));
    form->ComboBoxFiltrPodminka->setCurrentIndex(1);
    form->ComboBoxFiltrText->setEditText("a|b");
    form->aUlozitFiltr->trigger();
    // Saving the same filter twice keeps two equal items. The deletion further down relies on this
    // to show that just one goes.
    form->aUlozitFiltr->trigger();
    // A saved item is table, column, condition and text joined by "|". The text comes last, so it
    // may hold the separator itself: "a|b" has to come back whole and not be cut at the bar.
    const QString ulozeny = form->ComboBoxFiltrTabulka->currentText() + "|" + titulek(Seznam::Knihy, "Nazev_knihy") + "|"
                            + form->ComboBoxFiltrPodminka->currentText() + "|a|b";
    EXPECT_EQ(IniFile(user.settingsFile()).ReadList("COMBOBOXFILTR"), (QStringList{ulozeny, ulozeny}));

    // Table and condition are moved away first, otherwise the checks after restoring would pass
    // even if nothing had been restored.
    form->ComboBoxFiltrTabulka->setCurrentIndex(0);
    form->ComboBoxFiltrPodminka->setCurrentIndex(0);
    // Choosing an item does not fill the panel at once; that happens in Timer1Timer. The test
    // calls it directly and so need not wait for the timer.
    form->ComboBoxFiltrTextSelect(1);
    form->Timer1Timer();
    EXPECT_EQ(form->ComboBoxFiltrTabulka->currentIndex(), 5);
    EXPECT_EQ(form->ComboBoxFiltrSloupec->currentText(), titulek(Seznam::Knihy, "Nazev_knihy"));
    EXPECT_EQ(form->ComboBoxFiltrPodminka->currentIndex(), 1);
    EXPECT_EQ(form->ComboBoxFiltrText->currentText(), "a|b");
    // the chosen item goes, although bringing it back left only "a|b" in the box
    form->aSmazatFiltr->trigger();
    EXPECT_EQ(IniFile(user.settingsFile()).ReadList("COMBOBOXFILTR"), QStringList{ulozeny});
    form->ComboBoxFiltrTextSelect(0);
    form->Timer1Timer();
    // A real key press and not setEditText, because typing is what cancels the choice. The delete
    // that follows then has no chosen item, and the one remaining entry stays.
    QTest::keyClicks(form->ComboBoxFiltrText->lineEdit(), "x");   // typed over: nothing is chosen
    form->aSmazatFiltr->trigger();
    EXPECT_EQ(form->ComboBoxFiltrText->count(), 1);

    // Applying goes to the chosen list only.
    form->Timer1Timer();
    form->ComboBoxFiltrText->setEditText("R.U");
    // Pressing Enter in the text box applies the filter just as the action does. The restored
    // table, column and condition still stand, hence a "begins with" on the books' title.
    form->ComboBoxFiltrText->lineEdit()->returnPressed();
    EXPECT_EQ(StavDotazu[Seznam::Knihy].FiltrPanelu, "(Nazev_knihy LIKE \"R.U%\")");
    EXPECT_EQ(form->Views->Dotaz(Seznam::Knihy)->RecordCount(), 1);
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPanelu.isEmpty());
}

TEST_F(Filtry, HeaderClicksSortTheListWithItsFiltersAndCoversDoNothing)
{
    ListViews &v = *form->Views;
    // "C" matches both Cesta and Chobotnice, which leaves two rows to show the direction of
    // sorting.
    klik("C");
    const int obal = v.DBGridDatabaze->indexPole("Obal");
    ASSERT_GE(obal, 0);
    const QString sql = filmy().SQL();
    // Pictures cannot be sorted by, so the click must not even reopen the list. The unchanged SQL
    // shows it.
    v.ZahlaviKlik(Seznam::Filmy, obal, false);
    EXPECT_EQ(filmy().SQL(), sql);

    // The title is already the ascending sort field from SetUp, so a plain click turns it to DESC.
    // "Ch" comes after "Ce", hence Chobotnice first.
    v.ZahlaviKlik(Seznam::Filmy, v.DBGridDatabaze->indexPole("Nazev_filmu"), false);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].KlauzuleRazeni, " ORDER BY Nazev_filmu DESC");
    EXPECT_EQ(nazvy(), (QStringList{"Chobotnice z II. patra", "Cesta do pravěku"}));
    // With true as the last argument the column is added behind the present one as a second sort
    // key. Without it the column would take over the first slot.
    v.ZahlaviKlik(Seznam::Filmy, v.DBGridDatabaze->indexPole("Rok_vydani"), true);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].KlauzuleRazeni, " ORDER BY Nazev_filmu DESC, Rok_vydani ASC");
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPismene, "(Nazev_filmu LIKE \"C%\")");

    // A column the engine cannot sort by: the slots are put back and the list stays open.
    const StavSeznamu pred = StavDotazu[Seznam::Filmy];
    // The function edits the state and ZmenitSeznam then reopens the list with it, returning false
    // on refusal. Slot and clause are changed together, as the clause is not derived again by
    // itself.
    EXPECT_FALSE(v.ZmenitSeznam(Seznam::Filmy, [](StavSeznamu &st) {
        st.PoleRazeni[0].pole = "Neni_takovy";
        st.KlauzuleRazeni = SestavitRazeni(st.PoleRazeni);
    }));
    EXPECT_TRUE(filmy().Active());
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PoleRazeni, pred.PoleRazeni);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].KlauzuleRazeni, pred.KlauzuleRazeni);
}

// Sorting by a column scrolled into view keeps the grid where it was, so the column and its
// sort mark stay in sight.
TEST_F(Filtry, AHeaderClickOnAColumnScrolledIntoViewKeepsTheGridWhereItWas)
{
    ListViews &v = *form->Views;
    // Narrow enough that the columns do not fit and the grid has a horizontal range to scroll. The
    // ASSERT on the section position confirms it.
    form->resize(700, 500);
    form->show();
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    v.TabControlFilmy->setCurrentWidget(v.TabItemDatabaze);
    ListGrid *g = v.DBGridDatabaze;
    QHeaderView *h = g->horizontalHeader();
    // Lets the layout settle, since section positions and the viewport width mean nothing before
    // that.
    QApplication::processEvents();
    // The last visible column lies beyond the grid's right edge.
    int sloupec = -1;
    // The loop runs over places on screen from the right, and logicalIndex turns each into a
    // column number. The two differ once columns are moved, and hidden columns have to be passed
    // over.
    for (int i = h->count() - 1; i >= 0 && sloupec < 0; --i)
        if (!h->isSectionHidden(h->logicalIndex(i)))
            sloupec = h->logicalIndex(i);
    ASSERT_GT(h->sectionPosition(sloupec), g->viewport()->width());
    g->setFocus();
    // Puts the current cell in the title column, away from the column to be sorted. A reopen that
    // scrolled back to the current cell would then be noticed.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, g->indexPole("Nazev_filmu"))).center());
    g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    const int vodorovne = g->horizontalScrollBar()->value();
    ASSERT_GT(vodorovne, 0);
    // The centre of the header section in viewport coordinates, so with the scroll already taken
    // off. A section at 500 that is 80 wide gives 540. The next line makes sure the point is
    // really in sight.
    const QPoint stred(h->sectionViewportPosition(sloupec) + h->sectionSize(sloupec) / 2, h->height() / 2);
    ASSERT_TRUE(h->viewport()->rect().contains(stred));

    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, stred);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PoleRazeni[0].pole, g->sloupec(sloupec).pole);
    QApplication::processEvents();
    EXPECT_EQ(g->horizontalScrollBar()->value(), vodorovne);
    // An equal scroll value is not enough, as a change of column widths could still shift the
    // header. The centre of the section has to be under the same point.
    EXPECT_EQ(h->sectionViewportPosition(sloupec) + h->sectionSize(sloupec) / 2, stred.x());

    // A second click reverses the order, still in place.
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PoleRazeni[0].smer, "DESC");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, stred);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].PoleRazeni[0].smer, "ASC");
    QApplication::processEvents();
    EXPECT_EQ(g->horizontalScrollBar()->value(), vodorovne);
}

TEST_F(Filtry, SearchMovesToTheNextHitWithCaseFoldedLettersAndWarnsAlikeOnEveryList)
{
    ListViews &v = *form->Views;
    v.NaplnitSloupceFiltru();
    form->NaplnitSloupce(form->tbHledejComboBoxPolozka, Seznam::Filmy);
    db::Query &q = filmy();
    int posunu = 0;
    // The handler already on the query is kept and called from the counting one, so the window
    // goes on following the cursor while moves are counted.
    const db::DataSetNotify puvodni = q.AfterScroll;
    q.AfterScroll = [&](db::Query &x) {
        ++posunu;
        if (puvodni) puvodni(x);
    };
    // Runs one search and returns the title under the cursor. It empties the counter and the
    // messages first, so the checks after a call concern that call alone.
    auto hledat = [&](const QString &text, bool dalsi) {
        form->tbHledejEdit->setText(text);
        posunu = 0;
        shown.clear();
        (dalsi ? form->aTBHledejDalsi : form->aTBHledej)->trigger();
        return q.FieldByName("Nazev_filmu").AsString();
    };
    q.First();
    Nastaveni.IgnorovatDiakritiku = true;
    // "PRAV" is found inside "pravěku": the case is folded and the text may stand anywhere in the
    // title.
    EXPECT_EQ(hledat("PRAV", false), "Cesta do pravěku");
    EXPECT_EQ(posunu, 1) << "the scroll handlers run once, for the row found";
    // The id of the row found is kept as well, and must belong to the row the cursor stands on.
    EXPECT_EQ(ListGrids::NalezenyZaznam, q.FieldByName("Id_radku").AsLargeInt());
    EXPECT_EQ(hledat("cerni", false), "Černí baroni");
    // With accents significant again, "černí" still finds "Černí", because folding the case does
    // not depend on this setting.
    Nastaveni.IgnorovatDiakritiku = false;
    q.First();
    EXPECT_EQ(hledat("černí", true), "Černí baroni");
    EXPECT_TRUE(shown.isEmpty());
    hledat("nikde", false);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, TaskIcon::Warning);
    // hledat has emptied the messages, so this one is new: an empty search text is reported too
    // and does not pass in silence.
    hledat("", false);
    EXPECT_EQ(shown.size(), 1);
    // Put back before the test ends, because the counting handler refers to local variables that
    // are gone after it.
    q.AfterScroll = puvodni;

    v.TabControlHlavni->setCurrentWidget(v.TabItemKontakty);
    form->NaplnitSloupce(form->tbHledejComboBoxPolozka, Seznam::Kontakty);
    form->tbHledejEdit->setText("nikde");
    shown.clear();
    form->aTBHledej->trigger();
    EXPECT_EQ(shown.size(), 1) << "contacts warn as films do";
}

TEST_F(Filtry, FlagButtonsFilterFilmsAndBooksApartWithTheChosenMethod)
{
    // Gives Kolja the second flag, while Pelíšky has the first one from the sample. The NULL on
    // 1492 checks that a film without flags simply does not match.
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Priznak = \"01000000\" WHERE Nazev_filmu = \"Kolja\"",
                                      "UPDATE Seznam SET Priznak = NULL WHERE Nazev_filmu = \"1492\""});
    ASSERT_TRUE(form->Views->ObnovitSeznam(Seznam::Filmy).isEmpty());
    Nastaveni.PriznakMetoda = "AND";
    form->tbPriznakTlacitka[0]->trigger();
    // The pattern has one place for each of the eight flags: 1 where the button is pressed, an
    // underscore for any value where it is not.
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPriznaku, "(Priznak LIKE \"1_______\")");
    EXPECT_EQ(StavDotazu[Seznam::Filmy].VzorPriznaku, "1_______");
    EXPECT_EQ(nazvy(), QStringList{"Pelíšky"});
    form->tbPriznakMetodaOR->trigger();
    EXPECT_FALSE(form->tbPriznakMetodaAND->isChecked());
    EXPECT_EQ(nazvy(), QStringList{"Pelíšky"}) << "the method takes effect at the next flag click";
    // The second flag joins the first under OR, so a film needs either one. Under AND no film here
    // has both and the list would be empty.
    form->tbPriznakTlacitka[1]->trigger();
    EXPECT_EQ(nazvy(), (QStringList{"Kolja", "Pelíšky"}));
    klik("K");
    EXPECT_EQ(nazvy(), QStringList{"Kolja"});

    ListViews &v = *form->Views;
    v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
    v.TabControlKnihy->setCurrentWidget(v.TabItemDatabazeKnihy);
    // The eight buttons are shared by both lists and show the pattern of the active one. Books
    // have none yet, so the films' pressed button comes up.
    EXPECT_FALSE(form->tbPriznakTlacitka[0]->isChecked());
    form->tbPriznakTlacitka[7]->trigger();
    EXPECT_EQ(v.Dotaz(Seznam::Knihy)->RecordCount(), 0);
    EXPECT_EQ(StavDotazu[Seznam::Filmy].VzorPriznaku, "11______");
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    EXPECT_TRUE(form->tbPriznakTlacitka[1]->isChecked());
    // These clicks release both buttons. With none pressed the piece has to be empty, not a
    // pattern of eight underscores, which would still drop films with NULL flags.
    form->tbPriznakTlacitka[0]->trigger();
    form->tbPriznakTlacitka[1]->trigger();
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPriznaku.isEmpty());
    EXPECT_EQ(filmy().RecordCount(), 1) << "the quick letter stays";

    // The builders of each list take the buttons as they stand and reopen nothing.
    const QString sql = filmy().SQL();
    // Keeps setChecked from running the click handler, so the button changes without a filter
    // being built. The builders called below are then the only thing that reads it.
    const QSignalBlocker ticho(form->tbPriznakTlacitka[2]);
    form->tbPriznakTlacitka[2]->setChecked(true);
    Nastaveni.PriznakMetoda = "OR";
    form->SestavitFiltrPriznakuKnihy();
    EXPECT_EQ(StavDotazu[Seznam::Knihy].VzorPriznaku, "__1_____");
    // The OR form puts each pattern in its own brackets inside an outer pair, even when there is
    // one. The outer pair keeps the alternatives together when the piece is joined to others.
    EXPECT_EQ(StavDotazu[Seznam::Knihy].FiltrPriznaku, "((Priznak LIKE \"__1_____\"))");
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPriznaku.isEmpty()) << "the films keep theirs";
    form->SestavitFiltrPriznaku();
    EXPECT_EQ(StavDotazu[Seznam::Filmy].VzorPriznaku, "__1_____");
    EXPECT_EQ(filmy().SQL(), sql);
}

namespace {

TEST_F(Filtry, ClearingFlagsAsksThenClearsAllRowsOrFromTheCurrentOne)
{
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Priznak = \"11111111\""});
    ASSERT_TRUE(form->Views->ObnovitSeznam(Seznam::Filmy).isEmpty());
    ASSERT_TRUE(form->aSmazatPriznak->isEnabled());
    // Reads the flags in list order and returns to the first row. The test therefore moves to row
    // five again before each run that starts from a position.
    auto priznaky = [this] {
        QStringList r;
        db::Query &q = filmy();
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName("Priznak").AsString();
        q.First();
        return r;
    };
    const int n = filmy().RecordCount();
    ASSERT_EQ(n, 8);
    // The number of the button the hook presses: 101 is no and also the default, 100 is yes.
    int odpoved = 101;
    bool odPozice = false;
    QString rezimBehem;
    // Replaces the hook from SetUp with the form that can also set the check box. Both answers are
    // read from local variables, so the test changes them between runs without a new hook.
    TaskDialogTest::setHook([&](const TaskDialogRequest &r, bool &zaskrtnuto) {
        shown.append(r);
        zaskrtnuto = odPozice;
        return odpoved;
    });
    // Four steps from row 1 lead to row 5.
    filmy().MoveBy(4);
    form->aSmazatPriznak->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, Texty::str(u"sSmazatPriznak"));
    EXPECT_EQ(shown[0].verificationText, Texty::str(u"sOdAktualniPozice"));
    EXPECT_EQ(shown[0].defaultButton, 101);
    EXPECT_EQ(priznaky(), QStringList(n, "11111111")) << "answering no changes nothing";

    // From the fifth row on: rows five to eight only, in the list's present order.
    odpoved = 100;
    odPozice = true;
    filmy().MoveBy(4);
    form->aSmazatPriznak->trigger();
    EXPECT_EQ(priznaky(), QStringList(4, "11111111") + QStringList(4, "00000000"));
    EXPECT_EQ(filmy().RecNo(), 1);
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());

    // A post the engine refuses ends the run with its error; the rows before keep theirs.
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Priznak = \"11111111\"",
                                      "CREATE TRIGGER zakaz BEFORE UPDATE ON Seznam WHEN OLD.Nazev_filmu = \"Kolja\" "
                                      "BEGIN SELECT RAISE(ABORT, 'zakazano'); END"});
    ASSERT_TRUE(form->Views->ObnovitSeznam(Seznam::Filmy).isEmpty());
    const int kolja = nazvy().indexOf("Kolja");
    // At least one row has to come before Kolja, or the test could not show that rows already
    // cleared stay cleared.
    ASSERT_GT(kolja, 0);
    odPozice = false;
    shown.clear();
    form->aSmazatPriznak->trigger();
    // The question and then the error. The run stops at the refused row, so the error comes once
    // and not for each row that follows.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].icon, TaskIcon::Error);
    EXPECT_EQ(priznaky(), QStringList(kolja, "00000000") + QStringList(n - kolja, "11111111"));
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    // The refused edit has to be dropped too, otherwise the query would stay in edit state with
    // the change pending.
    EXPECT_EQ(filmy().State(), db::DataSetState::dsBrowse);
    EXPECT_EQ(filmy().RecNo(), 1);

    // Only the films (books) table page asks; the detail page does not.
    shown.clear();
    form->Views->TabControlFilmy->setCurrentWidget(form->Views->TabItemDetail);
    form->aSmazatPriznak->trigger();
    EXPECT_TRUE(shown.isEmpty());
}

} // namespace

namespace {

TEST_F(Filtry, LikeOnNumbersAndDatesMatchesTheTextTheGridShows)
{
    // The literal puts the month first, so this is 7 March 2004, shown in the grid as 7.3.2004.
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Datum_vlozeni = #3/7/2004# WHERE Nazev_filmu = \"Kolja\""});
    ASSERT_TRUE(form->Views->ObnovitSeznam(Seznam::Filmy).isEmpty());
    // The match is made on the displayed form: 7.3.2004 is found but the 2004-03 of an ISO date is
    // not, and a price is found by its decimal comma but not by a point. A year ending in 96 gives
    // Kolja.
    const struct {
        const char *pole;
        int podminka;
        const char *text;
        QStringList radky;
    } pripady[] = {
        {"Datum_vlozeni", 0, "7.3.2004", {"Kolja"}},
        {"Datum_vlozeni", 1, "7.3.", {"Kolja"}},
        {"Datum_vlozeni", 0, "2004-03", {}},
        {"Cena_media", 0, ",5", {"Pelíšky"}},
        {"Cena_media", 0, "199.5", {}},
        {"Rok_vydani", 2, "96", {"Kolja"}},
    };
    for (const auto &p : pripady) {
        SCOPED_TRACE(std::string(p.pole) + " " + p.text);
        panel(QLatin1String(p.pole), p.podminka, QString::fromUtf8(p.text));
        EXPECT_EQ(nazvy(), p.radky);
    }
    EXPECT_TRUE(shown.isEmpty());
}

// Runs the list dialogs through their hook: `krok` drives the dialog that opens.
template <class Form>
void skrzDialog(const std::function<void(Form &)> &krok, bool *otevren = nullptr)
{
    // The hook stays for later dialogs until it is replaced or cleared. It copies krok but keeps
    // only the pointer otevren, so that variable has to outlive it. A dialog of another type fails
    // the test and the step is skipped.
    DialogyDotazuTest::setHook([krok, otevren](QDialog &d) {
        auto *f = dynamic_cast<Form *>(&d);
        EXPECT_NE(f, nullptr);
        if (otevren) *otevren = true;
        if (f) krok(*f);
        // The buttons pressed in the step have already accepted or rejected the dialog, so its own
        // result is passed back as the outcome.
        return d.result();
    });
}

TEST_F(Filtry, DetailedFilterShowsEveryOperatorNameWhole)
{
    bool otevren = false;
    skrzDialog<TFormPodrobnyFiltr>([&](TFormPodrobnyFiltr &f) {
        f.show();   // the layout gives the widths it shows once laid out
        QTest::qWait(100);
        for (QComboBox *c : f.ComboBoxFiltrPodminka) {
            ASSERT_EQ(c->count(), 8);
            int nejdelsi = 0;
            for (int i = 0; i < c->count(); ++i)
                nejdelsi = std::max(nejdelsi, c->fontMetrics().horizontalAdvance(c->itemText(i)));
            // The box needs room beyond the text itself, so it has to be at least 16 pixels wider
            // than the longest name.
            EXPECT_GE(c->width(), nejdelsi + 16) << c->objectName().toStdString();
        }
    }, &otevren);
    form->aPodrobnyFiltr->trigger();
    DialogyDotazuTest::clearHook();
    // The checks above run only if the dialog opens. Without this line a dialog that never came
    // would let the test pass.
    EXPECT_TRUE(otevren);
}

TEST_F(Filtry, DetailedFilterAppliesRowsToTheChosenListAndRefusesAGapAtTheFront)
{
    ListViews &v = *form->Views;
    klik("K");
    bool otevren = false;
    skrzDialog<TFormPodrobnyFiltr>([&](TFormPodrobnyFiltr &f) {
        EXPECT_EQ(f.ComboBoxFiltrTabulka1->currentIndex(), 0);
        EXPECT_EQ(f.ComboBoxFiltrSloupec[0]->currentText(), titulek(Seznam::Filmy, "Nazev_filmu"));
        EXPECT_EQ(f.ComboBoxFiltrSloupec[0]->findText(titulek(Seznam::Filmy, "Obal")), -1) << "covers are not offered";
        EXPECT_FALSE(f.EditFiltrText[1]->isEnabled());
        // Row 1 empty, row 2 filled: a notice, the list stays.
        f.SpeedButton[0]->click();
        f.EditFiltrText[1]->setText("o");
        f.ButtonFiltruj->click();
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPodrobny.isEmpty());
        // A QDialog starts with the result Rejected, so this shows that the click did not accept
        // it.
        EXPECT_EQ(f.result(), QDialog::Rejected);
        // A number that is no number: the panel's refusal, the dialog stays open.
        shown.clear();
        f.ComboBoxFiltrSloupec[0]->setCurrentText(titulek(Seznam::Filmy, "Rok_vydani"));
        f.ComboBoxFiltrPodminka[0]->setCurrentIndex(6);
        f.EditFiltrText[0]->setText("devadesát");
        f.ButtonFiltruj->click();
        EXPECT_EQ(shown.size(), 1);
        EXPECT_EQ(f.result(), QDialog::Rejected);
        // The same dialog goes on after both refusals: row 1 gets a valid number and row 2 still
        // holds "o" from before.
        f.EditFiltrText[0]->setText("1990");
        f.ComboBoxFiltrSloupec[1]->setCurrentText(titulek(Seznam::Filmy, "Nazev_filmu"));
        f.ButtonFiltruj->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }, &otevren);
    form->aPodrobnyFiltr->trigger();
    DialogyDotazuTest::clearHook();
    ASSERT_TRUE(otevren);
    // The rows are joined by AND in their order. Literals of this filter stand in single quotes,
    // unlike the double ones of the panel and the letters.
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPodrobny, "(Rok_vydani> 1990) AND (Nazev_filmu LIKE '%o%')");
    EXPECT_EQ(nazvy(), QStringList{"Kolja"}) << "the quick letter K still holds";
    EXPECT_TRUE(form->aPodrobnyFiltr->isChecked());

    // While pressed the dialog does not open; after cancelling it does, for another list.
    otevren = false;
    skrzDialog<TFormPodrobnyFiltr>([](TFormPodrobnyFiltr &) {}, &otevren);
    // Triggering a checkable action flips its mark, so besides not opening the dialog the program
    // has to leave it pressed while the filter is in force.
    form->aPodrobnyFiltr->trigger();
    EXPECT_FALSE(otevren);
    EXPECT_TRUE(form->aPodrobnyFiltr->isChecked());
    form->aZrusitPodrobnyFiltr->trigger();
    EXPECT_FALSE(form->aPodrobnyFiltr->isChecked());
    skrzDialog<TFormPodrobnyFiltr>([&](TFormPodrobnyFiltr &f) {
        // Changing the table inside the dialog refills the columns and picks the default one of
        // books, although films are the list on screen.
        f.ComboBoxFiltrTabulka1->setCurrentIndex(5);
        EXPECT_EQ(f.ComboBoxFiltrSloupec[0]->currentText(), titulek(Seznam::Knihy, "Nazev_knihy"));
        f.EditFiltrText[0]->setText("mlok");
        f.ButtonFiltruj->click();
    }, &otevren);
    form->aPodrobnyFiltr->trigger();
    DialogyDotazuTest::clearHook();
    EXPECT_TRUE(otevren);
    EXPECT_EQ(StavDotazu[Seznam::Knihy].FiltrPodrobny, "(Nazev_knihy LIKE '%mlok%')");
    EXPECT_EQ(v.Dotaz(Seznam::Knihy)->RecordCount(), 1);
    EXPECT_TRUE(StavDotazu[Seznam::Filmy].FiltrPodrobny.isEmpty());
}

TEST_F(Filtry, QuickFilterColumnDialogSavesFieldNamesAndLeavesAnUnknownColumnEmpty)
{
    // A column the list does not have. The dialog must neither offer it nor put another in its
    // place without the user's choice.
    StavDotazu[Seznam::Autori].SloupecFiltru = "Neni_takovy";
    skrzDialog<TFormNastaveniRychlehoFiltru>([&](TFormNastaveniRychlehoFiltru &f) {
        QComboBox *filmy = f.ComboBoxItemPro(Seznam::Filmy);
        EXPECT_EQ(filmy->currentText(), titulek(Seznam::Filmy, "Nazev_filmu"));
        EXPECT_EQ(filmy->findText(titulek(Seznam::Filmy, "Obal")), -1);
        EXPECT_EQ(f.ComboBoxItemPro(Seznam::Autori)->currentIndex(), -1);
        EXPECT_EQ(f.TextItem[0]->text(), Texty::text(u"FORMNASTAVENIRYCHLEHOFILTRU", u"TextItemDatabaze"));
        f.ComboBoxItemPro(Seznam::Kontakty)->setCurrentText(titulek(Seznam::Kontakty, "Jmeno"));
        f.ButtonUlozit->click();
    });
    form->aNastaveniFiltru->trigger();
    DialogyDotazuTest::clearHook();
    // Read from the file after the dialog has saved. Field names are stored and not the titles
    // shown, so the values do not depend on the language.
    const IniFile ini(user.settingsFile());
    EXPECT_EQ(ini.ReadString("SETTINGS", "RychlyFiltrKontakty", ""), "Jmeno");
    EXPECT_EQ(ini.ReadString("SETTINGS", "RychlyFiltrDatabaze", ""), "Nazev_filmu");
    // Reading gives back the default "nic", which means that no key was written for authors, not
    // even an empty one.
    EXPECT_EQ(ini.ReadString("SETTINGS", "RychlyFiltrAutori", "nic"), "nic");
    EXPECT_EQ(StavDotazu[Seznam::Kontakty].SloupecFiltru, "Jmeno");
    EXPECT_EQ(StavDotazu[Seznam::Autori].SloupecFiltru, "Neni_takovy");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Filtry, SqlBoxRunsOneReadingStatementAndKeepsTheListOnAnyRefusal)
{
    ListViews &v = *form->Views;
    klik("K");
    const QString sql = filmy().SQL();
    // Puts a statement in the box and runs it. The messages are emptied first, so each check sees
    // those of this statement only.
    auto spustit = [&](const QString &prikaz) {
        shown.clear();
        form->tbSQLComboBox->setEditText(prikaz);
        form->aSQL->trigger();
    };
    spustit("SELECT Nazev_filmu, Rok_vydani FROM Seznam WHERE Rok_vydani > 1990 ORDER BY Rok_vydani DESC");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(nazvy(), (QStringList{"Pelíšky", "Kolja"}));
    EXPECT_EQ(StavDotazu[Seznam::Filmy].FiltrPismene, "(Nazev_filmu LIKE \"K%\")") << "the list's state stays";
    // The rows now follow the statement's own ORDER BY, so a sort mark on the title would be
    // untrue.
    EXPECT_FALSE(v.DBGridDatabaze->znackaRazeni("Nazev_filmu").has_value());
    // Columns the result lacks show empty.
    const int zanr = v.DBGridDatabaze->indexPole("Zanr");
    EXPECT_TRUE(v.DBGridDatabaze->model()->index(0, zanr).data().toString().isEmpty());
    // What is open now is the result of the statement, and this is what every refusal below has to
    // leave in place.
    const QString vysledek = filmy().SQL();

    // each refusal says why in the user's language, never in the engine's
    const struct {
        const char *prikaz;
        const char16_t *duvod;
    } odmitnute[] = {{"DELETE FROM Seznam", u"sSQLJenCteni"},
                     {"SELECT * FROM Seznam; DELETE FROM Seznam", u"sSQLJedenPrikaz"},
                     {"INSERT INTO Kontakty (Jmeno) SELECT Nazev_filmu FROM Seznam", u"sSQLJenCteni"},
                     {"SELECT Neni FROM Seznam", u"sSQLChybnyPrikaz"}};
    for (const auto &[p, duvod] : odmitnute) {
        SCOPED_TRACE(p);
        spustit(QLatin1String(p));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].icon, TaskIcon::Error);
        EXPECT_TRUE(shown[0].text.startsWith(Texty::str(u"sSQLNelzeSpustit") + "\n" + Texty::str(duvod))) << shown[0].text.toStdString();
        EXPECT_FALSE(shown[0].text.contains("not authorized"));
        EXPECT_TRUE(filmy().Active());
        EXPECT_EQ(filmy().SQL(), vysledek);
    }
    EXPECT_EQ(filmy().RecordCount(), 2);
    // Another list's table is not run on films, nor a longer name.
    spustit("SELECT * FROM SeznamKnih");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(filmy().SQL(), vysledek);

    // Cancelling brings the list back as its buttons show it.
    form->tbSQLComboBox->setEditText("SELECT * FROM Seznam");
    form->aSQLZrusit->trigger();
    EXPECT_EQ(filmy().SQL(), sql);
    EXPECT_EQ(nazvy(), QStringList{"Kolja"});
    EXPECT_TRUE(v.DBGridDatabaze->znackaRazeni("Nazev_filmu").has_value());
}

// A statement that never ends: a box with Cancel appears, the window answers, Cancel stops it.
TEST_F(Filtry, ARunawayStatementIsCancelledAndTheListStaysAsItWas)
{
    klik("K");
    const QString sql = filmy().SQL();
    const QStringList rows = nazvy();
    bool boxSeen = false;
    // trigger() returns only when the statement has ended, so Cancel has to be pressed from
    // within. The timer can fire only if events are handled meanwhile, which also proves that the
    // window answers.
    QTimer cancel;
    cancel.setInterval(100);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget())) {
            boxSeen = true;
            box->cancel();
        }
    });
    cancel.start();
    shown.clear();
    // The recursion has no end: it yields 1, 2, 3 and so on, and the condition x < 0 never holds,
    // so the inner query neither returns a row nor finishes.
    form->tbSQLComboBox->setEditText("SELECT * FROM Seznam WHERE Id_radku IN (WITH RECURSIVE r(x) AS "
                                     "(SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT x FROM r WHERE x < 0)");
    form->aSQL->trigger();
    cancel.stop();
    EXPECT_TRUE(boxSeen);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(Texty::str(u"sPrikazZastaven"))) << shown[0].text.toStdString();
    EXPECT_EQ(filmy().SQL(), sql);
    EXPECT_EQ(nazvy(), rows);

    // A value of gigabytes is refused before it is made.
    shown.clear();
    // Nine hundred million bytes for each film, far more than a list could hold. The query that
    // was open has to survive this refusal as well.
    form->tbSQLComboBox->setEditText("SELECT Seznam.*, randomblob(900000000) AS Velky FROM Seznam");
    form->aSQL->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(filmy().SQL(), sql);
    EXPECT_EQ(nazvy(), rows);
}

TEST_F(Filtry, SqlHistoryLivesInTheSettingsFileAndTheEditorTakesTextBackOnlyByItsButton)
{
    form->tbSQLComboBox->clear();
    form->tbSQLComboBox->setEditText("SELECT * FROM Kontakty");
    form->aSQLUlozitDotaz->trigger();
    // Saving again adds an equal entry, as with saved filters, and the delete below takes away
    // only one of the two.
    form->aSQLUlozitDotaz->trigger();
    EXPECT_EQ(IniFile(user.settingsFile()).ReadList("COMBOBOXSQL"), QStringList(2, "SELECT * FROM Kontakty"));
    form->aSQLSmazatDotaz->trigger();
    EXPECT_EQ(IniFile(user.settingsFile()).ReadList("COMBOBOXSQL"), QStringList{"SELECT * FROM Kontakty"});
    EXPECT_EQ(form->tbSQLComboBox->currentText(), "SELECT * FROM Seznam") << "the films' default statement";

    skrzDialog<TFormSQLEdit>([](TFormSQLEdit &f) {
        EXPECT_EQ(f.EditSQL->text(), "SELECT * FROM Seznam");
        f.EditSQL->setText("SELECT Nazev_filmu FROM Seznam");
        // Leaving the editor this way must drop the changed text, so the box still shows the
        // statement it had.
        f.reject();   // Escape
    });
    form->aSQLEdit->trigger();
    EXPECT_EQ(form->tbSQLComboBox->currentText(), "SELECT * FROM Seznam");
    skrzDialog<TFormSQLEdit>([](TFormSQLEdit &f) {
        f.EditSQL->setText("SELECT Nazev_filmu FROM Seznam");
        // This action is the one way by which the edited text goes back into the box.
        f.EditSQLButton->trigger();
    });
    form->aSQLEdit->trigger();
    DialogyDotazuTest::clearHook();
    EXPECT_EQ(form->tbSQLComboBox->currentText(), "SELECT Nazev_filmu FROM Seznam");
}

} // namespace

namespace {

// Pictures for looking at (TABULON_SHOTS): the letter bar and the filter dock, both dialogs.
TEST_F(Filtry, ShotsOfTheBarTheDockAndBothDialogs)
{
    Nastaveni.LanguageFile = "czech.ini";   // the bar is built again from it when the window shows
    form->show();
    form->dpFiltr->show();
    form->tbRychlyFiltr->show();
    // Clicked after the window is shown, because the bar is built anew at that moment and a mark
    // set earlier would be lost with the old actions.
    klik("K");
    form->resize(1276, 900);
    // Gives the new size and the docks time to be laid out before the picture is taken.
    QTest::qWait(100);
    saveShot(form.get(), "filtry_hlavni_okno");
    EXPECT_TRUE(form->tbRychlyFiltr->isVisible());
    EXPECT_EQ(zaskrtnute(), QStringList{"K"});
    EXPECT_TRUE(form->dpFiltr->isVisible());
    skrzDialog<TFormPodrobnyFiltr>([](TFormPodrobnyFiltr &f) {
        f.SpeedButton[0]->click();
        f.EditFiltrText[0]->setText("Kol");
        f.show();
        QApplication::processEvents();
        saveShot(&f, "filtry_podrobny_filtr");
        // Pressing the button of row 1 opens row 2 only; row 3 waits for the button of row 2.
        EXPECT_TRUE(f.EditFiltrText[1]->isEnabled());
        EXPECT_FALSE(f.EditFiltrText[2]->isEnabled());
    });
    // The dialog does not open while its action is pressed, so a filter in force is cancelled
    // first.
    form->aZrusitPodrobnyFiltr->trigger();
    form->aPodrobnyFiltr->trigger();
    skrzDialog<TFormNastaveniRychlehoFiltru>([](TFormNastaveniRychlehoFiltru &f) {
        f.show();
        QApplication::processEvents();
        saveShot(&f, "filtry_sloupce_rychleho_filtru");
        EXPECT_FALSE(f.ComboBoxItem[0]->currentText().isEmpty());
    });
    form->aNastaveniFiltru->trigger();
    DialogyDotazuTest::clearHook();
}

} // namespace
