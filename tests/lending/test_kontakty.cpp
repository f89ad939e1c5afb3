/*
 * Drives the contact card the way a user would and checks both the form and the database behind
 * it. Each test opens the card, directly or through the lending desk, with a hook installed that
 * receives the live form, types into it and clicks its buttons. What was saved is then read back
 * from the Kontakty table, from the contacts query that the whole program shares, and from the
 * globals through which the card hands its result to its caller. Those globals and the hook
 * outlive a single test, so the fixture resets them after each one. Tests that edit or copy a
 * contact must first move the shared query to it, because the card opens on the query's current
 * row.
 */
#include "LendingWindowsFixture.h"
#include "editing/Shots.h"

#include "database/Editace.h"
#include "lending/uEditaceKontakty.h"
#include "lending/uPujceniVraceni.h"
#include "mainwindow/uCalendar.h"
#include "platform/DateHelper.h"
#include "settings/Nastaveni.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

struct ContactCard : LendingWindowsTest {
    void TearDown() override
    {
        // These are process-wide values, so a leftover hook, mode or handed-back number would leak
        // into the next test. They are cleared before the base fixture tears down what it owns.
        ContactCardTest::clearHook();
        EditaceKontaktu::RezimKontaktu.clear();
        EditaceKontaktu::ZmenaKontaktu = 0;
        Editace::PredanaHodnota.clear();
        LendingWindowsTest::TearDown();
    }
    // Whether the last card had ended when its body returned. It stays false if the card never
    // opened, so a test that expects true also proves that the hook ran.
    bool closed = false;
    // Opens a card; `body` plays the user. Returns the card's result.
    int card(OtevreniKontaktu jak, const std::function<void(TFormEditaceKontakty &)> &body)
    {
        // Reset on each call, since one test opens several cards and must not read the previous
        // card's outcome.
        closed = false;
        // The lambda captures `body` and `closed` by reference and is therefore valid only during
        // this call. `closed` is read in here because the form no longer exists once the opening
        // function has returned.
        ContactCardTest::setHook([&](TFormEditaceKontakty &k) {
            EXPECT_EQ(FormEditaceKontakty, &k);
            body(k);
            closed = k.skoncila();
        });
        // The hook runs inside this call. The body need not end the card: several tests leave it
        // open on purpose and the call still returns.
        const int result = OtevritKartuKontaktu(nullptr, jak);
        ContactCardTest::clearHook();
        // The global pointer to the card must be valid while the card lives and null afterwards.
        EXPECT_EQ(FormEditaceKontakty, nullptr);
        return result;
    }
    static void fill(TFormEditaceKontakty &k, const QString &first, const QString &last)
    {
        k.EditJmeno->setText(first);
        k.EditPrijmeni->setText(last);
    }
    static QString today() { return DateHelper::formatDate(QDate::currentDate()); }
    static void closeBox(TFormEditaceKontakty &k)
    {
        // sendEvent delivers synchronously, so the caller can check the card's reaction in its
        // next statement.
        QCloseEvent e;
        QCoreApplication::sendEvent(&k, &e);
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not
    // the calling test.
    static void gotoContact(int cislo) { ASSERT_TRUE(DM->ADOQueryKontakty.Locate("Cislo", cislo)); }
};

} // namespace

// The offered number comes from the whole table, not from the rows the list shows. With contacts 3
// and 12 and a filter that leaves only 3, the card must offer 13, not 4; an empty table gives 1.
TEST_F(ContactCard, ANewCardOffersTheTablesHighestNumberPlusOneAndToday)
{
    const struct {
        QStringList numbers;   // the contacts of the table
        QString filter;        // the contacts list's filter piece
        QString offered;
    } cases[] = {
        {{"1", "2", "7"}, "", "8"},
        {{}, "", "1"},
        {{"1", "2", "7"}, "(Prijmeni = \"Nikdo\")", "8"},   // the list shows none
        {{"3", "12"}, "(Cislo = 3)", "13"},                 // the list shows a lower one only
    };
    for (const auto &c : cases) {
        // Every case starts from an emptied table, so the highest number is exactly the one its
        // own list contains.
        exec("DELETE FROM Kontakty");
        for (const QString &n : c.numbers)
            exec("INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni) VALUES (" + n + ", \"A\", \"B\")");
        // The filter has to be in the list's state before showList runs, because the query text is
        // built from that state.
        StavDotazu[Seznam::Kontakty].FiltrPanelu = c.filter;
        showList(DM->ADOQueryKontakty, Seznam::Kontakty);
        // The body only reads the fields and saves nothing, so opening the card adds no contact.
        card(OtevreniKontaktu::Novy, [&](TFormEditaceKontakty &k) {
            EXPECT_EQ(k.EditCislo->text(), c.offered) << c.numbers.join(',').toStdString();
            EXPECT_EQ(k.EditDatumVlozeni->text(), today());
            EXPECT_TRUE(k.CheckBoxZasilatNovinky->isChecked());
            EXPECT_EQ(k.windowTitle(), Texty::text(u"FORMEDITACEKONTAKTY", u"FormEditaCEKONTAKTY"));
            // The list shows what its own state says, untouched by the search for the number.
            EXPECT_EQ(DM->ADOQueryKontakty.SQL(), SestavitDotaz(Seznam::Kontakty));
        });
    }
}

// Follows one new contact from the typed fields to the stored row, the handed-back number and the
// list's position.
TEST_F(ContactCard, ANewContactIsStoredWithQuotesReplacedAndHandedBack)
{
    const int before = count("Kontakty");
    const int result = card(OtevreniKontaktu::Novy, [&](TFormEditaceKontakty &k) {
        // A message closing activates the card again: the typed number and date stay.
        k.EditCislo->setText("40");
        k.EditDatumVlozeni->setText("3.2.2015");
        k.FormActivate();
        EXPECT_EQ(k.EditCislo->text(), "40");
        EXPECT_EQ(k.EditDatumVlozeni->text(), "3.2.2015");
        fill(k, "Shane", "O'Neil");
        k.EditPSC->setText("110 00");
        k.MemoPoznamka->setPlainText("řádek 1\nřádek 2");
        // Both kinds of quote are covered: the apostrophe in the surname and the double quote here
        // are each stored as ´, so ab"c becomes ab´c.
        k.EditHeslo->setText("ab\"c");
        k.EditSleva->setText("10");
        k.CheckBoxBlokovatKartu->setChecked(true);
        EXPECT_EQ(k.EditHeslo->echoMode(), QLineEdit::Password);
        k.ButtonUlozit->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(closed);
    EXPECT_EQ(count("Kontakty"), before + 1);
    const auto r = row("Kontakty", "Cislo = 40");
    EXPECT_EQ(r["Jmeno"], "Shane");
    EXPECT_EQ(r["Prijmeni"], "O´Neil");
    EXPECT_EQ(r["PSC"], "110 00");
    EXPECT_EQ(r["Poznamka"], "řádek 1\nřádek 2");
    EXPECT_EQ(r["Heslo"], "ab´c");
    EXPECT_EQ(r["Sleva"], "10");
    // The insert date is the typed one, while the date of the last change further down is always
    // the day of saving.
    EXPECT_EQ(r["Datum_vlozeni"], "3.2.2015");
    EXPECT_EQ(r["Zasilat_novinky"], "True");
    EXPECT_EQ(r["Blokovat_kartu"], "True");
    // The counters were not filled in, and a new contact stores them as 0 rather than as null.
    EXPECT_EQ(r["Vlastni_pocitadlo"], "0");
    EXPECT_EQ(r["Pujceno_celkem"], "0");
    EXPECT_EQ(r["Datum_posledni_uprava"], today());
    EXPECT_FALSE(r["Editoval"].isEmpty());
    // The caller learns the new number through this global, as text. The mode must be empty again
    // by then, so that it does not affect the next opening.
    EXPECT_EQ(Editace::PredanaHodnota, "40");
    EXPECT_TRUE(EditaceKontaktu::RezimKontaktu.isEmpty());
    // The list stands on the new contact after saving, and its query is still the one its state
    // describes.
    EXPECT_EQ(DM->ADOQueryKontakty.FieldByName("Cislo").AsInteger(), 40);
    EXPECT_EQ(DM->ADOQueryKontakty.SQL(), SestavitDotaz(Seznam::Kontakty));
}

// Each bad value must give exactly one message, leave the card open and write no row.
TEST_F(ContactCard, ValuesThatAreNoNumberOrDateOrATakenNumberAreRefused)
{
    // `control` is the edit's object name, by which findChild looks it up. The values are chosen
    // to look plausible: 31.2.2015 is well formed but no such day exists, and 1e3 is a number in
    // exponent form, which a discount does not accept.
    const struct {
        const char *control;
        QString text;
        const char16_t *message;
    } cases[] = {
        {"EditCislo", "12a", u"sCisloKontaktuNeniCeleCislo"},
        {"EditCislo", "2", u"sCisloKontaktuJeObsazene"},   // Eva's
        {"EditDatumVlozeni", "31.2.2015", u"sDatumVlozeniNeniDatum"},
        {"EditDatumVlozeni", "zítra", u"sDatumVlozeniNeniDatum"},
        {"EditSleva", "150", u"sSlevaMimoRozsah"},
        {"EditSleva", "-10", u"sSlevaMimoRozsah"},
        {"EditSleva", "1e3", u"sSlevaMimoRozsah"},
    };
    for (const auto &c : cases) {
        const int before = count("Kontakty");
        card(OtevreniKontaktu::Novy, [&](TFormEditaceKontakty &k) {
            // The names are filled in so that the warning about missing required fields cannot
            // appear in place of the message under test.
            fill(k, "Petr", "Malý");
            k.findChild<QLineEdit *>(c.control)->setText(c.text);
            // Discards the messages collected so far, so the next call returns only what the click
            // caused.
            takeAsked();
            k.ButtonUlozit->click();
            EXPECT_EQ(takeAsked(), QStringList{str(c.message)}) << c.control;
            EXPECT_FALSE(k.skoncila());
            EXPECT_EQ(k.findChild<QLineEdit *>(c.control)->text(), c.text);   // kept, not replaced
        });
        EXPECT_EQ(count("Kontakty"), before) << c.control;
    }
    // Editing: a counter that is no whole number, and the contact keeping its own number.
    gotoContact(1);
    card(OtevreniKontaktu::Editace, [&](TFormEditaceKontakty &k) {
        k.EditVlastniPocitadlo->setText("3x");
        takeAsked();
        k.ButtonUlozit->click();
        EXPECT_EQ(takeAsked(), QStringList{str(u"sPocitadloNeniCeleCislo")});
        k.EditVlastniPocitadlo->setText("3");
        k.EditPujcenoCelkem->setText("9");
        // The same card is saved again after the refusal, which shows that a refused save leaves
        // it usable.
        k.ButtonUlozit->click();
        EXPECT_TRUE(k.skoncila());
    });
    const auto r = row("Kontakty", "Cislo = 1");
    EXPECT_EQ(r["Vlastni_pocitadlo"], "3");
    EXPECT_EQ(r["Pujceno_celkem"], "9");
    EXPECT_EQ(r["Email"], "jan@example.org");
}

// The card must remember which contact it was opened for and not write to whichever row the shared
// query happens to stand on.
TEST_F(ContactCard, EditingWritesTheOpenedContactEvenWhenTheListMovedAway)
{
    gotoContact(1);
    card(OtevreniKontaktu::Editace, [&](TFormEditaceKontakty &k) {
        EXPECT_EQ(k.EditJmeno->text(), "Jan");
        EXPECT_EQ(k.EditEmail->text(), "jan@example.org");
        EXPECT_TRUE(k.LabelZmenenoKym->text().startsWith(Texty::text(u"FORMEDITACEKONTAKTY", u"LabelZmenenoKymKontakty")));
        // A lending window's lookup moves and narrows the list meanwhile.
        DM->ADOQueryKontakty.Close();
        // From here on the query holds contact 2 alone. A save that followed the current row would
        // put Brno into the wrong contact.
        DM->ADOQueryKontakty.setSQL("SELECT * FROM Kontakty WHERE Cislo = 2");
        DM->ADOQueryKontakty.Open();
        k.EditMesto->setText("Brno");
        k.ButtonUlozit->click();
    });
    EXPECT_EQ(row("Kontakty", "Cislo = 1")["Mesto"], "Brno");
    EXPECT_EQ(row("Kontakty", "Cislo = 2")["Mesto"], "<null>");
    // The narrowed query could not have shown contact 1, so saving has to bring the list back to
    // it.
    EXPECT_EQ(DM->ADOQueryKontakty.FieldByName("Cislo").AsInteger(), 1);
}

// The card still shows the source's loan count of 1, but the copy is stored with 0 and the source
// keeps its 1. The number is already the next one, 3, when the card opens.
TEST_F(ContactCard, SaveAsNewCopiesTheContactWithANewNumberAndCountersZero)
{
    gotoContact(1);
    card(OtevreniKontaktu::JakoNovy, [&](TFormEditaceKontakty &k) {
        EXPECT_EQ(k.EditJmeno->text(), "Jan");
        EXPECT_EQ(k.EditPujcenoCelkem->text(), "1");
        EXPECT_EQ(k.EditCislo->text(), "3");
        k.ButtonUlozit->click();
    });
    const auto r = row("Kontakty", "Cislo = 3");
    EXPECT_EQ(r["Jmeno"], "Jan");
    EXPECT_EQ(r["Email"], "jan@example.org");
    EXPECT_EQ(r["Pujceno_celkem"], "0");
    EXPECT_EQ(row("Kontakty", "Cislo = 1")["Pujceno_celkem"], "1");
}

// Saving with this button stores contact 3, clears the card and offers 4, all within one opening.
TEST_F(ContactCard, SaveAndNewKeepsTheCardOpenForTheNextContact)
{
    // Set before the card opens, because the newsletter box of a cleared card takes its state from
    // this setting.
    Nastaveni.VychoziZasilatNovinky = false;
    card(OtevreniKontaktu::Novy, [&](TFormEditaceKontakty &k) {
        fill(k, "Petr", "Malý");
        k.EditUlice->setText("Dlouhá 1");
        k.EditDatumVlozeni->setText("1.1.2020");
        k.ButtonUlozitNovy->click();
        EXPECT_FALSE(k.skoncila());
        EXPECT_EQ(k.EditCislo->text(), "4");
        // The date typed for the first contact must not carry over to the second one.
        EXPECT_EQ(k.EditDatumVlozeni->text(), today());
        EXPECT_TRUE(k.EditJmeno->text().isEmpty());
        EXPECT_TRUE(k.EditUlice->text().isEmpty());
        EXPECT_FALSE(k.CheckBoxZasilatNovinky->isChecked());
        // The mode has to stay "novy", so that the second save adds a row and does not overwrite
        // the first contact.
        EXPECT_EQ(EditaceKontaktu::RezimKontaktu, "novy");
        fill(k, "Jana", "Malá");
        k.ButtonUlozit->click();
    });
    EXPECT_EQ(row("Kontakty", "Cislo = 3")["Ulice"], "Dlouhá 1");
    EXPECT_EQ(row("Kontakty", "Cislo = 3")["Datum_vlozeni"], "1.1.2020");
    EXPECT_EQ(row("Kontakty", "Cislo = 4")["Jmeno"], "Jana");
    // Two contacts were saved, and the caller gets the number of the last one.
    EXPECT_EQ(Editace::PredanaHodnota, "4");
}

// Walks through the ways of leaving the card. `answers` holds the replies to the questions asked,
// 100 for yes and 101 for no.
TEST_F(ContactCard, CancelAsksOnlyAfterAChangeAndNeverDropsAWantedSave)
{
    const int before = count("Kontakty");
    // A new card counts its offered number and date as a change; "No" closes without a row.
    answers = {101};
    EXPECT_EQ(card(OtevreniKontaktu::Novy, [&](TFormEditaceKontakty &k) { k.ButtonStorno->click(); }),
              QDialog::Rejected);
    EXPECT_TRUE(closed);
    EXPECT_EQ(takeAsked(), QStringList{str(u"sUlozitZmeny")});
    EXPECT_EQ(count("Kontakty"), before);

    // An unchanged contact closes without a question; one whose surname is empty stays.
    gotoContact(2);
    card(OtevreniKontaktu::Editace, [&](TFormEditaceKontakty &k) { k.ButtonStorno->click(); });
    EXPECT_TRUE(closed);
    EXPECT_TRUE(takeAsked().isEmpty());
    // The surname is emptied straight in the table, so the list must be loaded again before the
    // card can open on the changed row.
    exec("UPDATE Kontakty SET Prijmeni = \"\" WHERE Cislo = 2");
    showList(DM->ADOQueryKontakty, Seznam::Kontakty);
    gotoContact(2);
    card(OtevreniKontaktu::Editace, [&](TFormEditaceKontakty &k) {
        k.ButtonStorno->click();
        EXPECT_FALSE(k.skoncila());
        EXPECT_TRUE(takeAsked().isEmpty());
    });

    // "Yes" with the surname empty: warning, marked fields, the card stays, also for the
    // window's close box; filling the surname and "Yes" then saves.
    card(OtevreniKontaktu::Novy, [&](TFormEditaceKontakty &k) {
        k.EditJmeno->setText("Karel");
        answers = {100};
        k.ButtonStorno->click();
        // The order matters: first the question whether to save, then the warning that stopped the
        // save.
        EXPECT_EQ(takeAsked(), (QStringList{str(u"sUlozitZmeny"), str(u"sNejsouVyplnenePovinnePolozky")}));
        EXPECT_FALSE(k.skoncila());
        EXPECT_EQ(k.EditPrijmeni->palette().color(QPalette::Base), Nastaveni.clVyber);
        answers = {100};
        // The close box has to take the same path as the cancel button, otherwise a wanted save
        // could be lost by closing the window.
        closeBox(k);
        EXPECT_EQ(takeAsked(), (QStringList{str(u"sUlozitZmeny"), str(u"sNejsouVyplnenePovinnePolozky")}));
        EXPECT_FALSE(k.skoncila());
        k.EditPrijmeni->setText("Veliký");
        answers = {100};
        k.ButtonStorno->click();
        EXPECT_TRUE(k.skoncila());
    });
    EXPECT_EQ(row("Kontakty", "Prijmeni = \"Veliký\"")["Jmeno"], "Karel");
    EXPECT_EQ(DM->ADOQueryKontakty.FieldByName("Prijmeni").AsString(), "Veliký");
    // A question closed without an answer keeps the card and its values.
    card(OtevreniKontaktu::Novy, [&](TFormEditaceKontakty &k) {
        fill(k, "Ota", "Nový");
        answers = {TaskCancel};
        k.ButtonStorno->click();
        EXPECT_FALSE(k.skoncila());
        EXPECT_EQ(k.EditJmeno->text(), "Ota");
    });
}

// The popup's two handlers are called directly: the first takes the field's date into the shared
// calendar, the second writes the calendar's date back into the field.
TEST_F(ContactCard, TheInsertDatePopupOpensOnTheFieldsDateAndItsClearEmptiesIt)
{
    card(OtevreniKontaktu::Novy, [&](TFormEditaceKontakty &k) {
        k.EditDatumVlozeni->setText("5.3.2015");
        k.SpTBXFormPopupMenu1BeforePopup();
        EXPECT_EQ(FormCalendar->Datum(), QDate(2015, 3, 5));
        FormCalendar->NastavitDatum(QDate(2016, 4, 9));
        k.SpTBXFormPopupMenu1BeforeClosePopup(true);
        EXPECT_EQ(k.EditDatumVlozeni->text(), "9.4.2016");
        // Text that is no date is replaced by today in the field itself, already when the popup
        // opens.
        k.EditDatumVlozeni->setText("nesmysl");
        k.SpTBXFormPopupMenu1BeforePopup();
        EXPECT_EQ(k.EditDatumVlozeni->text(), today());
        // The empty date stands for the calendar's clear action, and it must leave an empty field,
        // not a formatted placeholder date.
        FormCalendar->NastavitDatum(DateHelper::emptyDate());
        k.SpTBXFormPopupMenu1BeforeClosePopup(true);
        EXPECT_TRUE(k.EditDatumVlozeni->text().isEmpty());
    });
}

// Checks no values; it fills in sample text and takes a picture of each of two pages. The second
// page must be made current before its picture is taken.
TEST_F(ContactCard, Screenshots)
{
    gotoContact(1);
    card(OtevreniKontaktu::Editace, [&](TFormEditaceKontakty &k) {
        k.MemoPoznamka->setPlainText("Vrací včas.");
        saveShot(&k, "contact_card_main");
        k.PageControl->setCurrentWidget(k.TabSheetOstatni);
        k.EditHeslo->setText("tajne");
        saveShot(&k, "contact_card_other");
    });
}

TEST_F(ContactCard, TheDesksNewContactButtonSelectsTheSavedContact)
{
    showList(DM->ADOQueryKontakty, Seznam::Kontakty);
    TFormPujceniVraceni desk(nullptr, Seznam::Filmy);
    desk.Preloz();
    // The window is not run by an event loop here, so its show and activate steps are called by
    // hand, in this order, and its close step at the end.
    desk.FormShow();
    desk.FormActivate();
    ASSERT_TRUE(desk.Filmy.SpTBXSpeedButton->isEnabled());
    // The hook is set directly and not through card(), because here the desk's own button opens
    // the card.
    ContactCardTest::setHook([&](TFormEditaceKontakty &k) {
        EXPECT_EQ(k.parent(), &desk);
        EXPECT_FALSE(k.CheckBoxZasilatNovinky->isChecked());   // unlike the contacts tab's new card
        fill(k, "Ida", "Nová");
        k.ButtonUlozit->click();
    });
    desk.Filmy.SpTBXSpeedButton->click();
    EXPECT_EQ(desk.Filmy.EditCisloKontaktu->text(), "3");
    // The contact lookup runs on a timer after the number changes. The loop waits at most 50 times
    // 10 ms for it to stop and ends as soon as it has.
    for (int i = 0; i < 50 && desk.findChild<QTimer *>("TimerKontakty")->isActive(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(desk.Filmy.EditJmeno->currentText(), "Ida Nová, (3)");
    // A card closed without saving leaves the number edit as it was.
    ContactCardTest::setHook([&](TFormEditaceKontakty &k) {
        answers = {101};
        k.ButtonStorno->click();
    });
    desk.Filmy.SpTBXSpeedButton->click();
    EXPECT_EQ(desk.Filmy.EditCisloKontaktu->text(), "3");
    EXPECT_EQ(count("Kontakty"), 3);
    desk.FormClose();
}
