// The main window keeps its grids' table layouts, its toolbars and docks from one start to the
// next, and named toolbar layouts saved, overwritten, picked and deleted from its layout bar.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequenceEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "common/FreshUser.h"
#include "database/uDM.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/RozlozeniNastroju.h"
#include "mainwindow/uMainForm.h"
#include "mainwindow/Miniatury.h"
#include "mainwindow/uCustomize.h"
#include "mainwindow/uUlozitRozlozeni.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"

namespace {

// A window without a catalogue; its question at show is declined.
struct Layout : ::testing::Test, FreshUser {
    // Owns the data module for one test. The global DM only borrows it, so SetUp sets that pointer
    // and TearDown clears it before the fixture, and this member with it, is destroyed.
    std::unique_ptr<TDM> dm;
    void SetUp() override
    {
        dm = std::make_unique<TDM>();
        DM = dm.get();
        // No one can answer a dialog during a test, so the hook does: a request without buttons of
        // its own gets TaskOk, one with buttons gets 101.
        TaskDialogTest::setHook([](const TaskDialogRequest &r) { return r.buttons.isEmpty() ? TaskOk : 101; });
        // The tests compare captions such as "Save", "Last used" and "Labels only", so the
        // language has to be stored before a window is created.
        writeSetting(QStringLiteral("LanguageFile"), QStringLiteral("english.ini"));
    }
    void TearDown() override
    {
        // The hook and DM are global and would outlast the fixture, so both are reset after each
        // test.
        TaskDialogTest::clearHook();
        DM = nullptr;
    }
    static void start(TmainForm &form)
    {
        // A restart is played within one process. Resetting the global settings keeps values of
        // the previous window from reaching the next one through memory.
        Nastaveni = NastaveniProgramu();
        form.FormCreate();
        form.show();
        // Two rounds, so that work queued while the first one runs also gets its turn before the
        // test looks at the window.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static QStringList items(const QComboBox *c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l.append(c->itemText(i));
        return l;
    }
    // Answers the save dialog with a name when it opens.
    static void saveAs(TmainForm &form, const QString &name)
    {
        // The timer has to be set before the trigger: the modal dialog holds up trigger() in its
        // own event loop, and the timer fires inside that loop. The name is captured by value, and
        // the call returns once the dialog has closed.
        QTimer::singleShot(0, [name] {
            auto *d = qobject_cast<TFormUlozitRozlozeni *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->ButtonUlozit->text(), QStringLiteral("Save"));
            d->EditNazev->setText(name);
            d->ButtonUlozit->click();
        });
        form.aUlozitRozlozeni->trigger();
    }
};

// The first window is changed and closed in an inner block, so it is destroyed before the second
// one is built and compared with it.
TEST_F(Layout, ARestartKeepsColumnsToolbarsAndDocks)
{
    // Visual position of each column, indexed by its logical number.
    QList<int> order;
    {
        TmainForm form;
        start(form);
        ListGrid *films = form.Views->DBGridDatabaze;
        QHeaderView *h = films->horizontalHeader();
        // moveSection takes visual positions, so logical column 4 is translated first. From the
        // natural order it goes to position 1 and columns 1, 2 and 3 move to 2, 3 and 4.
        h->moveSection(h->visualIndex(4), 1);   // dragged
        films->nastavitSirku(3, 151);
        films->setViditelny(5, false);          // hidden by dragging or by the settings' column page
        // Recorded after the hiding; a hidden header section still has a visual index, so column 5
        // is compared too.
        for (int i = 0; i < films->pocetSloupcu(); ++i)
            order.append(h->visualIndex(i));
        form.Views->DBGridKontakty->nastavitSirkuVsech(61); // equal widths
        form.tbSQL->hide();
        form.dpPoznamky->hide();
        form.close();
    }
    TmainForm form;
    start(form);
    ListGrid *films = form.Views->DBGridDatabaze;
    for (int i = 0; i < films->pocetSloupcu(); ++i)
        ASSERT_EQ(films->horizontalHeader()->visualIndex(i), order[i]) << i;
    EXPECT_EQ(films->columnWidth(3), 151);
    EXPECT_FALSE(films->jeViditelny(5));
    for (int i = 0; i < form.Views->DBGridKontakty->pocetSloupcu(); ++i)
        EXPECT_EQ(form.Views->DBGridKontakty->sirkaSloupce(i), 61) << i;
    EXPECT_TRUE(form.tbSQL->isHidden());
    EXPECT_TRUE(form.dpPoznamky->isHidden());
    // A toolbar that was not touched stays visible, so the hidden state is restored per toolbar.
    EXPECT_FALSE(form.tbHledej->isHidden());
    EXPECT_EQ(form.tbRozvrzeniComboBox->currentText(), QStringLiteral("Last used"))
        << "the layout kept at exit is listed and selected";
    form.close();
}

TEST_F(Layout, NamedLayoutsAreSavedOverwrittenPickedAndDeleted)
{
    {
        // Puts a layout named LastLayout into the settings before the window starts. UpdateFile
        // must have written it to disk, or the start would have nothing to delete.
        IniFile ini(settingsFile());
        RozlozeniNastroju::Ulozit(ini, QStringLiteral("LastLayout"), {});
        ASSERT_TRUE(ini.UpdateFile());
    }
    TmainForm form;
    start(form);
    QComboBox *combo = form.tbRozvrzeniComboBox;
    EXPECT_EQ(items(combo), QStringList()) << "LastLayout is deleted at start";
    ASSERT_TRUE(form.aUlozitRozlozeni->isEnabled());

    form.tbSQL->hide();
    saveAs(form, QStringLiteral("Narrow"));
    EXPECT_EQ(items(combo), QStringList{QStringLiteral("Narrow")});
    EXPECT_EQ(combo->currentText(), QStringLiteral("Narrow"));
    form.dpPoznamky->hide();
    // The same name in another letter case replaces the entry and its spelling. The layout now
    // holds both tbSQL and dpPoznamky hidden, where "Narrow" had only tbSQL hidden.
    saveAs(form, QStringLiteral("narrow"));
    EXPECT_EQ(items(combo), QStringList{QStringLiteral("narrow")}) << "one entry of that name";
    saveAs(form, QStringLiteral("   "));
    EXPECT_EQ(items(combo), QStringList{QStringLiteral("narrow")}) << "an empty name saves nothing";
    saveAs(form, QStringLiteral("Wide"));

    // Both are shown again first, so that finding them hidden afterwards can only come from the
    // picked layout.
    form.tbSQL->show();
    form.dpPoznamky->show();
    // Index 0 is "narrow". The selection is set from code, and the handler that applies it is then
    // called directly.
    combo->setCurrentIndex(0);
    form.tbRozvrzeniComboBoxClick();
    EXPECT_TRUE(form.tbSQL->isHidden());
    EXPECT_TRUE(form.dpPoznamky->isHidden());

    // Deletes the layout just picked. The remaining one is not selected in its place, hence index
    // -1.
    form.aSmazatRozlozeni->trigger();
    EXPECT_EQ(items(combo), QStringList{QStringLiteral("Wide")});
    EXPECT_EQ(combo->currentIndex(), -1);
    // Read while the window is still open: the deletion reaches the file at once and does not wait
    // for the close.
    const IniFile ini(settingsFile());
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("narrow @ mainForm")));
    form.close();
    // A second object reads the file again, because closing the window has added "Last used"
    // behind "Wide".
    const IniFile after(settingsFile());
    EXPECT_EQ(RozlozeniNastroju::Seznam(after), (QStringList{QStringLiteral("Wide"), QStringLiteral("Last used")}));
}

// Geometry and state are taken from a real window, then stored under the old keys in place of what
// that window wrote when it closed.
TEST_F(Layout, TheOldWindowStateIsTakenOnceAndMovedOut)
{
    QByteArray geometry, state;
    {
        TmainForm form;
        start(form);
        form.tbSQL->hide();
        form.setGeometry(40, 50, 900, 600);
        geometry = form.saveGeometry();
        state = form.saveState();
        form.close();
    }
    {
        IniFile ini(settingsFile());
        // Both places that closing has filled are emptied, so only the old State value can hide
        // tbSQL at the next start.
        ini.EraseSection(QStringLiteral("mainForm @ Customizer"));
        RozlozeniNastroju::Smazat(ini, QStringLiteral("Last used"));
        ini.WriteString(QStringLiteral("mainForm"), QStringLiteral("Geometry"), QString::fromLatin1(geometry.toBase64()));
        ini.WriteString(QStringLiteral("mainForm"), QStringLiteral("State"), QString::fromLatin1(state.toBase64()));
        ASSERT_TRUE(ini.UpdateFile());
    }
    TmainForm form;
    start(form);
    EXPECT_TRUE(form.tbSQL->isHidden());
    form.close();
    const IniFile ini(settingsFile());
    // After one start and close the state has left the mainForm section and is found in the
    // Customizer section.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("mainForm"), QStringLiteral("State")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("mainForm @ Customizer"), QStringLiteral("State")));
}

// The thumbnail palette the films list draws with now.
PaletaMiniatur palette(TmainForm &form)
{
    // With a delegate of another type the cast gives null, and the caller gets a default palette
    // instead of a crash.
    auto *d = dynamic_cast<DelegatMiniatur *>(form.Views->ImageListBox->itemDelegate());
    return d ? d->paleta : PaletaMiniatur{};
}

TEST_F(Layout, SkinsComeFromTheProgramFolderAndSetTheThumbnailPalette)
{
    {
        TmainForm form;
        start(form);
        QStringList names;
        for (QAction *a : form.SpTBXSkinGroupItem1->actions())
            names.append(a->text());
        EXPECT_EQ(names.first(), QStringLiteral("Default"));
        for (const char *n : {"Aluminum", "Dream", "Paper", "Mist", "Graphite"})
            EXPECT_TRUE(names.contains(QLatin1String(n))) << n;
        // Has to hold before palette() is called, which dereferences this list.
        ASSERT_TRUE(form.Views->ImageListBox);
        // Skin name → palette; a name the table does not know leaves the palette.
        const struct { const char *skin; char palette; } cases[] = {
            {"Graphite", 'F'}, {"Aluminum", 'B'}, {"Dream", 'C'}, {"Paper", 'D'}, {"Mist", 'E'}, {"Default", 'A'}};
        // "Default" comes last, so its round also shows that the style sheet of an earlier skin is
        // removed again. For "Graphite" the colour must equal that of Paleta('F') and the style
        // sheet must not be empty.
        for (const auto &c : cases) {
            form.NastavitSkin(QLatin1String(c.skin));
            EXPECT_EQ(form.Skin, QLatin1String(c.skin));
            EXPECT_EQ(palette(form).vybrana.barva, Paleta(c.palette).vybrana.barva) << c.skin;
            EXPECT_EQ(qApp->styleSheet().isEmpty(), c.palette == 'A') << c.skin;
        }
        // a name an earlier version stored finds its skin under its name now
        form.NastavitSkin(QStringLiteral("Office 2013 Dark Gray"));
        EXPECT_EQ(form.Skin, QStringLiteral("Graphite"));
        EXPECT_FALSE(qApp->styleSheet().isEmpty());
        // "Mine" is not in the table, so the palette stays at 'F', left there by Graphite.
        form.Skin = QStringLiteral("Mine");
        form.SpTBXSkinGroupItem1SkinChange();
        EXPECT_EQ(palette(form).vybrana.barva, Paleta('F').vybrana.barva);
        form.NastavitSkin(QStringLiteral("Dream"));
        form.close();
    }
    TmainForm form;
    start(form);
    EXPECT_EQ(form.Skin, QStringLiteral("Dream")) << "the skin is kept with the layout at exit";
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    // The style sheet belongs to the application and outlives the window, so it is reset here for
    // the tests that follow.
    form.NastavitSkin(QStringLiteral("Default"));
    form.close();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(Layout, TheCustomizerShowsToolbarsTextsAndShortcutsAndResetsThem)
{
    {
        TmainForm form;
        start(form);
        ASSERT_TRUE(form.aCustomize->isEnabled());
        const QKeySequence built = form.aKonec->shortcut();
        // Runs inside the modal dialog that the trigger below opens. Capturing the form by
        // reference works because trigger() returns only after the dialog has closed.
        QTimer::singleShot(0, [&form] {
            auto *d = qobject_cast<TFormCustomize *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Customize"));
            EXPECT_EQ(d->Tabs->count(), 2);
            EXPECT_EQ(d->cbText->itemText(3), QStringLiteral("Labels only"));
            // Without a match value(0) is null and the row becomes -1, which the assertion below
            // catches before a row is selected.
            const int row = d->SeznamList->findItems(form.tbSQL->windowTitle(), Qt::MatchExactly).value(0)
                                ? d->SeznamList->row(d->SeznamList->findItems(form.tbSQL->windowTitle(), Qt::MatchExactly).first())
                                : -1;
            ASSERT_GE(row, 0);
            d->SeznamList->setCurrentRow(row);
            d->checkVisible->setChecked(false);
            d->cbText->setCurrentIndex(3);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so
            // the signal is emitted by hand. Entry 3 is "Labels only" and gives
            // ToolButtonTextOnly.
            Q_EMIT d->cbText->activated(3);
            // The mnemonic mark is removed from the action's text before the search, and the list
            // entry may go on after the caption.
            const int konec = d->SeznamPrikazu->row(d->SeznamPrikazu->findItems(
                form.aKonec->text().remove(QLatin1Char('&')), Qt::MatchStartsWith).first());
            // The command must be current before the key sequence is entered and the button
            // clicked, as the change applies to the selected row.
            d->SeznamPrikazu->setCurrentRow(konec);
            d->EditZkratka->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+K")));
            d->ChangeShortcut->click();
            d->CloseButton->click();
        });
        form.aCustomize->trigger();
        EXPECT_TRUE(form.tbSQL->isHidden());
        EXPECT_EQ(form.tbSQL->toolButtonStyle(), Qt::ToolButtonTextOnly);
        EXPECT_EQ(form.aKonec->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
        EXPECT_NE(built, form.aKonec->shortcut());
        form.close();
    }
    TmainForm form;
    start(form);
    EXPECT_TRUE(form.tbSQL->isHidden());
    EXPECT_EQ(form.tbSQL->toolButtonStyle(), Qt::ToolButtonTextOnly) << "kept from one start to the next";
    EXPECT_EQ(form.aKonec->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TFormCustomize *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // Reset takes back all three changes: the toolbar is visible, its button style follows the
        // application and the shortcut is no longer the one assigned.
        d->ResetButton->click();
        d->CloseButton->click();
    });
    form.aCustomize->trigger();
    EXPECT_FALSE(form.tbSQL->isHidden());
    EXPECT_EQ(form.tbSQL->toolButtonStyle(), Qt::ToolButtonFollowStyle);
    EXPECT_NE(form.aKonec->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));

    // Pictures are made only when this variable names a folder. It has to exist already, since
    // saving a pixmap does not create it.
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        form.resize(1100, 650);
        for (const char *skin : {"Aluminum", "Graphite"}) {
            form.NastavitSkin(QLatin1String(skin));
            // Lets the new skin reach the widgets before the window is grabbed.
            QCoreApplication::processEvents();
            EXPECT_TRUE(form.grab().save(folder + QStringLiteral("/skin-") + QLatin1String(skin).toString().replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".png")));
        }
        form.NastavitSkin(QStringLiteral("Default"));
        QTimer::singleShot(0, [folder] {
            auto *d = qobject_cast<TFormCustomize *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_TRUE(d->grab().save(folder + QStringLiteral("/customize.png")));
            // A toolbar is selected and the second tab opened, so the second picture shows the
            // commands page.
            d->SeznamList->setCurrentRow(0);
            d->Tabs->setCurrentIndex(1);
            EXPECT_TRUE(d->grab().save(folder + QStringLiteral("/customize-commands.png")));
            d->CloseButton->click();
        });
        form.aCustomize->trigger();
    }
    form.close();
}

} // namespace
