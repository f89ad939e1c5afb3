/*
 * Installs the build into a temporary prefix and tries out both programs from there. For each one
 * the data folders are looked up next to the real executable, then the program is started without
 * a display and must end by itself with exit code 0.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/TestEnv.h"

// An install (cmake --install into a fresh prefix) gives programs that start from
// the prefix's bin/ and have the program folder beside their real executable.
TEST(Install, ProgramsStartFromAnInstallAndFindTheProgramFolder)
{
    const QString cmake = QStandardPaths::findExecutable(QStringLiteral("cmake"));
    ASSERT_FALSE(cmake.isEmpty()) << "cmake not found";
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());

    QProcess install;
    // cmake wants the build folder here, which is taken to be the parent of binDir().
    install.start(cmake, {QStringLiteral("--install"), QDir(TestEnv::binDir()).absoluteFilePath(QStringLiteral("..")),
                          QStringLiteral("--prefix"), prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();

    for (const char *name : {"tabulon", "renovix"}) {
        const QString launcher = prefix.filePath(QStringLiteral("bin/") + name);
        ASSERT_TRUE(QFileInfo(launcher).isExecutable()) << name;
        // canonicalFilePath follows links, so when bin/ holds only a link, this is still the
        // folder of the real executable.
        const QDir programDir = QFileInfo(QFileInfo(launcher).canonicalFilePath()).dir();
        for (const char *folder : {"Languages", "Html/movie", "Html/book", "Img", "Report/movie",
                                   "Report/book", "Report/rent", "Import", "Skins"})
            EXPECT_TRUE(programDir.exists(QString::fromLatin1(folder))) << name << " " << folder;
        EXPECT_FALSE(programDir.exists(QStringLiteral("Img/.gitkeep")));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Nothing here closes the program, so this setting has to make it quit, well within the 30
        // seconds allowed below.
        env.insert(QStringLiteral("TABULON_QUIT_AFTER_MS"), QStringLiteral("300"));
        p.setProcessEnvironment(env);
        p.start(launcher, {});
        ASSERT_TRUE(p.waitForStarted(10000)) << name;
        ASSERT_TRUE(p.waitForFinished(30000)) << name << " did not end";
        // The exit code means something only after a normal exit, so a crash is checked for
        // separately.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << name;
        EXPECT_EQ(p.exitCode(), 0) << name << p.readAllStandardError().constData();
    }
}

