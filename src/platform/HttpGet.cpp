#include "platform/HttpGet.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace {

struct Sink {
    QByteArray *data;
    qint64 limit;
    bool tooLarge = false;
};

size_t collect(char *ptr, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t n = size * count;
    if (sink->data->size() + qint64(n) > sink->limit) {
        sink->tooLarge = true;
        return 0;   // makes curl stop with a write error
    }
    sink->data->append(ptr, qsizetype(n));
    return n;
}

}

HttpResult HttpGet(const QString &url, const HttpLimits &limits)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpResult result;
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.error = QStringLiteral("not an http or https address");
        return result;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("cannot start a download");
        return result;
    }
    const QByteArray address = parsed.toEncoded();
    Sink sink{&result.data, limits.maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK || sink.tooLarge) {
        result.data.clear();
        result.error = sink.tooLarge ? QStringLiteral("larger than the limit")
                                     : QString::fromUtf8(curl_easy_strerror(code));
        return result;
    }
    result.ok = true;
    return result;
}
