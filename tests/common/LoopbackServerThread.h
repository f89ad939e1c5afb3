#pragma once
// The thread a loopback test server lives in: the server is made and listens there, so that
// blocking clients on the test's thread still get answers. Both test servers share it.
#include <QByteArray>
#include <QSslConfiguration>
#include <QThread>
#include <functional>

class QTcpServer;

class LoopbackServerThread {
public:
    LoopbackServerThread() = default;
    ~LoopbackServerThread();
    LoopbackServerThread(const LoopbackServerThread &) = delete;
    LoopbackServerThread &operator=(const LoopbackServerThread &) = delete;

    // Makes the server with `make` on the thread, listens on 127.0.0.1 and returns the port once
    // it listens. The server and its children go when the thread ends.
    quint16 start(const std::function<QTcpServer *()> &make);

    // A server side TLS set-up of a PEM certificate and key that asks nothing of the peer.
    // Ends the thread and with it the server; the owner calls it first in its destructor, as the
    // server's thread uses the owner's members.
    void stop();

    static QSslConfiguration serverTls(const QByteArray &certificatePem, const QByteArray &keyPem);

private:
    QThread m_thread;
};
