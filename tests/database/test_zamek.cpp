#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "database/ZamekKatalogu.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Whether some process holds an flock on the file.
bool drziNekdo(const QString &cesta)
{
    const int fd = ::open(QFile::encodeName(cesta).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool volno = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !volno;
}

// Another process that holds the lock file the way a running program does.
struct CiziProces {
    QProcess p;
    explicit CiziProces(const QString &zamek)
    {
        p.start("/bin/sh", {"-c", "printf '%s\\ntabulon\\n%s\\n' $$ \"$(hostname)\" > \"$1\"; exec flock -o \"$1\" sleep 60",
                            "sh", zamek});
        for (int i = 0; i < 500 && !drziNekdo(zamek); ++i)
            QThread::msleep(10);
    }
    ~CiziProces()
    {
        p.kill();
        p.waitForFinished();
    }
};

QString obsah(const QString &cesta)
{
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(ZamekKatalogu, LockFileSitsBesideTheCatalogue)
{
    EXPECT_EQ(ZamekKatalogu::CestaZamku("/data/Filmy.mdb"), "/data/Filmy.ldb");
    EXPECT_EQ(ZamekKatalogu::CestaZamku("/data/moje.filmy.mdb"), "/data/moje.filmy.ldb");
}

TEST(ZamekKatalogu, HeldWhileOpenAndGoneAfter)
{
    QTemporaryDir dir;
    const QString katalog = dir.filePath("Filmy.mdb");
    const QString ldb = dir.filePath("Filmy.ldb");
    ZamekKatalogu zamek;
    ASSERT_TRUE(zamek.Zamknout(katalog));
    EXPECT_TRUE(zamek.Drzi());
    EXPECT_TRUE(QFileInfo::exists(ldb));
    // Taking the same catalogue again keeps the lock.
    EXPECT_TRUE(zamek.Zamknout(katalog));

    // A second owner is refused and told who holds it.
    ZamekKatalogu druhy;
    QString kdo;
    EXPECT_FALSE(druhy.Zamknout(katalog, &kdo));
    EXPECT_TRUE(kdo.contains(QString::number(QCoreApplication::applicationPid()))) << kdo.toStdString();
    EXPECT_TRUE(ZamekKatalogu::JeZamcenJinde(katalog));

    zamek.Uvolnit();
    EXPECT_FALSE(QFileInfo::exists(ldb));
    EXPECT_FALSE(ZamekKatalogu::JeZamcenJinde(katalog));
    EXPECT_TRUE(druhy.Zamknout(katalog));
}

TEST(ZamekKatalogu, LockingAnotherCatalogueReleasesTheFirst)
{
    QTemporaryDir dir;
    ZamekKatalogu zamek;
    ASSERT_TRUE(zamek.Zamknout(dir.filePath("A.mdb")));
    ASSERT_TRUE(zamek.Zamknout(dir.filePath("B.mdb")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("A.ldb")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("B.ldb")));
}

TEST(ZamekKatalogu, LiveOtherProcessBlocksUntilItEnds)
{
    QTemporaryDir dir;
    const QString katalog = dir.filePath("Filmy.mdb");
    auto jiny = std::make_unique<CiziProces>(dir.filePath("Filmy.ldb"));
    ASSERT_TRUE(drziNekdo(dir.filePath("Filmy.ldb")));

    ZamekKatalogu zamek;
    QString kdo;
    EXPECT_FALSE(zamek.Zamknout(katalog, &kdo));
    EXPECT_TRUE(kdo.contains(QString::number(jiny->p.processId()))) << kdo.toStdString();
    EXPECT_TRUE(ZamekKatalogu::JeZamcenJinde(katalog));

    jiny.reset();   // the other program ends (killed: it never removed its lock file)
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Filmy.ldb")));
    QString drzitel;
    bool zamceno = true;
    for (int i = 0; i < 100 && zamceno; ++i, QThread::msleep(i ? 20 : 0))
        zamceno = ZamekKatalogu::JeZamcenJinde(katalog, &drzitel);
    EXPECT_FALSE(zamceno) << drzitel.toStdString() << " / " << obsah(dir.filePath("Filmy.ldb")).toStdString();
    EXPECT_TRUE(zamek.Zamknout(katalog));
}

TEST(ZamekKatalogu, LockOfAnEndedProcessIsTakenOver)
{
    QTemporaryDir dir;
    QProcess konec;
    konec.start("/bin/true");
    ASSERT_TRUE(konec.waitForStarted());
    const qint64 pid = konec.processId();
    ASSERT_TRUE(konec.waitForFinished());
    QFile f(dir.filePath("Filmy.ldb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::number(pid) + "\ntabulon\n" + QHostInfo::localHostName().toUtf8() + "\n");
    f.close();

    ZamekKatalogu zamek;
    EXPECT_TRUE(zamek.Zamknout(dir.filePath("Filmy.mdb")));
    EXPECT_TRUE(zamek.Drzi());
}
