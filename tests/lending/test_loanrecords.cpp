// The loan record service on a small catalogue at a fixed Friday.
#include "LendingFixture.h"

#include "platform/DateHelper.h"
#include "platform/SystemHelpers.h"

#include <cmath>
#include <sqlite3.h>

using LoanRecordsTest = LendingTest;

// Prices and discounts are handled as text in the current locale. A missing price stays empty,
// while a missing discount counts as none.
TEST_F(LoanRecordsTest, PricesAndDiscountsInCzechAndEnglish)
{
    struct Case { const char *locale, *price, *discount, *expected; };
    // 50 less 12,5 % is 43,75. 10 less 33,333 % is 6,6667, rounded to the two places asked for as
    // 6,67. Trailing zeros are not written, so 45 and not 45,00.
    const Case cases[] = {
        {"cs_CZ", "50", "", "50"},       {"cs_CZ", "50", "10", "45"},   {"cs_CZ", "50", "12,5", "43,75"},
        {"en_US", "50", "12.5", "43.75"}, {"cs_CZ", "10", "33,333", "6,67"}, {"cs_CZ", "", "10", ""},   // no price is never a loan at 0
    };
    for (const Case &c : cases) {
        // The locale is global and decides the decimal separator. It is set back to Czech after
        // the loop because the checks that follow use the comma.
        DateHelper::setLocale(QLocale(QString::fromLatin1(c.locale)));
        const auto v = lr::SlevnenaCena(c.price, c.discount, 2);
        // Must stop the test on failure, since the next line dereferences the optional.
        ASSERT_TRUE(v.has_value()) << c.locale << " " << c.price << " " << c.discount;
        EXPECT_EQ(*v, c.expected) << c.locale << " " << c.price << " " << c.discount;
    }
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    // a discount or amount that is no number is refused, never taken as 0
    EXPECT_FALSE(lr::SlevnenaCena("50", "10%", 2));
    EXPECT_FALSE(lr::SlevnenaCena("50", "12.5", 2));   // not the Czech separator
    EXPECT_FALSE(lr::Castka("dvacet"));
    EXPECT_EQ(lr::Castka(""), 0.0);
    EXPECT_EQ(lr::Castka("12,5"), 12.5);
    // The sign itself is refused, which is why "-0" fails although its value would be 0.
    for (const char *signed_ : {"-3", "-0", "-,5"})   // money is never below 0
        EXPECT_FALSE(lr::Castka(signed_)) << signed_;
    // a discount outside 0-100 would make a loan cost more, or less than nothing
    for (const char *bad : {"150", "-10", "100,5", "1e3", "1e1", "inf", ",", "+"})
        EXPECT_FALSE(lr::Sleva(bad)) << bad;
    EXPECT_FALSE(lr::SlevnenaCena("50", "150", 2));
    EXPECT_FALSE(lr::Castka("1e3"));
    // the range of money ends where the columns' ten-thousandths fill 64 bits
    EXPECT_FALSE(lr::Castka(QString(26, u'9')));
    // The largest amount times 10000 is 2^63 - 1, and this text is one ten-thousandth more.
    // Doubles of this size are 0.125 apart, so this text and the one below convert to the same
    // double. The limit therefore has to be checked before the conversion to double.
    EXPECT_FALSE(lr::Castka("922337203685477,5808"));
    EXPECT_EQ(lr::Castka("922337203685477,5807"), 922337203685477.5807);
    EXPECT_EQ(lr::Castka("12,34565"), 12.3457);   // rounded to the ten-thousandth, as stored
    EXPECT_EQ(lr::Sleva("100"), 100.0);
    EXPECT_EQ(lr::Sleva(",5"), 0.5);
    EXPECT_EQ(lr::Sleva(""), 0.0);

    EXPECT_EQ(lr::Cenik(conn()), (QStringList{"20", "30", "50", "60"}));
    // Five days have a price in the list and nine have none. The answer is then an empty text,
    // which keeps "no price" apart from a price of 0.
    EXPECT_EQ(lr::CenaZaDny(conn(), 5), "50");
    EXPECT_EQ(lr::CenaZaDny(conn(), 9), "");
}

// The bonus is chosen by the weekday on which the loan starts.
TEST_F(LoanRecordsTest, DueDateTakesTheBonusOfTodaysWeekdayOnly)
{
    lr::Podminky p;
    p.vypujcitNa = 5;
    // The arrays begin with Monday at index 0, one less than Qt's dayOfWeek(), so Friday is 4 and
    // Sunday is 6.
    p.bonus[4] = true, p.bonusDni[4] = 2;   // Friday
    p.bonus[6] = true, p.bonusDni[6] = 1;   // Sunday
    // The fixture's today is a Friday, so two days later is Sunday and three days later is Monday.
    const QDate friday = today(), sunday = today().addDays(2), monday = today().addDays(3);
    // Friday gives 5 + 2 = 7 days and Sunday 5 + 1 = 6. Monday has no bonus and keeps the plain 5.
    EXPECT_EQ(lr::Termin(friday, p), friday.addDays(7));
    EXPECT_EQ(lr::Termin(sunday, p), sunday.addDays(6));
    EXPECT_EQ(lr::Termin(monday, p), monday.addDays(5));
    EXPECT_EQ(lr::TerminBezBonusu(friday, p), friday.addDays(5));
}

TEST_F(LoanRecordsTest, DaysLateAndDayWords)
{
    const QDateTime midnight = today().startOfDay();
    struct Case { QDateTime due; int days; const char *word; };
    // The words follow Czech plurals: 1 den, 3 dny, 9 dní, and 0 takes dní as well. In the last
    // case the due time is 14:00 yesterday, only 10 hours before midnight, so no whole day has
    // passed and the count is 0.
    const Case cases[] = {
        {today().addDays(-1).startOfDay(), 1, "den"},
        {today().addDays(-3).startOfDay(), 3, "dny"},
        {today().addDays(-9).startOfDay(), 9, "dní"},
        {QDateTime(today().addDays(-1), QTime(14, 0)), 0, "dní"},   // a due date with a time
    };
    for (const Case &c : cases) {
        // The due time comes first and the current time second, so a positive count means late.
        EXPECT_EQ(lr::PocetDni(c.due, midnight), c.days);
        EXPECT_EQ(lr::SlovoDni(lr::PocetDni(c.due, midnight)), QString::fromUtf8(c.word));
    }
    // the day count of a calendar day is signed: yesterday is -1, not 65535
    EXPECT_EQ(lr::PocetDni(midnight, today().addDays(-1).startOfDay()), -1);
}

// One loan touches four tables: it adds a loan row, marks the item as lent, raises the contact's
// counters and removes the contact's own reservation for today.
TEST_F(LoanRecordsTest, LendWritesTheWholeRecordAndTakesTheOwnReservation)
{
    reserve("film", 1, "Pelíšky", today(), "Jan", "Novák", 1);
    reserve("film", 1, "Pelíšky", today().addDays(1), "Jan", "Novák", 1);   // tomorrow's stays
    const lr::VysledekVypujcky r =
        lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(1), contact(1), today().addDays(7), 45});
    // An assertion that stops the test, because the row id used below is meaningful only if the
    // loan was accepted.
    ASSERT_EQ(r.odmitnuti, lr::Odmitnuti::Zadne);
    EXPECT_TRUE(r.rezervaceZrusena);

    // The loan row holds its own copy of the contact's name and the item's title, next to the
    // table key and row id that point to the item.
    const auto loan = row("Pujceni", r.idRadku);
    const QString dnes = DateHelper::formatDate(today()), due = DateHelper::formatDate(today().addDays(7));
    EXPECT_EQ(loan.value("Datum_pujceni"), dnes);
    EXPECT_EQ(loan.value("Datum_vraceni"), due);
    EXPECT_EQ(loan.value("Jmeno"), "Jan");
    EXPECT_EQ(loan.value("Prijmeni"), "Novák");
    EXPECT_EQ(loan.value("Cislo"), "1");
    EXPECT_EQ(loan.value("Typ_media"), "DVD");
    EXPECT_EQ(loan.value("Nazev"), "Pelíšky");
    EXPECT_EQ(loan.value("Cislo_media"), "1");
    EXPECT_EQ(loan.value("Pujceno"), "True");
    EXPECT_EQ(loan.value("Trzba"), "45");
    EXPECT_EQ(loan.value("Editoval"), JmenoUzivatele());
    EXPECT_EQ(loan.value("Tabulka"), "film");
    EXPECT_EQ(loan.value("Id_zaznamu"), QString::number(film(1)));

    const auto item = row("Seznam", film(1));
    // The item repeats who has it and until when, so the loan is recorded in two places that have
    // to agree.
    EXPECT_EQ(item.value("Pujceno_komu"), "Jan Novák");
    EXPECT_EQ(item.value("Pujceno"), "True");
    EXPECT_EQ(item.value("Kontakt_cislo"), "1");
    EXPECT_EQ(item.value("Pocet_pujceni"), "1");
    EXPECT_EQ(item.value("Vlastni_pocitadlo"), "1");
    EXPECT_EQ(item.value("Datum_pujceni"), dnes);
    EXPECT_EQ(item.value("Datum_vraceni"), due);
    EXPECT_EQ(item.value("Editoval"), JmenoUzivatele());
    EXPECT_EQ(item.value("Datum_posledni_uprava"), dnes);

    const auto person = row("Kontakty", contact(1));
    EXPECT_EQ(person.value("Pujceno_celkem"), "8");
    EXPECT_EQ(person.value("Vlastni_pocitadlo"), "1");
    EXPECT_EQ(person.value("Editoval"), "<null>");   // a loan is no edit of the contact

    const QStringList reservations = dump("Rezervace");
    // Only today's reservation was used up. The remaining row is checked by its date to make sure
    // the right one was removed.
    ASSERT_EQ(reservations.size(), 1);
    EXPECT_TRUE(reservations[0].contains(DateHelper::formatDate(today().addDays(1))));
}

// Refusals come back as a result code, while impossible amounts throw. Neither may leave a trace
// in any table.
TEST_F(LoanRecordsTest, RefusalsWriteNothing)
{
    reserve("film", 1, "Pelíšky", today(), "Eva", "Svobodová", 2);
    // the reservations list is filtered so that it hides that row: the table still counts
    DM->ADOQueryRezervace.Close();
    DM->ADOQueryRezervace.setSQL("SELECT * FROM Rezervace WHERE Cislo = 99");
    DM->ADOQueryRezervace.Open();
    struct Case { int film, contact; lr::Odmitnuti expected; };
    const Case cases[] = {
        {1, 1, lr::Odmitnuti::RezervovanoJinemu},
        {2, 1, lr::Odmitnuti::Vyrazeno},
        {3, 2, lr::Odmitnuti::Pujceno},
        {12, 3, lr::Odmitnuti::Blokovano},
    };
    // Taken after the reservation was added and before the first refused call, so one comparison
    // at the end covers all the attempts.
    const QStringList before = dumpAll();
    for (const Case &c : cases) {
        const auto r = lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(c.film), contact(c.contact), today().addDays(5), 50});
        EXPECT_EQ(r.odmitnuti, c.expected) << c.film;
        // The check made beforehand gives the same refusal as the writer, except for a blocked
        // contact, which is compared for the writer only.
        if (c.expected != lr::Odmitnuti::Blokovano)
            EXPECT_EQ(lr::Zkontrolovat(conn(), lr::Druh::Film, film(c.film), contact(c.contact)).odmitnuti, c.expected);
    }
    // no writer takes an amount below 0: a loan, a fee or a deposit
    EXPECT_THROW(lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(12), contact(1), today().addDays(5), -3}), std::exception);
    EXPECT_THROW(lr::ZapsatPoplatek(conn(), contact(1), "Pokuta", -3), std::exception);
    EXPECT_THROW(lr::ZapsatRezervaci(conn(), {lr::Druh::Film, film(12), contact(1), today().addDays(1), -0.5}),
                 std::exception);
    // nor one past the range of money: the column would hold it falsified
    for (const double past : {1e26, std::nextafter(922337203685477.5807, 1e300), HUGE_VAL, double(NAN)}) {
        // nextafter gives the closest double above the limit, so the bound is tested as tightly as
        // a double allows. NaN is included because every ordered comparison with it is false, so a
        // plain "greater than limit" test would let it through.
        EXPECT_THROW(lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(12), contact(1), today().addDays(5), past}),
                     std::exception) << past;
        EXPECT_THROW(lr::ZapsatPoplatek(conn(), contact(1), "Pokuta", past), std::exception) << past;
        EXPECT_THROW(lr::ZapsatRezervaci(conn(), {lr::Druh::Film, film(12), contact(1), today().addDays(1), past}),
                     std::exception) << past;
    }
    EXPECT_EQ(dumpAll(), before);
    // the reserving contact herself may lend it
    EXPECT_EQ(lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(1), contact(2), today().addDays(5), 0}).odmitnuti,
              lr::Odmitnuti::Zadne);
}

TEST_F(LoanRecordsTest, NumbersMatchWholeAndTitlesExactly)
{
    // Two films carry the number 4. The search returns both and leaves the decision to the caller.
    EXPECT_EQ(lr::NajitPolozky(conn(), lr::Druh::Film, "4").size(), 2u);   // ambiguous: the desk refuses
    EXPECT_EQ(lr::NajitPolozky(conn(), lr::Druh::Film, "1").size(), 1u);   // not 12
    // The percent sign is an ordinary character here. Treated as a wildcard, "1%" would also find
    // 12.
    EXPECT_TRUE(lr::NajitPolozky(conn(), lr::Druh::Film, "1%").empty());
    EXPECT_TRUE(lr::NajitPolozkyPodleNazvu(conn(), lr::Druh::Film, "Pel%").empty());
    EXPECT_EQ(lr::NajitPolozkyPodleNazvu(conn(), lr::Druh::Film, "Pelíšky").size(), 2u);
    EXPECT_EQ(lr::NajitKontakty(conn(), "2").size(), 1u);
    // An empty number finds nobody, rather than every contact or those without a number.
    EXPECT_TRUE(lr::NajitKontakty(conn(), "").empty());

    // a reservation of film 12 is not one of film 1
    reserve("film", 12, "Pelíšky", today(), "Eva", "Svobodová", 2);
    // The lookup goes by number and title. Films 1 and 12 share the title, so the number alone has
    // to tell them apart.
    EXPECT_FALSE(lr::NajitRezervaciDnes(conn(), lr::Druh::Film, 1, "Pelíšky"));
}

// The film and the book have the same number and title, so only the kind stored in Tabulka
// separates them.
TEST_F(LoanRecordsTest, ReservationsOfTheOtherKindDoNotBlock)
{
    const qint64 book = idOf("SeznamKnih", "Cislo_knihy = 1");
    // The kind is stored as "knihy" for books and "film" for films.
    reserve("knihy", 1, "Pelíšky", today(), "Eva", "Svobodová", 2);
    EXPECT_EQ(lr::Zkontrolovat(conn(), lr::Druh::Film, film(1), contact(1)).odmitnuti, lr::Odmitnuti::Zadne);
    EXPECT_EQ(lr::Zkontrolovat(conn(), lr::Druh::Kniha, book, contact(1)).odmitnuti, lr::Odmitnuti::RezervovanoJinemu);
    // rows from older files carry no kind and count for both
    reserve(QString(), 1, "Pelíšky", today(), "Eva", "Svobodová", 2);
    EXPECT_EQ(lr::Zkontrolovat(conn(), lr::Druh::Film, film(1), contact(1)).odmitnuti, lr::Odmitnuti::RezervovanoJinemu);
    // an inactive one does not
    CatalogueFixture::exec(cat.path, {"DELETE FROM Rezervace WHERE Tabulka IS NULL"});
    reserve("film", 1, "Pelíšky", today(), "Eva", "Svobodová", 2, false);
    EXPECT_EQ(lr::Zkontrolovat(conn(), lr::Druh::Film, film(1), contact(1)).odmitnuti, lr::Odmitnuti::Zadne);

    // a lent book does not make the film of equal number and title lent
    ASSERT_EQ(lr::ZapsatVypujcku(conn(), {lr::Druh::Kniha, book, contact(2), today().addDays(5), 0}).odmitnuti,
              lr::Odmitnuti::Zadne);
    EXPECT_EQ(lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(1), contact(1), today().addDays(5), 0}).odmitnuti,
              lr::Odmitnuti::Zadne);
    // Returning the film must close the film's loan only; the next line confirms that the book's
    // loan is still open.
    EXPECT_EQ(lr::VratitPolozku(conn(), lr::Druh::Film, film(1), false), lr::Vraceni::Vraceno);
    EXPECT_TRUE(lr::NajitVypujcku(conn(), lr::Druh::Kniha, book).has_value());
}

// Forces an error in the middle of a loan to show that it is written completely or not at all.
TEST_F(LoanRecordsTest, AFailedContactWriteLeavesEveryTableAsItWas)
{
    reserve("film", 1, "Pelíšky", today(), "Jan", "Novák", 1);
    const QStringList before = dumpAll();
    // The trigger makes any update of Kontakty fail, so the loan breaks when it comes to the
    // contact's counters. Whatever was written to other tables before that must be rolled back.
    ASSERT_EQ(sqlite3_exec(conn().handle(),
                           "CREATE TRIGGER zadny_kontakt BEFORE UPDATE ON Kontakty "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_THROW(lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(1), contact(1), today().addDays(5), 50}), db::DbError);
    // A transaction left open would make later writes on this connection part of the failed loan.
    EXPECT_FALSE(conn().InTransaction());
    EXPECT_EQ(dumpAll(), before);
}

// What happens to the loan row depends on two things, the delete setting and whether the loan
// brought in money. The item is released in every case.
TEST_F(LoanRecordsTest, ReturnsCloseOrDeleteAndKeepRevenue)
{
    // the loans list shows only fee rows: the return still finds the loan row in the table
    DM->ADOQueryPujceni.Close();
    DM->ADOQueryPujceni.setSQL("SELECT * FROM Pujceni WHERE Pujceno = False");
    DM->ADOQueryPujceni.Open();

    const qint64 revenueLoan =
        lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(1), contact(2), today().addDays(5), 50}).idRadku;
    // Film 3 is already lent in the fixture's data, so its loan row is looked up and not created.
    const qint64 freeLoan = idOf("Pujceni", "Id_zaznamu = " + QByteArray::number(film(3)));

    struct Case { int film; qint64 loan; bool deleteSet; bool rowKept; };
    // Both cases have deletion switched on. The free loan's row disappears, but the one with
    // revenue of 50 is kept and closed, because deleting it would lose the income.
    const Case cases[] = {{3, freeLoan, true, false}, {1, revenueLoan, true, true}};
    for (const Case &c : cases) {
        EXPECT_EQ(lr::VratitPolozku(conn(), lr::Druh::Film, film(c.film), c.deleteSet), lr::Vraceni::Vraceno);
        const auto item = row("Seznam", film(c.film));
        EXPECT_EQ(item.value("Pujceno"), "False");
        EXPECT_EQ(item.value("Pujceno_komu"), "");
        EXPECT_EQ(item.value("Kontakt_cislo"), "<null>");
        EXPECT_EQ(item.value("Datum_pujceni"), "<null>");
        // While the item is lent this column holds the due date; after the return it holds the day
        // of the return.
        EXPECT_EQ(item.value("Datum_vraceni"), DateHelper::formatDate(today()));
        const auto loan = row("Pujceni", c.loan);
        // An empty result from row() means that the loan row no longer exists.
        EXPECT_EQ(!loan.isEmpty(), c.rowKept) << c.film;
        if (c.rowKept) {
            EXPECT_EQ(loan.value("Pujceno"), "False");
            EXPECT_EQ(loan.value("Datum_vraceni"), DateHelper::formatDate(today()));
            EXPECT_EQ(loan.value("Trzba"), "50");
        }
    }
    // closed rather than deleted when the setting is off
    lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(12), contact(2), today().addDays(5), 0});
    // Looked up while the loan is still open, so that the row can be read by its id after the
    // return.
    const qint64 loan12 = *lr::NajitVypujcku(conn(), lr::Druh::Film, film(12));
    EXPECT_EQ(lr::VratitPolozku(conn(), lr::Druh::Film, film(12), false), lr::Vraceni::Vraceno);
    EXPECT_EQ(row("Pujceni", loan12).value("Pujceno"), "False");

    // not lent, and lent without an open loan row: nothing changes
    EXPECT_EQ(lr::VratitPolozku(conn(), lr::Druh::Film, film(1), false), lr::Vraceni::NeniPujceno);
    // Sets only the flag on the item and adds no loan row, which creates the mismatch the next
    // call has to report without repairing it.
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Pujceno = True WHERE Cislo_disku = 4"});
    const QStringList lentWithoutRow = dumpAll();
    EXPECT_EQ(lr::VratitPolozku(conn(), lr::Druh::Film, film(4), false), lr::Vraceni::BezVypujcky);
    EXPECT_EQ(dumpAll(), lentWithoutRow);
}

// A fee shares the table with the loans, but it has no item and begins and ends on the same day.
TEST_F(LoanRecordsTest, FeeRowsNameTheContactOnly)
{
    const qint64 id = lr::ZapsatPoplatek(conn(), contact(1), "Pokuta", 43.75);
    const auto fee = row("Pujceni", id);
    EXPECT_EQ(fee.value("Typ_media"), "Pokuta");
    // Stored as not lent, so that a fee does not count as an open loan.
    EXPECT_EQ(fee.value("Pujceno"), "False");
    // The amount passed in as 43.75 reads back with the comma of the Czech locale.
    EXPECT_EQ(fee.value("Trzba"), "43,75");
    EXPECT_EQ(fee.value("Datum_pujceni"), DateHelper::formatDate(today()));
    EXPECT_EQ(fee.value("Datum_vraceni"), DateHelper::formatDate(today()));
    EXPECT_EQ(fee.value("Jmeno") + fee.value("Prijmeni") + fee.value("Cislo"), "JanNovák1");
    // The columns that describe an item stay null, not empty or 0, so a fee cannot be matched to
    // any film or book.
    for (const char *c : {"Nazev", "Cislo_media", "Tabulka", "Id_zaznamu"})
        EXPECT_EQ(fee.value(c), "<null>") << c;
}

// The reset clears the lent state on the item alone. Its loan count stays at 4 and the loan rows
// are not touched, unlike with a return.
TEST_F(LoanRecordsTest, CtrlResetLeavesLoanRows)
{
    const QStringList loans = dump("Pujceni");
    lr::ZrusitStavVypujcky(conn(), lr::Druh::Film, film(3));
    EXPECT_EQ(row("Seznam", film(3)).value("Pujceno"), "False");
    EXPECT_EQ(row("Seznam", film(3)).value("Pocet_pujceni"), "4");
    EXPECT_EQ(dump("Pujceni"), loans);
}

// A reservation matches only if day, kind, number and title all agree; each case that must not
// match changes one of them.
TEST_F(LoanRecordsTest, AReservationHoldsItsDayForItsKind)
{
    const QDate tomorrow = today().addDays(1);
    reserve("film", 1, "Pelíšky", tomorrow, "Eva", "Svobodová", 2);
    // The literal is written month first and falls on the fixture's tomorrow. It adds a time of
    // day, so a plain comparison with midnight would miss the row.
    CatalogueFixture::exec(cat.path, {"UPDATE Rezervace SET Datum_rezervace = #12/19/2026 14:30:00#"});
    struct Case { lr::Druh druh; int cislo; const char *nazev; QDate den; bool found; };
    const Case cases[] = {
        {lr::Druh::Film, 1, "Pelíšky", tomorrow, true},              // a stored time of day still matches
        {lr::Druh::Film, 1, "Pelíšky", today(), false},
        {lr::Druh::Film, 1, "Pelíšky", tomorrow.addDays(1), false},
        {lr::Druh::Film, 12, "Pelíšky", tomorrow, false},             // number and title both count
        {lr::Druh::Film, 1, "Pelíšky II", tomorrow, false},
        {lr::Druh::Kniha, 1, "Pelíšky", tomorrow, false},             // a book of equal number and title
    };
    for (const Case &c : cases)
        EXPECT_EQ(lr::NajitRezervaciNaDen(conn(), c.druh, c.cislo, QString::fromUtf8(c.nazev), c.den).has_value(), c.found)
            << c.cislo << " " << c.nazev << " " << c.den.toString().toStdString();
    // a row of no kind counts for both; an inactive one for none
    reserve(QString(), 1, "Pelíšky", today(), "Eva", "Svobodová", 2);
    EXPECT_TRUE(lr::NajitRezervaciNaDen(conn(), lr::Druh::Kniha, 1, "Pelíšky", today()));
    EXPECT_TRUE(lr::NajitRezervaciDnes(conn(), lr::Druh::Film, 1, "Pelíšky"));
    // Switches off every reservation at once, so the one for tomorrow that was found above must no
    // longer be found.
    CatalogueFixture::exec(cat.path, {"UPDATE Rezervace SET Rezervace = False"});
    EXPECT_FALSE(lr::NajitRezervaciNaDen(conn(), lr::Druh::Film, 1, "Pelíšky", tomorrow));
}

// Covers the stored row, each reason for refusal and the way a reservation later affects lending.
TEST_F(LoanRecordsTest, ReservingWritesTheRowAndRefusesWhatCannotBeHeld)
{
    const QDate den = today().addDays(3);
    const lr::VysledekRezervace r = lr::ZapsatRezervaci(conn(), {lr::Druh::Film, film(3), contact(2), den, 12.5});
    ASSERT_EQ(r.odmitnuti, lr::Odmitnuti::Zadne);   // a lent film can be reserved
    const auto radek = row("Rezervace", r.idRadku);
    // The whole row is compared as a map, so a missing column, an additional one or a different
    // value makes the test fail.
    const QMap<QString, QString> expected = {
        {"Id_radku", QString::number(r.idRadku)}, {"Datum_zadani", DateHelper::formatDate(today())},
        {"Datum_rezervace", DateHelper::formatDate(den)}, {"Jmeno", "Eva"}, {"Prijmeni", "Svobodová"},
        {"Cislo", "2"}, {"Typ_media", "VHS"}, {"Nazev", "Obecná škola"}, {"Cislo_media", "3"},
        {"Rezervace", "True"}, {"Zaloha", "12,5"}, {"Editoval", JmenoUzivatele()}, {"Tabulka", "film"},
        {"Id_zaznamu", QString::number(film(3))}};
    EXPECT_EQ(radek, expected);

    // the reservations list hides the row: the table still holds the day
    DM->ADOQueryRezervace.Close();
    DM->ADOQueryRezervace.setSQL("SELECT * FROM Rezervace WHERE Cislo = 99");
    DM->ADOQueryRezervace.Open();
    const qint64 book = idOf("SeznamKnih", "Cislo_knihy = 1");
    // `item` and `contact` are row ids and not the printed numbers, which is why 9999 can stand
    // for an entry that does not exist.
    struct Case { lr::Druh druh; qint64 item, contact; QDate day; lr::Odmitnuti expected; };
    const Case cases[] = {
        {lr::Druh::Film, film(3), contact(2), den, lr::Odmitnuti::Rezervovano},         // her own twice
        {lr::Druh::Film, film(3), contact(1), den, lr::Odmitnuti::Rezervovano},         // another contact
        {lr::Druh::Film, film(2), contact(1), den, lr::Odmitnuti::Vyrazeno},
        {lr::Druh::Film, film(1), contact(1), today().addDays(-1), lr::Odmitnuti::MinulyDen},
        {lr::Druh::Film, film(1), contact(1), QDate(), lr::Odmitnuti::MinulyDen},
        {lr::Druh::Film, 9999, contact(1), den, lr::Odmitnuti::ChybiPolozka},
        {lr::Druh::Film, film(1), 9999, den, lr::Odmitnuti::ChybiKontakt},
        {lr::Druh::Film, film(1), contact(3), den, lr::Odmitnuti::Blokovano},           // only when writing
    };
    const QStringList before = dumpAll();
    for (const Case &c : cases) {
        const lr::Rezervovani rez{c.druh, c.item, c.contact, c.day, 10};
        EXPECT_EQ(lr::ZapsatRezervaci(conn(), rez).odmitnuti, c.expected) << int(c.expected);
        const auto pred = lr::ZkontrolovatRezervaci(conn(), rez).odmitnuti;
        // The advance check has to agree with the writer on every refusal but one: it lets a
        // blocked contact pass, and only the writer refuses it.
        EXPECT_EQ(pred, c.expected == lr::Odmitnuti::Blokovano ? lr::Odmitnuti::Zadne : c.expected) << int(c.expected);
    }
    EXPECT_EQ(dumpAll(), before);
    // The result also carries the reservation that is in the way, so the caller can say who holds
    // the day.
    EXPECT_EQ(lr::ZkontrolovatRezervaci(conn(), {lr::Druh::Film, film(3), contact(1), den, 0}).rezervace->jmeno, "Eva");

    // today is free; the same film another day too; a book of equal number and title does not clash
    EXPECT_EQ(lr::ZapsatRezervaci(conn(), {lr::Druh::Film, film(1), contact(1), today(), 0}).odmitnuti, lr::Odmitnuti::Zadne);
    // A reservation covers a single day, so the same film is free again on the next one.
    EXPECT_EQ(lr::ZapsatRezervaci(conn(), {lr::Druh::Film, film(3), contact(1), den.addDays(1), 0}).odmitnuti,
              lr::Odmitnuti::Zadne);
    EXPECT_EQ(lr::ZapsatRezervaci(conn(), {lr::Druh::Kniha, book, contact(2), today(), 0}).odmitnuti, lr::Odmitnuti::Zadne);
    // and lending honours today's: only Jan may take film 1
    EXPECT_EQ(lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(1), contact(2), den, 0}).odmitnuti,
              lr::Odmitnuti::RezervovanoJinemu);
    // Jan made today's reservation for film 1, so he may take the film, and the loan uses the
    // reservation up.
    EXPECT_TRUE(lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(1), contact(1), den, 0}).rezervaceZrusena);
}

TEST_F(LoanRecordsTest, AFailedReservationWritesNothing)
{
    const QStringList before = dumpAll();
    // Makes every insert into Rezervace fail, so the error comes from the database and not from
    // the service's own checks.
    ASSERT_EQ(sqlite3_exec(conn().handle(),
                           "CREATE TRIGGER zadna_rezervace BEFORE INSERT ON Rezervace "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // A database failure is thrown as DbError and not returned as a refusal code, so callers have
    // to handle both ways.
    EXPECT_THROW(lr::ZapsatRezervaci(conn(), {lr::Druh::Film, film(1), contact(1), today(), 5}), db::DbError);
    // The failed write must also end its transaction, or the connection would stay inside it.
    EXPECT_FALSE(conn().InTransaction());
    EXPECT_EQ(dumpAll(), before);
}
