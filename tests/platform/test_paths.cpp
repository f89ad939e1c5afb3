/*
 * Checks Paths on real folders: the private temporary folder of a process, the data root taken
 * from the environment, and the search for a name whose letter case differs. Removing folders of
 * ended processes needs real processes, so a helper program is registered here and started twice;
 * one copy is killed and the other stays alive. The search tests also change a folder between
 * lookups, because an outdated listing would give a wrong name.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/HelperProcess.h"
#include "platform/Paths.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A program that makes its private folder, fills it and waits to be ended.
const HelperProcess::Register makesPrivateFolder("private-folder", [](const QStringList &) {
    const QString dir = Paths::privateTempDir();
    QDir().mkpath(dir + "ObnovaDB");
    QFile f(dir + "ObnovaDB/copy.mdb");
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(100000, 'x'));
    f.close();
    // The path is announced only when the content is complete, so whoever has read the line finds
    // a filled folder. The process then stays alive, and its folder stays in use.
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
    // The process number in the name ties a folder to its owner: process 1234 has a folder
    // starting with "tabulon-1234-".
    EXPECT_TRUE(QFileInfo(QDir::cleanPath(gone)).fileName().startsWith(QStringLiteral("tabulon-%1-").arg(killed.pid())))
        << gone.toStdString();
    ::kill(pid_t(killed.pid()), SIGKILL);
    // A killed child keeps its process number until its parent has waited for it. Without this
    // wait it could still pass for a living process and its folder would be kept.
    killed.process().waitForFinished();
    const QString mine = Paths::privateTempDir();
    // Someone else's folder that only looks like ours stays as well.
    const QString foreign = QDir::tempPath() + "/tabulon-notapid-x";
    QDir().mkpath(foreign);

    // At least one, not exactly one: the shared temporary folder may also hold leftovers of
    // earlier runs.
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
    // The new folder has another name, so a path obtained before the removal must not be used
    // afterwards.
    EXPECT_NE(next, dir);
    EXPECT_TRUE(QFileInfo(next).isDir());
}

TEST(Paths, DataRootFollowsXdgConfigHome)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // The slash at the end is there to be dropped: applicationDataDir returns the path without it,
    // and dataRoot must not contain a double slash.
    qputenv("XDG_CONFIG_HOME", "/somewhere/config/");
    EXPECT_EQ(Paths::applicationDataDir(), QStringLiteral("/somewhere/config"));
    EXPECT_EQ(Paths::dataRoot(), QStringLiteral("/somewhere/config/Vemdo/Tabulon/"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Paths::dataRoot(), QDir::homePath() + QStringLiteral("/.config/Vemdo/Tabulon/"));
    qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_EQ(Paths::withSlash(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(Paths::withSlash(QStringLiteral("/a/")), QStringLiteral("/a/"));
    // An empty path stays empty; with a slash added it would mean the root folder.
    EXPECT_EQ(Paths::withSlash(QString()), QString());
}

namespace {
// Creating a new file also updates the modification time of its folder, which the rename test
// below has to undo. A failed open ends only this helper, not the test.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}
}

// Files copied from Windows keep the letter case they were made with; the records name them as
// the user once typed them.
TEST(Paths, AMissingNameStandsForTheOneEntryThatDiffersOnlyInCase)
{
    QTemporaryDir dir;
    const QString d = dir.path() + '/';
    ASSERT_TRUE(QDir().mkpath(d + "obrázky/Řada"));
    touch(d + "obrázky/KINO_6.JPG");
    touch(d + "obrázky/Řada/díl.png");
    touch(d + "obrázky/Dvoje.jpg");
    touch(d + "obrázky/DVOJE.jpg");
    touch(d + "obrázky/přesně.gif");
    touch(d + "obrázky/PŘESNĚ.gif");
    // Every part of a path is matched, folders included, and letters such as "Ř" and "ř" count as
    // the same. When nothing fits, or more than one entry does, the path comes back exactly as
    // asked, so the caller sees a missing file and not a wrong one.
    const struct {
        QString asked, found;
    } cases[] = {
        {d + "obrázky/KINO_6.JPG", d + "obrázky/KINO_6.JPG"},
        {d + "Obrázky/Kino_6.jpg", d + "obrázky/KINO_6.JPG"},
        {d + "OBRÁZKY/řada/DÍL.PNG", d + "obrázky/Řada/díl.png"},
        {d + "Obrázky/", d + "obrázky/"},
        {d + "Obrázky", d + "obrázky"},
        {d + "obrázky/dvoje.jpg", d + "obrázky/dvoje.jpg"},     // two match: none is taken
        {d + "obrázky/přesně.gif", d + "obrázky/přesně.gif"},   // the exact name comes first
        {d + "obrázky/Chybí.jpg", d + "obrázky/Chybí.jpg"},
        {d + "Chybí/Kino_6.jpg", d + "Chybí/Kino_6.jpg"},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Paths::matchingCase(c.asked), c.found) << c.asked.toStdString();
}

// A folder is listed once while it stays as it was, and listed again once it changes.
TEST(Paths, ARenamedEntryIsFoundUnderItsNewName)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/Obaly";
    ASSERT_TRUE(QDir().mkpath(folder));
    touch(folder + "/KINO.JPG");
    // Sets the folder's times back by an hour. The rename then gives it a clearly different time;
    // otherwise both could fall within one tick of the file system's clock and the change would go
    // unnoticed.
    const auto age = [&] {
        const struct timespec past[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), past, 0), 0);
    };
    age();
    EXPECT_EQ(Paths::matchingCase(folder + "/kino.jpg"), folder + "/KINO.JPG");
    ASSERT_TRUE(QFile::rename(folder + "/KINO.JPG", folder + "/Kino.Jpg"));
    EXPECT_EQ(Paths::matchingCase(folder + "/kino.jpg"), folder + "/Kino.Jpg");
    touch(folder + "/KINO.jpg");
    // The folder now looks older than at the last lookup, so an earlier listing may not be kept
    // just because the time has not moved forward. Kino.Jpg and KINO.jpg both match now, so the
    // name comes back as asked.
    age();
    EXPECT_EQ(Paths::matchingCase(folder + "/kino.jpg"), folder + "/kino.jpg");
}
