// Loading a language file and reading its texts, as start-up and every Preloz do.
#include <QCoreApplication>
#include <cstdio>

#include "texts/Texty.h"

#include "BenchSupport.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // NacistJazyk gets the full path, so finding the file stays outside the timed call.
    const QString path = Texty::languageFilePath(QStringLiteral("czech.ini"));
    bench::header("texts", "-");
    bench::compare("NacistJazyk(czech.ini)", 20, [&] { Texty::NacistJazyk(path); }, {});

    const auto keys = Texty::entries();
    QList<QPair<QString, QString>> pairs;
    // The pairs are converted before the timer starts, so the lookups are measured without the
    // Latin-1 decoding and lower-casing.
    for (const Texty::Entry &k : keys)
        pairs.append({QString::fromLatin1(k.section).toLower(), QString::fromLatin1(k.key)});
    // Sums over every timed run, and is printed below so that the lookups have a used result.
    qsizetype total = 0;
    const int rounds = 100;
    const QByteArray step = QByteArray::number(rounds) + " x text() of all " + QByteArray::number(pairs.size()) + " keys";
    const bench::Stats s = bench::compare(step.constData(), 5, [&] {
        for (int r = 0; r < rounds; ++r)
            for (const auto &p : pairs)
                total += Texty::text(p.first, p.second).size();
    }, {});
    // Milliseconds times 1e6 gives nanoseconds: a median of 2 ms over 100 rounds of 1000 keys is
    // 20 ns per lookup.
    std::printf("text(section, key): %.0f ns per lookup (median; %lld characters read)\n",
                s.median * 1e6 / (double(rounds) * double(pairs.size())), (long long)total);
    return 0;
}
