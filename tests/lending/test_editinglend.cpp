// The lend box of the film and book editing windows on the same loan record.
#include "LendingFixture.h"

#include "database/Editace.h"
#include "editing/uEditace.h"
#include "editing/uEditaceKnihy.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uCalendar.h"
#include "platform/DateHelper.h"
#include "settings/Nastaveni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace {

// Opens a film or book editing window on a catalogue row, toggles its lend box and checks both
// what the window shows and what the tables hold. Each scenario picks a contact and a due date,
// queues dialog answers in `answers`, then clicks; the texts that were shown are read back from
// `asked`. Answers have to be queued before the click, because the handler asks its questions
// while it runs. Loans are looked up by kind and row id, so the film and book tests can tell
// records with equal numbers apart.
class EditingLendTest : public LendingTest {
protected:
    void SetUp() override
    {
        LendingTest::SetUp();
        // This path is global to the program, so it points at the fixture's own settings file for
        // the test and TearDown clears it. Only the folder is created here, not the file.
        Program::SouborNastaveni = user.settingsFile();
        QDir().mkpath(QFileInfo(Program::SouborNastaveni).absolutePath());
        // Created once and kept for the tests that follow, hence the null check; TearDown leaves
        // it alone.
        if (!FormCalendar) FormCalendar = new TFormCalendar;
        StavDotazu[Seznam::Filmy].KlauzuleRazeni = QStringLiteral(" ORDER BY Id_radku");
        StavDotazu[Seznam::Knihy].KlauzuleRazeni = QStringLiteral(" ORDER BY Id_radku");
    }
    void TearDown() override
    {
        Program::SouborNastaveni.clear();
        // The edit modes are globals that outlive the windows, so a mode left set here would carry
        // over into the next test.
        Editace::RezimEditaceFilmu.clear();
        Editace::RezimEditaceKnihy.clear();
        LendingTest::TearDown();
    }
    // The window on the record of `id`, opened for editing as the edit command opens it.
    template <class W> std::unique_ptr<W> edit(db::Query &list, qint64 id)
    {
        // `id` is the row id, not the disc or book number. The list is moved to the row before the
        // window exists, so that Nacti runs with that record current.
        list.Locate("Id_radku", id);
        auto w = std::make_unique<W>();
        w->Rezim() = "edit";
        w->Preloz();
        w->NaplnKontakty();
        w->Nacti();
        w->show();
        w->FormActivate();
        return w;
    }
    static QCheckBox *box(TFormEditaceZaznamu &w) { return w.najit<QCheckBox>("CheckBoxPujceno"); }
    static QLineEdit *due(TFormEditaceZaznamu &w) { return w.najit<QLineEdit>("EditDatumVraceni"); }
    static void choose(TFormEditaceZaznamu &w, const QString &cislo)
    {
        // Needs the contacts already filled in by NaplnKontakty: findData gives -1 for a number
        // that is not in the list, which leaves no contact selected.
        w.EditPujcenoKomu->setCurrentIndex(w.EditPujcenoKomu->findData(cislo));
    }
    // A click on the lend box as the user makes it.
    static void click(TFormEditaceZaznamu &w, Qt::KeyboardModifiers m = {})
    {
        // setChecked sends no mouse event, so the box is flipped first and the handler called by
        // hand. The handler thus sees the new state, and a refusal shows as the box flipped back.
        box(w)->setChecked(!box(w)->isChecked());
        w.CheckBoxPujcenoMouseUp(m);
    }
};

TEST_F(EditingLendTest, LendAndReturnFromTheFilmWindow)
{
    reserve("film", 1, "Pelíšky", today(), "Eva", "Svobodová", 2);
    auto w = edit<TFormEditace>(DM->ADOQueryDatabaze, film(1));
    // no due date: nothing written, both fields marked
    choose(*w, "2");
    due(*w)->clear();
    click(*w);
    EXPECT_FALSE(box(*w)->isChecked());
    EXPECT_TRUE(asked.last().text.startsWith(Texty::str(u"sNejsouVyplnenePovinnePolozky")));
    EXPECT_EQ(due(*w)->palette().color(QPalette::Base), Nastaveni.clVyber);
    EXPECT_FALSE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(1)));

    // lent to the contact who reserved it today: no price, her reservation goes
    due(*w)->setText(DateHelper::formatDate(today().addDays(4)));
    answers = {100};
    click(*w);
    EXPECT_TRUE(box(*w)->isChecked());
    const auto loan = lr::NajitVypujcku(conn(), lr::Druh::Film, film(1));
    ASSERT_TRUE(loan);
    EXPECT_EQ(row("Pujceni", *loan).value("Trzba"), "0");
    EXPECT_EQ(row("Pujceni", *loan).value("Datum_vraceni"), DateHelper::formatDate(today().addDays(4)));
    EXPECT_TRUE(dump("Rezervace").isEmpty());
    EXPECT_EQ(w->najit<QLineEdit>("EditDatumPujceni")->text(), DateHelper::formatDate(today()));
    EXPECT_TRUE(w->najit<QLabel>("LabelPocetPujceni")->text().endsWith(" 1"));
    w->ZkontrolujZmeny();
    EXPECT_EQ(w->Editor.StavZmen, 0);   // written at once: nothing left to save

    // returned five days late: notice with the day word, then the question; the row closes
    lr::NastavitHodiny([] { return QDateTime(today().addDays(9), QTime(9, 0)); });
    asked.clear();
    answers = {TaskOk, 100};
    click(*w);
    ASSERT_EQ(asked.size(), 2);
    // Due on today + 4 and returned on today + 9: 9 - 4 = 5 days late.
    EXPECT_EQ(asked[0].text, Texty::str(u"sPolozkaSeVraciPoTerminu") + " 5 dní.");
    EXPECT_TRUE(asked[1].text.startsWith(Texty::str(u"sVratit")));
    EXPECT_FALSE(box(*w)->isChecked());
    // The loan row is kept and only marked as returned, so it can still be read by the same id.
    EXPECT_EQ(row("Pujceni", *loan).value("Pujceno"), "False");
    EXPECT_EQ(row("Seznam", film(1)).value("Pujceno"), "False");
}

TEST_F(EditingLendTest, RefusalsAndTheNewRecord)
{
    auto w = edit<TFormEditace>(DM->ADOQueryDatabaze, film(2));   // discarded
    choose(*w, "1");
    due(*w)->setText(DateHelper::formatDate(today().addDays(4)));
    // Taken before the first click and compared after the second refusal, so one dump proves that
    // neither attempt wrote anything.
    const QStringList before = dumpAll();
    click(*w);
    EXPECT_TRUE(asked.last().text.startsWith(Texty::str(u"sPolozkaJeVyrazena")));
    EXPECT_FALSE(box(*w)->isChecked());
    // a blocked card is told after the question
    auto w12 = edit<TFormEditace>(DM->ADOQueryDatabaze, film(12));
    choose(*w12, "3");
    due(*w12)->setText(DateHelper::formatDate(today().addDays(4)));
    answers = {100};
    click(*w12);
    EXPECT_TRUE(asked.last().text.startsWith(Texty::str(u"sKartaJeBlokovanaPolozkuNelzePujcit")));
    EXPECT_FALSE(box(*w12)->isChecked());
    EXPECT_EQ(dumpAll(), before);

    // No row is located and nothing is loaded, so the loan would have no stored record to refer
    // to.
    TFormEditace novy;
    novy.Rezim() = "novy";
    novy.Preloz();
    click(novy);
    EXPECT_FALSE(box(novy)->isChecked());
    EXPECT_TRUE(asked.last().text.startsWith(Texty::str(u"sPolozkaNeniUlozena")));
}

TEST_F(EditingLendTest, CtrlResetAsksAndLeavesTheLoanRowOpen)
{
    auto w = edit<TFormEditace>(DM->ADOQueryDatabaze, film(3));   // lent to Jan
    // 101 is the refusing answer, 100 the confirming one.
    answers = {101};
    click(*w, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.contains(Texty::str(u"sVypujckaZustaneOtevrena")));
    EXPECT_TRUE(asked[0].text.contains("Jan Novák"));
    EXPECT_EQ(row("Seznam", film(3)).value("Pujceno"), "True");
    EXPECT_TRUE(box(*w)->isChecked());   // answered no: nothing changes
    answers = {100};
    click(*w, Qt::ControlModifier);
    EXPECT_EQ(row("Seznam", film(3)).value("Pujceno"), "False");
    EXPECT_FALSE(box(*w)->isChecked());
    // The reset clears only the film's own lent flag, so the flag and the loan row now disagree on
    // purpose.
    EXPECT_TRUE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(3)).has_value());
}

TEST_F(EditingLendTest, TheBookWindowLendsItsBook)
{
    // a film of the same number and title is lent: the book is still free
    lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(1), contact(1), today().addDays(5), 0});
    const qint64 book = idOf("SeznamKnih", "Cislo_knihy = 1");
    auto w = edit<TFormEditaceKnihy>(DM->ADOQueryDatabazeKnihy, book);
    choose(*w, "2");
    due(*w)->setText(DateHelper::formatDate(today().addDays(4)));
    answers = {100};
    click(*w);
    EXPECT_TRUE(box(*w)->isChecked());
    // The search names the kind, so the film's open loan to contact 1 cannot be mistaken for this
    // one.
    const auto loan = lr::NajitVypujcku(conn(), lr::Druh::Kniha, book);
    ASSERT_TRUE(loan);
    EXPECT_EQ(row("Pujceni", *loan).value("Tabulka"), "knihy");
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
}

} // namespace
