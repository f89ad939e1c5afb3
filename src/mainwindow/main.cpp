#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <unistd.h>

#include "database/uDM.h"
#include "databasewindows/ConversionProgressWindow.h"
#include "mainwindow/CheckPrevious.h"
#include "mainwindow/PrekladQt.h"
#include "mainwindow/StylSIkonami.h"
#include "mainwindow/WebPanes.h"
#include "mainwindow/uMainForm.h"
#include "platform/Paths.h"
#include "platform/ProcessSetup.h"
#include "widgets/TaskBox.h"

namespace {
// TABULON_QUIT_AFTER_MS lets the smoke test (and scripts) end the program after
// start-up, also while a question is open: every modal dialog is closed as if
// cancelled, then the main window, until the program ends.
void armQuitTimer()
{
    const int quitAfter = qEnvironmentVariableIntValue("TABULON_QUIT_AFTER_MS");
    if (quitAfter <= 0)
        return;
    auto *timer = new QTimer(qApp);
    timer->setInterval(quitAfter);
    QObject::connect(timer, &QTimer::timeout, qApp, [] {
        while (QWidget *modal = QApplication::activeModalWidget()) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
        if (mainForm && mainForm->isVisible())
            mainForm->close();
        else if (!QApplication::activeModalWidget())
            QCoreApplication::quit();
    });
    timer->start();
}
}

int main(int argc, char *argv[])
{
    ProcessSetup::asTheProgram();
    PripravitWebEngine(geteuid());
    NastavitWebEngine();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tabulon"));
    app.setOrganizationName(QStringLiteral("Vemdo"));
    app.setApplicationVersion(QStringLiteral(TABULON_VERSION));
    QApplication::setStyle(new StylSIkonami);
    DoplnitPrekladQt();
    TaskBoxes::install();

    InstanceGuard *guard = nullptr;
    if (KontrolaPredchoziInstance(guard))
        return 0;

    armQuitTimer();
    int rc = 0;
    {
        TDM dm;
        DM = &dm;
        // What the first screen does not show is built after its first paint.
        TmainForm form(nullptr, TmainForm::Stavba::PoVykresleni);
        mainForm = &form;
        ConversionProgressWindow::install(&form);
        SpojitKonecSOknem(form, guard);
        form.FormCreate();
        form.showMaximized();
        rc = app.exec();
        CatalogueConversion::ProgressWindow = nullptr;
        mainForm = nullptr;
        DM = nullptr;
    }
    Paths::removePrivateTempDir();
    return rc;
}
