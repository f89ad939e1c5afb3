#pragma once
// An HTTP server on the loopback for tests that download: it answers each path with a canned
// reply, in a thread of its own, so that blocking clients on the test's thread get answers too.
// With a certificate and key it speaks HTTPS.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>

#include "common/LoopbackServerThread.h"

class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;   // beyond the status line
        bool statesLength = true;    // Content-Length given; otherwise the close ends the body
        bool neverAnswers = false;   // reads the request and keeps silent
        int pauseEveryBytesMs = 0;   // sends the body in 1 KB pieces with this pause between
        QByteArray announcedLength;  // a Content-Length other than the body's (a short body)
    };

    LocalHttpServer();
    // HTTPS with this certificate and key (PEM).
    LocalHttpServer(const QByteArray &certificatePem, const QByteArray &keyPem);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" + path (https for a TLS server).
    QString url(const QString &path = {}) const;

    void set(const QString &path, const Reply &reply);
    void set(const QString &path, const QByteArray &body) { set(path, Reply{200, body}); }
    // A redirect to `target` (a path of this server or a whole address).
    void redirect(const QString &path, const QString &target, int status = 302);
    // How many requests asked for the path (query left out).
    int hits(const QString &path) const;
    // The User-Agent header of each request for the path, in order (empty when none was sent).
    QList<QByteArray> userAgents(const QString &path) const;

    // A self-signed certificate and its key for "127.0.0.1" made with the openssl tool; false
    // when the tool is missing.
    static bool makeSelfSigned(QByteArray *certificatePem, QByteArray *keyPem);

    // Used by the server thread.
    Reply reply(const QString &path, const QByteArray &userAgent = {});

private:
    void start(const QByteArray &certificatePem, const QByteArray &keyPem);
    LoopbackServerThread m_thread;
    quint16 m_port = 0;
    bool m_tls = false;
    mutable QMutex m_mutex;
    QHash<QString, Reply> m_replies;
    QHash<QString, int> m_hits;
    QHash<QString, QList<QByteArray>> m_agents;
};
