// The preview dock's grids laid out per side, with and without layout files.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "mainwindow/GridNahledu.h"
#include "mainwindow/NahledDoku.h"
#include "platform/IniFile.h"

using VychoziRozlozeni::Strana;

namespace {

// Writes the given rows as an INI layout file in dir and returns its path. A row's place in the
// list becomes its key, so a section's second row is stored as Column1, and ColumnsCount is the
// number of rows. The caller must keep dir alive while the path is in use, since QTemporaryDir
// removes its folder when destroyed.
QString soubor(const QTemporaryDir &dir, const QString &jmeno, const QList<std::pair<QString, QStringList>> &sekce)
{
    const QString path = dir.filePath(jmeno);
    IniFile ini(path);
    for (const auto &[nazev, radky] : sekce) {
        ini.WriteInteger(nazev, QStringLiteral("ColumnsCount"), int(radky.size()));
        for (int i = 0; i < radky.size(); ++i)
            ini.WriteString(nazev, QStringLiteral("Column%1").arg(i), radky.at(i));
    }
    // EXPECT and not ASSERT, because the fatal macros return void and do not compile in a function
    // that returns a value.
    EXPECT_TRUE(ini.UpdateFile());
    return path;
}

} // namespace

TEST(PreviewDock, DefaultSizesAndLayoutsPerSide)
{
    GridNahledu filmy(false), knihy(true);
    const QSize dok(1000, 300);
    const struct {
        Strana strana;
        std::optional<int> sirka, vyska;
        QSize panel;
        int slide;
        QRect nazev; // films title on the card
    } pripady[] = {{Strana::Dole, std::nullopt, 180, QSize(973, 153), 153, QRect(120, 24, 144, 16)},
                   {Strana::Bok, 181, std::nullopt, QSize(156, 802), 800, QRect(8, 48, 144, 16)},
                   {Strana::Plovouci, 181, 802, QSize(156, 802), 802, QRect(8, 48, 144, 16)}};
    // The same two grids go through all the cases, so each call has to replace the sizes the
    // previous side left in them. At the bottom the panel is 27 less than 1000 and 180, giving 973
    // by 153; at the side it is 25 narrower than 181, and 802 high even though dok is only 300.
    for (const auto &p : pripady) {
        const auto r = NahledDoku::rozlozit(p.strana, dok, QString(), filmy, knihy);
        EXPECT_EQ(r.sirkaDoku, p.sirka);
        EXPECT_EQ(r.vyskaDoku, p.vyska);
        EXPECT_EQ(r.panel, p.panel);
        EXPECT_EQ(filmy.velikostSlidu(), p.slide);
        EXPECT_EQ(knihy.velikostSlidu(), p.slide);
        EXPECT_EQ(filmy.sloupec(0).slide.meze, p.nazev);
        EXPECT_EQ(knihy.sloupec(0).slide.meze.topLeft(), p.nazev.topLeft()) << "both grids are laid out";
    }
}

TEST(PreviewDock, LayoutFilesGiveTheSizesTheyHold)
{
    QTemporaryDir dir;
    GridNahledu filmy(false), knihy(true);
    const QSize dok(1000, 300);

    // Bottom file: both sections; the books section's last complete entry gives the sizes.
    const QString hpc = soubor(dir, QStringLiteral("a.hpc"),
                               {{QStringLiteral("GridNahledB.Layout"), {QStringLiteral("20;100;30;40;1;1;170;1200;171")}},
                                {QStringLiteral("GridNahledKnihyB.Layout"),
                                 {QStringLiteral("16;50;5;6;0;2;160;1100;161"), QStringLiteral("1;2;3")}}});
    // A row starts with height, width, left and top, so 20;100;30;40 becomes QRect(30, 40, 100,
    // 20), and it ends with the panel's width and height. The second books row has only three
    // numbers, so the first one gives 1100 by 161, and the films grid follows it although its own
    // row ends in 171.
    auto r = NahledDoku::rozlozit(Strana::Dole, dok, hpc, filmy, knihy);
    EXPECT_FALSE(r.sirkaDoku);
    EXPECT_FALSE(r.vyskaDoku) << "a file leaves the docked dock's size alone";
    EXPECT_EQ(r.panel, QSize(1100, 161));
    EXPECT_EQ(filmy.velikostSlidu(), 161);
    EXPECT_EQ(filmy.sloupec(0).slide.meze, QRect(30, 40, 100, 20));
    EXPECT_TRUE(filmy.sloupec(0).slide.titulekNahore);
    EXPECT_EQ(filmy.sloupec(0).zarovnani & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(knihy.sloupec(0).slide.meze, QRect(5, 6, 50, 16));
    EXPECT_EQ(knihy.sloupec(0).zarovnani & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // A side file whose sections hold no complete entry: the columns stay, and the side's
    // own sizes hold rather than nothing or what an earlier file said.
    const QRect vpredu = filmy.sloupec(1).slide.meze;
    const QString vpc = soubor(dir, QStringLiteral("b.vpc"),
                               {{QStringLiteral("GridNahledLR.Layout"), {QString(), QStringLiteral("1;2;3;4;5;6;7;8")}},
                                {QStringLiteral("GridNahledKnihyLR.Layout"), {QStringLiteral("a;b;c;d;e;f;g;h;i")}}});
    // No row here counts: one is empty, one has eight numbers instead of nine, and one has nine
    // parts that are not numbers.
    r = NahledDoku::rozlozit(Strana::Bok, dok, vpc, filmy, knihy);
    EXPECT_EQ(r.panel, QSize(156, 802));
    EXPECT_EQ(filmy.velikostSlidu(), 800);
    EXPECT_EQ(filmy.sloupec(1).slide.meze, vpredu);

    // Floating with a side file: the floating dock's size, the file's panel.
    const QString vpc2 = soubor(dir, QStringLiteral("c.vpc"),
                                {{QStringLiteral("GridNahledLR.Layout"), {QStringLiteral("16;144;8;48;1;0;700;150;700")}}});
    r = NahledDoku::rozlozit(Strana::Plovouci, dok, vpc2, filmy, knihy);
    EXPECT_EQ(r.sirkaDoku, 181);
    EXPECT_EQ(r.vyskaDoku, 802);
    EXPECT_EQ(r.panel, QSize(150, 700));
    // The file has no books section, yet the books grid gets the slide size of the films row.
    EXPECT_EQ(knihy.velikostSlidu(), 700);
}
