/*
 * Runs HttpGet and HttpGetFile against a LocalHttpServer that each test starts for itself and
 * fills with pages, redirects or awkward replies. The tests then compare the result's fields, the
 * progress calls and the file on disk with what the server was told to serve. A fetch that fails
 * is expected to hand back no partial data, and a failed download must leave an existing file as
 * it was.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/LocalHttpServer.h"
#include "platform/HttpGet.h"

namespace {

// Repeats a to z, so lost or shifted bytes show up in a comparison; bytes(28) ends in "ab".
QByteArray bytes(int n)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

TEST(HttpGet, FollowsRedirectsWithinTheLimit)
{
    LocalHttpServer server;
    server.set("/page", QByteArray("the page"));
    server.redirect("/one", "/two");
    server.redirect("/two", "/page", 301);
    server.redirect("/loop", "/loop");

    HttpResult r = HttpGet(server.url("/one"));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.data, "the page");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.finalUrl, server.url("/page"));

    // "/one" needs two hops, to "/two" and then to "/page", so a limit of 1 stops before the page.
    HttpLimits one;
    one.maxRedirects = 1;
    EXPECT_FALSE(HttpGet(server.url("/one"), one).ok);
    r = HttpGet(server.url("/loop"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.data.isEmpty());
    // Counted on the server, because a plain failure would not show how often the loop was
    // followed: the first request and at most three more.
    EXPECT_LE(server.hits("/loop"), 4) << "a redirect loop ends at the limit";
}

TEST(HttpGet, RefusesWhatItMustNotFetch)
{
    LocalHttpServer server;
    server.set("/big", bytes(5000));
    HttpLimits small;
    // The body has 5000 bytes; it must be refused, not cut to 4000.
    small.maxBytes = 4000;
    const struct {
        QString url;
        HttpLimits limits;
    } cases[] = {
        {server.url("/missing"), {}},            // 404
        {server.url("/big"), small},             // over the size limit
        {"file:///etc/passwd", {}},              // not http
        {"ftp://127.0.0.1/x", {}},
        {"http://", {}},
    };
    for (const auto &c : cases) {
        const HttpResult r = HttpGet(c.url, c.limits);
        EXPECT_FALSE(r.ok) << c.url.toStdString();
        EXPECT_FALSE(r.error.isEmpty()) << c.url.toStdString();
        EXPECT_TRUE(r.data.isEmpty()) << c.url.toStdString();
    }
    // The address asked for is plain http, so only a check on the redirect's target can refuse
    // this one.
    server.redirect("/to-file", "file:///etc/passwd");
    EXPECT_FALSE(HttpGet(server.url("/to-file")).ok) << "a redirect leaves http only for https";
}

TEST(HttpGet, TimesOutOnASilentServer)
{
    LocalHttpServer server;
    LocalHttpServer::Reply silent;
    silent.neverAnswers = true;
    server.set("/silent", silent);
    HttpLimits limits;
    limits.totalTimeoutSeconds = 1;
    QElapsedTimer t;
    t.start();
    const HttpResult r = HttpGet(server.url("/silent"), limits);
    EXPECT_FALSE(r.ok);
    // Nine seconds of slack over the one-second limit keep a busy machine from failing the test.
    EXPECT_LT(t.elapsed(), 10000);

    limits.totalTimeoutSeconds = 0;
    limits.stallTimeoutSeconds = 1;
    EXPECT_FALSE(HttpGet(server.url("/silent"), limits).ok) << "a stalled transfer ends too";
}

TEST(HttpGet, ReportsProgressAndCanBeCancelled)
{
    LocalHttpServer server;
    LocalHttpServer::Reply slow;
    slow.body = bytes(8 * 1024);
    // The pauses spread the body over time; arriving in one piece, it could give fewer than the
    // two progress calls needed below.
    slow.pauseEveryBytesMs = 5;
    server.set("/slow", slow);

    QList<QPair<qint64, qint64>> seen;
    HttpResult r = HttpGet(server.url("/slow"), {}, [&](qint64 total, qint64 received) {
        seen.append({total, received});
        return true;
    });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.contentLength, 8 * 1024);
    ASSERT_GE(seen.size(), 2);
    // The count must rise strictly, so a repeated call with the same number fails too.
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i].second, seen[i - 1].second);
    EXPECT_EQ(seen.last(), (QPair<qint64, qint64>{8 * 1024, 8 * 1024}));

    // Returning false cancels the transfer, here at the first call with 2048 bytes or more of the
    // 8192.
    r = HttpGet(server.url("/slow"), {}, [](qint64, qint64 received) { return received < 2048; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.data.isEmpty());
}

TEST(HttpGet, IntoAFileOnlyWhenWhole)
{
    LocalHttpServer server;
    server.set("/file", bytes(3000));
    LocalHttpServer::Reply shortBody;
    shortBody.body = bytes(100);
    // Announces 3000 bytes but sends 100, so only a comparison of the two lengths reveals the
    // loss.
    shortBody.announcedLength = "3000";
    server.set("/short", shortBody);
    LocalHttpServer::Reply unknown;
    unknown.body = bytes(50);
    unknown.statesLength = false;
    server.set("/unknown", unknown);

    QTemporaryDir dir;
    const QString path = dir.filePath("download.bin");
    HttpResult r = HttpGetFile(server.url("/file"), path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.data.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes(3000));
    // The same QFile is opened again in the loop below, and open() fails on a file that is still
    // open.
    f.close();

    // A body shorter than announced or a missing page keeps the file that was there.
    for (const char *failing : {"/short", "/missing"}) {
        r = HttpGetFile(server.url(failing), path);
        EXPECT_FALSE(r.ok) << failing;
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes(3000)) << failing;
        f.close();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"download.bin"}) << "no temporary file left";

    r = HttpGet(server.url("/unknown"));
    EXPECT_TRUE(r.ok);
    // -1 stands for a length the server did not state; such a body still counts as whole.
    EXPECT_EQ(r.contentLength, -1);
    EXPECT_EQ(r.data, bytes(50));
}

TEST(HttpGet, RefusesAServerWithASelfSignedCertificate)
{
    QByteArray cert, key;
    ASSERT_TRUE(LocalHttpServer::makeSelfSigned(&cert, &key)) << "the openssl tool makes the test's certificate";
    LocalHttpServer server(cert, key);
    server.set("/page", QByteArray("secret"));
    // The page exists on the server, so a result with data would mean the certificate was
    // accepted.
    const HttpResult r = HttpGet(server.url("/page"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.data.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
}

}  // namespace
