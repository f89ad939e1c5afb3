// Design mode of the real film and book windows: the panel, the saved and the default layout.
#include "EditingFixture.h"

#include "editing/Mover.h"
#include "editing/uEditace.h"
#include "editing/uEditaceKnihy.h"
#include "editing/uStatusDesigner.h"
#include "mainwindow/ProgramValues.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

namespace {

// Opens the real film and book edit windows on a new record, switches design mode through
// ButtonNavrhar, and compares the controls with the panel, the settings file and the default
// tables. SetUp names the settings file before a window exists, so the layouts the tests write and
// read lie in the fixture user's folder. Tests take a shown window from open() and select controls
// with pick(), which needs design mode on, because FormStatusDesigner is null otherwise. The file
// name and the two design flags are process-wide, so TearDown resets them.
class DesignerTest : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        Program::SouborNastaveni = user.settingsFile();
        QDir().mkpath(QFileInfo(Program::SouborNastaveni).absolutePath());
    }
    void TearDown() override
    {
        Program::SouborNastaveni.clear();
        // Some tests end with design mode still on; without this reset the flags could carry over
        // into the next test's windows.
        Editace::RezimNavrhuFilmu = Editace::RezimNavrhuKnihy = false;
        EditingTest::TearDown();
    }
    // The caller owns the window, so a result used as a temporary is destroyed at the end of its
    // full expression.
    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>();
        w->Rezim() = "novy";
        w->Preloz();
        w->VymazUdaje();
        w->show();
        return w;
    }
    // A click on the panel list's row of control `name`.
    static void pick(TFormEditaceZaznamu &w, const char *name)
    {
        // The row is found by the control's pointer and not by its text, so two controls with the
        // same hint stay distinct. This relies on the list box having its rows in the order of
        // Ovladace().
        const qsizetype row = w.Mover->Ovladace().indexOf(w.ovladac(name));
        // An unknown control gives -1 and fails here; the assertion leaves only pick(), and the
        // calling test runs on.
        ASSERT_GE(row, 0) << name;
        w.FormStatusDesigner->ListBox->setCurrentRow(int(row));
        // Setting the row from code emits no click signal, so the click's action is triggered by
        // hand.
        w.aMoverClick->trigger();
    }
};

TEST_F(DesignerTest, DesignOnAndOffWritesEveryControl)
{
    for (bool film : {true, false}) {
        std::unique_ptr<TFormEditaceZaznamu> w;
        if (film) w = open<TFormEditace>();
        else w = open<TFormEditaceKnihy>();
        const QString key = film ? "FormEditace" : "FormEditaceKnihy";
        // Starting on page 2 makes the later check for page 0 meaningful: leaving design mode has
        // to switch the page back.
        w->TabControl2->setCurrentIndex(2);
        w->ButtonNavrhar->click();
        EXPECT_TRUE(film ? Editace::RezimNavrhuFilmu : Editace::RezimNavrhuKnihy);
        ASSERT_NE(w->FormStatusDesigner, nullptr);
        EXPECT_TRUE(w->FormStatusDesigner->isVisible());
        EXPECT_EQ(w->FormStatusDesigner->ListBox->count(), w->RegistrovaneOvladace().size());
        EXPECT_EQ(w->FormStatusDesigner->ListBox->item(3)->text(), w->RegistrovaneOvladace()[3]->toolTip());
        w->ButtonNavrhar->click();
        EXPECT_EQ(w->FormStatusDesigner, nullptr);
        EXPECT_EQ(w->TabControl2->currentIndex(), 0);
        const IniFile ini(Program::SouborNastaveni);
        const QList<QWidget *> controls = w->OvladaceRozlozeni();
        // The saved layout covers more widgets than the panel lists, for example the scroll box
        // and a tab sheet checked below.
        EXPECT_GT(controls.size(), w->RegistrovaneOvladace().size());
        for (QWidget *c : controls) {
            const QString s = key + "." + c->objectName();
            // The fallback is a position no control has, so a missing key fails the comparison.
            EXPECT_EQ(ini.ReadInteger(s, "Left", -12345), c->x()) << s.toStdString();
            // The fallback is the opposite of the expected value: for a visible control it is
            // false while true is expected, so a missing key cannot pass.
            EXPECT_EQ(ini.ReadBool(s, "Visible", c->isHidden()), !c->isHidden()) << s.toStdString();
        }
        // Node0 is the one name here that must have no section. The std::string makes the
        // comparison one of characters and not of pointers.
        for (const char *n : {"ScrollBox", "TabSheetHlavniUdaje", "ButtonNajdiObal", "EditRezervace", "Node0"})
            EXPECT_EQ(ini.SectionExists(key + "." + n), std::string(n) != "Node0") << n;
    }
}

TEST_F(DesignerTest, NewWindowAppliesTheSavedLayout)
{
    {
        // The block ends before the window opens, so the layout is already in the file when the
        // new window reads it.
        IniFile ini(Program::SouborNastaveni);
        ini.WriteInteger("FormEditace.ButtonNajdiObal", "Visible", 0);
        ini.WriteInteger("FormEditace.EditZanr", "Left", 77);
        ini.WriteInteger("FormEditace.EditZanr", "Width", 12);
        ini.UpdateFile();
    }
    auto w = open<TFormEditace>();
    EXPECT_TRUE(w->ovladac("ButtonNajdiObal")->isHidden());
    EXPECT_EQ(w->ovladac("EditZanr")->geometry().x(), 77);
    // A stored width is applied as it is; 12 pixels are not raised to a minimum.
    EXPECT_EQ(w->ovladac("EditZanr")->width(), 12);
    auto other = open<TFormEditaceKnihy>();   // the book window keeps its own sections
    EXPECT_FALSE(other->ovladac("ButtonNajdiObal")->isHidden());
    // A hidden control that the file shows appears.
    {
        IniFile ini(Program::SouborNastaveni);
        ini.WriteInteger("FormEditaceKnihy.EditRezervace", "Visible", 1);
        ini.UpdateFile();
    }
    // A fresh window is needed, since the one above was built before this entry was written.
    EXPECT_FALSE(open<TFormEditaceKnihy>()->ovladac("EditRezervace")->isHidden());
}

TEST_F(DesignerTest, DefaultLayoutOfOneControlAndOfAll)
{
    auto w = open<TFormEditace>();
    QWidget *nazev = w->ovladac("EditNazevFilmu");
    QWidget *povinne = w->findChild<QWidget *>("LabelPovinne");
    const QRect nazevDesign = nazev->geometry(), povinneDesign = povinne->geometry();
    // QRect::right() is x + width - 1, hence the + 1. A field at x 100 with width 200 has right()
    // 299, so its mark stands at 303, and 4 pixels above the field's top.
    EXPECT_EQ(povinneDesign.topLeft(), QPoint(nazevDesign.right() + 1 + 3, nazevDesign.y() - 4));
    w->ButtonNavrhar->click();
    pick(*w, "EditNazevFilmu");
    w->FormStatusDesigner->ItemVlevo->setValue(300);   // the inspector moves it, its mark follows
    EXPECT_EQ(nazev->x(), 300);
    // The same rule as above, from the new position: 300 plus the width is the first pixel behind
    // the field, and the gap is 3.
    EXPECT_EQ(povinne->x(), 300 + nazev->width() + 3);
    w->FormStatusDesigner->ItemSirka->setValue(10);     // below the mouse's 21 pixels: accepted
    EXPECT_EQ(nazev->width(), 10);
    w->FormStatusDesigner->ButtonVychozi->click();
    EXPECT_EQ(nazev->geometry(), nazevDesign);
    EXPECT_EQ(povinne->geometry(), povinneDesign);
    // The inspector has to show the restored size too, not the 10 typed before.
    EXPECT_EQ(w->FormStatusDesigner->ItemSirka->value(), nazevDesign.width());

    // Hidden through the list and shown by default-all, except the reservation controls.
    pick(*w, "EditZanr");
    EXPECT_EQ(w->TabControl2->currentIndex(), 0);
    w->FormStatusDesigner->CheckBoxZobrazit->click();
    EXPECT_TRUE(w->ovladac("EditZanr")->isHidden());
    pick(*w, "EditBonusy");
    EXPECT_EQ(w->TabControl2->currentIndex(), 1);   // its page is shown
    // These two are changed directly, past the panel, so default-all must restore controls that
    // were not edited through it.
    w->ovladac("EditRezervace")->show();
    w->ovladac("EditUmisteni")->move(1, 1);
    w->FormStatusDesigner->ButtonVychoziVse->click();
    EXPECT_FALSE(w->ovladac("EditZanr")->isHidden());
    EXPECT_TRUE(w->ovladac("EditRezervace")->isHidden());
    EXPECT_NE(w->ovladac("EditUmisteni")->pos(), QPoint(1, 1));
    // EditBonusy had brought page 1 to the front, so default-all also returns to the first page.
    EXPECT_EQ(w->TabControl2->currentIndex(), 0);
}

TEST_F(DesignerTest, DefaultTablesInTheirOrder)
{
    // The sampled positions pin the order: an entry added or removed ahead of a sample shifts it.
    // The last sample of each table is its last entry, 106 of 107 and 132 of 133.
    struct Case { const PopisOkna &p; size_t n; std::vector<std::pair<size_t, const char *>> rows; };
    const Case cases[] = {
        {PopisOknaFilmu(), 107, {{0, "ScrollBox"}, {5, "EditNazevFilmu"}, {13, "ComboBoxHodnoceni"}, {23, "PanelImageNahled"},
                                 {24, "TabControl2"}, {56, "LabelRezervace"}, {60, "CheckBoxRezervace"}, {106, "SpeedButtonHlavniRole"}}},
        {PopisOknaKnihy(), 133, {{0, "ScrollBox"}, {5, "EditNazevKnihy"}, {19, "LabelPovinne2"}, {27, "PanelImageNahled"},
                                 {76, "TabSheetUdajeKniha2"}, {98, "LabelRezervace"}, {132, "PanelBevel1"}}},
    };
    for (const Case &c : cases) {
        // The size is a fatal check because the samples below index the table directly.
        ASSERT_EQ(c.p.vychozi.size(), c.n);
        for (const auto &[i, name] : c.rows) EXPECT_STREQ(c.p.vychozi[i], name) << i;
    }
    EXPECT_EQ(PopisOknaFilmu().vychoziStitky.size(), 7u);
    ASSERT_EQ(PopisOknaKnihy().vychoziStitky.size(), 1u);
    EXPECT_STREQ(PopisOknaKnihy().vychoziStitky[0].second, "LabelPovinne");
}

TEST_F(DesignerTest, PanelDocksBesideTheWindow)
{
    // The panel stands 5 pixels left of the window, starts 5 lower and is 10 shorter: 400 - 200 -
    // 5 = 195, 100 + 5 = 105, 600 - 10 = 590.
    EXPECT_EQ(TFormStatusDesigner::Dok({400, 100, 700, 600}, 200), QRect(195, 105, 200, 590));
    // Here the left edge would be 100 - 205 = -105; it is held at 0, and the panel overlaps the
    // window.
    EXPECT_EQ(TFormStatusDesigner::Dok({100, 100, 700, 600}, 200), QRect(0, 105, 200, 590));
    auto w = open<TFormEditace>();
    w->move(50, 40);
    w->ButtonNavrhar->click();
    EXPECT_EQ(w->FormStatusDesigner->x(), 0);
    EXPECT_EQ(w->FormStatusDesigner->height(), w->frameGeometry().height() - 10);
    w->move(600, 60);
    // The wait lets the event loop deliver the move, which the panel follows.
    QTest::qWait(20);
    EXPECT_EQ(w->FormStatusDesigner->x(), w->frameGeometry().x() - 205);
}

TEST_F(DesignerTest, ListRowsReachControlsWithOneHintAndLockVisibility)
{
    auto w = open<TFormEditace>();
    w->ovladac("EditZvuk")->setToolTip(w->ovladac("EditZanr")->toolTip());
    w->Preloz();
    // The hint is copied again in case Preloz has set it anew, and the mover's list is then
    // refilled, so both controls stand in it with equal hints.
    w->ovladac("EditZvuk")->setToolTip(w->ovladac("EditZanr")->toolTip());
    w->Mover->VymazatOvladace();
    for (QWidget *c : w->RegistrovaneOvladace()) w->Mover->AddControl(c);
    w->ButtonNavrhar->click();
    pick(*w, "EditZvuk");
    EXPECT_EQ(w->Mover->Vybrany(), w->ovladac("EditZvuk"));
    pick(*w, "EditZanr");
    EXPECT_EQ(w->Mover->Vybrany(), w->ovladac("EditZanr"));
    pick(*w, "EditCisloDisku");
    EXPECT_FALSE(w->FormStatusDesigner->CheckBoxZobrazit->isEnabled());
    pick(*w, "EditPujcenoKomu");   // through the list it can be hidden
    EXPECT_TRUE(w->FormStatusDesigner->CheckBoxZobrazit->isEnabled());
    // The mouse locks it.
    QWidget *komu = w->ovladac("EditPujcenoKomu");
    // Press and release at the same point select the control without dragging it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), komu->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(komu, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), komu->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(komu, &release);
    EXPECT_EQ(w->FormStatusDesigner->ListBox->currentRow(), w->Mover->Ovladace().indexOf(komu));
    EXPECT_FALSE(w->FormStatusDesigner->CheckBoxZobrazit->isEnabled());
}

TEST_F(DesignerTest, WheelScrollsTheWindowNotTheField)
{
    auto w = open<TFormEditace>();
    // The low height forces a scroll range; without one the wheel would have nothing to move.
    w->resize(722, 300);
    w->activateWindow();
    QTest::qWait(20);
    if (!w->isActiveWindow()) GTEST_SKIP() << "the platform gives the window no activation";
    auto *combo = qobject_cast<QComboBox *>(w->ovladac("ComboBoxHodnoceni"));
    combo->setCurrentIndex(2);
    QScrollBar *bar = w->Ramec.ScrollBox->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    auto wheel = [combo](int delta) {
        QWheelEvent e(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &e);
    };
    wheel(-120);
    // A wheel step of -120 scrolls 120 pixels down, or to the end when the range is shorter: with
    // a maximum of 80 the bar stops at 80.
    EXPECT_EQ(bar->value(), std::min(120, bar->maximum()));
    EXPECT_EQ(combo->currentIndex(), 2);
    w->ButtonNavrhar->click();
    // Read after design mode is on, so a scroll caused by the switch itself does not count.
    const int before = bar->value();
    wheel(120);
    EXPECT_EQ(bar->value(), before);
    EXPECT_EQ(combo->currentIndex(), 2);
}

TEST_F(DesignerTest, Screenshots)
{
    // Runs on request only. The folder must exist already, since saving a pixmap creates none.
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    auto w = open<TFormEditace>();
    w->resize(722, 698);
    // At x 260 the panel fits beside the window, as it docks 205 pixels to the left of the frame.
    w->move(260, 20);
    w->ButtonNavrhar->click();
    pick(*w, "EditNazevFilmu");
    QTest::qWait(100);
    w->grab().save(folder + "/film_navrh.png");
    w->FormStatusDesigner->grab().save(folder + "/film_navrh_panel.png");
    SUCCEED();
}

} // namespace
