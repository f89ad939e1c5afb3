/*
 * Shows a small frameless notice over its owner and has it painted before control returns, so its
 * text can be read while the caller goes on with blocking work.
 */
#include "mainwindow/uKontrolaAktualizace.h"

#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

TFormKontrolaAktualizace::TFormKontrolaAktualizace(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormKontrolaAktualizace"));
    setModal(false);
    setFixedSize(264, 51);
    panel_message = new QLabel(this);
    panel_message->setObjectName(QStringLiteral("panel_message"));
    panel_message->setAlignment(Qt::AlignCenter);
    panel_message->setFrameShape(QFrame::Panel);
    panel_message->setFrameShadow(QFrame::Raised);
    panel_message->setWordWrap(true);
    QFont f = panel_message->font();
    f.setBold(true);
    f.setPixelSize(13);
    panel_message->setFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_message);
}

void TFormKontrolaAktualizace::Zobrazit(const QString &text)
{
    panel_message->setText(text);
    // The fixed 264 x 51 rectangle has its centre at (131, 25), so an owner centred at (700, 400)
    // puts the notice at (569, 375).
    if (QWidget *owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    show();
    repaint();
    // User input is held back, so a click cannot start another command from inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
