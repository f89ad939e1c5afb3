// The shown main window gives its list grids the settings of the settings file.
#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "databasewindows/uRazeniDatabaze.h"
#include "platform/db/Query.h"

#include "common/FreshUser.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/uMainForm.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"

// Runs the real main window against a fresh user profile and checks its list grids through the
// pointers in form.Views. Settings are written before the form is created, because the form takes
// them up while it is being created and shown. Both tests share the globals DM and Nastaveni and
// the task dialog hook, set up before the form and reset at the end. The form lives in an inner
// block, so it is destroyed while DM still points to a live TDM.
TEST(MainWindowGrids, ShownWindowAppliesTheGridSettings)
{
    FreshUser user;
    const std::pair<const char *, const char *> keys[] = {
        {"VyskaRadkuVTabulce", "30"},           {"ZobrazitMrizku", "0"},
        {"PovolitPretazeniSloupcu", "0"},       {"PocetZamknutychSloupcuDatabaze", "2"},
        {"PocetZamknutychSloupcuKontakty", "1"}, {"ZamknoutSloupceKontakty", "1"},
        {"PovolitSkrytiSloupcuPretazenim", "1"}};
    for (const auto &[k, v] : keys)
        user.writeSetting(QLatin1String(k), QLatin1String(v));
    TDM dm;
    DM = &dm;
    // Answers dialogs without a user: a request that lists no buttons gets TaskOk, one with its
    // own buttons gets 101.
    TaskDialogTest::setHook([](const TaskDialogRequest &r) { return r.buttons.isEmpty() ? TaskOk : 101; });
    {
        TmainForm form;
        form.FormCreate();
        form.show();
        // No event loop runs in the test, so work queued by show() is carried out only by these
        // calls.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const ListViews &v = *form.Views;
        for (ListGrid *g : {v.DBGridDatabaze, v.DBGridHerciFilmy, v.DBGridKontakty, v.DBGridAutori}) {
            SCOPED_TRACE(g->objectName().toStdString());
            EXPECT_EQ(g->vyskaRadku(), 30);
            EXPECT_FALSE(g->showGrid());
            EXPECT_FALSE(g->povolitPresouvani());
        }
        EXPECT_EQ(v.DBGridDatabaze->pocetZamknutychSloupcu(), 2);
        EXPECT_NE(v.DBGridDatabaze->zamrzleSloupce(), nullptr) << "the films table view freezes its columns";
        EXPECT_EQ(v.DBGridKontakty->pocetZamknutychSloupcu(), 1);
        EXPECT_TRUE(v.DBGridKontakty->zamknoutSloupce());
        // The locking key was written for Kontakty only, so this catches a setting that spills
        // over to another grid.
        EXPECT_FALSE(v.DBGridAutori->zamknoutSloupce());
        EXPECT_TRUE(v.DBGridAutori->skrytiPretazenim());
        form.close();
    }
    TaskDialogTest::clearHook();
    DM = nullptr;
    // The settings object is global, so values such as the row height of 30 would otherwise carry
    // over into later tests in the same process.
    Nastaveni = NastaveniProgramu();
}

TEST(MainWindowGrids, TheCurrentRecordIsAlwaysInSightAndSelected)
{
    FreshUser user;
    TDM dm;
    DM = &dm;
    TaskDialogTest::setHook([](const TaskDialogRequest &r) { return r.buttons.isEmpty() ? TaskOk : 101; });
    const QString catalogue = user.documents() + QStringLiteral("Filmy.mdb");
    QDir().mkpath(user.documents());
    Databaze::AdresarObrazku = user.documents();
    ASSERT_TRUE(VytvoritDatabazi(catalogue));
    QStringList filmy;
    // Padding to three digits gives Film 000 to Film 119, so text order equals insertion order. In
    // a window 600 pixels high, 120 rows could all fit only at under 5 pixels each, so reaching
    // the last one needs scrolling.
    for (int i = 0; i < 120; ++i)
        filmy << QStringLiteral("INSERT INTO Seznam (Nazev_filmu) VALUES ('Film %1')").arg(i, 3, 10, QLatin1Char('0'));
    CatalogueFixture::exec(catalogue, filmy);
    user.writeSetting(QStringLiteral("Databaze"), catalogue);
    {
        TmainForm form;
        form.FormCreate();
        form.resize(900, 600);
        form.show();
        // The visibility checks below measure row positions against the viewport, which needs a
        // window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        ListViews &v = *form.Views;
        ListGrid *g = v.DBGridDatabaze;
        const int rows = g->model()->rowCount();
        ASSERT_EQ(rows, 120);
        const auto expectShown = [g](int row, const char *when) {
            QCoreApplication::processEvents();
            // RecNo counts from 1 and model rows from 0, so row 119 must be record 120.
            EXPECT_EQ(g->query()->RecNo(), row + 1) << when;
            EXPECT_EQ(g->currentIndex().row(), row) << when;
            EXPECT_TRUE(g->selectionModel()->isRowSelected(row, {})) << when;
            EXPECT_FALSE(g->isColumnHidden(g->currentIndex().column())) << when << ": the current cell can be seen";
            const int y = g->rowViewportPosition(row);
            // The whole row must fit: a negative y means its top is scrolled off, and a row at 390
            // that is 30 high needs a viewport of at least 420.
            EXPECT_TRUE(y >= 0 && y + g->rowHeight(row) <= g->viewport()->height()) << when << ": row at " << y;
        };

        // The navigation command while another control has the focus.
        form.tbHledejComboBoxPolozka->setFocus();
        v.dpNavigaceSpeedButtonLast->click();
        expectShown(rows - 1, "last without focus");

        // The End key goes to the last record and stays in its column.
        v.dpNavigaceSpeedButtonFirst->click();
        expectShown(0, "first");
        g->setFocus();
        const int nazev = g->indexPole(QStringLiteral("Nazev_filmu"));
        // By default Qt's End key moves to the last column of the same row, so the column and the
        // horizontal scroll position are recorded here to show that only the row changes.
        g->setCurrentIndex(g->model()->index(0, nazev));
        const int sideways = g->horizontalScrollBar()->value();
        QTest::keyClick(g, Qt::Key_End);
        expectShown(rows - 1, "End");
        EXPECT_EQ(g->currentIndex().column(), nazev);
        EXPECT_EQ(g->horizontalScrollBar()->value(), sideways);
        QTest::keyClick(g, Qt::Key_Home);
        expectShown(0, "Home");
        EXPECT_EQ(g->currentIndex().column(), nazev);

        // The sort dialog's Apply reopens the list on its first record, which comes into sight.
        v.dpNavigaceSpeedButtonLast->click();
        // Starting from the last row makes the check after the sort meaningful, as the list has to
        // move from row 119 back to row 0.
        expectShown(rows - 1, "last again");
        {
            TFormRazeniDatabaze d(&form);
            d.show();
            d.ComboBoxRazeni[0]->setCurrentIndex(1);
            d.ButtonPouzitClick();
        }
        expectShown(0, "after the sort");
        form.close();
    }
    TaskDialogTest::clearHook();
    DM = nullptr;
    Nastaveni = NastaveniProgramu();
    StavDotazu = TStavDotazu();
}
