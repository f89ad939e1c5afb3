#pragma once
// The web engine lives in a module of its own (tabulon_web, beside the program), loaded the first
// time a web view, page or profile is needed: the engine's libraries (with Quick, Qml and the
// engine's network stack) would otherwise be loaded and relocated before every start's first
// paint. The program holds the engine's objects as handles only (the engine's class names,
// declared, never defined here) and works them through this interface; only src/web/ includes the
// engine's headers.
#include <QMetaObject>
#include <QString>
#include <functional>

class QByteArray;
class QObject;
class QPageLayout;
class QPageRanges;
class QPrinter;
class QUrl;
class QVariant;
class QWidget;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

class WebModul {
public:
    // Raised whenever the interface changes: a module of another build is refused.
    static constexpr int kVerze = 2;

    // The world a script runs in: the page's own, or one the page's scripts neither see nor answer.
    enum class Svet { Stranky, Aplikace };
    enum class Krok { Zpet, Vpred, Stop, Znovu };

    virtual ~WebModul() = default;

    // Views: widgets of the engine, owned by their parent.
    virtual QWebEngineView *novyProhlizec(QWidget *parent) = 0;
    virtual QWidget *widget(QWebEngineView *view) = 0;
    // A local page that neither runs script nor fetches from the web.
    virtual void bezSkriptuAVzdalenehoObsahu(QWebEngineView *view) = 0;
    // A request, with a User-Agent header when one is given.
    virtual void nacistPozadavek(QWebEngineView *view, const QUrl &url, const QByteArray &userAgent) = 0;
    virtual void nacist(QWebEngineView *view, const QUrl &url) = 0;
    virtual void nastavitUrl(QWebEngineView *view, const QUrl &url) = 0;
    virtual QUrl url(QWebEngineView *view) = 0;
    virtual void krok(QWebEngineView *view, Krok k) = 0;
    virtual QMetaObject::Connection priZacatkuNacitani(QWebEngineView *view, QObject *ctx, std::function<void()> f) = 0;
    virtual QMetaObject::Connection poNacteni(QWebEngineView *view, QObject *ctx, std::function<void(bool)> f) = 0;
    virtual QMetaObject::Connection priZmeneUrl(QWebEngineView *view, QObject *ctx,
                                                std::function<void(const QUrl &)> f) = 0;
    // Printing: the engine writes a PDF file itself, or prints on a printer; each ends with its signal.
    virtual QMetaObject::Connection poTiskuDoPdf(QWebEngineView *view, std::function<void(const QString &, bool)> f) = 0;
    virtual void tisknoutDoPdf(QWebEngineView *view, const QString &file, const QPageLayout &layout,
                               const QPageRanges &ranges) = 0;
    virtual QMetaObject::Connection poTisku(QWebEngineView *view, std::function<void(bool)> f) = 0;
    virtual void tisknout(QWebEngineView *view, QPrinter *printer) = 0;
    // Saving the page as a single-file web archive: the download it makes reports its end.
    virtual QMetaObject::Connection poStazeni(QWebEngineView *view, std::function<void(bool finished, bool ok)> f) = 0;
    virtual void ulozitMht(QWebEngineView *view, const QString &file) = 0;

    // Pages: the view's, or pages of their own (with a profile, or the default one).
    virtual QWebEnginePage *stranka(QWebEngineView *view) = 0;
    virtual void nastavitStranku(QWebEngineView *view, QWebEnginePage *page) = 0;
    virtual QWebEnginePage *novaStranka(QObject *parent, QWebEngineProfile *profile = nullptr) = 0;
    // A failed load leaves the page as it was instead of the engine's own page (in the engine's
    // language): the window says it in the user's.
    virtual void bezChybovychStranek(QWebEnginePage *page) = 0;
    virtual QObject *objekt(QWebEnginePage *page) = 0;
    virtual void nacist(QWebEnginePage *page, const QUrl &url) = 0;
    virtual QUrl url(QWebEnginePage *page) = 0;
    virtual QMetaObject::Connection poNacteni(QWebEnginePage *page, QObject *ctx, std::function<void(bool)> f) = 0;
    virtual void skript(QWebEnginePage *page, const QString &code, Svet svet,
                        std::function<void(const QVariant &)> f = {}) = 0;
    virtual void html(QWebEnginePage *page, std::function<void(const QString &)> f) = 0;
    virtual void tisknoutDoPdf(QWebEnginePage *page, const QPageLayout &layout,
                               std::function<void(const QByteArray &)> f) = 0;
    // The renderer's process id; 0 or less while the page has none.
    virtual qint64 procesVykreslovani(QWebEnginePage *page) = 0;
    virtual QMetaObject::Connection priZmeneTitulku(QWebEnginePage *page, QObject *ctx, std::function<void()> f) = 0;
    // `normalne`: the renderer ended as asked, not by a crash or a limit.
    virtual QMetaObject::Connection poKonciVykreslovani(QWebEnginePage *page, QObject *ctx,
                                                        std::function<void(bool normalne)> f) = 0;

    // A profile of its own: its requests carry the user agent (when given); the script runs at
    // every document's creation in the page's world, in frames too.
    virtual QWebEngineProfile *novyProfil(QObject *parent, const QString &userAgent, const QString &skript) = 0;
    // The profile's user agent; the default profile's for null.
    virtual QString userAgent(QWebEngineProfile *profile = nullptr) = 0;
};

namespace Web {
// The module, loaded at the first call; null when it cannot be loaded (Duvod() says why). Every
// call readies the engine's share context first, so a view, page or profile may follow.
WebModul *Modul();
// Why the module could not be loaded: its file and the loader's words.
QString Duvod();
// Where the module is looked for: the program's folder unless a folder was set (tests).
QString Soubor();
void NastavitSlozku(const QString &folder);
// Whether the module has been loaded in this process.
bool Nacten();
}

// The module's one entry point, `tabulon_web_modul`: the module's interface, null for another version.
using TabulonWebVstup = WebModul *(*)(int verze);
