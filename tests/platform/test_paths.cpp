#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/Paths.h"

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
