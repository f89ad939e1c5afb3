/*
 * Fetches release information, compares its version with the running one and, if the handlers
 * agree, downloads the new file or opens its address. CheckForUpdate() runs the steps in order and
 * raises optional events between them. Network work goes to a pool thread while a local event loop
 * serves the window, so a second call can arrive meanwhile and m_busy turns it away.
 */
#include "mainwindow/WebUpdateCheck.h"

#include "texts/PricinaSite.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The work runs on a pool thread while this one keeps serving the window.
template <class F> auto beziciOkno(F work)
{
    auto future = QtConcurrent::run(std::move(work));
    if (!future.isFinished()) {
        QEventLoop loop;
        QFutureWatcher<decltype(future.result())> watcher;
        // Connected before setFuture(), so the finish cannot slip by unnoticed.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    return future.result();
}

// Shows the page's text only: nothing it names (pictures, styles, links) is fetched or opened.
class PageView : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// True only for OK. Cancelling or closing the dialog gives false, which ends the update.
bool defaultInfoWindow(const QByteArray &page, const QString &caption)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    dialog.resize(560, 420);
    auto *view = new PageView(&dialog);
    view->setOpenLinks(false);
    view->setHtml(QString::fromUtf8(page));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(view);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

// Keeps local files and other schemes from reaching the desktop's opener; an address without a
// host is refused too.
bool webAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

TmxWebUpdate::TmxWebUpdate(QObject *parent) : QObject(parent), ShowInfoWindow(defaultInfoWindow)
{
    DownloadLimits.maxBytes = 64 * 1024 * 1024;
    DownloadLimits.totalTimeoutSeconds = 0;
    DownloadLimits.stallTimeoutSeconds = 30;
}

void TmxWebUpdate::CheckForUpdate()
{
    if (m_busy)
        return;
    m_busy = true;
    // Clears the flag on each way out, exceptions included; a missed return would block later
    // checks.
    struct Konec {
        bool &busy;
        ~Konec() { busy = false; }
    } konec{m_busy};
    // Arguments are passed as lvalues, so a handler taking a reference can change the caller's
    // variable. Without a handler the preset value stands.
    auto raise = [](const auto &event, auto &&...args) {
        if (event)
            event(args...);
    };

    raise(OnBeforeGetInfo);
    const QString url = ProductInfo.URL;
    const HttpLimits limits = InfoLimits;
    // Works on copies, as handlers may change the members while the window is served.
    const UpdateInfoResult read = beziciOkno([url, limits] { return FetchUpdateInfo(url, limits); });
    m_info = read.info;
    raise(OnAfterGetInfo);
    if (!read.ok || !m_info.valid()) {
        // An empty text means the answer arrived but held no valid information.
        raise(OnInfoError, read.ok ? QString() : Texty::PricinaSite(read.failure, read.status));
        return;
    }
    if (!IsNewerVersion(ProductInfo.Version, m_info.version)) {
        raise(OnNoUpdateFound);
        return;
    }
    bool mayUpdate = true;
    raise(OnUpdateAvailable, ProductInfo.Version, mayUpdate, m_info.version);
    if (!mayUpdate)
        return;
    bool showInfo = true;
    raise(OnBeforeShowInfo, showInfo);
    if (showInfo && ShowInfoWindow && !ShowInfoWindow(read.page, InfoCaption))
        return;

    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl address(m_info.download, QUrl::StrictMode);
    if (OpenDownloadAddress) {
        if (webAddress(address))
            QDesktopServices::openUrl(address);
        return;
    }
    // The file keeps only its own name: a name with folders could point outside the target.
    QString name = QFileInfo(m_info.clientSideName).fileName();
    // "files/" leaves an empty name; the last part of the download address is tried next, so
    // /get/setup.bin gives setup.bin.
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        name = QFileInfo(address.path()).fileName();
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String(".")) {
        raise(OnAfterDownload, false, QString(), Texty::PricinaSite(NetFailure::BadAnswer));
        return;
    }
    const QString path = TargetFolder + name;
    if (QFileInfo::exists(path)) {
        // Without a handler an existing file is kept and nothing is downloaded.
        bool overwrite = false;
        raise(OnClientFileExists, name, overwrite);
        if (!overwrite)
            return;
    }
    const QString download = m_info.download;
    const HttpLimits dl = DownloadLimits;
    const HttpResult got = beziciOkno([download, path, dl] { return HttpGetFile(download, path, dl); });
    // Only a file whose length the server stated, and that arrived whole, counts.
    const bool whole = got.ok && got.contentLength >= 0;
    // The transfer itself succeeded, so the file is on disk and has to be removed; the event then
    // reports Incomplete.
    if (got.ok && !whole)
        QFile::remove(path);
    // Only a file whose length the server stated counts: anything else may be cut short.
    raise(OnAfterDownload, whole, path,
          whole ? QString() : Texty::PricinaSite(got.ok ? NetFailure::Incomplete : got.failure, got.status));
}
