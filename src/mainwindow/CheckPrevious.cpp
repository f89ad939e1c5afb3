#include "mainwindow/CheckPrevious.h"
#include "mainwindow/uMainForm.h"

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
const QByteArray EndingAnswer = QByteArrayLiteral("ending\n");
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
        if (m_lock->error() != QLockFile::LockFailedError) {
            // The folder cannot hold a lock: run without the single-instance service.
            m_lock.reset();
            return false;
        }
        if (askRunningInstance() != Odpoved::Konci) {
            m_lock.reset();
            return true;
        }
        // An ending instance keeps no window to show: this start waits for it to end,
        // so that the two never share the catalogue, then goes on.
        if (!m_lock->tryLock(CekaniNaKonecMs)) {
            m_lock.reset();
            return false;
        }
    }
    return becomeFirst();
}

bool InstanceGuard::becomeFirst()
{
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

int InstanceGuard::CekaniNaKonecMs = 60000;

void InstanceGuard::stopHandingOver()
{
    m_konci = true;
}

InstanceGuard::Odpoved InstanceGuard::askRunningInstance()
{
    if (socketPath().isEmpty())
        return Odpoved::Nic;
    // The first instance takes the lock a moment before it listens; give it that moment.
    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(500)) {
            socket.write(RaiseRequest);
            if (!socket.waitForBytesWritten(1000))
                return Odpoved::Nic;
            // The first instance answers once it has acted; one that is closing its
            // catalogue may take a few seconds to.
            QByteArray answer;
            const QDeadlineTimer answered(10000);
            while (!answer.endsWith('\n') && !answered.hasExpired()
                   && socket.waitForReadyRead(int(answered.remainingTime())))
                answer += socket.readAll();
            socket.disconnectFromServer();
            return answer == EndingAnswer ? Odpoved::Konci : Odpoved::Predano;
        }
        QThread::msleep(50);
    }
    return Odpoved::Nic;
}

void InstanceGuard::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (m_konci) {
                socket->write(EndingAnswer);
                socket->flush();
                return;
            }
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

void SpojitKonecSOknem(TmainForm &form, InstanceGuard *guard)
{
    if (guard) {
        QObject::connect(guard, &InstanceGuard::raiseRequested, &form, &TmainForm::PrivestDoPopredi);
        QObject::connect(&form, &TmainForm::zaviraSe, guard, &InstanceGuard::stopHandingOver);
    }
    // Not the toolkit's "last window closed": a box or window still open, or hidden
    // but refusing to close, would keep a process without a window alive.
    QObject::connect(&form, &TmainForm::zavreno, qApp, [] { QCoreApplication::exit(0); });
}
