// The preview dock's cover opens the cover viewer on the record the dock shows.
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "database/BlobObalu.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "mainwindow/GridNahledu.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/SpusteniDialogu.h"
#include "mainwindow/uMainForm.h"
#include "output/uNahled.h"
#include "platform/TaskDialog.h"
#include "platform/db/Query.h"

namespace {

// Checks which cover reaches the viewer when a cell of the preview grid is double-clicked. A hook
// stands in for the modal dialog: it notes the picture each viewer was given in `opened` and
// rejects the dialog, so the test reads its results from that list. The form must be DM's main
// window before the catalogue opens, and it is destroyed after the database is disconnected.
struct PreviewViewer : ::testing::Test {
    FreshUser user;
    CatalogueFixture cat;
    std::unique_ptr<TmainForm> form;
    QList<std::optional<ObrazekObalu>> opened;

    void SetUp() override
    {
        TaskDialogTest::setHook([](const TaskDialogRequest &) { return TaskOk; });
        Program::SouborNastaveni = user.settingsFile();
        QDir().mkpath(QFileInfo(user.settingsFile()).absolutePath());
        form = std::make_unique<TmainForm>();
        DM->HlavniOkno = form.get();
        cat.open();
        SpusteniDialogu::TestHook = [this](QDialog &d) {
            // The cast holds because the cover viewer is the dialog this test brings up; an empty
            // optional stands for a film without a cover.
            opened << static_cast<TFormNahled &>(d).Obrazek();
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        SpusteniDialogu::TestHook = nullptr;
        Editace::RezimEditaceFilmu.clear();
        OdpojitDatabaze();
        // DM must not keep a pointer to the form that is about to be destroyed; the fixture's own
        // window outlives this method.
        DM->HlavniOkno = &cat.window;
        form.reset();
        TaskDialogTest::clearHook();
    }
    int column(const QString &field) const
    {
        for (int i = 0; i < form->GridNahled->pocetSloupcu(); ++i)
            if (form->GridNahled->sloupec(i).pole == field)
                return i;
        return -1;
    }
    void go(const char *title) const
    {
        ASSERT_TRUE(DM->ADOQueryDatabaze.Locate(QStringLiteral("Nazev_filmu"), QString::fromUtf8(title)));
    }
};

}  // namespace

TEST_F(PreviewViewer, DoubleClickOnTheCoverOpensTheViewerOnTheDocksRecord)
{
    const int cover = column(QStringLiteral("Obal"));
    ASSERT_GE(cover, 0);
    const ObrazekObalu kolja = UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Png);

    go("Kolja");
    form->GridNahledCellDblClick(column(QStringLiteral("Nazev_filmu")));
    EXPECT_TRUE(opened.isEmpty()) << "another cell opens nothing";
    form->GridNahledCellDblClick(cover);
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(opened[0]);
    EXPECT_EQ(opened[0]->druh, DruhObrazku::Png) << "a stored cover keeps its kind";
    EXPECT_EQ(opened[0]->data, kolja.data);

    // A bulk run moves the list without the dock: the dock's record is the one opened.
    Editace::RezimEditaceFilmu = QStringLiteral("export");
    go("Pelíšky");
    form->GridNahledCellDblClick(cover);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], opened[0]);

    // Back to idle, the dock follows; a film without a cover opens an empty viewer.
    Editace::RezimEditaceFilmu.clear();
    // The bulk run left the list on Pelíšky already, so it steps away first to make the next call
    // a real change of record.
    go("Kolja");
    go("Pelíšky");
    form->GridNahledCellDblClick(cover);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_FALSE(opened[2]);
}
