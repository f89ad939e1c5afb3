// The lending desk driven through its handlers on the small lending catalogue.
#include "LendingFixture.h"

#include "database/Databaze.h"
#include "database/Editace.h"
#include "common/CutTexts.h"
#include "lending/uPujceniVraceni.h"
#include "lending/uRezervace.h"
#include "platform/DateHelper.h"
#include "settings/Nastaveni.h"
#include "texts/Pocty.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <memory>

namespace {

class DeskTest : public LendingTest {
protected:
    std::deque<bool> verified;   // how each verification check box is left; as shown when none is left

    void SetUp() override
    {
        LendingTest::SetUp();
        TaskDialogTest::setHook([this](const TaskDialogRequest &r, bool &v) {
            asked << r;
            if (!r.verificationText.isEmpty() && !verified.empty()) {
                v = verified.front();
                verified.pop_front();
            }
            if (answers.empty()) return TaskOk;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        for (Seznam s : {Seznam::Filmy, Seznam::Knihy, Seznam::Kontakty, Seznam::Pujceni}) {
            StavDotazu[s].KlauzuleRazeni = QStringLiteral(" ORDER BY Id_radku");
        }
        // the lists as the main window shows them
        reopen(DM->ADOQueryDatabaze, Seznam::Filmy);
        reopen(DM->ADOQueryDatabazeKnihy, Seznam::Knihy);
        reopen(DM->ADOQueryKontakty, Seznam::Kontakty);
        reopen(DM->ADOQueryPujceni, Seznam::Pujceni);
    }
    static std::unique_ptr<TFormPujceniVraceni> open(std::optional<Seznam> list)
    {
        return openWindow<TFormPujceniVraceni>(list);
    }
    static void close(TFormPujceniVraceni &desk) { desk.FormClose(); }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &r : asked) t << r.text;
        return t;
    }
};

TEST_F(DeskTest, PrefillFollowsTheMainWindowsCurrentRows)
{
    DM->ADOQueryDatabaze.Locate("Cislo_disku", 3);   // lent to Jan
    DM->ADOQueryKontakty.Locate("Cislo", 2);
    {
        auto desk = open(Seznam::Filmy);
        EXPECT_EQ(desk->Filmy.EditCislo->text(), "3");
        EXPECT_EQ(desk->Filmy.EditCisloKontaktu->text(), "1");     // the borrower
        EXPECT_EQ(desk->Knihy.EditCislo->text(), "1");
        EXPECT_EQ(desk->Knihy.EditCisloKontaktu->text(), "2");     // the current contact
        EXPECT_EQ(desk->Filmy.EditNazev->currentText(), "Obecná škola");
        EXPECT_EQ(desk->EditSleva->text(), "10");                  // Jan's panel
        EXPECT_EQ(desk->EditCelkem->text(), "0");
        close(*desk);
    }
    // a book's loan row: books tab, its number and contact
    const qint64 book = idOf("SeznamKnih", "Cislo_knihy = 1");
    lr::ZapsatVypujcku(conn(), {lr::Druh::Kniha, book, contact(2), today().addDays(5), 0});
    reopen(DM->ADOQueryPujceni, Seznam::Pujceni);
    DM->ADOQueryPujceni.Locate("Tabulka", "knihy");
    {
        auto desk = open(Seznam::Pujceni);
        EXPECT_EQ(desk->SpTBXTabControl1->currentWidget(), desk->Knihy.TabSheet);
        EXPECT_EQ(desk->Knihy.EditCislo->text(), "1");
        EXPECT_EQ(desk->Knihy.EditCisloKontaktu->text(), "2");
        EXPECT_EQ(desk->Knihy.EditJmeno->count(), 1);              // the contacts list narrowed to her
        close(*desk);
    }
    // a row of no kind prefills nothing; a list of no loans neither
    CatalogueFixture::exec(cat.path, {"UPDATE Pujceni SET Tabulka = Null"});
    reopen(DM->ADOQueryPujceni, Seznam::Pujceni);
    {
        auto desk = open(Seznam::Pujceni);
        EXPECT_EQ(desk->Filmy.EditCislo->text(), "");
        EXPECT_EQ(desk->Knihy.EditCislo->text(), "");
        EXPECT_FALSE(desk->Filmy.MonthCalendar->selectedDate().isNull());   // due date still set
        close(*desk);
    }
}

TEST_F(DeskTest, ListsNotShownYetAreReadForThePickLists)
{
    // The user opened the catalogue on the films tab: books and contacts were never shown.
    DM->ADOQueryDatabazeKnihy.Close();
    DM->ADOQueryKontakty.Close();
    auto desk = open(Seznam::Filmy);
    EXPECT_TRUE(DM->ADOQueryDatabazeKnihy.Active());
    EXPECT_TRUE(DM->ADOQueryKontakty.Active());
    EXPECT_GT(desk->Knihy.EditNazev->count(), 0);
    EXPECT_EQ(desk->Filmy.EditJmeno->count(), 3);   // every contact, before the prefill narrows the list
    close(*desk);
}

TEST_F(DeskTest, NumbersOnlyShowsLabels)
{
    Nastaveni.VDialoguPujceniVraceniPouzivatPouzeCisla = true;
    DM->ADOQueryDatabaze.Locate("Cislo_disku", 3);
    auto desk = open(Seznam::Filmy);
    EXPECT_TRUE(desk->Filmy.EditNazev->isHidden());
    EXPECT_EQ(desk->Filmy.EditNazev->count(), 0);
    EXPECT_EQ(desk->Filmy.LabelNazevText->text(), "Obecná škola");
    EXPECT_EQ(desk->Filmy.LabelJmenoText->text(), "Jan Novák, (1)");   // the lent-to text
    desk->Filmy.EditCislo->setText("12");
    desk->TimerDatabazeTimer(lr::Druh::Film);
    EXPECT_EQ(desk->Filmy.LabelNazevText->text(), "Pelíšky");
    close(*desk);
}

TEST_F(DeskTest, AfterClosingTheListsCarryTheirOwnQueryAndNoHold)
{
    StavDotazu[Seznam::Filmy].FiltrPanelu = QStringLiteral("(Cislo_disku < 10)");
    reopen(DM->ADOQueryDatabaze, Seznam::Filmy);
    auto desk = open(Seznam::Filmy);
    desk->Filmy.EditCislo->setText("12");
    desk->TimerDatabazeTimer(lr::Druh::Film);
    EXPECT_EQ(DM->ADOQueryDatabaze.RecordCount(), 1);   // narrowed to film 12
    EXPECT_TRUE(DM->ADOQueryDatabaze.ControlsDisabled());
    close(*desk);
    for (auto [q, s] : {std::pair{&DM->ADOQueryDatabaze, Seznam::Filmy}, {&DM->ADOQueryDatabazeKnihy, Seznam::Knihy},
                        {&DM->ADOQueryKontakty, Seznam::Kontakty}}) {
        EXPECT_EQ(q->SQL(), SestavitDotaz(s));
        EXPECT_FALSE(q->ControlsDisabled());
    }
    EXPECT_EQ(DM->ADOQueryDatabaze.RecordCount(), 5);
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
}

TEST_F(DeskTest, LookupsMarksAndWidth)
{
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Shlednuto = True WHERE Cislo_disku = 3"});
    reopen(DM->ADOQueryDatabaze, Seznam::Filmy);
    auto desk = open(Seznam::Kontakty);
    // marks: lent and seen is drawn in the seen colour (last mark wins); discarded grey; blocked red
    EXPECT_EQ(TPultPujcovny::BarvaZnacek(desk->ZnackyFilmu, 2), Nastaveni.clShlednuto);
    EXPECT_EQ(TPultPujcovny::BarvaZnacek(desk->ZnackyFilmu, 1), Nastaveni.clVyrazeno);
    EXPECT_FALSE(TPultPujcovny::BarvaZnacek(desk->ZnackyFilmu, 0).isValid());
    EXPECT_EQ(TPultPujcovny::BarvaZnacek(desk->ZnackyKontaktu, 2), Nastaveni.clPujcene);

    // the drop-down takes the width of its longest title when it opens
    QComboBox *tituly = desk->Filmy.EditNazev;
    ASSERT_GT(tituly->count(), 1);
    QString nejdelsi;
    for (int i = 0; i < tituly->count(); ++i)
        if (tituly->itemText(i).size() > nejdelsi.size()) nejdelsi = tituly->itemText(i);
    tituly->showPopup();
    EXPECT_GE(tituly->view()->minimumWidth(), QFontMetrics(tituly->font()).horizontalAdvance(nejdelsi) + 30);
    tituly->hidePopup();

    // one lookup a burst, 2000 ms after the first key
    desk->Filmy.EditCislo->clear();
    QTest::keyClick(desk->Filmy.EditCislo, Qt::Key_1);
    const QTimer *t = desk->findChild<QTimer *>("TimerDatabaze");
    ASSERT_TRUE(t->isActive());
    const int left = t->remainingTime();
    QTest::qWait(20);
    QTest::keyClick(desk->Filmy.EditCislo, Qt::Key_2);
    EXPECT_LE(t->remainingTime(), left);
    desk->DokoncitHledani();
    EXPECT_FALSE(t->isActive());
    EXPECT_EQ(DM->ADOQueryDatabaze.FieldByName("Cislo_disku").AsInteger(), 12);

    // a contact number that finds nothing empties the number, keeps the panel, zeroes the total
    desk->Filmy.EditCisloKontaktu->setText("1");
    desk->TimerKontaktyTimer();
    EXPECT_EQ(desk->EditHeslo->text(), "tajne");
    EXPECT_EQ(desk->EditHeslo->echoMode(), QLineEdit::Password);
    desk->Filmy.EditCisloKontaktu->setText("77");
    desk->TimerKontaktyTimer();
    EXPECT_EQ(desk->Filmy.EditCisloKontaktu->text(), "");
    EXPECT_EQ(desk->EditHeslo->text(), "tajne");
    EXPECT_EQ(desk->EditCelkem->text(), "0");

    // the fee panel's width is the setting the next desk opens with
    EXPECT_EQ(desk->width(), TPultPujcovny::UzkaSirka);
    desk->ButtonViceClick();
    EXPECT_EQ(desk->width(), TPultPujcovny::SirokaSirka);
    EXPECT_EQ(desk->ButtonVice->text(), "<<<");
    EXPECT_EQ(desk->ButtonPujcit->x(), 224);
    EXPECT_TRUE(Nastaveni.Pujcovna);
    close(*desk);
    // the program's exit writes it and the next start reads it
    QDir().mkpath(QFileInfo(user.settingsFile()).absolutePath());
    ASSERT_TRUE(UlozitNastaveniPriUkonceni(user.settingsFile(), Databaze::CestaDatabaze));
    Nastaveni = NastaveniProgramu();
    ASSERT_TRUE(NacistNastaveni(user.settingsFile()));
    auto next = open(Seznam::Filmy);
    EXPECT_EQ(next->width(), TPultPujcovny::SirokaSirka);
    close(*next);
}

TEST_F(DeskTest, ANewContactIsLookedUpAtOnce)
{
    auto desk = open(Seznam::Filmy);
    EXPECT_TRUE(PujceniVraceniOtevreno);
    close(*desk);
    EXPECT_FALSE(PujceniVraceniOtevreno);
    const auto karta = TPultPujcovny::OtevritNovyKontakt;
    TPultPujcovny::OtevritNovyKontakt = [this](QWidget *) {
        CatalogueFixture::exec(cat.path, {"INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni) VALUES (57, \"Ida\", \"Nová\")"});
        reopen(DM->ADOQueryKontakty, Seznam::Kontakty);
        return QStringLiteral("57");
    };
    desk = open(Seznam::Filmy);
    ASSERT_TRUE(desk->Filmy.SpTBXSpeedButton->isEnabled());
    desk->Filmy.SpTBXSpeedButton->click();
    EXPECT_EQ(desk->Filmy.EditCisloKontaktu->text(), "57");
    EXPECT_EQ(desk->Filmy.EditJmeno->count(), 4);
    for (int i = 0; i < 50 && desk->findChild<QTimer *>("TimerKontakty")->isActive(); ++i) QTest::qWait(10);
    EXPECT_EQ(desk->Filmy.EditJmeno->currentText(), "Ida Nová, (57)");
    close(*desk);
    TPultPujcovny::OtevritNovyKontakt = karta;
}

TEST_F(DeskTest, PriceAndDueDateOnTheDesk)
{
    Nastaveni.BonusPatek = true;
    Nastaveni.iBonusPatek = 2;
    DM->ADOQueryKontakty.Locate("Cislo", 1);   // discount 10
    auto desk = open(Seznam::Kontakty);
    EXPECT_EQ(desk->Filmy.MonthCalendar->selectedDate(), today().addDays(7));   // Friday bonus
    EXPECT_EQ(desk->EditTrzba->currentText(), "45");                           // 5 days, less 10 %
    EXPECT_EQ(desk->EditTrzba->count(), 4);
    EXPECT_EQ(desk->Filmy.MonthCalendar->minimumDate(), today());
    desk->Filmy.MonthCalendar->setSelectedDate(today().addDays(3));
    desk->MonthCalendarClick(lr::Druh::Film);
    EXPECT_EQ(desk->EditTrzba->currentText(), "27");
    close(*desk);
}

TEST_F(DeskTest, LendingThroughTheDesk)
{
    auto desk = open(Seznam::Kontakty);
    desk->Filmy.EditCislo->setText("1");
    desk->Filmy.EditCisloKontaktu->setText("2");
    desk->EditTrzba->setEditText("abc");
    desk->ButtonPujcitClick();
    EXPECT_TRUE(texts().last().startsWith(Texty::str(u"sCastkaNeniCislo")));
    EXPECT_TRUE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(1)) == std::nullopt);

    // an armed lookup runs first; then the question and the loan
    QTest::keyClick(desk->Filmy.EditCislo, Qt::Key_Backspace);
    desk->Filmy.EditCislo->setText("1");
    desk->EditTrzba->setEditText("50");
    answers = {100};
    asked.clear();
    desk->ButtonPujcitClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.startsWith(Texty::str(u"sPujcit")));
    EXPECT_TRUE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(1)).has_value());
    EXPECT_EQ(desk->EditCelkem->text(), "45");   // the lookup set the price again: 50 less Jan's 10 %
    EXPECT_EQ(DM->ADOQueryPujceni.FieldByName("Id_zaznamu").AsLargeInt(), film(1));   // the loans list on the new row

    // two films numbered 4: refused, nothing asked
    asked.clear();
    desk->Filmy.EditCislo->setText("4");
    desk->ButtonPujcitClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.startsWith(Texty::str(u"sCisloNeniJednoznacne")));
    close(*desk);
}

TEST_F(DeskTest, FeesAloneAndTheReservationNotice)
{
    reserve("film", 12, "Pelíšky", today(), "Eva", "Svobodová", 2);
    DM->ADOQueryKontakty.Locate("Cislo", 2);
    auto desk = open(Seznam::Kontakty);
    // a title whose film is reserved today: the notice shows the deposit, then the price stands
    desk->Filmy.EditCislo->setText("12");
    desk->TimerDatabazeTimer(lr::Druh::Film);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked.last().text.contains(Texty::str(u"sPrijataZaloha") + " 15 "));
    EXPECT_EQ(desk->EditTrzba->currentText(), "50");

    // both fee boxes: two revenue rows of the amount, no loan, the total raised twice
    desk->Filmy.EditCisloKontaktu->setText("2");
    desk->CheckBoxPokuta->setChecked(true);
    desk->CheckBoxRegistrace->setChecked(true);
    desk->EditTrzba->setEditText("20");
    answers = {100, 100};
    desk->ButtonPujcitClick();
    const QStringList loans = dump("Pujceni");
    EXPECT_EQ(loans.filter("|Pokuta|").size(), 1);
    EXPECT_EQ(loans.filter("|Registrace|").size(), 1);
    EXPECT_FALSE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(12)));
    EXPECT_EQ(desk->EditCelkem->text(), "40");
    EXPECT_TRUE(desk->CheckBoxPokuta->isChecked());   // lending leaves the boxes as they are
    close(*desk);
}

TEST_F(DeskTest, LendingALocationNamesWhatStayed)
{
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Umisteni = \"Regál A\" WHERE Cislo_disku = 3"});
    auto desk = open(Seznam::Kontakty);
    desk->Filmy.EditCisloKontaktu->setText("2");
    desk->EditUmisteni->setText("Regál A");
    desk->EditTrzba->setEditText("10");
    answers = {100};
    desk->ButtonPujcitClick();
    ASSERT_EQ(asked.size(), 2);
    const QString preview = asked[0].text;
    EXPECT_TRUE(preview.contains("Pelíšky (" + Texty::str(u"sLzePujcit") + ")"));
    EXPECT_TRUE(preview.contains("Kolja (" + Texty::str(u"sVyrazeno") + ", " + Texty::str(u"sNelzePujcit") + ")"));
    EXPECT_TRUE(preview.contains("Obecná škola (" + Texty::str(u"sPujceno") + ", " + Texty::str(u"sNelzePujcit") + ")"));
    EXPECT_TRUE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(1)).has_value());
    EXPECT_TRUE(asked[1].text.startsWith(Texty::str(u"sNekterePolozkyNebylyPujceny")));
    EXPECT_TRUE(asked[1].text.contains("Kolja"));
    EXPECT_EQ(row("Kontakty", contact(2)).value("Pujceno_celkem"), "1");
    close(*desk);
}

TEST_F(DeskTest, KeysBoxesAndEscape)
{
    Nastaveni.PoVraceniMediaSmazatZaznam = true;
    auto desk = open(Seznam::Filmy);
    EXPECT_TRUE(desk->CheckBoxPoVraceniMediaSmazatZaznam->isChecked());   // the setting shows
    desk->CheckBoxPoVraceniMediaSmazatZaznamKnihy->click();
    EXPECT_FALSE(Nastaveni.PoVraceniMediaSmazatZaznam);
    EXPECT_FALSE(desk->CheckBoxPoVraceniMediaSmazatZaznam->isChecked());

    desk->show();
    QTest::keyClick(desk.get(), Qt::Key_Escape);
    EXPECT_FALSE(desk->isVisible());
    EXPECT_FALSE(DM->ADOQueryDatabaze.ControlsDisabled());
    EXPECT_FALSE(PujceniVraceniOtevreno);
}

// The amount box as the operator reaches it: a click in the box, keys to whatever has the focus.
TEST_F(DeskTest, TheAmountTakesDigitsAndTheSeparatorOnlyAndNoPathWritesLessThanNothing)
{
    Nastaveni.Pujcovna = true;
    auto desk = open(Seznam::Kontakty);
    desk->show();
    QApplication::setActiveWindow(desk.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(desk.get()));
    desk->EditTrzba->setEditText(QString());
    QTest::mouseClick(desk->EditTrzba->lineEdit(), Qt::LeftButton);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "-7x,5%");
    EXPECT_EQ(desk->EditTrzba->currentText(), "7,5");

    // a pasted sign still writes nothing: the fee is refused as no number
    desk->Filmy.EditCislo->setText("1");
    desk->Filmy.EditCisloKontaktu->setText("2");
    desk->DokoncitHledani();
    desk->CheckBoxPokuta->setChecked(true);
    desk->EditTrzba->setEditText("-3");
    asked.clear();
    answers = {100};
    desk->ButtonPujcitClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, Texty::str(u"sCastkaNeniCislo"));
    EXPECT_EQ(idOf("Pujceni", "Typ_media = 'Pokuta'"), 0);
    close(*desk);
}

// Twenty-six nines typed into the amount: a loan, a fine and a fee are refused with the amount's
// warning and write nothing; amounts at the top of the range are written and totalled exactly.
TEST_F(DeskTest, AmountsPastTheRangeOfMoneyAreRefusedAndTheTotalStaysExact)
{
    Nastaveni.Pujcovna = true;
    auto desk = open(Seznam::Kontakty);
    ASSERT_TRUE(showActive(desk.get()));
    desk->Filmy.EditCislo->setText("1");
    desk->Filmy.EditCisloKontaktu->setText("2");
    desk->DokoncitHledani();
    const QStringList before = dumpAll();
    for (QCheckBox *box : {static_cast<QCheckBox *>(nullptr), desk->CheckBoxPokuta, desk->CheckBoxRegistrace}) {
        if (box) box->setChecked(true);
        desk->EditTrzba->setEditText(QString());
        QTest::mouseClick(desk->EditTrzba->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), QString(26, u'9'));
        ASSERT_EQ(desk->EditTrzba->currentText(), QString(26, u'9'));
        asked.clear();
        answers = {100, 100};
        QTest::mouseClick(desk->ButtonPujcit, Qt::LeftButton);
        const std::string road = box ? box->objectName().toStdString() : "loan";
        ASSERT_EQ(asked.size(), 1) << road;
        EXPECT_EQ(asked[0].text, Texty::str(u"sCastkaNeniCislo")) << road;
        EXPECT_EQ(dumpAll(), before) << road;
        EXPECT_EQ(desk->EditCelkem->text(), "0") << road;
        if (box) box->setChecked(false);
    }

    // the top of the range is an amount; two of them add up past it, exactly
    desk->CheckBoxRegistrace->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        desk->EditTrzba->setEditText("900000000000000");
        answers = {100};
        desk->ButtonPujcitClick();
    }
    const QStringList fees = dump("Pujceni").filter("|Registrace|");
    ASSERT_EQ(fees.size(), 2);
    EXPECT_EQ(desk->EditCelkem->text(), "1800000000000000");
    desk->EditTrzba->setEditText("922337203685477,5807");
    answers = {100};
    desk->ButtonPujcitClick();
    EXPECT_EQ(dump("Pujceni").filter("|Registrace|").size(), 3);
    EXPECT_FALSE(desk->EditCelkem->text().startsWith(u'-'));
    EXPECT_TRUE(desk->EditCelkem->text().startsWith("2722337203685477,")) << desk->EditCelkem->text().toStdString();
    close(*desk);
}

TEST_F(DeskTest, ALateReturnOffersTheFineAndRecordsIt)
{
    DM->ADOQueryDatabaze.Locate("Cislo_disku", 3);
    Nastaveni.Pujcovna = false;   // the narrow desk: the amount box is hidden, the question names the fine
    auto desk = open(Seznam::Filmy);   // Jan, the borrower, with 10 % off
    answers = {TaskOk, 100};
    desk->ButtonVratitClick();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, Texty::str(u"sPolozkaSeVraciPoTerminu") + " 3 dny.");
    EXPECT_EQ(asked[1].verificationText, Texty::str(u"sZapsatPokutu") + " 27 " + DM->LMDSysInfo1.CurrencySymbol());
    EXPECT_FALSE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(3)));
    const qint64 fine = idOf("Pujceni", "Typ_media = 'Pokuta'");
    ASSERT_NE(fine, 0);
    EXPECT_EQ(row("Pujceni", fine).value("Trzba"), "27");
    EXPECT_EQ(row("Pujceni", fine).value("Cislo"), "1");
    EXPECT_EQ(desk->EditCelkem->text(), "27");
    EXPECT_FALSE(desk->CheckBoxPokuta->isChecked());
    close(*desk);
}

TEST_F(DeskTest, LocationReturnFinesReachEachBorrower)
{
    // film 1 goes to Eva, due three days ago like Jan's film 3; both stand in "Regál"
    lr::ZapsatVypujcku(conn(), {lr::Druh::Film, film(1), contact(2), today().addDays(-3), 0});
    auto desk = open(Seznam::Kontakty);
    desk->Filmy.EditCisloKontaktu->setText("1");   // Jan at the desk
    desk->EditUmisteni->setText("Regál A, Regál B");
    answers = {100};
    desk->ButtonVratitVseClick();
    EXPECT_FALSE(row("Seznam", film(1)).value("Pujceno") == "True");
    EXPECT_FALSE(row("Seznam", film(3)).value("Pujceno") == "True");
    const QStringList fines = dump("Pujceni").filter("|Pokuta|");
    ASSERT_EQ(fines.size(), 2);
    EXPECT_TRUE(fines[0].contains("|Eva|Svobodová|2|"));
    EXPECT_TRUE(fines[1].contains("|Jan|Novák|1|"));
    close(*desk);
}

TEST_F(DeskTest, ADiscountOutsideAHundredPercentIsRefused)
{
    CatalogueFixture::exec(cat.path, {"UPDATE Kontakty SET Sleva = \"150\" WHERE Cislo = 2"});
    DM->ADOQueryKontakty.Locate("Cislo", 2);
    auto desk = open(Seznam::Kontakty);
    EXPECT_EQ(desk->EditTrzba->currentText(), "50");   // the price without the discount, never -25
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().text, Texty::str(u"sSlevaNeniCislo"));
    close(*desk);
}

TEST_F(DeskTest, NoPriceListRowIsNeverALoanAtNothing)
{
    DM->ADOQueryKontakty.Locate("Cislo", 1);   // Jan, 10 % off: an empty price must not become "0"
    Nastaveni.Pujcovna = false;   // the narrow desk, where the amount is hidden
    auto desk = open(Seznam::Kontakty);
    ASSERT_FALSE(desk->EditTrzba->isVisibleTo(desk.get()));
    desk->Filmy.EditCislo->setText("1");
    desk->Filmy.MonthCalendar->setSelectedDate(today().addDays(2));   // the list has no 2-day price
    desk->MonthCalendarClick(lr::Druh::Film);
    EXPECT_EQ(desk->EditTrzba->currentText(), "");
    asked.clear();
    answers = {100};
    desk->ButtonPujcitClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QString::fromUtf8("Ceník nemá cenu pro 2 dny; zadejte částku (0 bez poplatku)."));
    EXPECT_FALSE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(1)));
    // The refusal opens the amount for typing; the user's choice of width stays stored.
    EXPECT_TRUE(desk->EditTrzba->isVisibleTo(desk.get()));
    EXPECT_TRUE(desk->focusWidget() == desk->EditTrzba || desk->focusWidget() == desk->EditTrzba->lineEdit());
    EXPECT_FALSE(Nastaveni.Pujcovna);

    // typed by the operator, the amount lends
    desk->EditTrzba->setEditText("35");
    answers = {100};
    desk->ButtonPujcitClick();
    const auto loan = lr::NajitVypujcku(conn(), lr::Druh::Film, film(1));
    ASSERT_TRUE(loan);
    EXPECT_EQ(row("Pujceni", *loan).value("Trzba"), "35");
    close(*desk);
}

TEST_F(DeskTest, ALateReturnWithoutAPriceAsksForTheFineAndChargesTheBorrower)
{
    // two days late: the price list has no 2-day row; Eva stands at the desk, Jan borrowed it
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Datum_vraceni = " + jet(today().addDays(-2)) + " WHERE Cislo_disku = 3"});
    Nastaveni.Pujcovna = false;   // the narrow desk, where the amount is hidden
    auto desk = open(Seznam::Kontakty);
    desk->show();
    QApplication::setActiveWindow(desk.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(desk.get()));
    desk->Filmy.EditCislo->setText("3");
    desk->Filmy.EditCisloKontaktu->setText("2");
    desk->DokoncitHledani();
    asked.clear();
    desk->ButtonVratitClick();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, Texty::str(u"sPolozkaSeVraciPoTerminu") + " 2 dny.");
    EXPECT_EQ(asked[1].text, Texty::strPocet(u"sCenikNemaRadek", 2));
    EXPECT_EQ(row("Seznam", film(3)).value("Pujceno"), "True");   // nothing returned, nothing charged
    EXPECT_EQ(idOf("Pujceni", "Typ_media = 'Pokuta'"), 0);
    // the amount opens for typing, as for a refused loan
    EXPECT_TRUE(desk->EditTrzba->isVisibleTo(desk.get()));
    ASSERT_EQ(QApplication::focusWidget(), desk->EditTrzba);

    QTest::keyClicks(QApplication::focusWidget(), "25");
    asked.clear();
    answers = {100};
    desk->ButtonVratitClick();
    ASSERT_EQ(asked.size(), 1);   // told of the late return once: now only the question, naming the fine
    EXPECT_EQ(asked[0].verificationText, Texty::str(u"sZapsatPokutu") + " 25 " + DM->LMDSysInfo1.CurrencySymbol());
    EXPECT_NE(row("Seznam", film(3)).value("Pujceno"), "True");
    const qint64 fine = idOf("Pujceni", "Typ_media = 'Pokuta'");
    ASSERT_NE(fine, 0);
    EXPECT_EQ(row("Pujceni", fine).value("Trzba"), "25");
    EXPECT_EQ(row("Pujceni", fine).value("Cislo"), "1");   // Jan's, not Eva's
    close(*desk);
}

TEST_F(DeskTest, ReturningAllLeavesTheItemsWithoutAPriceLent)
{
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Datum_vraceni = " + jet(today().addDays(-2)) + " WHERE Cislo_disku = 3"});
    auto desk = open(Seznam::Kontakty);
    desk->Filmy.EditCisloKontaktu->setText("1");
    desk->DokoncitHledani();
    asked.clear();
    answers = {100};
    desk->ButtonVratitVseClick();
    EXPECT_EQ(row("Seznam", film(3)).value("Pujceno"), "True");
    EXPECT_EQ(idOf("Pujceni", "Typ_media = 'Pokuta'"), 0);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().text, Texty::str(u"sNevracenoBezCeny") + "\nObecná škola");
    close(*desk);
}

// The loan price that a number lookup puts into the amount box is no fine the operator typed:
// the return after an unfinished "return all" asks as on a fresh desk.
TEST_F(DeskTest, AReturnAfterReturningAllAsksForTheFineAgain)
{
    // nine days late: the price list has no 9-day row
    CatalogueFixture::exec(cat.path, {"UPDATE Seznam SET Datum_vraceni = " + jet(today().addDays(-9)) + " WHERE Cislo_disku = 3"});
    auto desk = open(Seznam::Kontakty);
    ASSERT_TRUE(showActive(desk.get()));
    desk->Filmy.EditCisloKontaktu->setText("1");
    desk->DokoncitHledani();
    answers = {100};
    QTest::mouseClick(desk->ButtonVratitVse, Qt::LeftButton);
    ASSERT_EQ(row("Seznam", film(3)).value("Pujceno"), "True");

    // the operator types the film's number; its lookup proposes the loan price
    desk->Filmy.EditCislo->clear();
    desk->Filmy.EditCislo->setFocus();
    QTest::keyClicks(desk->Filmy.EditCislo, "3");
    desk->DokoncitHledani();
    EXPECT_EQ(desk->EditTrzba->currentText(), "45");   // 50 for five days, less Jan's 10 %
    asked.clear();
    answers = {100};
    QTest::mouseClick(desk->ButtonVratit, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, Texty::str(u"sPolozkaSeVraciPoTerminu") + " 9 " + lr::SlovoDni(9) + ".");
    EXPECT_EQ(asked[1].text, Texty::strPocet(u"sCenikNemaRadek", 9));
    EXPECT_EQ(row("Seznam", film(3)).value("Pujceno"), "True");
    EXPECT_EQ(idOf("Pujceni", "Typ_media = 'Pokuta'"), 0);
    EXPECT_EQ(desk->EditTrzba->currentText(), "");

    // a fine typed past the range of money is refused before the item is taken back
    QTest::keyClicks(QApplication::focusWidget(), QString(26, u'9'));
    ASSERT_EQ(desk->EditTrzba->currentText(), QString(26, u'9'));
    asked.clear();
    answers = {100};
    QTest::mouseClick(desk->ButtonVratit, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, Texty::str(u"sCastkaNeniCislo"));
    EXPECT_EQ(row("Seznam", film(3)).value("Pujceno"), "True");
    EXPECT_EQ(idOf("Pujceni", "Typ_media = 'Pokuta'"), 0);
    // corrected, it is the fine
    QTest::keyClicks(QApplication::focusWidget(), "20");
    asked.clear();
    answers = {100};
    QTest::mouseClick(desk->ButtonVratit, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].verificationText, Texty::str(u"sZapsatPokutu") + " 20 " + DM->LMDSysInfo1.CurrencySymbol());
    EXPECT_NE(row("Seznam", film(3)).value("Pujceno"), "True");
    EXPECT_EQ(row("Pujceni", idOf("Pujceni", "Typ_media = 'Pokuta'")).value("Trzba"), "20");
    close(*desk);
}

} // namespace

namespace {

// Both desks, narrow and wide, hold each calendar whole on its page and the buttons below the
// tabs, with no Czech label or button cut.
TEST_F(DeskTest, CalendarsTextsAndButtonsFitInBothWidths)
{
    auto pujcovna = open(Seznam::Filmy);
    auto rezervace = openWindow<TFormRezervace>(Seznam::Filmy);
    for (TPultPujcovny *okno : {static_cast<TPultPujcovny *>(pujcovna.get()), static_cast<TPultPujcovny *>(rezervace.get())}) {
        okno->show();
        for (bool siroka : {false, true}) {
            if ((okno->ButtonVice->text() == u"<<<") != siroka)
                okno->ButtonViceClick();
            for (TPultPujcovny::Karta *k : {&okno->Filmy, &okno->Knihy}) {
                okno->SpTBXTabControl1->setCurrentWidget(k->TabSheet);
                CutTexts::rozvrhnout(okno);
                const std::string kde = (okno->objectName() + (siroka ? " wide " : " narrow ") +
                                         k->TabSheet->objectName()).toStdString();
                const QCalendarWidget *c = k->MonthCalendar;
                EXPECT_GE(c->height(), c->sizeHint().height()) << kde;
                EXPECT_GE(c->width(), c->sizeHint().width()) << kde;
                EXPECT_TRUE(k->TabSheet->rect().contains(c->geometry())) << kde;
                EXPECT_EQ(CutTexts::useknute(okno), QStringList()) << kde;
                for (const QPushButton *b : okno->findChildren<QPushButton *>()) {
                    if (!b->isVisible())
                        continue;
                    EXPECT_TRUE(okno->rect().contains(b->geometry())) << kde << b->objectName().toStdString();
                    EXPECT_GE(b->y(), okno->SpTBXTabControl1->geometry().bottom()) << kde << b->objectName().toStdString();
                }
                EXPECT_TRUE(CutTexts::ulozitObrazek(okno, okno->objectName() + (siroka ? "-wide-" : "-narrow-") +
                                                              k->TabSheet->objectName()));
            }
        }
    }
    close(*pujcovna);
    rezervace->FormClose();
}

TEST_F(DeskTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    DM->ADOQueryDatabaze.Locate("Cislo_disku", 3);
    auto desk = open(Seznam::Filmy);
    desk->show();
    QTest::qWait(100);
    desk->grab().save(folder + "/desk_narrow.png");
    desk->ButtonViceClick();
    QTest::qWait(100);
    desk->grab().save(folder + "/desk_wide.png");
    desk->SpTBXTabControl1->setCurrentWidget(desk->Knihy.TabSheet);
    QTest::qWait(100);
    desk->grab().save(folder + "/desk_books.png");
    close(*desk);
    SUCCEED();
}

} // namespace
