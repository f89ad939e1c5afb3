/*
 * Shows the progress of a long operation with a label and either a measured or an endless bar, and
 * can take a request to stop. The window never stops the work itself: the button or Escape sets
 * Zruseno, and the running work has to read that flag and end. Preloz supplies the title and
 * label, and PovolitStorno is called only for work that can be stopped.
 */
#include "mainwindow/uStatus.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "texts/Texty.h"

TFormStatus *FormStatus = nullptr;

TFormStatus::TFormStatus(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormStatus"));
    setModal(false);
    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    ProgressBarStatus = new QProgressBar(this);
    ProgressBarStatus->setObjectName(QStringLiteral("ProgressBarStatus"));
    ProgressBarStatus->setTextVisible(false);
    ProgressBarStatusMarq = new QProgressBar(this);
    ProgressBarStatusMarq->setObjectName(QStringLiteral("ProgressBarStatusMarq"));
    // Equal limits of 0 make Qt show a busy bar that moves without a value.
    ProgressBarStatusMarq->setRange(0, 0);
    ProgressBarStatusMarq->setTextVisible(false);
    ProgressBarStatusMarq->hide();
    ButtonStorno = new QPushButton(this);
    ButtonStorno->setObjectName(QStringLiteral("ButtonStorno"));
    ButtonStorno->hide();
    connect(ButtonStorno, &QPushButton::clicked, this, [this] {
        Zruseno = true;
        // One request is enough; the disabled button also shows that it was taken.
        ButtonStorno->setEnabled(false);
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelStatus);
    layout->addWidget(ProgressBarStatus);
    layout->addWidget(ProgressBarStatusMarq);
    layout->addWidget(ButtonStorno, 0, Qt::AlignRight);
    setMinimumWidth(380);
    FormCreate();
}

void TFormStatus::FormCreate()
{
    // Qt widgets are double-buffered already; the bar only needs a clean start.
    ProgressBarStatus->setRange(0, 100);
    ProgressBarStatus->setValue(0);
}

void TFormStatus::Preloz()
{
    setWindowTitle(Texty::text(u"FORMSTATUS", u"FormStatus"));
    LabelStatus->setText(Texty::text(u"FORMSTATUS", u"LabelStatus"));
}

void TFormStatus::PovolitStorno()
{
    ButtonStorno->setText(Texty::str(u"sStorno"));
    ButtonStorno->show();
}

void TFormStatus::reject()
{
    // While the stop button is shown, Escape acts as a click on it and the window stays open. Once
    // the button is disabled, further presses are swallowed.
    if (ButtonStorno->isVisible()) {
        if (ButtonStorno->isEnabled())
            ButtonStorno->click();
        return;
    }
    QDialog::reject();
}

void TFormStatus::ZobrazitMarquee(bool marquee)
{
    ProgressBarStatus->setVisible(!marquee);
    ProgressBarStatusMarq->setVisible(marquee);
}
