/*
 * Runs the sort dialog against a real database in a temporary folder. Only the active list is
 * replaced; reopening goes through the dialog's own services into the data module that DM points
 * to, so the tests check the query's SQL, the order of its records and its state after an error.
 */
#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DefaultSortState.h"
#include "common/TaskDialogRecorder.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "databasewindows/uRazeniDatabaze.h"
#include "platform/TaskDialog.h"

namespace {

// The dialog with its own services: the list is reopened in the data module.
class SortDialogCatalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        RazeniSluzby().aktivniSeznam = [] { return IndexSeznamu(Seznam::Kontakty); };
        // The data module has to be in place before the database is created and loaded, since the
        // default services and the load work on it.
        DM = &dm;
        Databaze::AdresarObrazku = dir.path() + "/";
        const QString path = dir.filePath("Filmy.mdb");
        ASSERT_TRUE(VytvoritDatabazi(path));
        Databaze::CestaDatabaze = path;
        NacistDatabazi(Databaze::CestaDatabaze);
        ASSERT_FALSE(Databaze::CestaDatabaze.isEmpty());
        // Neither ascending nor descending, so a sorted result cannot come from the order of
        // insertion.
        for (const char *p : {"Novak", "Adamova", "Zeman"}) {
            dm.ADOQueryKontakty.Append();
            dm.ADOQueryKontakty.FieldByName("Prijmeni").setAsString(p);
            dm.ADOQueryKontakty.Post();
        }
    }
    void TearDown() override
    {
        // Closes the database while DM still points to the module and the folder still exists.
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
        DM = nullptr;
    }
    QStringList surnames()
    {
        QStringList l;
        for (dm.ADOQueryKontakty.First(); !dm.ADOQueryKontakty.Eof(); dm.ADOQueryKontakty.Next())
            l << dm.ADOQueryKontakty.FieldByName("Prijmeni").AsString();
        return l;
    }

    DefaultSortState state;
    TaskDialogRecorder dialogs;
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the module is gone when the folder is
    // deleted.
    TDM dm;
};

TEST_F(SortDialogCatalogue, ApplyReopensTheListInItsNewOrder)
{
    TFormRazeniDatabaze d;
    d.show();
    d.ComboBoxRazeni[0]->setCurrentIndex(1);
    d.ButtonPouzitClick();
    EXPECT_TRUE(dialogs.seen.isEmpty());
    EXPECT_EQ(dm.ADOQueryKontakty.SQL(), "SELECT * FROM Kontakty ORDER BY Prijmeni DESC");
    ASSERT_TRUE(dm.ADOQueryKontakty.Active());
    EXPECT_FALSE(dm.ADOQueryKontakty.ControlsDisabled());
    EXPECT_EQ(surnames(), (QStringList{"Zeman", "Novak", "Adamova"}));
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(SortDialogCatalogue, AFailedReopenIsShownWithTheDisplayResumed)
{
    // The filter ends up in the WHERE part, so the database itself rejects the statement.
    StavDotazu[Seznam::Kontakty].FiltrPanelu = "(NoSuchColumn = 1)";
    Databaze::ObnovitMiniatury = false;
    TFormRazeniDatabaze d;
    d.show();
    d.ButtonPouzitClick();
    ASSERT_EQ(dialogs.seen.size(), 1);
    EXPECT_EQ(dialogs.seen[0].icon, TaskIcon::Error);
    EXPECT_FALSE(dialogs.seen[0].text.isEmpty());
    // The display is suspended during the reopen and must be resumed on the error path too, or the
    // grid would stay frozen.
    EXPECT_FALSE(dm.ADOQueryKontakty.ControlsDisabled());
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(Databaze::ObnovitMiniatury) << "the films list was not touched";
}

TEST_F(SortDialogCatalogue, ReopeningFilmsMarksTheirThumbnailsStale)
{
    // Replaces the choice of Kontakty made in SetUp.
    RazeniSluzby().aktivniSeznam = [] { return IndexSeznamu(Seznam::Filmy); };
    Databaze::ObnovitMiniatury = false;
    TFormRazeniDatabaze d;
    d.show();
    d.ButtonPouzitClick();
    EXPECT_EQ(dm.ADOQueryDatabaze.SQL(), "SELECT * FROM Seznam ORDER BY Nazev_filmu ASC");
    EXPECT_TRUE(dm.ADOQueryDatabaze.Active());
    EXPECT_TRUE(Databaze::ObnovitMiniatury);
}

} // namespace
