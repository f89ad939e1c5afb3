#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>

#include "common/TestEnv.h"
#include "mainwindow/CheckPrevious.h"

namespace {
// A second start of the same key in the same folder: true when it ends and the
// first was asked once to come to the front. The second start talks to the first
// over the socket; the first must be able to answer while the second waits, so
// it runs on its own thread here.
bool secondStartHandsOver(InstanceGuard &first, const QString &key, const QString &folder)
{
    QSignalSpy raised(&first, &InstanceGuard::raiseRequested);
    bool secondEnds = false;
    QThread *t = QThread::create([&] {
        InstanceGuard second(key, folder);
        secondEnds = second.anotherInstanceRuns();
    });
    t->start();
    while (!t->isFinished())
        QTest::qWait(10);
    delete t;
    return secondEnds && raised.count() == 1;
}
}

TEST(InstanceGuard, SecondGuardOfTheSameKeyRaisesTheFirst)
{
    QTemporaryDir dir;
    InstanceGuard first(QStringLiteral("/opt/a/tabulon"), dir.path());
    ASSERT_FALSE(first.anotherInstanceRuns());
    ASSERT_TRUE(first.registered());
    EXPECT_TRUE(secondStartHandsOver(first, QStringLiteral("/opt/a/tabulon"), dir.path()));
}

TEST(InstanceGuard, AFolderWithALongPathStillHandsOver)
{
    QTemporaryDir dir;
    const QString deep = dir.path() + QLatin1Char('/') + QString(70, QLatin1Char('d'));
    InstanceGuard first(QStringLiteral("/opt/a/tabulon"), deep);
    ASSERT_FALSE(first.anotherInstanceRuns());
    ASSERT_TRUE(first.registered());
    EXPECT_LE(QFile::encodeName(first.socketPath()).size(), 100);
    EXPECT_TRUE(first.lockPath().startsWith(deep));
    EXPECT_TRUE(secondStartHandsOver(first, QStringLiteral("/opt/a/tabulon"), deep));
    // Another folder of the same length gets a socket of its own.
    InstanceGuard other(QStringLiteral("/opt/a/tabulon"), dir.path() + QLatin1Char('/') + QString(70, QLatin1Char('e')));
    EXPECT_NE(other.socketPath(), first.socketPath());
}

TEST(InstanceGuard, KeysDifferByPathAndLetterCase)
{
    QTemporaryDir dir;
    InstanceGuard a(QStringLiteral("/opt/a/tabulon"), dir.path());
    InstanceGuard b(QStringLiteral("/opt/b/tabulon"), dir.path());
    InstanceGuard c(QStringLiteral("/opt/A/tabulon"), dir.path());
    EXPECT_FALSE(a.anotherInstanceRuns());
    EXPECT_FALSE(b.anotherInstanceRuns());
    EXPECT_FALSE(c.anotherInstanceRuns());
    EXPECT_NE(a.lockPath(), b.lockPath());
    EXPECT_NE(a.lockPath(), c.lockPath());
}

TEST(InstanceGuard, NextStartAfterAnOrderlyEndIsFirstAgain)
{
    QTemporaryDir dir;
    {
        InstanceGuard first(QStringLiteral("/x/tabulon"), dir.path());
        ASSERT_FALSE(first.anotherInstanceRuns());
    }
    InstanceGuard next(QStringLiteral("/x/tabulon"), dir.path());
    EXPECT_FALSE(next.anotherInstanceRuns());
    EXPECT_TRUE(next.registered());
}

// A start while the first instance is ending (its window closed) is not handed over to
// it: it waits for that instance to end and goes on as the first; an instance that does
// not end within the wait is not waited for longer.
TEST(InstanceGuard, AStartWhileTheFirstIsEndingWaitsForItAndGoesOn)
{
    for (const bool firstEnds : {true, false}) {
        SCOPED_TRACE(firstEnds);
        QTemporaryDir dir;
        const QString key = QStringLiteral("/opt/a/tabulon");
        auto first = std::make_unique<InstanceGuard>(key, dir.path());
        ASSERT_FALSE(first->anotherInstanceRuns());
        first->stopHandingOver();
        QSignalSpy raised(first.get(), &InstanceGuard::raiseRequested);
        const int wait = InstanceGuard::CekaniNaKonecMs;
        InstanceGuard::CekaniNaKonecMs = firstEnds ? 20000 : 500;
        bool secondEnds = true, secondRegistered = false;
        QThread *t = QThread::create([&] {
            InstanceGuard second(key, dir.path());
            secondEnds = second.anotherInstanceRuns();
            secondRegistered = second.registered();
        });
        t->start();
        if (firstEnds) {
            QTest::qWait(700);
            EXPECT_FALSE(t->isFinished()) << "the second start did not wait for the ending instance";
            first.reset();
        }
        while (!t->isFinished())
            QTest::qWait(10);
        delete t;
        InstanceGuard::CekaniNaKonecMs = wait;
        EXPECT_FALSE(secondEnds);
        EXPECT_EQ(raised.count(), 0);
        EXPECT_EQ(secondRegistered, firstEnds);
    }
}

namespace {
// The program under test, offscreen, with its own runtime folder so that a
// developer's running copy is never contacted.
struct Program {
    QProcess p;
    explicit Program(const QString &runtimeDir, int quitAfterMs)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtimeDir);
        if (quitAfterMs > 0)
            env.insert("TABULON_QUIT_AFTER_MS", QString::number(quitAfterMs));
        else
            env.remove("TABULON_QUIT_AFTER_MS");
        p.setProcessEnvironment(env);
        p.start(TestEnv::binDir() + "/tabulon", {});
    }
    ~Program()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

QString runtimeDir(const QTemporaryDir &dir)
{
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir.path();
}

// The lock file names its owner's process id on its first line.
bool waitForLockOwner(const QString &dir, qint64 pid)
{
    for (int i = 0; i < 300; ++i) {
        const QStringList locks = QDir(dir).entryList({"tabulon-*.lock"}, QDir::Files);
        if (!locks.isEmpty()) {
            QFile f(dir + '/' + locks.first());
            if (f.open(QIODevice::ReadOnly) && f.readLine().trimmed().toLongLong() == pid)
                return true;
        }
        QTest::qWait(50);
    }
    return false;
}

// Started without a quit timer, a start that hands over ends by itself and one
// that became the first instance keeps running.
void expectHandsOverTo(Program &first, const QString &dir)
{
    Program second(dir, 0);
    ASSERT_TRUE(second.p.waitForFinished(30000)) << "the second start kept running";
    EXPECT_EQ(second.p.exitCode(), 0);
    EXPECT_EQ(first.p.state(), QProcess::Running);
}
}

TEST(ProgramInstance, SecondStartHandsOverAndEnds)
{
    QTemporaryDir rt;
    const QString dir = runtimeDir(rt);
    Program first(dir, 0);
    ASSERT_TRUE(first.p.waitForStarted(10000));
    ASSERT_TRUE(waitForLockOwner(dir, first.p.processId()));
    expectHandsOverTo(first, dir);
}

TEST(ProgramInstance, KilledInstanceDoesNotBlockTheNextStart)
{
    QTemporaryDir rt;
    const QString dir = runtimeDir(rt);
    {
        Program killed(dir, 0);
        ASSERT_TRUE(killed.p.waitForStarted(10000));
        ASSERT_TRUE(waitForLockOwner(dir, killed.p.processId()));
        ::kill(killed.p.processId(), SIGKILL);
        ASSERT_TRUE(killed.p.waitForFinished(10000));
    }
    Program next(dir, 0);
    ASSERT_TRUE(next.p.waitForStarted(10000));
    ASSERT_TRUE(waitForLockOwner(dir, next.p.processId())) << "the next start did not take over the lock";
    expectHandsOverTo(next, dir);
}
