/*
 * Loads record pages and typed addresses into up to four web views made on demand, and saves,
 * prints or pictures what they show. Tab clicks and commands go through Browser(), which makes the
 * view and keeps it in its member, while addresses pass through Navigovat(), which filters them
 * before the engine gets them. The two environment functions have to run before the application
 * object exists. The free functions after the class work on a view that already exists and turn
 * the engine's callbacks into blocking calls, each waiting with a time limit.
 */
#include "mainwindow/WebPanes.h"

#include <QBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <stdexcept>

#include "database/Databaze.h"
#include "database/uDM.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/SpusteniDialogu.h"
#include "output/DetailPages.h"
#include "output/WebPristup.h"
#include "output/uExportPdf.h"
#include "platform/EventWait.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/TextHelpers.h"
#include "platform/WebEngineGl.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

namespace {

const QString kPrazdna = QStringLiteral("about:blank");

// The detail browsers show their local page; a presentation shows web addresses only.
QUrl allowedUrl(const QString &adresa, bool localFiles)
{
    if (adresa == kPrazdna)
        return QUrl(kPrazdna);
    if (localFiles && QDir::isAbsolutePath(adresa) && !adresa.contains(QLatin1String("://")))
        return QUrl::fromLocalFile(adresa);
    const QUrl url = QUrl::fromUserInput(adresa.trimmed());
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return url;
    return QUrl(kPrazdna);
}

QWebEngineView *browserIn(WebModul &web, QWidget *sheet, const char *name)
{
    QWebEngineView *view = web.novyProhlizec(sheet);
    QWidget *widget = web.widget(view);
    widget->setObjectName(QLatin1String(name));
    // The loop runs backwards because takeAt() shifts the later items down; counting up would skip
    // the item after each spacer. takeAt() also hands over ownership, hence the delete.
    if (auto *layout = qobject_cast<QBoxLayout *>(sheet->layout())) {
        // The sheet's filler gives way to the browser.
        for (int i = layout->count() - 1; i >= 0; --i)
            if (layout->itemAt(i)->spacerItem())
                delete layout->takeAt(i);
        // Stretch 1 gives the browser the room that the removed spacer took up.
        layout->addWidget(widget, 1);
    }
    return view;
}

// The module of a view the program holds (made by it, so loaded).
WebModul &web() { return *Web::Modul(); }

} // namespace

bool PripravitWebEngine(unsigned euid)
{
    // A variable that is set counts as the environment's choice whatever its value, even an empty
    // one.
    if (euid != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return true;
}

// Each variable is written only when the environment lacks it, so a user's own value wins. The
// share context call has no such condition.
void NastavitWebEngine()
{
    // The module sets the scene graph's software API as it loads, before its first view; the
    // environment says the same to any view of the engine made before the module is loaded.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    WebEngineGl::deferShareContext(false);
    // Nothing of the program draws with GL: on X the engine would still load the GL driver only
    // to ask it what it offers.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");

    // A page that keeps allocating reaches the limit and its renderer ends, where unbounded it
    // would take the machine's memory. No catalogue site's script needs more.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Leaves only the heap limit out; the drawing settings above are already made.
    if (flags.contains("--js-flags"))
        return;
    const QByteArray limit = "--js-flags=--max-old-space-size=512";
    // Appends to flags already given instead of replacing them: "--foo" becomes "--foo
    // --js-flags=--max-old-space-size=512". V8 counts this limit in megabytes.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? limit : flags + ' ' + limit);
}

// Builds the address bars and the connections but no browser, so creating the window does not
// start the engine. The sheets of `views` must exist by now, as the bars are put into their
// layouts.
WebPanes::WebPanes(ListViews &views, QWidget *window) : QObject(window), m_views(views), m_window(window)
{
    auto addressBar = [](QWidget *sheet, const char *name) {
        auto *edit = new QLineEdit(QStringLiteral("http://"), sheet);
        edit->setObjectName(QLatin1String(name));
        // Index 1 places the bar after the sheet's first item. browserIn() later appends the
        // browser, which therefore comes after the bar.
        if (auto *layout = qobject_cast<QBoxLayout *>(sheet->layout()))
            layout->insertWidget(1, edit);
        return edit;
    };
    tbEditNavigace = addressBar(views.TabItemPrezentaceFilmu, "tbEditNavigace");
    tbEditNavigaceKnihy = addressBar(views.TabItemPrezentaceKnihy, "tbEditNavigaceKnihy");
    connect(tbEditNavigace, &QLineEdit::returnPressed, this,
            [this] { addressEntered(tbEditNavigace, Prohlizec::Prezentace); });
    connect(tbEditNavigaceKnihy, &QLineEdit::returnPressed, this,
            [this] { addressEntered(tbEditNavigaceKnihy, Prohlizec::PrezentaceKnihy); });

    // Clicking a sheet's tab (also the one shown) runs its handler.
    auto clicks = [this](QTabWidget *tabs, QWidget *detail, QWidget *presentation, void (WebPanes::*onDetail)(),
                         void (WebPanes::*onPresentation)()) {
        // The page is looked up by the clicked index, because the signal comes before the tab
        // widget switches pages. A click beside the tabs gives index -1 and a null page, so
        // neither handler runs.
        connect(tabs, &QTabWidget::tabBarClicked, this, [=, this](int index) {
            QWidget *page = tabs->widget(index);
            if (page == detail)
                (this->*onDetail)();
            else if (page == presentation)
                (this->*onPresentation)();
        });
    };
    clicks(views.TabControlFilmy, views.TabItemDetail, views.TabItemPrezentaceFilmu, &WebPanes::TabItemDetailClick,
           &WebPanes::TabItemPrezentaceFilmuClick);
    clicks(views.TabControlKnihy, views.TabItemDetailKnihy, views.TabItemPrezentaceKnihy,
           &WebPanes::TabItemDetailKnihyClick, &WebPanes::TabItemPrezentaceKnihyClick);
    // Both functions capture this object, so they may be called only while it lives.
    views.prikazy.ZobrazitDetail = [this] { TabItemDetailClick(); };
    views.prikazy.ZobrazitDetailKnihy = [this] { TabItemDetailKnihyClick(); };
}

// Returns the view kept in the member or makes it. When WebProFunkci() gives no module the result
// is null and the member stays null, so the next call tries again; callers must check for null.
QWebEngineView *WebPanes::Browser(Prohlizec p)
{
    // Made at first use: the engine starts only when a page is shown.
    struct Sheet {
        QWebEngineView *WebPanes::*member;
        QWidget *sheet;
        const char *name;
        QLineEdit *address;
    };
    // The row is picked by the enum's number, so the rows must stand in the order of Prohlizec's
    // values. A row out of place would put a page into another sheet and give it the wrong
    // restrictions.
    const Sheet sheets[] = {{&WebPanes::WebBrowserDetail, m_views.TabItemDetail, "WebBrowserDetail", nullptr},
                            {&WebPanes::webbrowserPrezentace, m_views.TabItemPrezentaceFilmu, "webbrowserPrezentace",
                             tbEditNavigace},
                            {&WebPanes::WebBrowserDetailKnihy, m_views.TabItemDetailKnihy, "WebBrowserDetailKnihy",
                             nullptr},
                            {&WebPanes::WebBrowserPrezentaceKnihy, m_views.TabItemPrezentaceKnihy,
                             "WebBrowserPrezentaceKnihy", tbEditNavigaceKnihy}};
    const Sheet &s = sheets[int(p)];
    // A reference to the member itself: assigning to it below is what keeps the new view for later
    // calls.
    QWebEngineView *&view = this->*s.member;
    if (!view) {
        WebModul *web = WebProFunkci(m_window);
        if (!web)
            return nullptr;
        // From here on everything runs once per view. Outside this branch, each call would connect
        // the address bar again.
        view = browserIn(*web, s.sheet, s.name);
        // A detail page is a local file from a theme: no theme runs script or fetches from the web.
        if (p == Prohlizec::Detail || p == Prohlizec::DetailKnihy)
            web->bezSkriptuAVzdalenehoObsahu(view);
        // The address bar shows where each navigation ended.
        if (QLineEdit *edit = s.address)
            web->priZmeneUrl(view, edit, [edit](const QUrl &url) { edit->setText(url.toString()); });
    }
    return view;
}

// Does nothing when no browser can be made. Only the two detail browsers may open local files; the
// presentation browsers get false here, for typed addresses as well as for those from the
// database.
void WebPanes::Navigovat(Prohlizec p, const QString &adresa, const QString &userAgent)
{
    if (QWebEngineView *view = Browser(p))
        web().nacistPozadavek(view, allowedUrl(adresa, p == Prohlizec::Detail || p == Prohlizec::DetailKnihy),
                              userAgent.toUtf8());
}

void WebPanes::VytvoritNahled(bool knihy)
{
    if (knihy)
        DetailPages::VytvoritNahledKnihy();
    else
        DetailPages::VytvoritNahledFilmu();
}

// The order of the tests matters: DM is dereferenced only after its null check, and records are
// counted only on an open query.
bool WebPanes::hasRecords(bool knihy) const
{
    if (Databaze::CestaDatabaze.isEmpty() || !DM)
        return false;
    db::Query &q = knihy ? DM->ADOQueryDatabazeKnihy : DM->ADOQueryDatabaze;
    return q.Active() && q.RecordCount() > 0;
}

// Writes the current record's page to a file and then loads that file. Without records the browser
// keeps what it shows; when writing fails it ends on the blank page.
void WebPanes::detailClick(bool knihy)
{
    if (!hasRecords(knihy))
        return;
    const Prohlizec p = knihy ? Prohlizec::DetailKnihy : Prohlizec::Detail;
    // Asked for before any writing, so no page is generated when there is no engine to show it.
    if (!Browser(p))
        return;
    const QString ua = Nastaveni.UserAgent;
    try {
        // Takes the former record's page away before its successor is written, so the old one does
        // not stand for the new record while VytvoritNahled() works.
        Navigovat(p, kPrazdna, ua);
        VytvoritNahled(knihy);
        // aPDFExecute() builds the same path; change both together, or the PDF window will look
        // for the page elsewhere. The folder has to end with a slash, as the file name is appended
        // directly.
        Navigovat(p,
                  DetailPages::SlozkaNahledu(knihy ? DetailPages::DruhStranky::Kniha : DetailPages::DruhStranky::Film,
                                             Paths::privateTempDir() + QStringLiteral("Vemdo/"))
                      + QStringLiteral("nahled.html"),
                  ua);
    } catch (const std::exception &) {
        Navigovat(p, kPrazdna, ua);
    }
}

void WebPanes::presentationClick(bool knihy)
{
    if (!hasRecords(knihy))
        return;
    const Prohlizec p = knihy ? Prohlizec::PrezentaceKnihy : Prohlizec::Prezentace;
    if (!Browser(p))
        return;
    const QString ua = Nastaveni.UserAgent;
    try {
        db::Query &q = knihy ? DM->ADOQueryDatabazeKnihy : DM->ADOQueryDatabaze;
        const QString url = q.FieldByName(QStringLiteral("URL")).AsString();
        Navigovat(p, !url.isEmpty() && url != QLatin1String("http://") ? url : kPrazdna, ua);
    } catch (const std::exception &) {
    }
}

void WebPanes::TabItemDetailClick() { detailClick(false); }
void WebPanes::TabItemDetailKnihyClick() { detailClick(true); }
void WebPanes::TabItemPrezentaceFilmuClick() { presentationClick(false); }
void WebPanes::TabItemPrezentaceKnihyClick() { presentationClick(true); }

// The converted text is put back into the bar before loading, so the user sees the address that
// was asked for. When the navigation changes the URL, the handler set in Browser() replaces the
// text again. No user agent is passed here.
void WebPanes::addressEntered(QLineEdit *edit, Prohlizec p)
{
    edit->setText(OdstranitDiakritiku(edit->text()));
    Navigovat(p, edit->text());
}

// Goes by the main tab, not by the sheet: with the films' Detail sheet in front it still returns
// the films' presentation browser, and makes it if needed.
QWebEngineView *WebPanes::ActivePresentation()
{
    if (m_views.zobrazena(m_views.TabItemFilmy))
        return Browser(Prohlizec::Prezentace);
    if (m_views.zobrazena(m_views.TabItemKnihy))
        return Browser(Prohlizec::PrezentaceKnihy);
    return nullptr;
}

// Goes by the sheet in front, unlike ActivePresentation(), and may make that sheet's browser. The
// first shown sheet in the list decides.
QWebEngineView *WebPanes::ShownBrowser()
{
    if (!m_views.zobrazena(m_views.TabItemFilmy) && !m_views.zobrazena(m_views.TabItemKnihy))
        return nullptr;
    const std::pair<QWidget *, Prohlizec> sheets[] = {{m_views.TabItemDetail, Prohlizec::Detail},
                                                      {m_views.TabItemPrezentaceFilmu, Prohlizec::Prezentace},
                                                      {m_views.TabItemDetailKnihy, Prohlizec::DetailKnihy},
                                                      {m_views.TabItemPrezentaceKnihy, Prohlizec::PrezentaceKnihy}};
    for (const auto &[sheet, p] : sheets)
        if (m_views.zobrazena(sheet))
            return Browser(p);
    return nullptr;
}

// A browser command that has nothing to act on does nothing.
void WebPanes::aZpetExecute()
{
    // web() dereferences the module without a null check, so the view must be in hand first:
    // having one means the module is loaded. The other three commands rely on the same order.
    if (QWebEngineView *b = ActivePresentation())
        web().krok(b, WebModul::Krok::Zpet);
}
void WebPanes::aVpredExecute()
{
    if (QWebEngineView *b = ActivePresentation())
        web().krok(b, WebModul::Krok::Vpred);
}
void WebPanes::aStopExecute()
{
    if (QWebEngineView *b = ActivePresentation())
        web().krok(b, WebModul::Krok::Stop);
}
void WebPanes::aRefreshExecute()
{
    if (QWebEngineView *b = ActivePresentation())
        web().krok(b, WebModul::Krok::Znovu);
}

void WebPanes::aHTMLExecute()
{
    QWebEngineView *b = ShownBrowser();
    if (!b)
        return;
    QFileDialog dialog(m_window);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(Texty::str(u"sWebovyArchiv") + QStringLiteral(" (*.mht)"));
    dialog.setDefaultSuffix(QStringLiteral("mht"));
    // The dialog itself has to ask before overwriting, because UlozitJakoMHT() deletes an existing
    // file before it saves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    UlozitJakoMHT(b, dialog.selectedFiles().constFirst());
}

void WebPanes::aPDFExecute()
{
    // The flag outlives this call, so an earlier presentation export would still be in force. It
    // is set again only when a presentation is handed to the window.
    ExportPdf::Snimek = false;
    const bool filmy = m_views.zobrazena(m_views.TabItemFilmy), knihy = m_views.zobrazena(m_views.TabItemKnihy);
    QString page;
    QWebEngineView *presentation = nullptr;
    if ((filmy && m_views.zobrazena(m_views.TabItemDetail)) || (knihy && m_views.zobrazena(m_views.TabItemDetailKnihy))) {
        const auto druh = knihy ? DetailPages::DruhStranky::Kniha : DetailPages::DruhStranky::Film;
        page = DetailPages::SlozkaNahledu(druh, Paths::privateTempDir() + QStringLiteral("Vemdo/"))
               + QStringLiteral("nahled.html");
        // A page not shown yet is written now, so the window never shows an older record's.
        if (!QFileInfo::exists(page) && hasRecords(knihy)) {
            // An error is not passed on: the window still opens, and the result of NacistStranku()
            // decides whether its export button stays enabled.
            try {
                VytvoritNahled(knihy);
            } catch (const std::exception &) {
            }
        }
    } else if (filmy && m_views.zobrazena(m_views.TabItemPrezentaceFilmu)) {
        if (!(presentation = Browser(Prohlizec::Prezentace)))
            return;
    } else if (knihy && m_views.zobrazena(m_views.TabItemPrezentaceKnihy)) {
        if (!(presentation = Browser(Prohlizec::PrezentaceKnihy)))
            return;
    } else {
        return;
    }
    // The PDF window shows the page in a web view of its own.
    if (!presentation && !WebProFunkci(m_window))
        return;
    // The setup function holds `page` and `presentation` by reference, so it has to run before
    // this method returns.
    SpustitDialog<TFormExportPdf>(m_window, &FormExportPdf, [&](TFormExportPdf &form) {
        if (presentation) {
            ExportPdf::Snimek = true;
            form.Prezentace = presentation;
        } else if (!form.NacistStranku(page)) {
            form.ButtonExportPdf->setEnabled(false);
        }
    });
}

// Blocks until the download reports or the wait runs out. Both a reported failure and a timeout
// leave `ok` false and end in the exception; a null browser or one without an address returns
// quietly.
void UlozitJakoMHT(QWebEngineView *browser, const QString &file)
{
    if (!browser || web().url(browser).isEmpty())
        return;
    // The download may report after a wait that gave up: it reports to state of its own.
    struct Stazeni {
        bool finished = false, ok = false;
    };
    const auto stav = std::make_shared<Stazeni>();
    // Connected before the save is started, so that a quick finish is not missed.
    const auto conn = web().poStazeni(browser, [stav](bool finished, bool ok) {
        stav->finished = finished;
        stav->ok = ok;
    });
    // With the old file gone, the existence test at the end can be met only by a newly written
    // one.
    QFile::remove(file);
    web().ulozitMht(browser, file);
    WaitUntil([&] { return stav->finished; }, 30000);
    QObject::disconnect(conn);
    const bool ok = stav->ok;
    if (!ok || !QFileInfo::exists(file))
        throw std::runtime_error(QStringLiteral("The page cannot be saved to %1.").arg(file).toStdString());
}

// Picks one of two ways by the printer's output format. In both, a wait that runs out leaves `ok`
// false and counts as a failed print.
bool TisknoutNaTiskarnu(QWebEngineView *browser, QPrinter &printer)
{
    // The handlers below write into these locals by reference, so each connection has to be cut
    // before the function returns.
    bool finished = false, ok = false;
    // Printing to a PDF file: the engine writes the document itself, so its text stays text.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const QString file = printer.outputFileName();
        const auto conn = web().poTiskuDoPdf(browser, [&](const QString &path, bool success) {
            // A report about another PDF of the same view must not end this wait, so only the
            // requested path counts.
            if (path != file)
                return;
            finished = true;
            ok = success;
        });
        web().tisknoutDoPdf(browser, file, printer.pageLayout(), printer.pageRanges());
        WaitUntil([&] { return finished; }, 60000);
        QObject::disconnect(conn);
        return ok;
    }
    const auto conn = web().poTisku(browser, [&](bool success) {
        finished = true;
        ok = success;
    });
    web().tisknout(browser, &printer);
    WaitUntil([&] { return finished; }, 60000);
    QObject::disconnect(conn);
    return ok;
}

// Cancelling the dialog is no error and returns quietly; only a print that fails after it was
// accepted throws.
void TisknoutProhlizec(QWebEngineView *browser)
{
    if (!browser)
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, web().widget(browser)->window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!TisknoutNaTiskarnu(browser, printer))
        throw std::runtime_error("The page could not be printed.");
}

namespace WebUtils {

QPoint VelikostStranky(QWebEngineView *browser)
{
    if (!browser)
        return {};
    bool done = false;
    QPoint size;
    // Takes the larger extent of the root element and the body: a root of 800 x 600 with a body of
    // 800 x 2400 gives (800, 2400). The body stands in when the root has no client size.
    web().skript(web().stranka(browser),
        QStringLiteral("(function(){var e=document.documentElement,b=document.body;"
                       "if(!e&&!b)return [0,0];"
                       "var t=(e&&e.clientWidth&&e.clientHeight)?e:b;"
                       "return [Math.max(t.scrollWidth,b?b.scrollWidth:0),Math.max(t.scrollHeight,b?b.scrollHeight:0)];})()"),
        WebModul::Svet::Aplikace,   // also on pages whose own script is off
        [&](const QVariant &v) {
            const QVariantList l = v.toList();
            if (l.size() == 2)
                size = QPoint(l[0].toInt(), l[1].toInt());
            // Set for an answer of another shape too, so the wait ends at once and the size stays
            // (0, 0).
            done = true;
        });
    WaitUntil([&] { return done; }, 10000);
    return size;
}

QImage VykreslitStrankuDoBitmapy(QWebEngineView *browser, double scale)
{
    const QPoint page = VelikostStranky(browser);
    if (page.x() <= 0 || page.y() <= 0)
        return {};
    // The view is sized to the whole page and grabbed, then given its size back.
    QWidget *view = web().widget(browser);
    const QSize old = view->size();
    const bool wasHidden = !view->isVisible();
    view->resize(page.x(), page.y());
    // Browsers hold back animation frames on hidden pages, and the flag polled below depends on
    // two of them.
    if (wasHidden)
        view->show();
    // The renderer has drawn the new size once a second animation frame after the resize runs;
    // a busy machine takes longer than any fixed wait. Then the grab is taken when two agree.
    web().skript(web().stranka(browser), QStringLiteral(
        "window.scrollTo(0,0);window.__snimek=0;"
        "requestAnimationFrame(function(){requestAnimationFrame(function(){window.__snimek=1;});});"),
        WebModul::Svet::Aplikace);
    QElapsedTimer limit;
    limit.start();
    bool drawn = false;
    // Asks until the flag is 1. After 15 seconds it goes on and takes the picture anyway.
    while (!drawn && limit.elapsed() < 15000) {
        bool answered = false;
        // Read in the same script world that set it, since worlds do not share properties added to
        // window.
        web().skript(web().stranka(browser), QStringLiteral("window.__snimek"), WebModul::Svet::Aplikace,
                     [&](const QVariant &v) {
            drawn = v.toInt() == 1;
            answered = true;
        });
        WaitUntil([&] { return answered; }, 5000);
        // The condition is never met, so this is just a pause between two questions.
        if (!drawn)
            WaitUntil([] { return false; }, 50);
    }
    // Tiles are rasterized one by one after that: the picture is taken once it stops changing.
    QImage shot = view->grab().toImage();
    // `same` counts equal neighbours in a row. Grabs A, B, B, B, B give 0, 1, 2, 3 and end the
    // loop; any change starts again from 0. The clock is the one started before the first loop, so
    // a page that keeps moving is taken as last grabbed after about 30 seconds.
    for (int same = 0; same < 3 && limit.elapsed() < 30000;) {
        WaitUntil([] { return false; }, 150);
        QImage again = view->grab().toImage();
        same = again == shot ? same + 1 : 0;
        shot = std::move(again);
    }
    // The view is restored before the picture is checked, so the early returns below leave it as
    // it was found.
    if (wasHidden)
        view->hide();
    view->resize(old);
    if (shot.isNull())
        return {};
    const int w = qRound(page.x() * scale), h = qRound(page.y() * scale);
    if (w <= 0 || h <= 0)
        return {};
    // A grab is in device pixels: at a pixel ratio of 2 a page of 1000 x 3000 comes out as 2000 x
    // 6000, so even factor 1.0 has to scale it back.
    if (shot.size() != QSize(w, h))
        shot = shot.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return shot.convertToFormat(QImage::Format_RGB888);
}

} // namespace WebUtils

// Turns exceptions into false, so callers have one failure to handle. The picture is saved first,
// and index.html is written only when that succeeded. `folder` must end with a separator.
bool UlozitSnimekProhlizece(QWebEngineView *browser, const QString &folder)
{
    try {
        const QImage image = WebUtils::VykreslitStrankuDoBitmapy(browser, 1.0);
        if (image.isNull())
            return false;
        const QString picture = folder + QStringLiteral("obrazek.bmp");
        if (!image.save(picture, "BMP"))
            return false;
        const QStringList lines = {QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("</head>"),
                                   QStringLiteral("<body>"),
                                   QStringLiteral("<img src=\"")
                                       + QString::fromLatin1(QUrl::fromLocalFile(picture).toEncoded()).toHtmlEscaped()
                                       + QStringLiteral("\">"),
                                   QStringLiteral("</body>"), QStringLiteral("</html>")};
        return TextFile::write(folder + QStringLiteral("index.html"), lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
    } catch (const std::exception &) {
        return false;
    }
}
