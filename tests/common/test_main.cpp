#include <QApplication>
#include <gtest/gtest.h>

#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "mainwindow/WebPanes.h"
#include "settings/uWizard.h"
#include "widgets/TaskBox.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestEnv::isolate();
    // Started as the program starts, so the web tests run the engine as it does.
    NastavitWebEngine();
    QApplication app(argc, argv);
    TaskBoxes::install();
    // A main window started without a settings file runs the first-run wizard. Unless a test
    // drives it, it is closed unseen: nothing is written and the start reads the defaults.
    WizardTest::setHook([](TFormWizard &) { return int(QDialog::Rejected); });
    int helperExit = 0;
    if (HelperProcess::runIfAsked(argc, argv, &helperExit))
        return helperExit;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
