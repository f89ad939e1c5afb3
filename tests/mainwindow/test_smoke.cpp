#include <QProcess>
#include <gtest/gtest.h>

#include "common/TestEnv.h"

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
