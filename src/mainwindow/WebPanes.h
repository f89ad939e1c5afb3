#pragma once
// The browsers of the films' and books' Detail and Presentation sheets: the detail page of
// the current record, the record's web address, the address bar and the browser commands.
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>

#include "database/IHlavniOkno.h"

class ListViews;
class QLineEdit;
class QPrinter;
class QWebEngineView;

// The web engine's renderer refuses its sandbox to the superuser and ends the program with
// it; run as root (`euid` 0) the engine is started without the sandbox, through its own
// documented switch, unless the environment chose already. True when the switch was set.
// Must run before the application object is made.
bool PripravitWebEngine(unsigned euid);
// The engine as the program runs it, set before the application object: its views draw
// through the software scene graph, so the first page neither loads a GL driver nor makes the
// window it sits in anew (a window is made again when its first GL-drawn child comes); and the
// script heap of every page's renderer is bounded by the engine's own limit, unless the
// environment gave the engine script flags already.
void NastavitWebEngine();

class WebPanes : public QObject {
    Q_OBJECT
public:
    WebPanes(ListViews &views, QWidget *window);

    // Each browser is made when first used.
    QWebEngineView *WebBrowserDetail = nullptr, *webbrowserPrezentace = nullptr, *WebBrowserDetailKnihy = nullptr,
                   *WebBrowserPrezentaceKnihy = nullptr;
    QLineEdit *tbEditNavigace, *tbEditNavigaceKnihy;

    QWebEngineView *Browser(Prohlizec p);
    // Loads an address: http and https addresses, about:blank and, in the detail browsers,
    // local files (absolute paths); anything else shows about:blank. A User-Agent header is
    // sent when given.
    void Navigovat(Prohlizec p, const QString &adresa, const QString &userAgent = {});
    // The detail page of the current film (book) written into the work folder.
    void VytvoritNahled(bool knihy);

    // The browser of the Detail or Presentation sheet shown, or null on any other sheet.
    QWebEngineView *ShownBrowser();
    // The presentation browser of the active main tab (films or books), or null.
    QWebEngineView *ActivePresentation();

public Q_SLOTS:
    void TabItemDetailClick();
    void TabItemDetailKnihyClick();
    void TabItemPrezentaceFilmuClick();
    void TabItemPrezentaceKnihyClick();
    void aZpetExecute();
    void aVpredExecute();
    void aStopExecute();
    void aRefreshExecute();
    void aHTMLExecute();
    // The PDF window with the detail page, or with a picture of the presentation page.
    void aPDFExecute();

private:
    void detailClick(bool knihy);
    void presentationClick(bool knihy);
    void addressEntered(QLineEdit *edit, Prohlizec p);
    bool hasRecords(bool knihy) const;

    ListViews &m_views;
    QWidget *m_window;
};

// Saves the shown page as a single-file web archive (MHTML: the page with its pictures and
// style sheets). Throws std::runtime_error when it cannot be written.
void UlozitJakoMHT(QWebEngineView *browser, const QString &file);
// The print dialog, then the page printed.
void TisknoutProhlizec(QWebEngineView *browser);
// Prints the page on a prepared printer and waits; false when printing failed.
bool TisknoutNaTiskarnu(QWebEngineView *browser, QPrinter &printer);
// The snapshot page: folder + "obrazek.bmp" with the whole page and folder + "index.html"
// showing it; false on any failure.
bool UlozitSnimekProhlizece(QWebEngineView *browser, const QString &folder);

namespace WebUtils {
// The page's scroll width and height in pixels; (0, 0) when the browser holds no page.
QPoint VelikostStranky(QWebEngineView *browser);
// The whole page as one picture, sized by the factor; a null image on failure.
QImage VykreslitStrankuDoBitmapy(QWebEngineView *browser, double scale);
}
