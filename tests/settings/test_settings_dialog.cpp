/*
 * Drives the real settings dialog against a main window built for a fresh user and checks what
 * reaches the settings file, the program-wide values, the window's grids and the catalogue. The
 * fixture records message requests in a list and answers them itself, so tests run without a
 * person. Most tests open a window, then use the run helper, whose hook receives the dialog in
 * place of a user and returns its result; others build the dialog directly and call its load and
 * activate steps by hand. The window must exist before a dialog is made, and globals changed by a
 * test must be put back.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TestFiles.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "editing/uCiselnik.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"
#include "settings/SettingsPages.h"
#include "settings/SmtpPassword.h"
#include "settings/uNastaveni.h"
#include "texts/Texty.h"

namespace {

// A fresh user, the data module, the main window (with a catalogue when asked) and the
// questions answered by the test.
struct SettingsDialog : ::testing::Test, FreshUser {
    // Requests in the order they were raised. openWindow empties the list, so a test's counts
    // start after the messages of start-up.
    QList<TaskDialogRequest> shown;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<CatalogueFixture> catalogue;
    std::unique_ptr<TmainForm> form;

    // The data module is created and published through DM before a window is built. The hook
    // answers a request without custom buttons with TaskOk and one with them with 101, the
    // refusing answer, so a question is declined unless a test installs another hook.
    void SetUp() override
    {
        dm = std::make_unique<TDM>();
        DM = dm.get();
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            shown.append(r);
            return r.buttons.isEmpty() ? TaskOk : 101;
        });
    }
    // The window goes before the catalogue and the data module, since it works on both. The
    // message hook stays until they are gone because it captures this fixture, and the catalogue
    // path is global, so it is cleared for the next test.
    void TearDown() override
    {
        NastaveniTest::clearHook();
        form.reset();
        catalogue.reset();
        TaskDialogTest::clearHook();
        DM = nullptr;
        Databaze::CestaDatabaze.clear();
    }

    QString setting(const QString &key) const
    {
        return IniFile(settingsFile()).ReadString(QStringLiteral("SETTINGS"), key, QStringLiteral("<none>"));
    }
    // The catalogue path has to be in the settings file before FormCreate, which is where the
    // window picks it up. The ASSERT leaves only this helper when it fails; the calling test goes
    // on.
    void openWindow(bool withCatalogue = false)
    {
        if (withCatalogue) {
            catalogue = std::make_unique<CatalogueFixture>();
            writeSetting(QStringLiteral("Databaze"), catalogue->path);
        }
        form = std::make_unique<TmainForm>();
        form->FormCreate();
        if (withCatalogue)
            ASSERT_EQ(Databaze::CestaDatabaze, catalogue->path);
        shown.clear();
    }
    // Runs the settings command; `body` gets the open dialog and gives its result.
    int run(QAction *command, const std::function<int(TFormNastaveniProgramu &)> &body)
    {
        // Stays 0 when the command opens no dialog, which is how a caller tells "not opened" from
        // "opened and rejected". The count also reveals a dialog opened twice.
        int calls = 0;
        NastaveniTest::setHook([&](TFormNastaveniProgramu &d) {
            ++calls;
            EXPECT_EQ(FormNastaveniProgramu, &d);
            return body(d);
        });
        // The hook is called inside trigger, so body has finished when this returns. The dialog is
        // gone by then, which the null check on the global pointer confirms; copy out of body
        // whatever is needed later.
        command->trigger();
        NastaveniTest::clearHook();
        EXPECT_EQ(FormNastaveniProgramu, nullptr);
        return calls;
    }
    // Gives the index of the visible page only when exactly one is visible. None or several give
    // -1, so comparing the result with a page number also proves that the other pages are hidden.
    int visibleTab(const TFormNastaveniProgramu &d) const
    {
        int visible = -1, count = 0;
        for (int i = 0; i < d.TabControlNastaveni->count(); ++i)
            if (d.TabControlNastaveni->isTabVisible(i)) {
                visible = i;
                ++count;
            }
        return count == 1 ? visible : -1;
    }
};

TEST_F(SettingsDialog, EachCommandOpensItsPageAndTheColumnCommandFollowsTheActiveList)
{
    openWindow();
    ListViews &v = *form->Views;
    // For the column command, main and sub choose the active list before the command runs; a null
    // pointer leaves that tab level as it is. Film and book lists have a second level of tabs,
    // while contacts, loans and reservations have none.
    struct Case {
        const char *what;
        QAction *command;
        QWidget *main, *sub;
        int page;   // -1: not opened
    } cases[] = {
        {"settings", form->aNastaveniProgramu, nullptr, nullptr, 0},
        {"look", form->aZmenaVzhledu, nullptr, nullptr, 2},
        {"films", form->aZobrazitSkrytSloupce, v.TabItemFilmy, v.TabItemDatabaze, 5},
        {"books", form->aZobrazitSkrytSloupce, v.TabItemKnihy, v.TabItemDatabazeKnihy, 6},
        {"contacts", form->aZobrazitSkrytSloupce, v.TabItemKontakty, nullptr, 7},
        {"loans", form->aZobrazitSkrytSloupce, v.TabItemPujceni, nullptr, 8},
        {"reservations", form->aZobrazitSkrytSloupce, v.TabItemRezervace, nullptr, 9},
        {"actors", form->aZobrazitSkrytSloupce, v.TabItemFilmy, v.TabItemHerci, -1},
        {"authors", form->aZobrazitSkrytSloupce, v.TabItemKnihy, v.TabItemAutori, -1},
        {"film detail", form->aZobrazitSkrytSloupce, v.TabItemFilmy, v.TabItemDetail, -1},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(c.command->isEnabled()) << c.what;
        if (c.main)
            v.TabControlHlavni->setCurrentWidget(c.main);
        // A page's parent is the stacked widget inside the tab widget, so the tab widget itself is
        // two levels up.
        if (c.sub)
            qobject_cast<QTabWidget *>(c.sub->parentWidget()->parentWidget())->setCurrentWidget(c.sub);
        // Starts at -2 because visibleTab can return -1; a value the hook never set is thus
        // distinct from a dialog with no single visible page.
        int page = -2, row = -2;
        QStringList listed, tabs;
        const int calls = run(c.command, [&](TFormNastaveniProgramu &d) {
            page = visibleTab(d);
            EXPECT_EQ(d.TabControlNastaveni->currentIndex(), page);
            row = d.ListBoxNastaveni->currentRow();
            for (int i = 0; i < d.ListBoxNastaveni->count(); ++i) {
                listed << d.ListBoxNastaveni->item(i)->text();
                tabs << d.TabControlNastaveni->tabText(i);
            }
            return int(QDialog::Rejected);
        });
        // With actors, authors or a film detail in front, the command stays enabled, as checked
        // above, but must open nothing.
        if (c.page < 0) {
            EXPECT_EQ(calls, 0) << c.what;
            continue;
        }
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(page, c.page) << c.what;
        EXPECT_EQ(row, c.page) << c.what;
        // Row i of the page list must carry the text of tab i, because the row number is used as
        // the page number.
        EXPECT_EQ(listed, tabs) << c.what;
        EXPECT_EQ(listed.value(5), Texty::text(u"FORMNASTAVENIPROGRAMU", u"TabSheetTabulkaDatabaze"));
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SettingsDialog, TheDialogIsFreedAlsoWhenShowingFails)
{
    openWindow();
    // A QPointer turns null when its object is destroyed, so it can show that the dialog was freed
    // without touching freed memory.
    QPointer<TFormNastaveniProgramu> dialog;
    // The return type is spelled out because the body only throws and gives nothing to deduce int
    // from. TearDown clears this hook, as run is not used here.
    NastaveniTest::setHook([&](TFormNastaveniProgramu &d) -> int {
        dialog = &d;
        throw std::runtime_error("cannot show");
    });
    EXPECT_THROW(OtevritNastaveniProgramu(form.get(), 0), std::runtime_error);
    EXPECT_EQ(FormNastaveniProgramu, nullptr);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(SettingsDialog, ThePageListSwitchesPagesThroughItsTimer)
{
    openWindow();
    TFormNastaveniProgramu d(form.get(), form.get());
    d.Preloz();
    d.ZobrazitStranku(0);
    d.ListBoxNastaveni->setCurrentRow(12);
    // The click only starts the timer: page 0 is still the visible one right after it. The switch
    // to page 12 needs the event loop, which QTRY_COMPARE keeps running while it waits.
    d.ListBoxNastaveniClick();
    EXPECT_TRUE(d.TimerNastaveni->isActive());
    EXPECT_EQ(visibleTab(d), 0);
    QTRY_COMPARE(visibleTab(d), 12);
    EXPECT_FALSE(d.TimerNastaveni->isActive());
}

TEST_F(SettingsDialog, CancelAndEscapeWriteNothingButLiveChangesStay)
{
    openWindow();
    writeSetting(QStringLiteral("Vzhled"), QStringLiteral("gray"));
    // The whole file is kept as bytes, so a rewrite that changes nothing but order or spacing
    // would be noticed too.
    const QByteArray before = [&] {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const bool grid = Nastaveni.ZobrazitMrizku;
    const QString medium = Nastaveni.VychoziTypMedia;
    // The three ways out are the cancel button, Escape pressed inside an edit field, and closing
    // the window. The last two show the dialog first, since they act on a visible window.
    for (int how = 0; how < 3; ++how) {
        int result = -1;
        run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) {
            // The two edits differ on purpose. The check box writes to Nastaveni at once and
            // survives the rejection, while the medium text stays in its field and is dropped with
            // the dialog.
            d.CheckBoxZobrazitMrizku->setChecked(!grid);    // live
            d.EditTypMedia->setText(QStringLiteral("VHS"));  // taken at Save
            if (how == 0) {
                d.ButtonStorno->click();
            } else if (how == 1) {
                d.show();
                d.EditEmail->setFocus();
                QTest::keyClick(d.EditEmail, Qt::Key_Escape);
            } else {
                d.show();
                d.close();
            }
            result = d.result();
            d.hide();
            return result;
        });
        EXPECT_EQ(result, QDialog::Rejected) << how;
        EXPECT_EQ(Nastaveni.ZobrazitMrizku, !grid) << how;
        EXPECT_EQ(Nastaveni.VychoziTypMedia, medium) << how;
        // The live change outlasts the dialog, so it is undone here; otherwise the next round
        // would open with the grid already switched and setting it to !grid would change nothing.
        Nastaveni.ZobrazitMrizku = grid;
        QFile f(settingsFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before) << how;
    }
}

TEST_F(SettingsDialog, SaveWritesTheKeysAndUpdatesTheMainWindow)
{
    openWindow();
    // A key present before Save has to come through it: it is read back as 1 below, so Save may
    // not simply replace the section.
    writeSetting(QStringLiteral("Pujcovna"), QStringLiteral("1"));
    // One custom caption is filled and one empty, to cover both outcomes in the grid: the first
    // column shows "Obsazení", the second falls back to the caption from the language texts.
    Nastaveni.VlastniPole1 = QStringLiteral("Obsazení");
    Nastaveni.VlastniPole2 = QString();
    ListGrid *films = form->Views->DBGridDatabaze;
    const int year = films->indexPole(QStringLiteral("Rok_vydani"));
    ASSERT_GE(year, 0);
    // The column must be visible beforehand, or its being hidden after Save would prove nothing.
    ASSERT_TRUE(films->jeViditelny(year));
    const QString yearCaption = films->sloupec(year).titulek;

    int result = -1;
    run(form->aZobrazitSkrytSloupce, [&](TFormNastaveniProgramu &d) {
        // Column lists and locked-column boxes are looked up by page number; 5 is the page the
        // column command opens for films.
        QListWidget *list = d.CheckListBox.value(5);
        EXPECT_EQ(list->count(), films->pocetSloupcu());
        const auto items = list->findItems(yearCaption, Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1);
        if (!items.isEmpty())
            items.first()->setCheckState(Qt::Unchecked);
        d.EditZamknoutSloupce.value(5)->setValue(2);
        d.EditTypMedia->setText(QStringLiteral("Blu-ray"));
        d.ComboBoxVlastniHodnoceni->setCurrentIndex(3);
        // The red, green and blue parts 0x12, 0x34 and 0x56 are expected in the file as "123456",
        // two hex digits each and no leading sign.
        d.ColorEditStavu.value(QStringLiteral("Rezervovano"))->setSelectedColor(QColor(0x12, 0x34, 0x56));
        // Index 3 is stored as "3" and must reach the toolbar as icons of 48 by 48 pixels.
        d.ComboBoxVelikostIkon->setCurrentIndex(3);
        d.EditHeslo->setText(QStringLiteral("tajne-heslo"));
        d.ButtonUlozit->click();
        result = d.result();
        return result;
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();

    // The file
    EXPECT_EQ(setting("VychoziTypMedia"), QStringLiteral("Blu-ray"));
    EXPECT_EQ(setting("VychoziVlastniHodnoceni"), QStringLiteral("3"));
    EXPECT_EQ(setting("clRezervovano"), QStringLiteral("123456"));
    EXPECT_EQ(setting("PocetZamknutychSloupcuDatabaze"), QStringLiteral("2"));
    EXPECT_EQ(setting("VelikostIkon"), QStringLiteral("3"));
    EXPECT_EQ(setting("Pujcovna"), QStringLiteral("1"));
    // Expects 132 entries in the section. Adding or removing a key that Save writes changes this
    // count, so the number has to move with it.
    EXPECT_EQ(IniFile(settingsFile()).ReadSection(QStringLiteral("SETTINGS")).size(), 131 + 1);
    // The stored form must not contain the typed text but must open back to it. The raw file is
    // searched as well, in case the text ended up under another key.
    const QString stored = setting("Heslo");
    EXPECT_FALSE(stored.contains(QStringLiteral("tajne")));
    EXPECT_EQ(SmtpPassword::open(stored).password, QStringLiteral("tajne-heslo"));
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("tajne"));

    // The program-wide values and the main window
    EXPECT_EQ(Nastaveni.VychoziTypMedia, QStringLiteral("Blu-ray"));
    // In memory the password is also kept in its stored form, so code that needs the plain text
    // has to open it first.
    EXPECT_EQ(Nastaveni.Heslo, stored);
    EXPECT_FALSE(films->jeViditelny(year));
    EXPECT_EQ(films->pocetZamknutychSloupcu(), 2);
    EXPECT_EQ(form->tbSoubor->iconSize(), QSize(48, 48));
    const int own1 = films->indexPole(QStringLiteral("Vlastni_pole_1"));
    const int own2 = films->indexPole(QStringLiteral("Vlastni_pole_2"));
    EXPECT_EQ(films->sloupec(own1).titulek, QStringLiteral("Obsazení"));
    EXPECT_EQ(films->sloupec(own2).titulek, Texty::text(u"DBGRIDDATABAZE", u"Vlastni_pole_2"));
}

TEST_F(SettingsDialog, ASaveThatCannotWriteIsReportedAndChangesNothing)
{
    openWindow();
    const QString saved = Program::SouborNastaveni;
    // An ordinary file is used as if it were a folder: nothing can be created at
    // "blocker/Settings.ini", so writing fails without depending on access rights.
    QFile blocker(root.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Program::SouborNastaveni = blocker.fileName() + QStringLiteral("/Settings.ini");
    const int icons = form->tbSoubor->iconSize().width();
    int result = -1;
    run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) {
        d.EditTypMedia->setText(QStringLiteral("Blu-ray"));
        d.ComboBoxVelikostIkon->setCurrentIndex(3);
        d.ButtonUlozit->click();
        result = d.result();
        EXPECT_FALSE(d.isHidden() && result == QDialog::Accepted);
        return result;
    });
    // Put back before the first ASSERT, which would leave the test early and let the broken path
    // reach the next one.
    Program::SouborNastaveni = saved;
    EXPECT_NE(result, QDialog::Accepted);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, TaskIcon::Error);
    EXPECT_EQ(shown[0].title, Texty::str(u"sChyba"));
    // The failed write must come before any change of the program's values: the medium type is
    // still empty, and the toolbar keeps the icon width measured before the dialog opened.
    EXPECT_TRUE(Nastaveni.VychoziTypMedia.isEmpty());
    EXPECT_EQ(form->tbSoubor->iconSize().width(), icons);
}

TEST_F(SettingsDialog, UserAgentsComeFromTheCatalogueAndSaveStoresThem)
{
    // No catalogue: an empty list, no row written.
    openWindow();
    run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) {
        EXPECT_EQ(d.ComboBoxUserAgent->count(), 0);
        EXPECT_EQ(d.ComboBoxUserAgent->currentText(), Nastaveni.UserAgent);
        d.ButtonUlozit->click();
        return d.result();
    });
    EXPECT_TRUE(shown.isEmpty());
    // openWindow assigns a new window to form, and the new one is built before the assignment
    // destroys the old. Resetting first keeps two main windows from existing side by side.
    form.reset();

    // A catalogue without a list shows the four built-in texts; Save stores them.
    openWindow(true);
    run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) {
        EXPECT_EQ(d.ComboBoxUserAgent->count(), 4);
        // Typed text becomes the chosen user agent in the settings file but does not join the
        // list: the catalogue row below must hold just the built-in texts.
        d.ComboBoxUserAgent->setEditText(QStringLiteral("Typed/1.0"));
        d.ButtonUlozit->click();
        return d.result();
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    DM->ADOQueryNastaveni.First();
    EXPECT_EQ(DM->ADOQueryNastaveni.FieldByName(QStringLiteral("User_Agent_List")).AsString(),
              SettingsPages::joinUserAgents(SettingsPages::defaultUserAgents()));
    EXPECT_EQ(setting("UserAgent"), QStringLiteral("Typed/1.0"));
}

TEST_F(SettingsDialog, TheUserAgentButtonShowsTheProgramsOwnBrowserIdentity)
{
    openWindow();
    run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) {
        d.SpeedButtonZjistitUserAgent->click();
        const QString agent = QWebEngineProfile::defaultProfile()->httpUserAgent();
        EXPECT_FALSE(agent.isEmpty());
        EXPECT_EQ(d.ComboBoxUserAgent->currentText(), agent);
        return int(QDialog::Rejected);
    });
}

TEST_F(SettingsDialog, TheStoredPasswordIsShownOrTheUserAskedToTypeItAgain)
{
    openWindow();
    // A stored value that the dialog cannot turn into a password. It must leave the field empty
    // and raise one warning, unlike the empty value, which leaves it empty in silence, and "old
    // plain", which is shown as it stands.
    const QString windows = QString::fromLatin1(
        QByteArray::fromHex("01000000D08C9DDF0115D1118C7A00C04FC297EB0100000011223344").toBase64());
    struct Case {
        QString stored;
        QString field;
        bool warned;
    } cases[] = {
        {QStringLiteral("old plain"), QStringLiteral("old plain"), false},
        {windows, QString(), true},
        {QString(), QString(), false},
    };
    for (const Case &c : cases) {
        shown.clear();
        // Set before the command runs, because the dialog fills its password field from this value
        // while opening.
        Nastaveni.Heslo = c.stored;
        QString field;
        run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) {
            field = d.EditHeslo->text();
            EXPECT_EQ(d.EditHeslo->echoMode(), QLineEdit::Password);
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(shown.size(), c.warned ? 1 : 0);
        if (c.warned)
            EXPECT_EQ(shown[0].text, Texty::str(u"sHesloNelzePrecist"));
    }
}

TEST_F(SettingsDialog, ValuesWithoutAnItemKeepTheirValue)
{
    openWindow();
    // Neither value has a matching item, so the selections are empty. Save must then write the old
    // 7 and the old theme name; writing the combo box's index would store -1 and lose the setting.
    Nastaveni.VelikostIkon = 7;
    Nastaveni.Vzhled = QStringLiteral("no such theme");
    run(form->aZmenaVzhledu, [&](TFormNastaveniProgramu &d) {
        EXPECT_EQ(d.ComboBoxVelikostIkon->currentIndex(), -1);
        EXPECT_EQ(d.ListBoxVzhled->currentItem(), nullptr);
        EXPECT_TRUE(d.EditCSS->text().isEmpty());
        d.ButtonUlozit->click();
        return d.result();
    });
    EXPECT_EQ(setting("VelikostIkon"), QStringLiteral("7"));
    EXPECT_EQ(setting("Vzhled"), QStringLiteral("no such theme"));
}

TEST_F(SettingsDialog, SiteDefinitionsOfTheUserAndOfTheProgramAreOfferedTogether)
{
    openWindow();
    // As the definition update installs them.
    const QString folder = Paths::dataRoot() + QStringLiteral("Import/");
    // The Import key puts this file among the film imports, and its Program key carries the
    // running version. The second file is marked as a picture source and must show up in the cover
    // list instead.
    TestFiles::put(folder + "a-stazena.ini", "[VERZE]\nImport=film\nProgram=" + Program::VerzeProgramu.toLatin1() + "\n");
    TestFiles::put(folder + "obrazky-stazene.ini", "[VERZE]\nfunkce=picture\n");
    auto items = [](const QComboBox *c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) {
        // Both film definitions appear in one list in name order. The downloaded one comes first,
        // yet "filmy-priklad.ini" stays selected, so new files must not shift the choice.
        EXPECT_EQ(items(d.ComboBoxDatabazeImport), (QStringList{"a-stazena.ini", "filmy-priklad.ini"}));
        EXPECT_EQ(items(d.ComboBoxDatabazeImportKnihy), QStringList{"knihy-priklad.ini"});
        EXPECT_TRUE(items(d.ComboBoxNajdiObal).contains("obrazky-stazene.ini"));
        EXPECT_EQ(d.ComboBoxDatabazeImport->currentText(), QStringLiteral("filmy-priklad.ini"));
        d.reject();
        return d.result();
    });
}

// ---- Page actions ------------------------------------------------------------------

class Dialog : public TFormNastaveniProgramu {
public:
    using TFormNastaveniProgramu::TFormNastaveniProgramu;
    // What the two choosers below return in place of a file browser. An empty folder means the
    // user cancelled.
    QString folder, picture;
    // Counts the calls, so a test can tell a browser that was cancelled from one that was never
    // opened.
    int folderAsked = 0;

protected:
    QString VybratAdresar() override
    {
        ++folderAsked;
        return folder;
    }
    QString VybratObrazek(const QString &) override { return picture; }
};

TEST_F(SettingsDialog, ColourEditorsSetTheirValueAndRepaintTheSample)
{
    openWindow();
    Dialog d(form.get(), form.get());
    // A dialog built directly has not gone through the command, so texts and values are loaded by
    // these two calls, in this order, before its controls are used.
    d.Preloz();
    d.FormActivate();
    d.ColorEditStavuPozadi.value(QStringLiteral("Novinka"))->setSelectedColor(QColor(1, 2, 3));
    d.ColorEditStavu.value(QStringLiteral("Novinka"))->setSelectedColor(QColor(200, 100, 50));
    d.ColorEditVyber->setSelectedColor(QColor(9, 8, 7));
    EXPECT_EQ(Nastaveni.clNovinkaPozadi, QColor(1, 2, 3));
    EXPECT_EQ(Nastaveni.clNovinka, QColor(200, 100, 50));
    EXPECT_EQ(Nastaveni.clVyber, QColor(9, 8, 7));
    // The sample field shows the pair together: Base is the background colour and Text the
    // foreground, each set through its own editor.
    const QPalette p = d.EditUkazka.value(QStringLiteral("Novinka"))->palette();
    EXPECT_EQ(p.color(QPalette::Base), QColor(1, 2, 3));
    EXPECT_EQ(p.color(QPalette::Text), QColor(200, 100, 50));
}

TEST_F(SettingsDialog, PlaceholderFieldsPriceKeysAndStars)
{
    openWindow();
    Dialog d(form.get(), form.get());
    d.Preloz();
    d.FormActivate();
    // The field shows the language's label when no caption is set. Typing that label back is
    // therefore stored as an empty string, not as a caption, so it can follow a later change of
    // language.
    const QString placeholder = Texty::text(u"FORMEDITACE", u"LabelVlastniPole2");
    EXPECT_EQ(d.EditVlastniPole2->text(), placeholder);
    d.EditVlastniPole2->setText(QStringLiteral("Režisérská verze"));
    EXPECT_EQ(Nastaveni.VlastniPole2, QStringLiteral("Režisérská verze"));
    d.EditVlastniPole2->setText(placeholder);
    EXPECT_EQ(Nastaveni.VlastniPole2, QString());

    d.show();
    d.EditCenaMedia->clear();
    d.EditCenaMedia->setFocus();
    // The keys go in one by one so that the field's key filter sees them: from "12a,5x0" the
    // letters are dropped and "12,50" remains. setText would not send key presses.
    QTest::keyClicks(d.EditCenaMedia, QStringLiteral("12a,5x0"));
    EXPECT_EQ(d.EditCenaMedia->text(), QStringLiteral("12,50"));

    // One picture for each rating from 0 to 5, matching the six entries of the combo box. The
    // first and the last must differ, which rules out stars that were never drawn.
    ASSERT_EQ(d.ImageListHvezdy.size(), 6);
    EXPECT_EQ(d.ImageListHvezdy[0].width(), 80);
    EXPECT_NE(d.ImageListHvezdy[0].toImage(), d.ImageListHvezdy[5].toImage());
    EXPECT_EQ(d.ComboBoxVlastniHodnoceni->count(), 6);
}

TEST_F(SettingsDialog, TheUniversalCoverIsSharedAndAPictureThatDoesNotLoadKeepsTheValue)
{
    openWindow();
    const QString good = root.filePath(QStringLiteral("cover.png"));
    QImage img(10, 14, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(good));
    const QString missing = root.filePath(QStringLiteral("missing.png"));
    Nastaveni.UniverzalniObal = missing;
    Dialog d(form.get(), form.get());
    d.Preloz();
    d.FormActivate();
    // A stored picture out of reach is reported and neither the field nor the value is lost.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, Texty::str(u"sUniverzalniObalNelzeNacist"));
    EXPECT_EQ(shown[0].details, missing);
    EXPECT_EQ(d.EditUniverzalniObal->text(), missing);
    EXPECT_EQ(Nastaveni.UniverzalniObal, missing);
    d.ButtonUlozitClick();
    EXPECT_EQ(setting("UniverzalniObal"), missing);

    shown.clear();
    // Only the book field is set; the film field, the shared value and the preview must follow.
    d.EditUniverzalniObalKnihy->setText(good);
    EXPECT_EQ(d.EditUniverzalniObal->text(), good);
    EXPECT_EQ(Nastaveni.UniverzalniObal, good);
    EXPECT_FALSE(d.ImageUniverzalniObal->pixmap().isNull());
    // A half-typed path stays in the fields while typing; the value keeps the last picture.
    const QString half = good.left(good.size() - 2);
    // Cutting two characters leaves a path ending in "cover.p", which names no picture. It is
    // copied to the other field without a message, since a warning at each key press would disturb
    // typing.
    d.EditUniverzalniObal->setText(half);
    EXPECT_EQ(d.EditUniverzalniObal->text(), half);
    EXPECT_EQ(d.EditUniverzalniObalKnihy->text(), half);
    EXPECT_EQ(Nastaveni.UniverzalniObal, good);
    EXPECT_TRUE(shown.isEmpty());
    // Leaving the field with it: a warning, and the fields show the kept picture again.
    Q_EMIT d.EditUniverzalniObal->editingFinished();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, TaskIcon::Warning);
    EXPECT_EQ(d.EditUniverzalniObal->text(), good);
    EXPECT_EQ(d.EditUniverzalniObalKnihy->text(), good);

    // A missing picture picked through the button is judged at once, unlike a typed one. The count
    // of 2 includes the warning from leaving the field.
    d.picture = missing;
    d.EditUniverzalniObalSubEditButton0Click();
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(Nastaveni.UniverzalniObal, good);
    EXPECT_EQ(d.EditUniverzalniObalKnihy->text(), good);
    // Emptying the field is a choice of its own: no picture at all.
    d.EditUniverzalniObal->clear();
    EXPECT_TRUE(Nastaveni.UniverzalniObal.isEmpty());
    d.picture = good;
    d.EditUniverzalniObalSubEditButton0Click();
    EXPECT_EQ(d.EditUniverzalniObalKnihy->text(), good);
    EXPECT_EQ(Nastaveni.UniverzalniObal, good);
}

TEST_F(SettingsDialog, ThePicturesFolderIsCheckedAndStoredInTheCatalogueAtOnce)
{
    openWindow(true);
    // A catalogue whose folder is gone: the warning comes at once.
    Databaze::AdresarObrazku = root.filePath(QStringLiteral("gone/"));
    Dialog d(form.get(), form.get());
    d.Preloz();
    d.FormActivate();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, Texty::str(u"sNeplatnyNazevAdresare"));
    EXPECT_EQ(shown[0].details, Databaze::AdresarObrazku);
    EXPECT_EQ(shown[0].icon, TaskIcon::Warning);

    // Reads the folder from the catalogue's settings row, not from memory. First puts the query on
    // that row before the field is read.
    auto stored = [] {
        DM->ADOQueryNastaveni.First();
        return DM->ADOQueryNastaveni.FieldByName(QStringLiteral("Ulozeni_obrazku")).AsString();
    };
    // A chosen folder; then a cancelled browser changes nothing.
    const QString chosen = root.filePath(QStringLiteral("Covers"));
    QDir().mkpath(chosen);
    shown.clear();
    d.folder = chosen;
    // The chosen path has no trailing slash; the catalogue, the global value and the field must
    // all get it with one added. No Save is involved.
    d.EditAdresarObrazkySubEditButton0Click();
    EXPECT_EQ(stored(), chosen + QLatin1Char('/'));
    EXPECT_EQ(Databaze::AdresarObrazku, chosen + QLatin1Char('/'));
    EXPECT_EQ(d.EditAdresarObrazky->text(), chosen + QLatin1Char('/'));
    EXPECT_TRUE(shown.isEmpty());

    // An empty answer must not be stored, as it would wipe the folder chosen a moment ago.
    d.folder.clear();
    d.EditAdresarObrazkySubEditButton0Click();
    EXPECT_EQ(stored(), chosen + QLatin1Char('/'));
    EXPECT_EQ(Databaze::AdresarObrazku, chosen + QLatin1Char('/'));
    EXPECT_EQ(d.EditAdresarObrazky->text(), chosen + QLatin1Char('/'));
    EXPECT_TRUE(shown.isEmpty());

    // Without a catalogue the button does nothing.
    const int asked = d.folderAsked;
    // An empty path is how the program knows that no catalogue is open. The unchanged call count
    // shows that the browser was not even offered.
    Databaze::CestaDatabaze.clear();
    d.EditAdresarObrazkySubEditButton0Click();
    EXPECT_EQ(d.folderAsked, asked);
    Databaze::CestaDatabaze = catalogue->path;
}

TEST_F(SettingsDialog, CoverCommandsAskFirstAndNeedACatalogue)
{
    openWindow();
    {
        // The inner block ends this dialog before form.reset() destroys the window it was built
        // on.
        Dialog none(form.get(), form.get());
        none.LabelUlozitVsechnyObrazkyNaDisk->click();
        EXPECT_TRUE(shown.isEmpty());
    }
    form.reset();

    openWindow(true);
    Dialog d(form.get(), form.get());
    d.Preloz();
    d.FormActivate();
    shown.clear();
    const QString file = catalogue->picturesDir + QStringLiteral("Filmy_2.png");
    d.LabelUlozitVsechnyObrazkyNaDisk->click();   // answered "no"
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, Texty::str(u"sDotaz"));
    EXPECT_EQ(shown[0].text, Texty::str(u"sUlozitVsechnyObrazkyNaDisk"));
    EXPECT_EQ(shown[0].icon, TaskIcon::Question);
    // The refusing answer is also the default button, so pressing Enter by habit does not start
    // writing files.
    EXPECT_EQ(shown[0].defaultButton, 101);
    EXPECT_FALSE(QFile::exists(file));

    // From here on questions are answered with 100, which agrees. The new hook adds to the same
    // list, so the count of 2 below is the question asked twice and nothing else.
    TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
        shown.append(r);
        return r.buttons.isEmpty() ? TaskOk : 100;
    });
    d.LabelUlozitVsechnyObrazkyNaDisk->click();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(shown.size(), 2) << "no message when done";
    // The film query has to be open again, or still open, after the export; the window's list
    // depends on it.
    EXPECT_TRUE(DM->ADOQueryDatabaze.Active());
}

TEST_F(SettingsDialog, PickingALanguageReloadsTheTextsOfTheProgram)
{
    openWindow();
    Dialog d(form.get(), form.get());
    d.Preloz();
    d.FormActivate();
    const int english = d.ComboBoxJazykovaMutace->findText(QStringLiteral("English"));
    ASSERT_GE(english, 0);
    EXPECT_EQ(d.ComboBoxJazykovaMutace->currentText(), Nastaveni.LanguageName);

    d.ComboBoxJazykovaMutace->setCurrentIndex(english);
    // Called directly, because selecting an item in code does not stand for the user's choice
    // here. It has to refresh the dialog, the main window's commands and the data folder, whose
    // default name is itself a translated text.
    d.ComboBoxJazykovaMutaceChange();
    EXPECT_EQ(Nastaveni.LanguageFile, QStringLiteral("english.ini"));
    EXPECT_EQ(Nastaveni.LanguageName, QStringLiteral("English"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Program settings"));
    EXPECT_EQ(d.ButtonUlozit->text(), QStringLiteral("Save"));
    EXPECT_EQ(d.ListBoxNastaveni->item(0)->text(), QStringLiteral("General"));
    EXPECT_EQ(form->aNastaveniProgramu->text(), Texty::text(u"AKCE", u"aNastaveniProgramu"));
    EXPECT_EQ(Program::AdresarDat, root.filePath(QStringLiteral("home/Documents/")) + Texty::str(u"sVychoziAdresarProData") + '/');

    // A name no file carries keeps the language and reloads it.
    d.ComboBoxJazykovaMutace->setEditable(true);
    // The box is made editable just to hold a name that is in no item. The lookup finds no file,
    // so the file name stays "english.ini" and the texts remain English.
    d.ComboBoxJazykovaMutace->setEditText(QStringLiteral("Klingon"));
    d.ComboBoxJazykovaMutaceChange();
    EXPECT_EQ(Nastaveni.LanguageFile, QStringLiteral("english.ini"));
    EXPECT_EQ(d.ButtonUlozit->text(), QStringLiteral("Save"));

    // The loaded texts are shared by the whole program and outlive this window, so Czech is
    // brought back for the tests that follow.
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
}

} // namespace

TEST_F(SettingsDialog, CustomCaptionsOfBothListsReachTheirGridsAtSave)
{
    openWindow();
    ListGrid *films = form->Views->DBGridDatabaze;
    ListGrid *books = form->Views->DBGridDatabazeKnihy;
    struct Case {
        ListGrid *grid;
        const char *field;
        // A field is reached either through this member pointer or, when it is null, through
        // bookIndex in the array of book fields. The pointer is applied to the dialog inside the
        // hook, as no dialog exists when the table is built.
        QLineEdit *TFormNastaveniProgramu::*single;
        int bookIndex;   // EditVlastniPoleKnihy[i], or -1
        QString caption;
    } cases[] = {
        {films, "Vlastni_pole_2", &TFormNastaveniProgramu::EditVlastniPole2, -1, QStringLiteral("Režie 2")},
        {films, "Vlastni_CheckBox", &TFormNastaveniProgramu::EditVlastniCheckBox, -1, QStringLiteral("Mám doma")},
        {books, "Vlastni_pole_1", nullptr, 0, QStringLiteral("Věnování")},
        {books, "Vlastni_pole_6", nullptr, 5, QStringLiteral("Podpis")},
        {books, "Vlastni_CheckBox", &TFormNastaveniProgramu::EditVlastniCheckBoxKnihy, -1, QStringLiteral("Podepsáno")},
    };
    run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) {
        for (const Case &c : cases)
            (c.single ? d.*c.single : d.EditVlastniPoleKnihy[c.bookIndex])->setText(c.caption);
        d.ButtonUlozit->click();
        return d.result();
    });
    for (const Case &c : cases) {
        const int i = c.grid->indexPole(QLatin1String(c.field));
        ASSERT_GE(i, 0) << c.field;
        EXPECT_EQ(c.grid->sloupec(i).titulek, c.caption) << c.grid->objectName().toStdString() << ' ' << c.field;
    }
    // The array counts from 0 and the keys from 1, so the field at index 5 is stored as
    // "VlastniPole6Knihy".
    EXPECT_EQ(setting(QStringLiteral("VlastniPole6Knihy")), QStringLiteral("Podpis"));

    // Back to the placeholder: the language's caption again.
    run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) {
        // Entering the placeholder clears the custom caption. The grid then takes its own caption
        // from the language texts, which is a different entry from the label shown in the field.
        d.EditVlastniPoleKnihy[0]->setText(Texty::text(u"FORMEDITACEKNIHY", u"LabelVlastniPole1"));
        d.ButtonUlozit->click();
        return d.result();
    });
    EXPECT_EQ(books->sloupec(books->indexPole(QStringLiteral("Vlastni_pole_1"))).titulek,
              Texty::text(u"DBGRIDDATABAZEKNIHY", u"Knihy_Vlastni_pole_1"));
}

TEST_F(SettingsDialog, TheControlTableNamesEveryKeyOnceAndEachKeyIsKnown)
{
    openWindow();
    TFormNastaveniProgramu d(form.get(), form.get());
    QSet<QString> keys;
    QSet<QWidget *> controls;
    const auto saved = SettingsPages::savedKeys();
    // Each row ties a key to a control and a page. A repeated key or control would make two rows
    // compete for one value, so both are collected in sets and checked before being added.
    for (const TFormNastaveniProgramu::PoleNastaveni &p : d.Pole()) {
        EXPECT_FALSE(keys.contains(p.klic)) << p.klic.toStdString();
        EXPECT_FALSE(controls.contains(p.ovladac)) << p.klic.toStdString();
        keys.insert(p.klic);
        controls.insert(p.ovladac);
        ASSERT_NE(p.ovladac, nullptr) << p.klic.toStdString();
        EXPECT_TRUE(HodnotaNastaveni(Nastaveni, StavDotazu, p.klic).isValid()) << p.klic.toStdString();
        // The value the control holds is of the key's kind, so Save can take it.
        NastaveniProgramu n;
        // Tries the control's value on a fresh settings object, so nothing in the program changes.
        // A key whose control yields the wrong kind of value fails here instead of at Save.
        EXPECT_TRUE(NastavitHodnotu(n, p.klic, d.hodnotaPole(p))) << p.klic.toStdString();
        EXPECT_NE(std::find_if(saved.begin(), saved.end(), [&](const char *k) { return p.klic == QLatin1String(k); }),
                  saved.end())
            << p.klic.toStdString() << " is not written at Save";
        // A page number outside the range would refer to a page that does not exist.
        EXPECT_GE(p.stranka, 0);
        EXPECT_LT(p.stranka, SettingsPages::PageCount);
    }
}

TEST_F(SettingsDialog, ACodeListButtonFillsItsField)
{
    openWindow(true);
    TFormNastaveniProgramu d(form.get(), form.get());
    d.Preloz();
    d.EditZvuk->setText(QStringLiteral("Dolby"));
    int calls = 0;
    CodeListTest::setHook([&](TFormCiselnik &c) {
        ++calls;
        EXPECT_EQ(Ciselnik::NazevCiselniku, QStringLiteral("Zvuk"));
        // The text already in the field must arrive in the code list as its selection; otherwise
        // confirming the list would replace "Dolby" instead of adding to it.
        EXPECT_EQ(c.SeznamVybranych, QStringList{QStringLiteral("Dolby")});
        // The order matters: a new entry is started, filled and saved, the double click adds it to
        // the selection, and OK hands the selection back. The field then reads "Dolby, DTS",
        // joined by a comma and a space.
        c.aNovyExecute();
        c.EditHodnota->setText(QStringLiteral("DTS"));
        c.aUlozitExecute();
        c.DBGridCiselnikDblClick();
        c.aOKExecute();
    });
    auto *button = d.findChild<QAction *>(QStringLiteral("aCiselnikZvuk"));
    ASSERT_NE(button, nullptr);
    button->trigger();
    CodeListTest::clearHook();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(d.EditZvuk->text(), QStringLiteral("Dolby, DTS"));
    EXPECT_TRUE(shown.isEmpty());
}

namespace {

// A unit beside a number box follows the number typed into it.
TEST_F(SettingsDialog, DaysBesideANumberTakeItsForm)
{
    openWindow();
    // The expected words are Czech, so the language is loaded here and does not depend on what an
    // earlier test left behind.
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    run(form->aNastaveniProgramu, [&](TFormNastaveniProgramu &d) -> int {
        d.Preloz();
        d.show();
        QApplication::setActiveWindow(&d);
        // Keyboard focus is given only within an active window, so the test waits for activation
        // before it types.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        struct Case { QSpinBox *box; const char *label; const char *typed, *expected; };
        // The two labels need different forms for the same unit: 1 gives "den" beside the first
        // box but "dnem" beside the second. In the first, 3 gives "dny" and 21 gives "dní", so a
        // mere singular and plural would not do.
        const Case cases[] = {
            {d.EditVypujcitNa, "LabelDni", "1", "den"},        {d.EditVypujcitNa, "LabelDni", "3", "dny"},
            {d.EditVypujcitNa, "LabelDni", "21", "dní"},       {d.EditNovinka, "LabelNovinkaDni", "1", "dnem"},
            {d.EditNovinka, "LabelNovinkaDni", "14", "dny"},
        };
        for (const Case &c : cases) {
            // A box on a hidden page cannot take the focus, so its page is brought forward first.
            d.TabControlNastaveni->setCurrentIndex(0);
            c.box->setFocus();
            QWidget *f = QApplication::focusWidget();
            // ASSERT cannot be used in a function that returns a value, so the failure is added by
            // hand and the loop is left.
            if (!f) { ADD_FAILURE() << "no focus"; break; }
            // Selecting the old number first makes the typed digits replace it; without this,
            // typing 3 after 1 would give 13.
            QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f, c.typed);
            const auto *label = d.findChild<QLabel *>(QString::fromLatin1(c.label));
            EXPECT_EQ(label ? label->text() : QString(), QString::fromUtf8(c.expected)) << c.label << " " << c.typed;
        }
        d.hide();
        return int(QDialog::Rejected);
    });
}

} // namespace
