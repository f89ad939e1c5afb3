#include "mainwindow/uMainForm.h"

TmainForm *mainForm = nullptr;

TmainForm::TmainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("Tabulon"));
    resize(1024, 700);
}

TmainForm::~TmainForm()
{
    if (mainForm == this)
        mainForm = nullptr;
}

void TmainForm::PrivestDoPopredi()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
