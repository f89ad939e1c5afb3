#pragma once
// Plain HTTP and HTTPS downloads through libcurl, with time, redirect and size limits. HTTPS
// servers are checked against the system's certificates.
#include <QByteArray>
#include <QString>
#include <functional>

struct HttpLimits {
    qint64 maxBytes = 10 * 1024 * 1024;
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 30;     // 0: no limit on the whole transfer
    long maxRedirects = 3;
    // Gives up when no byte arrives for this long (0: only the total limit counts); for large
    // files, where a total limit would cut a slow but live download.
    long stallTimeoutSeconds = 0;
    // Sent as the User-Agent header when set (libcurl sends none otherwise).
    QString userAgent;
};

// Why a download failed, so that a window can say it in the user's language.
enum class NetFailure {
    None, BadAddress, HostNotFound, CannotConnect, TimedOut, Secure, HttpStatus, TooLarge, Incomplete,
    CannotWrite, Cancelled, BadAnswer, Other
};

struct HttpResult {
    bool ok = false;
    QByteArray data;            // the body (empty for a download into a file)
    QString error;              // libcurl's own words, for logs
    NetFailure failure = NetFailure::None;
    int status = 0;             // the last HTTP status received (0: none)
    qint64 contentLength = -1;  // what the server announced; -1 when it did not
    QString finalUrl;           // the address the body came from, after redirects
};

// After each received block: the total the server announced (-1 when unknown) and the bytes
// so far. Returning false cancels the download. Runs on the downloading thread.
using HttpProgress = std::function<bool(qint64 total, qint64 received)>;

// Only http:// and https:// addresses are fetched, redirects included; a body over the
// limit, an HTTP error status, a body shorter than announced or a timeout fails. Safe to
// call from any thread.
HttpResult HttpGet(const QString &url, const HttpLimits &limits = {}, const HttpProgress &progress = {});

// The same into the file `path`: written under a temporary name in its folder and renamed over
// `path` only when whole, so a failed download leaves no file and keeps an existing one.
HttpResult HttpGetFile(const QString &url, const QString &path, const HttpLimits &limits = {},
                       const HttpProgress &progress = {});
