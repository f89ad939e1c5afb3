#include <QApplication>
#include <QTimer>

#include "mainwindow/uMainForm.h"
#include "platform/Paths.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Tabulon"));
    app.setOrganizationName(QStringLiteral("Vemdo"));
    app.setApplicationVersion(QStringLiteral(TABULON_VERSION));

    TmainForm form;
    mainForm = &form;
    form.show();

    // Lets the smoke test (and scripts) end the program after start-up.
    const int quitAfter = qEnvironmentVariableIntValue("TABULON_QUIT_AFTER_MS");
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter, &form, &QWidget::close);

    const int rc = app.exec();
    Paths::removePrivateTempDir();
    return rc;
}
