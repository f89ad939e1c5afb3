#include "mainwindow/uStatus.h"

#include <QLabel>
#include <QProgressBar>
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
    ProgressBarStatusMarq->setRange(0, 0);
    ProgressBarStatusMarq->setTextVisible(false);
    ProgressBarStatusMarq->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelStatus);
    layout->addWidget(ProgressBarStatus);
    layout->addWidget(ProgressBarStatusMarq);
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

void TFormStatus::ZobrazitMarquee(bool marquee)
{
    ProgressBarStatus->setVisible(!marquee);
    ProgressBarStatusMarq->setVisible(marquee);
}
