// The shown main window gives its list grids the settings of the settings file.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "common/FreshUser.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/uMainForm.h"
#include "platform/TaskDialog.h"
#include "settings/Nastaveni.h"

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
    TaskDialogTest::setHook([](const TaskDialogRequest &r) { return r.buttons.isEmpty() ? TaskOk : 101; });
    {
        TmainForm form;
        form.FormCreate();
        form.show();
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
        EXPECT_FALSE(v.DBGridAutori->zamknoutSloupce());
        EXPECT_TRUE(v.DBGridAutori->skrytiPretazenim());
        form.close();
    }
    TaskDialogTest::clearHook();
    DM = nullptr;
    Nastaveni = NastaveniProgramu();
}
