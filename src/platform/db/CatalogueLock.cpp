#include "platform/db/CatalogueLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace db {
namespace {

// The process holding a lock on the open file, as the system lists it.
QString fileLockHolder(int fd, const QString &path)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return path;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return path;
    const QByteArray want = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(quint64(st.st_ino));
    // The file reports no size: read to its end in one go.
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        // "1: FLOCK ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF"; waiters carry "->".
        if (parts.size() < 6 || parts.at(1) != "FLOCK")
            continue;
        const int at = int(parts.indexOf(want));
        if (at < 1)
            continue;
        const QByteArray pid = parts.at(at - 1);
        QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid)));
        const QString program = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        return QStringLiteral("%1 (%2, PID %3)").arg(path, program, QString::fromLatin1(pid));
    }
    return path;
}

QString lockFileHolder(QLockFile &lock, const QString &path)
{
    qint64 pid = 0;
    QString host, program;
    if (lock.getLockInfo(&pid, &host, &program))
        return QStringLiteral("%1 (%2, PID %3, %4)").arg(path, program, QString::number(pid), host);
    return path;
}

// A lock file that names no holder was left by a program killed while writing it: a live
// holder names itself within moments and keeps its file locked. Waiting for it to age out
// would keep the catalogue shut for half a minute.
void takeOverUnnamedLock(QLockFile &lock, const QString &path)
{
    qint64 pid = 0;
    QString host, program;
    for (int look = 0; look < 2; ++look) {
        if (!QFileInfo::exists(path) || lock.getLockInfo(&pid, &host, &program))
            return;
        if (look == 0)
            QThread::msleep(50);
    }
    lock.removeStaleLockFile();   // refuses while any process holds the file locked
}

int openForLock(const QString &real)
{
    return ::open(QFile::encodeName(real).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

} // namespace

QString resolvedCataloguePath(const QString &catalogue)
{
    const QFileInfo fi(catalogue);
    const QString canonical = fi.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? fi.absolutePath() : folder) + QLatin1Char('/') + fi.fileName();
}

QString catalogueLockPath(const QString &catalogue)
{
    const QFileInfo fi(resolvedCataloguePath(catalogue));
    return QDir(fi.absolutePath()).filePath(fi.completeBaseName() + QStringLiteral(".ldb"));
}

bool catalogueLockedElsewhere(const QString &catalogue, QString *holder)
{
    const QString real = resolvedCataloguePath(catalogue);
    const int fd = openForLock(real);
    if (fd >= 0) {
        const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        const QString who = busy ? fileLockHolder(fd, real) : QString();
        ::close(fd);
        if (busy) {
            if (holder)
                *holder = who;
            return true;
        }
    }
    const QString path = catalogueLockPath(real);
    if (!QFileInfo::exists(path))
        return false;
    QLockFile lock(path);
    takeOverUnnamedLock(lock, path);
    if (lock.tryLock(0)) {
        lock.unlock();
        return false;
    }
    if (lock.error() != QLockFile::LockFailedError)
        return false;
    if (holder) {
        qint64 pid = 0;
        QString host, app;
        *holder = lock.getLockInfo(&pid, &host, &app)
                      ? QStringLiteral("%1 (PID %2, %3)").arg(app).arg(pid).arg(host)
                      : path;
    }
    return true;
}

CatalogueLock::CatalogueLock() = default;

CatalogueLock::~CatalogueLock() { release(); }

CatalogueLock::Result CatalogueLock::take(const QString &catalogue, QString *holder)
{
    release();
    const QString real = resolvedCataloguePath(catalogue);
    const QString path = catalogueLockPath(real);
    auto file = std::make_unique<QLockFile>(path);
    takeOverUnnamedLock(*file, path);
    bool withFile = true;
    if (!file->tryLock(0)) {
        if (file->error() == QLockFile::LockFailedError) {
            if (holder)
                *holder = lockFileHolder(*file, path);
            return Result::HeldElsewhere;
        }
        withFile = false;   // no lock file can be written there
    }
    // Then the file itself: its lock follows the inode, whatever the name.
    const int fd = openForLock(real);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        if (busy) {
            if (holder)
                *holder = fileLockHolder(fd, real);
            ::close(fd);
            return Result::HeldElsewhere;   // the lock file goes with `file`
        }
        ::close(fd);   // a file system without such locks: the lock file alone
    } else {
        m_fd = fd;
    }
    if (!withFile)
        return Result::NotPossible;
    m_file = std::move(file);
    return Result::Taken;
}

void CatalogueLock::release()
{
    if (m_file)
        m_file->unlock();
    m_file.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CatalogueLock::held() const { return m_file && m_file->isLocked(); }

} // namespace db
