#include "mainwindow/Skiny.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Skiny {

QList<std::pair<QString, QString>> Soubory(const QString &slozka)
{
    QList<std::pair<QString, QString>> skiny;
    const QDir dir(slozka);
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.skn")}, QDir::Files | QDir::Hidden | QDir::System,
                                                QDir::Name | QDir::IgnoreCase))
        if (f.completeBaseName().compare(kVychozi, Qt::CaseInsensitive) != 0)
            skiny.append({f.completeBaseName(), f.absoluteFilePath()});
    return skiny;
}

QString Styl(const QString &cesta)
{
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace Skiny
