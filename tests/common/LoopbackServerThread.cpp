/*
 * Runs a QTcpServer in an event loop of its own: start() blocks until the server listens on a port
 * the system picked, and stop() ends the loop, upon which the finished signal has the server
 * deleted.
 */
#include "common/LoopbackServerThread.h"

#include <QSemaphore>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

quint16 LoopbackServerThread::start(const std::function<QTcpServer *()> &make)
{
    QSemaphore ready;
    quint16 port = 0;
    auto *context = new QObject;
    context->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, context, &QObject::deleteLater);
    m_thread.start();
    // Queued to an object that lives in the new thread, so make() runs there; the captured
    // references hold because start() waits on the semaphore.
    QMetaObject::invokeMethod(context, [&] {
        QTcpServer *server = make();
        QObject::connect(&m_thread, &QThread::finished, server, &QObject::deleteLater);
        server->listen(QHostAddress::LocalHost);
        port = server->serverPort();
        ready.release();
    }, Qt::QueuedConnection);
    ready.acquire();
    return port;
}

void LoopbackServerThread::stop()
{
    m_thread.quit();
    m_thread.wait();
}

LoopbackServerThread::~LoopbackServerThread()
{
    // Harmless after an earlier stop(): waiting for an ended thread returns at once.
    stop();
}

QSslConfiguration LoopbackServerThread::serverTls(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certificatePem));
    config.setPrivateKey(QSslKey(keyPem, QSsl::Rsa));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    return config;
}
