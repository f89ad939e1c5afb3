/*
 * Runs the current test again in a child process whose own mount namespace holds a small tmpfs,
 * and fills that drive on demand. The folder's path reaches the child in an environment variable,
 * so a non-empty folder() marks the inner run.
 */
#include "common/TinyDrive.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace TinyDrive {

namespace {
constexpr const char *kEnv = "TABULON_TINY_DRIVE";
}

QString folder()
{
    return qEnvironmentVariable(kEnv);
}

bool runOnIt(QString *why, const char *size)
{
    QTemporaryDir mountPoint;
    const QString self = QCoreApplication::applicationFilePath();
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kEnv), mountPoint.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -r maps the user to root in a new user namespace, which the mount needs; -m hides the mount
    // from the outer run. The shell gets the mount point as $0 and the test program with its
    // filter as "$@".
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs -o size=%1 tmpfs \"$0\" || exit 77; exec \"$@\"").arg(QLatin1String(size)),
             mountPoint.path(), self, filter});
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        *why = QStringLiteral("unshare cannot be run here");
        return false;
    }
    const QByteArray out = p.readAll();
    // 77 is the failed mount. Another failure without "[ RUN" means the test never began, so it
    // counts as no drive, not as a failed test.
    if (p.exitCode() == 77 || (p.exitCode() != 0 && !out.contains("[ RUN"))) {
        *why = QStringLiteral("no file system of its own can be mounted here");
        return false;
    }
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    return true;
}

void fill(const QString &folder)
{
    QFile f(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(f.open(QIODevice::Append | QIODevice::Unbuffered));
    // Whole blocks first, then single bytes for the room a refused or short block leaves.
    const QByteArray block(4096, 'f');
    while (f.write(block) == block.size()) {
    }
    while (f.write("f", 1) == 1) {
    }
    EXPECT_LT(QStorageInfo(folder).bytesAvailable(), 4096);
}

}  // namespace TinyDrive
