// The HTML to PDF renderer: its unit values, and real pages rendered by the engine and read
// back with poppler's tools.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <cmath>

#include "common/PdfTools.h"
#include "output/Html2Pdf.h"
#include "platform/EventWait.h"
#include "platform/TextFile.h"

using namespace Html2Pdf;

namespace {

TEST(Html2PdfUnits, ValuesOfTheDefaultPage)
{
    // The expected value is worked out in double and narrowed to float once, at the end; rounding
    // at another step could change the last bit and fail this exact comparison.
    EXPECT_EQ(CmToPoints(1), float(1 / 2.54 * 72));
    EXPECT_NEAR(CmToPoints(2), 56.693, 0.001);

    THtml2Pdf pdf;   // A4 portrait, 1 cm margins, 96 dpi
    pdf.MarginLeft = pdf.MarginTop = pdf.MarginRight = pdf.MarginBottom = 1;
    pdf.DrawPageNumbers = true;
    // The page is 595 x 842 points. Two margins of 28.346 leave 538.307 x 785.307. The width times
    // 96 / 72 is 717.74, rounded to a layout of 718 pixels; the height gives 1047 in the same way.
    // The number's baseline is counted from the lower edge and lies 9 points under the margin
    // line: 28.346 - 9 = 19.346.
    const PageGeometry g = pdf.Geometry();
    EXPECT_NEAR(g.printableWidth, 538.307, 0.001);
    EXPECT_NEAR(g.printableHeight, 785.307, 0.001);
    EXPECT_EQ(g.layoutWidth, 718);
    EXPECT_EQ(PointsToScreenPixels(g.printableHeight, 96), 1047);
    EXPECT_NEAR(g.numberBaseline, 19.346, 0.001);
    EXPECT_NEAR(g.left, 28.346, 0.001);

    EXPECT_DOUBLE_EQ(pdf.ScaleFor(718, 500), 1);   // never enlarged
    EXPECT_DOUBLE_EQ(pdf.ScaleFor(718, 1436), 1);  // not asked to shrink
    pdf.ScaleToFit = true;
    // The layout width is divided by the content width: 718 / 1436 = 0.5.
    EXPECT_DOUBLE_EQ(pdf.ScaleFor(718, 1436), 0.5);
    // The quotient would be 0 here and leave nothing visible, so a layout without width keeps the
    // scale 1.
    EXPECT_DOUBLE_EQ(pdf.ScaleFor(0, 1436), 1);
}

TEST(Html2PdfUnits, PixelsRoundHalfToEven)
{
    // Exact halves show the rule: 2.5 goes down to 2 and 3.5 up to 4, while plain rounding would
    // turn 2.5 into 3. At 96 dpi 1.5 points are exactly 2 pixels, so nothing is rounded there.
    const struct {
        float points;
        double dpi;
        int pixels;
    } cases[] = {{2.5f, 72, 2}, {3.5f, 72, 4}, {0.5f, 72, 0}, {2.4f, 72, 2}, {2.6f, 72, 3}, {72, 96, 96}, {1.5f, 96, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(PointsToScreenPixels(c.points, c.dpi), c.pixels) << c.points << " pt at " << c.dpi;
}

TEST(Html2PdfUnits, PaperAndOrientation)
{
    const struct {
        int orientation, paper;
        quint32 w, h;
    } cases[] = {{0, 0, 595, 842}, {0, 1, 419, 595}, {1, 2, 1190, 842}, {0, 3, 612, 792}, {1, 4, 1008, 612},
                 {0, 9, 595, 842}};
    for (const auto &c : cases) {
        THtml2Pdf pdf;
        // The orientation is set first and the paper must respect it: paper 2 comes out as 1190 x
        // 842, not 842 x 1190. The unknown paper 9 gives the same page as paper 0.
        pdf.ApplyOrientation(c.orientation);
        pdf.ApplyPaperSize(c.paper);
        EXPECT_EQ(pdf.DefaultPageWidth, c.w) << c.orientation << "/" << c.paper;
        EXPECT_EQ(pdf.DefaultPageHeight, c.h) << c.orientation << "/" << c.paper;
        EXPECT_EQ(pdf.IsLandscape(), c.orientation == 1);
    }
    THtml2Pdf pdf;
    pdf.ApplyOrientation(1);
    pdf.ApplyOrientation(1);   // the orientation it has already: unchanged
    EXPECT_EQ(pdf.DefaultPageWidth, 842u);
    pdf.ApplyPaperSize(3);     // stays landscape on the new paper
    EXPECT_EQ(pdf.DefaultPageWidth, 792u);
    EXPECT_EQ(pdf.DefaultPageHeight, 612u);
}

TEST(Html2PdfUnits, PageNumberTextNeverReadsTheTranslationAsAFormat)
{
    // The last two "%d" take the page and the count, and whatever stands before them is copied as
    // it is, even other format marks. In "%%d %x %d of %d!" the first "%d" therefore stays. An
    // empty format gives the built-in text.
    const struct {
        const char *format, *text;
    } cases[] = {{"", "Page 2/5"},
                 {"Strana %d/%d", "Strana 2/5"},
                 {"%s %n %d %d/%d", "%s %n %d 2/5"},
                 {"%%d %x %d of %d!", "%%d %x 2 of 5!"}};
    for (const auto &c : cases)
        EXPECT_EQ(PageNumberText(QString::fromUtf8(c.format), 2, 5), QString::fromUtf8(c.text)) << c.format;
    // With fewer than two "%d" there is no place for both numbers, so the text is refused instead
    // of being printed half filled.
    for (const char *bad : {"%s %n", "Page %d", "%n%n%n"})
        EXPECT_THROW(PageNumberText(QString::fromUtf8(bad), 2, 5), ChybaPdf) << bad;
}

TEST(Html2PdfUnits, MarginsWithoutRoomAreRefused)
{
    // Margins are compared in points: 10.5 + 10.5 cm are 595.28, more than the 595 of the page.
    // With page numbers on, the lower margin must also hold the 9 points down to the baseline: 0.3
    // cm are 8.50 points and fail, 0.32 cm are 9.07 and just fit.
    const struct {
        double l, t, r, b;
        bool numbers, ok;
    } cases[] = {{10.5, 1, 10.5, 1, false, false},   // 21 cm of 21 cm wide A4
                 {1, 15, 1, 15, false, false},
                 {1, 1, -1, 1, false, false},
                 {1, 1, 1, 0.3, true, false},        // the number's baseline below the lower edge
                 {1, 1, 1, 0.3, false, true},
                 {1, 1, 1, 0.32, true, true}};
    for (const auto &c : cases) {
        THtml2Pdf pdf;
        pdf.MarginLeft = c.l;
        pdf.MarginTop = c.t;
        pdf.MarginRight = c.r;
        pdf.MarginBottom = c.b;
        pdf.DrawPageNumbers = c.numbers;
        if (c.ok)
            EXPECT_NO_THROW(pdf.Geometry()) << c.l << " " << c.t << " " << c.b;
        else
            EXPECT_THROW(pdf.Geometry(), ChybaPdf) << c.l << " " << c.t << " " << c.b;
    }
}

// Ten blocks of 500 pixels with a picture each under a table 1436 pixels wide: at the scale
// 0.5 a page holds 2094 pixels (3 pages), unscaled 1047 (6 pages).
class Html2PdfRender : public ::testing::Test {
protected:
    // The blocks may not be split, which fixes the page counts. At 0.5 the first page takes the
    // table and three blocks (1600 of 2094 pixels), the second four, the third three. Unscaled,
    // the first page has room for one block and five more pages take two each, except the last
    // with one.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QImage picture(40, 60, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("pic.png"))));
        QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
                                      "body{margin:0;font:16px sans-serif} .b{height:500px;break-inside:avoid}"
                                      "table{width:1436px;height:100px;border-collapse:collapse}"
                                      "</style></head><body><table><tr><td>Left</td>"
                                      "<td style=\"text-align:right\">Rightmost</td></tr></table>");
        for (int i = 1; i <= 10; ++i)
            html += QStringLiteral("<div class=\"b\"><img src=\"pic.png\"> Item %1 Žluťoučký</div>").arg(i);
        html += QStringLiteral("</body></html>");
        ASSERT_TRUE(TextFile::write(dir.filePath(QStringLiteral("list.html")), html));
    }

    // The settings come by value, so fixing the resolution here leaves the caller's copy alone and
    // a test can go on changing it between renders.
    QString render(PdfSettings s, const QString &name)
    {
        s.dpi = 96;
        const QString out = dir.filePath(name);
        RenderHtmlFileToPdf(dir.filePath(QStringLiteral("list.html")), out, s);
        return out;
    }

    // Takes the first match on the page. A missing word gives 0, which callers must rule out
    // before dividing by the result.
    static double heightOf(const QString &pdf, int page, const QString &word)
    {
        for (const auto &w : PdfTools::words(pdf, page))
            if (w.text == word)
                return w.yMax - w.yMin;
        return 0;
    }

    // Each test gets its own fixture object and so its own folder, removed with it. The page and
    // its picture share the folder because "pic.png" is a relative address.
    QTemporaryDir dir;
};

TEST_F(Html2PdfRender, ShrinksToFitAndNumbersThePagesCentredAtTheBottom)
{
    PdfSettings s;
    s.drawPageNumbers = true;
    s.pageNumberFormat = QStringLiteral("%s %n %d") + QStringLiteral(" %d/%d");
    const QString pdf = render(s, QStringLiteral("fit.pdf"));
    ASSERT_EQ(PdfTools::pages(pdf), 3);
    EXPECT_EQ(PdfTools::pageSize(pdf), QStringLiteral("595 x 842"));
    const QString all = PdfTools::text(pdf);
    qsizetype at = 0;
    for (int i = 1; i <= 10; ++i) {   // every item, in order
        const qsizetype next = all.indexOf(QStringLiteral("Item %1 Žluťoučký").arg(i), at);
        // A missing item gives -1, which is below any earlier position. The space after the number
        // in the search text keeps "Item 1" from matching "Item 10".
        ASSERT_GE(next, at) << i;
        at = next;
    }
    EXPECT_TRUE(all.contains(QStringLiteral("Rightmost")));   // the wide table shrunk, not cut
    for (int page = 1; page <= 3; ++page) {
        const auto words = PdfTools::words(pdf, page);
        const QString number = QStringLiteral("%1/3").arg(page);
        // The reader splits words at spaces, so "1/3" is one word and the three marks before it
        // are the three words that precede it.
        auto it = std::find_if(words.begin(), words.end(), [&](const auto &w) { return w.text == number; });
        ASSERT_NE(it, words.end()) << page;
        const auto first = it - 3;   // "%s %n %d" stays as it is written
        ASSERT_EQ(first->text, QStringLiteral("%s"));
        // The whole text from "%s" to the number is centred, not the number alone. Heights are
        // measured from the top of the page, hence 842 - 19.346; the tolerance below leaves room
        // for the descent of the font.
        EXPECT_NEAR((first->xMin + it->xMax) / 2, 595 / 2.0, 1.5);
        EXPECT_GT(it->yMax, 842 - 19.346 - 1);   // the baseline 9 points under the margin line
        EXPECT_LT(it->yMax, 842 - 19.346 + 4);
    }
}

TEST_F(Html2PdfRender, WithoutFittingTheWidePartIsCutAndTheTextKeepsItsSize)
{
    PdfSettings s;
    s.scaleToFit = false;
    const QString cut = render(s, QStringLiteral("cut.pdf"));
    EXPECT_EQ(PdfTools::pages(cut), 6);
    EXPECT_FALSE(PdfTools::text(cut).contains(QStringLiteral("1/6")));   // numbers off
    EXPECT_FALSE(PdfTools::text(cut).contains(QStringLiteral("Rightmost")));   // right of the margin
    s.scaleToFit = true;
    const QString fit = render(s, QStringLiteral("fit.pdf"));
    const double full = heightOf(cut, 1, QStringLiteral("Item")), half = heightOf(fit, 1, QStringLiteral("Item"));
    // Stops the test before a missing word turns the ratio below into a division by zero.
    ASSERT_GT(full, 0);
    EXPECT_NEAR(half / full, 0.5, 0.05);
    // 16 pixels at 96 dpi are 12 points.
    EXPECT_NEAR(full, 12 * 1.15, 3);

    // Paper 1 is 419 x 595 upright, so landscape swaps the sides.
    s.orientation = 1;
    s.paper = 1;
    EXPECT_EQ(PdfTools::pageSize(render(s, QStringLiteral("a5.pdf"))), QStringLiteral("595 x 419"));
}

TEST_F(Html2PdfRender, NothingToPrintWritesNoFile)
{
    const QString out = dir.filePath(QStringLiteral("none.pdf"));
    EXPECT_THROW(RenderHtmlFileToPdf(dir.filePath(QStringLiteral("missing.html")), out, {}), ChybaPdf);
    EXPECT_FALSE(QFileInfo::exists(out));

    // The page is declared before the renderer that points to it, so it is destroyed after it.
    QWebEnginePage blank;
    THtml2Pdf pdf;
    pdf.Viewer = &blank;
    EXPECT_THROW(pdf.RenderPages(), ChybaPdf);
    // Saving after a failed rendering must fail as well, and must not leave an empty file behind.
    EXPECT_THROW(pdf.SaveToFile(out), ChybaPdf);
    EXPECT_FALSE(QFileInfo::exists(out));
}

} // namespace
