// The card layout designer on the main window's grids.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include "common/FreshUser.h"
#include "common/TestEnv.h"
#include "texts/Texty.h"
#include "database/uDM.h"
#include "mainwindow/GridNahledu.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uMainForm.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "settings/uSlideDesigner.h"

namespace {

// Drives the card layout designer against the main window's real grids and checks that edits land
// in the grid's columns and layouts in the file of the grid's kind. File dialogs are replaced by a
// stub that logs each question in `asked` and returns `answer`, so a test sets `answer` before it
// triggers an action that may ask. The remembered layout files live in the global Nastaveni, which
// decides whether a save asks at all.
struct SlideDesigner : ::testing::Test, FreshUser {
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TmainForm> form;
    QStringList asked;   // the file dialogs: "save:fdc" or "open:hpc"
    QString answer;      // the path they give back

    void SetUp() override
    {
        Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
        Program::NastavitSlozky();   // this user's folders, not an earlier test's
        dm = std::make_unique<TDM>();
        DM = dm.get();
        // Plain messages are confirmed and questions with buttons of their own are cancelled, so
        // no message box stops a test.
        TaskDialogTest::setHook([](const TaskDialogRequest &r) { return r.buttons.isEmpty() ? TaskOk : TaskCancel; });
        form = std::make_unique<TmainForm>();
        form->Preloz();
        form->show();
        QCoreApplication::processEvents();
        // Takes the place of the file dialog in every designer of the test. An empty answer counts
        // as a cancelled dialog, and each question must start in the user's data folder.
        TFormSlideDesigner::VybratSoubor = [this](QWidget *, bool save, const QString &, const QString &suffix,
                                                  const QString &folder) {
            EXPECT_EQ(folder, Program::KorenDat);
            asked << QStringLiteral("%1:%2").arg(save ? "save" : "open", suffix);
            return answer;
        };
        // A path left by an earlier test would make the first save write there without asking.
        Nastaveni.fdc.clear();
        Nastaveni.bdc.clear();
        Nastaveni.hpc.clear();
        Nastaveni.vpc.clear();
    }
    void TearDown() override
    {
        // The stub captures this fixture, so it must be gone before the fixture is.
        TFormSlideDesigner::VybratSoubor = nullptr;
        SpusteniDialogu::TestHook = nullptr;
        form.reset();
        TaskDialogTest::clearHook();
        DM = nullptr;
    }
    // A designer for the grid as the main window opens it, shown without its modal loop.
    std::unique_ptr<TFormSlideDesigner> designer(KartovaMrizka *grid)
    {
        // The caller owns the designer, and the pointer ends with the test body, before TearDown
        // destroys the form it was made for.
        auto d = std::make_unique<TFormSlideDesigner>(form.get());
        d->Preloz();
        d->setAssociate(grid);
        d->show();
        return d;
    }
    QString file(const char *name) const { return Program::KorenDat + QLatin1String(name); }
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(SlideDesigner, OpensFromTheMenuForThePickedGrid)
{
    KartovaMrizka *shown = nullptr;
    // The grid is read inside the hook because the designer exists only while the menu handler
    // runs.
    SpusteniDialogu::TestHook = [&shown](QDialog &d) {
        shown = static_cast<TFormSlideDesigner &>(d).Associate();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(form->aSlideDesigner->isEnabled());
    form->pMenuDBGridDatabazeKnihyTabulkaNavrharClick();
    EXPECT_EQ(shown, form->Views->DBGridDatabazeKnihy);
    EXPECT_EQ(FormSlideDesigner, nullptr);
}

TEST_F(SlideDesigner, SelectionFromTheCardAndFromTheList)
{
    ListGrid *g = form->Views->DBGridDatabaze;
    auto d = designer(g);
    EXPECT_EQ(d->size(), QSize(655, 498));
    ASSERT_EQ(d->ListBox->count(), g->pocetSloupcu());
    EXPECT_EQ(d->ListBox->item(3)->text(), g->sloupec(3).titulek);
    EXPECT_TRUE(d->ItemSirkaOkna->isReadOnly());   // a list grid's width is the window's
    EXPECT_EQ(d->ItemVyskaOkna->value(), g->velikostSlidu());

    // A click on a field of the card.
    const int c = g->indexSloupce(QStringLiteral("Nazev_filmu"));
    // A copy, so the drag below is still measured from where the field stood before it moved.
    const QRect m = g->sloupec(c).slide.meze;
    QTest::mouseClick(d->SlidesDesigner, Qt::LeftButton, {}, m.center());
    EXPECT_TRUE(d->slideSelected());
    EXPECT_EQ(d->ItemVlevo->value(), m.left());
    EXPECT_EQ(d->ItemSirka->value(), m.width());
    EXPECT_EQ(d->ListBox->currentRow(), c);
    // Dragged by 13 pixels it snaps to the 8-pixel grid.
    QTest::mousePress(d->SlidesDesigner, Qt::LeftButton, {}, m.center());
    QTest::mouseMove(d->SlidesDesigner, m.center() + QPoint(13, 0));
    QTest::mouseRelease(d->SlidesDesigner, Qt::LeftButton, {}, m.center() + QPoint(13, 0));
    EXPECT_EQ(g->sloupec(c).slide.meze.left() % 8, 0);
    // Adding half a step before the integer division rounds to the nearest multiple of 8: a left
    // edge of 8 dragged by 13 gives 25 / 8 * 8 = 24.
    EXPECT_EQ(g->sloupec(c).slide.meze.left(), (m.left() + 13 + 4) / 8 * 8);
    EXPECT_EQ(d->ItemVlevo->value(), g->sloupec(c).slide.meze.left());

    // The list selects through the timer, the first column of that caption.
    g->setTitulek(5, g->sloupec(7).titulek);
    d->FormActivate();
    d->ListBox->setCurrentRow(7);
    d->ListBoxClick();
    // The selection is made only when the timer fires, so the event loop has to run before the
    // check.
    QTest::qWait(50);
    EXPECT_EQ(d->SlidesDesigner->vybrany(), 5);
    // Inspector edits reach the grid at once; an emptied caption place leaves it.
    d->ItemVrch->setValue(40);
    d->ItemPoziceTitulku->setCurrentIndex(1);
    EXPECT_EQ(g->sloupec(5).slide.meze.top(), 40);
    EXPECT_TRUE(g->sloupec(5).slide.titulekNahore);
    // Index -1 means that no place is chosen; the caption set above the field a moment ago must
    // stay there.
    d->ItemPoziceTitulku->setCurrentIndex(-1);
    EXPECT_TRUE(g->sloupec(5).slide.titulekNahore);
    d->ItemVyskaOkna->setValue(200);
    EXPECT_EQ(g->velikostSlidu(), 200);
    // The default slide.
    d->ButtonVychozi->click();
    EXPECT_EQ(g->sloupec(5).slide.meze, QRect(8, 8, 80, 16));
    EXPECT_FALSE(g->sloupec(5).slide.titulekNahore);
    // Without a selection the default slide only fills the items.
    QTest::mouseClick(d->SlidesDesigner, Qt::LeftButton, {}, QPoint(d->SlidesDesigner->width() - 2, 2));
    if (!d->slideSelected()) {
        const QList<SloupecMrizky> before = g->sloupce();
        d->ButtonVychozi->click();
        for (int i = 0; i < before.size(); ++i) EXPECT_EQ(g->sloupec(i).slide.meze, before.at(i).slide.meze);
    }
    // The align option: off moves freely.
    d->CheckBoxZarovnat->click();
    EXPECT_EQ(d->SlidesDesigner->krok(), 1);
    EXPECT_FALSE(d->SlidesDesigner->mrizkaViditelna());
}

TEST_F(SlideDesigner, SaveAsksOnceThenWritesTheKindsFile)
{
    const QString fdc = file("filmy.fdc");
    // With the old file gone, the section found below can only come from this save.
    QFile::remove(fdc);
    {
        auto films = designer(form->Views->DBGridDatabaze);
        answer = fdc;
        films->aUlozit->trigger();
        EXPECT_EQ(asked, QStringList{"save:fdc"});
        EXPECT_EQ(Nastaveni.fdc, fdc);
        EXPECT_EQ(films->ItemStatusBar->text(), fdc);
        EXPECT_TRUE(IniFile(fdc).SectionExists(QStringLiteral("GridDatabaze.Layout")));
        films->aUlozit->trigger();   // remembered: no question
        EXPECT_EQ(asked.size(), 1);
        // The default layout forgets the file: the next save asks again.
        films->aVychoziRozlozeni->trigger();
        EXPECT_TRUE(Nastaveni.fdc.isEmpty());
        EXPECT_EQ(films->ItemStatusBar->text(), films->aVychoziRozlozeni->text());
        EXPECT_EQ(form->Views->DBGridDatabaze->velikostSlidu(), 150);
        answer.clear();   // cancelled
        films->aUlozit->trigger();
        EXPECT_EQ(asked.size(), 2);
        EXPECT_TRUE(Nastaveni.fdc.isEmpty());
    }
    // The books grid writes its own file and leaves the films file alone.
    Nastaveni.fdc = fdc;
    const QByteArray filmsBefore = bytes(fdc);
    const QString bdc = file("knihy.bdc");
    Nastaveni.bdc = bdc;
    auto books = designer(form->Views->DBGridDatabazeKnihy);
    // Changed in the grid itself, behind the designer's back: the save has to take the grid's
    // current state.
    form->Views->DBGridDatabazeKnihy->sloupceKarty()[2].slide.meze.moveLeft(300);
    books->aUlozit->trigger();
    EXPECT_EQ(bytes(fdc), filmsBefore);
    EXPECT_TRUE(IniFile(bdc).SectionExists(QStringLiteral("GridDatabazeKnihy.Layout")));
    EXPECT_FALSE(IniFile(bdc).SectionExists(QStringLiteral("GridDatabaze.Layout")));
    // Read back through Open.
    form->Views->DBGridDatabazeKnihy->sloupceKarty()[2].slide.meze.moveLeft(8);
    answer = bdc;
    books->aOtevrit->trigger();
    EXPECT_EQ(asked.last(), "open:bdc");
    EXPECT_EQ(form->Views->DBGridDatabazeKnihy->sloupec(2).slide.meze.left(), 300);
    // A file that cannot be written is reported and not remembered.
    Nastaveni.bdc.clear();
    // The kernel refuses new folders and files under /proc even to root, so the write fails
    // whatever rights the test runs with.
    answer = QStringLiteral("/proc/nelze/knihy.bdc");
    books->aUlozitJako->trigger();
    EXPECT_TRUE(Nastaveni.bdc.isEmpty());
}

TEST_F(SlideDesigner, PreviewFilesHoldBothGridsAndNothingHappensWhileFloating)
{
    // The dock is put at the bottom edge first, because the kind of the preview's layout file
    // depends on where the dock sits.
    form->addDockWidget(Qt::BottomDockWidgetArea, form->dpNahled);
    QTest::qWait(20);
    auto d = designer(form->GridNahled);
    EXPECT_EQ(d->druh(), TFormSlideDesigner::Druh::Hpc);
    EXPECT_FALSE(d->ItemSirkaOkna->isReadOnly());
    const QString hpc = file("nahled.hpc");
    answer = hpc;
    // The designer is attached to the other preview grid, yet this change must be saved too, since
    // one file holds the layouts of both.
    form->GridNahledKnihy->sloupceKarty()[1].slide.meze.moveTop(99);
    d->aUlozitJako->trigger();
    EXPECT_EQ(Nastaveni.hpc, hpc);
    const IniFile ini(hpc);
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("GridNahledB.Layout")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("GridNahledKnihyB.Layout")));
    form->GridNahledKnihy->sloupceKarty()[1].slide.meze.moveTop(0);
    d->aOtevrit->trigger();
    EXPECT_EQ(form->GridNahledKnihy->sloupec(1).slide.meze.top(), 99);

    form->dpNahled->setFloating(true);
    QTest::qWait(20);
    // The earlier save and open have left their questions here; cleared, the list shows only what
    // the floating dock lets through.
    asked.clear();
    d->aUlozit->trigger();
    d->aUlozitJako->trigger();
    d->aOtevrit->trigger();
    EXPECT_TRUE(asked.isEmpty());
    // The default layout still works while the dock floats: it resizes the card and the dock to a
    // height of 802, but leaves both remembered preview files as they were.
    d->aVychoziRozlozeni->trigger();
    EXPECT_EQ(form->GridNahled->velikostSlidu(), 802);
    EXPECT_EQ(form->dpNahled->size(), QSize(181, 802));
    EXPECT_TRUE(Nastaveni.vpc.isEmpty());
    EXPECT_EQ(Nastaveni.hpc, hpc);
}

TEST_F(SlideDesigner, EscapeClosesKeepingTheEdits)
{
    ListGrid *g = form->Views->DBGridDatabaze;
    auto d = designer(g);
    // The inspector edits the selected field, so one has to be selected before its value is set.
    d->SlidesDesigner->vybrat(0);
    d->ItemVlevo->setValue(64);
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(g->sloupec(0).slide.meze.left(), 64);
}

TEST_F(SlideDesigner, Screenshot)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    // The picture is made only on request, when the variable names a folder; otherwise the test
    // counts as skipped.
    if (folder.isEmpty()) GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    auto d = designer(form->Views->DBGridDatabaze);
    d->SlidesDesigner->vybrat(form->Views->DBGridDatabaze->indexSloupce(QStringLiteral("Nazev_filmu")));
    QTest::qWait(100);
    d->grab().save(folder + "/slide_designer.png");
    SUCCEED();
}

} // namespace
