// The main window keeps its grids' table layouts, its toolbars and docks from one start to the
// next, and named toolbar layouts saved, overwritten, picked and deleted from its layout bar.
#include <QApplication>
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
#include "mainwindow/uUlozitRozlozeni.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "texts/Texty.h"

namespace {

// A window without a catalogue; its question at show is declined.
struct Layout : ::testing::Test, FreshUser {
    std::unique_ptr<TDM> dm;
    void SetUp() override
    {
        dm = std::make_unique<TDM>();
        DM = dm.get();
        TaskDialogTest::setHook([](const TaskDialogRequest &r) { return r.buttons.isEmpty() ? TaskOk : 101; });
        writeSetting(QStringLiteral("LanguageFile"), QStringLiteral("english.ini"));
    }
    void TearDown() override
    {
        TaskDialogTest::clearHook();
        DM = nullptr;
    }
    static void start(TmainForm &form)
    {
        Nastaveni = NastaveniProgramu();
        form.FormCreate();
        form.show();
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

TEST_F(Layout, ARestartKeepsColumnsToolbarsAndDocks)
{
    QList<int> order;
    {
        TmainForm form;
        start(form);
        ListGrid *films = form.Views->DBGridDatabaze;
        QHeaderView *h = films->horizontalHeader();
        h->moveSection(h->visualIndex(4), 1);   // dragged
        films->nastavitSirku(3, 151);
        films->setViditelny(5, false);          // hidden by dragging or by the settings' column page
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
    EXPECT_FALSE(form.tbHledej->isHidden());
    EXPECT_EQ(form.tbRozvrzeniComboBox->currentText(), QStringLiteral("Last used"))
        << "the layout kept at exit is listed and selected";
    form.close();
}

TEST_F(Layout, NamedLayoutsAreSavedOverwrittenPickedAndDeleted)
{
    {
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
    saveAs(form, QStringLiteral("narrow"));
    EXPECT_EQ(items(combo), QStringList{QStringLiteral("narrow")}) << "one entry of that name";
    saveAs(form, QStringLiteral("   "));
    EXPECT_EQ(items(combo), QStringList{QStringLiteral("narrow")}) << "an empty name saves nothing";
    saveAs(form, QStringLiteral("Wide"));

    form.tbSQL->show();
    form.dpPoznamky->show();
    combo->setCurrentIndex(0);
    form.tbRozvrzeniComboBoxClick();
    EXPECT_TRUE(form.tbSQL->isHidden());
    EXPECT_TRUE(form.dpPoznamky->isHidden());

    form.aSmazatRozlozeni->trigger();
    EXPECT_EQ(items(combo), QStringList{QStringLiteral("Wide")});
    EXPECT_EQ(combo->currentIndex(), -1);
    const IniFile ini(settingsFile());
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("narrow @ mainForm")));
    form.close();
    const IniFile after(settingsFile());
    EXPECT_EQ(RozlozeniNastroju::Seznam(after), (QStringList{QStringLiteral("Wide"), QStringLiteral("Last used")}));
}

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
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("mainForm"), QStringLiteral("State")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("mainForm @ Customizer"), QStringLiteral("State")));
}

} // namespace
