#include "mainwindow/StylSIkonami.h"

#include <QGuiApplication>
#include <QStyleOption>

QIcon StylSIkonami::standardIcon(StandardPixmap obrazek, const QStyleOption *volba, const QWidget *okno) const
{
    // A picture may follow the writing direction and the icon theme; nothing else it is made of
    // changes while the program runs.
    const Qt::LayoutDirection smer = volba ? volba->direction : QGuiApplication::layoutDirection();
    const QString klic = QStringLiteral("%1|%2|%3|%4")
                             .arg(int(obrazek))
                             .arg(int(smer))
                             .arg(int(QGuiApplication::layoutDirection()))
                             .arg(QIcon::themeName());
    const auto nalezena = m_ikony.constFind(klic);
    if (nalezena != m_ikony.constEnd())
        return *nalezena;
    const QIcon ikona = QProxyStyle::standardIcon(obrazek, volba, okno);
    m_ikony.insert(klic, ikona);
    return ikona;
}
