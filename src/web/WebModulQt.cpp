// The web module: the interface of platform/WebModul.h over the engine's own classes.
#include <QPageLayout>
#include <QPageRanges>
#include <QPrinter>
#include <QQuickWindow>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/WebModul.h"

namespace {

// Scripts in the application world share the page's document but not the variables of its own
// scripts; any value but Aplikace runs among those.
quint32 svet(WebModul::Svet s)
{
    return s == WebModul::Svet::Aplikace ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld;
}

// Keeps no state of its own: each call goes to the view, page or profile it is given, so one
// instance serves all callers. Methods that take a callback for a signal return the connection,
// which lasts for every later signal until it is cut or its context object is destroyed. Where no
// context is passed, the view is the context.
class WebModulQt final : public WebModul {
public:
    QWebEngineView *novyProhlizec(QWidget *parent) override { return new QWebEngineView(parent); }
    QWidget *widget(QWebEngineView *view) override { return view; }
    void bezSkriptuAVzdalenehoObsahu(QWebEngineView *view) override
    {
        // These settings belong to the view's current page, so a page put in later by
        // nastavitStranku brings its own.
        QWebEngineSettings *settings = view->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    }
    void nacistPozadavek(QWebEngineView *view, const QUrl &url, const QByteArray &userAgent) override
    {
        QWebEngineHttpRequest request(url);
        // The header is set on this one request and the profile's agent stays unchanged; with an
        // empty value the engine sends its own.
        if (!userAgent.isEmpty())
            request.setHeader(QByteArrayLiteral("User-Agent"), userAgent);
        view->load(request);
    }
    void nacist(QWebEngineView *view, const QUrl &url) override { view->load(url); }
    void nastavitUrl(QWebEngineView *view, const QUrl &url) override { view->setUrl(url); }
    QUrl url(QWebEngineView *view) override { return view->url(); }
    void krok(QWebEngineView *view, Krok k) override
    {
        switch (k) {
        case Krok::Zpet: view->back(); break;
        case Krok::Vpred: view->forward(); break;
        case Krok::Stop: view->stop(); break;
        case Krok::Znovu: view->reload(); break;
        }
    }
    QMetaObject::Connection priZacatkuNacitani(QWebEngineView *view, QObject *ctx, std::function<void()> f) override
    {
        return QObject::connect(view, &QWebEngineView::loadStarted, ctx, std::move(f));
    }
    QMetaObject::Connection poNacteni(QWebEngineView *view, QObject *ctx, std::function<void(bool)> f) override
    {
        return QObject::connect(view, &QWebEngineView::loadFinished, ctx, std::move(f));
    }
    QMetaObject::Connection priZmeneUrl(QWebEngineView *view, QObject *ctx, std::function<void(const QUrl &)> f) override
    {
        return QObject::connect(view, &QWebEngineView::urlChanged, ctx, std::move(f));
    }
    QMetaObject::Connection poTiskuDoPdf(QWebEngineView *view, std::function<void(const QString &, bool)> f) override
    {
        // The connection outlives one print: connecting before every tisknoutDoPdf without cutting
        // the old connection would call f several times.
        return QObject::connect(view, &QWebEngineView::pdfPrintingFinished, view, std::move(f));
    }
    void tisknoutDoPdf(QWebEngineView *view, const QString &file, const QPageLayout &layout,
                       const QPageRanges &ranges) override
    {
        // Returns before the file is written; the end is reported through poTiskuDoPdf.
        view->printToPdf(file, layout, ranges);
    }
    QMetaObject::Connection poTisku(QWebEngineView *view, std::function<void(bool)> f) override
    {
        return QObject::connect(view, &QWebEngineView::printFinished, view, std::move(f));
    }
    // Printing goes on after the return, so the printer must stay alive until poTisku reports the
    // end.
    void tisknout(QWebEngineView *view, QPrinter *printer) override { view->print(printer); }
    QMetaObject::Connection poStazeni(QWebEngineView *view, std::function<void(bool, bool)> f) override
    {
        // Downloads are announced by the profile, not by the view, so f also hears those of other
        // views on the same profile. The profile is taken now; a page with another profile set
        // later is not followed.
        return QObject::connect(view->page()->profile(), &QWebEngineProfile::downloadRequested, view,
                                [view, f](QWebEngineDownloadRequest *d) {
                                    // The request object exists only once the download is
                                    // announced, so its end can be connected only here. A finished
                                    // download gives f(true, true), a cancelled or interrupted one
                                    // f(true, false).
                                    QObject::connect(d, &QWebEngineDownloadRequest::isFinishedChanged, view, [f, d] {
                                        f(d->isFinished(), d->state() == QWebEngineDownloadRequest::DownloadCompleted);
                                    });
                                });
    }
    void ulozitMht(QWebEngineView *view, const QString &file) override
    {
        // Saving runs as a download, so poStazeni has to be connected before this call to learn
        // how it ended.
        view->page()->save(file, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
    }

    QWebEnginePage *stranka(QWebEngineView *view) override { return view->page(); }
    // The page stays with its QObject parent; the view deletes the page it replaces only when that
    // page is its child.
    void nastavitStranku(QWebEngineView *view, QWebEnginePage *page) override { view->setPage(page); }
    QWebEnginePage *novaStranka(QObject *parent, QWebEngineProfile *profile) override
    {
        // Without a profile the page uses the default one. A profile passed in must outlive the
        // page.
        return profile ? new QWebEnginePage(profile, parent) : new QWebEnginePage(parent);
    }
    void bezChybovychStranek(QWebEnginePage *page) override
    {
        // A failed load then shows no error page of the engine and is known only by the false that
        // poNacteni delivers.
        page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    }
    QObject *objekt(QWebEnginePage *page) override { return page; }
    void nacist(QWebEnginePage *page, const QUrl &url) override { page->load(url); }
    QUrl url(QWebEnginePage *page) override { return page->url(); }
    QMetaObject::Connection poNacteni(QWebEnginePage *page, QObject *ctx, std::function<void(bool)> f) override
    {
        return QObject::connect(page, &QWebEnginePage::loadFinished, ctx, std::move(f));
    }
    void skript(QWebEnginePage *page, const QString &code, Svet s, std::function<void(const QVariant &)> f) override
    {
        // Calling an empty std::function throws, so without f the overload that drops the result
        // is used. With f, the result comes later, after this call has returned.
        if (f)
            page->runJavaScript(code, svet(s), f);
        else
            page->runJavaScript(code, svet(s));
    }
    // The text comes through f later, not before the return.
    void html(QWebEnginePage *page, std::function<void(const QString &)> f) override { page->toHtml(f); }
    void tisknoutDoPdf(QWebEnginePage *page, const QPageLayout &layout, std::function<void(const QByteArray &)> f) override
    {
        // Unlike the view's version, this one hands over the finished PDF as bytes and writes no
        // file.
        page->printToPdf(f, layout);
    }
    // Gives 0 while the page has no render process.
    qint64 procesVykreslovani(QWebEnginePage *page) override { return page->renderProcessPid(); }
    QMetaObject::Connection priZmeneTitulku(QWebEnginePage *page, QObject *ctx, std::function<void()> f) override
    {
        // The signal carries the new title, but f takes no argument, so a small lambda drops it.
        return QObject::connect(page, &QWebEnginePage::titleChanged, ctx, [f](const QString &) { f(); });
    }
    QMetaObject::Connection poKonciVykreslovani(QWebEnginePage *page, QObject *ctx, std::function<void(bool)> f) override
    {
        return QObject::connect(page, &QWebEnginePage::renderProcessTerminated, ctx,
                                [f](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                                    // Only a normal end gives true; an abnormal exit, a crash and
                                    // a kill all give false, and the exit code is dropped.
                                    f(status == QWebEnginePage::NormalTerminationStatus);
                                });
    }

    QWebEngineProfile *novyProfil(QObject *parent, const QString &userAgent, const QString &skript) override
    {
        // A profile made without a storage name is off the record: its cookies and cache stay in
        // memory and end with it.
        auto *profile = new QWebEngineProfile(parent);
        if (!userAgent.isEmpty())
            profile->setHttpUserAgent(userAgent);
        if (skript.isEmpty())
            return profile;
        QWebEngineScript script;
        script.setSourceCode(skript);
        // Runs before the page's own scripts and in their world, so they already find what it has
        // set up.
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);
        // Kept in the profile's collection, the script runs in every page made on this profile,
        // frames included.
        profile->scripts()->insert(script);
        return profile;
    }
    QString userAgent(QWebEngineProfile *profile) override
    {
        // Null asks for the agent of the default profile, the one novaStranka's pages get without
        // a profile.
        return (profile ? profile : QWebEngineProfile::defaultProfile())->httpUserAgent();
    }
};

} // namespace

// The entry point has C linkage, so it can be found by its plain name when the module is loaded at
// run time.
extern "C" Q_DECL_EXPORT WebModul *tabulon_web_modul(int verze)
{
    // A caller built against another version of the interface could expect other virtual methods,
    // so it gets null and must check for it.
    if (verze != WebModul::kVerze)
        return nullptr;
    // Made on the first accepted call and kept until the process ends; the caller must not delete
    // it.
    static WebModulQt modul;
    // The value means nothing: a static initialiser makes the lambda run once, however often the
    // module is asked for.
    static const bool sceneGraph = [] {
        // The views draw through the software scene graph (see NastavitWebEngine): set before the
        // first view's window, which is all the scene graph asks.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(sceneGraph);
    return &modul;
}
