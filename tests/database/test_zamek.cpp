/*
 * Checks that one owner at a time can hold a catalogue, through a lock file beside it that names
 * the holder. Owners are tried inside this process and in separate ones: a shell command that
 * imitates the lock file, and helper programs registered here that use the real lock class. Tests
 * with another process first wait until it holds the lock, then try to take it, and then end that
 * process to see the lock become free.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "database/ZamekKatalogu.h"
#include "platform/db/Compaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Whether some process holds an flock on the file.
bool drziNekdo(const QString &cesta)
{
    // Opening without O_CREAT never makes the file, so a missing lock file counts as free.
    const int fd = ::open(QFile::encodeName(cesta).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    // An flock belongs to the open file description, so this fresh descriptor conflicts even with
    // a lock held by the same process. LOCK_NB makes the probe return at once, and closing the
    // descriptor drops the lock if the probe got it.
    const bool volno = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !volno;
}

// Another process that holds the lock file the way a running program does.
struct CiziProces {
    QProcess p;
    explicit CiziProces(const QString &zamek)
    {
        // The shell writes its own process number, and exec keeps that number for flock, so the
        // file names the process that holds the lock. With -o the sleep child does not inherit the
        // descriptor; otherwise killing flock would leave the lock held by sleep.
        p.start("/bin/sh", {"-c", "printf '%s\\ntabulon\\n%s\\n' $$ \"$(hostname)\" > \"$1\"; exec flock -o \"$1\" sleep 60",
                            "sh", zamek});
        // A started process may not have the lock yet, so this waits up to 500 times 10 ms, about
        // 5 seconds. It can run out, so the caller has to check the lock itself.
        for (int i = 0; i < 500 && !drziNekdo(zamek); ++i)
            QThread::msleep(10);
    }
    ~CiziProces()
    {
        // The kill gives the process no chance to tidy up, so its lock file stays. Waiting
        // afterwards makes sure it has ended before the destructor returns.
        p.kill();
        p.waitForFinished();
    }
};

QString obsah(const QString &cesta)
{
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A second program: holds the catalogue open (its lock) until told to end.
const HelperProcess::Register drziKatalog("hold-catalogue", [](const QStringList &args) {
    ZamekKatalogu zamek;
    QString kdo;
    // The condition is evaluated before either branch, so kdo is already filled in when the
    // refusal is put together. The object lives until the return, which keeps the lock held during
    // the wait.
    HelperProcess::say(zamek.Zamknout(args.value(0), &kdo) ? "ready" : "refused " + kdo.toUtf8());
    HelperProcess::waitForEnd();
    return 0;
});

// A second program taking and releasing the lock again and again until it is killed.
const HelperProcess::Register zamykaDokola("lock-loop", [](const QStringList &args) {
    HelperProcess::say("ready");
    for (;;) {
        // Declared inside the loop so that each turn ends with the object destroyed and the next
        // starts with a new one. A refusal ends the program with 1.
        ZamekKatalogu zamek;
        if (!zamek.Zamknout(args.value(0)))
            return 1;
    }
});

// Returns void because ASSERT_TRUE needs that; a failure leaves just this helper and the calling
// test goes on. Existing content is replaced, and the file is closed when f goes out of scope.
void vytvorit(const QString &cesta, const QByteArray &obsah = "catalogue")
{
    QFile f(cesta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(obsah);
}

}  // namespace

TEST(ZamekKatalogu, LockFileSitsBesideTheCatalogue)
{
    EXPECT_EQ(ZamekKatalogu::CestaZamku("/data/Filmy.mdb"), "/data/Filmy.ldb");
    // Only the last extension is exchanged; earlier dots belong to the name.
    EXPECT_EQ(ZamekKatalogu::CestaZamku("/data/moje.filmy.mdb"), "/data/moje.filmy.ldb");
}

TEST(ZamekKatalogu, HeldWhileOpenAndGoneAfter)
{
    QTemporaryDir dir;
    const QString katalog = dir.filePath("Filmy.mdb");
    const QString ldb = dir.filePath("Filmy.ldb");
    ZamekKatalogu zamek;
    // No catalogue file was made here, so taking the lock must work from the path alone.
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
    // The holder is another object in this same process, and that counts as locked elsewhere too.
    EXPECT_TRUE(ZamekKatalogu::JeZamcenJinde(katalog));

    zamek.Uvolnit();
    EXPECT_FALSE(QFileInfo::exists(ldb));
    EXPECT_FALSE(ZamekKatalogu::JeZamcenJinde(katalog));
    // A refused owner stays usable and can take the lock once it is free.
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
    // Held by pointer so that the process can be ended in the middle of the test.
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
    // Asks up to 100 times with 20 ms between, about 2 seconds, because the lock may not show as
    // free at the very moment the holder is killed.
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
    // Read while the process is still known to QProcess, which reports 0 once no program is
    // running.
    const qint64 pid = konec.processId();
    ASSERT_TRUE(konec.waitForFinished());
    QFile f(dir.filePath("Filmy.ldb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The same three lines as a living holder writes: process number, program and host. Nobody
    // holds an flock on the file, so what it says must not block.
    f.write(QByteArray::number(pid) + "\ntabulon\n" + QHostInfo::localHostName().toUtf8() + "\n");
    f.close();

    ZamekKatalogu zamek;
    EXPECT_TRUE(zamek.Zamknout(dir.filePath("Filmy.mdb")));
    EXPECT_TRUE(zamek.Drzi());
}

TEST(ZamekKatalogu, AnotherProcessIsRefusedUnderEveryNameOfTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("jinde")));
    const QString katalog = dir.filePath("Filmy.mdb");
    // The catalogue has to exist first, since a hard link can only be made to an existing file.
    vytvorit(katalog);
    const QString odkaz = dir.filePath("jinde/Odkaz.mdb");
    const QString tvrdy = dir.filePath("jinde/Tvrdy.mdb");
    ASSERT_TRUE(QFile::link(katalog, odkaz));
    ASSERT_EQ(::link(QFile::encodeName(katalog).constData(), QFile::encodeName(tvrdy).constData()), 0);
    const QString odkazSlozky = dir.filePath("slozka");
    ASSERT_TRUE(QFile::link(dir.path(), odkazSlozky));

    // Symbolic links to the file or its folder are resolved first, so the lock file sits beside
    // the real catalogue and not at jinde/Odkaz.ldb.
    EXPECT_EQ(ZamekKatalogu::CestaZamku(odkaz), dir.filePath("Filmy.ldb"));
    EXPECT_EQ(ZamekKatalogu::CestaZamku(odkazSlozky + "/Filmy.mdb"), dir.filePath("Filmy.ldb"));

    // Whichever name the holder used, every other name meets its lock.
    for (const QString &drzeny : {katalog, odkaz, tvrdy}) {
        HelperProcess::Running jiny("hold-catalogue", {drzeny});
        // Waiting for this line makes sure the lock is taken before the attempts below.
        ASSERT_EQ(jiny.firstLine(), "ready") << drzeny.toStdString();
        for (const QString &jmeno : {katalog, odkaz, tvrdy, odkazSlozky + "/Filmy.mdb"}) {
            ZamekKatalogu zamek;
            QString kdo;
            EXPECT_FALSE(zamek.Zamknout(jmeno, &kdo)) << drzeny.toStdString() << " / " << jmeno.toStdString();
            EXPECT_TRUE(kdo.contains(QString::number(jiny.pid()))) << kdo.toStdString();
            EXPECT_TRUE(ZamekKatalogu::JeZamcenJinde(jmeno)) << jmeno.toStdString();
        }
        // The holder must have ended before the lock is tried again, here under the hard link
        // whichever name was held.
        EXPECT_EQ(jiny.finish(), 0);
        ZamekKatalogu zamek;
        EXPECT_TRUE(zamek.Zamknout(tvrdy));
    }

    // Held here under one name, a second owner here is refused under another.
    ZamekKatalogu prvni, druhy;
    ASSERT_TRUE(prvni.Zamknout(tvrdy));
    EXPECT_FALSE(druhy.Zamknout(katalog));
    // The check in the db layer has to agree with the lock class, also when asked under a third
    // name.
    EXPECT_TRUE(db::catalogueLockedElsewhere(odkaz));
    prvni.Uvolnit();
    EXPECT_FALSE(db::catalogueLockedElsewhere(odkaz));
    EXPECT_TRUE(druhy.Zamknout(odkaz));
}

// A program killed while writing its lock file leaves it naming nobody: the next start takes it.
TEST(ZamekKatalogu, ALockFileNamingNoHolderIsTakenAtOnce)
{
    QTemporaryDir dir;
    const QString katalog = dir.filePath("Filmy.mdb");
    // An empty file, a process number without program or host, and blank lines: each is what an
    // interrupted write could leave.
    for (const QByteArray &left : {QByteArray(), QByteArray("4242"), QByteArray("\n\n")}) {
        vytvorit(dir.filePath("Filmy.ldb"), left);
        EXPECT_FALSE(ZamekKatalogu::JeZamcenJinde(katalog)) << left.toStdString();
        // Written again so that the attempt meets the same leftover, whatever the query above did
        // to the file.
        vytvorit(dir.filePath("Filmy.ldb"), left);
        ZamekKatalogu zamek;
        QString kdo;
        EXPECT_TRUE(zamek.Zamknout(katalog, &kdo)) << left.toStdString() << ": " << kdo.toStdString();
    }
}

TEST(ZamekKatalogu, AProgramKilledWhileTakingTheLockLeavesItFree)
{
    QTemporaryDir dir;
    const QString katalog = dir.filePath("Filmy.mdb");
    vytvorit(katalog);
    // Plays the next start after a kill: an empty string means the lock was taken, otherwise the
    // text gives the reported holder and the lock file's content. The local lock object goes away
    // on return, so a later trial is not blocked by it.
    const auto next = [&]() -> QString {
        ZamekKatalogu zamek;
        QString kdo;
        if (zamek.Zamknout(katalog, &kdo))
            return {};
        return kdo + " / " + obsah(dir.filePath("Filmy.ldb"));
    };
    EXPECT_EQ(HelperProcess::killAtRandom("lock-loop", TestEnv::killTrials(), [&](int) { return QStringList{katalog}; },
                                          5, 100, next),
              0);
}
