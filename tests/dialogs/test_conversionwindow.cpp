// The window of a running conversion of a Windows catalogue.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "common/TestEnv.h"
#include "databasewindows/ConversionProgressWindow.h"
#include "texts/Texty.h"

TEST(ConversionProgressWindow, ShowsTheTableAndRowsAndCancelStopsTheWork)
{
    // The label is compared with English wording below, so the language must be loaded before the
    // window builds its text.
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/english.ini"));
    ConversionProgressWindow w;
    w.table(QStringLiteral("Seznam"), 1, 40, 1000);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.rows(1000));
    // The table index counts from zero: 1 is shown as 2 of 40.
    EXPECT_EQ(w.LabelTabulka->text(), QStringLiteral("Table Seznam (2 of 40): 1000 of 1000 rows"));
    EXPECT_EQ(w.ProgressBarRadky->value(), 1000);
    EXPECT_EQ(w.ProgressBarRadky->maximum(), 1000);

    w.table(QStringLiteral("Kontakty"), 2, 40, 0);   // an empty table still shows a bar
    EXPECT_TRUE(w.LabelTabulka->text().startsWith(QStringLiteral("Table Kontakty (3 of 40): 0 of 0")));
    QTest::mouseClick(w.ButtonStorno, Qt::LeftButton);
    EXPECT_FALSE(w.rows(1));
    // A cancel sticks. Each later call to rows() also returns false, so a conversion that asks
    // again still learns that it must stop.
    EXPECT_FALSE(w.rows(2));
}

TEST(ConversionProgressWindow, EscapeCancelsAsTheButtonDoes)
{
    ConversionProgressWindow w;
    w.table(QStringLiteral("Seznam"), 0, 1, 10);
    EXPECT_TRUE(w.rows(5));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.rows(6));
}

TEST(ConversionProgressWindow, InstalledItIsTheWindowOfEveryConversion)
{
    QWidget owner;
    ConversionProgressWindow::install(&owner);
    // The view is declared after owner and so is destroyed first. In the other order the owner
    // would delete its child while the view still held it.
    auto view = CatalogueConversion::ProgressWindow();
    auto *w = dynamic_cast<ConversionProgressWindow *>(view.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &owner);
    // The factory is static and makes windows under the local owner, so it must not outlast this
    // test.
    CatalogueConversion::ProgressWindow = nullptr;
}
