/*
 * These tests drive the print form against a small catalogue and check what it lists, prepares,
 * previews, exports and gives back. The form runs inside SpusteniDialogu::TestHook in place of its
 * modal loop, and the preview or designer it opens runs inside ReportWindows::ModalHook, so checks
 * happen in nested callbacks while the windows are up. Most expectations read the prepared report
 * and look objects up by name; some go through an exported PDF. The lists in DM, the settings in
 * Nastaveni, the mode flags and both hooks are globals shared by the tests. The fixture therefore
 * resets hooks and modes after a test, and rows inserted behind a list's back need that list
 * reopened.
 */
#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestEnv.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "lending/uTrzba.h"
#include "mainwindow/GridColumns.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uStatus.h"
#include "output/uNahled.h"
#include "output/uTisk.h"
#include "reportwindows/ReportDesigner.h"
#include "reportwindows/ReportPreview.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"
#include "widgets/DialogHelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Members are built in declaration order and destroyed in reverse, so the user's folders exist
// before the catalogue is created and outlast it.
class PrintForm : public ::testing::Test {
protected:
    FreshUser user;
    CatalogueFixture cat;

    void SetUp() override
    {
        Program::NastavitSlozky();   // this user's data folder, the build's program folder
        // Expected strings are partly literal Czech, such as "Filmy s obaly", so the language has
        // to be loaded before a form or list takes its texts.
        Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
        // The query state is a global, so it goes back to its defaults before the lists are
        // opened; otherwise a previous test's state would carry over.
        StavDotazu = TStavDotazu();
        cat.open();
        cat.openEveryList();
        // An empty printer list makes the result independent of the machine: printing without
        // preview must end in the "no printer" message.
        ReportWindows::InstalledPrinters = [] { return QStringList(); };
    }
    void TearDown() override
    {
        // The hooks are lambdas that capture a test's locals by reference. One left set would be
        // called by a later test after those locals are gone.
        SpusteniDialogu::TestHook = nullptr;
        ReportWindows::ModalHook = nullptr;
        ReportWindows::InstalledPrinters = nullptr;
        // These modes decide what the form prints, and a test that stops early can leave them on,
        // so they are cleared here and not only at the end of the tests that set them.
        Trzba::RezimTrzby = false;
        Tisk::TiskObalu = false;
        Editace::RezimEditaceFilmu.clear();
        Editace::RezimEditaceKnihy.clear();
    }

    // Adds `count` films after the fixture's own. Film i gets the title "Extra" plus i padded to
    // two digits and disc number 100 + i, so 1 gives "Extra 01" on disc 101 and 200 gives "Extra
    // 200" on disc 300. The high numbers keep clear of the low disc numbers the tests look up.
    void films(int count)
    {
        QStringList sql;
        for (int i = 1; i <= count; ++i)
            sql << QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Priznak) VALUES ('Extra %1', %2, '00000000')")
                       .arg(i, 2, 10, QLatin1Char('0'))
                       .arg(100 + i);
        // The rows are written through the database path, not through the open query, so the list
        // shows them only after the reopen below.
        CatalogueFixture::exec(cat.path, sql);
        reopen(DM->ADOQueryDatabaze, Seznam::Filmy);
    }
    // Rebuilds the list's SQL from the current query state and runs it again. The rows and the
    // current record are those of a freshly opened list, so a test must locate its record after
    // this call, not before.
    static void reopen(db::Query &q, Seznam s)
    {
        q.Close();
        q.setSQL(SestavitDotaz(s));
        q.Open();
    }
    // Opens the form as the print command does and runs `check` while it is shown.
    void withForm(const std::function<void(TFormTisk &)> &check, const QImage &cover = {})
    {
        // The checks run inside the hook. If the form were not opened at all they would be skipped
        // silently, and this flag turns that into a failure. A failed ASSERT in `check` returns
        // from that lambda only, so the form is still closed and the flag still set.
        bool ran = false;
        SpusteniDialogu::TestHook = [&](QDialog &d) {
            // The cast is unchecked, so the dialog reaching this hook has to be the print form;
            // `check` must not open another dialog through the same hook.
            auto &f = static_cast<TFormTisk &>(d);
            f.show();
            check(f);
            f.close();
            ran = true;
            return int(QDialog::Rejected);
        };
        // A null picture selects ordinary printing of the current branch; a real one selects cover
        // mode, which prints the current record with that picture.
        if (cover.isNull())
            Tisk::OtevritTisk(nullptr);
        else
            Tisk::OtevritTiskObalu(nullptr, cover);
        EXPECT_TRUE(ran);
    }
    // The texts of the objects of this name on a prepared page.
    static QStringList texts(const report::PreparedReport &p, int page, const QString &name)
    {
        // One entry for each placed copy, in the page's order: an object in a data band gives one
        // text per record, and a name not on the page gives an empty list. Page numbers count from
        // 0.
        QStringList l;
        for (const report::PlacedObject &o : p.page(page).objects)
            if (o.object->name == name)
                l << o.text;
        return l;
    }
    // Finds the first object of the name, or null. The pointer leads into the prepared report, so
    // it must not be kept once that report is prepared again.
    static const report::PlacedObject *object(const report::PreparedReport &p, int page, const QString &name)
    {
        for (const report::PlacedObject &o : p.page(page).objects)
            if (o.object->name == name)
                return &o;
        return nullptr;
    }
};

// Gives the caption the main window shows over the column for `field`, worked out with the current
// settings. A setting that renames a column must therefore be changed before the call. A field the
// grid lacks gives an empty string.
QString gridCaption(GridColors::Mrizka m, const char *grid, const QString &field)
{
    for (const SloupecMrizky &s : GridColumns::navrh(m))
        if (s.pole == field)
            return MainWindowTexts::TitulekSloupce(QLatin1String(grid), s.jmeno, Nastaveni);
    return {};
}

// The full preview `d` on screen as the user sees it, the zoom list holding the focus.
TFormNahledSestavy &shownWithZoomFocused(QDialog &d)
{
    // A cast to a reference throws when the dialog is of another type, so a wrong window fails the
    // test here instead of being misread.
    auto &preview = dynamic_cast<TFormNahledSestavy &>(d);
    preview.show();
    // Key presses in the tests go to QApplication::focusWidget(), which is null while no window is
    // active; the window is activated first and the events are processed so the focus really
    // arrives.
    QApplication::setActiveWindow(&preview);
    preview.ComboBoxZvetseni->setFocus();
    QApplication::processEvents();
    return preview;
}

}  // namespace

TEST_F(PrintForm, FilmsTabListsTemplatesShowsPageOneAndLeavesTheListsOnTheirFirstRows)
{
    films(40);
    // A template of the user's own joins the shipped ones, in name order.
    const QString own = Program::KorenDat + "Report/movie/A short list.fr3";
    QDir().mkpath(QFileInfo(own).absolutePath());
    QFile::copy(Program::AdresarProgramu + "Report/movie/Films with covers.fr3", own);
    // QFile::copy takes the permissions along, so a copy of a read-only shipped template has to be
    // made writable explicitly.
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);

    const QList<db::Query *> set = {&DM->ADOQueryDatabaze, &DM->ADOQueryKontakty, &DM->ADOQueryPujceni,
                                    &DM->ADOQueryRezervace, &DM->ADOQueryHerci};
    // With the lists on their last rows, finding them on row 1 inside the form shows that opening
    // the form moved them.
    for (db::Query *q : set)
        q->Last();
    // Any non-empty mode will do: the test only wants to find it unchanged while the form is open.
    Editace::RezimEditaceFilmu = "edit";
    DM->ADOQueryDatabaze.First();
    // The first title is read from the list itself, then the list goes back to its end so the form
    // still has to move it.
    const QString first = DM->ADOQueryDatabaze.FieldByName("Nazev_filmu").AsString();
    DM->ADOQueryDatabaze.Last();
    withForm([&](TFormTisk &f) {
        EXPECT_EQ(f.vetev(), Tisk::Vetev::Filmy);
        ASSERT_EQ(f.ListBoxReport->count(), 2);
        // A template of the user's own is shown by its file name, a shipped one in the user's language.
        EXPECT_EQ(f.ListBoxReport->item(0)->text(), "A short list.fr3");
        EXPECT_EQ(f.ListBoxReport->item(1)->text(), "Filmy s obaly");
        EXPECT_EQ(f.ListBoxReport->item(1)->data(Qt::UserRole).toString(), "Films with covers.fr3");
        EXPECT_EQ(f.ListBoxReport->currentRow(), 0);
        ASSERT_EQ(f.frxPreview1->pageCount(), 1);
        EXPECT_DOUBLE_EQ(f.frxPreview1->zoom(), 0.25);
        EXPECT_FALSE(f.frxPreview1->shownImage().isNull());
        const report::PreparedReport &p = f.frxReport1.prepared();
        EXPECT_EQ(texts(p, 0, "SeznamFilmu"), QStringList{Texty::str(u"sSeznamFilmu")});
        EXPECT_EQ(texts(p, 0, "Nazev_filmu"), QStringList{gridCaption(GridColors::Mrizka::Filmy, "DBGridDatabaze", "Nazev_filmu")});
        // The prepared text keeps the page placeholders as they are. The full preview test checks
        // in the PDF that they become numbers.
        EXPECT_EQ(texts(p, 0, "Footer"), QStringList{Texty::str(u"sStranka") + " [Page#] " + Texty::str(u"sZ") + " [TotalPages]"});
        EXPECT_TRUE(texts(p, 0, "Program").value(0).startsWith(Texty::str(u"sTitulek") + "\n"));
        EXPECT_EQ(texts(p, 0, "HodnotaNazev").value(0), first);   // the list's own order and filter
        // The lists are held with their controls disabled for as long as the form is open; after
        // it closes, the loop at the end of the test expects them enabled again.
        for (db::Query *q : set) {
            EXPECT_EQ(q->RecNo(), 1) << q->Name.toStdString();
            EXPECT_TRUE(q->ControlsDisabled()) << q->Name.toStdString();
        }
        EXPECT_EQ(Editace::RezimEditaceFilmu, "edit");

        // The other template, by keyboard or mouse.
        f.ListBoxReport->setCurrentRow(1);
        // Choosing another template prepares page one anew, and that reads through the list; the
        // list has to end on its first row again.
        EXPECT_EQ(f.frxPreview1->pageCount(), 1);
        EXPECT_EQ(DM->ADOQueryDatabaze.RecNo(), 1);
    });
    for (db::Query *q : set)
        EXPECT_FALSE(q->ControlsDisabled()) << q->Name.toStdString();
}

TEST_F(PrintForm, ABooksTemplateReadsTheBooksListByItsDataSetName)
{
    const QString own = Program::KorenDat + "Report/book/Titles.fr3";
    QDir().mkpath(QFileInfo(own).absolutePath());
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The smallest template that proves the point: one data band bound to the books data set by
    // name, repeated for each record, with a single field in it.
    f.write(R"(<report><page size="A4"/><band type="data" height="6" dataset="frxDatabazeKnihy">)"
            R"(<text name="T" x="0" y="0" width="100" height="5">[frxDatabazeKnihy."Nazev_knihy"]</text></band></report>)");
    f.close();
    QStringList titles;
    // The expected titles are collected in the list's own order, because the printed ones are
    // compared in order as well.
    for (DM->ADOQueryDatabazeKnihy.First(); !DM->ADOQueryDatabazeKnihy.Eof(); DM->ADOQueryDatabazeKnihy.Next())
        titles << DM->ADOQueryDatabazeKnihy.FieldByName("Nazev_knihy").AsString();
    ASSERT_EQ(titles.size(), CatalogueFixture::Books);
    // The open tab decides the branch, so it has to be set before the form is opened.
    cat.window.zalozky = {Zalozka::Knihy};
    withForm([&](TFormTisk &form) {
        EXPECT_EQ(form.vetev(), Tisk::Vetev::Knihy);
        // Shipped book templates may be listed too, so the row is found by name instead of by
        // position.
        const QList<QListWidgetItem *> mine = form.ListBoxReport->findItems("Titles.fr3", Qt::MatchExactly);
        ASSERT_EQ(mine.size(), 1);
        form.ListBoxReport->setCurrentItem(mine.first());
        EXPECT_EQ(texts(form.frxReport1.prepared(), 0, "T"), titles);
    });
}

TEST_F(PrintForm, FullPreviewShowsEveryPageSavesPdfAndBringsPageOneBack)
{
    films(40);
    Nastaveni.TiskZobrazitNahled = true;
    withForm([&](TFormTisk &f) {
        EXPECT_TRUE(f.CheckBoxZobrazitNahled->isChecked());
        // Records message dialogs so they do not block the test, and lets the notice after saving
        // be compared with the path.
        TaskDialogRecorder saved;
        int shown = 0;
        QString pdf = user.path("list.pdf");
        // Runs in place of the preview's modal loop, while ButtonTiskClick is still on the stack.
        // What it learns is therefore ready as soon as that call returns.
        ReportWindows::ModalHook = [&](QDialog &d) {
            auto &preview = dynamic_cast<TFormNahledSestavy &>(d);
            shown = preview.View->pageCount();
            EXPECT_TRUE(preview.ulozitPdf(pdf));
            EXPECT_EQ(saved.texts(), QStringList{Texty::text(u"FORMNAHLEDSESTAVY", u"sPdfUlozeno") + "\n" + pdf});
            preview.aPosledniStrana->trigger();
            // Pages count from 0, so with 8 pages the last one is 7.
            EXPECT_EQ(preview.View->page(), shown - 1);
            preview.reject();
            return int(QDialog::Rejected);
        };
        f.ButtonTiskClick();
        // At six films a page, 43 films need at least 8 pages, so a result above 5 can't come from
        // the one-page preview.
        EXPECT_GT(shown, 5);   // 43 films, six a page
        EXPECT_EQ(f.frxPreview1->pageCount(), 1) << "the one-page preview is back";
        QProcess p;
        // The "-" sends the text to standard output. Without pdftotext installed the output stays
        // empty and the checks below fail.
        p.start(QStandardPaths::findExecutable("pdftotext"), {pdf, "-"});
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains("Extra 40"));
        // Looks for the last page's footer with its number filled in, which shows that the PDF
        // holds the final page and that the placeholders were replaced.
        EXPECT_TRUE(text.contains(Texty::str(u"sStranka") + QStringLiteral(" %1 ").arg(shown) + Texty::str(u"sZ")))
            << text.toStdString();

        // Unticked: straight to the printer, and this machine has none.
        TaskDialogRecorder rec;
        // A real click runs the box's own handler, which has to write the choice to the settings;
        // the next print reads the new choice.
        f.CheckBoxZobrazitNahled->click();
        EXPECT_FALSE(Nastaveni.TiskZobrazitNahled);
        f.ButtonTiskClick();
        ASSERT_EQ(rec.seen.size(), 1);
        EXPECT_EQ(rec.seen[0].text, Texty::text(u"FORMNAHLEDSESTAVY", u"sZadnaTiskarna"));
    });
}

// Escape with the zoom list open closes the list; the preview stays, and the next Escape closes it.
TEST_F(PrintForm, EscapeInTheOpenZoomListClosesTheListOnly)
{
    films(3);
    Nastaveni.TiskZobrazitNahled = true;
    withForm([&](TFormTisk &f) {
        bool open = false, stayed = false, closedList = false;
        ReportWindows::ModalHook = [&](QDialog &d) {
            TFormNahledSestavy &preview = shownWithZoomFocused(d);
            preview.ComboBoxZvetseni->showPopup();
            QApplication::processEvents();
            open = preview.ComboBoxZvetseni->view()->isVisible();
            // With the list open the focus is in the popup, so the key goes where a user's key
            // would go.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
            closedList = !preview.ComboBoxZvetseni->view()->isVisible();
            stayed = preview.isVisible() && preview.result() == 0;
            // The second Escape is sent only if the preview survived the first. Otherwise the
            // focus may be in another window, and the key would act on that one.
            if (stayed) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QApplication::processEvents();
            }
            const bool closed = !preview.isVisible();
            EXPECT_TRUE(closed) << "the second Escape closes the preview";
            // Closes the preview by hand after a failure, so that it does not stay open behind the
            // print form.
            if (!closed) preview.reject();
            return preview.result();
        };
        f.ButtonTiskClick();
        EXPECT_TRUE(open);
        EXPECT_TRUE(closedList);
        EXPECT_TRUE(stayed) << "Escape in the zoom list closed the preview";
    });
}

// The accent of a capital rises above its line: the full preview shows it whole at each zoom
// the user picks, as the same text drawn with nothing around it has it.
TEST_F(PrintForm, ThePreviewShowsTheAccentsOfCapitalsWhole)
{
    CatalogueFixture::exec(cat.path, {QStringLiteral(
        "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Priznak) VALUES ('Čas', 4, '00000000')")});
    // The insert bypassed the open list, so without this the new film would be missing from the
    // report.
    reopen(DM->ADOQueryDatabaze, Seznam::Filmy);
    Nastaveni.TiskZobrazitNahled = true;
    // Darkness of each row of the picture over its columns [left, right).
    const auto rowInk = [](const QImage &img, int left, int right, int row) {
        // White adds 0 and black 255 for a pixel, so the sum tells how much of a letter lies in
        // the row. Columns are clamped to the picture; the row is not, and the caller must keep it
        // inside.
        int ink = 0;
        for (int x = std::max(0, left); x < std::min(right, img.width()); ++x)
            ink += 255 - qGray(img.pixel(x, row));
        return ink;
    };
    QMap<int, int> rowsAbove;   // rows above the box with ink to show, by zoom in per cent
    withForm([&](TFormTisk &f) {
        ReportWindows::ModalHook = [&](QDialog &d) {
            TFormNahledSestavy &preview = shownWithZoomFocused(d);
            const report::PlacedObject *title = nullptr;
            for (const report::PlacedObject &o : preview.View->report()->page(0).objects)
                if (o.object->name == "HodnotaNazev" && o.text == "Čas")
                    title = &o;
            // ASSERT macros need a function returning void and this lambda returns int, so the
            // failure is recorded and the hook left by hand.
            if (!title) {
                ADD_FAILURE() << "the film is on the first page";
                return int(QDialog::Rejected);
            }
            const auto check = [&] {
                QApplication::processEvents();   // the view takes the new page size
                const int percent = qRound(preview.View->zoom() * 100);
                // Adding 0 creates the entry even if no row has ink above the box, so the keys
                // list the zooms that were really shown.
                rowsAbove[percent] += 0;
                const QImage shown = preview.View->widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                // The page is the white area in the middle of the darker view.
                int ox = 0, oy = 0;
                // Walks in from the left along the middle row, then down the middle column, to the
                // first white pixel. The two counts are the page's corner in the grabbed picture.
                while (ox < shown.width() && shown.pixel(ox, shown.height() / 2) != qRgb(255, 255, 255))
                    ++ox;
                while (oy < shown.height() && shown.pixel(shown.width() / 2, oy) != qRgb(255, 255, 255))
                    ++oy;
                // Report coordinates are in millimetres. At 100 % the page has 96 dots per inch,
                // so 96 / 25.4 gives about 3.78 pixels per millimetre; at 25 % it is 24 dots and
                // about 0.94.
                const double px = int(96 * preview.View->zoom()) / 25.4;
                const QRectF box(ox + title->rect.x() * px, oy + title->rect.y() * px, title->rect.width() * px,
                                 title->rect.height() * px);
                // The same text at the same height within a pixel, with nothing cutting it.
                const int lead = 8, top = int(std::floor(box.top()));
                QImage free(int(box.width()) + 1, int(box.height()) + 2 * lead, QImage::Format_RGB32);
                // Font sizes in points follow the picture's resolution, so it must equal that of
                // the zoom: 96 dots per inch become 3780 dots per metre. Without this the
                // reference letters would have another size.
                free.setDotsPerMeterX(qRound(int(96 * preview.View->zoom()) / 0.0254));
                free.setDotsPerMeterY(free.dotsPerMeterX());
                free.fill(Qt::white);
                {
                    QPainter p(&free);
                    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
                    QFont font(title->object->fontFamily);
                    font.setPointSizeF(title->object->fontSize);
                    font.setBold(title->object->bold);
                    p.setFont(font);
                    p.drawText(QRectF(0, lead + box.top() - top, box.width(), box.height()), Qt::AlignLeft | Qt::AlignTop,
                               title->text);
                }
                // Up to the pixel row the box's top edge runs through.
                for (int row = 0; row <= lead; ++row) {
                    const int expected = rowInk(free, 0, free.width(), row);
                    // Rows with hardly any ink are skipped: faint edge smoothing says nothing
                    // about a cut accent.
                    if (expected < 100)
                        continue;
                    // The comparison adds 1 for rows 0 to 7, which lie above the box. Row 8 holds
                    // the box's top edge: it is compared, but not counted as ink above.
                    rowsAbove[percent] += row < lead;
                    // Three quarters is enough, because smoothing may differ slightly between the
                    // two drawings. Where 400 is expected, 300 passes, while a cut row has next to
                    // nothing.
                    EXPECT_GE(rowInk(shown, int(box.left()), int(box.right()) + 1, top - lead + row), expected * 3 / 4)
                        << "zoom " << percent << " %, " << lead - row << " pixel rows above the box's top";
                }
            };
            check();   // as it opens
            // Home selects the first zoom. The loop then checks before it presses Down, so it
            // covers the whole list, and the last Down has no further entry to reach.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            for (int seen = 0; seen < preview.ComboBoxZvetseni->count(); ++seen) {
                check();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            }
            preview.reject();
            return int(QDialog::Rejected);
        };
        f.ButtonTiskClick();
    });
    // QMap returns its keys in ascending order, so the order in which the zooms were visited does
    // not matter here.
    EXPECT_EQ(rowsAbove.keys(), QList<int>({25, 50, 75, 100, 125, 150, 200})) << "each zoom was shown";
    // Guards against an empty test: with no ink expected above the box, the row comparisons would
    // have been skipped and everything would pass.
    EXPECT_GT(rowsAbove.value(100), 0) << "at 100 %, where the preview opens, the caron rises above the box";
}

// A whole report is prepared and saved with its progress in sight: Cancel stops either and
// leaves nothing behind, and a finished save says where the file is.
TEST_F(PrintForm, PreparingAndSavingShowTheirProgressAndCancelStopsThem)
{
    films(200);
    Nastaveni.TiskZobrazitNahled = true;
    withForm([&](TFormTisk &f) {
        TaskDialogRecorder rec;
        // Cancel pressed as soon as a progress window with its Cancel is up.
        QStringList cancelled;
        // Declared after `cancelled`, so the timer is destroyed before the list its handler writes
        // to. It can fire only when the code under test processes events, which is also what lets
        // a user press Cancel.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *status = f.findChild<TFormStatus *>(); status && status->isVisible()
                && status->ButtonStorno->isVisible() && status->ButtonStorno->isEnabled()) {
                // While the report is being prepared the print button must be disabled, so that a
                // second print can't start inside the first.
                EXPECT_FALSE(f.ButtonTisk->isEnabled());
                cancelled << status->LabelStatus->text();
                status->ButtonStorno->click();
            }
            // The save's progress window is looked up among the top-level widgets, not under the
            // form. Skipping windows already cancelled keeps one window from being recorded twice.
            for (auto *save : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QProgressDialog *>(save); d && d->isVisible() && !d->wasCanceled()) {
                    cancelled << d->labelText();
                    EXPECT_GE(d->width(), DialogHelpers::widthForTitle(d, d->windowTitle())) << "the title is cut";
                    d->cancel();
                }
        });
        int previews = 0;
        const QString pdf = user.path("long.pdf");
        ReportWindows::ModalHook = [&](QDialog &d) {
            ++previews;
            auto &preview = dynamic_cast<TFormNahledSestavy &>(d);
            // The first save runs with the timer on and is cancelled: no file and no message may
            // remain. The second runs with the timer stopped and has to finish under the same
            // path.
            watch.start(1);
            EXPECT_FALSE(preview.ulozitPdf(pdf));
            watch.stop();
            EXPECT_FALSE(QFileInfo::exists(pdf));
            EXPECT_TRUE(rec.seen.isEmpty());
            EXPECT_TRUE(preview.ulozitPdf(pdf));
            return int(QDialog::Rejected);
        };
        // First print: the timer cancels the preparation, so the preview hook must not run and
        // `previews` stays 0.
        watch.start(1);
        f.ButtonTiskClick();
        watch.stop();
        EXPECT_EQ(cancelled, QStringList{Texty::text(u"FORMNAHLEDSESTAVY", u"sPripravujiSestavu")});
        EXPECT_EQ(previews, 0);
        // The progress window has to be destroyed, not just hidden, or the form would gather one
        // with each print.
        EXPECT_EQ(f.findChild<TFormStatus *>(), nullptr);
        EXPECT_TRUE(f.ButtonTisk->isEnabled() && f.ListBoxReport->isEnabled());
        EXPECT_EQ(f.frxPreview1->pageCount(), 1) << "the one-page preview is back";

        // Second print: the timer is off, so preparation finishes and the preview hook runs its
        // two saves.
        f.ButtonTiskClick();
        EXPECT_EQ(previews, 1);
        // Entry 0 is the cancelled preparation, entry 1 the cancelled save.
        EXPECT_EQ(cancelled.value(1), Texty::text(u"FORMNAHLEDSESTAVY", u"sUkladamPdf"));
        // Two saves but one message: only the finished one reports where the file is.
        ASSERT_EQ(rec.seen.size(), 1);
        EXPECT_EQ(rec.seen[0].text, Texty::text(u"FORMNAHLEDSESTAVY", u"sPdfUlozeno") + "\n" + pdf);
        QProcess p;
        p.start(QStandardPaths::findExecutable("pdftotext"), {pdf, "-"});
        p.waitForFinished(30000);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("Extra 200"));
    });
}

TEST_F(PrintForm, CoverModePrintsTheOneRecordAndGivesTheCurrentOneBack)
{
    // A second film of the same title: narrowing by title would print both.
    CatalogueFixture::exec(cat.path, {"INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Priznak) VALUES ('Kolja', 9, '0')"});
    // The insert went past the open list, which must hold both films of this title before the
    // record is chosen.
    reopen(DM->ADOQueryDatabaze, Seznam::Filmy);
    db::Query &q = DM->ADOQueryDatabaze;
    ASSERT_TRUE(q.Locate("Cislo_disku", 2));
    // The row's id is what tells the two films apart, so it is remembered to check both the
    // printed record and the one restored afterwards.
    const qint64 id = q.FieldByName("Id_radku").AsLargeInt();
    QImage red(30, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    withForm(
        [&](TFormTisk &f) {
            EXPECT_EQ(f.ListBoxReport->count(), 1);
            EXPECT_EQ(f.idObalu(), id);
            // While the form is open the films list itself is narrowed to the one record; the
            // checks after withForm expect the full query and the same current row back.
            EXPECT_EQ(q.RecordCount(), 1);
            const report::PreparedReport &p = f.frxReport1.prepared();
            ASSERT_EQ(p.pageCount(), 1);
            EXPECT_EQ(texts(p, 0, "HodnotaNazev"), QStringList{"Kolja"});
            const report::PlacedObject *pic = object(p, 0, "Picture1");
            ASSERT_TRUE(pic);
            EXPECT_EQ(pic->picture.pixelColor(5, 5), QColor(Qt::red));
        },
        red);
    EXPECT_EQ(q.SQL(), SestavitDotaz(Seznam::Filmy));
    EXPECT_EQ(q.RecordCount(), CatalogueFixture::Films + 1);
    EXPECT_EQ(q.FieldByName("Id_radku").AsLargeInt(), id);
}

// The cover viewer's print button hands the picture it shows, edits included, to the print form.
TEST_F(PrintForm, TheViewersPrintButtonPrintsItsPictureInCoverMode)
{
    db::Query &q = DM->ADOQueryDatabaze;
    ASSERT_TRUE(q.Locate("Cislo_disku", 2));
    const qint64 id = q.FieldByName("Id_radku").AsLargeInt();
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // One pixel of another colour marks the corner, so that the turn can be told from its mirror
    // image or from the opposite turn.
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    TFormNahled viewer(nullptr);
    viewer.Preloz();
    // A picture of two colours fits a GIF palette without loss, which allows exact colour
    // comparisons later.
    viewer.NastavitObrazek(UlozitObrazek(picture, DruhObrazku::Gif));
    viewer.show();
    viewer.aOtocitPExecute();   // turned right: 30 x 40, the red pixel at the top right

    int opened = 0;
    // withForm opens the form itself; here the viewer's button has to do it, so the test sets its
    // own hook and counts the openings.
    SpusteniDialogu::TestHook = [&](QDialog &d) {
        auto &f = static_cast<TFormTisk &>(d);
        ++opened;
        EXPECT_EQ(f.parentWidget(), &viewer);
        f.show();
        EXPECT_TRUE(Tisk::TiskObalu);
        EXPECT_EQ(f.idObalu(), id);
        EXPECT_EQ(q.RecordCount(), 1);
        const report::PreparedReport &p = f.frxReport1.prepared();
        EXPECT_EQ(p.pageCount(), 1);
        const report::PlacedObject *pic = object(p, 0, "Picture1");
        // The hook returns int, so ASSERT is not available; the condition is repeated in an if to
        // keep the pixel reads away from a null or wrongly sized picture.
        EXPECT_TRUE(pic && pic->picture.size() == QSize(30, 40));
        if (pic && pic->picture.size() == QSize(30, 40)) {
            // Turning right sends (x, y) to (height - 1 - y, x). With a height of 30 the marked
            // pixel (0, 0) lands on (29, 0).
            EXPECT_EQ(pic->picture.pixelColor(29, 0), QColor(Qt::red));
            EXPECT_EQ(pic->picture.pixelColor(0, 0), QColor(Qt::blue));
        }
        f.close();
        return int(QDialog::Rejected);
    };
    QWidget *button = viewer.tbFormNahled->widgetForAction(viewer.aTisk);
    ASSERT_TRUE(button);
    ASSERT_TRUE(viewer.aTisk->isEnabled());
    // The click reaches the action through the toolbar button, and the hook runs within this call,
    // so `opened` can be checked at once.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(q.RecordCount(), CatalogueFixture::Films);
    EXPECT_EQ(q.FieldByName("Id_radku").AsLargeInt(), id);

    // An empty viewer offers nothing to print.
    viewer.NastavitObrazek(std::nullopt);
    EXPECT_FALSE(viewer.aTisk->isEnabled());
    viewer.close();
}

TEST_F(PrintForm, CoversCaptionsAndRatingsAreFilledByObjectName)
{
    // Covers: a file with an upper-case extension, a stored cover, none at all.
    const QString file = user.path("Pictures/Cover.JPG");
    QDir().mkpath(QFileInfo(file).absolutePath());
    QImage blue(20, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(file, "JPEG"));
    CatalogueFixture::exec(cat.path, {QStringLiteral("UPDATE Seznam SET Obal_umisteni = '%1' WHERE Cislo_disku = 3").arg(file)});
    reopen(DM->ADOQueryDatabaze, Seznam::Filmy);
    // Set before the form opens but not used until the box for it is ticked: the film without a
    // cover must first give no picture.
    Nastaveni.UniverzalniObal = Program::AdresarProgramu + "Img/nopic.png";
    withForm([&](TFormTisk &f) {
        // The objects are made by hand and passed straight to the form's handler, so one name can
        // be tried on several records without a template for each.
        report::ReportObject picture;
        picture.kind = report::ObjectKind::Picture;
        picture.name = "Picture1";
        // Moves to the film, runs the handler and returns the picture. The 1 x 1 start picture
        // makes an empty result meaningful, since it isn't what went in.
        auto fill = [&](int disc) {
            EXPECT_TRUE(DM->ADOQueryDatabaze.Locate("Cislo_disku", disc));
            report::ObjectInstance o{picture, {}, QImage(1, 1, QImage::Format_RGB32), {}};
            f.frxReport1BeforePrint(o);
            return o.resolvedPicture();
        };
        // JPEG is lossy, so the blue may be off by up to 7.
        EXPECT_LT(qAbs(fill(3).pixelColor(10, 15).blue() - 255), 8);
        EXPECT_EQ(fill(2).size(), CatalogueFixture::sampleCover().size());
        EXPECT_TRUE(fill(1).isNull());
        f.CheckBoxPouzitUniverzalniObal->setChecked(true);
        EXPECT_EQ(fill(1).size(), QImage(Nastaveni.UniverzalniObal).size());

        // `fill` captures `picture` by reference, so from here on it asks for the rating picture
        // instead of the cover.
        picture.name = "PictureVlastniHodnoceni";
        const QImage own(8, 8, QImage::Format_RGB32);
        EXPECT_EQ(fill(1).size(), QImage(Program::AdresarProgramu + "Img/5.png").size());   // rating "5"
        {
            EXPECT_TRUE(DM->ADOQueryDatabaze.Locate("Cislo_disku", 2));   // "hodně": the template's own stays
            report::ObjectInstance o{picture, {}, own, {}};
            f.frxReport1BeforePrint(o);
            EXPECT_EQ(o.picture.size(), own.size());
        }
        // A text object never takes a picture's name as a picture.
        report::ReportObject text;
        text.name = "Picture1";
        report::ObjectInstance t{text, "kept", {}, {}};
        f.frxReport1BeforePrint(t);
        EXPECT_EQ(t.text, "kept");
        EXPECT_TRUE(t.picture.isNull());
    });

    // Captions: the branch's own grid first, then the later grid wins.
    Nastaveni.VlastniPole1 = "Shelf";
    Nastaveni.VlastniPole1Knihy = "Box";
    using M = GridColors::Mrizka;
    // A numbered name such as Nazev_filmu_3 takes the caption of Nazev_filmu, yet Nazev_filmu_5
    // and an unknown name get an empty one. The same name can also differ by branch: Jmeno comes
    // from the reservations grid for films and from the loans grid for revenue. The table is built
    // after the two settings, as some captions depend on them.
    const struct {
        const char *name;
        Tisk::Vetev branch;
        QString caption;
    } cases[] = {
        {"Vlastni_pole_1", Tisk::Vetev::Filmy, "Shelf"},
        {"Vlastni_pole_1_2", Tisk::Vetev::Knihy, "Box"},
        {"Vlastni_pole_1", Tisk::Vetev::Trzba, "Box"},
        {"Datum_vlozeni", Tisk::Vetev::Filmy, gridCaption(M::Filmy, "DBGridDatabaze", "Datum_vlozeni")},
        {"Nazev_filmu_3", Tisk::Vetev::Filmy, gridCaption(M::Filmy, "DBGridDatabaze", "Nazev_filmu")},
        {"Jmeno", Tisk::Vetev::Filmy, gridCaption(M::Rezervace, "DBGridRezervace", "Jmeno")},
        {"Jmeno", Tisk::Vetev::Trzba, gridCaption(M::Pujceni, "DBGridPujceni", "Jmeno")},
        {"Nazev_filmu_5", Tisk::Vetev::Filmy, QString()},
        {"Neznamy", Tisk::Vetev::Filmy, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tisk::TitulekObjektu(c.name, c.branch), c.caption) << c.name;
}

TEST_F(PrintForm, RevenuePrintSumsThePeriodAndGivesTheLoansListBack)
{
    // Dates are written month first. The period chosen below is 1 to 17 March, so the rows of 30,
    // 20 and 100 count and make 150, while the 1000 of 18 March stays out. The row on the 17th
    // shows that the last day belongs to the period.
    CatalogueFixture::exec(cat.path, {"DELETE FROM Pujceni",
                                      "INSERT INTO Pujceni (Datum_pujceni, Jmeno, Trzba) VALUES (#3/2/2015#, 'Jan', 30)",
                                      "INSERT INTO Pujceni (Datum_pujceni, Jmeno, Trzba) VALUES (#3/5/2015#, 'Eva', 20)",
                                      "INSERT INTO Pujceni (Datum_pujceni, Jmeno, Typ_media, Trzba) VALUES (#3/17/2015#, 'Eva', 'Registrace', 100)",
                                      "INSERT INTO Pujceni (Datum_pujceni, Jmeno, Trzba) VALUES (#3/18/2015#, 'Ota', 1000)"});
    // The loans were replaced in the database, so the open list has to be read again.
    reopen(DM->ADOQueryPujceni, Seznam::Pujceni);
    TFormTrzba trzba;
    trzba.Preloz();
    trzba.show();
    trzba.MonthCalendarOd->setSelectedDate(QDate(2015, 3, 1));
    trzba.MonthCalendarDo->setSelectedDate(QDate(2015, 3, 17));
    bool ran = false;
    SpusteniDialogu::TestHook = [&](QDialog &d) {
        auto &f = static_cast<TFormTisk &>(d);
        f.show();
        EXPECT_EQ(f.vetev(), Tisk::Vetev::Trzba);
        EXPECT_EQ(f.ListBoxReport->count(), 1);
        EXPECT_EQ(f.ListBoxReport->item(0)->text(), QString::fromUtf8("Výpůjčky"));
        const report::PreparedReport &p = f.frxReport1.prepared();
        EXPECT_EQ(p.pageCount(), 1);
        // The page count is checked again because a failed EXPECT does not stop the hook, and
        // reading page 0 of an empty report must be avoided.
        if (p.pageCount() == 1) {
            EXPECT_EQ(texts(p, 0, "HodnotaJmeno"), (QStringList{"Jan", "Eva", "Eva"}));
            EXPECT_EQ(texts(p, 0, "Celkem"), QStringList{"150"});
            EXPECT_EQ(texts(p, 0, "Trzba_2"), QStringList{gridCaption(GridColors::Mrizka::Pujceni, "DBGridPujceni", "Trzba")});
        }
        f.close();
        ran = true;
        return 0;
    };
    trzba.ButtonTisk->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(DM->ADOQueryPujceni.SQL(), SestavitDotaz(Seznam::Pujceni));
    // All four loans are back, the one outside the period included, so the narrowing did not
    // outlive the print.
    EXPECT_EQ(DM->ADOQueryPujceni.RecordCount(), 4);
    trzba.close();
    // Closing the revenue window has to end its mode as well, or the next print would still take
    // the loans branch.
    EXPECT_EQ(Tisk::AktualniVetev(), Tisk::Vetev::Filmy);
}

TEST_F(PrintForm, DesignerSavesIntoTheUsersFolderAndThePreviewFollows)
{
    const QString shipped = Program::AdresarProgramu + "Report/movie/Films with covers.fr3";
    // The shipped file's bytes are kept so that it can be shown at the end that saving went
    // elsewhere.
    const QByteArray before = [&] {
        QFile f(shipped);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    TaskDialogRecorder rec;
    withForm([&](TFormTisk &f) {
        ReportWindows::ModalHook = [&](QDialog &d) {
            auto &designer = dynamic_cast<TFormNavrhSestavy &>(d);
            // Named as the list names it, in the user's language.
            EXPECT_EQ(designer.windowTitle(), Texty::text(u"FORMNAVRHSESTAVY", u"FormNavrhSestavy") + " - "
                                                  + Texty::str(u"sSablonaFilmySObaly"));
            QString text = designer.MemoSablona->toPlainText();
            // An unfinished tag makes the template unreadable. Saving must be refused, and no file
            // may appear in the user's folder.
            designer.MemoSablona->setPlainText(text + "<broken");
            EXPECT_FALSE(designer.ButtonUlozitClick());
            EXPECT_FALSE(QFileInfo::exists(Program::KorenDat + "Report/movie/Films with covers.fr3"));
            // Puts one new text into the title band. The search needs the band's tag exactly as
            // the shipped template writes it; otherwise nothing is replaced and the check for
            // "Shop" below fails.
            text.replace("<band type=\"title\" height=\"22\">",
                         "<band type=\"title\" height=\"22\">\n    <text name=\"Shop\" x=\"0\" y=\"17\" width=\"80\" height=\"5\">MY SHOP</text>");
            designer.MemoSablona->setPlainText(text);
            EXPECT_TRUE(designer.ButtonZkontrolovatClick());
            EXPECT_TRUE(designer.ButtonUlozitClick());
            designer.reject();
            return 0;
        };
        f.ButtonUpravitClick();
        // The form must read the template again after the designer closes, now from the user's
        // folder.
        EXPECT_EQ(texts(f.frxReport1.prepared(), 0, "Shop"), QStringList{"MY SHOP"});
    });
    EXPECT_TRUE(rec.seen.size() >= 2);   // the broken template's error, the check's notice
    QFile f(shipped);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the program folder is never written";
    // Once the user has a file of the same name, the path lookup gives it instead of the shipped
    // one.
    EXPECT_EQ(Tisk::CestaSablony("Report/movie/", "Films with covers.fr3"),
              Program::KorenDat + "Report/movie/Films with covers.fr3");
}

// The editor shows each shipped template's text objects as printing fills them, in Czech:
// what it shows is what page 1 prints, and opening alone leaves nothing to save.
TEST_F(PrintForm, DesignerShowsTheCaptionsThePrintShows)
{
    withForm([&](TFormTisk &f) {
        ASSERT_GE(f.ListBoxReport->count(), 1);
        for (int i = 0; i < f.ListBoxReport->count(); ++i) {
            f.ListBoxReport->setCurrentRow(i);
            // Called directly because setCurrentRow sends no signal when the row is already
            // current, as the first one is when the form opens.
            f.ListBoxReportClick();
            const report::PreparedReport &tisk = f.frxReport1.prepared();
            ASSERT_GE(tisk.pageCount(), 1);
            int porovnano = 0;
            bool otevreno = false;
            // Set anew for each template, since it captures variables that live for one pass of
            // the loop only.
            ReportWindows::ModalHook = [&](QDialog &d) {
                auto &navrh = dynamic_cast<TFormNavrhSestavy &>(d);
                otevreno = true;
                EXPECT_FALSE(navrh.MemoSablona->document()->isModified());
                const report::Template t = report::parseTemplate(navrh.MemoSablona->toPlainText().toUtf8());
                for (const report::Band &b : t.bands)
                    for (const report::ReportObject &o : b.objects) {
                        // Texts with a bracket hold fields whose value depends on the record, and
                        // an object missing from page 1 has nothing to compare with; both are
                        // skipped, as are pictures and other kinds.
                        const QStringList vytisteno = texts(tisk, 0, o.name);
                        if (o.kind != report::ObjectKind::Text || o.text.contains('[') || vytisteno.isEmpty())
                            continue;
                        EXPECT_EQ(o.text, vytisteno.first()) << o.name.toStdString();
                        ++porovnano;
                    }
                return 0;
            };
            f.ButtonUpravitClick();
            EXPECT_TRUE(otevreno);
            // Without a minimum, a template whose objects were all skipped would pass with nothing
            // compared.
            EXPECT_GT(porovnano, 3) << f.ListBoxReport->item(i)->text().toStdString();
        }
    });
    // The films list's captions by name, none left in English.
    ReportWindows::ModalHook = nullptr;
    // The designer is built directly, without the form, to show that its captions come from the
    // function passed in.
    TFormNavrhSestavy navrh(Program::AdresarProgramu + "Report/movie/Films with covers.fr3", user.path("x.fr3"), nullptr,
                            [](const QString &jmeno) { return Tisk::TextObjektu(jmeno, Tisk::Vetev::Filmy); });
    const QString text = navrh.MemoSablona->toPlainText();
    EXPECT_TRUE(text.contains(">" + gridCaption(GridColors::Mrizka::Filmy, "DBGridDatabaze", "Rezie") + "</text>"));
    EXPECT_TRUE(text.contains(">" + Texty::str(u"sSeznamFilmu") + "</text>"));
    // The angle brackets tie the match to a whole caption, so the same word inside an object's
    // name or a longer text does not count.
    for (const char *anglicky : {">Director<", ">Genre<", ">Film list<", ">Title<"})
        EXPECT_FALSE(text.contains(anglicky)) << anglicky;
}

TEST_F(PrintForm, NothingHappensWithoutACatalogue)
{
    // With the catalogue closed the form still opens, but it stays empty and both buttons have to
    // return without doing anything.
    cat.close();
    withForm([&](TFormTisk &f) {
        EXPECT_EQ(f.ListBoxReport->count(), 0);
        EXPECT_EQ(f.frxPreview1->pageCount(), 0);
        f.ButtonTiskClick();
        f.ButtonUpravitClick();
    });
}

// Pictures for a look by eye (TABULON_SCREENSHOTS=folder): the form on the films list and in
// cover mode, and page 1 of each as the PDF gives it (through pdftoppm).
TEST_F(PrintForm, Pictures)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    films(12);
    const auto save = [&](TFormTisk &f, const QString &name) {
        f.resize(900, 620);
        // The new size takes effect through the event loop, so the events are processed before the
        // form is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(f.grab().save(folder + "/" + name + "_form.png"));
        const QString pdf = user.path(name + ".pdf");
        f.frxReport1.prepared().exportPdf(pdf);
        QProcess p;
        // Renders page 1 only, at 70 dots per inch; -singlefile keeps the page number out of the
        // file name.
        p.start(QStandardPaths::findExecutable("pdftoppm"),
                {"-png", "-r", "70", "-f", "1", "-l", "1", "-singlefile", pdf, folder + "/" + name + "_page1"});
        EXPECT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0);
    };
    withForm([&](TFormTisk &f) { save(f, "films"); });
    // Cover mode prints the current record, so the film with a known disc number is made current
    // first.
    ASSERT_TRUE(DM->ADOQueryDatabaze.Locate("Cislo_disku", 2));
    withForm([&](TFormTisk &f) { save(f, "cover"); }, CatalogueFixture::sampleCover());
    cat.window.zalozky = {Zalozka::Knihy};
    withForm([&](TFormTisk &f) { save(f, "books"); });
    withForm([&](TFormTisk &f) { save(f, "book_cover"); }, CatalogueFixture::sampleCover());
    // Comes last because the revenue mode overrides the open tab and stays on until TearDown
    // clears it.
    Trzba::RezimTrzby = true;
    withForm([&](TFormTisk &f) { save(f, "loans"); });
}
