/*
 * Works out the user's standard folders, finds existing files whose names differ only in letter
 * case, and manages this process's private temporary folder. Folder functions return an empty
 * string when there is no usable folder, which callers have to check before appending a name. Two
 * pieces of state last as long as the process: folder listings kept behind a mutex, and the holder
 * of the temporary folder, which has no lock. The process id in that folder's name is what lets a
 * later start recognise and delete leftovers.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <mutex>

#include <cerrno>
#include <ctime>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

QString withSlash(const QString &dir)
{
    // An empty path stays empty; adding "/" would turn "no folder" into the root folder.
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
    // Passing the empty result on avoids a path that starts at the root, "/Vemdo/Tabulon/".
    return base.isEmpty() ? QString() : base + QStringLiteral("/Vemdo/Tabulon/");
}

QString documentsDir()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

namespace {

// The names of one folder by their case-folded form. Kept while the folder's change time stays
// the same, so that a view of thousands of covers lists each folder once; a listing made in the
// same second as the folder's last change is not kept (a change in that second could leave
// the time as it was).
struct FolderNames {
    struct timespec changed {};
    // Device and inode reveal another folder put under the same path, even one with an equal
    // change time.
    dev_t device = 0;
    ino_t inode = 0;
    // A list, because "Cover.jpg" and "cover.JPG" can stand side by side under the one key
    // "cover.jpg".
    QHash<QString, QStringList> byFolded;
};

QStringList namesIgnoringCase(const QString &folder, const QString &name)
{
    static std::mutex lock;
    static QHash<QString, FolderNames> kept;
    struct stat st;
    // The time is taken before the listing, so a change made during the listing shows as a newer
    // time at the next call.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    const QString folded = name.toCaseFolded();
    const std::lock_guard guard(lock);
    const auto same = [&](const FolderNames &f) {
        return f.device == st.st_dev && f.inode == st.st_ino && f.changed.tv_sec == st.st_mtim.tv_sec
               && f.changed.tv_nsec == st.st_mtim.tv_nsec;
    };
    if (const auto it = kept.constFind(folder); it != kept.cend() && same(*it))
        return it->byFolded.value(folded);
    FolderNames names;
    names.changed = st.st_mtim;
    names.device = st.st_dev;
    names.inode = st.st_ino;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        names.byFolded[e.toCaseFolded()].append(e);
    const QStringList found = names.byFolded.value(folded);
    // A plain bound on memory: once 17 folders are kept, the next new listing drops them all.
    if (kept.size() > 16)
        kept.clear();
    // For a folder changed in second 100, a listing made in second 101 is still not kept (100 <
    // 100 fails); from second 102 it is. Otherwise any outdated entry goes.
    if (st.st_mtim.tv_sec < ::time(nullptr) - 1)
        kept.insert(folder, std::move(names));
    else
        kept.remove(folder);
    return found;
}

std::unique_ptr<QTemporaryDir> &tempHolder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
}

// With "Covers/A.jpg" on disk under /data, "/data/COVERS/a.jpg" is corrected part by part: "/data"
// exists, "COVERS" becomes "Covers", then "a.jpg" becomes "A.jpg". A part that exists as written
// wins over its case variants.
QString matchingCase(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString done;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (i > 0)
            done += QLatin1Char('/');
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || QFileInfo::exists(done + part)) {
            done += part;
            continue;
        }
        // A relative path has nothing before its first part, so the current folder is searched.
        const QStringList found = namesIgnoringCase(done.isEmpty() ? QStringLiteral(".") : done, part);
        if (found.size() != 1)
            return path;
        done += found.first();
    }
    return done;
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
            // Dropping the failed holder lets the next call try again.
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
    // Zero and negative ids address process groups in kill(), not one process.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing and only tests. EPERM means that the process exists but belongs to
    // another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

int removePrivateTempDirsOfEndedProcesses()
{
    int removed = 0;
    const QString base = QDir::tempPath();
    for (const QString &name : QDir(base).entryList({QStringLiteral("tabulon-*-*")}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks)) {
        const QStringList parts = name.split(QLatin1Char('-'));
        bool ok = false;
        // "tabulon-1234-AbCdEf" splits into three parts with 1234 as the id; other shapes leave
        // `ok` false and are passed over. This process's own folder stays, since its id is alive.
        const qint64 pid = parts.size() == 3 ? parts.at(1).toLongLong(&ok) : 0;
        if (!ok || processIsAlive(pid))
            continue;
        const QString path = base + QLatin1Char('/') + name;
        struct stat st;
        // lstat() examines the entry itself, so a link is not followed to a folder elsewhere.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || st.st_uid != ::getuid() || !S_ISDIR(st.st_mode))
            continue;   // another user's, or no folder at all
        if (QDir(path).removeRecursively())
            ++removed;
    }
    return removed;
}

}
