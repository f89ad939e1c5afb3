/*
 * Lists the skin files of a folder, reads one as a style sheet and translates stored skin names to
 * the present ones.
 */
#include "mainwindow/Skiny.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Skiny {

QList<std::pair<QString, QString>> Soubory(const QString &slozka)
{
    QList<std::pair<QString, QString>> skiny;
    const QDir dir(slozka);
    // completeBaseName drops just the last suffix, so "Dark.v2.skn" is listed as "Dark.v2". A file
    // named like the default skin is left out in any letter case.
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.skn")}, QDir::Files | QDir::Hidden | QDir::System,
                                                QDir::Name | QDir::IgnoreCase))
        if (f.completeBaseName().compare(kVychozi, Qt::CaseInsensitive) != 0)
            skiny.append({f.completeBaseName(), f.absoluteFilePath()});
    return skiny;
}

QString NovyNazev(const QString &jmeno)
{
    // names the three light-to-dark skins carried in earlier versions' settings files
    static const std::pair<const char *, const char *> prejmenovane[] = {
        {"Office 2013 White", "Paper"}, {"Office 2013 Light Gray", "Mist"}, {"Office 2013 Dark Gray", "Graphite"}};
    // The comparison is exact: "office 2013 white" comes back unchanged.
    for (const auto &[stary, novy] : prejmenovane)
        if (jmeno == QLatin1String(stary))
            return QLatin1String(novy);
    return jmeno;
}

QString Styl(const QString &cesta)
{
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace Skiny
