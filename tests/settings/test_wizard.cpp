/*
 * Drives the start-up wizard on a real main window and checks what it leaves in the program's
 * globals, on screen and in the settings file. The fixture creates a data module and a fresh user,
 * opens the window, and hands out a wizard whose folder picker is answered by the test. Message
 * boxes go to a hook that records them and answers at once, so nothing waits for a person. A test
 * calls openWindow() first and wizard() next, then clicks through the pages or calls the handlers
 * directly. Language, locale, skin and the open catalogue belong to the whole process, so TearDown
 * puts them back.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/Skiny.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/uVytvoritNovouDatabazi.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "settings/uWizard.h"
#include "texts/Texty.h"

namespace {

// The folder picker answered by the test.
class Dialog : public TFormWizard {
public:
    using TFormWizard::TFormWizard;
    // An empty value stands for a picker that was cancelled.
    QString picked;
    QStringList asked;   // start folders the picker was opened at

protected:
    // The start folder is noted before answering, so a cancelled picker is recorded as well.
    QString VybratSlozku(const QString &start) override
    {
        asked.append(start);
        return picked;
    }
};

// Reads the language file itself and not the loaded texts, so the expected value doesn't depend on
// which language the program has switched to. A missing key gives an empty string.
QString languageText(const QString &file, const char *section, const char *key)
{
    return IniFile(Texty::languageFilePath(file)).ReadString(QLatin1String(section), QLatin1String(key), {});
}

// A fresh user, the main window (with a catalogue when asked), the questions answered by
// the test (the catalogue question with `answer`).
struct Wizard : ::testing::Test, FreshUser {
    // Message boxes in the order they came up. Tests clear the list before a step when they want
    // to see only what that step raises.
    QList<TaskDialogRequest> shown;
    // Button number given to questions: 100 closes the open catalogue and creates the new one, 101
    // only creates it, 102 cancels.
    int answer = 102;
    // The order of these members matters: they are destroyed from the last to the first, so the
    // window goes before the catalogue and the data module it works with.
    std::unique_ptr<TDM> dm;
    std::unique_ptr<CatalogueFixture> catalogue;
    std::unique_ptr<TmainForm> form;
    // The hook in force before the test. Tests install hooks that capture their own local
    // variables by reference, so TearDown must put this one back before anything could call a
    // stale one.
    WizardTest::Hook before = WizardTest::hook();

    void SetUp() override
    {
        dm = std::make_unique<TDM>();
        DM = dm.get();
        // A message without buttons of its own is simply confirmed; one with buttons gets
        // `answer`. The value is read when the message appears, so a test may change it between
        // two steps.
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            shown.append(r);
            return r.buttons.isEmpty() ? TaskOk : answer;
        });
    }
    void TearDown() override
    {
        // The skin is reset while the window still exists, because it is set through the window
        // but lives in the application's style sheet, which would outlast it. The global pointer
        // is cleared before the window is destroyed, so it never points at a dead object.
        WizardTest::setHook(before);
        if (form)
            form->NastavitSkin(Skiny::kVychozi);
        mainForm = nullptr;
        form.reset();
        catalogue.reset();
        TaskDialogTest::clearHook();
        DM = nullptr;
        Databaze::CestaDatabaze.clear();
        DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    }
    // A settings file exists, so the window starts without the wizard.
    void openWindow(bool withCatalogue = false)
    {
        // The catalogue must exist before its path is written, and the path must be written before
        // the window is created and reads it.
        if (withCatalogue)
            catalogue = std::make_unique<CatalogueFixture>();
        writeSetting(QStringLiteral("Databaze"), withCatalogue ? catalogue->path : QString());
        form = std::make_unique<TmainForm>();
        mainForm = form.get();
        form->FormCreate();
        // Messages raised while the window starts are dropped, so tests see only those of the
        // wizard.
        shown.clear();
    }
    // Closes the window with its catalogue and forgets the catalogue fixture.
    void closeWindow()
    {
        // In the case loops this runs before the first window is opened, so form may be null. The
        // window goes before the catalogue fixture, whose file it may have open.
        if (form)
            form->close();
        mainForm = nullptr;
        form.reset();
        catalogue.reset();
        Databaze::CestaDatabaze.clear();
    }
    // The wizard of the main window, as it is when first shown.
    std::unique_ptr<Dialog> wizard()
    {
        // The main window is the parent, yet the returned pointer owns the wizard. It must
        // therefore be destroyed before the window, or the window would delete it a second time;
        // keeping it in a local variable of the test ensures that.
        auto w = std::make_unique<Dialog>(form.get());
        w->Preloz();
        w->FormActivate();
        return w;
    }
    // Gives the page index only when exactly one tab is visible and it is also the current one.
    // Two visible tabs, or a visible tab that isn't the current one, give -1 and so fail any
    // comparison with a page number.
    static int visiblePage(const TFormWizard &w)
    {
        int visible = -1, count = 0;
        for (int i = 0; i < w.SpTBXTabControl1->count(); ++i)
            if (w.SpTBXTabControl1->isTabVisible(i)) {
                visible = i;
                ++count;
            }
        return count == 1 && w.SpTBXTabControl1->currentIndex() == visible ? visible : -1;
    }
    // Picture numbers of the three page buttons. The tests expect 2 for a page not reached yet, 0
    // for one reached, and 1 for the catalogue page once it is left with no catalogue open.
    static QList<int> lamps(const TFormWizard &w)
    {
        return {w.SpeedButtonWizard1->obrazek(), w.SpeedButtonWizard2->obrazek(), w.SpeedButtonWizard3->obrazek()};
    }
    QString userSetting(const char *section, const char *key) const
    {
        return IniFile(settingsFile()).ReadString(QLatin1String(section), QLatin1String(key), QStringLiteral("<none>"));
    }
    // Whether the texts shown start with the texts of these keys, in this order.
    bool shownKeys(std::initializer_list<const char16_t *> keys) const
    {
        // The counts are compared first, which also keeps the index below in range. Only the
        // beginning of each text is compared, so a message may go on with details such as a path.
        if (shown.size() != qsizetype(keys.size()))
            return false;
        int i = 0;
        for (const char16_t *k : keys)
            if (!shown[i++].text.startsWith(Texty::str(k)))
                return false;
        return true;
    }
    QString dump() const
    {
        QStringList t;
        for (const TaskDialogRequest &r : shown)
            t.append(r.text);
        return t.join(QStringLiteral(" / "));
    }
};

TEST_F(Wizard, ActivationPreselectsTheUsersLanguageAndFillsTheFirstPage)
{
    openWindow();
    struct Case {
        const char *locale, *file, *name;
    } cases[] = {
        {"en_US", "english.ini", "English"},
        {"en_GB", "english.ini", "English"},
        {"cs_CZ", "czech.ini", "Česky"},
        {"ja_JP", "czech.ini", "Česky"},   // no file for that language
    };
    // A first start: no settings file yet.
    QFile::remove(settingsFile());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        // Set before the wizard is created, because its activation chooses the language from the
        // locale.
        DateHelper::setLocale(QLocale(QLatin1String(c.locale)));
        const auto w = wizard();
        EXPECT_EQ(Nastaveni.LanguageFile, QLatin1String(c.file));
        EXPECT_EQ(Nastaveni.LanguageName, QString::fromUtf8(c.name));
        EXPECT_EQ(w->ComboBoxJazykovaMutace->currentText(), QString::fromUtf8(c.name));
        EXPECT_GE(w->ComboBoxJazykovaMutace->count(), 2);
        // That file is loaded and the wizard shows its texts.
        EXPECT_EQ(w->windowTitle(), languageText(QLatin1String(c.file), "WIZARD", "FormWizard"));
        EXPECT_EQ(w->ButtonDalsi->text(), languageText(QLatin1String(c.file), "WIZARD", "ButtonDalsi"));
        EXPECT_EQ(w->LabelAutor->text(), languageText(QLatin1String(c.file), "SETTINGS", "Autor"));
    }
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    const auto w = wizard();
    EXPECT_EQ(w->ComboBoxVelikostIkon->count(), 4);
    EXPECT_EQ(w->ComboBoxVelikostIkon->currentText(), QStringLiteral("24x24"));
    EXPECT_EQ(Nastaveni.VelikostIkon, 1);
    EXPECT_EQ(w->ToolbarUkazka->iconSize(), QSize(24, 24));
    EXPECT_EQ(w->EditTema->text(), Skiny::kVychozi);
    // One entry for the default skin and one for each skin file in the program folder.
    EXPECT_EQ(w->SpTBXSkinGroupItem1->actions().size(),
              1 + Skiny::Soubory(Program::AdresarProgramu + QStringLiteral("Skins/")).size());
    EXPECT_EQ(visiblePage(*w), 0);
    EXPECT_EQ(lamps(*w), (QList<int>{0, 2, 2}));
    EXPECT_FALSE(w->ButtonZpet->isEnabled());
    EXPECT_TRUE(shown.isEmpty()) << dump().toStdString();
}

TEST_F(Wizard, ALanguagePickedTranslatesTheMainWindowAndTheWizard)
{
    openWindow();
    const auto w = wizard();
    ASSERT_EQ(Nastaveni.LanguageFile, QStringLiteral("czech.ini"));
    const QString czechMenu = form->mSoubor->title();
    w->ComboBoxJazykovaMutace->setCurrentText(QStringLiteral("English"));
    // The handler is called directly after the selection is set, so the test doesn't depend on
    // which signal it is connected to.
    w->ComboBoxJazykovaMutaceChange();
    EXPECT_EQ(Nastaveni.LanguageFile, QStringLiteral("english.ini"));
    EXPECT_EQ(Nastaveni.LanguageName, QStringLiteral("English"));
    EXPECT_EQ(form->mSoubor->title(), languageText("english.ini", "MENU", "mSoubor"));
    EXPECT_NE(form->mSoubor->title(), czechMenu);
    EXPECT_EQ(w->windowTitle(), languageText("english.ini", "WIZARD", "FormWizard"));
    EXPECT_EQ(w->LabelJazykovaMutace->text(),
              languageText("english.ini", "WIZARD", "LabelJazykovaMutace") + QStringLiteral(" (Language)"));
    // The quick-filter bar has the English letters.
    QStringList letters;
    for (const QAction *a : form->tbRychlyFiltr->actions())
        letters.append(a->text());
    EXPECT_TRUE(letters.contains(QStringLiteral("A")));
    EXPECT_FALSE(letters.contains(QStringLiteral("Č")));
    // The settings file is written only when the wizard closes.
    EXPECT_EQ(userSetting("SETTINGS", "LanguageFile"), QStringLiteral("<none>"));
}

TEST_F(Wizard, IconSizesShowTheMainWindowsPicturesAtThatSize)
{
    openWindow();
    const auto w = wizard();
    const QSize mainToolbar = form->tbSoubor->iconSize();
    // Starts away from the default index 1 and comes back to it last, so each step is a real
    // change of size.
    for (const auto [index, pixels] : {std::pair{3, 48}, {0, 16}, {2, 32}, {1, 24}}) {
        w->ComboBoxVelikostIkon->setCurrentIndex(index);
        w->ComboBoxVelikostIkonChange();
        EXPECT_EQ(Nastaveni.VelikostIkon, index);
        EXPECT_EQ(w->ToolbarUkazka->iconSize(), QSize(pixels, pixels));
        for (QAction *item : {w->SpTBXItem1, w->SpTBXItem2}) {
            // The icon must carry a picture of exactly this size; one that is merely scaled from
            // another size wouldn't list it.
            EXPECT_TRUE(item->icon().availableSizes().contains(QSize(pixels, pixels))) << pixels;
            EXPECT_EQ(item->toolTip(), Texty::text(u"WIZARD", u"sUkazkaVelikostiIkon"));
        }
    }
    EXPECT_EQ(form->tbSoubor->iconSize(), mainToolbar);   // applied at the next start
}

TEST_F(Wizard, ASkinPickedInTheSubMenuIsTheProgramsSkin)
{
    openWindow();
    const auto w = wizard();
    const QList<QAction *> skins = w->SpTBXSkinGroupItem1->actions();
    ASSERT_GE(skins.size(), 2) << "the program folder ships skins";
    // The last entry is a skin from the program folder and the first one is the default. The
    // default works without a style sheet, so going back to it must leave the application's sheet
    // empty.
    skins.last()->trigger();
    EXPECT_EQ(w->EditTema->text(), skins.last()->text());
    EXPECT_EQ(form->Skin, skins.last()->text());
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(skins.last()->isChecked());
    skins.first()->trigger();
    EXPECT_EQ(w->EditTema->text(), Skiny::kVychozi);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(Wizard, EnteringTheCataloguePagePreparesTheDataFolder)
{
    openWindow();
    // A layout is stored and the list then emptied, so finding "Moje" again after the click proves
    // that entering the page reads the stored layouts afresh.
    form->UlozitRozlozeniNastroju(QStringLiteral("Moje"));
    form->tbRozvrzeniComboBox->clear();
    const auto w = wizard();
    w->ButtonDalsi->click();
    EXPECT_EQ(visiblePage(*w), 1);
    EXPECT_EQ(lamps(*w), (QList<int>{0, 0, 2}));
    EXPECT_NE(form->tbRozvrzeniComboBox->findText(QStringLiteral("Moje")), -1);   // the layout list refilled
    EXPECT_TRUE(w->ButtonZpet->isEnabled());
    // The pictures and backup folders lie inside the data folder, and each path ends in a slash.
    // The page relies on that when it joins folder and file name.
    const QString data = documents() + Texty::str(u"sVychoziAdresarProData") + QLatin1Char('/');
    const QString pictures = data + Texty::str(u"sVychoziAdresarProObrazky") + QLatin1Char('/');
    EXPECT_EQ(Program::AdresarDat, data);
    for (const QString &f : {data, pictures, data + Texty::str(u"sVychoziAdresarZaloha") + QLatin1Char('/')})
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
    EXPECT_EQ(w->EditAdresarDatabaze->text(), data);
    EXPECT_EQ(w->EditAdresarObrazky->text(), pictures);
    EXPECT_EQ(w->EditDatabaze->text(), Texty::text(u"FORMVYTVORITNOVOUDATABAZI", u"NazevDatabaze"));
    EXPECT_TRUE(shown.isEmpty()) << dump().toStdString();
}

TEST_F(Wizard, NextOnTheCataloguePageCreatesAndOpensTheCatalogue)
{
    // Which catalogue is open after the step: none, the newly created one, or the one that was
    // open before.
    enum Open { None, New, Old };
    // `prepare` runs on the catalogue page after its defaults are filled in and just before Next
    // is clicked, so it can spoil a single input. `messages` lists the expected boxes in order,
    // and an empty list means that none may appear.
    struct Case {
        const char *what;
        bool withCatalogue;
        int answer;
        std::function<void(Wizard &, Dialog &, const QString &newPath)> prepare;
        bool fileAfter;
        Open open;
        std::initializer_list<const char16_t *> messages;
    } cases[] = {
        {"valid inputs", false, 0, {}, true, New, {}},
        {"the file exists", false, 0,
         [](Wizard &, Dialog &, const QString &p) {
             // Leaves an empty file at the path of the new catalogue. The file found there
             // afterwards is this one, which is why the row expects an existing file but no open
             // catalogue.
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         true, None, {u"sZadejteJinyNazevDatabaze"}},
        {"a missing folder", false, 0,
         [](Wizard &t, Dialog &d, const QString &) { d.EditAdresarDatabaze->setText(t.documents() + "gone"); }, false,
         None, {u"sNeplatnyNazevAdresare", u"sNeplatnyNazevAdresare", u"sNeplatnyAdresar"}},
        {"a missing pictures folder", false, 0,
         [](Wizard &t, Dialog &d, const QString &) { d.EditAdresarObrazky->setText(t.documents() + "gone/"); }, false,
         None, {u"sNeplatnyNazevAdresare", u"sNeplatnyAdresar"}},
        {"a name with a colon", false, 0,
         [](Wizard &, Dialog &d, const QString &) { d.EditDatabaze->setText(QStringLiteral("a:b")); }, false, None,
         {u"sTentoNazevSouboruneniPlatny"}},
        {"open, close it and create", true, 100, {}, true, New, {u"sProgramPouzivaDatabazi"}},
        {"open, create only", true, 101,
         [](Wizard &t, Dialog &d, const QString &) {
             // The folder is created first, because a missing one would be refused as in the row
             // above. It differs from the default so that the path read back from the new file can
             // only come from this field.
             QDir().mkpath(t.documents() + "Pics");
             d.EditAdresarObrazky->setText(t.documents() + "Pics/");
         },
         true, Old, {u"sProgramPouzivaDatabazi"}},
        {"open, cancel", true, 102, {}, false, Old, {u"sProgramPouzivaDatabazi"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The window of the previous round goes first, since the catalogue it created and opened
        // lies in the Data folder removed next. Without the removal the default name would be
        // taken, and the rows that create a catalogue would end in "the file exists".
        closeWindow();
        QDir(documents() + "Data").removeRecursively();
        openWindow(c.withCatalogue);
        answer = c.answer;
        const QString old = c.withCatalogue ? catalogue->path : QString();
        const QString oldPictures = Databaze::AdresarObrazku;
        const auto w = wizard();
        w->ButtonDalsi->click();
        // Worked out before `prepare` changes the fields. For the missing folder and the name with
        // a colon it is therefore still the default path, and nothing may have been created there.
        const QString newPath = w->EditAdresarDatabaze->text() + w->EditDatabaze->text() + ".mdb";
        if (c.prepare)
            c.prepare(*this, *w, newPath);
        const QString pictures = w->EditAdresarObrazky->text();
        w->ButtonDalsi->click();

        EXPECT_TRUE(shownKeys(c.messages)) << dump().toStdString();
        // The last page is reached in every row, even after a refused input or a cancelled
        // question. What went wrong shows only in the messages and in the lamp of the catalogue
        // page.
        EXPECT_EQ(visiblePage(*w), 2);
        EXPECT_EQ(w->ButtonDalsi->text(), Texty::text(u"WIZARD", u"ButtonUlozit"));
        EXPECT_TRUE(w->ButtonZpet->isEnabled());
        EXPECT_EQ(lamps(*w), (QList<int>{0, c.open == None ? 1 : 0, 0}));
        EXPECT_EQ(QFile::exists(newPath), c.fileAfter);
        const QString openPath = c.open == New ? newPath : c.open == Old ? old : QString();
        EXPECT_EQ(Databaze::CestaDatabaze, openPath);
        EXPECT_EQ(DM->ADOQueryDatabaze.Active(), c.open != None);
        if (c.open == New) {
            EXPECT_EQ(Databaze::AdresarObrazku, pictures);
            EXPECT_TRUE(form->StatusBarLabelItemDatabaze->text().endsWith(newPath));
        }
        if (c.answer == 101) {
            // The new file records the wizard's pictures folder; the open one keeps its own.
            EXPECT_EQ(Databaze::AdresarObrazku, oldPictures);
            // The new file isn't the one the program has open, so it is read over a connection of
            // its own. The query is declared after the connection and so is destroyed before it.
            db::Connection con;
            con.setConnectionString(Databaze::RetezecPripojeni(newPath));
            con.Open();
            db::Query q(&con);
            q.setSQL(QStringLiteral("SELECT * FROM Nastaveni_DB"));
            q.Open();
            EXPECT_EQ(q.FieldByName(QStringLiteral("Ulozeni_obrazku")).AsString(), pictures);
        }
        w->close();
        // Closing stores the path of whatever is open now: the new file, the old one, or an empty
        // text when there is none.
        EXPECT_EQ(userSetting("SETTINGS", "Databaze"), openPath);
        shown.clear();
    }
}

TEST_F(Wizard, BackUndoesNothingAndNextAsksAgain)
{
    openWindow();
    answer = 102;
    const auto w = wizard();
    w->ButtonDalsi->click();
    // No question appears here although `answer` is set, because no catalogue is open yet.
    w->ButtonDalsi->click();   // creates and opens the catalogue
    const QString created = Databaze::CestaDatabaze;
    ASSERT_FALSE(created.isEmpty()) << dump().toStdString();

    w->ButtonZpet->click();
    EXPECT_EQ(visiblePage(*w), 1);
    EXPECT_EQ(w->ButtonDalsi->text(), Texty::text(u"WIZARD", u"ButtonDalsi"));
    EXPECT_TRUE(w->ButtonZpet->isEnabled());
    w->ButtonZpet->click();
    EXPECT_EQ(visiblePage(*w), 0);
    EXPECT_FALSE(w->ButtonZpet->isEnabled());
    EXPECT_TRUE(w->ButtonDalsi->isEnabled());
    // Going back leaves the created catalogue open; only the page, its buttons and the caption of
    // Next change.
    EXPECT_EQ(Databaze::CestaDatabaze, created);

    w->ButtonDalsi->click();
    // The list is cleared after returning to the catalogue page, so what follows holds only what
    // the second Next raises.
    shown.clear();
    w->ButtonDalsi->click();   // the question again, cancelled
    EXPECT_TRUE(shownKeys({u"sProgramPouzivaDatabazi"})) << dump().toStdString();
    ASSERT_EQ(shown[0].buttons.size(), 3);
    EXPECT_EQ(shown[0].defaultButton, 100);
    EXPECT_EQ(visiblePage(*w), 2);
    // Cancelling leaves the first catalogue open, so the lamp of its page stays 0 and doesn't turn
    // to 1.
    EXPECT_EQ(lamps(*w), (QList<int>{0, 0, 0}));
    EXPECT_EQ(Databaze::CestaDatabaze, created);
}

TEST_F(Wizard, ClosingWritesTheChoicesHoweverItCloses)
{
    struct Case {
        const char *what;
        bool finish;   // through the pages, creating a catalogue and giving the user's data
        std::function<void(TFormWizard &)> close;
    } cases[] = {
        {"the last page's button", true, [](TFormWizard &w) { w.ButtonDalsi->click(); }},
        {"the close box on page 1", false, [](TFormWizard &w) { w.close(); }},
        {"the close box on page 3", true, [](TFormWizard &w) { w.close(); }},
        {"the window closed by the program", false, [](TFormWizard &w) { w.reject(); }},
    };
    const char *const userKeys[] = {"Jmeno", "Prijmeni", "Email", "Ulice", "Mesto", "PSC"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        closeWindow();
        QDir(documents() + "Data").removeRecursively();
        QFile::remove(settingsFile());
        openWindow();
        const auto w = wizard();
        w->ComboBoxVelikostIkon->setCurrentIndex(3);
        w->ComboBoxVelikostIkonChange();
        if (c.finish) {
            w->ButtonDalsi->click();
            w->ButtonDalsi->click();
            // The fields get "1 ž" to "6 ž" in the same order as userKeys, so the loop at the end
            // can rebuild the values by counting. Different numbers reveal swapped fields, and the
            // ž shows that letters outside ASCII survive the file.
            int i = 0;
            for (QLineEdit *e : {w->EditJmeno, w->EditPrijmeni, w->EditEmail, w->EditUlice, w->EditMesto, w->EditPSC})
                e->setText(QStringLiteral("%1 ž").arg(++i));
        }
        // Escape does nothing.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        EXPECT_EQ(userSetting("SETTINGS", "LanguageFile"), QStringLiteral("<none>"));
        c.close(*w);
        EXPECT_EQ(userSetting("SETTINGS", "LanguageFile"), QStringLiteral("czech.ini"));
        EXPECT_EQ(userSetting("SETTINGS", "LanguageName"), QStringLiteral("Česky"));
        EXPECT_EQ(userSetting("SETTINGS", "VelikostIkon"), QStringLiteral("3"));
        EXPECT_EQ(userSetting("SETTINGS", "Databaze"), c.finish ? Databaze::CestaDatabaze : QString());
        EXPECT_EQ(c.finish, !Databaze::CestaDatabaze.isEmpty());
        int i = 0;
        for (const char *k : userKeys)
            EXPECT_EQ(userSetting("USER", k), c.finish ? QStringLiteral("%1 ž").arg(++i) : QString()) << k;
        // Closing again writes nothing more.
        writeSetting(QStringLiteral("VelikostIkon"), QStringLiteral("0"));
        // The 0 written above is a marker: a second save would put the chosen 3 back in its place.
        w->close();
        EXPECT_EQ(userSetting("SETTINGS", "VelikostIkon"), QStringLiteral("0"));
    }
}

TEST_F(Wizard, RunAgainItStartsFromTheSettingsInForceAndClosingKeepsWhatTheUserLeft)
{
    const char *const userKeys[] = {"Jmeno", "Prijmeni", "Email", "Ulice", "Mesto", "PSC"};
    {
        // The file is filled before the window is opened, because the test is about a wizard that
        // starts from settings already loaded. Each value contains its own key, as in "Jmeno ž",
        // so a mixed-up field is seen at once.
        QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
        IniFile ini(settingsFile());
        ini.WriteString("SETTINGS", "LanguageFile", "english.ini");
        ini.WriteString("SETTINGS", "LanguageName", "English");
        ini.WriteInteger("SETTINGS", "VelikostIkon", 3);
        for (const char *k : userKeys)
            ini.WriteString("USER", k, QStringLiteral("%1 ž").arg(k));
        ASSERT_TRUE(ini.UpdateFile());
    }
    openWindow(true);   // a Czech user (the system's language) who chose English
    const QString path = Databaze::CestaDatabaze;
    ASSERT_FALSE(path.isEmpty());
    const auto skins = Skiny::Soubory(Program::AdresarProgramu + QStringLiteral("Skins/"));
    ASSERT_FALSE(skins.isEmpty());
    // The skin is set on the running window and not in the file, so the wizard has to take it from
    // the program's present state.
    form->NastavitSkin(skins.last().first);
    const QString skin = form->Skin;

    int runs = 0;
    // The hook stands in for showing the wizard as a dialog, so it does the activation itself.
    // Closing inside it triggers the save, and the checks after the menu command read the result.
    WizardTest::setHook([&](TFormWizard &w) {
        ++runs;
        w.FormActivate();
        EXPECT_EQ(w.ComboBoxJazykovaMutace->currentText(), QStringLiteral("English"));
        EXPECT_EQ(w.windowTitle(), languageText("english.ini", "WIZARD", "FormWizard"));
        EXPECT_EQ(w.ComboBoxVelikostIkon->currentIndex(), 3);
        EXPECT_EQ(w.EditTema->text(), skin);
        EXPECT_EQ(w.EditJmeno->text(), QStringLiteral("Jmeno ž"));
        EXPECT_EQ(w.EditPSC->text(), QStringLiteral("PSC ž"));
        w.EditMesto->setText(QStringLiteral("Brno"));   // the one change
        w.close();
        return int(QDialog::Rejected);
    });
    form->aWizard->trigger();
    // Without this check a hook that was never called would let the expectations inside it pass
    // unnoticed.
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(userSetting("SETTINGS", "LanguageFile"), QStringLiteral("english.ini"));
    EXPECT_EQ(userSetting("SETTINGS", "LanguageName"), QStringLiteral("English"));
    EXPECT_EQ(userSetting("SETTINGS", "VelikostIkon"), QStringLiteral("3"));
    EXPECT_EQ(userSetting("SETTINGS", "Databaze"), path);
    // Only Mesto may have changed; the other five must come back exactly as they were written at
    // the start.
    for (const char *k : userKeys)
        EXPECT_EQ(userSetting("USER", k), qstrcmp(k, "Mesto") == 0 ? QStringLiteral("Brno") : QStringLiteral("%1 ž").arg(k))
            << k;
    EXPECT_EQ(Nastaveni.LanguageFile, QStringLiteral("english.ini"));
    EXPECT_EQ(Databaze::CestaDatabaze, path);
    EXPECT_EQ(form->Skin, skin);
}

TEST_F(Wizard, FolderButtonsShareTheLastChosenFolderWithTheNewCatalogueDialog)
{
    openWindow();
    const auto w = wizard();
    w->ButtonDalsi->click();
    shown.clear();
    // Both remembered folders are static members of the other dialog and outlive the window. They
    // are set to a known state here and cleared again at the end, so that neither test order nor
    // earlier tests matter.
    TFormVytvoritNovouDatabazi::PosledniAdresarDatabaze.clear();
    TFormVytvoritNovouDatabazi::PosledniAdresarObrazky = documents() + "gone";
    // Nothing chosen yet: the defaults; a remembered folder that is gone is forgotten.
    w->EditAdresarDatabazeSubEditButton0Click();
    w->EditAdresarObrazkySubEditButton0Click();
    // Both pickers opened without a start folder: the first had none remembered, and the second
    // had one that doesn't exist, which must not be passed on. Both were cancelled, so the fields
    // keep their defaults.
    EXPECT_EQ(w->asked, (QStringList{QString(), QString()}));
    EXPECT_EQ(w->EditAdresarDatabaze->text(), Program::AdresarDat);
    EXPECT_EQ(w->EditAdresarObrazky->text(),
              Program::AdresarDat + Texty::str(u"sVychoziAdresarProObrazky") + QLatin1Char('/'));
    EXPECT_TRUE(TFormVytvoritNovouDatabazi::PosledniAdresarObrazky.isEmpty());
    // A chosen folder is remembered; the root keeps one separator.
    w->picked = documents() + "Data";
    // The two places store the folder differently: the field shows it with a closing slash, while
    // the remembered value stays as the picker gave it.
    w->EditAdresarDatabazeSubEditButton0Click();
    EXPECT_EQ(w->EditAdresarDatabaze->text(), documents() + "Data/");
    EXPECT_EQ(TFormVytvoritNovouDatabazi::PosledniAdresarDatabaze, documents() + "Data");
    // A cancelled picker must change neither the field nor the remembered folder, though it opens
    // at the folder chosen last.
    w->picked.clear();
    w->EditAdresarDatabazeSubEditButton0Click();
    EXPECT_EQ(w->asked.last(), documents() + "Data");
    EXPECT_EQ(w->EditAdresarDatabaze->text(), documents() + "Data/");
    w->picked = QStringLiteral("/");
    w->EditAdresarObrazkySubEditButton0Click();
    EXPECT_EQ(w->EditAdresarObrazky->text(), QStringLiteral("/"));
    EXPECT_TRUE(shown.isEmpty()) << dump().toStdString();
    TFormVytvoritNovouDatabazi::PosledniAdresarDatabaze.clear();
    TFormVytvoritNovouDatabazi::PosledniAdresarObrazky.clear();
}

TEST_F(Wizard, TheMenuCommandRunsTheWizardOnTheRunningProgram)
{
    openWindow();
    ASSERT_TRUE(form->aWizard->isEnabled());
    int runs = 0;
    WizardTest::setHook([&](TFormWizard &w) {
        ++runs;
        // The global pointer is valid only while the wizard runs; after the command it must be
        // null again, so that nothing reaches a wizard that is gone.
        EXPECT_EQ(FormWizard, &w);
        EXPECT_EQ(w.parent(), form.get());
        EXPECT_EQ(w.windowTitle(), Texty::text(u"WIZARD", u"FormWizard"));
        return int(QDialog::Rejected);
    });
    form->aWizard->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(FormWizard, nullptr);
}

// Pictures of the three pages for a look by eye (TABULON_SCREENSHOTS=folder).
TEST_F(Wizard, Screenshots)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    // Without the variable the test is reported as skipped and not as passed.
    if (folder.isEmpty())
        GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    openWindow();
    Dialog w(form.get());
    w.Preloz();
    w.show();
    // Lets the event loop run so that the window is laid out and painted before its picture is
    // taken.
    QTest::qWait(100);
    EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/wizard-1.png")));
    w.ComboBoxVelikostIkon->setCurrentIndex(3);
    w.ComboBoxVelikostIkonChange();
    QTest::qWait(50);
    EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/wizard-1-48.png")));
    w.ButtonDalsi->click();
    QTest::qWait(50);
    EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/wizard-2.png")));
    // This click leaves the catalogue page and so creates and opens a catalogue in the fresh
    // user's documents.
    w.ButtonDalsi->click();
    QTest::qWait(50);
    EXPECT_TRUE(w.grab().save(folder + QStringLiteral("/wizard-3.png")));
    w.close();
}

} // namespace
