#include <QApplication>
#include <gtest/gtest.h>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "widgets/TaskBox.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnv::isolate();
    QApplication app(argc, argv);
    TaskBoxes::install();
    int helperExit = 0;
    if (HelperProcess::runIfAsked(argc, argv, &helperExit))
        return helperExit;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
