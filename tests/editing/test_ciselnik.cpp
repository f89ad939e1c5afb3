#include "CodeListFixture.h"
#include "common/InkRows.h"

#include "database/Databaze.h"
#include "database/Editace.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

using CodeListForm = CodeListFixture;

QString label(const char16_t *key, int n)
{
    return Texty::text(u"FORMCISELNIK", key) + QLatin1Char(' ') + QString::number(n);
}

} // namespace

TEST_F(CodeListForm, TheFieldsValuesArePickedAddedAndTheListSorted)
{
    setList("Zanr", {"Komedie", "Melodrama"});
    const QString result = pick("Zanr", "Drama, Komedie", [&](TFormCiselnik &form) {
        EXPECT_EQ(form.SeznamVybranych, (QStringList{"Drama", "Komedie"}));
        EXPECT_TRUE(form.jeVybrana("Drama"));
        EXPECT_TRUE(form.jeVybrana("Komedie"));
        EXPECT_FALSE(form.jeVybrana("Melodrama"));
        // "Drama" is not held by "Melodrama": it is added, and the list shows sorted.
        EXPECT_EQ(shown(form), (QStringList{"Drama", "Komedie", "Melodrama"}));
        EXPECT_EQ(Ciselnik::RazeniCiselniku.smer, "ASC");
        EXPECT_EQ(form.PocetUdaju->text(), label(u"PocetUdajuVDB", 3));
        EXPECT_EQ(form.Vybrano->text(), label(u"Vybrano", 2));
        EXPECT_EQ(form.HeaderCiselnik->caption, "Žánr");
        // Unpick Komedie, add and pick Western.
        moveTo(form, "Komedie");
        form.DBGridCiselnikDblClick();
        form.aNovyExecute();
        form.EditHodnota->setText("Western");
        form.aUlozitExecute();
        EXPECT_EQ(current(form), "Western");
        form.DBGridCiselnikDblClick();
        EXPECT_EQ(form.Vybrano->text(), label(u"Vybrano", 2));
        form.aOKExecute();
    });
    EXPECT_EQ(result, "Drama, Western");
    EXPECT_EQ(list("Zanr"), (QStringList{"Komedie", "Melodrama", "Drama", "Western"}));
    EXPECT_TRUE(dialogs->seen.isEmpty());
}

// At the row height the settings give, a value's accented capitals show whole.
TEST_F(CodeListForm, RowsShowTheAccentsOfCapitalsWhole)
{
    const QString value = QStringLiteral("ČŘŠŽĚĎŤŇÁ");
    setList("Zanr", {"Drama", value});
    ASSERT_EQ(Nastaveni.VyskaRadkuVTabulce, 16);
    pick("Zanr", "", [&](TFormCiselnik &form) {
        form.show();
        QTableView *g = form.DBGridCiselnik;
        const int column = form.query().FieldByName(Ciselnik::NazevCiselniku).Index();
        moveTo(form, "Drama");   // the row unselected
        int row = -1;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, column).data().toString() == value) row = r;
        ASSERT_GE(row, 0);
        g->setColumnWidth(column, 300);
        EXPECT_EQ(g->rowHeight(row), 16);
        const QImage shot = g->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = g->visualRect(g->model()->index(row, column));
        const QStringList cut = InkRows::missing(InkRows::rows(shot, cell, shot.pixel(cell.right() - 1, cell.center().y())),
                                                 InkRows::free(g->font(), value));
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u", ").toStdString();
        form.aStornoExecute();
    });
}

TEST_F(CodeListForm, OkCancelAndQuotesDecideTheFieldsText)
{
    setList("Zanr", {"a", "b", "c"});
    // Picks in picking order.
    EXPECT_EQ(pick("Zanr", "", [&](TFormCiselnik &form) {
                  for (const char *v : {"a", "c", "b"}) {
                      moveTo(form, v);
                      form.DBGridCiselnikDblClick();
                  }
                  form.aOKExecute();
              }),
              "a, c, b");
    // Cancel keeps the field although picks changed; OK with nothing picked keeps it too.
    EXPECT_EQ(pick("Zanr", "a, b", [&](TFormCiselnik &form) {
                  form.aVyraditVsechnyExecute();
                  form.aStornoExecute();
              }),
              "a, b");
    EXPECT_EQ(pick("Zanr", "a, b", [&](TFormCiselnik &form) {
                  form.aVyraditVsechnyExecute();
                  form.aOKExecute();
              }),
              "a, b");
    // Quotes become acute accents when the form adds the field's values ...
    EXPECT_EQ(pick("Zanr", "Rock 'n' roll", [](TFormCiselnik &form) { form.aOKExecute(); }), "Rock ´n´ roll");
    EXPECT_TRUE(list("Zanr").contains("Rock ´n´ roll"));
    // ... and stay when it does not; a value the list lacks stays picked all the same.
    Nastaveni.PriEditaciUdaju = 1;
    EXPECT_EQ(pick("Zanr", "It's, b", [](TFormCiselnik &form) { form.aOKExecute(); }), "It's, b");
    EXPECT_FALSE(list("Zanr").contains("It's"));
}

TEST_F(CodeListForm, SingleValueModeReplacesThePickButSelectAllTakesEveryRow)
{
    setList("Typ_media", {"DVD", "VHS", "Blu-ray"});
    EXPECT_EQ(pick("Typ_media", "DVD", [&](TFormCiselnik &form) {
                  moveTo(form, "VHS");
                  form.DBGridCiselnikDblClick();
                  EXPECT_EQ(form.SeznamVybranych, QStringList{"VHS"});
                  EXPECT_FALSE(form.jeVybrana("DVD"));
                  form.aOKExecute();
              }, true),
              "VHS");
    EXPECT_EQ(pick("Typ_media", "DVD", [&](TFormCiselnik &form) {
                  form.aVybratVseExecute();
                  EXPECT_EQ(form.query().RecNo(), 3);   // the walk leaves the cursor on the last row
                  form.aOKExecute();
              }, true),
              "Blu-ray, DVD, VHS");
}

// The mouse on a row of the shown form, and its OK button.
namespace {
void clickRow(TFormCiselnik &form, const QString &value, bool twice = false)
{
    form.show();
    QTableView *g = form.DBGridCiselnik;
    const int row = CodeListFixture::shown(form).indexOf(value);
    ASSERT_GE(row, 0) << value.toStdString();
    const QPoint at = g->visualRect(g->model()->index(row, form.query().FieldByName(Ciselnik::NazevCiselniku).Index())).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        // The second press of a double click comes as the double click itself, then its release.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at);
    }
}
void clickOk(TFormCiselnik &form)
{
    auto *b = qobject_cast<QAbstractButton *>(form.tbFormCiselnikVlozit->widgetForAction(form.aOK));
    ASSERT_NE(b, nullptr);
    b->click();
}
} // namespace

TEST_F(CodeListForm, OkTakesTheRowClickedOnceAsTheValueEditShowsIt)
{
    setList("Typ_media", {"DVD", "VHS", "Blu-ray"});
    EXPECT_EQ(pick("Typ_media", "DVD", [&](TFormCiselnik &form) {
                  clickRow(form, "VHS");
                  EXPECT_EQ(form.EditHodnota->text(), "VHS");
                  clickOk(form);
              }, true),
              "VHS");
    setList("Zanr", {"a", "b", "c"});
    EXPECT_EQ(pick("Zanr", "a", [&](TFormCiselnik &form) {
                  clickRow(form, "c");
                  clickOk(form);
              }),
              "a, c");
    // A double click that unpicks a row leaves it unpicked; a clicked row already picked is not doubled.
    EXPECT_EQ(pick("Zanr", "a, b", [&](TFormCiselnik &form) {
                  clickRow(form, "b", true);
                  EXPECT_EQ(form.SeznamVybranych, QStringList{"a"});
                  clickOk(form);
              }),
              "a");
    EXPECT_EQ(pick("Zanr", "a, b", [&](TFormCiselnik &form) {
                  clickRow(form, "b");
                  clickOk(form);
              }),
              "a, b");
    // Picking nothing after the click still picks nothing: the field keeps its text.
    EXPECT_EQ(pick("Zanr", "a", [&](TFormCiselnik &form) {
                  clickRow(form, "c");
                  form.aVyraditVsechnyExecute();
                  clickOk(form);
              }),
              "a");
}

TEST_F(CodeListForm, TheValueEditFollowsItsModeTable)
{
    setList("Zanr", {"Drama", "Komedie"});
    pick("Zanr", "", [&](TFormCiselnik &form) {
        QString &mode = Ciselnik::RezimCiselniku;
        EXPECT_EQ(mode, "edit");   // opening moved the cursor, which filled the edit
        EXPECT_EQ(form.EditHodnota->text(), "Drama");
        form.aNovyExecute();
        EXPECT_EQ(mode, "novy");
        form.EditHodnota->setText("Horor");
        form.query().Last();      // moving does not overwrite what is typed
        EXPECT_EQ(form.EditHodnota->text(), "Horor");
        EXPECT_EQ(mode, "novy");
        form.aUlozitExecute();
        EXPECT_EQ(mode, "");
        form.aUlozitExecute();    // nothing typed, nothing moved: nothing stored
        EXPECT_EQ(list("Zanr"), (QStringList{"Drama", "Komedie", "Horor"}));
        moveTo(form, "Drama");
        EXPECT_EQ(mode, "edit");
        form.EditHodnota->setText("Dráma");
        form.aUlozitExecute();    // renames the current row
        EXPECT_EQ(list("Zanr"), (QStringList{"Dráma", "Komedie", "Horor"}));
        form.EditHodnota->clear();
        form.aUlozitExecute();    // an empty edit stores nothing
        EXPECT_EQ(list("Zanr").size(), 3);

        // A refused value is reported and nothing is left pending.
        moveTo(form, "Komedie");
        form.aNovyExecute();
        form.EditHodnota->setText(QString(256, 'x'));
        form.aUlozitExecute();
        ASSERT_EQ(dialogs->seen.size(), 1);
        EXPECT_EQ(dialogs->seen[0].icon, TaskIcon::Error);
        EXPECT_EQ(form.query().State(), db::DataSetState::dsBrowse);
        EXPECT_EQ(list("Zanr").size(), 3);

        // Deleting the last row leaves the mode "novy".
        for (int i = 0; i < 3; ++i)
            form.aSmazatExecute();
        EXPECT_EQ(form.query().RecordCount(), 0);
        EXPECT_EQ(mode, "novy");
        EXPECT_EQ(form.EditHodnota->text(), "");
        EXPECT_EQ(form.PocetUdaju->text(), label(u"PocetUdajuVDB", 0));
    });
    EXPECT_TRUE(list("Zanr").isEmpty());
}

TEST_F(CodeListForm, DeletingAPickedRowUnpicksItAndAFailedDeleteIsShown)
{
    setList("Zanr", {"Drama", "Komedie"});
    pick("Zanr", "Drama, Komedie", [&](TFormCiselnik &form) {
        moveTo(form, "Komedie");
        form.aSmazatExecute();
        EXPECT_EQ(form.SeznamVybranych, QStringList{"Drama"});
        EXPECT_EQ(form.Vybrano->text(), label(u"Vybrano", 1));
        // The row is gone from the file under the form's feet.
        CatalogueFixture::exec(f->path, {"DROP TABLE Ciselnik_Zanr"});
        form.aSmazatExecute();
        ASSERT_EQ(dialogs->seen.size(), 1);
        EXPECT_EQ(dialogs->seen[0].icon, TaskIcon::Error);
        EXPECT_EQ(form.SeznamVybranych, QStringList{"Drama"});
    });
}

TEST_F(CodeListForm, LetterCaseCommands)
{
    const struct { const char *in, *words, *first; } cases[] = {
        {"NEW YORK/new jersey", "New York/New Jersey", "New york/new jersey"},
        {"o'brien", "O'brien", "O'brien"},
        {"rock-n-roll (live) o'clock", "Rock-N-Roll (Live) O'clock", "Rock-n-roll (live) o'clock"},
        {"a_b;c@d~e%f*g\\h^i", "A_b;c@d~e%f*g\\h^i", "A_b;c@d~e%f*g\\h^i"},
        {"a!b\"c#d$e&f+g,h.i:j<k=l>m?n[o]p`q{r}s|t", "A!B\"C#D$E&F+G,H.I:J<K=L>M?N[O]P`Q{R}S|T",
         "A!b\"c#d$e&f+g,h.i:j<k=l>m?n[o]p`q{r}s|t"},
        {"ŽLUŤOUČKÝ kůň", "Žluťoučký Kůň", "Žluťoučký kůň"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(TFormCiselnik::VelkaPismenaSlov(in), QString::fromUtf8(c.words)) << c.in;
        EXPECT_EQ(TFormCiselnik::zmenitVelikost(in, TFormCiselnik::Velikost::PrvniVelke), QString::fromUtf8(c.first)) << c.in;
    }

    setList("Zeme", {"NEW YORK/new jersey", "čESKO"});
    pick("Zeme", "", [&](TFormCiselnik &form) {
        form.aVelkaPismenaNaZacatkuSlovExecute();
        EXPECT_EQ(list("Zeme"), (QStringList{"New York/New Jersey", "Česko"}));
        form.aVelkaPismenaExecute();
        EXPECT_EQ(list("Zeme"), (QStringList{"NEW YORK/NEW JERSEY", "ČESKO"}));
        form.aMalaPismenaExecute();
        EXPECT_EQ(list("Zeme"), (QStringList{"new york/new jersey", "česko"}));
        form.aPrvniVelkePismenoExecute();
        EXPECT_EQ(list("Zeme"), (QStringList{"New york/new jersey", "Česko"}));
        EXPECT_EQ(form.query().RecNo(), 1);
    });
}

TEST_F(CodeListForm, SearchFoldsEveryLetterAndWrapsFromTheLastRow)
{
    setList("Zeme", {"Cena", "Dánsko", "čech", "Zambie"});
    const QString found = Texty::str(u"sNalezeno"), end = Texty::str(u"sKonecHledani");
    pick("Zeme", "", [&](TFormCiselnik &form) {
        // sorted: Cena, čech, Dánsko, Zambie
        auto search = [&](const char *text, bool next) {
            form.EditHledej->setText(QString::fromUtf8(text));
            next ? form.aHledejDalsiExecute() : form.aHledejExecute();
            return current(form);
        };
        EXPECT_EQ(search("ČE", false), "čech");
        EXPECT_EQ(form.LabelItemNalezeno->text(), found);
        EXPECT_EQ(search("ce", false), "Cena");
        // Find next goes on after the row found and runs to the end ("čech" does not hold "ce").
        form.aHledejDalsiExecute();
        EXPECT_EQ(current(form), "Zambie");
        EXPECT_EQ(form.LabelItemNalezeno->text(), end);
        EXPECT_EQ(Ciselnik::StavHledani, 0);
        // From the last row the walk starts again at the first.
        form.aHledejDalsiExecute();
        EXPECT_EQ(current(form), "Cena");
        EXPECT_EQ(form.LabelItemNalezeno->text(), found);
        // A step that lands on the last row tests it at the end of the walk.
        form.query().setRecNo(3);
        form.EditHledej->setText("zam");
        Ciselnik::StavHledani = 1;
        form.aHledejDalsiExecute();
        EXPECT_EQ(current(form), "Zambie");
        // An empty text finds nothing; a click in the grid clears the result.
        form.query().First();
        search("", false);
        EXPECT_EQ(current(form), "Zambie");
        EXPECT_EQ(Ciselnik::StavHledani, 2);
        form.DBGridCiselnikCellClick();
        EXPECT_EQ(form.LabelItemNalezeno->text(), "");
    });
}

TEST_F(CodeListForm, HeaderClicksCycleTheSortOrder)
{
    Nastaveni.PriEditaciUdaju = 1;   // the opening keeps the stored order
    setList("Zanr", {"b", "c", "a"});
    pick("Zanr", "", [&](TFormCiselnik &form) {
        EXPECT_EQ(shown(form), (QStringList{"b", "c", "a"}));
        const struct { const char *smer; QStringList rows; } steps[] = {
            {"", {"a", "b", "c"}}, {"ASC", {"a", "b", "c"}}, {"DESC", {"c", "b", "a"}}, {"ASC", {"a", "b", "c"}}};
        for (const auto &s : steps) {
            form.DBGridCiselnikHeaderClick(0);
            EXPECT_EQ(Ciselnik::RazeniCiselniku.smer, s.smer);
            EXPECT_EQ(shown(form), s.rows) << s.smer;
        }
        // Without a catalogue the click does nothing.
        const QString path = Databaze::CestaDatabaze;
        Databaze::CestaDatabaze.clear();
        form.DBGridCiselnikHeaderClick(0);
        EXPECT_EQ(Ciselnik::RazeniCiselniku.smer, "ASC");
        Databaze::CestaDatabaze = path;
    });
}

TEST_F(CodeListForm, FillFromTheShownRecords)
{
    setList("Zanr", {"Komedie"});
    pick("Zanr", "Komedie", [&](TFormCiselnik &form) {
        form.aVyraditVsechnyExecute();   // the user's picks survive the command
        form.aNaplnitCiselnikZDatabazeExecute();
        EXPECT_TRUE(form.SeznamVybranych.isEmpty());
        EXPECT_EQ(shown(form), (QStringList{"Drama", "Komedie"}));
        EXPECT_EQ(form.PocetUdaju->text(), label(u"PocetUdajuVDB", 2));
        EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
        EXPECT_TRUE(Editace::RezimEditaceKnihy.isEmpty());
    });
    EXPECT_TRUE(dialogs->seen.isEmpty());

    // Nothing is added while no films or books are shown.
    setList("Zanr", {});
    f->window.zalozky = {Zalozka::Kontakty};
    pick("Zanr", "", [&](TFormCiselnik &form) { form.aNaplnitCiselnikZDatabazeExecute(); });
    EXPECT_TRUE(list("Zanr").isEmpty());

    // The custom-field list has no column of its name in the films: the error is shown.
    f->window.zalozky = {Zalozka::Filmy, Zalozka::Databaze};
    pick("Vlastni_pole", "", [&](TFormCiselnik &form) { form.aNaplnitCiselnikZDatabazeExecute(); });
    ASSERT_EQ(dialogs->seen.size(), 1);
    EXPECT_EQ(dialogs->seen[0].icon, TaskIcon::Error);
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_FALSE(DM->ADOQueryDatabaze.ControlsDisabled());
}

TEST_F(CodeListForm, DeleteAllAsksAndLeavesThePicksToTheUser)
{
    setList("Zanr", {"Drama", "Komedie", "Western"});
    dialogs->answer = 101;
    pick("Zanr", "Drama", [&](TFormCiselnik &form) {
        form.aVseSmazatExecute();
        ASSERT_EQ(dialogs->seen.size(), 1);
        EXPECT_EQ(dialogs->seen[0].text, Texty::str(u"sOpravduChceteSmazatVsechnyUdaje"));
        EXPECT_EQ(dialogs->seen[0].defaultButton, 101);
        EXPECT_EQ(form.query().RecordCount(), 3);
        dialogs->answer = 100;
        form.aVseSmazatExecute();
        // The field's values are not added again, and nothing stays picked.
        EXPECT_EQ(form.query().RecordCount(), 0);
        EXPECT_TRUE(form.SeznamVybranych.isEmpty());
        EXPECT_EQ(form.PocetUdaju->text(), label(u"PocetUdajuVDB", 0));
        EXPECT_EQ(form.Vybrano->text(), label(u"Vybrano", 0));
    });
    EXPECT_TRUE(list("Zanr").isEmpty());
}

TEST_F(CodeListForm, ANameOfAPersonListOrInAnotherCaseOpensThatTable)
{
    pick("Hlavni_role", "", [&](TFormCiselnik &form) {
        EXPECT_EQ(shown(form), (QStringList{"Bolek Polívka", "Jiří Kodet"}));
        QTableView *grid = form.DBGridCiselnik;
        int visible = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            visible += grid->isColumnHidden(c) ? 0 : 1;
        EXPECT_EQ(visible, 1);
    });
    setList("Vlastni_pole_Knihy", {"x"});
    pick("Vlastni_pole_knihy", "y", [&](TFormCiselnik &form) { EXPECT_EQ(shown(form), (QStringList{"x", "y"})); });
}

TEST_F(CodeListForm, AListThatCannotBeOpenedLeavesTheFieldAlone)
{
    EXPECT_EQ(VybratZCiselniku(nullptr, "Neexistuje", false, "x", "a, b"), "a, b");
    ASSERT_EQ(dialogs->seen.size(), 1);
    EXPECT_EQ(dialogs->seen[0].icon, TaskIcon::Error);
    EXPECT_EQ(FormCiselnik, nullptr);
}

TEST_F(CodeListForm, Screenshots)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    setList("Zanr", {"Komedie", "Melodrama", "Western", "Sci-Fi", "Horor", "Dokument"});
    Nastaveni.PouzitLicheRadky = true;
    pick("Zanr", "Drama, Komedie", [&](TFormCiselnik &form) {
        form.show();
        moveTo(form, "Western");
        form.EditHledej->setText("west");
        form.aHledejExecute();
        QTest::qWait(100);
        EXPECT_TRUE(form.grab().save(folder + "/ciselnik.png"));
        form.aOKExecute();
    });
}
