/*
 * Turns a page loaded in the web engine into PDF bytes, and those into a file. RenderPages leads:
 * it checks the geometry, has a script measure the content, derives a scale from that and prints
 * with the matching zoom. The printed bytes then pass through qpdf, which resets the page boxes
 * and overlays numbers drawn in a second PDF. The engine answers through callbacks, and wait turns
 * them into straight code that a cancel or a timeout can end. The result stays in m_pdf, so
 * SaveToFile needs a successful render before it. RenderHtmlFileToPdf runs the whole chain on a
 * page it creates.
 */
#include "output/Html2Pdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QScreen>
#include <QUrl>
#include <cmath>
#include <memory>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "platform/EventWait.h"
#include "output/WebPristup.h"
#include "platform/KopieSouboru.h"
#include "texts/Texty.h"

namespace Html2Pdf {

namespace {

// A long list takes its time in the engine; a page that never answers is given up.
constexpr int kEngineWaitMs = 10 * 60 * 1000;
constexpr float kNumberGap = 9;        // the number's baseline below the bottom margin line
constexpr double kNumberPoints = 9;
const char *const kPrintStyleId = "tabulon-pdf-layout";
const char *const kCreator = "Tabulon";

QString tr(const char16_t *key) { return Texty::str(key); }

} // namespace

// An inch is 2.54 cm or 72 points, so 1 cm gives about 28.35 points.
float CmToPoints(double cm) { return float(cm / 2.54 * 72); }

int PointsToScreenPixels(float points, double dpi)
{
    return int(std::nearbyint(double(points) / 72 * dpi));   // the default mode rounds half to even
}

Paper PaperSize(int index)
{
    static const Paper papers[] = {{595, 842}, {419, 595}, {842, 1190}, {612, 792}, {612, 1008}};
    return index >= 0 && index < 5 ? papers[index] : papers[0];
}

QString PageNumberText(const QString &format, int page, int count)
{
    const QString f = format.isEmpty() ? QStringLiteral("Page %d/%d") : format;
    const QString d = QStringLiteral("%d");
    // Searching from the end leaves an earlier "%d" as plain text. In "Page %d/%d" second is 8 and
    // first is 5, so the middle piece is the one character "/".
    const qsizetype second = f.lastIndexOf(d);
    // The test for 0 matters: a start of -1 means the last character to lastIndexOf, which would
    // find the same "%d" again.
    const qsizetype first = second > 0 ? f.lastIndexOf(d, second - 1) : -1;
    if (first < 0)
        throw ChybaPdf(tr(u"sPdfFormatCislaStranky") + QStringLiteral("\n") + f);
    return f.left(first) + QString::number(page) + f.mid(first + 2, second - first - 2) + QString::number(count)
           + f.mid(second + 2);
}

QString PageNumberFormatFromLanguage() { return Texty::str(u"sStranka") + QStringLiteral(" %d/%d"); }

void THtml2Pdf::Apply(const PdfSettings &s)
{
    MarginLeft = s.marginLeft;
    MarginTop = s.marginTop;
    MarginRight = s.marginRight;
    MarginBottom = s.marginBottom;
    ScaleToFit = s.scaleToFit;
    // The orientation is held only in the two page sizes, and ApplyPaperSize carries it over:
    // landscape with A5 ends as 595 by 419.
    ApplyOrientation(s.orientation);
    ApplyPaperSize(s.paper);
    DrawPageNumbers = s.drawPageNumbers;
    PageNumberFormat = s.pageNumberFormat;
    // A positive dpi wins. Without one and without a primary screen, Dpi keeps the value it had.
    if (s.dpi > 0)
        Dpi = s.dpi;
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        Dpi = screen->logicalDotsPerInchX();
}

void THtml2Pdf::ApplyOrientation(int orientation)
{
    // Sides are swapped only when the orientation differs, so a repeated call does not turn the
    // page back. Values other than 1 count as portrait.
    if ((orientation == 1) == IsLandscape())
        return;
    std::swap(DefaultPageWidth, DefaultPageHeight);
}

void THtml2Pdf::ApplyPaperSize(int paper)
{
    // Read before the sizes are overwritten, because the new paper comes in portrait and would
    // lose the orientation.
    const bool landscape = IsLandscape();
    const Paper p = PaperSize(paper);
    DefaultPageWidth = quint32(p.width);
    DefaultPageHeight = quint32(p.height);
    ApplyOrientation(landscape ? 1 : 0);
}

PageGeometry THtml2Pdf::Geometry() const
{
    PageGeometry g;
    g.printableWidth = float(DefaultPageWidth) - CmToPoints(MarginLeft + MarginRight);
    g.printableHeight = float(DefaultPageHeight) - CmToPoints(MarginTop + MarginBottom);
    // A4 with 1 cm margins at 96 dpi: 595 - 56.69 leaves 538.31 points, which is 717.7 and so 718
    // pixels.
    g.layoutWidth = PointsToScreenPixels(g.printableWidth, Dpi);
    g.left = CmToPoints(MarginLeft);
    g.top = CmToPoints(MarginTop);
    g.bottom = CmToPoints(MarginBottom);
    g.numberBaseline = g.bottom - kNumberGap;
    // Each margin is tested by itself, since a sum would hide a negative one: -1 and 3 cm add up
    // to a plausible 2.
    const bool negative = MarginLeft < 0 || MarginTop < 0 || MarginRight < 0 || MarginBottom < 0;
    if (negative || g.layoutWidth < 1 || PointsToScreenPixels(g.printableHeight, Dpi) < 1)
        throw ChybaPdf(tr(u"sPdfOkrajeBezTiskoveOblasti"));
    // The baseline goes negative when the bottom margin is under 9 points, about 0.32 cm.
    if (DrawPageNumbers && g.numberBaseline < 0)
        throw ChybaPdf(tr(u"sPdfCisloStrankyMimoStranku"));
    return g;
}

double THtml2Pdf::ScaleFor(int layoutWidth, int contentWidth) const
{
    // Content 1000 pixels wide on a layout of 718 gives 0.718; content that fits keeps 1.
    if (ScaleToFit && layoutWidth > 0 && layoutWidth < contentWidth)
        return double(layoutWidth) / contentWidth;
    return 1;
}

QPageLayout THtml2Pdf::pageLayout(const QMarginsF &margins) const
{
    // QPageLayout expects the portrait size and turns it itself for landscape, so a size already
    // turned would come out upright.
    const QSizeF portrait(std::min(DefaultPageWidth, DefaultPageHeight), std::max(DefaultPageWidth, DefaultPageHeight));
    return QPageLayout(QPageSize(portrait, QPageSize::Point), IsLandscape() ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait,
                       margins, QPageLayout::Point);
}

bool THtml2Pdf::wait(const std::function<bool()> &done) const
{
    bool cancelled = false;
    const bool ok = WaitUntil(
        [&] {
            // The flag tells a cancel from an answer, as both end the wait with true. A cancel
            // wins even if the answer has arrived too.
            cancelled = Cancelled && Cancelled();
            return cancelled || done();
        },
        kEngineWaitMs);
    if (cancelled)
        throw Zruseno();
    return ok;
}

// The script sets the root element to the layout width, takes the furthest right edge and restores
// the old style. It starts from the layout width, so the result is not below it. Elements without
// width and height are skipped. A box starting at 20 and 980 wide whose content scrolls to 1100
// reaches 1120.
int THtml2Pdf::measureContentWidth(int layoutWidth)
{
    // Laid out at the width asked; the widest box, or the widest overflowing content, is what
    // the page needs.
    const QString script = QStringLiteral(
        "(function(w){var e=document.documentElement,b=document.body;if(!e||!b)return -1;"
        "var old=e.style.cssText;e.style.width=w+'px';var left=e.getBoundingClientRect().left,r=w;"
        "var all=b.getElementsByTagName('*');for(var i=0;i<all.length;i++){var el=all[i],"
        "c=el.getBoundingClientRect();if(!c.width&&!c.height)continue;"
        "var right=c.left+Math.max(c.width,el.scrollWidth)-left;if(right>r)r=right;}"
        "e.style.cssText=old;return Math.ceil(r);})(%1)")
                               .arg(layoutWidth);
    // The answer may come after a cancelled wait: it goes to state of its own.
    struct Odpoved {
        bool done = false;
        int width = -1;
    };
    const auto odpoved = std::make_shared<Odpoved>();
    Web::Modul()->skript(Viewer, script, WebModul::Svet::Stranky, [odpoved](const QVariant &v) {
        // An invalid answer becomes -1, the same value the script gives for a page without a body,
        // and both fail below like a timeout.
        odpoved->width = v.isValid() ? v.toInt() : -1;
        odpoved->done = true;
    });
    if (!wait([odpoved] { return odpoved->done; }) || odpoved->width < 0)
        throw ChybaPdf(tr(u"sPdfBezStranek"));
    return odpoved->width;
}

QByteArray THtml2Pdf::printPage(double zoom)
{
    // The zoom gives the layout width and the shrinking; the body clips what stays wider,
    // where the engine would otherwise shrink it on its own.
    const QString css = QStringLiteral("@media print{html{zoom:%1 !important;overflow:auto !important}"
                                       "body{overflow-x:clip !important}}")
                            .arg(zoom, 0, 'g', 10);
    // The element is looked up by its id first, so one already there is refilled, not doubled. The
    // CSS stands between single quotes in the script and must hold none itself.
    const QString add = QStringLiteral("(function(){var s=document.getElementById('%1');if(!s){s=document."
                                       "createElement('style');s.id='%1';(document.head||document.documentElement)"
                                       ".appendChild(s);}s.textContent='%2';return 1;})()")
                            .arg(QLatin1String(kPrintStyleId), css);
    const QString remove = QStringLiteral("(function(){var s=document.getElementById('%1');if(s)s.remove();})()")
                               .arg(QLatin1String(kPrintStyleId));
    // A box kept whole that is taller than a page would leave the page before it empty and be
    // cut all the same: it starts where it stands. Measured at the printed width, in the
    // page's units at this zoom.
    const PageGeometry g = Geometry();
    // Points become CSS pixels at 96 an inch, and dividing by the zoom gives the size before
    // shrinking: a printable height of 785.3 points at zoom 0.718 allows boxes up to about 1458
    // pixels. The root's width is put back afterwards, while the changed break styles stay on the
    // elements.
    const QString vysoke = QStringLiteral(
        "(function(w,h){var e=document.documentElement,b=document.body;if(!e||!b)return 0;"
        "var old=e.style.cssText;e.style.width=w+'px';var n=0,all=b.getElementsByTagName('*');"
        "for(var i=0;i<all.length;i++){var el=all[i],s=getComputedStyle(el);"
        "if((s.breakInside=='avoid'||s.pageBreakInside=='avoid')&&el.getBoundingClientRect().height>h){"
        "el.style.breakInside='auto';el.style.pageBreakInside='auto';++n;}}"
        "e.style.cssText=old;return n;})(%1,%2)")
                                .arg(g.printableWidth * 96.0 / 72 / zoom, 0, 'f', 2)
                                .arg(g.printableHeight * 96.0 / 72 / zoom, 0, 'f', 2);
    const auto added = std::make_shared<bool>(false);
    WebModul &web = *Web::Modul();
    web.skript(Viewer, vysoke, WebModul::Svet::Stranky);
    web.skript(Viewer, add, WebModul::Svet::Stranky, [added](const QVariant &) { *added = true; });
    // Set up before the first wait, so the style is also taken out of the viewer's page when a
    // cancel throws.
    const auto odebrat = qScopeGuard([&] { web.skript(Viewer, remove, WebModul::Svet::Stranky); });
    wait([added] { return *added; });

    const QPageLayout layout = pageLayout(QMarginsF(CmToPoints(MarginLeft), CmToPoints(MarginTop),
                                                    CmToPoints(MarginRight), CmToPoints(MarginBottom)));
    struct Tisk {
        bool printed = false;
        QByteArray pdf;
    };
    // The callback shares ownership, so an answer that comes after a timeout or cancel still has
    // somewhere to go.
    const auto tisk = std::make_shared<Tisk>();
    web.tisknoutDoPdf(Viewer, layout, [tisk](const QByteArray &data) {
        tisk->pdf = data;
        tisk->printed = true;
    });
    wait([tisk] { return tisk->printed; });
    // No answer in time and an empty document are the same failure.
    if (!tisk->printed || tisk->pdf.isEmpty())
        throw ChybaPdf(tr(u"sPdfTiskSelhal"));
    return tisk->pdf;
}

QByteArray THtml2Pdf::pageNumbers(const PageGeometry &g, int pages) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before the buffer is read; the PDF
        // is complete only once they have finished.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);   // one unit a point
        // Same paper as the printed page but without margins, so drawing coordinates count from
        // the paper's edge.
        writer.setPageLayout(pageLayout(QMarginsF()));
        QPainter painter(&writer);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(kNumberPoints);
        font.setStyleHint(QFont::SansSerif);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // Measured for the writer, not the screen, so widths come in the same points as the
        // drawing.
        const QFontMetricsF metrics(font, &writer);
        for (int i = 1; i <= pages; ++i) {
            if (i > 1)
                writer.newPage();
            const QString text = PageNumberText(PageNumberFormat, i, pages);
            const double width = metrics.horizontalAdvance(text);
            // Centred between the side margins, not on the paper. The painter counts downwards
            // while the baseline counts up from the lower edge: with a 1 cm margin on A4, 842 -
            // 19.35 gives 822.65.
            painter.drawText(QPointF(g.left + (g.printableWidth - width) / 2, DefaultPageHeight - g.numberBaseline),
                             text);
        }
    }
    return buffer.data();
}

QByteArray THtml2Pdf::finish(const QByteArray &printed, const PageGeometry &g, int &pages) const
{
    try {
        QPDF pdf;
        // qpdf reads from this memory without copying it, so the printed bytes must outlive the
        // QPDF object.
        pdf.processMemoryFile("page", printed.constData(), size_t(printed.size()));
        std::vector<QPDFPageObjectHelper> list = QPDFPageDocumentHelper(pdf).getAllPages();
        pages = int(list.size());
        // The empty result makes RenderPages report a page without output.
        if (pages == 0)
            return {};
        // The engine rounds the paper to its own units; the page keeps the size in points.
        const QPDFObjectHandle box = QPDFObjectHandle::newArray(
            QPDFObjectHandle::Rectangle(0, 0, DefaultPageWidth, DefaultPageHeight));
        for (QPDFPageObjectHelper &page : list) {
            QPDFObjectHandle object = page.getObjectHandle();
            object.replaceKey("/MediaBox", box);
            // A missing crop box falls back to the media box; one left in the engine's rounded
            // size could disagree with it.
            for (const char *key : {"/CropBox", "/TrimBox", "/BleedBox", "/ArtBox"})
                object.removeKey(key);
        }
        // Declared outside the branch so that the number pages and their bytes still exist when
        // the writer runs, as copied streams may be read from them only then.
        QPDF numbers;
        QByteArray numbersData;
        if (DrawPageNumbers) {
            numbersData = pageNumbers(g, pages);
            numbers.processMemoryFile("numbers", numbersData.constData(), size_t(numbersData.size()));
            std::vector<QPDFPageObjectHelper> stamps = QPDFPageDocumentHelper(numbers).getAllPages();
            for (int i = 0; i < pages && i < int(stamps.size()); ++i) {
                QPDFPageObjectHelper &page = list[size_t(i)];
                QPDFObjectHandle form = pdf.copyForeignObject(stamps[size_t(i)].getFormXObjectForPage());
                // The true asks for a copy of resources that are inherited or shared, so adding a
                // name here does not change other pages.
                QPDFObjectHandle resources = page.getAttribute("/Resources", true);
                if (!resources.isDictionary()) {
                    resources = QPDFObjectHandle::newDictionary();
                    page.getObjectHandle().replaceKey("/Resources", resources);
                }
                if (!resources.getKey("/XObject").isDictionary())
                    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
                int suffix = 0;
                const std::string name = resources.getUniqueResourceName("/Fx", suffix);
                resources.getKey("/XObject").replaceKey(name, form);
                // The page's own content is enclosed in q and Q, which restores the graphics
                // state. Without that, a transform or clip the engine left in force would move or
                // hide the number.
                page.addPageContents(pdf.newStream("q\n"), true);
                page.addPageContents(pdf.newStream("\nQ\nq\n" + name + " Do\nQ\n"), false);
            }
        }
        // Ours, not the engine's.
        QPDFObjectHandle trailer = pdf.getTrailer();
        // A document without an information dictionary gets one; in an existing one only the
        // creator is replaced.
        if (!trailer.getKey("/Info").isDictionary())
            trailer.replaceKey("/Info", pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
        trailer.getKey("/Info").replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(kCreator));
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
        const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
        // A deep copy, as the writer's buffer goes away on return.
        return QByteArray(reinterpret_cast<const char *>(out->getBuffer()), qsizetype(out->getSize()));
    } catch (const ChybaPdf &) {
        // Passed on unchanged; the general branch below would otherwise catch it and wrap its
        // message in a second one.
        throw;
    } catch (const std::exception &e) {
        throw ChybaPdf(tr(u"sPdfTiskSelhal") + QStringLiteral("\n") + QString::fromStdString(e.what()));
    }
}

int THtml2Pdf::RenderPages()
{
    // Cleared first, so after a failed render Document is empty and SaveToFile refuses instead of
    // saving the previous result.
    m_pdf.clear();
    const PageGeometry g = Geometry();
    if (DrawPageNumbers)
        PageNumberText(PageNumberFormat, 1, 1);   // a broken format stops before the engine works
    const QUrl url = Viewer ? Web::Modul()->url(Viewer) : QUrl();
    if (!Viewer || url.isEmpty() || url == QUrl(QStringLiteral("about:blank")))
        throw ChybaPdf(tr(u"sPdfBezStranek"));
    m_contentWidth = measureContentWidth(g.layoutWidth);
    // At 120 dpi the same 538.31 points are laid out as 897 pixels. With scale 1 the zoom becomes
    // 96 / 120 = 0.8, and 897 pixels shrink to 717.6 of the engine's, the printable width again.
    m_scale = ScaleFor(g.layoutWidth, m_contentWidth);
    // The engine prints 96 of its pixels an inch; the page is laid out in screen pixels.
    const QByteArray printed = printPage(m_scale * 96.0 / Dpi);
    int pages = 0;
    QByteArray done = finish(printed, g, pages);
    if (pages == 0 || done.isEmpty())
        throw ChybaPdf(tr(u"sPdfBezStranek"));
    m_pdf = std::move(done);
    return pages;
}

void THtml2Pdf::SaveToFile(const QString &file) const
{
    if (m_pdf.isEmpty())
        throw ChybaPdf(tr(u"sPdfBezStranek"));
    CelySoubor out(file);
    // The tests run in order, so commit is reached only after every byte was accepted; a short
    // write ends in the exception.
    if (!out.open(QIODevice::WriteOnly) || out.write(m_pdf) != m_pdf.size() || !out.commit())
        throw ChybaPdf(tr(u"sPdfNelzeUlozit") + QStringLiteral("\n") + file);
}

int RenderHtmlFileToPdf(const QString &htmlFile, const QString &pdfFile, const PdfSettings &settings)
{
    WebModul *web = Web::Modul();
    if (!web)
        throw ChybaPdf(ChybaWebu());
    QWebEnginePage *page = web->novaStranka(nullptr);
    // Owns the page and destroys it on every way out. The renderer below is declared later and so
    // goes first, and it only borrows the page.
    const std::unique_ptr<QObject> vlastnik(web->objekt(page));
    bool loaded = false, ok = false;
    // Registered before loading starts, so the end of the load cannot be missed.
    web->poNacteni(page, vlastnik.get(), [&](bool success) {
        loaded = true;
        ok = success;
    });
    web->nacist(page, QUrl::fromLocalFile(htmlFile));
    // The result is not needed: after a timeout ok is still false and is reported like a failed
    // load.
    WaitUntil([&] { return loaded; }, kEngineWaitMs);
    if (!ok)
        throw ChybaPdf(tr(u"sPdfStrankuNelzeNacist") + QStringLiteral("\n") + htmlFile);
    THtml2Pdf pdf;
    pdf.Viewer = page;
    pdf.Apply(settings);
    // Cancelled is not set here, so this render ends only by finishing or failing.
    const int pages = pdf.RenderPages();
    pdf.SaveToFile(pdfFile);
    return pages;
}

} // namespace Html2Pdf
