#pragma once
// Plain HTTP and HTTPS downloads through libcurl, with time, redirect and size limits.
#include <QByteArray>
#include <QString>

struct HttpLimits {
    qint64 maxBytes = 10 * 1024 * 1024;
    long connectTimeoutSeconds = 10;
    long totalTimeoutSeconds = 30;
    long maxRedirects = 3;
};

struct HttpResult {
    bool ok = false;
    QByteArray data;
    QString error;
};

// Only http:// and https:// addresses are fetched, redirects included; a body over the
// limit, an HTTP error status or a timeout fails. Safe to call from any thread.
HttpResult HttpGet(const QString &url, const HttpLimits &limits = {});
