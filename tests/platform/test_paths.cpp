#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "common/HelperProcess.h"
#include "platform/Paths.h"

#include <csignal>

namespace {

// A program that makes its private folder, fills it and waits to be ended.
const HelperProcess::Register makesPrivateFolder("private-folder", [](const QStringList &) {
    const QString dir = Paths::privateTempDir();
    QDir().mkpath(dir + "ObnovaDB");
    QFile f(dir + "ObnovaDB/copy.mdb");
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(100000, 'x'));
    f.close();
    HelperProcess::say(dir.toUtf8());
    HelperProcess::waitForEnd();
    return 0;
});

}

TEST(Paths, PrivateFoldersOfEndedProcessesAreRemovedOthersKept)
{
    HelperProcess::Running killed("private-folder", {});
    HelperProcess::Running living("private-folder", {});
    const QString gone = killed.firstLine(), kept = living.firstLine();
    ASSERT_TRUE(QFileInfo(gone).isDir());
    ASSERT_TRUE(QFileInfo(kept).isDir());
    EXPECT_TRUE(QFileInfo(QDir::cleanPath(gone)).fileName().startsWith(QStringLiteral("tabulon-%1-").arg(killed.pid())))
        << gone.toStdString();
    ::kill(pid_t(killed.pid()), SIGKILL);
    killed.process().waitForFinished();
    const QString mine = Paths::privateTempDir();
    // Someone else's folder that only looks like ours stays as well.
    const QString foreign = QDir::tempPath() + "/tabulon-notapid-x";
    QDir().mkpath(foreign);

    EXPECT_GE(Paths::removePrivateTempDirsOfEndedProcesses(), 1);
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo(kept).isDir());
    EXPECT_TRUE(QFileInfo(mine).isDir());
    EXPECT_TRUE(QFileInfo(foreign).isDir());
    EXPECT_EQ(living.finish(), 0);
}

TEST(Paths, PrivateTemporaryFolderIsRemovedWithItsContent)
{
    const QString dir = Paths::privateTempDir();
    ASSERT_TRUE(dir.endsWith('/'));
    ASSERT_TRUE(QDir().mkpath(dir + "Vemdo/Nahled"));
    QFile f(dir + "Vemdo/Nahled/page.html");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Paths::removePrivateTempDir();
    EXPECT_FALSE(QFileInfo::exists(dir));
    const QString next = Paths::privateTempDir();   // a later use makes a new one
    EXPECT_NE(next, dir);
    EXPECT_TRUE(QFileInfo(next).isDir());
}

TEST(Paths, DataRootFollowsXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config/");
    EXPECT_EQ(Paths::applicationDataDir(), QStringLiteral("/somewhere/config"));
    EXPECT_EQ(Paths::dataRoot(), QStringLiteral("/somewhere/config/Vemdo/Tabulon/"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Paths::dataRoot(), QDir::homePath() + QStringLiteral("/.config/Vemdo/Tabulon/"));
    qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_EQ(Paths::withSlash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(Paths::withSlash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_EQ(Paths::withSlash(QString()), QString());
}
