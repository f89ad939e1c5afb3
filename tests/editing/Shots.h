#pragma once
// Pictures of windows for looking at them: written only when TABULON_SHOTS names a folder.
#include <QDir>
#include <QPixmap>
#include <QWidget>

inline void saveShot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("TABULON_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}
