/*
 * Drives the main window through its life for a temporary user: first start, opening and failing
 * to open a catalogue, closing and exit, then its texts, commands, views, preview dock, thumbnails
 * and news window. A typical test creates a catalogue, writes the setting that names it, resets
 * the global Nastaveni, and then runs FormCreate, show and close in that order. The fixture owns
 * the data module and a hook that records and answers task dialogs, so no such box blocks a run.
 * DM, Databaze, Nastaveni and the loaded texts are process-wide, so a test that changes the
 * language or sets a hook puts it back at its end. Checks that depend on what a process has loaded
 * or on its display run in a helper process, whose printed lines are compared.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QToolBar>
#include <QWidgetAction>
#ifdef TABULON_HAVE_WEBENGINE
#endif
#include <gtest/gtest.h>

#include "PaintedTexts.h"
#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/HelperProcess.h"
#include "common/OwnDisplay.h"
#include "common/LocalSmtpServer.h"
#include "common/TestEnv.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "database/ZamekKatalogu.h"
#include "mainwindow/CheckPrevious.h"
#include "mainwindow/CommandRegister.h"
#include "mainwindow/GridNahledu.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uCalendar.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uVytvoritNovouDatabazi.h"
#include "platform/DateHelper.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/IniFile.h"
#include "platform/SystemHelpers.h"
#include "output/uInformovatONovinkach.h"
#include "platform/TaskDialog.h"
#include "platform/WebModul.h"
#include "platform/TextFile.h"
#include "mainwindow/WebPanes.h"
#include "settings/Nastaveni.h"
#include "settings/SmtpPassword.h"
#include "settings/uNastaveni.h"
#include "settings/uWizard.h"
#include "texts/Texty.h"

namespace {

// Sees every event of the program while it lives.
class EventSpy : public QObject {
public:
    explicit EventSpy(std::function<void(QObject *, QEvent *)> f) : m_f(std::move(f)) { qApp->installEventFilter(this); }
    ~EventSpy() override { qApp->removeEventFilter(this); }
    // Installed on the application object, so it runs before the receiver handles the event. A
    // callback that sees a Paint event therefore looks at the state just before that widget draws.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        m_f(o, e);
        // False passes the event on to its receiver. Returning true would swallow it, and the
        // window under test would neither paint nor show.
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_f;
};

// A fresh user (home, settings folder) for each test, the Czech language of the
// program folder, and the questions answered by the test.
struct MainForm : ::testing::Test, FreshUser {
    // The requests in the order they came. Tests index into it, so each reads the size with an
    // ASSERT or has just cleared the list before it relies on a position.
    QList<TaskDialogRequest> shown;
    // The default answer: OK to a box without buttons of its own, cancel to one that has them. A
    // test that wants a question to lead somewhere assigns its own function, which the hook looks
    // up at each call, so it can be changed between two steps of a test.
    std::function<int(const TaskDialogRequest &)> answer = [](const TaskDialogRequest &r) {
        return r.buttons.isEmpty() ? TaskOk : TaskCancel;
    };
    // Destroyed with the fixture's members, which go before its bases: the data module is gone
    // before FreshUser ends.
    std::unique_ptr<TDM> dm;

    void SetUp() override
    {
        dm = std::make_unique<TDM>();
        DM = dm.get();
        // The hook captures the fixture by pointer, so TearDown must clear it before the fixture
        // is destroyed.
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            // Recorded before it is answered, so a box that opens while the answer is being
            // carried out comes later in the list than the one that caused it.
            shown.append(r);
            return answer(r);
        });
    }
    void TearDown() override
    {
        TaskDialogTest::clearHook();
        DM = nullptr;
    }

    QStringList texts() const
    {
        QStringList t;
        for (const TaskDialogRequest &r : shown)
            t.append(r.text);
        return t;
    }
    // Shows the window and lets its show handler run.
    static void showAndSettle(TmainForm &form)
    {
        // FormCreate does not show the window. Some work hangs on the show itself, such as the
        // offer to open or create a catalogue, and it runs only once events are processed. The
        // second pass gives what the first one queued its turn too.
        form.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// Every caption the window takes from the text table, by control name.
QMap<QString, QString> captions(TmainForm &form)
{
    // A flat picture of the window's texts, made to be compared as a whole between two states.
    // Inserting under a name that is already there replaces the value, so objects that share a
    // name leave one entry, that of the last one visited.
    QMap<QString, QString> c;
    // Text and tooltip go into one value, so a change of either shows up. An action with no text
    // but a tooltip X gives "|X".
    for (QAction *a : form.findChildren<QAction *>())
        if (!a->objectName().isEmpty())
            c.insert(a->objectName(), a->text() + QLatin1Char('|') + a->toolTip());
    for (QMenu *m : form.findChildren<QMenu *>())
        c.insert(m->objectName(), m->title());
    for (QToolBar *t : form.findChildren<QToolBar *>())
        c.insert(t->objectName(), t->windowTitle());
    for (QDockWidget *d : form.findChildren<QDockWidget *>())
        c.insert(d->objectName(), d->windowTitle());
    for (QLabel *l : form.findChildren<QLabel *>())
        if (!l->objectName().isEmpty())
            c.insert(l->objectName(), l->text());
    // Tab captions are stored under the name of the page, not under its position, so the entry
    // stays with its page wherever the tab stands.
    for (QTabWidget *t : form.findChildren<QTabWidget *>())
        for (int i = 0; i < t->count(); ++i)
            c.insert(t->widget(i)->objectName(), t->tabText(i));
    // The items are followed by the current text after "@". A box that was refilled with the right
    // items but lost its selection thus still compares as different.
    for (QComboBox *b : {form.ComboBoxFiltrTabulka, form.ComboBoxFiltrPodminka}) {
        QStringList items;
        for (int i = 0; i < b->count(); ++i)
            items.append(b->itemText(i));
        c.insert(b->objectName(), items.join(QLatin1Char(',')) + QLatin1Char('@') + b->currentText());
    }
    // Column names are not unique among the window's objects, so they get the grid's name as a
    // prefix. Only the films grid is read here.
    for (int i = 0; i < form.Views->DBGridDatabaze->pocetSloupcu(); ++i)
        c.insert(QStringLiteral("DBGridDatabaze.") + form.Views->DBGridDatabaze->sloupec(i).jmeno,
                 form.Views->DBGridDatabaze->sloupec(i).titulek);
    return c;
}

}

// Two starts in one test. The first form lives in an inner scope so that it is closed and
// destroyed before the second is made; the second must then find the catalogue through the
// settings file alone.
TEST_F(MainForm, FirstStartOffersACatalogueAndTheNextStartOpensTheOneCreated)
{
    // No settings file: the defaults, then the offer; the answer creates a catalogue.
    answer = [](const TaskDialogRequest &r) {
        // The question is recognised by its text, so any other box falls through to the default
        // answer and cannot start the creation by mistake.
        if (r.text == Texty::str(u"sNeniOtevrenaDatabaze")) {
            // The new-catalogue dialog runs modally; press its create button once it is up.
            QTimer::singleShot(0, [] {
                // This runs inside the dialog's own event loop. The timer is queued before the
                // answer is returned, and it fires once that loop turns, when the dialog is the
                // active modal widget.
                auto *d = qobject_cast<TFormVytvoritNovouDatabazi *>(QApplication::activeModalWidget());
                ASSERT_NE(d, nullptr);
                d->ButtonVytvorit->click();
            });
            return 102;
        }
        return r.buttons.isEmpty() ? TaskOk : TaskCancel;
    };
    QString created;
    {
        TmainForm form;
        form.FormCreate();
        EXPECT_TRUE(form.windowTitle().startsWith(Texty::str(u"sTitulek") + QLatin1Char(' ')));
        EXPECT_EQ(form.windowTitle(), Texty::str(u"sTitulek") + QLatin1Char(' ') + Program::VerzeProgramu);
        EXPECT_EQ(Program::KorenDat, root.filePath(QStringLiteral("config/Vemdo/Tabulon/")));
        EXPECT_TRUE(QDir(Program::KorenDat).exists());
        EXPECT_TRUE(QDir(documents() + QStringLiteral("Data/Obrázky")).exists());
        // FormCreate alone asks nothing: the offer waits until the window is shown, which is why
        // the list is checked on both sides of showAndSettle.
        EXPECT_TRUE(shown.isEmpty());
        showAndSettle(form);
        ASSERT_GE(shown.size(), 1);
        const TaskDialogRequest &q = shown[0];
        EXPECT_EQ(q.title, Texty::str(u"sDotaz"));
        ASSERT_EQ(q.buttons.size(), 3);
        EXPECT_EQ(q.buttons[0].id, 100);
        EXPECT_EQ(q.buttons[2].caption, Texty::str(u"sZalozitNovouDatabazi"));
        EXPECT_EQ(q.defaultButton, 100);
        created = Databaze::CestaDatabaze;
        ASSERT_FALSE(created.isEmpty()) << texts().join(" / ").toStdString();
        EXPECT_TRUE(QFile::exists(created));
        EXPECT_TRUE(form.StatusBarLabelItemDatabaze->text().endsWith(created));
        form.close();
    }
    // Closing the window has released the catalogue, stored its path and closed the query. The
    // second start below needs all three.
    EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());
    EXPECT_EQ(IniFile(settingsFile()).ReadString(QStringLiteral("SETTINGS"), QStringLiteral("Databaze"), {}), created);
    EXPECT_FALSE(DM->ADOQueryDatabaze.Active());

    shown.clear();
    // Back to default settings in memory, as in a new process. Without this the second start could
    // take the path from what the first one left behind instead of reading it from the file.
    Nastaveni = NastaveniProgramu();
    TmainForm again;
    again.FormCreate();
    EXPECT_EQ(Databaze::CestaDatabaze, created);
    EXPECT_TRUE(DM->ADOQueryDatabaze.Active());
    showAndSettle(again);
    EXPECT_TRUE(shown.isEmpty()) << texts().join(" / ").toStdString();
    again.close();
}

// The wizard runs inside FormCreate, before the window is visible and before a settings file
// exists. The catalogue it creates must be the one the window keeps open, and a second start must
// not run the wizard again.
TEST_F(MainForm, AFirstStartRunsTheWizardWhoseCatalogueTheWindowThenOpens)
{
    const WizardTest::Hook before = WizardTest::hook();
    // The hook is set before the form exists but has to look at it, so it goes through a pointer
    // that is filled between construction and FormCreate.
    TmainForm *starting = nullptr;
    QString created;
    int runs = 0;
    // Takes the place of the user: it presses the buttons page by page and returns the dialog's
    // result. An assertion in here fails the test even though it is called from within the
    // program.
    WizardTest::setHook([&](TFormWizard &w) {
        ++runs;
        EXPECT_FALSE(starting->isVisible());
        EXPECT_FALSE(QFile::exists(settingsFile()));
        w.FormActivate();
        w.ButtonDalsi->click();   // the catalogue page with its defaults
        w.ButtonDalsi->click();   // creates and opens the catalogue
        // Read after the second press, because that step creates the catalogue. The tests after
        // FormCreate compare with this value to show that the window did not open some other one.
        created = Databaze::CestaDatabaze;
        w.EditJmeno->setText(QStringLiteral("Eva"));
        w.ButtonDalsi->click();   // finish
        return int(QDialog::Accepted);
    });
    {
        TmainForm form;
        starting = &form;
        form.FormCreate();
        EXPECT_EQ(runs, 1);
        ASSERT_FALSE(created.isEmpty()) << texts().join(" / ").toStdString();
        EXPECT_EQ(Databaze::CestaDatabaze, created);
        EXPECT_TRUE(DM->ADOQueryDatabaze.Active());
        showAndSettle(form);
        // Neither its own lock refused nor the open-or-create offer.
        EXPECT_TRUE(shown.isEmpty()) << texts().join(" / ").toStdString();
        EXPECT_TRUE(form.StatusBarLabelItemDatabaze->text().endsWith(created));
        form.close();
    }
    const IniFile ini(settingsFile());
    EXPECT_EQ(ini.ReadString(QStringLiteral("USER"), QStringLiteral("Jmeno"), {}), QStringLiteral("Eva"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SETTINGS"), QStringLiteral("Databaze"), {}), created);

    Nastaveni = NastaveniProgramu();
    TmainForm again;
    again.FormCreate();
    // Still 1: the second start went past the wizard, since the hook would have counted another
    // run.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Databaze::CestaDatabaze, created);
    again.close();
    // The hook holds references to locals of this test, so the former hook has to be back before
    // they go out of scope.
    WizardTest::setHook(before);
}

TEST_F(MainForm, ALastCatalogueThatCannotBeOpenedIsReportedAndForgotten)
{
    // The name ends like a catalogue's but the content is plain text, so the file is found and the
    // failure comes from opening it.
    const QString notACatalogue = root.filePath(QStringLiteral("home/Documents/nic.mdb"));
    QFile f(notACatalogue);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no catalogue");
    f.close();
    writeSetting(QStringLiteral("Databaze"), notACatalogue);
    TmainForm form;
    form.FormCreate();
    ASSERT_EQ(shown.size(), 1) << "the error comes before the window is shown";
    // The message is the language text, a line break, and then the reason. Only the fixed part is
    // compared, because the reason depends on the database layer.
    EXPECT_TRUE(shown[0].text.startsWith(Texty::str(u"sNepodariloSeOtevritDatabazi") + "\n"))
        << shown[0].text.toStdString();
    EXPECT_EQ(shown[0].title, Texty::str(u"sChyba"));
    EXPECT_EQ(shown[0].icon, TaskIcon::Error);
    EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());
    // The data folder is that file's folder.
    EXPECT_EQ(Program::AdresarDat, documents());

    // An answer other than the creating one (102): the window stays without a catalogue, and no
    // third box follows.
    answer = [](const TaskDialogRequest &r) { return r.buttons.isEmpty() ? TaskOk : 101; };
    showAndSettle(form);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, Texty::str(u"sNeniOtevrenaDatabaze"));
    form.close();
    // The default "x" tells an emptied key from a missing one. If exit had not written the key,
    // "x" would come back and the comparison would fail.
    EXPECT_EQ(IniFile(settingsFile()).ReadString(QStringLiteral("SETTINGS"), QStringLiteral("Databaze"), QStringLiteral("x")),
              QString());
}

// A catalogue of a version the program refuses: its own warning is the one box.
TEST_F(MainForm, ALastCatalogueOfARefusedVersionIsReportedOnce)
{
    const QString catalogue = documents() + QStringLiteral("Filmy.mdb");
    QDir().mkpath(documents());
    Databaze::AdresarObrazku = documents();
    ASSERT_TRUE(VytvoritDatabazi(catalogue));
    {
        // A connection of its own in a scope of its own, closed before the start opens the same
        // file. It replaces the stored version with one that the start refuses.
        db::Connection c;
        c.setConnectionString(catalogue);
        c.Open();
        c.Execute(QStringLiteral("UPDATE Nastaveni_DB SET Verze_programu = '4.2.4.0'"));
        c.Close();
    }
    writeSetting(QStringLiteral("Databaze"), catalogue);
    Nastaveni = NastaveniProgramu();
    TmainForm form;
    form.FormCreate();
    // Exactly one box: the version warning must not be followed by the general message about a
    // failed open.
    ASSERT_EQ(shown.size(), 1) << texts().join(" / ").toStdString();
    EXPECT_EQ(shown[0].text, Texty::str(u"sNeplatnaVerzeDatabaze"));
    EXPECT_EQ(shown[0].icon, TaskIcon::Warning);
    EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());
    form.close();
}

// The start's refusal says which program holds the catalogue.
TEST_F(MainForm, ALastCatalogueHeldByAnotherProgramNamesItsHolder)
{
    const QString catalogue = documents() + QStringLiteral("Filmy.mdb");
    QDir().mkpath(documents());
    Databaze::AdresarObrazku = documents();
    ASSERT_TRUE(VytvoritDatabazi(catalogue));
    writeSetting(QStringLiteral("Databaze"), catalogue);
    Nastaveni = NastaveniProgramu();
    // Held by this same process through a second lock object, which is why the message is expected
    // to carry this process's own number. It has to outlive FormCreate, or the catalogue would be
    // free again when the start reaches it.
    ZamekKatalogu other;
    ASSERT_TRUE(other.Zamknout(catalogue));
    TmainForm form;
    form.FormCreate();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(Texty::str(u"sNepodariloSeOtevritDatabazi")));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("PID %1").arg(QCoreApplication::applicationPid())))
        << shown[0].text.toStdString();
    form.close();
}

// There are two ways out of an open catalogue, the close command and a failed open of another
// file. Both must leave the same empty labels, so both go through one check.
TEST_F(MainForm, ClosingOrAFailedOpenEmptiesTheStatisticsAndTheStatusBar)
{
    const QString catalogue = documents() + QStringLiteral("Filmy.mdb");
    QDir().mkpath(documents());
    Databaze::AdresarObrazku = documents();
    ASSERT_TRUE(VytvoritDatabazi(catalogue));
    writeSetting(QStringLiteral("Databaze"), catalogue);
    Nastaveni = NastaveniProgramu();
    TmainForm form;
    form.FormCreate();
    ASSERT_EQ(Databaze::CestaDatabaze, catalogue);
    // Values are put in by hand so that there is something to remove. A label that was empty from
    // the start would pass the later check without proving anything.
    form.NastavitDatumSouboru(QStringLiteral("1.1.2030 10:00:00"));
    form.Label(QStringLiteral("LabelPocetFilmuNO"))->setText(QStringLiteral("7"));
    EXPECT_FALSE(form.Label(QStringLiteral("LabelDatabaze"))->text().isEmpty());
    EXPECT_FALSE(form.Label(QStringLiteral("LabelPosledniZalohaNO"))->text().isEmpty());
    EXPECT_TRUE(form.StatusBarLabelItemDatabaze->text().endsWith(catalogue));
    // The argument `when` appears in the failure text, as the same labels are checked after the
    // close and after the failed open.
    const auto expectEmpty = [&](const char *when) {
        for (const char *name : {"LabelDatabaze", "LabelDatum", "LabelPosledniZalohaNO", "LabelPocetFilmuNO",
                                 "LabelPocetZobrazenychUdajuNO"})
            EXPECT_TRUE(form.Label(QLatin1String(name))->text().isEmpty()) << when << " " << name;
        // The status bar may keep other words, so it is searched only for a catalogue's file name.
        EXPECT_FALSE(form.StatusBarLabelItemDatabaze->text().contains(QStringLiteral(".mdb"))) << when;
    };

    // 100 is given to a box with buttons and lets the close go on; the assertion after the trigger
    // checks that it did.
    answer = [](const TaskDialogRequest &r) { return r.buttons.isEmpty() ? TaskOk : 100; };
    form.aZavritDatabazi->trigger();
    ASSERT_TRUE(Databaze::CestaDatabaze.isEmpty());
    expectEmpty("closed");

    // Opened again, so that the failed open below starts from a filled window and not from the one
    // just emptied.
    ASSERT_TRUE(OtevritDatabazi(catalogue));
    EXPECT_TRUE(form.StatusBarLabelItemDatabaze->text().endsWith(catalogue));
    const QString broken = documents() + QStringLiteral("nic.mdb");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no catalogue");
    f.close();
    EXPECT_FALSE(OtevritDatabazi(broken));
    expectEmpty("failed open");
    form.close();
}

TEST_F(MainForm, AFailedOpenClearsThePreviewAndTheNotesOfTheCatalogueBefore)
{
    // Overrides the choice of a file, so that the open command can be triggered without a file
    // dialog waiting for a user. The test fills `soubor` just before the trigger.
    struct Okno : TmainForm {
        QString soubor;
        QString VybratSouborDatabaze() override { return soubor; }
    };
    const QString catalogue = documents() + QStringLiteral("Filmy.mdb");
    QDir().mkpath(documents());
    Databaze::AdresarObrazku = documents();
    ASSERT_TRUE(VytvoritDatabazi(catalogue));
    CatalogueFixture::exec(catalogue, {"INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES (\"Kolja\", 1)",
                                       "UPDATE Nastaveni_DB SET Poznamky = \"půjčit Janovi\""});
    writeSetting(QStringLiteral("Databaze"), catalogue);
    Nastaveni = NastaveniProgramu();
    Okno form;
    form.FormCreate();
    ASSERT_EQ(Databaze::CestaDatabaze, catalogue);
    // The card and the notes have to show the old catalogue first. These are ASSERTs because the
    // emptiness checked at the end means nothing without them.
    ASSERT_EQ(form.GridNahled->bunky().value(0).toString(), "Kolja");
    ASSERT_EQ(form.MemoPoznamky->toPlainText(), "půjčit Janovi");

    form.soubor = documents() + QStringLiteral("nic.mdb");
    QFile f(form.soubor);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is no catalogue");
    f.close();
    form.aOtevritDatabazi->trigger();
    ASSERT_TRUE(Databaze::CestaDatabaze.isEmpty());
    EXPECT_TRUE(form.GridNahled->bunky().isEmpty());
    // No book was put in, but the failed open has to leave both cards empty, not only that of the
    // films.
    EXPECT_TRUE(form.GridNahledKnihy->bunky().isEmpty());
    EXPECT_TRUE(form.MemoPoznamky->toPlainText().isEmpty());
    form.close();
}

TEST_F(MainForm, AMissingCatalogueFolderIsNotBroughtBackAtStart)
{
    // The last catalogue's folder is gone (an unplugged disk, a renamed folder).
    const QString gone = documents() + QStringLiteral("Odpojeno/");
    writeSetting(QStringLiteral("Databaze"), gone + QStringLiteral("Filmy.mdb"));
    TmainForm form;
    form.FormCreate();
    // The program still takes the missing folder as its data folder; it just does not create it.
    // Creating it could, for example, put an empty folder where a disk is normally mounted.
    EXPECT_EQ(Program::AdresarDat, gone);
    EXPECT_FALSE(QFileInfo::exists(gone));
    // The default data folder is made instead; an existing folder gets its sub-folders.
    EXPECT_TRUE(QDir(documents() + QStringLiteral("Data")).exists());
    form.close();
}

TEST_F(MainForm, ExitWritesStateRemovesTheWorkFolderAndCompactsWhenAsked)
{
    // Both settings go through the same steps on a file of their own. The run without compaction
    // is the control: it shows that closing as such leaves the size alone, so a smaller file in
    // the other run comes from compaction.
    for (const bool compact : {true, false}) {
        const QString catalogue = documents() + (compact ? QStringLiteral("A.mdb") : QStringLiteral("B.mdb"));
        Databaze::AdresarObrazku = documents();
        ASSERT_TRUE(VytvoritDatabazi(catalogue));
        // Rows deleted after they were written leave free pages that compaction returns.
        {
            Databaze::CestaDatabaze = catalogue;
            NacistDatabazi(Databaze::CestaDatabaze);
            db::Connection &c = DM->ADOConnectionDatabaze;
            c.Execute(QStringLiteral("CREATE TABLE Vypln (Id_radku COUNTER, Text MEMO)"));
            c.BeginTrans();
            // 200 rows of 2000 characters make 400,000 characters of text, enough for the dropped
            // table to leave a clear gap. One transaction around them saves a commit for each row.
            for (int i = 0; i < 200; ++i)
                c.Execute(QStringLiteral("INSERT INTO Vypln (Text) VALUES ('%1')").arg(QString(2000, QLatin1Char('x'))));
            c.CommitTrans();
            c.Execute(QStringLiteral("DROP TABLE Vypln"));
            UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
        }
        // Taken after the filling connection is closed and before the window starts, so the
        // window's own session is all that lies between the two sizes.
        const qint64 before = QFileInfo(catalogue).size();
        writeSetting(QStringLiteral("Databaze"), catalogue);
        writeSetting(QStringLiteral("OptimalizovatDatabaziPriVypnutiProgramu"), compact ? QStringLiteral("1") : QStringLiteral("0"));
        Nastaveni = NastaveniProgramu();
        TmainForm form;
        form.FormCreate();
        ASSERT_EQ(Databaze::CestaDatabaze, catalogue);
        showAndSettle(form);
        // Gives the exit something to remove. Without the folder the check below would pass even
        // if nothing were cleaned up.
        QDir().mkpath(Program::PracovniSlozka() + QStringLiteral("Card"));
        // The exit shows that it compacts (at once here: the small file takes no time).
        QStringList shownTexts;
        // The status window is gone again by the time close returns, so it is caught at its Show
        // event and its label is read at that moment.
        EventSpy spy([&](QObject *o, QEvent *e) {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("FormStatus"))
                shownTexts << o->findChild<QLabel *>(QStringLiteral("LabelStatus"))->text();
        });
        // A static of the class, shared by all windows of the process. It goes back to 300
        // straight after the close, so that later tests run with the delay.
        TmainForm::ZpozdeniKomprimaceMs = 0;
        form.close();
        TmainForm::ZpozdeniKomprimaceMs = 300;
        // The list is compared whole: the message must come once with compaction, and the status
        // window must not appear without it.
        EXPECT_EQ(shownTexts, compact ? QStringList{Texty::text(u"MAINFORM", u"sKomprimacePriUkonceni")} : QStringList());
        EXPECT_FALSE(QDir(Program::PracovniSlozka()).exists());
        EXPECT_TRUE(QFile::exists(catalogue));
        if (compact)
            EXPECT_LT(QFileInfo(catalogue).size(), before);
        else
            EXPECT_EQ(QFileInfo(catalogue).size(), before);
        const IniFile ini(settingsFile());
        EXPECT_EQ(ini.ReadString(QStringLiteral("SETTINGS"), QStringLiteral("Databaze"), {}), catalogue);
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("SETTINGS"), QStringLiteral("ZobrazitTabSheetFilmy")));
    }
}

// Once the window's close has done its work the program ends, whatever else is open or
// hidden: a window of its own, a box open over the window, a hidden box that refuses to close.
TEST_F(MainForm, TheProgramEndsOnceItsWindowHasClosedWhateverElseIsOpen)
{
    // The three situations that could hold the event loop: another visible window, a nested loop
    // of an open question, and a hidden box that refuses to close.
    enum Stav { JineOkno, OtevrenaOtazka, SkrytaOtazka };
    for (const Stav stav : {JineOkno, OtevrenaOtazka, SkrytaOtazka}) {
        SCOPED_TRACE(int(stav));
        TmainForm form;
        form.FormCreate();
        showAndSettle(form);
        // Ties the end of the program to this window's close. It is called after the window is up
        // and before the loop below starts.
        SpojitKonecSOknem(form, nullptr);
        QWidget jine;
        std::unique_ptr<QMessageBox> skryta;
        bool otazkaSkoncila = false;
        switch (stav) {
        case JineOkno: jine.show(); break;
        case OtevrenaOtazka:
            // Runs once the event loop turns and then stays in box.exec(), a loop nested in the
            // program's. The flag after it can be set only when that inner loop has been left.
            QTimer::singleShot(0, &form, [&] {
                QMessageBox box(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                                QMessageBox::Yes | QMessageBox::No, &form);
                box.exec();
                otazkaSkoncila = true;
            });
            break;
        case SkrytaOtazka:
            // Without an escape button a message box refuses every close.
            skryta = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("?"), QStringLiteral("?"),
                                                   QMessageBox::Yes | QMessageBox::YesToAll);
            skryta->show();
            QCoreApplication::processEvents();
            skryta->hide();
            break;
        }
        // Later than the question's zero timer, so in that case the box is already open when the
        // window closes.
        QTimer::singleShot(50, &form, [&] { form.close(); });
        bool zustal = false;
        QTimer hlidac;
        hlidac.setSingleShot(true);
        // Keeps a failure from hanging the test run: after ten seconds the loop is left with code
        // 1, and the flag names the cause. A proper end gives 0.
        QObject::connect(&hlidac, &QTimer::timeout, [&] {
            zustal = true;
            QCoreApplication::exit(1);
        });
        hlidac.start(10000);
        EXPECT_EQ(qApp->exec(), 0);
        EXPECT_FALSE(zustal) << "the program went on after its window had closed";
        EXPECT_TRUE(form.isHidden());
        // The end must also unwind the nested loop. The lambda holds references to locals of this
        // round, so it has to be finished before they go.
        if (stav == OtevrenaOtazka)
            EXPECT_TRUE(otazkaSkoncila);
    }
}

TEST_F(MainForm, TextsFollowTheirKeysAndExceptions)
{
    // One custom caption is set and its neighbour is left alone, so both the replacement and the
    // fallback can be checked below.
    writeSetting(QStringLiteral("VlastniPole2"), QStringLiteral("Moje pole"));
    TmainForm form;
    form.FormCreate();
    auto t = [](const char16_t *section, const char16_t *key) { return Texty::text(section, key); };
    EXPECT_EQ(form.aKonec->text(), t(u"AKCE", u"aKonec"));
    EXPECT_EQ(form.aKonec->toolTip(), t(u"AKCE", u"aKonec"));
    // A button that shows only a picture: its text is empty and the language text goes into the
    // tooltip.
    EXPECT_EQ(form.aUlozitFiltr->text(), QString());
    EXPECT_EQ(form.aUlozitFiltr->toolTip(), t(u"AKCE", u"aUlozitFiltr"));
    // Several controls take their text from a key that is not their own name: aTabulkaKnihy uses
    // aTabulka, mSmazatZaznam uses aSmazatZaznam, and tbSQLtext uses a key spelt tbSQLText. A
    // rename of a control or a key has to keep these exceptions in step.
    EXPECT_EQ(form.aTabulkaKnihy->text(), t(u"AKCE", u"aTabulka"));
    EXPECT_EQ(form.aSlideDesigner->text(), t(u"AKCE", u"aNavrhar"));
    EXPECT_EQ(form.mSmazatZaznam->title(), t(u"AKCE", u"aSmazatZaznam"));
    EXPECT_EQ(form.tbSoubor->windowTitle(), t(u"MENU", u"mSoubor"));
    EXPECT_EQ(form.tbmCiselniky->title(), t(u"MENU", u"mCiselniky"));
    EXPECT_EQ(form.tbSQLtext->text(), t(u"MAINFORM", u"tbSQLText"));
    EXPECT_EQ(form.mTabSheetPujceni->text(), t(u"MAINFORM", u"TabSheetPujceni"));
    EXPECT_EQ(form.mZobrazitNastrojovaLista.value(QStringLiteral("tbRozlozeni"))->text(), t(u"MAINFORM", u"tbRozlozeni"));
    EXPECT_EQ(form.mZobrazitPanel.value(QStringLiteral("dpPoznamky"))->text(), t(u"MAINFORM", u"dpPoznamky"));
    EXPECT_EQ(form.dpStatistika->windowTitle(), t(u"MAINFORM", u"dpStatistika"));
    EXPECT_EQ(form.Label(QStringLiteral("LabelPocetKnih"))->text(), t(u"DPSTATISTIKA", u"LabelPocetKnih"));
    QTabWidget *books = form.Views->TabControlKnihy;
    EXPECT_EQ(books->tabText(books->indexOf(form.Views->TabItemDatabazeKnihy)), t(u"MAINFORM", u"TabsheetDatabazeKnihy"));
    EXPECT_EQ(books->tabText(books->indexOf(form.Views->TabItemPrezentaceKnihy)), t(u"MAINFORM", u"TabSheetPrezentace"));
    // The code-list item always shows the language text, whatever the custom caption.
    EXPECT_EQ(form.findChild<QAction *>(QStringLiteral("mVlastniPole"))->text(), t(u"DBGRIDDATABAZE", u"Vlastni_pole_1"));
    ListGrid *films = form.Views->DBGridDatabaze;
    // Field 2 carries the caption from the settings, field 3 the language text. The menu item
    // checked above ignores the settings altogether.
    EXPECT_EQ(films->sloupec(films->indexSloupce(QStringLiteral("Vlastni_pole_2"))).titulek, QStringLiteral("Moje pole"));
    EXPECT_EQ(films->sloupec(films->indexSloupce(QStringLiteral("Vlastni_pole_3"))).titulek, t(u"DBGRIDDATABAZE", u"Vlastni_pole_3"));
    EXPECT_EQ(form.ComboBoxFiltrPodminka->count(), 8);
    EXPECT_EQ(form.ComboBoxFiltrPodminka->itemText(7), Texty::str(u"sJeMensi"));
    EXPECT_EQ(form.ComboBoxFiltrTabulka->itemText(5), t(u"MAINFORM", u"TabSheetKnihy"));
    // The search box: the films' titles without covers, showing the first sort field.
    EXPECT_EQ(form.tbHledejComboBoxPolozka->findText(t(u"DBGRIDDATABAZE", u"Obal")), -1);
    EXPECT_EQ(form.tbHledejComboBoxPolozka->currentText(), t(u"DBGRIDDATABAZE", u"Nazev_filmu"));
    form.close();
}

TEST_F(MainForm, WhatTheFirstScreenDoesNotShowIsBuiltAfterItsPaintOrWhenACommandNeedsIt)
{
    writeSetting(QStringLiteral("KontrolovatAktualizace"), QStringLiteral("0"));
    // The calendar is a global. It must be absent here, or the later check that the deferred build
    // creates it would find the old one.
    delete FormCalendar;   // one a former test left
    FormCalendar = nullptr;
    // QIcon has no comparison of its own, so two icons are compared by the pixels they give at 16
    // by 16.
    auto pictureOf = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
    QMap<QString, QString> atOnce;
    {
        // The reference: a window built completely in its constructor. Its captions are kept, and
        // the one built in two steps has to match them in full.
        TmainForm form;
        EXPECT_TRUE(form.StavbaDokoncena());
        form.FormCreate();
        showAndSettle(form);
        atOnce = captions(form);
        form.close();
    }
    {
        // A right click on a grid before the paint builds the menus and brings its own up.
        TmainForm form(nullptr, TmainForm::Stavba::PoVykresleni);
        form.FormCreate();
        // With PoVykresleni, FormCreate leaves the menus and the calendar unbuilt. They come after
        // the first paint, or earlier if a command needs them.
        EXPECT_FALSE(form.StavbaDokoncena());
        EXPECT_TRUE(form.PopupMenuMrizek.isEmpty());
        EXPECT_EQ(form.findChild<TFormCalendar *>(), nullptr);
        // The signal is emitted directly, which is what a right click on the grid leads to. The
        // window has not been shown, so the build can only come from this request.
        Q_EMIT form.Views->DBGridKontakty->customContextMenuRequested(QPoint(10, 10));
        EXPECT_TRUE(form.StavbaDokoncena());
        EXPECT_EQ(form.PopupMenuMrizek.size(), 5);
        QMenu *menu = form.PopupMenuMrizek.value(form.Views->DBGridKontakty);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isVisible());
        // An open popup takes the mouse and keyboard input of the program, so it is put away
        // before the window closes.
        menu->hide();
        form.close();
    }
    TmainForm form(nullptr, TmainForm::Stavba::PoVykresleni);
    form.FormCreate();
    form.show();
    // No fixed time for the first paint is assumed: events are processed until the build is done,
    // for at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.StavbaDokoncena(); }, 5000)) << "built after the first paint";
    QCoreApplication::processEvents();
    // Once up, the window is the one built at once: its texts, menus and pictures.
    EXPECT_EQ(captions(form), atOnce);
    EXPECT_EQ(pictureOf(form.aKonec->icon()), pictureOf(form.style()->standardIcon(QStyle::SP_DialogCloseButton)));
    EXPECT_EQ(pictureOf(form.aSmazatFiltr->icon()), pictureOf(form.style()->standardIcon(QStyle::SP_TrashIcon)));
    ASSERT_NE(FormCalendar, nullptr);
    EXPECT_EQ(FormCalendar->parent(), &form);
    EXPECT_EQ(FormCalendar->ButtonSmazatDatum->text(), Texty::str(u"sSmazatDatum"));
    QMenu *books = form.PopupMenuMrizek.value(form.Views->DBGridDatabazeKnihy);
    ASSERT_NE(books, nullptr);
    // The menu does not have copies of the commands but the window's own actions, so enabling an
    // action also changes the menu.
    EXPECT_TRUE(books->actions().contains(form.aNovaPolozka));
    Q_EMIT form.Views->DBGridDatabazeKnihy->customContextMenuRequested(QPoint(10, 10));
    EXPECT_TRUE(books->isVisible());
    books->hide();
    form.close();
}

namespace {

// A one-film catalogue in the user's documents, set as the one the program opens at its start.
bool OneFilmToStartWith(FreshUser &user)
{
    const QString catalogue = user.documents() + QStringLiteral("Filmy.mdb");
    // Set before the creation, as in the other tests that make a catalogue through
    // VytvoritDatabazi.
    Databaze::AdresarObrazku = user.documents();
    if (!VytvoritDatabazi(catalogue))
        return false;
    CatalogueFixture::exec(catalogue, {"INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES (\"Kolja\", 1)"});
    user.writeSetting(QStringLiteral("Databaze"), catalogue);
    user.writeSetting(QStringLiteral("KontrolovatAktualizace"), QStringLiteral("0"));
    // Makes the coming start read the file just written instead of settings left in memory.
    Nastaveni = NastaveniProgramu();
    return true;
}

// The start as the program makes it, on the display given: which widgets its first paint showed
// somewhere else than where they stay, and whether the work left for after that paint waited.
const HelperProcess::Register firstScreen("first-screen", [](const QStringList &) {
    // Runs in a process of its own without the test fixture, so it sets up the user and the data
    // module itself. Exit code 1 means that no catalogue could be made, 2 that the deferred work
    // was not done within ten seconds, and 0 that the line with the results was printed.
    FreshUser user;
    TDM dm;
    DM = &dm;
    if (!OneFilmToStartWith(user))
        return 1;
    TmainForm form(nullptr, TmainForm::Stavba::PoVykresleni);
    form.FormCreate();
    // For each widget, its rectangle in window coordinates at the moment of its first paint.
    // Window coordinates are used because a widget also moves when one of its parents does.
    QHash<QWidget *, QRect> firstPainted;
    bool laterBeforePaint = false;
    EventSpy spy([&](QObject *o, QEvent *e) {
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return;
        auto *w = static_cast<QWidget *>(o);
        if (w->window() != &form || firstPainted.contains(w))
            return;
        // Asked at the very first paint only, while the map is still empty. If the deferred build
        // were already finished by then, it would have delayed that paint.
        if (firstPainted.isEmpty())
            laterBeforePaint = form.StavbaDokoncena();
        firstPainted.insert(w, QRect(w->mapTo(&form, QPoint(0, 0)), w->size()));
    });
    form.showMaximized();
    if (!QTest::qWaitFor([&] { return form.StavbaDokoncena(); }, 10000))
        return 2;
    // Leaves time for late layout changes, so that the positions compared next are the lasting
    // ones.
    QTest::qWait(500);
    // A scroll area decides its bars a step after its content's size (Qt queues it), so its
    // viewport is left out.
    int moved = 0;
    // Counts the widgets that are still visible but stand or measure differently from their first
    // paint. Widgets hidden in the meantime are left out, as they have no lasting place to
    // compare.
    for (auto i = firstPainted.cbegin(); i != firstPainted.cend(); ++i)
        if (i.key()->isVisible() && !qobject_cast<QAbstractScrollArea *>(i.key()->parentWidget())
            && i.value() != QRect(i.key()->mapTo(&form, QPoint(0, 0)), i.key()->size()))
            ++moved;
    // A window laid out at once gives "painted=1 moved=0 later-before-paint=0". The first value
    // guards the second: with no paint seen at all, nothing could have moved either.
    HelperProcess::say(QStringLiteral("painted=%1 moved=%2 later-before-paint=%3")
                           .arg(firstPainted.size() > 0)
                           .arg(moved)
                           .arg(int(laterBeforePaint))
                           .toLatin1());
    form.close();
    DM = nullptr;
    return 0;
});

} // namespace

// Under a window manager, which maps the window a while after it is shown: the first paint
// shows the window laid out as it stays, and what the start leaves for later waits for it.
TEST(FirstScreen, TheFirstPaintShowsTheWindowAsLaidOutAndTheLaterWorkFollowsIt)
{
    OwnDisplay display;
    const std::optional<QString> x = display.start();
    // Either tool may be absent on a machine, so the test is skipped and does not fail. The window
    // manager is only started once the display has a name.
    if (!x || display.startWindowManager().isEmpty())
        GTEST_SKIP() << "no Xvfb or no window manager to start on it";
    // The child takes its environment when it is started. The two variables are changed just
    // around that line and put back at once, so this process keeps its own platform and display.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM"), was = qgetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", x->toLatin1());
    HelperProcess::Running helper("first-screen", {});
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("DISPLAY", was);
    EXPECT_EQ(helper.firstLine().toStdString(), "painted=1 moved=0 later-before-paint=0");
    EXPECT_EQ(helper.finish(), 0);
}

namespace {

// What of the web engine this process has loaded: its module, its libraries.
QByteArray webLoaded()
{
    // On Linux this file lists what is mapped into the process, loaded libraries included.
    // Searching it shows what is really in memory without calling into the module, which could
    // itself load it.
    const QString maps = TextFile::read(QStringLiteral("/proc/self/maps"));
    return "module=" + QByteArray::number(maps.contains(QLatin1String("/tabulon_web.so")))
           + " engine=" + QByteArray::number(maps.contains(QLatin1String("libQt6WebEngineCore")));
}

// Whether the download and mail library is loaded (it comes with the first transfer).
QByteArray curlLoaded()
{
    return "curl=" + QByteArray::number(TextFile::read(QStringLiteral("/proc/self/maps")).contains(QLatin1String("libcurl")));
}

// The main window on a one-film catalogue, started as the program starts; the Detail sheet of the
// films is then clicked. Tells what of the engine was loaded at the window's first paint, and
// what the click loaded and showed. With a folder given, the module is looked for there.
const HelperProcess::Register webFirstUse("web-first-use", [](const QStringList &args) {
    // The folder has to be set before the first request for the module, which here comes with the
    // click on the sheet.
    if (!args.isEmpty())
        Web::NastavitSlozku(args.constFirst());
    QStringList messages;
    // A helper has no fixture to answer boxes, so it sets its own hook. The texts are kept and
    // printed at the end for the test to read.
    TaskDialogTest::setHook([&](const TaskDialogRequest &r) {
        messages << r.text;
        return TaskOk;
    });
    FreshUser user;
    TDM dm;
    DM = &dm;
    if (!OneFilmToStartWith(user))
        return 1;
    // Set after OneFilmToStartWith, which resets Nastaveni to its defaults and would undo an
    // earlier assignment.
    Nastaveni.Vzhled = QStringLiteral("gray");
    TmainForm form(nullptr, TmainForm::Stavba::PoVykresleni);
    form.FormCreate();
    QByteArray atPaint;
    EventSpy spy([&](QObject *o, QEvent *e) {
        // webLoaded returns a non-empty text, so the empty `atPaint` doubles as the sign that no
        // paint has been seen. Only the first paint is recorded.
        if (atPaint.isEmpty() && e->type() == QEvent::Paint && o->isWidgetType()
            && static_cast<QWidget *>(o)->window() == &form)
            atPaint = webLoaded() + ' ' + curlLoaded();
    });
    form.show();
    if (!QTest::qWaitFor([&] { return form.StavbaDokoncena(); }, 10000))
        return 2;
    HelperProcess::say("at-paint " + atPaint);

    ListViews &v = *form.Views;
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    // Moves to the first row, the one film, so that there is a record for the detail page to show.
    DM->ADOQueryDatabaze.First();
    QTabBar *tabs = v.TabControlFilmy->tabBar();
    QElapsedTimer clicked;
    clicked.start();
    // A mouse click in the middle of the tab goes the way of a user, through the tab bar and its
    // change signal.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(v.TabControlFilmy->indexOf(v.TabItemDetail)).center());
    // Null when the module could not be loaded. The wait below is then skipped, and the helper
    // reports view=0 instead of dereferencing the missing module.
    QWebEngineView *b = form.Prohlizece->WebBrowserDetail;
    bool shown = false;
    if (b) {
        // The page the click asked for, loaded.
        WebModul &web = *Web::Modul();
        bool ok = false;
        web.poNacteni(b, &form, [&](bool success) { ok = success; });
        // Both conditions are needed: a finished load alone could belong to another page than the
        // detail one. The minute allows for the engine's first start.
        shown = QTest::qWaitFor([&] {
            return ok && web.url(b).toLocalFile().endsWith(QLatin1String("Nahled/nahled.html"));
        }, 60000);
    }
    // For the record only (stderr): the first web page's time from the click.
    qInfo("first detail page shown %lld ms after the click", clicked.elapsed());
    // Read after the wait, so the libraries counted are those that the click brought in.
    HelperProcess::say("after-click " + webLoaded() + " view=" + QByteArray::number(b != nullptr)
                       + " shown=" + QByteArray::number(shown) + " messages=" + QByteArray::number(messages.size()));
    for (const QString &m : messages)
        HelperProcess::say("message " + m.toUtf8().replace('\n', ' '));
    form.close();
    DM = nullptr;
    return 0;
});

// The helper's lines once it has ended; the exit code goes to `code`.
QStringList helperLines(HelperProcess::Running &helper, int &code)
{
    // Waiting for the end first means that the remaining output is complete when it is read. The
    // first line is kept separately by the helper object, so it is put back in front; blank lines
    // are dropped.
    code = helper.finish();
    QStringList lines{helper.firstLine()};
    for (const QByteArray &line : helper.process().readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromUtf8(line.trimmed());
    return lines;
}

} // namespace

// The engine is loaded with the first web page, not with the program: the main window's first
// paint comes with none of it (nor with the download library, loaded at the first transfer), and the first click on a web sheet loads the module and shows the page.
TEST(WebModule, TheEngineIsLoadedAtTheFirstWebPageAndNotBeforeTheFirstPaint)
{
    // In a process of its own, because what other tests have loaded here would show up in the
    // memory map and spoil the first line.
    HelperProcess::Running helper("web-first-use", {});
    int code = -1;
    const QStringList lines = helperLines(helper, code);
    EXPECT_EQ(code, 0);
    // At least two lines are needed for the comparisons below. More would be messages, and
    // messages=0 in the second line rules those out with a readable result.
    ASSERT_GE(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0].toStdString(), "at-paint module=0 engine=0 curl=0");
    EXPECT_EQ(lines[1].toStdString(), "after-click module=1 engine=1 view=1 shown=1 messages=0");
}

// A module that cannot be loaded: the web sheet says why, in the language file's words, and the
// program goes on without a view.
TEST(WebModule, AMissingModuleIsReportedWhereAWebPageIsAskedFor)
{
    // An existing folder without the module: the load fails because the file is missing, not
    // because the folder is.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    HelperProcess::Running helper("web-first-use", {empty.path()});
    int code = -1;
    const QStringList lines = helperLines(helper, code);
    EXPECT_EQ(code, 0);
    // Exactly three lines: the state at the paint, the state after the click, and one message. A
    // second message would mean that the same failure was reported twice.
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0].toStdString(), "at-paint module=0 engine=0 curl=0");
    EXPECT_EQ(lines[1].toStdString(), "after-click module=0 engine=0 view=0 shown=0 messages=1");
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));   // the helper's language
    EXPECT_TRUE(lines[2].startsWith("message " + Texty::str(u"sWebNelzeNacist") + " ")) << lines[2].toStdString();
    // The message has to name the full path that was tried, so that a user can see where the
    // module was looked for.
    EXPECT_TRUE(lines[2].contains(QDir(empty.path()).filePath("tabulon_web.so"))) << lines[2].toStdString();
}

TEST(ProgramVersion, TheVersionInMemoryIsTheOneReadFromTheProgramFile)
{
    EXPECT_FALSE(Program::VlastniVerze().isEmpty());
    EXPECT_EQ(Program::VlastniVerze(), VerzeSouboru(QCoreApplication::applicationFilePath()));
    // Put together here: a marked version among this program's texts would be read from its file.
    const QByteArray marked = QByteArray(PRODUCT_VERSION_MARK) + "03.1";
    EXPECT_EQ(VerzeZTextu(marked.constData()), QStringLiteral("3.1.0.0"));
    EXPECT_EQ(VerzeZTextu("no mark 3.1"), QString());
}

TEST_F(MainForm, ApplyingTextsAgainOrAfterALanguageChangeGivesTheSameWindow)
{
    TmainForm form;
    form.FormCreate();
    // The texts as FormCreate left them. Each later return to Czech has to give this very map
    // again.
    const QMap<QString, QString> once = captions(form);
    // Applying the same language twice must change nothing: no item added twice to a box, no
    // selection lost.
    form.Preloz();
    EXPECT_EQ(captions(form), once);

    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
    form.Preloz();
    const QMap<QString, QString> english = captions(form);
    // Guards the round trip: if the English file had not been applied, coming back to Czech would
    // prove nothing.
    EXPECT_NE(english.value(QStringLiteral("mSoubor")), once.value(QStringLiteral("mSoubor")));
    EXPECT_EQ(form.windowTitle(), Texty::str(u"sTitulek")) << "no version after a language change";

    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    form.Preloz();
    EXPECT_EQ(captions(form), once);

    // A language file without [MENU]: the menus and the menu-named toolbars show the keys.
    const QString partial = root.filePath(QStringLiteral("partial.ini"));
    QFile f(partial);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[STRINGS]\nsTitulek=Tabulon\n");
    f.close();
    Texty::NacistJazyk(partial);
    form.Preloz();
    // A missing text falls back to its key. The toolbar tbSoubor also shows "mSoubor", since it
    // takes its caption from the menu's key and not from its own name.
    EXPECT_EQ(form.mSoubor->title(), QStringLiteral("mSoubor"));
    EXPECT_EQ(form.tbSoubor->windowTitle(), QStringLiteral("mSoubor"));
    EXPECT_EQ(form.mZobrazitNastrojovaLista.value(QStringLiteral("tbSoubor"))->text(), QStringLiteral("mSoubor"));
    // The text table is shared by the whole process, so the language goes back to Czech for the
    // tests that follow.
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    form.close();
}

TEST_F(MainForm, ALanguageFileWrittenForTheProgramTranslatesTheBooksList)
{
    TmainForm form;
    form.FormCreate();
    const QString own = root.filePath(QStringLiteral("own.ini"));
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section is the grid's name in capitals and the keys are the names of its columns. This
    // is what a translator writes against, so renaming the grid or a column would break existing
    // language files.
    f.write("[MAINFORM]\nTabsheetDatabazeKnihy=Police\n"
            "[DBGRIDDATABAZEKNIHY]\nKnihy_Nazev_knihy=Titul\nKnihy_Autor=Pisatel\n");
    f.close();
    Texty::NacistJazyk(own);
    form.Preloz();
    ListGrid *books = form.Views->DBGridDatabazeKnihy;
    EXPECT_EQ(books->objectName(), QStringLiteral("DBGridDatabazeKnihy"));
    EXPECT_EQ(books->sloupec(books->indexSloupce(QStringLiteral("Knihy_Nazev_knihy"))).titulek, QStringLiteral("Titul"));
    EXPECT_EQ(books->sloupec(books->indexSloupce(QStringLiteral("Knihy_Autor"))).titulek, QStringLiteral("Pisatel"));
    QTabWidget *tabs = form.Views->TabControlKnihy;
    EXPECT_EQ(tabs->tabText(tabs->indexOf(form.Views->TabItemDatabazeKnihy)), QStringLiteral("Police"));
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    form.close();
}

TEST_F(MainForm, TheCardMenuSeparatesTheOneRecordFromTheWholeList)
{
    TmainForm form;
    form.FormCreate();
    // The names are joined in menu order with "-" for a separator, so one comparison covers the
    // items, their order and the place of the line.
    QStringList items;
    for (QAction *a : form.mKarta->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(items.join(' '), "aKartaUlozitZaznam aKartaNacistZaznam - aKartaUlozitVse aKartaNacistVse");
    form.close();
}

TEST(MainWindowTexts, ColumnTitlesAndSlideCaptions)
{
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    // A settings object of the test's own. The title function takes the settings as an argument,
    // so the custom captions need no window and no global.
    NastaveniProgramu n;
    n.VlastniPole2 = QStringLiteral("Můj sloupec");
    n.VlastniCheckBoxKnihy = QStringLiteral("Mám");
    const auto text = [](const char16_t *s, const char16_t *k) { return Texty::text(s, k); };
    using MainWindowTexts::PopisekSlidu;
    using MainWindowTexts::TitulekSloupce;
    EXPECT_EQ(TitulekSloupce(QStringLiteral("DBGridDatabaze"), QStringLiteral("Vlastni_pole_2"), n), QStringLiteral("Můj sloupec"));
    EXPECT_EQ(TitulekSloupce(QStringLiteral("DBGridDatabaze"), QStringLiteral("Vlastni_pole_1"), n), text(u"DBGRIDDATABAZE", u"Vlastni_pole_1"));
    EXPECT_EQ(TitulekSloupce(QStringLiteral("DBGridDatabazeKnihy"), QStringLiteral("Knihy_Vlastni_CheckBox"), n), QStringLiteral("Mám"));
    // The grid's prefix is dropped where the language file has the bare field name:
    // Kontakty_Vlastni_pocitadlo is looked up as Vlastni_pocitadlo.
    EXPECT_EQ(TitulekSloupce(QStringLiteral("DBGridKontakty"), QStringLiteral("Kontakty_Vlastni_pocitadlo"), n),
              text(u"DBGRIDKONTAKTY", u"Vlastni_pocitadlo"));
    // An exception to the naming: the column Hlavni_role takes its title from Herci_Herci, while
    // Oceneni follows the plain rule and uses Herci_Oceneni.
    EXPECT_EQ(TitulekSloupce(QStringLiteral("DBGridHerci"), QStringLiteral("DBGridHerci_Hlavni_role"), n), text(u"DBGRIDHERCI", u"Herci_Herci"));
    EXPECT_EQ(TitulekSloupce(QStringLiteral("DBGridHerci"), QStringLiteral("DBGridHerci_Oceneni"), n), text(u"DBGRIDHERCI", u"Herci_Oceneni"));
    EXPECT_EQ(TitulekSloupce(QStringLiteral("DBGridHerciFilmy"), QStringLiteral("DBGridHerciFilmy_Nazev_filmu"), n),
              text(u"DBGRIDDATABAZE", u"Nazev_filmu"));
    // The preview card borrows the titles of the books grid. The key differs from the column in
    // case, too: ISBN is looked up as Isbn.
    EXPECT_EQ(TitulekSloupce(QStringLiteral("GridNahledKnihy"), QStringLiteral("ColumnKnihy_ISBN"), n), text(u"DBGRIDDATABAZEKNIHY", u"Knihy_Isbn"));
    EXPECT_EQ(TitulekSloupce(QStringLiteral("GridNahledKnihy"), QStringLiteral("ColumnKnihy_Obsah"), n), text(u"DBGRIDDATABAZEKNIHY", u"Knihy_Obsah"));

    // Slide captions: the language text and a colon, custom fields included.
    EXPECT_EQ(PopisekSlidu(QStringLiteral("DBGridDatabaze"), QStringLiteral("Vlastni_pole_2")),
              text(u"DBGRIDDATABAZE", u"Vlastni_pole_2") + QLatin1Char(':'));
    // There are three outcomes: a text with a colon, an empty text, and no value. No value is a
    // different result from the empty caption expected for ColumnKnihy_Obsah below, so a caller
    // must not treat the two alike.
    EXPECT_EQ(PopisekSlidu(QStringLiteral("DBGridDatabaze"), QStringLiteral("Popis")), std::nullopt);
    EXPECT_EQ(PopisekSlidu(QStringLiteral("DBGridDatabazeKnihy"), QStringLiteral("Knihy_Priznak")), std::nullopt);
    EXPECT_EQ(PopisekSlidu(QStringLiteral("GridNahled"), QStringLiteral("Column_Obal")), std::nullopt);
    EXPECT_EQ(PopisekSlidu(QStringLiteral("GridNahled"), QStringLiteral("Column_Zanr")), text(u"DBGRIDDATABAZE", u"Zanr") + QLatin1Char(':'));
    EXPECT_EQ(PopisekSlidu(QStringLiteral("GridNahledKnihy"), QStringLiteral("ColumnKnihy_Obsah")), QString());
}

TEST(MainWindowRules, BackupReminderAndThumbnailColumns)
{
    // A fixed day, so the result does not depend on the clock. Counted back from 31 March 2026, 30
    // days give 1 March and 31 days give 28 February.
    const QDate today(2026, 3, 31);
    struct Case {
        QDateTime last;
        int days;
        bool remind;
    };
    // The limit itself does not remind: with 30 days allowed, a backup 31 days old does and one 30
    // days old does not. The time of day plays no part, as noon and midnight of the same day give
    // the same answer. A missing date does not remind either.
    const Case cases[] = {
        {QDateTime(today.addDays(-31), QTime(12, 0)), 30, true},
        {QDateTime(today.addDays(-30), QTime(12, 0)), 30, false},
        {QDateTime(today.addDays(-30), QTime(0, 0)), 30, false},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 30, false},   // never backed up
        {QDateTime(), 30, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TmainForm::ZalohaJeStara(today, c.last, c.days), c.remind) << c.last.toString().toStdString();

    EXPECT_EQ(TmainForm::PocetSloupcuMiniatur(1000), 4);
    EXPECT_EQ(TmainForm::PocetSloupcuMiniatur(211), 1);
    // The result does not go below one, even for a width of 0, so code that divides the width by
    // it has no zero to deal with.
    EXPECT_EQ(TmainForm::PocetSloupcuMiniatur(210), 1) << "at least one column";
    EXPECT_EQ(TmainForm::PocetSloupcuMiniatur(0), 1);
}

namespace {
// Whether anything listens to the action's signals (receivers() is protected on QObject).
struct Receivers : QAction {
    static int of(const QAction *a)
    {
        const auto *r = static_cast<const Receivers *>(a);
        // Both signals are added up, because a checkable command may be wired to toggled instead
        // of triggered. A sum of 0 means that pressing it reaches nobody.
        return r->receivers(SIGNAL(triggered(bool))) + r->receivers(SIGNAL(toggled(bool)));
    }
};

// A window started on a fresh catalogue and shown.
struct StartedWindow {
    TmainForm form;
    // The form is a member and is thus constructed before this body runs. That works because the
    // catalogue setting is read in FormCreate, which comes after the file, the setting and the
    // reset of Nastaveni.
    explicit StartedWindow(MainForm &t)
    {
        const QString catalogue = t.documents() + QStringLiteral("Filmy.mdb");
        Databaze::AdresarObrazku = t.documents();
        // An EXPECT, because the fatal assertions of the test library return from the function and
        // cannot be used in a constructor. The tests check afterwards what they depend on.
        EXPECT_TRUE(VytvoritDatabazi(catalogue));
        t.writeSetting(QStringLiteral("Databaze"), catalogue);
        Nastaveni = NastaveniProgramu();
        form.FormCreate();
        MainForm::showAndSettle(form);
    }
    // Leaving the scope closes the window, so the exit work, such as writing the view state, is
    // done by the time a test goes on after the block.
    ~StartedWindow() { form.close(); }
};
}

TEST_F(MainForm, EveryEnabledCommandHasWorkBehindIt)
{
    StartedWindow w(*this);
    TmainForm &form = w.form;
    ASSERT_FALSE(Databaze::CestaDatabaze.isEmpty());
    const ListViews &v = *form.Views;
    // Every tab and sub-tab in turn: the tab change is the enabling rule that switched on
    // the flag buttons before.
    QStringList offenders;
    auto walk = [&](const QString &where) {
        for (QAction *a : form.findChildren<QAction *>()) {
            // A submenu's item opens its menu; a widget action only places a widget on a toolbar.
            if (a->menu() || a->isSeparator() || qobject_cast<QWidgetAction *>(a) || !a->isEnabled())
                continue;
            // Both halves are required: the command must be entered in the register and something
            // must listen to its signals. A command that fails either one would look usable and do
            // nothing.
            if (!CommandRegister::IsWired(a) || Receivers::of(a) == 0)
                offenders << where + QLatin1Char(':') + a->objectName() + QLatin1Char('@')
                                 + QLatin1String(a->parent()->metaObject()->className()) + a->parent()->objectName()
                                 + QLatin1Char('/') + a->text();
        }
    };
    // Combines each main tab with each page of the films and books sub-tabs. Enabling depends on
    // both levels, so a command that is wrongly on in just one combination is still met.
    for (QWidget *tab : {v.TabItemFilmy, v.TabItemKnihy, v.TabItemKontakty, v.TabItemPujceni, v.TabItemRezervace}) {
        v.TabControlHlavni->setCurrentWidget(tab);
        for (QTabWidget *sub : {v.TabControlFilmy, v.TabControlKnihy})
            for (int i = 0; i < sub->count(); ++i) {
                sub->setCurrentIndex(i);
                walk(tab->objectName() + QLatin1Char('/') + sub->widget(i)->objectName());
            }
    }
    offenders.removeDuplicates();
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char(' ')).toStdString();

    // The named ones whose work is not built stay disabled; the built ones are on.
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    v.TabControlFilmy->setCurrentWidget(v.TabItemDatabaze);
    for (QAction *a : {form.aKonec, form.aOtevritDatabazi, form.aZalohovatDatabazi, form.aRazeniDatabaze,
                       form.aTabulka, form.aPodrobnosti, form.aPodrobnostiKnihy, form.aMiniatury,
                       form.aMiniaturyKnihy, form.aPrvni, form.aSmazatPriznak, form.aUpravitZaznam,
                       form.aSmazatZaznam, form.aKartaUlozitVse})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    v.TabControlHlavni->setCurrentWidget(v.TabItemKontakty);
    // Here the editing commands have to be on for the contacts as well. Afterwards the films tab
    // is brought back to see that the change of tab did not leave them off.
    for (QAction *a : {form.aNovaPolozka, form.aUpravitZaznam, form.aUlozitJakoNovouPolozku, form.aSmazatZaznam})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    EXPECT_TRUE(form.aUpravitZaznam->isEnabled());
}

TEST_F(MainForm, AnActivationChangeLeavesTheTabAndFocusAlone)
{
    StartedWindow w(*this);
    TmainForm &form = w.form;
    ListViews &v = *form.Views;
    // A tab other than the saved one and a focused grid: the state that a wrongly handled
    // activation would replace.
    v.TabControlHlavni->setCurrentWidget(v.TabItemKontakty);
    form.activateWindow();
    v.DBGridKontakty->setFocus();
    QCoreApplication::processEvents();

    // Another program's window comes to the front, then this one again; a second start raises it.
    QWidget other;
    other.show();
    other.activateWindow();
    QCoreApplication::processEvents();
    form.activateWindow();
    QCoreApplication::processEvents();
    // Sent directly too, so that the handler runs even where the window system delivers no change
    // of activation.
    QEvent activation(QEvent::ActivationChange);
    QCoreApplication::sendEvent(&form, &activation);
    form.PrivestDoPopredi();
    QCoreApplication::processEvents();
    EXPECT_EQ(v.TabControlHlavni->currentWidget(), v.TabItemKontakty);
    EXPECT_EQ(form.focusWidget(), v.DBGridKontakty);

    // Coming back from the window's own dialog is an activation as the window knows it.
    NastaveniTest::setHook([](TFormNastaveniProgramu &) { return int(QDialog::Rejected); });
    form.aNastaveniProgramu->trigger();
    NastaveniTest::clearHook();
    EXPECT_EQ(v.TabControlHlavni->currentWidget(), v.TabItemFilmy) << "the saved tab, as at start";
}

TEST_F(MainForm, TheViewStateWrittenAtExitIsWhatTheWindowShows)
{
    // Saved thumbnail and slide views open as they were saved; exit writes what was shown.
    writeSetting(QStringLiteral("ZobrazitTabulku"), QStringLiteral("0"));
    writeSetting(QStringLiteral("ZobrazitMiniatury"), QStringLiteral("1"));
    writeSetting(QStringLiteral("ZobrazitTabulkuKnihy"), QStringLiteral("0"));
    writeSetting(QStringLiteral("ZobrazitPodrobnostiKnihy"), QStringLiteral("1"));
    writeSetting(QStringLiteral("ZobrazitTabsheetPujceni"), QStringLiteral("0"));
    // Each variable starts with the opposite of what is expected, so a value that was not read
    // from the window would fail its check.
    bool table = true, thumbs = false, booksSlides = false, loansTab = true;
    {
        // The state is read while the window is open. The end of the block closes it and writes
        // the settings that are compared afterwards.
        StartedWindow w(*this);
        ListViews &v = *w.form.Views;
        v.TabControlHlavni->setCurrentWidget(v.TabItemKnihy);
        // isHidden is used and not isVisible: the books tab is in front, so nothing on the films
        // page is visible, but isHidden still tells what that page would show. The table fails if
        // either its button or its grid is on; the thumbnails need both.
        table = v.TabItemTabulka->isChecked() || !v.DBGridDatabaze->isHidden();
        thumbs = v.TabItemMiniatury->isChecked() && !v.ImageListBox->isHidden();
        booksSlides = v.TabItemPodrobnostiKnihy->isChecked() && v.DBGridDatabazeKnihy->styl() == ListGrid::Styl::Slidy;
        loansTab = v.TabControlHlavni->isTabVisible(v.TabControlHlavni->indexOf(v.TabItemPujceni));
    }
    EXPECT_FALSE(table);
    EXPECT_TRUE(thumbs);
    EXPECT_TRUE(booksSlides);
    EXPECT_FALSE(loansTab);
    const IniFile ini(settingsFile());
    // The default "?" makes a key that was not written fail, where an ordinary default could pass
    // for a saved value.
    auto key = [&](const char *k) { return ini.ReadString(QStringLiteral("SETTINGS"), QLatin1String(k), QStringLiteral("?")); };
    EXPECT_EQ(key("ZobrazitTabulku"), QStringLiteral("0"));
    EXPECT_EQ(key("ZobrazitMiniatury"), QStringLiteral("1"));
    EXPECT_EQ(key("ZobrazitPodrobnosti"), QStringLiteral("0"));
    EXPECT_EQ(key("ZobrazitTabulkuKnihy"), QStringLiteral("0"));
    EXPECT_EQ(key("ZobrazitPodrobnostiKnihy"), QStringLiteral("1"));
    EXPECT_EQ(key("ZobrazitTabSheetKnihy"), QStringLiteral("1")) << "the books tab was in front";
    EXPECT_EQ(key("ZobrazitTabSheetFilmy"), QStringLiteral("0"));
    EXPECT_EQ(key("ZobrazitTabSheetPujceni"), QStringLiteral("0"));
}

TEST_F(MainForm, PreviewDockFollowsItsSideAndScrollsByTheWheel)
{
    TmainForm form;
    showAndSettle(form);
    form.addDockWidget(Qt::BottomDockWidgetArea, form.dpNahled);
    // The panel is resized when events are processed after the move, so the sizes are read a
    // moment later.
    QTest::qWait(20);
    EXPECT_EQ(form.StranaNahledu(), VychoziRozlozeni::Strana::Dole);
    // At the bottom the panel takes the dock's width less 27 and a fixed height of 153, and both
    // cards use that height as their slide size.
    EXPECT_EQ(form.PanelNahled->width(), form.dpNahled->width() - 27);
    EXPECT_EQ(form.PanelNahled->height(), 153);
    EXPECT_EQ(form.GridNahled->velikostSlidu(), 153);
    EXPECT_EQ(form.GridNahledKnihy->velikostSlidu(), 153);
    form.addDockWidget(Qt::RightDockWidgetArea, form.dpNahled);
    QTest::qWait(20);
    // At the side the panel is 156 by 802 and the card 800, taller than the dock shows, which is
    // what gives the scroll box something to scroll.
    EXPECT_EQ(form.PanelNahled->size(), QSize(156, 802));
    EXPECT_EQ(form.GridNahled->velikostSlidu(), 800);

    // A click on the card makes the box the active control; a notch then scrolls a twentieth.
    QTest::mouseClick(form.GridNahled, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(form.focusWidget(), form.ScrollBoxNahled);
    QScrollBar *bar = form.ScrollBoxNahled->verticalScrollBar();
    // A notch moves 802 / 20 = 40 in whole numbers. With a shorter range the bar would stop at its
    // end, and the step could not be measured.
    ASSERT_GT(bar->maximum(), 802 / 20);
    bar->setValue(0);
    // An angle of -120 is one notch of a common mouse wheel towards the user, which scrolls down;
    // +120 below takes the bar back from 40 to 0.
    QWheelEvent dolu(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.ScrollBoxNahled->viewport(), &dolu);
    EXPECT_EQ(bar->value(), 802 / 20);
    QWheelEvent nahoru(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(form.ScrollBoxNahled->viewport(), &nahoru);
    EXPECT_EQ(bar->value(), 0);

    // The data module's row shows on the card; an empty list empties it.
    form.ZobrazitNahled(false, {QStringLiteral("Pelíšky")});
    EXPECT_TRUE(form.GridNahled->maRadek());
    form.VyprazdnitNahled(false);
    EXPECT_FALSE(form.GridNahled->maRadek());
    // The card designer's item leads to the designer.
    EXPECT_TRUE(form.pMenuNahledSlideDesigner->isEnabled());
}

// A shop's five-digit numbers, long titles and dates read whole on the list's cards and in the preview.
TEST_F(MainForm, LongValuesReadWholeOnTheCardsAndInThePreview)
{
    // A fixed locale, so that the painted date and the one expected from formatDate below have the
    // same form whatever the machine is set to.
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    const QString catalogue = documents() + QStringLiteral("Filmy.mdb");
    QDir().mkpath(documents());
    Databaze::AdresarObrazku = documents();
    ASSERT_TRUE(VytvoritDatabazi(catalogue));
    CatalogueFixture::exec(catalogue, {QStringLiteral(
        "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Vlastni_cislo_disku, Datum_porizeni, Rezie) "
        "VALUES ('Vesničko má středisková', 10000, 'V-10000', #2026-12-31#, 'Jiří Menzel')")});
    writeSetting(QStringLiteral("Databaze"), catalogue);
    Nastaveni = NastaveniProgramu();
    TmainForm form;
    form.FormCreate();
    // A fixed size, because the room for a value on a card depends on the window.
    form.resize(1400, 860);
    showAndSettle(form);
    ListViews &v = *form.Views;
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    v.aPodrobnostiExecute();
    QTest::qWait(50);
    const QStringList values{"10000", "V-10000", DateHelper::formatDate(QDate(2026, 12, 31)),
                             "Vesničko má středisková", "Jiří Menzel"};
    // The painted strings are compared as whole entries, so a value cut short with an ellipsis
    // does not match its full text and fails.
    const QStringList cards = PaintedTexts::of(v.DBGridDatabaze->viewport());
    for (const QString &t : values)
        EXPECT_TRUE(cards.contains(t)) << "cards: " << t.toStdString() << " in " << cards.join('|').toStdString();
    const QStringList preview = PaintedTexts::of(form.GridNahled);
    // The preview is checked for the two numbers and the title only; the date and the director are
    // left to the cards.
    for (const QString &t : {values[0], values[1], values[3]})
        EXPECT_TRUE(preview.contains(t)) << "preview: " << t.toStdString() << " in " << preview.join('|').toStdString();
    form.close();
}

// The thumbnails fill the rule's columns at once, with and without a scroll bar, and follow the window.
TEST_F(MainForm, TheThumbnailListShowsTheRulesColumnsEdgeToEdge)
{
    const QString catalogue = documents() + QStringLiteral("Filmy.mdb");
    QDir().mkpath(documents());
    Databaze::AdresarObrazku = documents();
    ASSERT_TRUE(VytvoritDatabazi(catalogue));
    QStringList rows;
    for (int i = 1; i <= 6; ++i)
        rows << QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES ('Film %1', %1)").arg(i);
    CatalogueFixture::exec(catalogue, rows);
    writeSetting(QStringLiteral("Databaze"), catalogue);
    Nastaveni = NastaveniProgramu();
    TmainForm form;
    form.FormCreate();
    form.resize(1100, 760);
    showAndSettle(form);
    ListViews &v = *form.Views;
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    v.aMiniaturyExecute();
    QListView *list = v.ImageListBox;
    // Run after each change of size or content. The layout is forced first, because the list view
    // otherwise arranges its items later and the rectangles would be old ones.
    auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        QTest::qWait(20);
        list->doItemsLayout();
        const int rule = TmainForm::PocetSloupcuMiniatur(list->width());
        // Items in the same column share their x, so the number of different x values is the
        // number of columns really drawn.
        QSet<int> columns;
        int right = 0;
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            const QRect item = list->visualRect(list->model()->index(r, 0));
            columns.insert(item.x());
            right = std::max(right, item.x() + list->gridSize().width());
        }
        // With fewer films than the rule allows, each film stands in a column of its own. A rule
        // of 4 thus gives 4 columns for 6 rows, but 3 for 3 rows.
        EXPECT_EQ(columns.size(), std::min(rule, list->model()->rowCount()))
            << list->width() << " " << list->viewport()->width() << " " << list->maximumViewportSize().width() << " "
            << list->gridSize().width() << " " << list->verticalScrollBar()->isVisible();
        if (list->model()->rowCount() >= rule)
            EXPECT_GT(right, list->viewport()->width() - rule) << "no strip is left empty";
    };
    ASSERT_EQ(list->model()->rowCount(), 6);
    check("few rows, no scroll bar");
    form.resize(900, 760);
    check("narrower");
    // The same six rows once more, which makes twelve and more height than the window has, so the
    // bar appears and takes some of the width.
    CatalogueFixture::exec(catalogue, rows);
    v.aTabulkaExecute();
    // The rows were added behind the window's back. The flag and the new query, set while the
    // table is in front, make the thumbnails load again when they are opened next.
    Databaze::ObnovitMiniatury = true;
    DM->ADOQueryDatabaze.Requery();
    v.aMiniaturyExecute();
    ASSERT_EQ(list->model()->rowCount(), 12);
    check("a scroll bar");
    form.close();
}

TEST_F(MainForm, CardScreenshots)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    // Makes pictures for a person to look at, so it runs only when a folder is named. Apart from
    // saving the files it compares nothing.
    if (folder.isEmpty())
        GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    const QString catalogue = documents() + QStringLiteral("Filmy.mdb");
    Databaze::AdresarObrazku = documents();
    ASSERT_TRUE(VytvoritDatabazi(catalogue));
    CatalogueFixture::addSampleRows(catalogue);
    {
        // The connection is closed at the end of this scope, before the window opens the same
        // catalogue.
        db::Connection c;
        c.setConnectionString(Databaze::RetezecPripojeni(catalogue));
        c.Open();
        db::Query q(&c);
        q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
        q.Open();
        for (int i = 0; i < 6; ++i) {
            QImage obal(200, 280, QImage::Format_RGB32);
            QPainter p(&obal);
            QLinearGradient g(0, 0, 0, 280);
            // The hue goes up by 50 for each film, so each cover has its own colour. The largest
            // is 5 * 50 + 20 = 270, within the 0 to 359 that a hue allows.
            g.setColorAt(0, QColor::fromHsv(i * 50, 160, 230));
            g.setColorAt(1, QColor::fromHsv(i * 50 + 20, 200, 90));
            p.fillRect(obal.rect(), g);
            p.setPen(Qt::white);
            p.setFont(QFont(QStringLiteral("DejaVu Sans"), 22, QFont::Bold));
            p.drawText(obal.rect(), Qt::AlignCenter, QStringLiteral("Film %1").arg(i + 1));
            // The painter has to let go of the image before it is encoded below.
            p.end();
            q.Append();
            q.FieldByName(QStringLiteral("Nazev_filmu")).setAsString(QStringLiteral("Ukázkový film %1").arg(i + 1));
            q.FieldByName(QStringLiteral("Zanr")).setAsString(QStringLiteral("Drama"));
            q.FieldByName(QStringLiteral("Rok_vydani")).setAsInteger(1990 + i);
            q.FieldByName(QStringLiteral("Hodnoceni")).setAsInteger(40 + i * 10);
            q.FieldByName(QStringLiteral("Vlastni_hodnoceni")).setAsString(QString::number(i % 6));
            q.FieldByName(QStringLiteral("Popis")).setAsString(
                QStringLiteral("Příběh o lidech, kteří se potkají v malém městě a zjistí, že mají víc společného, "
                               "než by čekali. Film %1 z ukázkové sbírky.").arg(i + 1));
            q.FieldByName(QStringLiteral("Rezie")).setAsString(QStringLiteral("Jan Novák"));
            q.FieldByName(QStringLiteral("Hlavni_role")).setAsString(QStringLiteral("Eva Malá, Petr Velký"));
            // The cover is encoded as a JPEG and then wrapped in the form in which the catalogue
            // keeps covers, so the program reads it back like one of its own.
            q.FieldByName(QStringLiteral("Obal")).setAsBytes(ZapisBlobObalu(UlozitObrazek(obal, DruhObrazku::Jpeg)));
            q.Post();
        }
        c.Close();
    }
    writeSetting(QStringLiteral("Databaze"), catalogue);
    Nastaveni = NastaveniProgramu();
    TmainForm form;
    form.FormCreate();
    form.resize(1400, 860);
    showAndSettle(form);
    ListViews &v = *form.Views;
    v.TabControlHlavni->setCurrentWidget(v.TabItemFilmy);
    v.aPodrobnostiExecute();
    // Moves the current row, which the preview follows, so the picture shows a chosen record and
    // not simply the first one.
    v.DBGridDatabaze->query()->setRecNo(4);
    QTest::qWait(100);
    EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/slides-preview-right.png")));
    form.addDockWidget(Qt::BottomDockWidgetArea, form.dpNahled);
    QTest::qWait(100);
    EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/slides-preview-bottom.png")));
    v.aTabulkaExecute();
    QTest::qWait(50);
    EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/table-preview-bottom.png")));
    v.aMiniaturyExecute();
    for (int i = 0; i < 20; ++i) // the pictures come from the decoding thread
        QTest::qWait(50);
    EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/thumbnails.png")));
    form.close();
}

// The news command opens the news window on the shown films, which sends the page to the
// subscribed contacts through a loopback server. With TABULON_SCREENSHOTS set it also saves a
// picture of the window there.
TEST_F(MainForm, TheNewsCommandOpensTheNewsWindowOnTheShownFilms)
{
    const QString catalogue = documents() + QStringLiteral("Filmy.mdb");
    QDir().mkpath(documents());
    Databaze::AdresarObrazku = documents();
    ASSERT_TRUE(VytvoritDatabazi(catalogue));
    CatalogueFixture::addSampleRows(catalogue);
    // All films get today's date as their date of purchase, so that they count as news on whatever
    // day the test runs.
    CatalogueFixture::exec(catalogue, {QStringLiteral("UPDATE Seznam SET Datum_porizeni = Date()")});
    writeSetting(QStringLiteral("Databaze"), catalogue);
    Nastaveni = NastaveniProgramu();
    TmainForm form;
    form.FormCreate();
    form.resize(1200, 800);
    showAndSettle(form);
    LocalSmtpServer server;
    // The mail settings are set in memory after FormCreate, since the start fills Nastaveni from
    // the file and would replace earlier values. The port is the one on which the local server
    // listens.
    Nastaveni.VzhledPosta = QStringLiteral("mail");
    Nastaveni.Email = QStringLiteral("shop@example.test");
    Nastaveni.SMTPServer = QStringLiteral("127.0.0.1");
    Nastaveni.Port = server.port();
    Nastaveni.UzivatelskeJmeno = QStringLiteral("shop");
    // The password is kept sealed, so it has to go through the same function as in the program; a
    // plain text in this field is not what the sender expects.
    ASSERT_TRUE(SmtpPassword::seal(QStringLiteral("secret"), Nastaveni.Heslo));
    form.Views->TabControlHlavni->setCurrentWidget(form.Views->TabItemFilmy);
    ASSERT_TRUE(form.aInformovatONovinkach->isEnabled());

    bool opened = false;
    // Called in place of the dialog's own run. It works the dialog and returns its result, and the
    // trigger below comes back only afterwards, so `opened` tells whether the command got here at
    // all.
    SpusteniDialogu::TestHook = [&](QDialog &d) {
        // The cast relies on the news command opening just this kind of dialog; the hook itself is
        // handed any dialog run this way.
        auto &f = static_cast<TFormInformovatONovinkach &>(d);
        opened = true;
        EXPECT_EQ(f.Druh, HtmlTheme::DruhStranky::Film);
        EXPECT_TRUE(f.AdresaNahledu().endsWith(QStringLiteral("Novinky/index.html")));
        const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
        if (!folder.isEmpty()) {
            f.MemoPodpis->setPlainText(QStringLiteral("Těšíme se na vás\nPůjčovna U Kolji"));
            f.show();
#ifdef TABULON_HAVE_WEBENGINE
            QEventLoop loop;
            // The wait is set up before the button that loads the page is pressed, so a quick load
            // cannot be missed. The timer ends the loop after 15 seconds if the load does not
            // finish.
            Web::Modul()->poNacteni(f.webbrowserZprava, &loop, [&loop](bool) { loop.quit(); });
            QTimer::singleShot(15000, &loop, &QEventLoop::quit);
            f.SpTBXSpeedButton1->click();
            loop.exec();
            QTest::qWait(1500);
#endif
            f.grab().save(folder + QStringLiteral("/news_window.png"));
        }
        // Send and then cancel: the first does the work, the second ends the dialog, so that it
        // has a result to return.
        f.ButtonPoslat->click();
        f.ButtonStorno->click();
        return int(f.result());
    };
    form.aInformovatONovinkach->trigger();
    // The hook refers to locals of this test and has to go before they do.
    SpusteniDialogu::TestHook = nullptr;
    EXPECT_TRUE(opened);
    ASSERT_EQ(server.messages().size(), 1);
    // One message to one recipient: of the sample contacts, only the subscribed one may be written
    // to.
    EXPECT_EQ(server.messages()[0].recipients, QList<QByteArray>({"jan@example.org"}));
    EXPECT_TRUE(texts().contains(Texty::str(u"sZpravaBylaOdeslana")));
    form.close();
}
