/*
 * Drives the price list window and the revenue window through their controls and checks the stored
 * rows, the dialogs asked and the global mode variables. Both fixtures build, translate and show
 * their form in open(), and destroy it in TearDown before the base class clears the dialog hook. A
 * price travels from the edits through the save button into the table, which rows() reads with a
 * query of its own. A revenue test inserts loans, runs the sum and compares the text of the
 * notice. The last test links the two sides of lending: closing the price list refreshes the price
 * box of an open desk.
 */
#include "LendingWindowsFixture.h"
#include "editing/Shots.h"

#include "lending/uEditaceCenaPujceni.h"
#include "lending/uTrzba.h"
#include "lending/uPujceniVraceni.h"
#include "database/LoanRecords.h"
#include "platform/DateHelper.h"
#include "settings/Nastaveni.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QKeyEvent>
#include <QTest>

namespace {

// The catalogue comes with two prices, 20 for 1 day and 100 for 7 days, and the expected rows
// below build on them.
struct PriceList : LendingWindowsTest {
    std::unique_ptr<TFormPujcovne> form;
    // A second call builds the new form before the old one is deleted, so close the old one first.
    void open()
    {
        form = std::make_unique<TFormPujcovne>();
        form->Preloz();
        form->show();
    }
    void TearDown() override
    {
        // The closing code runs while the catalogue is still open; the base TearDown comes last.
        if (form)
            form->close();
        form.reset();
        // The mode is global and would otherwise carry a "novy" into the next test.
        Cenik::RezimCeniku.clear();
        LendingWindowsTest::TearDown();
    }
    // The form follows this query: moving its cursor loads another row into the edits, unless a
    // new row is being typed.
    db::Query &q() { return DM->ADOQueryCiselnik; }
    // The price list as "days:price" in the table's key order.
    static QStringList rows()
    {
        // A separate query leaves the cursor and the sort of the form's own query alone. Amounts
        // come back with a decimal comma, as in "14:180,5".
        db::Query r(&DM->ADOConnectionDatabaze);
        r.setSQL("SELECT * FROM Ciselnik_Cena_pujceni ORDER BY Id_radku");
        r.Open();
        QStringList l;
        for (r.First(); !r.Eof(); r.Next())
            l << r.FieldByName("Pocet_dni").AsString() + ":" + r.FieldByName("Cena").AsString();
        return l;
    }
    // Setting the values by code counts as an edit for the form, so this also moves RezimCeniku,
    // for instance from empty to "novy" on an empty list.
    void type(const QString &days, const QString &price)
    {
        form->EditPocetDni->setValue(days.toInt());
        form->EditCena->setText(price);
    }
};

struct Revenue : LendingWindowsTest {
    std::unique_ptr<TFormTrzba> form;
    void SetUp() override
    {
        // The base comes first because exec needs the open connection. The clock then fixes the
        // default period to 1.3.2015 - 17.3.2015, and the delete removes loans that came with the
        // catalogue and would add to the sums.
        LendingWindowsTest::SetUp();
        LoanRecords::NastavitHodiny([] { return QDateTime(QDate(2015, 3, 17), QTime(15, 0)); });
        exec("DELETE FROM Pujceni");
    }
    void TearDown() override
    {
        if (form)
            form->close();
        form.reset();
        LoanRecords::NastavitHodiny(nullptr);
        LendingWindowsTest::TearDown();
    }
    void open()
    {
        form = std::make_unique<TFormTrzba>();
        form->Preloz();
        form->show();
    }
    // The date is written month first, so "03/05/2015" is 5 March. The amount is SQL text and
    // takes a decimal point, not a comma.
    static void loan(const QString &date, const QString &amount, const QString &kind = "DVD")
    {
        exec("INSERT INTO Pujceni (Datum_pujceni, Jmeno, Cislo, Typ_media, Trzba) VALUES (#" + date + "#, \"Jan\", 1, \""
             + kind + "\", " + amount + ")");
    }
    // The notice of the sum: its text after the period.
    QString shown()
    {
        // Emptying the record first makes the count cover this one sum. EXPECT is used because
        // ASSERT cannot stand in a function that returns a value.
        asked.clear();
        form->ButtonUkazClick();
        EXPECT_EQ(asked.size(), 1);
        return asked.isEmpty() ? QString() : asked.last().text;
    }
    // Built from the same text keys and the same currency symbol as the program has loaded, so the
    // comparison does not depend on the machine's currency.
    static QString notice(const QString &from, const QString &to, const QString &sum)
    {
        return str(u"sTrzbaZaObdobi") + " " + from + " - " + to + " " + str(u"sJe") + " " + sum + " "
               + DM->LMDSysInfo1.CurrencySymbol();
    }
};

} // namespace

TEST_F(PriceList, OpeningResetsTheModeAndLoadsTheFirstRowSortedByDays)
{
    exec("INSERT INTO Ciselnik_Cena_pujceni (Pocet_dni, Cena) VALUES (3, 45.5)");
    Cenik::RezimCeniku = "novy";   // left by an earlier opening
    open();
    EXPECT_TRUE(Cenik::CenikOtevren);
    EXPECT_EQ(DM->FormularPujcovny, form.get());
    EXPECT_EQ(Cenik::RezimCeniku, "edit");
    EXPECT_EQ(form->EditPocetDni->value(), 1);
    EXPECT_EQ(form->EditCena->text(), "20");
    // The row for 3 days was inserted last, yet Next() reaches it before the one for 7. The text
    // of the query has no ORDER BY, so the sort by days is applied apart from it.
    EXPECT_EQ(q().SQL(), "SELECT * FROM Ciselnik_Cena_pujceni");
    q().Next();
    EXPECT_EQ(form->EditPocetDni->value(), 3);
    EXPECT_EQ(form->EditCena->text(), "45,5");
    EXPECT_EQ(form->DBGridPujcovne->model()->headerData(1, Qt::Horizontal).toString(),
              Texty::text(u"FORMPUJCOVNE", u"LabelPocetDni"));
    // The form object still exists after close(), so it is the closing and not the destructor that
    // must clear the flag and the pointer.
    form->close();
    EXPECT_FALSE(Cenik::CenikOtevren);
    EXPECT_EQ(DM->FormularPujcovny, nullptr);
}

TEST_F(PriceList, TheModeFollowsTheEditsTheButtonsAndTheList)
{
    exec("DELETE FROM Ciselnik_Cena_pujceni");
    open();
    EXPECT_EQ(Cenik::RezimCeniku, "");   // an empty list loads nothing
    type("7", "100");
    EXPECT_EQ(Cenik::RezimCeniku, "novy");
    form->ButtonUlozit->click();
    EXPECT_EQ(rows(), QStringList{"7:100"});
    EXPECT_EQ(Cenik::RezimCeniku, "");
    // The saved row is now the current one, so typing again edits it, and the save replaces 100
    // with 120 instead of adding a row or reporting day 7 as taken.
    type("7", "120");
    EXPECT_EQ(Cenik::RezimCeniku, "edit");
    form->ButtonUlozit->click();
    EXPECT_EQ(rows(), QStringList{"7:120"});

    // New, then a move in the grid loads nothing, and the save inserts.
    form->ButtonNovy->click();
    EXPECT_EQ(Cenik::RezimCeniku, "novy");
    EXPECT_EQ(form->EditPocetDni->value(), 0);
    EXPECT_TRUE(form->EditCena->text().isEmpty());
    form->ButtonUlozit->click();   // an empty price saves nothing
    EXPECT_EQ(rows().size(), 1);
    type("14", "180,5");
    q().First();
    EXPECT_EQ(form->EditPocetDni->value(), 14);
    form->ButtonUlozit->click();
    EXPECT_EQ(rows(), (QStringList{"7:120", "14:180,5"}));

    // Delete: the next row is loaded; deleting the last row leaves a new one to type.
    q().First();
    form->ButtonSmazat->click();
    EXPECT_EQ(rows(), QStringList{"14:180,5"});
    EXPECT_EQ(form->EditPocetDni->value(), 14);
    EXPECT_EQ(Cenik::RezimCeniku, "edit");
    QTest::keyClick(form->DBGridPujcovne, Qt::Key_Delete);   // the Delete key in the grid
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(form->EditCena->text().isEmpty());
    EXPECT_EQ(Cenik::RezimCeniku, "novy");
    form->ButtonSmazat->click();   // nothing left: nothing happens
    // This is the first takeAsked() of the test, so it also shows that the earlier saves and
    // deletes, and the save with an empty price, opened no dialog.
    EXPECT_TRUE(takeAsked().isEmpty());
}

TEST_F(PriceList, ADayCountTakenTwiceOrAPriceThatIsNoAmountIsRefused)
{
    open();
    // Day 7 is already taken by the catalogue's 7:100, and "1,2,3" has two decimal commas.
    for (const auto &[days, price, message] :
         {std::tuple{"7", "150", u"sCenikDenJizExistuje"}, std::tuple{"9", "1,2,3", u"sCenaNeniCislo"}}) {
        form->ButtonNovy->click();
        type(days, price);
        takeAsked();
        form->ButtonUlozit->click();
        EXPECT_EQ(takeAsked(), QStringList{str(message)});
        EXPECT_EQ(rows(), (QStringList{"1:20", "7:100"}));
        EXPECT_EQ(Cenik::RezimCeniku, "novy");   // the typed row is still there to correct
    }
    // A row keeps its own day count when only its price changes.
    form->close();
    // The refused row left the mode at "novy". A new opening loads a stored row and returns to
    // "edit", and Last() then stands on 7:100, whose own 7 must not count as a duplicate.
    open();
    q().Last();
    EXPECT_EQ(Cenik::RezimCeniku, "edit");
    form->EditCena->setText("110");
    form->ButtonUlozit->click();
    EXPECT_EQ(rows(), (QStringList{"1:20", "7:110"}));
}

// Twenty-six nines typed into the price: refused with the price's warning, the list unchanged.
TEST_F(PriceList, APricePastTheRangeOfMoneyIsRefused)
{
    open();
    // The keys below go to focusWidget(), which is set once the window is active and the click has
    // put the focus in the price.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->ButtonNovy->click();
    form->EditPocetDni->setValue(9);
    QTest::mouseClick(form->EditCena, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QString(26, u'9'));
    // Makes sure that all 26 digits arrived; a text cut short by the edit would test a smaller
    // number.
    ASSERT_EQ(form->EditCena->text(), QString(26, u'9'));
    takeAsked();
    form->ButtonUlozit->click();
    EXPECT_EQ(takeAsked(), QStringList{str(u"sCenaNeniCislo")});
    EXPECT_EQ(rows(), (QStringList{"1:20", "7:100"}));
    // the top of the range is a price
    form->EditCena->setText("922337203685477,5807");
    // This price is 9223372036854775807 ten-thousandths, the largest signed 64-bit count. The form
    // still holds 9 days from the refused attempt, so the save adds a third row.
    form->ButtonUlozit->click();
    EXPECT_EQ(takeAsked(), QStringList());
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(PriceList, HeaderClicksSortAndThePriceEditTakesOnlyAnAmount)
{
    // With 20, 100 and 5 in the list, sorting as text would put 100 first going up and 5 first
    // going down. The checks below expect the reverse, so the order is by amount.
    exec("INSERT INTO Ciselnik_Cena_pujceni (Pocet_dni, Cena) VALUES (3, 5)");
    open();
    QHeaderView *h = form->DBGridPujcovne->horizontalHeader();
    // The field's index serves as the header section, so the grid has to keep its columns in the
    // order of the query's fields.
    const int cena = q().FieldByName("Cena").Index();
    Q_EMIT h->sectionClicked(cena);
    EXPECT_EQ(q().SQL(), "SELECT * FROM Ciselnik_Cena_pujceni ORDER BY Cena ASC");
    q().First();
    EXPECT_EQ(q().FieldByName("Cena").AsString(), "5");
    Q_EMIT h->sectionClicked(cena);
    EXPECT_EQ(q().SQL(), "SELECT * FROM Ciselnik_Cena_pujceni ORDER BY Cena DESC");
    q().First();
    EXPECT_EQ(q().FieldByName("Cena").AsString(), "100");
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);

    form->EditCena->clear();
    // The letter and the point are dropped and the comma stays, which leaves 125,7.
    QTest::keyClicks(form->EditCena, "1a2.5,7");
    // The event carries the sign as text with an unknown key, so the edit has to judge the text
    // and not the key code.
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("€"));
    QCoreApplication::sendEvent(form->EditCena, &euro);
    EXPECT_EQ(form->EditCena->text(), "125,7");
}

TEST_F(PriceList, BonusDaysWorkAtOnceAndStayAfterEscape)
{
    // The settings are filled before open() because the form reads them then. The bonus controls
    // count from Monday as 0, so 6 goes with BonusNedele and 4 with BonusPatek.
    Nastaveni.BonusNedele = true;
    Nastaveni.iBonusNedele = 1;
    open();
    EXPECT_TRUE(form->CheckBoxBonus[6]->isChecked());
    EXPECT_EQ(form->SpinEditBonus[6]->value(), 1);
    EXPECT_EQ(form->CheckBoxBonus[4]->text(), Texty::text(u"NAZVYDNU", u"patek"));
    form->CheckBoxBonus[4]->click();
    form->SpinEditBonus[4]->setValue(2);
    EXPECT_TRUE(Nastaveni.BonusPatek);
    EXPECT_EQ(Nastaveni.iBonusPatek, 2);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(Cenik::CenikOtevren);
    EXPECT_TRUE(Nastaveni.BonusPatek);
    EXPECT_EQ(Nastaveni.iBonusPatek, 2);
}

TEST_F(PriceList, RowsTakeTheStripeColoursOnlyWithACatalogueOpen)
{
    // Rows count from 0, so row 0 takes the Liche colour and rows 1 and 3 the Sude one. No value
    // means no stripe: row 1 has none until PouzitSudeRadky is on, and row 0 loses its colour with
    // the catalogue closed although the setting stays on.
    Nastaveni.PouzitLicheRadky = true;
    Nastaveni.clLicheRadky = QColor(1, 2, 3);
    EXPECT_EQ(TFormPujcovne::BarvaRadku(0), QColor(1, 2, 3));
    EXPECT_EQ(TFormPujcovne::BarvaRadku(1), std::nullopt);
    Nastaveni.PouzitSudeRadky = true;
    Nastaveni.clSudeRadky = QColor(4, 5, 6);
    EXPECT_EQ(TFormPujcovne::BarvaRadku(3), QColor(4, 5, 6));
    cat.close();
    EXPECT_EQ(TFormPujcovne::BarvaRadku(0), std::nullopt);
}

TEST_F(Revenue, TheFormOpensOnTheMonthSoFarWithPrintingOn)
{
    open();
    // Both dates come from the fixed clock: the first day of its month, and the day itself.
    EXPECT_EQ(form->MonthCalendarOd->selectedDate(), QDate(2015, 3, 1));
    EXPECT_EQ(form->MonthCalendarDo->selectedDate(), QDate(2015, 3, 17));
    EXPECT_TRUE(form->ButtonTisk->isEnabled());
    EXPECT_TRUE(Trzba::RezimTrzby);
    // The information dialog's closing activates the form again: the period stays.
    form->MonthCalendarOd->setSelectedDate(QDate(2015, 2, 1));
    loan("02/10/2015", "30");
    shown();
    EXPECT_EQ(form->MonthCalendarOd->selectedDate(), QDate(2015, 2, 1));
    form->close();
    EXPECT_FALSE(Trzba::RezimTrzby);
}

TEST_F(Revenue, TheSumAddsEveryRowOfThePeriodExactly)
{
    // Three times 0.1 must give 0,3, while adding binary doubles would give 0.30000000000000004.
    // The empty case leaves no row in the period and must show 0, not an error.
    const struct {
        QStringList amounts;
        QString sum;
    } cases[] = {
        {{"30", "20", "100"}, "150"}, {{"12.5", "7.25"}, "19,75"}, {{"10", "5"}, "15"},
        {{"0.1", "0.1", "0.1"}, "0,3"}, {{}, "0"},
    };
    for (const auto &c : cases) {
        exec("DELETE FROM Pujceni");
        // The kinds rotate, so the case with three amounts also proves that rows of kind Pokuta
        // and Registrace enter the sum.
        const char *kinds[] = {"DVD", "Pokuta", "Registrace"};
        int i = 0;
        for (const QString &a : c.amounts)
            loan("03/0" + QString::number(2 + i) + "/2015", a, kinds[i++ % 3]);
        loan("02/28/2015", "1000");   // before the period
        open();
        EXPECT_EQ(shown(), notice("1.3.2015", "17.3.2015", c.sum)) << c.amounts.join('+').toStdString();
        form->close();
    }
}

// Amounts written by another program: a sum past what 64 bits of ten-thousandths hold is shown
// exactly, and one over a value that is no amount of the money range says it cannot be shown.
TEST_F(Revenue, HugeStoredAmountsAreSummedExactlyOrNotShown)
{
    // One amount is 9000000000000000000 ten-thousandths and still fits in a signed 64-bit integer;
    // two do not. The added 0.0001 would vanish in a double, whose steps at this size are 0.25.
    for (const char *a : {"900000000000000", "900000000000000", "0.0001"})
        loan("03/02/2015", a);
    open();
    EXPECT_EQ(shown(), notice("1.3.2015", "17.3.2015", "1800000000000000,0001"));
    form->close();
    // Both signs are tried, for the two ends of the range. The valid 5 beside the value must not
    // appear as a partial sum: the notice keeps the period and gives the message instead.
    for (const char *past : {"100000000000000000000000000", "-100000000000000000000000000"}) {
        exec("DELETE FROM Pujceni");
        loan("03/02/2015", "5");
        loan("03/03/2015", past);
        open();
        EXPECT_EQ(shown(), str(u"sTrzbaZaObdobi") + " 1.3.2015 - 17.3.2015\n" + str(u"sSoucetNelzeZobrazit")) << past;
        form->close();
    }
}

TEST_F(Revenue, TheLastDayCountsWithAnyTimeAndAReversedPeriodIsTurned)
{
    // The loan at 18:30 is later than the clock's 15:00 but belongs to the last day, and the one
    // at midnight opens the first day: 40 + 2 + 0.5 = 42,5. The 500 of 18 March stays out.
    exec("INSERT INTO Pujceni (Datum_pujceni, Typ_media, Trzba) VALUES (#03/17/2015 18:30:00#, \"DVD\", 40)");
    loan("03/17/2015", "2");
    loan("03/18/2015", "500");
    exec("INSERT INTO Pujceni (Datum_pujceni, Typ_media, Trzba) VALUES (#03/01/2015 00:00:00#, \"DVD\", 0.5)");
    open();
    EXPECT_EQ(shown(), notice("1.3.2015", "17.3.2015", "42,5"));
    // From 18 to 17 March is read as 17 to 18 March: 40 + 2 + 500 = 542, now without the 0.5 of 1
    // March.
    form->MonthCalendarOd->setSelectedDate(QDate(2015, 3, 18));
    form->MonthCalendarDo->setSelectedDate(QDate(2015, 3, 17));
    EXPECT_EQ(shown(), notice("17.3.2015", "18.3.2015", "542"));
}

TEST_F(Revenue, TheLoansListShowsItsOwnRowsAgain)
{
    loan("03/05/2015", "30");
    loan("03/06/2015", "20", "Pokuta");
    // The panel's filter hides the Pokuta row from the list, but the sum must not follow it: 30 +
    // 20 = 50 while the list has one row.
    StavDotazu[Seznam::Pujceni].FiltrPanelu = "(Typ_media = \"DVD\")";
    StavDotazu[Seznam::Pujceni].KlauzuleRazeni = " ORDER BY Datum_pujceni DESC";
    showList(DM->ADOQueryPujceni, Seznam::Pujceni);
    const QString before = DM->ADOQueryPujceni.SQL();
    open();
    EXPECT_EQ(shown(), notice("1.3.2015", "17.3.2015", "50"));
    // Summing must leave the list as it was: the same SQL with its filter and sort, the one
    // filtered row, and its controls enabled again.
    EXPECT_EQ(DM->ADOQueryPujceni.SQL(), before);
    EXPECT_EQ(DM->ADOQueryPujceni.RecordCount(), 1);
    EXPECT_FALSE(DM->ADOQueryPujceni.ControlsDisabled());
}

TEST_F(PriceList, Screenshots)
{
    open();
    // Lets pending layout and paint events run before the picture is taken.
    QCoreApplication::processEvents();
    saveShot(form.get(), "price_list");
    form->PageControl->setCurrentWidget(form->TabSheetBonus);
    saveShot(form.get(), "price_list_bonus");
}

TEST_F(Revenue, Screenshots)
{
    open();
    saveShot(form.get(), "revenue");
}

TEST_F(PriceList, TheOpenDesksPriceBoxTakesTheNewPricesWhenTheListCloses)
{
    TFormPujceniVraceni desk(nullptr, Seznam::Filmy);
    desk.Preloz();
    desk.FormShow();
    desk.FormActivate();
    // The closing price list finds the open desk through this global, so it must point at the
    // local desk before OtevritCenik runs.
    FormPujceniVraceni = &desk;
    auto prices = [&] {
        QStringList l;
        for (int i = 0; i < desk.EditTrzba->count(); ++i)
            l << desk.EditTrzba->itemText(i);
        return l;
    };
    EXPECT_EQ(prices(), (QStringList{"20", "100"}));
    // The hook runs inside OtevritCenik with the form open. The window is gone again when the call
    // returns, so the typing and saving have to happen here.
    PriceListTest::hook = [&](TFormPujcovne &f) {
        EXPECT_EQ(FormPujcovne, &f);
        f.ButtonNovy->click();
        f.EditPocetDni->setValue(3);
        f.EditCena->setText("50");
        f.ButtonUlozit->click();
    };
    OtevritCenik(nullptr);
    EXPECT_EQ(FormPujcovne, nullptr);
    // The new 50 stands between the old prices although its row was inserted last, so the box is
    // refilled in order and not just appended to.
    EXPECT_EQ(prices(), (QStringList{"20", "50", "100"}));
    // A desk that is closed is left alone.
    desk.FormClose();
    PriceListTest::hook = [&](TFormPujcovne &f) {
        f.ButtonNovy->click();
        f.EditPocetDni->setValue(4);
        f.EditCena->setText("60");
        f.ButtonUlozit->click();
    };
    OtevritCenik(nullptr);
    // The 60 entered through the second hook does not reach the box.
    EXPECT_EQ(prices(), (QStringList{"20", "50", "100"}));
    // The hook and the pointer are global while the desk is local to this test, so both are
    // emptied before it goes out of scope.
    PriceListTest::hook = nullptr;
    FormPujceniVraceni = nullptr;
}
