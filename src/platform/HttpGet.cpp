/*
 * Downloads an http or https address into memory or into a file. Both entry points prepare a Sink
 * and hand it to perform(), which checks the address, sets up a curl handle and runs the transfer
 * on the calling thread. During the transfer curl calls collect() for the body and, if the caller
 * wants progress, progressed(). Each can stop the download and leaves its reason in a flag, which
 * perform() consults before it translates curl's own code.
 */
#include "platform/HttpGet.h"

#include <QUrl>

#include "platform/CurlZaBehu.h"
#include "platform/KopieSouboru.h"

namespace {

// The write error that collect() provokes has no case here, because perform() looks at the sink's
// flags first.
NetFailure failureOf(CURLcode code)
{
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return NetFailure::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return NetFailure::HostNotFound;
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return NetFailure::CannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return NetFailure::TimedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return NetFailure::Secure;
    case CURLE_HTTP_RETURNED_ERROR: return NetFailure::HttpStatus;
    case CURLE_FILESIZE_EXCEEDED: return NetFailure::TooLarge;
    case CURLE_PARTIAL_FILE: return NetFailure::Incomplete;
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY: return NetFailure::BadAnswer;
    case CURLE_ABORTED_BY_CALLBACK: return NetFailure::Cancelled;
    default: return NetFailure::Other;
    }
}

// Exactly one of data and file is set by the caller; perform() fills in the limit. received counts
// only bytes that were stored.
struct Sink {
    QByteArray *data = nullptr;   // into memory, or
    CelySoubor *file = nullptr;    // into a file
    qint64 limit = 0;
    qint64 received = 0;
    bool tooLarge = false;
    bool writeFailed = false;
};

size_t collect(char *ptr, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t n = size * count;
    // Tested before storing, so the limit itself is still allowed: with a limit of 100 and 90
    // received, a block of 10 passes and one of 11 stops the transfer. This also covers a body
    // whose length the server did not announce.
    if (sink->received + qint64(n) > sink->limit) {
        sink->tooLarge = true;
        return 0;   // makes curl stop with a write error
    }
    if (sink->file) {
        if (sink->file->write(ptr, qint64(n)) != qint64(n)) {
            sink->writeFailed = true;
            return 0;
        }
    } else {
        sink->data->append(ptr, qsizetype(n));
    }
    sink->received += qint64(n);
    return n;
}

struct Progress {
    const HttpProgress *callback = nullptr;
    // Starts below any real count, so the first call is reported even at 0 bytes.
    curl_off_t reported = -1;
    bool cancelled = false;
};

int progressed(void *user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto *p = static_cast<Progress *>(user);
    if (now == p->reported)
        return 0;   // curl also calls while nothing arrives
    p->reported = now;
    // curl gives a total of 0 when it does not know the size; the callback is promised -1 for
    // that.
    if (!(*p->callback)(total > 0 ? qint64(total) : -1, qint64(now))) {
        p->cancelled = true;
        // A nonzero return makes curl abort the transfer.
        return 1;
    }
    return 0;
}

HttpResult perform(const QString &url, const HttpLimits &limits, const HttpProgress &progress, Sink &sink)
{

    HttpResult result;
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("not an http or https address");
        result.failure = NetFailure::BadAddress;
        return result;
    }
    CURL *curl = Curl::easy_init();
    // Also reached when libcurl itself cannot be loaded, since the wrapper then gives a null
    // handle.
    if (!curl) {
        result.error = QStringLiteral("cannot start a download");
        result.failure = NetFailure::Other;
        return result;
    }
    const QByteArray address = parsed.toEncoded();
    sink.limit = limits.maxBytes;
    Progress state{&progress};
    // curl keeps the addresses of message, state and sink and writes through them, so all three
    // must live until the handle is cleaned up.
    char message[CURL_ERROR_SIZE] = {};
    Curl::easy_setopt(curl, CURLOPT_URL, address.constData());
    const QByteArray agent = limits.userAgent.toUtf8();
    if (!agent.isEmpty())
        Curl::easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    Curl::easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl::easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl::easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    Curl::easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    Curl::easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    Curl::easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    // Below an average of 1 byte per second for this many seconds, curl gives up with its timeout
    // code, which failureOf() reports as TimedOut.
    if (limits.stallTimeoutSeconds > 0) {
        Curl::easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        Curl::easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallTimeoutSeconds);
    }
    Curl::easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    // A status of 400 or above becomes a failure code, so a server's error page is not taken for
    // the wanted body.
    Curl::easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for timeouts, which would affect the whole process when
    // downloads run on several threads.
    Curl::easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl::easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    Curl::easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    Curl::easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    if (progress) {
        Curl::easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressed);
        Curl::easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
        // Progress reporting is off by default in curl; without this the callback would not be
        // called.
        Curl::easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode code = Curl::easy_perform(curl);
    // Read after failures too, so a refused download still carries its HTTP status.
    long status = 0;
    Curl::easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = int(status);
    curl_off_t length = -1;
    if (Curl::easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        result.contentLength = qint64(length);
    // This string belongs to the handle, so it is copied into finalUrl before easy_cleanup() frees
    // it.
    char *effective = nullptr;
    if (Curl::easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        result.finalUrl = QString::fromUtf8(effective);
    Curl::easy_cleanup(curl);
    if (code != CURLE_OK || sink.tooLarge || sink.writeFailed) {
        // When collect() stops the transfer, curl reports only a write error; the flags tell an
        // oversized body from a failed file write.
        if (sink.tooLarge) {
            result.error = QStringLiteral("larger than the limit");
            result.failure = NetFailure::TooLarge;
        } else if (sink.writeFailed) {
            result.error = QStringLiteral("the file cannot be written");
            result.failure = NetFailure::CannotWrite;
        } else if (state.cancelled) {
            result.error = QStringLiteral("cancelled");
            result.failure = NetFailure::Cancelled;
        } else {
            // curl does not fill the buffer for every error, so the general text for the code
            // stands in when it is empty.
            result.error = QString::fromUtf8(*message ? message : Curl::easy_strerror(code));
            result.failure = failureOf(code);
        }
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace

HttpResult HttpGet(const QString &url, const HttpLimits &limits, const HttpProgress &progress)
{
    HttpResult result;
    Sink sink;
    sink.data = &result.data;
    HttpResult r = perform(url, limits, progress, sink);
    // The body was gathered in the local result, apart from the one perform() returns. It is
    // handed over only on success, so a failed download does not expose a partial body.
    r.data = r.ok ? std::move(result.data) : QByteArray();
    return r;
}

HttpResult HttpGetFile(const QString &url, const QString &path, const HttpLimits &limits,
                       const HttpProgress &progress)
{
    CelySoubor file(path);
    // Opened before the transfer, so a target that cannot be written fails without any network
    // traffic.
    if (!file.open(QIODevice::WriteOnly)) {
        HttpResult r;
        r.error = file.errorString();
        r.failure = NetFailure::CannotWrite;
        return r;
    }
    Sink sink;
    sink.file = &file;
    HttpResult r = perform(url, limits, progress, sink);
    if (!r.ok) {
        file.cancelWriting();
        return r;
    }
    if (!file.commit()) {
        // The commit can fail after a complete transfer. Success is then taken back, while the
        // status, length and final address remain.
        r.ok = false;
        r.error = file.errorString();
        r.failure = NetFailure::CannotWrite;
    }
    return r;
}
