/*
 * Serves canned replies over plain or TLS sockets. The constructors call start(), which has the
 * server built on the thread of m_thread; each connection gets a buffer of its own, and answer()
 * fills it until the request's headers are complete, asks reply() for the entry of that path and
 * writes it out. The test's thread sets replies and reads counts while the server thread looks
 * them up, so m_mutex guards the three tables.
 */
#include "common/LocalHttpServer.h"

#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

void answer(LocalHttpServer *owner, QTcpSocket *s, QByteArray *buffer)
{
    *buffer += s->readAll();
    // The headers end at the first blank line; until then the bytes stay in the buffer and the
    // next readyRead adds to them.
    if (!buffer->contains("\r\n\r\n"))
        return;
    // "GET /a?x=1 HTTP/1.1" gives "/a?x=1" here, and the query is cut off below, so the lookup is
    // for "/a".
    const QString target = QString::fromLatin1(buffer->split(' ').value(1));
    QByteArray agent;
    // Header names have no fixed case, hence the lowered copy for the test; 11 is the length of
    // "user-agent:".
    for (const QByteArray &line : buffer->split('\n'))
        if (line.toLower().startsWith("user-agent:"))
            agent = line.mid(11).trimmed();
    buffer->clear();
    const LocalHttpServer::Reply r = owner->reply(target.section(QLatin1Char('?'), 0, 0), agent);
    // By now reply() has counted the request, so hits() includes those that are left without an
    // answer.
    if (r.neverAnswers)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonPhrase(r.status) + "\r\n";
    for (const auto &[name, value] : r.headers)
        head += name + ": " + value + "\r\n";
    if (r.statesLength)
        head += "Content-Length: "
                + (r.announcedLength.isEmpty() ? QByteArray::number(r.body.size()) : r.announcedLength) + "\r\n";
    head += "Connection: close\r\n\r\n";
    s->write(head);
    if (r.pauseEveryBytesMs <= 0) {
        s->write(r.body);
        // Closes only after the bytes still waiting to be written have gone out.
        s->disconnectFromHost();
        return;
    }
    // The body in pieces, each after a pause.
    auto *timer = new QTimer(s);
    // Shared because the position must outlive this function and last from one timeout to the
    // next. A body of 2500 bytes goes out as 1024, 1024 and 452, and the third timeout, with the
    // offset at 3072, closes the connection.
    auto offset = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, s, [s, timer, offset, body = r.body] {
        s->write(body.mid(*offset, 1024));
        *offset += 1024;
        if (*offset >= body.size()) {
            timer->stop();
            s->disconnectFromHost();
        }
    });
    timer->start(r.pauseEveryBytesMs);
}

}  // namespace

LocalHttpServer::LocalHttpServer()
{
    start({}, {});
}

LocalHttpServer::LocalHttpServer(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    start(certificatePem, keyPem);
}

void LocalHttpServer::start(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    m_tls = !certificatePem.isEmpty();
    // Runs on the server thread while this one waits inside m_thread.start(), so the references to
    // the certificate and key stay valid.
    m_port = m_thread.start([&]() -> QTcpServer * {
        QTcpServer *server = nullptr;
        if (m_tls) {
            auto *ssl = new QSslServer;
            ssl->setSslConfiguration(LoopbackServerThread::serverTls(certificatePem, keyPem));
            server = ssl;
        } else {
            server = new QTcpServer;
        }
        // Plain sockets are ready at once; TLS ones once the handshake is done.
        QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this, server] {
            // One signal may stand for several waiting connections, so all are taken.
            while (QTcpSocket *s = server->nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] { answer(this, s, buffer.get()); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                // Bytes that came before readyRead was connected raise no new signal for
                // themselves; without this call such a request could wait for ever.
                if (s->bytesAvailable() > 0)
                    answer(this, s, buffer.get());
            }
        });
        return server;
    });
}

LocalHttpServer::~LocalHttpServer()
{
    // Members are destroyed in reverse order, the mutex and tables before m_thread, so the thread
    // has to end here, while they still exist.
    m_thread.stop();
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? "https" : "http").arg(m_port).arg(path);
}

void LocalHttpServer::set(const QString &path, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(path, reply);
}

void LocalHttpServer::redirect(const QString &path, const QString &target, int status)
{
    Reply r;
    r.status = status;
    r.headers.append({"Location", target.toUtf8()});
    set(path, r);
}

int LocalHttpServer::hits(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    // A path nobody asked for gives 0 and adds no entry.
    return m_hits.value(path);
}

QList<QByteArray> LocalHttpServer::userAgents(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_agents.value(path);
}

LocalHttpServer::Reply LocalHttpServer::reply(const QString &path, const QByteArray &userAgent)
{
    QMutexLocker lock(&m_mutex);
    // Counted before the lookup, so requests that end in a 404 are counted too.
    ++m_hits[path];
    m_agents[path].append(userAgent);
    if (m_replies.contains(path))
        return m_replies.value(path);
    Reply missing;
    missing.status = 404;
    missing.body = "not here";
    return missing;
}

bool LocalHttpServer::makeSelfSigned(QByteArray *certificatePem, QByteArray *keyPem)
{
    // The directory goes with its files on return, so both results are read into memory first.
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
             "subjectAltName=IP:127.0.0.1", "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")});
    // A tool that cannot be started fails in waitForFinished; one that ran but refused its
    // arguments shows in the exit code.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return false;
    QFile cert(dir.filePath("cert.pem")), key(dir.filePath("key.pem"));
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return false;
    *certificatePem = cert.readAll();
    *keyPem = key.readAll();
    return true;
}
