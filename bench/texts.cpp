// Loading a language file and reading its texts, as start-up and every Preloz do.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "texts/Texty.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = Texty::languageFilePath(QStringLiteral("czech.ini"));

    QElapsedTimer t;
    t.start();
    const int loads = 20;
    for (int i = 0; i < loads; ++i)
        Texty::NacistJazyk(path);
    std::printf("NacistJazyk(czech.ini): %.2f ms per load\n", double(t.nsecsElapsed()) / 1e6 / loads);

    const auto keys = Texty::entries();
    QList<QPair<QString, QString>> pairs;
    for (const Texty::Entry &k : keys)
        pairs.append({QString::fromLatin1(k.section).toLower(), QString::fromLatin1(k.key)});
    qsizetype total = 0;
    const int rounds = 1000;
    t.restart();
    for (int r = 0; r < rounds; ++r)
        for (const auto &p : pairs)
            total += Texty::text(p.first, p.second).size();
    const double ns = double(t.nsecsElapsed()) / (double(rounds) * double(pairs.size()));
    std::printf("text(section, key): %.0f ns per lookup (%lld characters read)\n", ns, (long long)total);
    return 0;
}
