// Grid layouts as INI sections: table entries of the list grids and slide entries of the
// card views, written with ";" and read with ";" or ",", damaged entries skipped one by one.
#include <QHeaderView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mainwindow/GridNahledu.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/SekceRozlozeni.h"
#include "platform/IniFile.h"

using namespace SekceRozlozeni;
using GridColors::Mrizka;

namespace {

// Each test gets its own temporary folder, removed with the fixture. Both helpers open the file
// anew, so values really pass through the disk and not through a shared object.
struct Layouts : ::testing::Test {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("Settings.ini")); }
    void write(const QString &section, const QList<std::pair<QString, QString>> &keys) const
    {
        IniFile ini(file());
        for (const auto &[k, v] : keys)
            ini.WriteString(section, k, v);
        // A failed ASSERT leaves only this helper, not the calling test, and it needs a function
        // returning void.
        ASSERT_TRUE(ini.UpdateFile());
    }
    QString read(const QString &section, const QString &key) const
    {
        // The default differs from an empty string, so a missing key can be told from a key with
        // an empty value.
        return IniFile(file()).ReadString(section, key, QStringLiteral("<none>"));
    }
};

TEST_F(Layouts, TableEntriesAreWrittenWithSemicolonsInCollectionOrder)
{
    ListGrid grid(Mrizka::Herci);
    grid.setObjectName(QStringLiteral("DBGridHerci"));
    ASSERT_EQ(grid.pocetSloupcu(), 7);
    // The prefix carries its own dot, and "Layout" is appended to it to form the section name.
    ASSERT_TRUE(UlozitRozlozeniTabulky(file(), grid, QStringLiteral("DBGridHerci.")));
    EXPECT_EQ(read(QStringLiteral("DBGridHerci.Layout"), QStringLiteral("ColumnsCount")), QStringLiteral("7"));
    // Visible, ascending, not sorted, third on screen, 80 pixels.
    EXPECT_EQ(read(QStringLiteral("DBGridHerci.Layout"), QStringLiteral("Column2")), QStringLiteral("0;1;0;2;80"));
    // The number in the key is the column's place in the collection, while the fourth value is its
    // screen position counted from 0. Here both are 5.
    EXPECT_EQ(read(QStringLiteral("DBGridHerci.Layout"), QStringLiteral("Column5")), QStringLiteral("0;1;0;5;79"));
}

TEST_F(Layouts, TableEntriesAreCheckedOneByOne)
{
    // Columns 0..9 of a section read for a grid of 8 columns whose ColumnsCount says 10.
    write(QStringLiteral("G.Layout"), {{QStringLiteral("ColumnsCount"), QStringLiteral("10")},
                                       {QStringLiteral("Column0"), QStringLiteral("0;1;0;2;80")},
                                       {QStringLiteral("Column1"), QStringLiteral("1,0,1,3,55")},
                                       {QStringLiteral("Column2"), QStringLiteral("0;1;0;2")},
                                       {QStringLiteral("Column3"), QStringLiteral("0;1;0;8;80")},
                                       {QStringLiteral("Column4"), QStringLiteral("0;1;0;4;-5")},
                                       {QStringLiteral("Column5"), QStringLiteral("0;2;0;5;80")},
                                       {QStringLiteral("Column6"), QStringLiteral("x;1;0;6;80")},
                                       {QStringLiteral("Column8"), QStringLiteral("0;1;0;1;80")},
                                       {QStringLiteral("Column9"), QStringLiteral("0;1;0;1;80")}});
    const auto z = CistTabulku(IniFile(file()), QStringLiteral("G."), 8);
    ASSERT_EQ(z.size(), 8) << "entries past the grid's last column are ignored";
    ASSERT_TRUE(z[0]);
    EXPECT_FALSE(z[0]->sestupne);
    EXPECT_TRUE(z[0]->viditelny);
    EXPECT_EQ(z[0]->pozice, 2);
    EXPECT_EQ(z[0]->sirka, 80);
    ASSERT_TRUE(z[1]) << "a file made under a comma list separator";
    EXPECT_TRUE(z[1]->sestupne);
    EXPECT_FALSE(z[1]->viditelny);
    EXPECT_EQ(z[1]->pozice, 3);
    EXPECT_EQ(z[1]->sirka, 55);
    // Indexed by column number; the first two entries are null because the loop starts at 2.
    const char *why[] = {nullptr, nullptr, "four values", "position past the grid", "negative width",
                         "visible is not 0 or 1", "not a number", "missing"};
    for (int i = 2; i < 8; ++i)
        EXPECT_FALSE(z[i]) << why[i];

    // No ColumnsCount: the grid's own count.
    write(QStringLiteral("H.Layout"), {{QStringLiteral("Column3"), QStringLiteral("0;1;0;0;10")}});
    // Without a count in the file, the 5 passed in sets the size of the result; the columns with
    // no entry still take their slots, so index 3 stays column 3.
    const auto h = CistTabulku(IniFile(file()), QStringLiteral("H."), 5);
    ASSERT_EQ(h.size(), 5);
    EXPECT_TRUE(h[3]);
}

TEST_F(Layouts, WidthsOrderAndHiddenColumnsSurviveTheRoundTrip)
{
    QList<int> order;
    {
        // This grid is gone before the second one is created, so whatever the second one shows
        // beyond its defaults came from the file.
        ListGrid grid(Mrizka::Kontakty);
        QHeaderView *h = grid.horizontalHeader();
        // moveSection takes screen positions, so the logical column is translated first. The
        // lookup has to be repeated for the next move, because moving column 5 to the front shifts
        // the columns it passes.
        h->moveSection(h->visualIndex(5), 0);
        h->moveSection(h->visualIndex(2), 7);
        grid.nastavitSirku(3, 140);
        grid.nastavitSirku(4, 33);
        grid.setViditelny(4, false); // hidden keeps its width for when it is shown again
        grid.setViditelny(6, false);
        for (int i = 0; i < grid.pocetSloupcu(); ++i)
            order.append(h->visualIndex(i));
        ASSERT_TRUE(UlozitRozlozeniTabulky(file(), grid, QStringLiteral("DBGridKontakty.")));
    }
    ListGrid grid(Mrizka::Kontakty);
    NacistRozlozeniTabulky(file(), grid, QStringLiteral("DBGridKontakty."));
    for (int i = 0; i < grid.pocetSloupcu(); ++i)
        EXPECT_EQ(grid.horizontalHeader()->visualIndex(i), order[i]) << i;
    EXPECT_EQ(grid.columnWidth(3), 140);
    EXPECT_FALSE(grid.jeViditelny(4));
    EXPECT_FALSE(grid.jeViditelny(6));
    EXPECT_TRUE(grid.jeViditelny(5));
    // The width of a hidden column can only be checked once it is shown, since Qt reports 0 for a
    // hidden one.
    grid.setViditelny(4, true);
    EXPECT_EQ(grid.columnWidth(4), 33);
}

TEST_F(Layouts, ADamagedSectionNeitherFailsNorHidesEveryColumn)
{
    // Writes an entry with visibility 0 for every column and the order reversed: column 0 asks for
    // position 6, column 6 for position 0. Only column 1 is supplied by the caller, so one damaged
    // entry can be slipped in.
    const auto writeHidingAll = [this](const QString &column1) {
        IniFile ini(file());
        ini.WriteString(QStringLiteral("DBGridAutori.Layout"), QStringLiteral("ColumnsCount"), QStringLiteral("7"));
        for (int i = 0; i < 7; ++i)
            ini.WriteString(QStringLiteral("DBGridAutori.Layout"), QStringLiteral("Column%1").arg(i),
                            i == 1 ? column1 : QStringLiteral("0;0;0;%1;80").arg(6 - i));
        ASSERT_TRUE(ini.UpdateFile());
    };
    writeHidingAll(QStringLiteral("0;0;0;5;80"));
    {
        ListGrid grid(Mrizka::Autori);
        NacistRozlozeniTabulky(file(), grid, QStringLiteral("DBGridAutori."));
        for (int i = 0; i < grid.pocetSloupcu(); ++i)
            EXPECT_TRUE(grid.jeViditelny(i)) << "a layout hiding every column is not kept: " << i;
        // Only the hiding is refused; the order from the same section is still applied, which puts
        // column 0 at 6 - 0 = 6.
        EXPECT_EQ(grid.horizontalHeader()->visualIndex(0), 6);
    }
    // An entry with four values is skipped; the next one still goes to its own column.
    writeHidingAll(QStringLiteral("0;0;0;5"));
    ListGrid grid(Mrizka::Autori);
    NacistRozlozeniTabulky(file(), grid, QStringLiteral("DBGridAutori."));
    // The skipped entry leaves column 1 visible as designed. That is enough for the layout not to
    // hide everything, so the other six columns do get hidden.
    EXPECT_TRUE(grid.jeViditelny(1));
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(1), 2) << "keeps its place among the placed ones";
    for (const int i : {0, 2, 3, 4, 5, 6})
        EXPECT_FALSE(grid.jeViditelny(i)) << i;
    // Column 2 asked for 6 - 2 = 4 but ends at 5, because column 1, which has no usable position,
    // stands before it.
    EXPECT_EQ(grid.horizontalHeader()->visualIndex(2), 5);
}

TEST_F(Layouts, TheActorsSectionIsRewrittenUnlessItHasSevenColumns)
{
    // The order of the counts matters: the pass with 7 runs last and leaves the width 120 in the
    // file, which the check after the loop reads back.
    for (const QString count : {QStringLiteral("6"), QStringLiteral("7")}) {
        write(QStringLiteral("DBGridHerci.Layout"), {{QStringLiteral("ColumnsCount"), count},
                                                     {QStringLiteral("Column1"), QStringLiteral("0;1;0;4;120")}});
        IniFile ini(file());
        // Works on the open IniFile, so nothing reaches the disk until UpdateFile below. With
        // count 6 the stored entry gives way to the designed one, width 80 instead of 120.
        OpravitRozlozeniHercu(ini);
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(read(QStringLiteral("DBGridHerci.Layout"), QStringLiteral("ColumnsCount")), QStringLiteral("7"));
        EXPECT_EQ(read(QStringLiteral("DBGridHerci.Layout"), QStringLiteral("Column1")),
                  count == QLatin1String("7") ? QStringLiteral("0;1;0;4;120") : QStringLiteral("0;1;1;1;80"));
    }
    ListGrid grid(Mrizka::Herci);
    NacistRozlozeniTabulky(file(), grid, QStringLiteral("DBGridHerci."));
    EXPECT_TRUE(grid.jeViditelny(1));
    EXPECT_EQ(grid.columnWidth(1), 120);
}

TEST_F(Layouts, SlideEntriesRoundTripAndHandBackTheGridValues)
{
    GridNahledu written(false);
    written.sloupceKarty()[1].slide.meze = QRect(10, 20, 30, 40);
    written.sloupceKarty()[1].slide.titulekNahore = true;
    written.sloupceKarty()[1].zarovnani = Qt::AlignHCenter | Qt::AlignVCenter;
    written.setVelikostSlidu(210);
    ASSERT_TRUE(UlozitRozlozeniNahledu(file(), written, QStringLiteral("GridNahledB."), QSize(600, 220)));
    // The rectangle is stored as height, width, x, y, so QRect(10, 20, 30, 40) becomes
    // 40;30;10;20. Then come the title-above flag, the alignment (2 is centred), the slide size
    // and the width and height passed to the save.
    EXPECT_EQ(read(QStringLiteral("GridNahledB.Layout"), QStringLiteral("Column1")),
              QStringLiteral("40;30;10;20;1;2;210;600;220"));

    // A comma file, a negative size and a short entry: the good entries are applied.
    write(QStringLiteral("GridNahledB.Layout"), {{QStringLiteral("Column0"), QStringLiteral("5,6,7,8,0,1,90,300,100")},
                                                 {QStringLiteral("Column2"), QStringLiteral("-1;6;7;8;0;1;90;1;1")},
                                                 {QStringLiteral("Column3"), QStringLiteral("1;2;3;4;0;1;90;1")}});
    GridNahledu read(false);
    // Taken before loading, because a rejected entry must leave the designed rectangle untouched.
    const QRect kept2 = read.sloupec(2).slide.meze, kept3 = read.sloupec(3).slide.meze;
    const auto h = NacistRozlozeniNahledu(file(), read, QStringLiteral("GridNahledB."));
    ASSERT_TRUE(h);
    // 5,6,7,8 are height 5, width 6, x 7 and y 8, hence QRect(7, 8, 6, 5).
    EXPECT_EQ(read.sloupec(0).slide.meze, QRect(7, 8, 6, 5));
    EXPECT_TRUE(read.sloupec(0).zarovnani & Qt::AlignRight);
    EXPECT_EQ(read.sloupec(1).slide.meze, QRect(10, 20, 30, 40));
    EXPECT_TRUE(read.sloupec(1).slide.titulekNahore);
    EXPECT_EQ(read.sloupec(2).slide.meze, kept2);
    EXPECT_EQ(read.sloupec(3).slide.meze, kept3);
    // The last entry applied is column 1 here (column 0 came first in the file's column order).
    EXPECT_EQ(h->velikostSlidu, 210);
    EXPECT_EQ(h->sirka, 600);
    EXPECT_EQ(h->vyska, 220);
}

} // namespace
