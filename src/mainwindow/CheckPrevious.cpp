#include "mainwindow/CheckPrevious.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");
constexpr qsizetype kNejdelsiCestaSoketu = 100; // sun_path holds 108 bytes with the final zero

// A folder only this user can enter, made when missing; false for anything else
// found under that name (another owner, open permissions, a link).
bool soukromaSlozka(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
           && (st.st_mode & 077) == 0;
}

QString kratkySoket(const QString &folder, const QString &base)
{
    const QString name = QStringLiteral("tabulon-")
                         + QString::fromLatin1(
                             QCryptographicHash::hash(base.toUtf8(), QCryptographicHash::Sha256).toHex().left(16))
                         + QStringLiteral(".sock");
    const auto vejde = [](const QString &path) { return QFile::encodeName(path).size() <= kNejdelsiCestaSoketu; };
    if (const QString inFolder = QDir(folder).filePath(name); vejde(inFolder))
        return inFolder;
    const QString user = QStringLiteral("tabulon-%1").arg(::getuid());
    for (const QString &root : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        const QString dir = QDir(root).filePath(user);
        const QString path = QDir(dir).filePath(name);
        if (vejde(path) && soukromaSlozka(dir))
            return path;
    }
    return {};
}
}

InstanceGuard::InstanceGuard(const QString &key, const QString &folder, QObject *parent)
    : QObject(parent)
{
    QDir().mkpath(folder);
    m_base = QDir(folder).filePath(nameFor(key));
    m_socket = kratkySoket(folder, m_base);
}

InstanceGuard::~InstanceGuard()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString InstanceGuard::defaultFolder()
{
    // The runtime folder is private to the user (mode 0700), unlike the shared /tmp.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString InstanceGuard::nameFor(const QString &key)
{
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("tabulon-") + QString::fromLatin1(hash.left(24));
}

bool InstanceGuard::anotherInstanceRuns()
{
    if (m_server)
        return false;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Only a dead owner makes the lock stale, never its age: an instance may run for days.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            m_lock.reset();
            askRunningInstance();
            return true;
        }
        // The folder cannot hold a lock: run without the single-instance service.
        m_lock.reset();
        return false;
    }
    if (socketPath().isEmpty())
        return false;   // no place for the socket: run without handing over
    QLocalServer::removeServer(socketPath());   // left behind by a killed instance
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceGuard::onNewConnection);
    if (!m_server->listen(socketPath())) {
        delete m_server;
        m_server = nullptr;
    }
    return false;
}

bool InstanceGuard::askRunningInstance()
{
    if (socketPath().isEmpty())
        return false;
    // The first instance takes the lock a moment before it listens; give it that moment.
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(500)) {
            socket.write(RaiseRequest);
            const bool sent = socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(1000);   // the first instance answers once it has acted
            socket.disconnectFromServer();
            return sent;
        }
        QThread::msleep(50);
    }
    return false;
}

void InstanceGuard::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == RaiseRequest)
                Q_EMIT raiseRequested();
            socket->write("ok\n");
            socket->flush();
        });
    }
}

bool KontrolaPredchoziInstance(InstanceGuard *&guard)
{
    guard = new InstanceGuard(QCoreApplication::applicationFilePath(), InstanceGuard::defaultFolder(),
                              QCoreApplication::instance());
    if (guard->anotherInstanceRuns()) {
        delete guard;
        guard = nullptr;
        return true;
    }
    return false;
}
