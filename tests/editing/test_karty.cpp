/*
 * Drives the actor and author cards against a test catalogue and checks both the stored rows and
 * the place where the list is left. Each card is opened through card(), which installs a hook that
 * plays the user while the card is open and removes it afterwards. Stored values are read back
 * with separate queries, while the list's position and pending state are read from the shared list
 * query itself. The mode texts, the list state and the hooks are global, so the fixture resets
 * them after each test.
 */
#include "CodeListFixture.h"

#include "editing/uEditaceAutori.h"
#include "editing/uEditaceHerci.h"
#include "platform/DateHelper.h"
#include "database/StavDotazu.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

struct PersonCards : CodeListFixture {
    void TearDown() override
    {
        PersonCardTest::clearHook();
        // The state of the actors' list is global. Without the reset, the filter that one test
        // sets would hide rows from the tests after it.
        StavDotazu[Seznam::Herci] = StavSeznamu();
        Editace::RezimEditaceHerce.clear();
        Editace::RezimEditaceAutora.clear();
        CodeListFixture::TearDown();
    }
    // Opens a card; `body` plays the user. Returns the card's result.
    int card(DruhOsoby druh, const QString &mode, const std::function<void(TKartaOsoby &)> &body)
    {
        // The hook writes to this variable by reference, so the hook must be cleared before card()
        // returns.
        bool closed = false;
        PersonCardTest::setHook([&](TKartaOsoby &k) {
            // While a card is open, the global pointer of its kind must point to it. Both pointers
            // must be null again once the call has returned.
            EXPECT_EQ(druh == DruhOsoby::Herec ? static_cast<TKartaOsoby *>(FormEditaceHerci)
                                               : static_cast<TKartaOsoby *>(FormEditaceAutori),
                      &k);
            body(k);
            // Read while the card still exists. False means that the played user left the card
            // open, whatever the result code says afterwards.
            closed = k.skoncila();
        });
        const int result = OtevritKartuOsoby(nullptr, druh, mode);
        PersonCardTest::clearHook();
        EXPECT_EQ(FormEditaceHerci, nullptr);
        EXPECT_EQ(FormEditaceAutori, nullptr);
        lastClosedByUser = closed;
        return result;
    }
    bool lastClosedByUser = false;

    struct Row {
        QString name, born, died, place, award, life;
        // Kept apart from the text in born, so that a test can ask for a NULL date and not merely
        // for one that reads as empty.
        bool bornNull = true;
    };
    // The person of that name as stored; name empty when there is none.
    Row person(DruhOsoby druh, const QString &name)
    {
        const PopisKarty &p = popisKarty(druh);
        db::Query q(&DM->ADOConnectionDatabaze);
        // Table and column names cannot be bound as parameters, so they come from the card's
        // description. The person's name is bound and needs no quoting.
        q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = :jmeno").arg(p.tabulka, p.sloupec));
        q.ParamByName("jmeno").Value = name;
        q.Open();
        // Two persons of the same name also give an empty Row, not the first of them. Tests that
        // create duplicates have to use count().
        if (q.RecordCount() != 1)
            return {};
        // The values are matched to the fields of Row by position, so the order here must follow
        // its declaration.
        return {q.FieldByName(p.sloupec).AsString(), q.FieldByName("Datum_narozeni").AsString(),
                q.FieldByName("Datum_umrti").AsString(), q.FieldByName("Misto_narozeni").AsString(),
                q.FieldByName("Oceneni").AsString(), q.FieldByName("Zivotopis").AsString(),
                q.FieldByName("Datum_narozeni").IsNull()};
    }
    int count(DruhOsoby druh)
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT * FROM ") + popisKarty(druh).tabulka);
        q.Open();
        return q.RecordCount();
    }
    // Reads the list's own query, not a fresh one, because the question is which row the list
    // stands on after the card has closed.
    static QString currentName(DruhOsoby druh)
    {
        const PopisKarty &p = popisKarty(druh);
        return p.dotaz().FieldByName(p.sloupec).AsString();
    }
};

} // namespace

TEST_F(PersonCards, NewPersonsAreSavedWithQuotesReplacedAndTheListOnTheirRow)
{
    for (DruhOsoby druh : {DruhOsoby::Herec, DruhOsoby::Autor}) {
        const int before = count(druh);
        const int result = card(druh, "novy", [&](TKartaOsoby &k) {
            // Both kinds look their title up under the key FormEditaceAutori; only the section of
            // the texts differs.
            EXPECT_EQ(k.windowTitle(), Texty::text(popisKarty(druh).sekce, u"FormEditaceAutori"));
            EXPECT_EQ(k.EditJmeno->objectName(), popisKarty(druh).editJmeno);
            k.EditJmeno->setText("O'Hara");
            k.EditDatumNarozeni->setText("2.3.1950");
            k.EditMistoNarozeni->setText("Dublin \"IE\"");
            k.MemoZivotopis->setPlainText("řádek 1\nřádek 2");
            k.ButtonUlozit->click();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_TRUE(lastClosedByUser);
        // Both kinds of straight quote are stored as an acute accent: O'Hara becomes O´Hara, so
        // the row has to be looked up by the changed name.
        const Row r = person(druh, "O´Hara");
        EXPECT_EQ(r.name, "O´Hara");
        EXPECT_EQ(r.born, "2.3.1950");
        EXPECT_TRUE(r.died.isEmpty());
        EXPECT_EQ(r.place, "Dublin ´IE´");
        EXPECT_EQ(r.life, "řádek 1\nřádek 2");
        EXPECT_EQ(count(druh), before + 1);
        EXPECT_EQ(currentName(druh), "O´Hara");
        EXPECT_TRUE((druh == DruhOsoby::Herec ? Editace::RezimEditaceHerce : Editace::RezimEditaceAutora).isEmpty());
    }
    EXPECT_TRUE(dialogs->seen.isEmpty());
}

TEST_F(PersonCards, EditingChangesTheCurrentRowAndAClearedDateIsStoredEmpty)
{
    CatalogueFixture::exec(f->path, {"UPDATE Ciselnik_Hlavni_role SET Datum_narozeni = #8/27/1945# "
                                     "WHERE Hlavni_role = \"Bolek Polívka\""});
    f->openEveryList();   // the user stands on the actors list
    db::Query &herci = DM->ADOQueryHerci;
    // The date was written past this query, so the rows it already holds must be read again before
    // the card takes its values from them.
    herci.Requery();
    ASSERT_TRUE(herci.Locate("Hlavni_role", "Bolek Polívka"));
    card(DruhOsoby::Herec, "edit", [&](TKartaOsoby &k) {
        EXPECT_EQ(k.EditJmeno->text(), "Bolek Polívka");
        EXPECT_EQ(k.EditMistoNarozeni->text(), "Vizovice");
        // The SQL literal has the month first, #8/27/1945#, while the card shows the day first,
        // 27.8.1945.
        EXPECT_EQ(k.EditDatumNarozeni->text(), "27.8.1945");
        k.EditDatumNarozeni->clear();   // what the calendar's clear button leaves
        k.EditOceneni->setText("Lev");
        k.ButtonUlozit->click();
    });
    const Row r = person(DruhOsoby::Herec, "Bolek Polívka");
    EXPECT_TRUE(r.bornNull);
    EXPECT_EQ(r.award, "Lev");
    EXPECT_EQ(r.place, "Vizovice");
    // An edit must change the row in place; a save that inserted a new one would raise this count.
    EXPECT_EQ(count(DruhOsoby::Herec), CatalogueFixture::Actors);
    EXPECT_EQ(currentName(DruhOsoby::Herec), "Bolek Polívka");

    // A date left empty on a card whose person has none stays untouched.
    ASSERT_TRUE(herci.Locate("Hlavni_role", "Jiří Kodet"));
    card(DruhOsoby::Herec, "edit", [&](TKartaOsoby &k) { k.ButtonUlozit->click(); });
    EXPECT_TRUE(person(DruhOsoby::Herec, "Jiří Kodet").bornNull);
}

TEST_F(PersonCards, SaveAndNewKeepsTheCardOpenForTheNextPerson)
{
    card(DruhOsoby::Autor, "novy", [&](TKartaOsoby &k) {
        k.EditJmeno->setText("Božena Němcová");
        k.ButtonUlozitNovy->click();
        EXPECT_FALSE(k.skoncila());
        EXPECT_TRUE(k.EditJmeno->text().isEmpty());
        // The card is ready for another insert: the mode is still "novy" and the name field is
        // empty, though the first person has already been saved.
        EXPECT_EQ(Editace::RezimEditaceAutora, "novy");
        EXPECT_EQ(DM->ADOQueryAutori.RecNo(), 1);
        k.EditJmeno->setText("Božena Němcová");   // the same name twice makes a second row
        k.ButtonUlozitNovy->click();
        k.ButtonStorno->click();                  // nothing typed since: no question
        EXPECT_TRUE(k.skoncila());
    });
    // Counted, because person() returns an empty row for two persons with the same name.
    EXPECT_EQ(count(DruhOsoby::Autor), CatalogueFixture::Authors + 2);
    EXPECT_TRUE(dialogs->seen.isEmpty());
}

TEST_F(PersonCards, CancelAsksOnlyAfterAChange)
{
    // As the cases show, answer 100 saves, 101 discards and TaskCancel keeps the card open. With
    // nothing typed no question may come, so the answer set there must have no effect.
    const struct {
        const char *what;
        int answer;
        bool typed;
        bool closes, saved;
    } cases[] = {
        {"nothing typed", 100, false, true, false},
        {"discard", 101, true, true, false},
        {"save", 100, true, true, true},
        {"dismissed", TaskCancel, true, false, false},
    };
    for (const auto &c : cases) {
        // Each case has its own name, so a person saved by one case cannot be taken for the result
        // of another.
        const QString name = QStringLiteral("Nový ") + c.what;
        dialogs->seen.clear();
        dialogs->answer = c.answer;
        card(DruhOsoby::Herec, "novy", [&](TKartaOsoby &k) {
            if (c.typed)
                k.EditJmeno->setText(name);
            k.ButtonStorno->click();
            EXPECT_EQ(k.skoncila(), c.closes) << c.what;
        });
        EXPECT_EQ(dialogs->seen.size(), c.typed ? 1 : 0) << c.what;
        if (c.typed) {
            EXPECT_EQ(dialogs->seen[0].text, Texty::str(u"sUlozitZmeny"));
            EXPECT_EQ(dialogs->seen[0].defaultButton, 101);
        }
        EXPECT_EQ(person(DruhOsoby::Herec, name).name.isEmpty(), !c.saved) << c.what;
    }
    // None of the four ways out may leave an unfinished insert in the list's query.
    EXPECT_EQ(DM->ADOQueryHerci.State(), db::DataSetState::dsBrowse);

    // The close box asks too, and the card closes whatever the answer.
    dialogs->seen.clear();
    dialogs->answer = TaskCancel;
    card(DruhOsoby::Herec, "novy", [&](TKartaOsoby &k) {
        k.EditJmeno->setText("Zavřeno");
        QCloseEvent e;
        QCoreApplication::sendEvent(&k, &e);
        // The same TaskCancel that kept the card open on the cancel button does not stop the close
        // box. The card closes and the person is not saved.
        EXPECT_TRUE(k.skoncila());
    });
    EXPECT_EQ(dialogs->seen.size(), 1);
    EXPECT_TRUE(person(DruhOsoby::Herec, "Zavřeno").name.isEmpty());
}

TEST_F(PersonCards, ANamelessPersonIsRefusedAndARefusedPostIsNotLeftPending)
{
    const int before = count(DruhOsoby::Herec);
    card(DruhOsoby::Herec, "novy", [&](TKartaOsoby &k) {
        k.EditMistoNarozeni->setText("Praha");
        k.ButtonUlozit->click();
        // A failed ASSERT leaves only this lambda, not the whole test.
        ASSERT_EQ(dialogs->seen.size(), 1);
        EXPECT_EQ(dialogs->seen[0].text, Texty::str(u"sNejsouVyplnenePovinnePolozky"));
        EXPECT_EQ(k.EditJmeno->palette().color(QPalette::Base), Nastaveni.clVyber);
        EXPECT_FALSE(k.skoncila());
        // A name of blanks can be saved; a name longer than its column cannot.
        k.EditJmeno->setText(QString(256, 'x'));
        k.ButtonUlozit->click();
        EXPECT_EQ(dialogs->seen.size(), 2);
        EXPECT_EQ(dialogs->seen[1].icon, TaskIcon::Error);
        EXPECT_FALSE(k.skoncila());
        // The refused post leaves the new row pending, so the user can correct the name and try
        // again. Closing the card then has to cancel it, which the dsBrowse check below confirms.
        EXPECT_EQ(DM->ADOQueryHerci.State(), db::DataSetState::dsInsert);
        // Closed without a successful save: the pending row is dropped.
        dialogs->answer = 101;
        k.ButtonStorno->click();
        EXPECT_TRUE(k.skoncila());
    });
    EXPECT_EQ(DM->ADOQueryHerci.State(), db::DataSetState::dsBrowse);
    EXPECT_EQ(count(DruhOsoby::Herec), before);

    card(DruhOsoby::Herec, "novy", [&](TKartaOsoby &k) {
        k.EditJmeno->setText("   ");
        k.ButtonUlozit->click();
    });
    EXPECT_EQ(count(DruhOsoby::Herec), before + 1);
}

TEST_F(PersonCards, APersonOutsideTheListsFilterLeavesTheListOnItsLastRow)
{
    StavDotazu[Seznam::Herci].FiltrPanelu = "Hlavni_role LIKE \"B%\"";
    CatalogueFixture::exec(f->path, {"INSERT INTO Ciselnik_Hlavni_role (Hlavni_role) VALUES (\"Bára\")"});
    card(DruhOsoby::Herec, "novy", [&](TKartaOsoby &k) {
        k.EditJmeno->setText("Zdeněk Svěrák");
        k.ButtonUlozit->click();
    });
    db::Query &herci = DM->ADOQueryHerci;
    // The filter lets through Bolek Polívka and the added Bára, so there are two rows. The new
    // person does not begin with B and cannot be the current row, so the list ends on row 2,
    // though the person is stored.
    EXPECT_EQ(herci.RecordCount(), 2);
    EXPECT_EQ(herci.RecNo(), 2);
    EXPECT_EQ(person(DruhOsoby::Herec, "Zdeněk Svěrák").name, "Zdeněk Svěrák");
}

TEST_F(PersonCards, TheAwardPickerFillsTheAwardField)
{
    setList("Oceneni", {"Oscar", "Lev"});
    card(DruhOsoby::Autor, "novy", [&](TKartaOsoby &k) {
        k.EditOceneni->setText("Lev");
        // Set before the picker is started, because the hook has to play the user while the picker
        // is open inside aCiselnikOceneniExecute().
        CodeListTest::setHook([&](TFormCiselnik &form) {
            EXPECT_EQ(Ciselnik::NazevCiselniku, "Oceneni");
            EXPECT_FALSE(Ciselnik::JedinaHodnota);
            EXPECT_EQ(form.HeaderCiselnik->caption, Texty::text(u"DBGRIDDATABAZE", u"Oceneni"));
            moveTo(form, "Oscar");
            form.DBGridCiselnikDblClick();
            form.aOKExecute();
        });
        k.aCiselnikOceneniExecute();
        CodeListTest::clearHook();
        // The picked value is added to what the field already held: "Lev" and then "Oscar" give
        // "Lev, Oscar".
        EXPECT_EQ(k.EditOceneni->text(), "Lev, Oscar");
    });
}

TEST_F(PersonCards, Screenshots)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    CatalogueFixture::exec(f->path, {"UPDATE Ciselnik_Hlavni_role SET Datum_narozeni = #8/27/1945#, "
                                     "Oceneni = \"Český lev\", Zivotopis = \"Herec a scenárista.\" "
                                     "WHERE Hlavni_role = \"Bolek Polívka\""});
    DM->ADOQueryHerci.Requery();
    ASSERT_TRUE(DM->ADOQueryHerci.Locate("Hlavni_role", "Bolek Polívka"));
    card(DruhOsoby::Herec, "edit", [&](TKartaOsoby &k) {
        // Lets the event loop run so that the card is laid out and painted before it is grabbed.
        QTest::qWait(100);
        EXPECT_TRUE(k.grab().save(folder + "/herec.png"));
    });
}
