// The film, book and music windows driven through their handlers.
#include "EditingFixture.h"

#include "editing/uEditace.h"
#include "editing/uEditaceCD.h"
#include "editing/uEditaceKnihy.h"
#include "settings/Nastaveni.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uCalendar.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Finds the control by object name and tries the widget kinds in turn. qobject_cast of null gives
// null, so a failed lookup falls through to the same empty string as an empty field. A test that
// expects "" therefore has to name a control that exists.
QString text(const TFormEditaceZaznamu &w, const char *name)
{
    QWidget *o = w.ovladac(name);
    if (auto *e = qobject_cast<QLineEdit *>(o)) return e->text();
    if (auto *c = qobject_cast<QComboBox *>(o)) return c->currentText();
    if (auto *m = qobject_cast<QPlainTextEdit *>(o)) return m->toPlainText();
    if (auto *l = qobject_cast<QLabel *>(o)) return l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(o)) return b->text();
    return {};
}
// Writes to line edits and combo boxes; another kind of control is left as it is, without a
// failure. The text arrives in one programmatic step, so tests of key filtering send real key
// presses instead.
void setText(TFormEditaceZaznamu &w, const char *name, const QString &t)
{
    QWidget *o = w.ovladac(name);
    if (auto *e = qobject_cast<QLineEdit *>(o)) e->setText(t);
    else if (auto *c = qobject_cast<QComboBox *>(o)) c->setCurrentText(t);
}

// A window opened as its openers open it (without the modal loop).
template <class W> std::unique_ptr<W> open(Otevreni how)
{
    // The mode is a plain string, "edit" or "novy", and is in place before texts and data are
    // loaded.
    auto w = std::make_unique<W>();
    w->Rezim() = how == Otevreni::Editace ? "edit" : "novy";
    w->Preloz();
    if (how == Otevreni::Editace) {
        // Contacts come before the record, so the borrower box already has its entries when the
        // record's contact is selected in it.
        w->NaplnKontakty();
        w->Nacti();
    } else {
        w->VymazUdaje();
        w->VychoziUdaje();
        // The snapshot is taken after the defaults, so untouched defaults do not count as a change
        // when the window is cancelled. What is filled in later, such as the disc number of a new
        // film, does count.
        w->ZapamatujUdaje();
    }
    w->show();
    // Activation is called directly, so its work is done when open() returns and the tests need
    // not wait for the platform to activate the window.
    w->FormActivate();
    return w;
}

} // namespace

// Adds to the editing fixture what the windows need around them: a settings file of the test's
// own, the shared calendar and clean static hooks.
class WindowTest : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        Program::SouborNastaveni = user.settingsFile();
        // The folder is made beforehand, because the windows write their size into this file when
        // they close.
        QDir().mkpath(QFileInfo(Program::SouborNastaveni).absolutePath());
        // Created only when there is none, so one calendar serves the whole run and keeps its last
        // date from test to test. The date tests therefore set or open it before they read it.
        if (!FormCalendar) FormCalendar = new TFormCalendar;
    }
    void TearDown() override
    {
        Program::SouborNastaveni.clear();
        // The hooks are static and outlive a test, while the tests store lambdas that hold their
        // own locals by reference. Clearing them here keeps the next window from calling into
        // variables that are gone. VybratSoubor is not in this list; the test that sets it resets
        // it itself.
        TFormEditaceZaznamu::OtevritKartuHerce = nullptr;
        TFormEditaceZaznamu::VybratJmeno = nullptr;
        TFormEditaceZaznamu::VnejsiRamec = nullptr;
        EditingTest::TearDown();
    }
};

TEST_F(WindowTest, TextsHintsAndRegistration)
{
    // Set before the window opens, because the name of the user's own field goes into both the
    // caption and the hint when the texts are loaded.
    Nastaveni.VlastniPole2 = "Sbírka";
    auto film = open<TFormEditace>(Otevreni::Editace);
    const auto &reg = film->RegistrovaneOvladace();
    // An assertion, not an expectation: the checks below index into this list, so a different
    // length or order would make them look at the wrong controls.
    ASSERT_EQ(reg.size(), 97);
    EXPECT_EQ(reg.first()->objectName(), "Panel");
    EXPECT_EQ(reg[3]->objectName(), "EditNazevFilmu");
    EXPECT_EQ(reg.last()->objectName(), "LabelZmenenoKym");
    // A hint is the caption of the field followed by the kind of control in brackets. The text key
    // is that of the label, not that of the edit.
    EXPECT_EQ(reg[3]->toolTip(), Texty::text(u"FORMEDITACE", u"LabelNazevFilmu") + " (Edit)");
    EXPECT_EQ(film->ovladac("EditVlastniPole2")->toolTip(), "Sbírka (Edit)");
    EXPECT_EQ(film->ovladac("PanelBevel2")->toolTip(), Texty::text(u"FORMEDITACE", u"EditaceLinka2") + " (Bevel)");
    EXPECT_EQ(text(*film, "LabelVlastniPole2"), "Sbírka");
    // The text key differs from the control's name here: ButtonNajdiObal2 takes its caption from
    // ButtonNajdi2.
    EXPECT_EQ(text(*film, "ButtonNajdiObal2"), Texty::text(u"FORMEDITACE", u"ButtonNajdi2"));
    EXPECT_EQ(film->windowTitle(), Texty::text(u"FORMEDITACE", u"FormEditace") + " - Pelíšky");
    // The title bar follows the name field while it is edited, not just when a record is loaded.
    setText(*film, "EditNazevFilmu", "Test");
    EXPECT_EQ(film->windowTitle(), Texty::text(u"FORMEDITACE", u"FormEditace") + " - Test");
    EXPECT_TRUE(film->ButtonNactiUdaje->isEnabled());   // the web import
    EXPECT_TRUE(film->ovladac("ButtonOtevrit")->isEnabled());
    EXPECT_TRUE(film->ovladac("SpeedButtonHlavniRole")->isEnabled());   // the actor card exists

    auto book = open<TFormEditaceKnihy>(Otevreni::Editace);
    ASSERT_EQ(book->RegistrovaneOvladace().size(), 119);
    EXPECT_EQ(book->ovladac("ListBoxElektronickaVerze")->toolTip(),
              Texty::text(u"FORMEDITACEKNIHY", u"LabelElektronickaVerze") + " (ListBox)");
    EXPECT_EQ(book->TabControl2->tabText(1), Texty::text(u"FORMEDITACEKNIHY", u"TabsheetUdajeKniha2"));
}

TEST_F(WindowTest, NewFilmGetsItsNumberOnceEvenUnderAnEmptyFilter)
{
    // The filter lets through only titles beginning with Q. The expected number 4 has to come from
    // the whole table, whatever the filter leaves in the list.
    StavDotazu[Seznam::Filmy].FiltrPismene = "Nazev_filmu LIKE \"Q%\"";
    auto w = open<TFormEditace>(Otevreni::Novy);
    EXPECT_EQ(text(*w, "EditCisloDisku"), "4");   // the table's highest + 1
    EXPECT_EQ(text(*w, "EditDatumVlozeni"), DateHelper::formatDate(QDate::currentDate()));
    setText(*w, "EditCisloDisku", "77");
    // A second activation must not number the record again, or the typed 77 would be overwritten.
    w->FormActivate();   // back from a picker or a message
    EXPECT_EQ(text(*w, "EditCisloDisku"), "77");
    // Cancel asks (the number came after the snapshot); No closes.
    answers = {101};
    w->ButtonStornoClick();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
}

// The answers queue feeds the message boxes in order: 100 is yes, 101 is no. Refusing to save a
// duplicate must leave the window open with its text and mode unchanged, whichever button started
// the save.
TEST_F(WindowTest, DuplicateNoKeepsTheFormForEachButton)
{
    // This row is the duplicate that the typed title runs into. It also accounts for the "+ 1" in
    // the count below: if a refused save still wrote its row, the count would be two above the
    // fixture's.
    exec("INSERT INTO Seznam (Nazev_filmu, Puvodni_nazev_filmu, Cislo_disku) VALUES (\"Dvojník\", \"\", 5)");
    enum Button { Ulozit, UlozitNovy, Storno };
    for (Button b : {Ulozit, UlozitNovy, Storno}) {
        SCOPED_TRACE(int(b));
        asked.clear();
        auto w = open<TFormEditace>(Otevreni::Novy);
        setText(*w, "EditNazevFilmu", "Dvojník");
        // Cancel needs two answers: yes to saving the changes, then no to the duplicate. The two
        // save buttons go straight to the duplicate question.
        answers = b == Storno ? std::deque<int>{100, 101} : std::deque<int>{101};
        if (b == Ulozit) w->ButtonUlozitClick();
        else if (b == UlozitNovy) w->ButtonUlozitNovyClick();
        else w->ButtonStornoClick();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(text(*w, "EditNazevFilmu"), "Dvojník");
        EXPECT_EQ(w->Rezim(), "novy");
        EXPECT_EQ(count("Seznam"), CatalogueFixture::Films + 1);
        // The last question is the one compared, because after Cancel the list also holds the
        // question about saving changes.
        EXPECT_TRUE(asked.last().text.startsWith(Texty::str(u"sNalezenaDuplicita")));
        // The close box after that: the same question again, the window stays.
        answers = {100, 101};
        w->close();
        EXPECT_TRUE(w->isVisible());
        // No to saving the changes drops them, so the duplicate check is not reached and the
        // window can close.
        answers = {101};
        w->close();
        EXPECT_FALSE(w->isVisible());
    }
}

// Twenty-six nines typed into a film's or a book's price: the save is refused with the price's
// warning, the row keeps its price and the window stays open.
TEST_F(WindowTest, APricePastTheRangeOfMoneyIsRefused)
{
    // Works on the record the list stands on, so the caller positions the query before opening the
    // window. An ASSERT in here leaves just the lambda, and the caller then goes on with its next
    // step.
    const auto check = [this](TFormEditaceZaznamu &w, db::Query &list, const char *table) {
        const qint64 id = list.FieldByName("Id_radku").AsLargeInt();
        const QString before = row(table, id).value("Cena_media");
        QApplication::setActiveWindow(&w);
        // Key presses are sent to the application's focus widget below, and there is none until
        // the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.EditCenaMedia->clear();
        QTest::mouseClick(w.EditCenaMedia, Qt::LeftButton);
        // The keys go to whatever has the focus after the click, so this also shows that clicking
        // the price field really puts the cursor there.
        QTest::keyClicks(QApplication::focusWidget(), QString(26, u'9'));
        // The field itself accepts all 26 digits. This proves that the refusal below comes from
        // the save and not from the key filter.
        ASSERT_EQ(w.EditCenaMedia->text(), QString(26, u'9'));
        asked.clear();
        w.ButtonUlozitClick();
        ASSERT_EQ(asked.size(), 1) << table;
        EXPECT_EQ(asked[0].text, Texty::str(u"sCenaNeniCislo")) << table;
        EXPECT_EQ(row(table, id).value("Cena_media"), before) << table;
        EXPECT_TRUE(w.isVisible()) << table;
        // the top of the range is a price
        w.EditCenaMedia->setText("922337203685477,5807");
        // 922337203685477,5807 is 9223372036854775807, the largest signed 64-bit integer, with
        // four decimal places. The 26 nines lie far above it, while this value has to be saved
        // without a message.
        asked.clear();
        w.ButtonUlozitClick();
        EXPECT_TRUE(asked.isEmpty()) << table;
        EXPECT_NE(row(table, id).value("Cena_media"), before) << table;
    };
    // Both the list and the window must stand on the same row, as the lambda takes the row id from
    // the list and compares the stored price by it.
    DM->ADOQueryDatabaze.First();
    auto film = open<TFormEditace>(Otevreni::Editace);
    check(*film, DM->ADOQueryDatabaze, "Seznam");
    DM->ADOQueryDatabazeKnihy.First();
    auto book = open<TFormEditaceKnihy>(Otevreni::Editace);
    check(*book, DM->ADOQueryDatabazeKnihy, "SeznamKnih");
}

TEST_F(WindowTest, RequiredFieldsWarnAndColour)
{
    auto w = open<TFormEditace>(Otevreni::Novy);
    w->ButtonUlozitClick();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, Texty::str(u"sNejsouVyplnenePovinnePolozky"));
    // The missing field is marked through the base colour of its palette, with the selection
    // colour from the settings.
    EXPECT_EQ(w->EditNazev->palette().color(QPalette::Base), Nastaveni.clVyber);
    EXPECT_TRUE(w->isVisible());
    // The next activation takes the marking away again, so the colour lasts until the user returns
    // to the window.
    w->FormActivate();
    EXPECT_NE(w->EditNazev->palette().color(QPalette::Base), Nastaveni.clVyber);
}

// The first button saves and turns the same window into an empty new record, the second saves and
// closes. The numbers run on from the table: the first film takes 4, so the cleared form already
// offers 5.
TEST_F(WindowTest, SaveAndNewThenSaveAndClose)
{
    auto w = open<TFormEditace>(Otevreni::Novy);
    setText(*w, "EditNazevFilmu", "První");
    w->ButtonUlozitNovyClick();
    EXPECT_EQ(count("Seznam"), CatalogueFixture::Films + 1);
    EXPECT_EQ(text(*w, "EditNazevFilmu"), "");
    EXPECT_EQ(text(*w, "EditCisloDisku"), "5");
    EXPECT_EQ(w->Rezim(), "novy");
    setText(*w, "EditNazevFilmu", "Druhý");
    w->ButtonUlozitClick();
    EXPECT_FALSE(w->isVisible());
    // Closing resets the global mode of the film editor along with the window.
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    db::Query &q = DM->ADOQueryDatabaze;
    EXPECT_EQ(q.FieldByName("Nazev_filmu").AsString(), "Druhý");   // the list stands on the saved row
    EXPECT_EQ(q.FieldByName("Cislo_disku").AsInteger(), 5);
    EXPECT_TRUE(Databaze::ObnovitMiniatury);
}

TEST_F(WindowTest, NavigationAsksAndMoves)
{
    DM->ADOQueryDatabaze.First();
    auto w = open<TFormEditace>(Otevreni::Editace);
    // On the first row there is nothing before it, so First is disabled while Next stays
    // available.
    EXPECT_FALSE(w->dpNavigaceSpeedButtonFirst->isEnabled());
    EXPECT_TRUE(w->dpNavigaceSpeedButtonNext->isEnabled());
    setText(*w, "EditZeme", "Rakousko");
    // No means the edit is dropped but the move still happens: the window goes on to Kolja and row
    // 1 keeps its country.
    answers = {101};
    w->dpNavigaceSpeedButtonNextClick();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(text(*w, "EditNazevFilmu"), "Kolja");
    EXPECT_NE(row("Seznam", 1)["Zeme"], "Rakousko");
    setText(*w, "EditZeme", "Rakousko");
    // Yes saves the record being left before the list moves, so the country lands in row 2 and not
    // in the row the window moves to.
    answers = {100};
    w->dpNavigaceSpeedButtonLastClick();
    EXPECT_EQ(row("Seznam", 2)["Zeme"], "Rakousko");
    EXPECT_EQ(text(*w, "EditNazevFilmu"), "Árie prérie");
    EXPECT_FALSE(w->dpNavigaceSpeedButtonLast->isEnabled());
    EXPECT_TRUE(w->dpNavigaceSpeedButtonPrior->isEnabled());
    // Saving on the way to another record does not change the mode; the window goes on editing.
    EXPECT_EQ(w->Rezim(), "edit");
    // An unchanged record moves without a question.
    asked.clear();
    w->dpNavigaceSpeedButtonFirstClick();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(text(*w, "EditNazevFilmu"), "Pelíšky");
}

// The number passed to the two date handlers selects the field: 3 is the lend date, 1 the date of
// entry. The first handler sets the calendar from the field, the second writes the calendar's date
// back if a choice was made.
TEST_F(WindowTest, DatePopups)
{
    DateHelper::setLocale(QLocale("cs_CZ"));
    // Loan length in days: lending on 10.3.2015 gives 15.3.2015 as the due date.
    Nastaveni.VypujcitNa = 5;
    auto w = open<TFormEditace>(Otevreni::Editace);
    // Lend date: the due date follows.
    w->DatumPredOtevrenim(3);
    EXPECT_EQ(FormCalendar->Datum(), QDate::currentDate());   // an empty field opens at today
    FormCalendar->NastavitDatum(QDate(2015, 3, 10));
    w->DatumPoZavreni(3, true);
    EXPECT_EQ(text(*w, "EditDatumPujceni"), "10.3.2015");
    EXPECT_EQ(text(*w, "EditDatumVraceni"), "15.3.2015");
    w->DatumPredOtevrenim(3);
    // With a date in the field the calendar opens at that date instead of today.
    EXPECT_EQ(FormCalendar->Datum(), QDate(2015, 3, 10));
    FormCalendar->NastavitDatum(QDate(2016, 1, 1));
    w->DatumPoZavreni(3, false);   // closed without a choice
    EXPECT_EQ(text(*w, "EditDatumPujceni"), "10.3.2015");
    // The clear button chooses the empty date, recognised by value.
    FormCalendar->ButtonSmazatDatumClick();
    // Clearing the lend date clears the due date with it, since the second is derived from the
    // first.
    w->DatumPoZavreni(3, true);
    EXPECT_EQ(text(*w, "EditDatumPujceni"), "");
    EXPECT_EQ(text(*w, "EditDatumVraceni"), "");
    // Under a two-digit locale format as well.
    DateHelper::setLocale(QLocale("de_DE"));
    FormCalendar->ButtonSmazatDatumClick();
    w->DatumPoZavreni(1, true);
    EXPECT_EQ(text(*w, "EditDatumVlozeni"), "");
    // The locale is shared by the whole process, so the Czech one is put back for the tests that
    // follow.
    DateHelper::setLocale(QLocale("cs_CZ"));
}

TEST_F(WindowTest, AReopenedWindowHasTheSizeItClosedWith)
{
    // The tag carries the window type as an argument, because a generic lambda cannot be called
    // with a plain template argument list. It is taken by value so that decltype gives the type
    // itself and not a reference.
    auto check = [&](auto tag, const char *key) {
        using W = typename decltype(tag)::type;
        SCOPED_TRACE(key);
        QSize closed;
        // The first round records the default size. The second must open at that size and is then
        // resized to 700 x 500; the third must open at 700 x 500. A frame counted in or left out
        // on one side alone would make the size drift from round to round.
        for (int i = 0; i < 3; ++i) {
            auto w = open<W>(Otevreni::Editace);
            if (i > 0) EXPECT_EQ(w->size(), closed) << "opening " << i + 1;
            if (i == 1) w->resize(700, 500);
            closed = w->size();
            w->close();
            ASSERT_FALSE(w->isVisible());
            const IniFile ini(Program::SouborNastaveni);
            // The stored size is the outer one, frame included, and it is written on closing, so
            // the file is read after close().
            EXPECT_EQ(NacistVelikostOkna(ini, key), w->frameGeometry().size());
        }
        EXPECT_EQ(closed, QSize(700, 500));
    };
    check(std::type_identity<TFormEditace>{}, "FormEditace");
    check(std::type_identity<TFormEditaceKnihy>{}, "FormEditaceKnihy");
}

// A window manager's new frame is 1 x 1 pixel right after mapping (Qt then reports margins such as
// 0, 0, -735, -710); the real frame comes with the activation. The window keeps its stored size.
TEST_F(WindowTest, AFrameNotYetMadeNeitherGrowsTheWindowNorItsStoredSize)
{
    // Left, top, right, bottom: the frame adds 4 + 4 = 8 pixels to the width and 24 + 4 = 28 to
    // the height.
    const QMargins frame(4, 24, 4, 4);
    int stage = 0;   // 0 before mapping, 1 the new 1 x 1 frame, 2 the real frame
    // Stands in for the measuring of the outer rectangle. The first call answers with the bare
    // geometry and moves to stage 1; from then on the answer is the 1 x 1 frame until the test
    // sets stage 2.
    TFormEditaceZaznamu::VnejsiRamec = [&](const QWidget &w) {
        const QRect g = w.geometry();
        if (stage == 0) {
            stage = 1;
            return g;
        }
        return stage == 1 ? QRect(g.topLeft(), QSize(1, 1)) : g.marginsAdded(frame);
    };
    {
        IniFile ini(Program::SouborNastaveni);
        ZapsatVelikostOkna(ini, "FormEditace", QSize(700, 560));
        ini.UpdateFile();
    }
    auto w = open<TFormEditace>(Otevreni::Editace);
    // Shows that the window has asked for its frame and that the later answers are now the 1 x 1
    // rectangle.
    EXPECT_EQ(stage, 1);
    // While the frame is unknown the window may be no larger than the stored outer size. Margins
    // taken from the 1 x 1 rectangle would be negative and would blow it up.
    EXPECT_LE(w->width(), 700);
    EXPECT_LE(w->height(), 560);
    // The stage changes before the activation, so the real frame is what the window measures when
    // it becomes active.
    stage = 2;
    QApplication::setActiveWindow(w.get());
    // Stored outer size less the frame: 700 - 8 = 692 wide and 560 - 28 = 532 high. Closing adds
    // the frame back and stores 700 x 560 again.
    EXPECT_EQ(w->size(), QSize(700 - 8, 560 - 28));
    w->close();
    {
        const IniFile ini(Program::SouborNastaveni);
        EXPECT_EQ(NacistVelikostOkna(ini, "FormEditace"), QSize(700, 560));
    }

    // A size larger than the screen, stored before, opens and is stored within the screen.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    {
        IniFile ini(Program::SouborNastaveni);
        ZapsatVelikostOkna(ini, "FormEditace", screen * 2);
        ini.UpdateFile();
    }
    // Starts the frame's story again for the second window, which is opened before the assignment
    // destroys the first.
    stage = 0;
    w = open<TFormEditace>(Otevreni::Editace);
    stage = 2;
    QApplication::setActiveWindow(w.get());
    EXPECT_EQ(w->size(), screen - QSize(8, 28));
    w->close();
    const IniFile ini(Program::SouborNastaveni);
    EXPECT_EQ(NacistVelikostOkna(ini, "FormEditace"), screen);
}

// At the opening size every caption reads whole, every control lies within its page, and a long
// value shows from its start.
TEST_F(WindowTest, CaptionsFieldsAndValuesReadWholeAtTheOpeningSize)
{
    exec("UPDATE Seznam SET Hlavni_role = 'Jiří Kodet, Boleslav Polívka, Emília Vášáryová, Miroslav Donutil'");
    // The list query holds rows read earlier; it has to be run again before the window can load
    // the changed text.
    DM->ADOQueryDatabaze.Requery();
    auto check = [&](TFormEditaceZaznamu &w) {
        for (QTabWidget *t : {w.TabControl1, w.TabControl2})
            for (int i = 0; i < t->count(); ++i) {
                // The page is brought to the front before it is measured, so that its geometry is
                // the one the user gets.
                t->setCurrentIndex(i);
                QWidget *page = t->widget(i);
                // Direct children only: their geometry is in the page's coordinates, whereas a
                // nested control's is relative to its own parent and could not be compared with
                // the page.
                for (QWidget *c : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    if (c->isHidden() || c->objectName().isEmpty())
                        continue;
                    const std::string name = c->objectName().toStdString();
                    EXPECT_TRUE(page->rect().contains(c->geometry())) << name << " runs past its page";
                    if (auto *l = qobject_cast<QLabel *>(c); l && !l->text().isEmpty())
                        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width())
                            << name << ": " << l->text().toStdString();
                }
            }
    };
    auto film = open<TFormEditace>(Otevreni::Editace);
    check(*film);
    film->TabControl2->setCurrentIndex(0);
    auto *roles = film->najit<QLineEdit>("EditHlavniRole");
    ASSERT_TRUE(roles->text().startsWith("Jiří Kodet"));
    // QLineEdit settles its horizontal scroll while painting, so the position asked for below
    // means something only after the field has been drawn.
    roles->grab();   // painted as the user sees it
    // Asks which character lies two pixels inside the left edge. A result of 0 or 1 means the text
    // starts there; a field scrolled to its end would give a much higher position.
    EXPECT_LE(roles->cursorPositionAt(QPoint(roles->contentsRect().left() + 2, roles->height() / 2)), 1)
        << "the field shows the end of its value";
    auto book = open<TFormEditaceKnihy>(Otevreni::Editace);
    check(*book);
}

TEST_F(WindowTest, KeysSizeAndClose)
{
    auto w = open<TFormEditace>(Otevreni::Editace);
    EXPECT_EQ(w->frameGeometry().height() > 0, true);
    // The price takes digits and the decimal separator only.
    w->EditCenaMedia->clear();
    // The letters and the full stop are dropped one by one, leaving "12,5"; the decimal separator
    // here is the comma.
    QTest::keyClicks(w->EditCenaMedia, "12a,5.x");
    EXPECT_EQ(w->EditCenaMedia->text(), "12,5");
    // Resize offsets of the scroll box and the bottom row.
    w->resize(800, 600);
    // The scroll box keeps 60 pixels free below it at any height tried here, and the bottom
    // buttons are placed from the lower edge: at 600 high, 540, 555 and 547.
    EXPECT_EQ(w->Ramec.ScrollBox->height(), 600 - 60);
    EXPECT_EQ(w->ButtonUlozit->y(), 600 - 45);
    EXPECT_EQ(w->dpNavigaceSpeedButtonFirst->y(), 600 - 53);
    // Escape is cancel; the size is stored when the window closes.
    answers = {101};
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    const IniFile ini(Program::SouborNastaveni);
    EXPECT_EQ(NacistVelikostOkna(ini, "FormEditace").height(), w->frameGeometry().height());

    auto book = open<TFormEditaceKnihy>(Otevreni::Editace);
    // Books filter the price too; Enter in the content memo is a new line.
    book->EditCenaMedia->clear();
    QTest::keyClicks(book->EditCenaMedia, "9b9");
    EXPECT_EQ(book->EditCenaMedia->text(), "99");
    auto *memo = book->najit<QPlainTextEdit>("MemoObsah");
    memo->setPlainText("a");
    memo->moveCursor(QTextCursor::End);
    // Return must reach the memo and not be taken by the window as a command to save.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), "a\n");
    EXPECT_TRUE(book->isVisible());
}

TEST_F(WindowTest, ContactsAndBlockedColour)
{
    // Blocks contact 2, so that one of the two entries should get the colour and the other should
    // not.
    exec("UPDATE Kontakty SET Blokovat_kartu = True WHERE Cislo = 2");
    DM->ADOQueryKontakty.Requery();
    DM->ADOQueryDatabaze.Locate("Id_radku", 2);
    auto w = open<TFormEditace>(Otevreni::Editace);
    ASSERT_EQ(w->EditPujcenoKomu->count(), 2);
    EXPECT_EQ(w->EditPujcenoKomu->currentText(), "Jan Novák, (1)");
    // The visible text is made of the name and the number, but the contact is identified by the
    // item data, which holds the number as a string.
    EXPECT_EQ(w->EditPujcenoKomu->currentData().toString(), "1");
    const int eva = w->EditPujcenoKomu->findData("2");
    EXPECT_EQ(w->EditPujcenoKomu->itemData(eva, Qt::ForegroundRole).value<QColor>(), Nastaveni.clPujcene);
    // An entry that is not blocked carries no colour at all, so the box paints it in its normal
    // one.
    EXPECT_FALSE(w->EditPujcenoKomu->itemData(0, Qt::ForegroundRole).isValid());
    // Choosing an entry also moves the contacts query to that contact.
    w->EditPujcenoKomuChange(eva);
    EXPECT_EQ(DM->ADOQueryKontakty.FieldByName("Cislo").AsInteger(), 2);

    auto book = open<TFormEditaceKnihy>(Otevreni::Editace);
    // In the book window the reservation box leaves even a blocked contact uncoloured.
    EXPECT_FALSE(book->EditRezervace->itemData(book->EditRezervace->findData("2"), Qt::ForegroundRole).isValid());
}

TEST_F(WindowTest, ActorButtonOpensOnlyAKnownName)
{
    int cards = 0;
    QString current;
    // The card takes its name from the actors query as it stands. The hook reads the same field,
    // which checks that the query is moved to the chosen actor before the card opens.
    TFormEditaceZaznamu::OtevritKartuHerce = [&](QWidget *) {
        ++cards;
        current = DM->ADOQueryHerci.FieldByName("Hlavni_role").AsString();
    };
    QStringList offered;
    TFormEditaceZaznamu::VybratJmeno = [&](QWidget *, const QStringList &names) {
        offered = names;
        // Picks the second name; value() gives an empty string instead of failing when fewer are
        // offered.
        return names.value(1);
    };
    auto w = open<TFormEditace>(Otevreni::Editace);
    EXPECT_TRUE(w->ovladac("SpeedButtonHlavniRole")->isEnabled());
    setText(*w, "EditHlavniRole", "Bolek Polívka, Jiří Kodet");
    w->KartaClick();
    // The field is split at the commas and the names are trimmed before they are offered.
    EXPECT_EQ(offered, (QStringList{"Bolek Polívka", "Jiří Kodet"}));
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(current, "Jiří Kodet");
    setText(*w, "EditHlavniRole", "Neznámý herec");
    w->KartaClick();
    EXPECT_EQ(cards, 1);
    setText(*w, "EditHlavniRole", "bolek polívka");   // exact match only
    w->KartaClick();
    EXPECT_EQ(cards, 1);
}

TEST_F(WindowTest, EbookList)
{
    auto w = open<TFormEditaceKnihy>(Otevreni::Editace);
    auto *list = w->najit<QListWidget>("ListBoxElektronickaVerze");
    // The stub returns the same path twice, and both are kept: the list does not drop duplicates.
    TFormEditaceZaznamu::VybratSoubor = [](QWidget *) { return QStringLiteral("/knihy/a.pdf"); };
    w->SpeedButtonVlozitClick();
    w->SpeedButtonVlozitClick();
    // Reset here, since TearDown does not clear this hook.
    TFormEditaceZaznamu::VybratSoubor = nullptr;
    EXPECT_EQ(list->count(), 2);
    w->ListBoxElektronickaVerzeDblClick();   // nothing selected: nothing happens
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 2);
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 1);
    answers = {100};
    w->ButtonStornoClick();   // changed: asks, saves
    // Each path is stored with a line break after it, the last one included, so the one entry left
    // ends in CR LF.
    EXPECT_EQ(row("SeznamKnih", 1)["Elektronicka_verze"], "/knihy/a.pdf\r\n");
}

TEST_F(WindowTest, MusicWindowIsInert)
{
    TFormEditaceHudba w;
    w.Preloz();
    EXPECT_EQ(TFormEditaceHudba::Titulky().size(), 74);
    QStringList keys = TFormEditaceHudba::Titulky();
    // removeDuplicates returns how many entries it removed, so 0 means that no key occurs twice.
    EXPECT_EQ(keys.removeDuplicates(), 0);
    EXPECT_EQ(w.windowTitle(), Texty::text(u"FORMEDITACEHUDBA", u"FormEditaceHudba"));
    EXPECT_EQ(qobject_cast<QLabel *>(w.ovladac("LabelDatumVlozeni"))->text(),
              Texty::text(u"FORMEDITACEHUDBA", u"LabelDatumvlozeni"));
    EXPECT_EQ(w.SpTBXTabControl1->count(), 10);
    EXPECT_FALSE(w.ovladac("ButtonUlozit")->isEnabled());
    w.show();
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::keyClick(w.ovladac("EditAlbum"), Qt::Key_Return);
    // Neither Escape nor Return may close the window or set anything off.
    EXPECT_TRUE(w.isVisible());
}

// Pictures of the three windows for a look by eye (TABULON_SCREENSHOTS=folder).
TEST_F(WindowTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    // Without the variable the test is skipped, not passed. The folder must already exist, because
    // saving a pixmap does not create it.
    if (folder.isEmpty()) GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    auto film = open<TFormEditace>(Otevreni::Editace);
    film->resize(722, 698);
    QTest::qWait(100);
    film->grab().save(folder + "/film.png");
    film->TabControl2->setCurrentIndex(1);
    film->grab().save(folder + "/film_disk.png");
    auto book = open<TFormEditaceKnihy>(Otevreni::Editace);
    book->resize(722, 698);
    book->grab().save(folder + "/kniha.png");
    book->TabControl2->setCurrentIndex(1);
    book->grab().save(folder + "/kniha_vytisk.png");
    TFormEditaceHudba music;
    music.Preloz();
    music.show();
    music.grab().save(folder + "/hudba.png");
    SUCCEED();
}

TEST_F(WindowTest, OpenersShowModallyAndClearTheReference)
{
    QString seen;
    // The opener blocks in the modal loop until the window closes, so the steps are queued first
    // and run once that loop is turning. They have to close the window, or the opener would not
    // return.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormEditace, nullptr);
        seen = FormEditace->najit<QLineEdit>("EditNazevFilmu")->text();
        FormEditace->ButtonStornoClick();   // unchanged: closes without a question
    });
    OtevritEditaci(Zaznam::Druh::Film, Otevreni::Editace, nullptr);
    EXPECT_EQ(seen, "Pelíšky");
    // The global pointer is valid only while the window is open; it is null again as soon as the
    // opener returns.
    EXPECT_EQ(FormEditace, nullptr);
    EXPECT_TRUE(asked.isEmpty());

    // Save as new: the loaded film becomes a new one with the defaults.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormEditaceKnihy, nullptr);
        ASSERT_EQ(FormEditaceKnihy->Rezim(), "novy");
        FormEditaceKnihy->ButtonUlozitClick();
    });
    OtevritEditaci(Zaznam::Druh::Kniha, Otevreni::JakoNovy, nullptr);
    EXPECT_EQ(FormEditaceKnihy, nullptr);
    EXPECT_EQ(count("SeznamKnih"), CatalogueFixture::Books + 1);
    EXPECT_EQ(DM->ADOQueryDatabazeKnihy.FieldByName("Nazev_knihy").AsString(), "Válka s mloky");
    EXPECT_EQ(DM->ADOQueryDatabazeKnihy.FieldByName("Cislo_knihy").AsInteger(), 3);

    QTimer::singleShot(0, [] { FormEditaceHudba->close(); });
    OtevritHudbu(nullptr);
    EXPECT_EQ(FormEditaceHudba, nullptr);
}

// The window opens with the title field focused: a title longer than the field shows from its
// start, still all selected so that typing replaces it.
TEST_F(WindowTest, TheFocusedTitleOpensShowingItsStart)
{
    const QString title = "Pelíšky aneb Vánoce v jednom pražském domě na konci šedesátých let, "
                          "kdy se dva otcové nemohli shodnout vůbec na ničem";
    // All films get the title, so it does not matter which one the list stands on. It contains no
    // apostrophe and can go straight into the SQL text.
    exec("UPDATE Seznam SET Nazev_filmu = '" + title + "'");
    DM->ADOQueryDatabaze.Requery();
    // The values are copied out while the window exists and compared after the opener has
    // returned, when the window is gone.
    struct {
        QString text, selected;
        int start = -1;
        bool focused = false;
    } seen;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormEditace, nullptr);
        auto *e = FormEditace->najit<QLineEdit>("EditNazevFilmu");
        seen.text = e->text();
        // The window's own focusWidget is asked, which names its focused child even if the
        // platform has not made the window active.
        seen.focused = FormEditace->focusWidget() == e;
        seen.selected = e->selectedText();
        e->grab();   // painted as the user sees it
        seen.start = e->cursorPositionAt(QPoint(e->contentsRect().left() + 2, e->height() / 2));
        FormEditace->ButtonStornoClick();
    });
    OtevritEditaci(Zaznam::Druh::Film, Otevreni::Editace, nullptr);
    ASSERT_EQ(seen.text, title);
    // Guards the premise: a title that fitted the field would show its start in any case and the
    // test would prove nothing.
    ASSERT_GT(QFontMetrics(QApplication::font()).horizontalAdvance(title), 600) << "longer than the field";
    EXPECT_TRUE(seen.focused);
    EXPECT_EQ(seen.selected, title);
    EXPECT_LE(seen.start, 1) << "the field shows the end of the title";
}

TEST_F(WindowTest, ACopyOfALentFilmIsNeverLent)
{
    exec("UPDATE Seznam SET Datum_pujceni = #1/2/2024#, Datum_vraceni = #1/9/2024# WHERE Id_radku = 2");
    DM->ADOQueryDatabaze.Requery();
    // The copy is made from the row the list stands on.
    ASSERT_TRUE(DM->ADOQueryDatabaze.Locate("Id_radku", 2));
    QStringList seen;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormEditace, nullptr);
        seen << QString::number(FormEditace->najit<QCheckBox>("CheckBoxPujceno")->isChecked())
             << text(*FormEditace, "EditDatumPujceni") << text(*FormEditace, "EditDatumVraceni")
             << text(*FormEditace, "EditPujcenoKomu");
        // The copy bears the title of its original, so saving runs into the duplicate question;
        // the answer is queued before the click that brings it up.
        answers.push_back(100);   // the duplicate question: save all the same
        FormEditace->ButtonUlozitClick();
    });
    OtevritEditaci(Zaznam::Druh::Film, Otevreni::JakoNovy, nullptr);
    EXPECT_EQ(seen, QStringList({"0", "", "", ""}));
    EXPECT_EQ(count("Seznam"), CatalogueFixture::Films + 1);
    // After the save the list stands on the new row, which is how the copy's id is found.
    const qint64 copy = DM->ADOQueryDatabaze.FieldByName("Id_radku").AsLargeInt();
    ASSERT_NE(copy, 2);
    const auto r = row("Seznam", copy);
    EXPECT_EQ(r["Nazev_filmu"], "Kolja");
    // The loan fields must be null in the copy, not empty or zero; row() shows a null as "<null>".
    for (const char *c : {"Pujceno_komu", "Kontakt_cislo", "Datum_pujceni", "Datum_vraceni"})
        EXPECT_EQ(r[c], "<null>") << c;
    EXPECT_EQ(r["Pujceno"], "False");
    EXPECT_EQ(r["Pocet_pujceni"], "0");
    EXPECT_EQ(row("Seznam", 2)["Pujceno"], "True");   // the original keeps its loan
}

TEST_F(WindowTest, SavingInFilesModeKeepsTheCoverStoredInTheRecord)
{
    // 0 is the mode that keeps pictures in files. The old value is held and put back at the end,
    // as the settings are shared between tests.
    const int ukladat = std::exchange(Nastaveni.UkladatObrazky, 0);
    const QString stored = row("Seznam", 2)["Obal"];
    // The record needs a stored cover to begin with, otherwise "unchanged" would hold for nothing.
    ASSERT_NE(stored, "<null>");
    ASSERT_TRUE(DM->ADOQueryDatabaze.Locate("Id_radku", 2));
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormEditace, nullptr);
        FormEditace->ButtonUlozitClick();
    });
    OtevritEditaci(Zaznam::Druh::Film, Otevreni::Editace, nullptr);
    const auto r = row("Seznam", 2);
    // The save records where the picture file is, named after the row id, but must not empty the
    // cover column on the way.
    EXPECT_EQ(r["Obal_umisteni"], cat.picturesDir + "Filmy_2.png");
    EXPECT_EQ(r["Obal"], stored);
    Nastaveni.UkladatObrazky = ukladat;
}

// A description of one word of over a million letters, with no space anywhere: the window opens
// with it, draws it, moves to its end and closes, and the word is saved back as it was. A word
// as long pasted into another film's description is kept whole as well.
TEST_F(WindowTest, AMemoOfOneEndlessWordOpensClosesAndIsSavedWhole)
{
    // The piece has 11 letters, so the loop ends at exactly 100,000 repeats, 1,100,000 letters.
    QString word;
    while (word.size() < 1'100'000) word += QStringLiteral("Obecnáškola");
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        // The word is bound as a parameter, so it does not have to be part of the SQL text.
        q.setSQL("UPDATE Seznam SET Popis = :p WHERE Id_radku = 2");
        q.ParamByName("p").Value = word;
        q.ExecSQL();
    }
    const QString before = QStringLiteral("Příběh malého kluka. ");
    exec("UPDATE Seznam SET Popis = '" + before + "' WHERE Id_radku = 1");
    DM->ADOQueryDatabaze.Requery();
    // One pass per film: row 2 already holds the word and is saved untouched, row 1 holds a short
    // sentence and has the word pasted in.
    struct Edit {
        qint64 id;
        QString pasted;
        QString shown;
    } edits[] = {{2, {}, {}}, {1, word, {}}};
    // Taken by reference, so that the text each window showed is still there for the checks after
    // the loop.
    for (Edit &e : edits) {
        ASSERT_TRUE(DM->ADOQueryDatabaze.Locate("Id_radku", e.id));
        QTimer::singleShot(0, [&] {
            ASSERT_NE(FormEditace, nullptr);
            auto *memo = FormEditace->najit<QPlainTextEdit>("MemoPopis");
            ASSERT_NE(memo, nullptr);
            memo->setFocus();
            // Ctrl+End moves to the very end of the text, so the pasted word follows the old
            // sentence; with the endless word it also makes the memo scroll there.
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
            if (!e.pasted.isEmpty()) memo->insertPlainText(e.pasted);
            EXPECT_FALSE(FormEditace->grab().isNull());
            e.shown = memo->toPlainText();
            FormEditace->ButtonUlozitClick();
        });
        OtevritEditaci(Zaznam::Druh::Film, Otevreni::Editace, nullptr);
        EXPECT_EQ(FormEditace, nullptr);
    }
    // Compared inside EXPECT_TRUE and reported by length, so that a failure does not print over a
    // million letters. For row 1 the right length is 21 + 1,100,000.
    EXPECT_TRUE(edits[0].shown == word) << edits[0].shown.size();
    EXPECT_TRUE(row("Seznam", 2)["Popis"] == word) << row("Seznam", 2)["Popis"].size();
    EXPECT_TRUE(edits[1].shown == before + word) << edits[1].shown.size();
    EXPECT_TRUE(row("Seznam", 1)["Popis"] == before + word) << row("Seznam", 1)["Popis"].size();
}
