#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include <cerrno>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

QString withSlash(const QString &dir)
{
    if (dir.isEmpty() || dir.endsWith('/'))
        return dir;
    return dir + '/';
}

QString programDir()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

QString applicationDataDir()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) {
        const QString home = QDir::homePath();
        if (home.isEmpty())
            return {};
        base = home + QStringLiteral("/.config");
    }
    return QDir::cleanPath(base);
}

QString dataRoot()
{
    const QString base = applicationDataDir();
    return base.isEmpty() ? QString() : base + QStringLiteral("/Vemdo/Tabulon/");
}

QString documentsDir()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

namespace {
std::unique_ptr<QTemporaryDir> &tempHolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
}

QString privateTempDir()
{
    auto &dir = tempHolder();
    if (!dir) {
        // QTemporaryDir creates the folder with mode 0700 under $TMPDIR.
        // The process id in the name tells a later start whether its owner is gone.
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tabulon-%1-XXXXXX")
                                                                     .arg(QCoreApplication::applicationPid()));
        if (!dir->isValid()) {
            dir.reset();
            return {};
        }
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return withSlash(dir->path());
}

void removePrivateTempDir()
{
    tempHolder().reset();   // QTemporaryDir removes the tree
}

bool processIsAlive(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

int removePrivateTempDirsOfEndedProcesses()
{
    int removed = 0;
    const QString base = QDir::tempPath();
    for (const QString &name : QDir(base).entryList({QStringLiteral("tabulon-*-*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const QStringList parts = name.split(QLatin1Char('-'));
        bool ok = false;
        const qint64 pid = parts.size() == 3 ? parts.at(1).toLongLong(&ok) : 0;
        if (!ok || processIsAlive(pid))
            continue;
        const QString path = base + QLatin1Char('/') + name;
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != ::getuid() || !S_ISDIR(st.st_mode))
            continue;   // another user's, or no folder at all
        if (QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

}
