// The reservation window driven through its handlers on the small lending catalogue.
#include "LendingFixture.h"

#include "database/Databaze.h"
#include "lending/uPujceniVraceni.h"
#include "lending/uRezervace.h"
#include "platform/DateHelper.h"
#include "settings/Nastaveni.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <sqlite3.h>

namespace {

// Gives the lists a fixed row order and adds shortcuts to open the window, attempt a reservation
// through its click handler and count the rows of Rezervace. A test fills answers before reserveIn
// and reads asked after it: reserveIn empties asked but leaves answers alone.
class ReservationTest : public LendingTest {
protected:
    void SetUp() override
    {
        LendingTest::SetUp();
        // The order clauses go into StavDotazu before the lists are reopened below. Without an
        // ORDER BY, SQLite promises no row order.
        for (Seznam s : {Seznam::Filmy, Seznam::Knihy, Seznam::Kontakty, Seznam::Rezervace})
            StavDotazu[s].KlauzuleRazeni = QStringLiteral(" ORDER BY Id_radku");
        // Only the first entry spells out std::pair, which fixes the element type of the braced
        // list; the other braces convert to it.
        for (auto [q, s] : {std::pair{&DM->ADOQueryDatabaze, Seznam::Filmy}, {&DM->ADOQueryDatabazeKnihy, Seznam::Knihy},
                            {&DM->ADOQueryKontakty, Seznam::Kontakty}, {&DM->ADOQueryRezervace, Seznam::Rezervace}})
            reopen(*q, s);
    }
    static std::unique_ptr<TFormRezervace> open(std::optional<Seznam> list) { return openWindow<TFormRezervace>(list); }
    // Fills the active tab and reserves; the answers go to the question.
    void reserveIn(TFormRezervace &w, const QString &item, const QString &person, const QDate &day, const QString &deposit)
    {
        // Works on the card of the active tab, so a test that wants to reserve a book must switch
        // the tab before calling this.
        TPultPujcovny::Karta &k = w.karta(w.aktivniDruh());
        k.EditCislo->setText(item);
        k.EditCisloKontaktu->setText(person);
        k.MonthCalendar->setSelectedDate(day);
        w.EditZaloha->setText(deposit);
        // Emptied just before the click, so that asked holds the dialogs of this attempt alone and
        // a test can count them.
        asked.clear();
        w.ButtonRezervovatClick();
    }
    // Counts the rows of the table itself, so a filter on the main window's list does not change
    // the result.
    static int reservations() { return dump("Rezervace").size(); }
    static QString str(const char16_t *k) { return Texty::str(k); }
};

// Follows one window through several reservations, so the expected total and row count build on
// the steps before. Answer 100 confirms the question and 101 declines it.
TEST_F(ReservationTest, ReservingAsksWritesAndAddsTheDeposit)
{
    DM->ADOQueryKontakty.Locate("Cislo", 2);
    auto w = open(Seznam::Kontakty);
    // The calendar starts five days ahead; reserveIn sets its own day, so the later steps don't
    // depend on this default.
    EXPECT_EQ(w->Filmy.MonthCalendar->selectedDate(), today().addDays(5));
    EXPECT_EQ(w->EditCelkem->text(), "0");
    const QDate day = today().addDays(2);

    answers = {100};
    reserveIn(*w, "3", "2", day, "12,5");   // a lent film can be reserved
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, str(u"sDotaz"));
    // The default button is the declining one, so a stray Enter does not write a reservation.
    EXPECT_EQ(asked[0].defaultButton, 101);
    EXPECT_EQ(asked[0].text, str(u"sRezervovat") + "\nObecná škola (" + str(u"sCislo") + " 3)\n" + str(u"sKomu") +
                                 " Eva Svobodová (" + str(u"sCislo") + " 2) ?");
    const qint64 id = idOf("Rezervace", "Cislo_media = 3");
    ASSERT_NE(id, 0);
    const auto r = row("Rezervace", id);
    EXPECT_EQ(r.value("Datum_rezervace"), DateHelper::formatDate(day));
    EXPECT_EQ(r.value("Zaloha"), "12,5");
    // Tabulka and Id_zaznamu together point to the item. The number alone would not do, since a
    // film and a book can share it.
    EXPECT_EQ(r.value("Tabulka"), "film");
    EXPECT_EQ(r.value("Id_zaznamu"), QString::number(film(3)));
    EXPECT_EQ(w->EditCelkem->text(), "12,5");
    // the main window's reservations list re-run with its query state, on the new row
    EXPECT_EQ(DM->ADOQueryRezervace.SQL(), SestavitDotaz(Seznam::Rezervace));
    EXPECT_EQ(DM->ADOQueryRezervace.FieldByName("Id_radku").AsLargeInt(), id);
    EXPECT_FALSE(DM->ADOQueryRezervace.ControlsDisabled());
    // the films and contacts lists stand narrowed on what was reserved
    EXPECT_EQ(DM->ADOQueryDatabaze.RecordCount(), 1);
    EXPECT_EQ(DM->ADOQueryKontakty.FieldByName("Cislo").AsInteger(), 2);

    // another day: the total grows to 25; an empty deposit is written as 0 and shown so
    answers = {100};
    // The deposit is added to what the total shows: 12,5 + 12,5 gives 25, without a trailing
    // comma. The day is moved by one because film 3 is already taken on the first.
    reserveIn(*w, "3", "2", day.addDays(1), "12,5");
    EXPECT_EQ(w->EditCelkem->text(), "25");
    answers = {100};
    reserveIn(*w, "1", "1", day, "");
    EXPECT_EQ(w->EditZaloha->text(), "0");
    EXPECT_EQ(row("Rezervace", idOf("Rezervace", "Cislo_media = 1")).value("Zaloha"), "0");
    EXPECT_EQ(w->EditCelkem->text(), "25");

    // "No" writes nothing
    answers = {101};
    // Three rows exist by now, two for film 3 and one for film 1, so the check compares with a
    // count taken here instead of zero.
    const int before = reservations();
    reserveIn(*w, "12", "1", day, "10");
    EXPECT_EQ(reservations(), before);
    EXPECT_EQ(w->EditCelkem->text(), "25");

    // a contact lookup leaves the window's total alone (the desk's starts again)
    w->Filmy.EditCisloKontaktu->setText("1");
    // The timer's handler is called directly, which runs the lookup without waiting for the timer.
    w->TimerKontaktyTimer();
    EXPECT_EQ(w->EditCelkem->text(), "25");
    w->FormClose();
}

// A clash is judged by item and day, whoever holds the reservation. Both attempts must end in a
// single warning with no question before it.
TEST_F(ReservationTest, ATakenDayIsRefusedBeforeTheQuestion)
{
    reserve("film", 1, "Pelíšky", today().addDays(2), "Jan", "Novák", 1);
    // the main window's reservations filter hides that row: the table still holds the day
    StavDotazu[Seznam::Rezervace].FiltrPanelu = QStringLiteral("(Cislo = 99)");
    reopen(DM->ADOQueryRezervace, Seznam::Rezervace);
    auto w = open(Seznam::Kontakty);
    for (const char *person : {"1", "2"}) {   // the holder herself too
        // The loop tries a stranger and the holder. The same warning for both shows that the
        // person plays no part in the check.
        reserveIn(*w, "1", person, today().addDays(2), "10");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, str(u"sPolozkaJeJizRezervovana"));
        EXPECT_EQ(asked[0].title, str(u"sVarovani"));
    }
    EXPECT_EQ(reservations(), 1);
    EXPECT_EQ(w->EditCelkem->text(), "0");

    // the book of equal number and title is another item
    w->SpTBXTabControl1->setCurrentWidget(w->Knihy.TabSheet);
    answers = {100};
    // Number 1 on the very day just refused now goes through, because the clash is looked for
    // within the item's own kind. The count moves from 1 to 2.
    reserveIn(*w, "1", "2", today().addDays(2), "10");
    EXPECT_EQ(reservations(), 2);
    EXPECT_EQ(row("Rezervace", idOf("Rezervace", "Tabulka = 'knihy'")).value("Nazev"), "Pelíšky");
    w->FormClose();
}

// Runs through the ways an attempt can fail, on one window. As nothing may be written, the total
// and the row count must come out as they went in.
TEST_F(ReservationTest, RefusalsAndFailuresLeaveRowsAndTotal)
{
    auto w = open(Seznam::Kontakty);
    // Starting from 5 instead of 0 shows up a wrong reset of the total as well as a wrong
    // addition.
    w->EditCelkem->setText("5");
    // message is the text the last dialog must start with, or null if there must be no dialog;
    // asks says whether the question comes first. The expected count follows: 0 for item 2, 1 for
    // number 77, and 2 for the blocked card, which gets the question and then the refusal.
    struct Case { const char *item, *person; const char16_t *message; bool asks; };
    const Case cases[] = {
        {"77", "1", u"sCisloNeodpovidaZadnePolozce", false},
        {"1", "77", u"sCisloNeodpovidaZadnemuKontaktu", false},
        {"4", "1", u"sCisloNeniJednoznacne", false},
        {"2", "1", nullptr, false},                                       // discarded: nothing at all
        {"1", "3", u"sKartaJeBlokovanaPolozkuNelzeRezervovat", true},    // blocked: after the question
    };
    for (const Case &c : cases) {
        // A yes is ready in every case, so an attempt that wrongly got through would be confirmed
        // and leave a row for the count further down.
        answers = {100};
        reserveIn(*w, c.item, c.person, today().addDays(1), "10");
        QStringList texts;
        for (const auto &r : asked) texts << r.text;
        // This must be an ASSERT: the next lines read asked[0] and asked.last(), which need the
        // entries to be there.
        ASSERT_EQ(asked.size(), (c.message ? 1 : 0) + (c.asks ? 1 : 0)) << c.item << "/" << c.person << texts.join('|').toStdString();
        if (c.asks) EXPECT_TRUE(asked[0].text.startsWith(str(u"sRezervovat")));
        if (c.message) EXPECT_TRUE(asked.last().text.startsWith(str(c.message))) << texts.join('|').toStdString();
    }
    // a deposit or a total that is no number
    answers = {100};
    // Two commas make the deposit unreadable as a number. It is refused before the question, so
    // there is one dialog.
    reserveIn(*w, "1", "1", today().addDays(1), "1,2,3");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, str(u"sCastkaNeniCislo"));
    w->EditCelkem->setText("1,2,3");
    answers = {100};
    // An unreadable total comes to light one step later than an unreadable deposit: here the
    // amount's message is the second dialog.
    reserveIn(*w, "1", "1", today().addDays(1), "10");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].text, str(u"sCastkaNeniCislo"));
    // Puts a readable total back, since the failing write below must get past the amounts and is
    // then checked against this 5.
    w->EditCelkem->setText("5");

    // the write fails: an error, and the total stays
    ASSERT_EQ(sqlite3_exec(conn().handle(),
                           "CREATE TRIGGER zadna_rezervace BEFORE INSERT ON Rezervace "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The trigger aborts inserts into Rezervace but leaves reading alone, so this attempt passes
    // the checks and the question and fails at the write itself.
    answers = {100};
    reserveIn(*w, "1", "1", today().addDays(1), "10");
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].text.startsWith(str(u"sRezervaciSeNepodariloZapsat")));
    EXPECT_EQ(asked[1].title, str(u"sChyba"));
    // The zero also covers the attempts above, which did not check the table one by one.
    EXPECT_EQ(reservations(), 0);
    EXPECT_EQ(w->EditCelkem->text(), "5");

    // the window stayed open over midnight: yesterday is past
    sqlite3_exec(conn().handle(), "DROP TRIGGER zadna_rezervace", nullptr, nullptr, nullptr);
    // The clock now reads 0:05 on the next day while today() keeps its value, so the day reserved
    // below is yesterday for the window.
    lr::NastavitHodiny([] { return QDateTime(today().addDays(1), QTime(0, 5)); });
    answers = {100};
    reserveIn(*w, "1", "1", today(), "10");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, str(u"sDenRezervaceUzMinul"));
    EXPECT_EQ(reservations(), 0);
    w->FormClose();
}

// Carries a reservation from this window to the lending desk: contact 2 holds film 1, contact 1 is
// turned away, and the loan to contact 2 uses the reservation up.
TEST_F(ReservationTest, TheDeskThenLendsTheItemOnlyToItsHolder)
{
    {
        // The inner block closes and destroys the reservation window before the desk is created,
        // so the desk cannot learn of the reservation from a live window.
        auto w = open(Seznam::Kontakty);
        answers = {100};
        reserveIn(*w, "1", "2", today(), "15");
        ASSERT_EQ(reservations(), 1);
        w->FormClose();
    }
    auto desk = std::make_unique<TFormPujceniVraceni>(nullptr, Seznam::Kontakty);
    desk->Preloz();
    desk->FormShow();
    desk->Filmy.EditCislo->setText("1");
    desk->Filmy.EditCisloKontaktu->setText("1");
    desk->EditTrzba->setEditText("50");
    // Done by hand here, as reserveIn is not used for the desk.
    asked.clear();
    desk->ButtonPujcitClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.startsWith(str(u"sPolozkaJeRezervovanaPro")));
    EXPECT_FALSE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(1)));
    // Only the contact changes between the two clicks, so the first refusal can have hung on
    // nothing else.
    desk->Filmy.EditCisloKontaktu->setText("2");
    answers = {100};
    desk->ButtonPujcitClick();
    EXPECT_TRUE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(1)));
    EXPECT_EQ(reservations(), 0);   // her reservation is taken with the loan
    desk->FormClose();
}

// A deposit of twenty-six nines typed into the deposit box is refused with the amount's warning;
// one at the top of the range is written, and the total adds exactly past it.
TEST_F(ReservationTest, ADepositPastTheRangeOfMoneyIsRefused)
{
    Nastaveni.Pujcovna = true;
    auto w = open(Seznam::Kontakty);
    // The clicks and keys below need a shown and active window, for without focus focusWidget()
    // returns null.
    ASSERT_TRUE(showActive(w.get()));
    w->Filmy.EditCislo->setText("1");
    w->Filmy.EditCisloKontaktu->setText("2");
    w->Filmy.MonthCalendar->setSelectedDate(today().addDays(2));
    w->EditZaloha->clear();
    QTest::mouseClick(w->EditZaloha, Qt::LeftButton);
    // The keys go to whichever widget the click gave the focus, so the check on the text also
    // shows that the deposit box took it.
    QTest::keyClicks(QApplication::focusWidget(), QString(26, u'9'));
    ASSERT_EQ(w->EditZaloha->text(), QString(26, u'9'));
    // The whole content is compared, not just the number of reservations, so a change to an
    // existing row would be noticed too.
    const QStringList before = dumpAll();
    asked.clear();
    answers = {100};
    QTest::mouseClick(w->ButtonRezervovat, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, str(u"sCastkaNeniCislo"));
    EXPECT_EQ(dumpAll(), before);
    EXPECT_EQ(w->EditCelkem->text(), "0");

    answers = {100};
    // Twice 900000000000000 gives 1800000000000000, and the last deposit of 1 must still show in
    // the final digit. Each attempt takes a new day, because the film's earlier days are taken.
    reserveIn(*w, "1", "2", today().addDays(2), "900000000000000");
    answers = {100};
    reserveIn(*w, "1", "2", today().addDays(3), "900000000000000");
    EXPECT_EQ(reservations(), 2);
    EXPECT_EQ(w->EditCelkem->text(), "1800000000000000");
    answers = {100};
    reserveIn(*w, "1", "2", today().addDays(4), "1");   // a total past the range still adds
    EXPECT_EQ(reservations(), 3);
    EXPECT_EQ(w->EditCelkem->text(), "1800000000000001");
    w->FormClose();
}

TEST_F(ReservationTest, WidthKeysNewContactAndClosing)
{
    // Pujcovna keeps the window's width between openings: true opens it wide, and the toggle below
    // sets it to false.
    Nastaveni.Pujcovna = true;
    auto w = open(Seznam::Filmy);
    EXPECT_EQ(w->width(), TPultPujcovny::SirokaSirka);
    EXPECT_EQ(w->ButtonVice->text(), "<<<");
    EXPECT_EQ(w->ButtonRezervovat->x(), 422);
    EXPECT_EQ(w->ButtonStorno->x(), 533);
    w->ButtonViceClick();
    EXPECT_EQ(w->width(), TPultPujcovny::UzkaSirka);
    // Both buttons move left by 200 when the window narrows, 422 to 222 and 533 to 333, so the 111
    // between them stays.
    EXPECT_EQ(w->ButtonRezervovat->x(), 222);
    EXPECT_EQ(w->ButtonStorno->x(), 333);
    EXPECT_FALSE(Nastaveni.Pujcovna);
    EXPECT_EQ(w->windowTitle(), Texty::text(u"FORMREZERVACE", u"FormRezervace"));
    EXPECT_EQ(w->Filmy.LabelDatum->text(), Texty::text(u"FORMREZERVACE", u"LabelDatumRezervace"));

    // amounts take digits and the decimal comma only
    w->EditZaloha->clear();
    // The letter and the percent sign are dropped as they are typed, which leaves "12,5" of
    // "1a2,5%".
    QTest::keyClicks(w->EditZaloha, "1a2,5%");
    EXPECT_EQ(w->EditZaloha->text(), "12,5");

    // the new-contact button opens the contact card and looks the saved contact up at once
    const auto karta = TPultPujcovny::OtevritNovyKontakt;
    TPultPujcovny::OtevritNovyKontakt = [this](QWidget *) {
        // Stands for the user saving a card: the contact is inserted into the catalogue, the list
        // is reopened so that it contains the row, and its number is returned for the window to
        // fill in.
        CatalogueFixture::exec(cat.path, {"INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni) VALUES (57, \"Ida\", \"Nová\")"});
        reopen(DM->ADOQueryKontakty, Seznam::Kontakty);
        return QStringLiteral("57");
    };
    ASSERT_TRUE(w->Knihy.SpTBXSpeedButton->isEnabled());
    w->SpTBXTabControl1->setCurrentWidget(w->Knihy.TabSheet);
    w->Knihy.SpTBXSpeedButton->click();
    TPultPujcovny::OtevritNovyKontakt = karta;
    EXPECT_EQ(w->Knihy.EditCisloKontaktu->text(), "57");
    // Gives the lookup timer up to 50 rounds of 10 ms, about half a second, and stops waiting as
    // soon as it has run out.
    for (int i = 0; i < 50 && w->TimerKontakty->isActive(); ++i) QTest::qWait(10);
    EXPECT_EQ(w->Knihy.EditJmeno->currentText(), "Ida Nová, (57)");

    // Escape closes; the lists go back to the main window's query state, released
    StavDotazu[Seznam::Filmy].FiltrPanelu = QStringLiteral("(Cislo_disku < 10)");
    w->show();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    for (auto [q, s] : {std::pair{&DM->ADOQueryDatabaze, Seznam::Filmy}, {&DM->ADOQueryDatabazeKnihy, Seznam::Knihy},
                        {&DM->ADOQueryKontakty, Seznam::Kontakty}}) {
        EXPECT_EQ(q->SQL(), SestavitDotaz(s));
        EXPECT_FALSE(q->ControlsDisabled());
    }
    EXPECT_EQ(DM->ADOQueryDatabaze.RecordCount(), 5);
}

TEST_F(ReservationTest, Screenshots)
{
    // The pictures are made only when the variable names a folder; GTEST_SKIP leaves the test at
    // once otherwise. Nothing is compared, the images are there to be looked at.
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    DM->ADOQueryDatabaze.Locate("Cislo_disku", 3);
    DM->ADOQueryKontakty.Locate("Cislo", 1);
    auto w = open(Seznam::Filmy);
    w->EditZaloha->setText("50");
    w->show();
    // qWait runs the event loop, which lets pending layout and painting finish before the window
    // is grabbed.
    QTest::qWait(100);
    w->grab().save(folder + "/reservation_narrow.png");
    w->ButtonViceClick();
    QTest::qWait(100);
    w->grab().save(folder + "/reservation_wide.png");
    w->SpTBXTabControl1->setCurrentWidget(w->Knihy.TabSheet);
    QTest::qWait(100);
    w->grab().save(folder + "/reservation_books.png");
    w->FormClose();
    SUCCEED();
}

} // namespace
