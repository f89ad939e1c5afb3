#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/TestEnv.h"
#include "platform/IniFile.h"

// Each program starts offscreen from the build folder, shows its window and ends cleanly.
class ProgramStart : public ::testing::TestWithParam<const char *> {};

TEST_P(ProgramStart, StartsAndEndsCleanly)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TABULON_QUIT_AFTER_MS", "300");
    p.setProcessEnvironment(env);
    p.start(TestEnv::binDir() + "/" + GetParam(), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(30000)) << "did not end";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart, ::testing::Values("tabulon", "renovix"));

// A first start in a fresh home shows the wizard; the quit timer closes it, which writes
// the first settings.
TEST(FirstStart, TheWizardClosedByTheQuitTimerWritesTheFirstSettings)
{
    QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TABULON_QUIT_AFTER_MS", "300");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    p.setProcessEnvironment(env);
    p.start(TestEnv::binDir() + "/tabulon", {});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(30000)) << "did not end";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QString settings = home.filePath("config/Vemdo/Tabulon/Settings.ini");
    ASSERT_TRUE(QFile::exists(settings));
    const IniFile ini(settings);
    EXPECT_EQ(ini.ReadString("SETTINGS", "Databaze", "<none>"), QString());
    EXPECT_TRUE(ini.ValueExists("USER", "Jmeno"));   // only the wizard writes the user's data
    EXPECT_TRUE(ini.ReadString("SETTINGS", "LanguageFile", {}).endsWith(".ini"));
}
