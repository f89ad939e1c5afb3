/*
 * Checks reports from template to printed page: XML is parsed into a template, prepare lays its
 * bands out over the rows of a query, and the result is inspected as placed objects, rendered
 * pixels and text taken from an exported PDF. Several tests share the film list template, whose
 * sizes fix the expected page breaks and sampling points. Placed objects hold their data already
 * filled in but page numbers still as expressions. Pages of a prepared report count from 0, those
 * given to pdfText from 1.
 */
#include "ReportFixture.h"

#include "report/Report.h"

#include <QBuffer>
#include <QFile>
#include <QSet>

using namespace report;

namespace {

QByteArray png(const QImage &img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes.toBase64();
}

// A4 with a title (20 mm), a page header and footer (10 mm each) and a 15 mm data row:
// 15 rows on page 1, 17 on the next ones.
QByteArray filmList()
{
    // A4 leaves 277 mm between the margins: page 1 has 277 - 20 - 10 - 10 = 237 mm for rows,
    // enough for 15, and later pages have 257 mm, enough for 17. The header caption is named
    // Nazev_filmu and the data text Nazev; tests that address objects by name depend on the
    // difference.
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
  <page size="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
  <band type="title" height="20">
    <text name="SeznamFilmu" x="0" y="0" width="190" height="12" size="16" bold="yes">Film list</text>
  </band>
  <band type="header" height="10">
    <text name="Nazev_filmu" x="20" y="0" width="100" height="8" frame="bottom">Title column</text>
  </band>
  <band type="data" height="15" dataset="frxDatabaze">
    <picture name="Picture1" x="0" y="1" width="12" height="13">)")
           + png(ReportTest::solid(Qt::red))
           + QByteArrayLiteral(R"(</picture>
    <text name="Nazev" x="20" y="2" width="100" height="8">[frxDatabaze."Nazev_filmu"]</text>
    <check name="Pujceno" x="130" y="2" width="6" height="6">[frxDatabaze."Pujceno"]</check>
  </band>
  <band type="footer" height="10">
    <text name="Footer" x="0" y="2" width="190" height="6" align="center">[Page#] / [TotalPages]</text>
  </band>
</report>)");
}

struct Placed {
    QString name, text;
};
QList<Placed> objects(const PreparedReport &r, int page)
{
    QList<Placed> l;
    for (const PlacedObject &o : r.page(page).objects)
        l.append({o.object->name, o.text});
    return l;
}
QStringList textsOf(const PreparedReport &r, int page, const QString &name)
{
    QStringList l;
    for (const Placed &p : objects(r, page))
        if (p.name == name)
            l << p.text;
    return l;
}

}  // namespace

// The first two pages take 15 and 17 rows, which leaves 8 of the 40 films for the third.
TEST_F(ReportTest, FortyFilmsMakeThreePagesWithHeadersFootersTextsAndPictures)
{
    films(40);
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Id_radku"));
    Report r;
    r.setDataSet(QStringLiteral("frxDatabaze"), q.get());
    QList<int> progress;
    r.progress = [&](int page) { progress << page; };
    r.setTemplate(parseTemplate(filmList()));
    r.prepare();

    const PreparedReport &p = r.prepared();
    ASSERT_EQ(p.pageCount(), 3);
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
    EXPECT_EQ(textsOf(p, 0, "Nazev").size(), 15);
    EXPECT_EQ(textsOf(p, 1, "Nazev").size(), 17);
    EXPECT_EQ(textsOf(p, 2, "Nazev"), (QStringList{"Film 33", "Film 34", "Film 35", "Film 36", "Film 37", "Film 38",
                                                   "Film 39", "Film 40"}));
    EXPECT_EQ(textsOf(p, 1, "SeznamFilmu").size(), 0) << "the title is on page 1 only";

    const QString pdf = dir.filePath("list.pdf");
    p.exportPdf(pdf);
    for (int page = 1; page <= 3; ++page) {
        const QString text = pdfText(pdf, page);
        EXPECT_TRUE(text.contains("Title column")) << page;
        EXPECT_TRUE(QString(text).remove(' ').contains(QStringLiteral("%1/3").arg(page))) << text.toStdString();
    }
    EXPECT_TRUE(pdfText(pdf, 1).contains("Film list"));
    EXPECT_TRUE(pdfText(pdf, 1).contains("Film 15"));
    EXPECT_FALSE(pdfText(pdf, 1).contains("Film 16"));
    EXPECT_TRUE(pdfText(pdf, 3).contains("Film 40"));

    // The covers and check marks are painted: 96 dpi, so a millimetre is about 3.78 pixels.
    const QImage img = p.renderPage(0, 96);
    const double mm = 96 / 25.4;
    // Top margin, title and page header put the first row at 40 mm. The cover is sampled near its
    // middle, 16 mm across and 47 mm down, which is pixel (60, 177).
    const int rowTop = 10 + 20 + 10;
    EXPECT_EQ(img.pixelColor(int((10 + 6) * mm), int((rowTop + 7) * mm)), QColor(Qt::red));
    auto inked = [&](int row) {   // any dark pixel inside the check box of a row
        // Takes 5 mm from within the 6 mm box, half a millimetre clear of each edge, so that an
        // outline there is not counted. Row 2, for example, starts at 40 + 30 + 2.5 = 72.5 mm.
        const QRect box(int((10 + 130.5) * mm), int((rowTop + row * 15 + 2.5) * mm), int(5 * mm), int(5 * mm));
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(inked(2), inked(0) + 4) << "film 3 is lent, film 1 is not";
}

// The hook may change the text or picture of an instance before it is placed. Three rows fit on
// one page, so it meets the picture three times and the footer once.
TEST_F(ReportTest, BeforePrintReplacesTextAndPictureByName)
{
    films(3);
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Id_radku"));
    Report r;
    r.setDataSet(QStringLiteral("frxDatabaze"), q.get());
    QStringList seen;
    r.beforePrint = [&](ObjectInstance &o) {
        seen << o.name();
        if (o.name() == "Footer")
            o.text = QStringLiteral("Side [Page#] of [TotalPages]");
        // The query stands on the row being printed while the hook runs, so a field of the record
        // can decide what the object shows.
        if (o.name() == "Picture1" && q->FieldByName("Nazev_filmu").AsString() == "Film 02")
            o.picture = solid(Qt::blue);
        if (o.name() == "Nazev_filmu")
            o.picture = solid(Qt::green);   // a text is not turned into a picture
    };
    r.setTemplate(parseTemplate(filmList()));
    r.prepare();
    const PreparedReport &p = r.prepared();
    ASSERT_EQ(p.pageCount(), 1);
    EXPECT_EQ(seen.count("Picture1"), 3);
    EXPECT_EQ(seen.count("Footer"), 1);
    // Preparing keeps the page expressions of the replaced text as they are; the PDF below shows
    // them filled in as 'Side 1 of 1'.
    EXPECT_EQ(textsOf(p, 0, "Footer"), QStringList{"Side [Page#] of [TotalPages]"});

    const QImage img = p.renderPage(0, 96);
    const double mm = 96 / 25.4;
    const int rowTop = 10 + 20 + 10;
    EXPECT_EQ(img.pixelColor(int(16 * mm), int((rowTop + 7) * mm)), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(int(16 * mm), int((rowTop + 15 + 7) * mm)), QColor(Qt::blue));
    const QString pdf = dir.filePath("one.pdf");
    p.exportPdf(pdf);
    EXPECT_TRUE(pdfText(pdf).contains("Side 1 of 1"));
}

// A source is a function kept with the placed picture and called only when the picture is needed.
// The row numbers collected in cteno show when and how often that happens.
TEST_F(ReportTest, PicturesGivenBySourceAreReadWhenTheirPageIsPaintedEachOnItsRow)
{
    films(40);
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Id_radku"));
    Report r;
    r.setDataSet(QStringLiteral("frxDatabaze"), q.get());
    // Each row's own colour, the way a cover is read by its record's key; row 3 has none.
    const QColor barvy[] = {Qt::blue, Qt::green, Qt::yellow};
    QList<int> cteno;
    r.beforePrint = [&](ObjectInstance &o) {
        if (o.name() != "Picture1")
            return;
        const int radek = q->FieldByName("Id_radku").AsInteger();
        // The row number is captured by value because the query will have moved on when the source
        // is called. The list and the colours are captured by reference and must outlive the
        // painting and the export.
        o.pictureSource = std::make_shared<const std::function<QImage()>>([&, radek] {
            cteno << radek;
            return radek % 4 == 3 ? QImage() : solid(barvy[radek % 3]);
        });
    };
    r.setTemplate(parseTemplate(filmList()));
    r.prepare();
    const PreparedReport &p = r.prepared();
    ASSERT_EQ(p.pageCount(), 3);
    EXPECT_TRUE(cteno.isEmpty()) << "preparing reads no picture";
    for (int page = 0; page < p.pageCount(); ++page)
        for (const PlacedObject &o : p.page(page).objects)
            if (o.object->name == "Picture1")
                EXPECT_TRUE(o.picture.isNull() && o.source) << "a prepared page keeps no pixels";

    // Page 2 holds rows 16 to 32: only its pictures are read, each where its row is.
    const QImage img = p.renderPage(1, 96);
    EXPECT_EQ(cteno.size(), 17);
    EXPECT_EQ(cteno.front(), 16);
    const double mm = 96 / 25.4;
    const int rowTop = 10 + 10;   // no title after page 1
    for (const int radek : {16, 17, 18, 19}) {
        // Row 16 gives 16 % 3 = 1, green; 17 gives yellow and 18 blue. For 19, 19 % 4 = 3, so its
        // source returns a null image and the white paper shows.
        const QColor c = img.pixelColor(int(16 * mm), int((rowTop + (radek - 16) * 15 + 7) * mm));
        EXPECT_EQ(c, radek % 4 == 3 ? QColor(Qt::white) : barvy[radek % 3]) << radek;
    }
    // Painting the page again takes the pictures just read; printing reads the rest.
    p.renderPage(1, 96);
    EXPECT_EQ(cteno.size(), 17);
    const QString pdf = dir.filePath("covers.pdf");
    p.exportPdf(pdf);
    // A set, since rows of page 2 may be read again for the export; what matters is that each of
    // the 40 rows was read at least once.
    EXPECT_EQ(QSet<int>(cteno.begin(), cteno.end()).size(), 40);
}

// Moving the query from the progress hook cuts the report short: after the 15 rows of page 1 it
// jumps to film 40 as page 2 begins, that row is printed, and the next step reaches the end of the
// data.
TEST_F(ReportTest, MovingTheMasterToItsLastRowEndsTheBandAfterOneMoreRecord)
{
    films(40);
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Id_radku"));
    Report r;
    r.setDataSet(QStringLiteral("frxDatabaze"), q.get());
    r.progress = [&](int page) {
        if (page > 1)
            q->Last();
    };
    r.setTemplate(parseTemplate(filmList()));
    r.prepare();
    PreparedReport &p = r.prepared();
    ASSERT_EQ(p.pageCount(), 2);
    EXPECT_EQ(textsOf(p, 1, "Nazev"), QStringList{"Film 40"});
    // Deleting the second page renumbers the footers: [TotalPages] is resolved when painting.
    p.deletePage(1);
    const QString pdf = dir.filePath("first.pdf");
    p.exportPdf(pdf);
    EXPECT_TRUE(pdfText(pdf).remove(' ').contains("1/1"));
}

// Runs one template over several sets of amounts. In the summary only the SUM call is replaced, so
// even a sum that cannot be shown keeps its caption 'Total: '.
TEST_F(ReportTest, SummaryBandPrintsTheSumOfTheRowsPrinted)
{
    exec(QStringLiteral("CREATE TABLE Pujceni (Id_radku COUNTER, Jmeno TEXT(50), Trzba MONEY)"));
    const QByteArray tpl = R"(<report>
  <band type="data" height="8" dataset="frxPujceni">
    <text name="Jmeno" x="0" y="0" width="60" height="6">[frxPujceni."Jmeno"]</text>
  </band>
  <band type="summary" height="10">
    <text name="Celkem" x="0" y="0" width="100" height="8">Total: SUM([frxPujceni."Trzba"])</text>
  </band>
</report>)";
    // An empty table still gives a page with a total of 0, and a NULL amount adds nothing. In the
    // large case 900000000000000 is 9e18 ten-thousandths and fits a signed 64-bit number, whose
    // limit is about 9.22e18, but twice that does not; a double would lose the final 0.0001.
    const struct {
        QStringList amounts;
        QString total;
    } cases[] = {{{"30", "20", "100"}, "Total: 150"}, {{"12.5", "7.25"}, "Total: 19.75"}, {{}, "Total: 0"},
                 {{"10", "NULL", "5"}, "Total: 15"},
                 // past 64 bits of ten-thousandths, exactly; over a value that is no amount, not at all
                 {{"900000000000000", "900000000000000", "0.0001"}, "Total: 1800000000000000.0001"},
                 {{"5", "100000000000000000000000000"}, "Total: cannot be shown"},
                 {{"5", "-100000000000000000000000000"}, "Total: cannot be shown"}};
    for (const auto &c : cases) {
        exec(QStringLiteral("DELETE FROM Pujceni"));
        // Amounts go into the statement without quotes, so that NULL is a real null.
        for (const QString &a : c.amounts)
            exec(QStringLiteral("INSERT INTO Pujceni (Jmeno, Trzba) VALUES ('Eva', %1)").arg(a));
        auto q = open(QStringLiteral("SELECT * FROM Pujceni"));
        Report r;
        r.sumCannotBeShown = QStringLiteral("cannot be shown");
        r.setDataSet(QStringLiteral("frxPujceni"), q.get());
        r.setTemplate(parseTemplate(tpl));
        r.prepare();
        EXPECT_EQ(textsOf(r.prepared(), 0, "Celkem"), QStringList{c.total}) << c.amounts.join('+').toStdString();
    }
}

// Text objects' contents are replaced by name where the caller has a text; the rest of the
// source is kept character for character.
TEST(ReportTexts, ReplacedByNameWithTheRestOfTheSourceKept)
{
    // A null string means there is no replacement, and the element keeps its text.
    const auto text = [](const QString &name) -> QString {
        if (name == "Nazev_filmu") return QStringLiteral("Název filmu");
        if (name == "Znaky") return QStringLiteral("A & B <C>");
        if (name == "O'Brien") return QStringLiteral("jméno s apostrofem");
        return {};
    };
    // A null expected value means the output must equal the source. Names are looked up with
    // entities decoded, while the tag is written back as it was; special characters of a
    // replacement are escaped when it is put in. An empty element must not take the content of the
    // element after it.
    const struct {
        const char *source, *expected;
    } cases[] = {
        {R"(<text name="Nazev_filmu" x="1">Title</text>)", R"(<text name="Nazev_filmu" x="1">Název filmu</text>)"},
        {"<text x='1' name='Nazev_filmu'\n  size=\"8\">Title</text>", "<text x='1' name='Nazev_filmu'\n  size=\"8\">Název filmu</text>"},
        {R"(<text name="Nazev_filmu"></text>)", R"(<text name="Nazev_filmu">Název filmu</text>)"},
        {R"(<text name="Znaky">x</text>)", R"(<text name="Znaky">A &amp; B &lt;C&gt;</text>)"},
        {R"(<text name="O&apos;Brien">x</text>)", R"(<text name="O&apos;Brien">jméno s apostrofem</text>)"},
        // unknown names, other elements, no name, an empty element, CDATA: as written
        {R"(<text name="Neznamy">Title</text>)", nullptr},
        {R"(<texts name="Nazev_filmu">Title</texts>)", nullptr},
        {R"(<text x="1">Title</text>)", nullptr},
        {R"(<text name="Nazev_filmu"/><text name="Neznamy">a</text>)", nullptr},
        {R"(<text name="Nazev_filmu"><![CDATA[Title]]></text>)", nullptr},
        {R"(<text name="Nazev_filmunot">Title</text>)", nullptr},
    };
    for (const auto &c : cases)
        EXPECT_EQ(replaceTexts(QString::fromUtf8(c.source), text), QString::fromUtf8(c.expected ? c.expected : c.source))
            << c.source;

    // A whole template still reads, with the new captions and its expressions untouched.
    const QString replaced = replaceTexts(QString::fromUtf8(filmList()), text);
    const Template t = parseTemplate(replaced.toUtf8());
    EXPECT_EQ(t.band(BandKind::PageHeader)->objects.at(0).text, QStringLiteral("Název filmu"));
    EXPECT_EQ(t.band(BandKind::MasterData)->objects.at(1).text, QStringLiteral("[frxDatabaze.\"Nazev_filmu\"]"));
    // Only the header caption may differ: 'Název filmu' has 11 characters and 'Title column' 12,
    // so the result is one shorter. Sizes are taken from QString because é is two bytes in UTF-8.
    EXPECT_EQ(replaced.size() - QString::fromUtf8(filmList()).size(),
              QStringLiteral("Název filmu").size() - QStringLiteral("Title column").size());
}

// Template errors surface in parseTemplate with a line number, data errors only in prepare, since
// data sets are registered with the report and not with the template.
TEST_F(ReportTest, BadTemplatesAndMissingDataAreReportedClearly)
{
    // Each case names words its message must contain. In the third, a text of 9 mm starts at the
    // top of a 5 mm band and so sticks out by 4 mm.
    const struct {
        const char *xml;
        const char *says;
    } bad[] = {
        {"<report><band height='5'/></report>", "type"},
        {"<report><band type='data'/></report>", "height"},
        {"<report><band type='data' height='5'><text x='0' y='0' width='10' height='9'/></band></report>", "below"},
        {"<report><band type='data' height='5'><memo/></band></report>", "Unknown object"},
        {"<report><page size='B9'/></report>", "paper size"},
        {"<report><band type='data' height='five'/></report>", "not a length"},
        {"<report><band type='data' height='5'>\n<text width='1' height='1' align='middle'/></band></report>", "align"},
        {"<report><band type='data' height='400'/></report>", "taller"},
        {"<report><band type='data' height='5'>\n<picture width='1' height='1'>bm90IGEgcGljdHVyZQ==</picture></band></report>", "cannot be read"},
        {"<object/>", "not a report template"},
        {"<report></report>\n<band/>", "end of document"},
        {"<report><band type='data' height='5'>\n<text", ""},
    };
    for (const auto &b : bad) {
        try {
            parseTemplate(b.xml);
            ADD_FAILURE() << b.xml;
        } catch (const TemplateError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(b.says))) << e.message().toStdString();
            EXPECT_GT(e.line(), 0) << b.xml;
        }
    }

    films(2);
    auto q = open(QStringLiteral("SELECT * FROM Seznam"));
    const struct {
        const char *xml;
        const char *says;
    } missing[] = {
        {R"(<report><band type="data" height="5" dataset="frxKnihy"/></report>)", "frxKnihy"},
        {R"(<report><band type="data" height="5" dataset="frxDatabaze"><text width="1" height="1">[frxDatabaze."Nic"]</text></band></report>)",
         "Nic"},
    };
    // Both templates parse; one names a data set that was not registered, the other a field the
    // table does not have. After the throw the report holds no pages.
    for (const auto &m : missing) {
        Report r;
        r.setDataSet(QStringLiteral("frxDatabaze"), q.get());
        r.setTemplate(parseTemplate(m.xml));
        try {
            r.prepare();
            ADD_FAILURE() << m.xml;
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(m.says))) << e.message().toStdString();
        }
        EXPECT_EQ(r.prepared().pageCount(), 0);
    }

    // A template file that is not there is no error: nothing is loaded, and preparing then yields
    // no pages without throwing.
    Report none;
    none.loadFromFile(dir.filePath("missing.fr3"));
    none.prepare();
    EXPECT_FALSE(none.hasTemplate());
    EXPECT_EQ(none.prepared().pageCount(), 0);
}

// A5 is 148 x 210 mm upright and landscape swaps the sides. The layout is known once the template
// is set, before prepare, and a title band without data is enough for a page.
TEST_F(ReportTest, LandscapePagesAndPdfPageSize)
{
    const QByteArray tpl = R"(<report><page size="A5" orientation="landscape" left="5" top="5" right="5" bottom="5"/>
  <band type="title" height="10"><text name="T" width="100" height="8">Wide</text></band></report>)";
    Report r;
    r.setTemplate(parseTemplate(tpl));
    EXPECT_DOUBLE_EQ(r.layout()->pageWidth, 210);
    EXPECT_DOUBLE_EQ(r.layout()->pageHeight, 148);
    r.prepare();
    const QString pdf = dir.filePath("wide.pdf");
    r.prepared().exportPdf(pdf);
    QProcess info;
    info.start(QStandardPaths::findExecutable("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // 210 * 72 / 25.4 is 595.3 points and 148 mm gives 419.5, which are expected rounded.
    EXPECT_TRUE(out.contains("Page size:       595 x 420")) << out.toStdString();   // 210 x 148 mm in points
}

// A growing text takes the height its text needs, wrapped at its width; what lies below it in
// its columns moves down with the band, what stands beside it stays.
TEST_F(ReportTest, AGrowingTextPushesDownWhatLiesBelowIt)
{
    exec(QStringLiteral("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Puvodni TEXT(50))"));
    const QString longTitle = QStringLiteral("A title far too long for one line of its column, so that it has to wrap "
                                             "onto the lines below, na jeden řádek se nevejde");
    exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Puvodni) VALUES ('Short', 'First')"));
    exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Puvodni) VALUES ('%1', 'Second')").arg(longTitle));
    exec(QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Puvodni) VALUES ('Line one' || char(10) || 'Line two', 'Third')"));
    auto q = open(QStringLiteral("SELECT * FROM Seznam ORDER BY Id_radku"));
    Report r;
    r.setDataSet(QStringLiteral("frxDatabaze"), q.get());
    // The original title starts at 6 mm, where the title's box ends, and the line spans its
    // columns, so both move. The text beside begins at 70 mm, past the title's right edge at 60,
    // and keeps its place.
    r.setTemplate(parseTemplate(R"(<report>
  <page size="A5" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
  <band type="data" height="14" dataset="frxDatabaze">
    <text name="Nazev" x="0" y="0" width="60" height="6" size="11" grow="yes">[frxDatabaze."Nazev_filmu"]</text>
    <text name="Puvodni" x="0" y="6" width="60" height="5">[frxDatabaze."Puvodni"]</text>
    <text name="Beside" x="70" y="6" width="40" height="5">beside</text>
    <line x="0" y="13" width="120" height="0"/>
  </band>
</report>)"));
    r.prepare();
    const PreparedReport &p = r.prepared();
    ASSERT_EQ(p.pageCount(), 1);
    QHash<QString, QList<QRectF>> rects;
    // The line has no name and is filed under 'line'. Each list is in row order, so index 1
    // belongs to the long title.
    for (const PlacedObject &o : p.page(0).objects)
        rects[o.object->name.isEmpty() ? QStringLiteral("line") : o.object->name] << o.rect;
    ASSERT_EQ(rects["Nazev"].size(), 3);
    // The short title keeps its box; the band of 14 mm follows it.
    EXPECT_DOUBLE_EQ(rects["Nazev"][0].height(), 6);
    EXPECT_DOUBLE_EQ(rects["Puvodni"][0].top(), 16);
    EXPECT_DOUBLE_EQ(rects["Nazev"][1].top(), 24);
    for (const int row : {1, 2}) {
        // What the title gained beyond its 6 mm must be added to everything moved below it. 11 pt
        // are 3.9 mm, so even one more line exceeds 3.
        const double extra = rects["Nazev"][row].height() - 6;
        EXPECT_GT(extra, 3) << row;   // one more line of 11 pt at least
        EXPECT_DOUBLE_EQ(rects["Puvodni"][row].top(), rects["Nazev"][row].bottom()) << row;
        EXPECT_DOUBLE_EQ(rects["line"][row].top(), rects["Nazev"][row].top() + 13 + extra) << row;
        EXPECT_DOUBLE_EQ(rects["Beside"][row].top(), rects["Nazev"][row].top() + 6) << row;
    }
    // The line sits 1 mm above the bottom of the 14 mm band, also when the band has grown, so the
    // next row begins 1 mm under it.
    EXPECT_NEAR(rects["Nazev"][2].top(), rects["line"][1].top() + 1, 1e-9);   // the next row starts below the grown one

    // The whole title is printed, and the original title below it stands on a line of its own.
    const QString pdf = dir.filePath(QStringLiteral("grow.pdf"));
    p.exportPdf(pdf);
    // Line breaks and padding become single spaces, so a wrapped title can be searched as one
    // sentence.
    const QString text = pdfText(pdf).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("na jeden řádek se nevejde Second"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Line one Line two"))) << text.toStdString();
    EXPECT_GT(text.indexOf(QStringLiteral("Third")), text.indexOf(QStringLiteral("Line two")));
}
