/*
 * Starts the application, shows its one form and runs the event loop.
 */
#include <QApplication>
#include <QTimer>

#include "repairtool/Unit1.h"
#include "platform/DateHelper.h"
#include "widgets/TaskBox.h"

int main(int argc, char *argv[])
{
    DateHelper::CasovaZonaJednou();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Renovix"));
    app.setApplicationVersion(QStringLiteral(RENOVIX_VERSION));
    TaskBoxes::install();
    TForm1 form;
    form.show();
    // An unset or non-numeric variable reads as 0, so the timed close is skipped.
    const int quitAfter = qEnvironmentVariableIntValue("TABULON_QUIT_AFTER_MS");
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter, &form, &QWidget::close);
    return app.exec();
}
