#pragma once
// HTML pages into PDF files. The web engine lays the page out at the printable width and
// prints it (the themes' full CSS, selectable text); a second pass gives every page its exact
// paper size and stamps the page numbers.
#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

class QMarginsF;
class QPageLayout;
class QWebEnginePage;

namespace Html2Pdf {

// A failure with a message in the user's language.
class ChybaPdf : public std::runtime_error {
public:
    explicit ChybaPdf(const QString &message) : std::runtime_error(message.toStdString()), text(message) {}
    QString text;
};

// The user stopped the work: nothing was written.
class Zruseno : public std::exception {
public:
    const char *what() const noexcept override { return "cancelled"; }
};

float CmToPoints(double cm);
// Half to the even neighbour, as the layout width and page height need.
int PointsToScreenPixels(float points, double dpi);

struct Paper {
    int width, height;   // points, portrait
};
// Papers 0 to 4: A4, A5, A3, Letter, Legal; another index gives A4.
Paper PaperSize(int index);

// The format with its last two "%d" replaced by page and count; nothing else of it is read
// as a format, so a translation cannot make it crash. Empty means "Page %d/%d".
// Throws ChybaPdf when the format holds fewer than two "%d".
QString PageNumberText(const QString &format, int page, int count);

// Where things go on a page, in points and screen pixels, before the content is measured.
struct PageGeometry {
    float printableWidth = 0, printableHeight = 0;   // pw and the page height less the margins
    int layoutWidth = 0;                              // wpx
    float left = 0, top = 0, bottom = 0;              // x0, the top margin, yb
    float numberBaseline = 0;                         // above the lower edge
};

// Everything the callers choose.
struct PdfSettings {
    double marginLeft = 1, marginTop = 1, marginRight = 1, marginBottom = 1;   // centimetres
    int paper = 0;         // PaperSize's index
    int orientation = 0;   // 0 portrait, 1 landscape
    bool scaleToFit = true;
    bool drawPageNumbers = false;
    QString pageNumberFormat;   // empty: "Page %d/%d"
    double dpi = 0;             // screen's logical dpi; 0 takes the primary screen's
};

// The callers' page-number format: the language's "page" text followed by " %d/%d".
QString PageNumberFormatFromLanguage();

class THtml2Pdf {
public:
    QWebEnginePage *Viewer = nullptr;   // not owned; holds the loaded page
    double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;   // centimetres
    bool ScaleToFit = false;
    bool DrawPageNumbers = false;
    QString PageNumberFormat;
    double Dpi = 96;
    // Asked while the engine works; true stops the render with Zruseno.
    std::function<bool()> Cancelled;
    // A new document is A4 portrait.
    quint32 DefaultPageWidth = 595, DefaultPageHeight = 842;

    // The settings applied in the callers' order: margins, fit, orientation, paper, numbers.
    void Apply(const PdfSettings &s);

    bool IsLandscape() const { return DefaultPageWidth > DefaultPageHeight; }
    void ApplyOrientation(int orientation);
    // A landscape document stays landscape on the new paper.
    void ApplyPaperSize(int paper);

    // Throws ChybaPdf when the margins leave no printable area, or when page numbers are on
    // and the bottom margin puts them below the lower edge.
    PageGeometry Geometry() const;
    // The scale of content dw pixels wide laid out at wpx: never enlarged.
    double ScaleFor(int layoutWidth, int contentWidth) const;

    // Prints the viewer's page; returns the number of pages. Throws ChybaPdf when the viewer
    // holds no page, the engine fails or the page gives no pages, Zruseno when cancelled.
    // The document names this program as its creator.
    int RenderPages();
    const QByteArray &Document() const { return m_pdf; }
    // Written whole or not at all. Throws ChybaPdf.
    void SaveToFile(const QString &file) const;

    // What the last render measured.
    int ContentWidth() const { return m_contentWidth; }
    double Scale() const { return m_scale; }

private:
    QPageLayout pageLayout(const QMarginsF &margins) const;
    // Waits for the engine; false when it did not answer in time. Throws Zruseno.
    bool wait(const std::function<bool()> &done) const;
    int measureContentWidth(int layoutWidth);
    QByteArray printPage(double zoom);
    QByteArray finish(const QByteArray &printed, const PageGeometry &g, int &pages) const;
    QByteArray pageNumbers(const PageGeometry &g, int pages) const;

    QByteArray m_pdf;
    int m_contentWidth = 0;
    double m_scale = 1;
};

// One HTML file into one PDF file, loaded on a page of its own: the entry for callers that
// have no viewer. Throws ChybaPdf.
int RenderHtmlFileToPdf(const QString &htmlFile, const QString &pdfFile, const PdfSettings &settings);

} // namespace Html2Pdf
