#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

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
        dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tabulon-XXXXXX"));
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

}
