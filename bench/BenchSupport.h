#pragma once
// What the catalogue benchmarks share: their command line, memory figures, the
// clock in milliseconds and the synthetic cover pictures.
#include "database/IHlavniOkno.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <vector>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace bench {

struct Options {
    int films = 100000;
    QString file;
    bool keep = false;
    int rounds = 5;      // --rounds N, at least minRounds
    int minRounds = 1;
};

// The catalogue a run works on: the --file given (an existing file is only opened) or a new
// one in a temporary folder.
struct CatalogueFile {
    QTemporaryDir tmp;
    QString path;
    bool reuse;
    explicit CatalogueFile(const QString &given)
        : path(given), reuse(!given.isEmpty() && QFile::exists(given))
    {
        if (path.isEmpty())
            path = tmp.filePath(QStringLiteral("Filmy.mdb"));
    }
};

// A benchmark's own "NAME VALUE" option, taken out of args before parseOptions sees them;
// `fallback` when it is not given.
inline QString takeOption(QStringList &args, const QString &name, const QString &fallback = {})
{
    const qsizetype at = args.indexOf(name);
    if (at <= 0 || at + 1 >= args.size())
        return fallback;
    const QString value = args[at + 1];
    args.remove(at, 2);
    return value;
}

// --films N, --file PATH, --keep and --rounds N; anything else prints the usage and gives false.
inline bool parseOptions(const QStringList &args, const char *program, Options &options)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--films") && i + 1 < args.size())
            options.films = args[++i].toInt();
        else if (args[i] == QLatin1String("--file") && i + 1 < args.size())
            options.file = args[++i];
        else if (args[i] == QLatin1String("--keep"))
            options.keep = true;
        else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size())
            options.rounds = std::max(options.minRounds, args[++i].toInt());
        else {
            std::fprintf(stderr, "usage: %s [--films N] [--file PATH] [--keep] [--rounds N]\n", program);
            return false;
        }
    }
    return true;
}

// One figure of /proc/self/status in KB, -1 when it is not there.
inline long statusKb(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string prefix(key);
    while (std::getline(f, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

inline long peakRssKb() { return statusKb("VmHWM:"); }
inline long rssKb() { return statusKb("VmRSS:"); }

// The peak figure starts again from the present size.
inline void resetPeakRss()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

inline double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// Noise over gradients, so that it compresses about as a photograph does.
// `g.num(lo, hi)` draws a whole number.
template <class Gen>
QImage noisePicture(Gen &g)
{
    const int w = g.num(150, 260), h = g.num(200, 340);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = g.num(0, 60);
            img.setPixel(x, y, qRgb((x * 3 + n) & 255, (y * 2 + n) & 255, ((x + y) + n * 2) & 255));
        }
    return img;
}

// Cover pictures of 10-40 KB: JPEG data outside that range is drawn again.
inline bool coverSize(qsizetype jpegBytes) { return jpegBytes >= 10 * 1024 && jpegBytes <= 40 * 1024; }

// `count` stored cover values; `store` turns a picture into one, or into nothing
// when its JPEG data is not of cover size.
template <class Gen, class Store>
QList<QByteArray> makeCovers(Gen &g, int count, Store store)
{
    QList<QByteArray> out;
    while (out.size() < count) {
        const QByteArray value = store(noisePicture(g));
        if (!value.isEmpty())
            out << value;
    }
    return out;
}

// The main window as the data layer sees it: the films list shown, nothing drawn.
class FilmsShown : public IHlavniOkno {
public:
    int UpozornitNaZalohuStarsi() const override { return 30; }
    bool ZobrazitPanelStatistiky() const override { return false; }
    QString UniverzalniObal() const override { return {}; }
    void NastavitDatumSouboru(const QString &) override {}
    void NastavitPosledniZalohu(const QString &, bool) override {}
    QString Poznamky() const override { return {}; }
    void NastavitPoznamky(const QString &) override {}
    void NastavitPujcenoPolozek(const QString &) override {}
    void NastavitNazevDatabaze(const QString &) override {}
    void NastavitStavDatabaze(const QString &) override {}
    void SpustitStatistiku() override {}
    void VymazatStatistiku() override {}
    void ObnovitZobrazeneMiniatury(bool) override {}
    bool JeZalozkaZobrazena(Zalozka z) const override { return z == Zalozka::Filmy || z == Zalozka::Databaze; }
    void NastavitNavigaci(bool, bool, bool, bool) override {}
    void NastavitPocetZaznamu(int) override {}
    void Navigovat(Prohlizec, const QString &) override {}
    void VytvoritNahled(bool) override {}
    void VyprazdnitNahled(bool) override {}
    void ZobrazitNahled(bool, const QVariantList &) override {}
};

// ---- timing: both sides alternate, who goes first alternates too ------------

struct Stats {
    double median, min;
};
inline Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front()};
}

// Processor time of the whole process (every thread) and of the child processes it has
// waited for (a plain tool, a reader process), in milliseconds.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto msOf = [](const timeval &v) { return double(v.tv_sec) * 1e3 + double(v.tv_usec) / 1e3; };
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6 + msOf(children.ru_utime) + msOf(children.ru_stime);
}

// The columns `row` prints: the wall time of each side, their ratio, then the processor time of
// each side (medians) and its ratio.
inline void header(const char *ours = "program", const char *plain = "sqlite3")
{
    std::printf("%-34s %9s %9s %9s %9s %7s %9s %9s %7s\n", "step (ms)", ours, "min", plain, "min", "ratio", "cpu", "cpu base",
                "ratio");
}

inline void row(const char *step, const std::vector<double> &ours, const std::vector<double> &plain,
                const std::vector<double> &oursCpu = {}, const std::vector<double> &plainCpu = {})
{
    const Stats a = stats(ours);
    if (plain.empty()) {
        std::printf("%-34s %9.1f %9.1f %9s %9s %7s", step, a.median, a.min, "-", "-", "-");
        if (!oursCpu.empty())
            std::printf(" %9.1f %9s %7s", stats(oursCpu).median, "-", "-");
        std::printf("\n");
        return;
    }
    const Stats b = stats(plain);
    std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %6.2fx", step, a.median, a.min, b.median, b.min, a.median / b.median);
    if (!oursCpu.empty() && !plainCpu.empty()) {
        const double ca = stats(oursCpu).median, cb = stats(plainCpu).median;
        std::printf(" %9.1f %9.1f %6.2fx", ca, cb, cb > 0 ? ca / cb : 0.0);
    }
    std::printf("\n");
}

// Wall and processor time of one measured stretch, from its construction or restart().
struct Watch {
    QElapsedTimer t;
    double cpu0 = 0;
    Watch() { restart(); }
    void restart()
    {
        cpu0 = cpuMs();
        t.start();
    }
    double wall() const { return ms(t); }
    double cpu() const { return cpuMs() - cpu0; }
};

// One untimed warm-up run of each side, then `rounds` alternating runs of both sides (who goes
// first alternates too); `prepare` (untimed) runs before each. A round may hold `repeat` runs of
// each side, alternated run by run, so that both sides meet the same load of the machine: its
// time is their sum. Prints wall and processor time; gives our side's wall time.
inline Stats compare(const char *step, int rounds, const std::function<void()> &ours, const std::function<void()> &plain,
             const std::function<void()> &prepare = {}, int repeat = 1)
{
    std::vector<double> a, b, ca, cb;
    for (const auto *side : {&ours, &plain}) {
        if (!*side)
            continue;
        if (prepare)
            prepare();
        (*side)();
    }
    for (int r = 0; r < rounds; ++r) {
        double wall[2] = {0, 0}, cpu[2] = {0, 0};
        for (int i = 0; i < repeat; ++i)
            for (int side = 0; side < 2; ++side) {
                const bool oursNow = (side == 0) == ((r + i) % 2 == 0);
                if (!oursNow && !plain)
                    continue;
                if (prepare)
                    prepare();
                const double c0 = cpuMs();
                QElapsedTimer t;
                t.start();
                (oursNow ? ours : plain)();
                wall[oursNow ? 0 : 1] += ms(t);
                cpu[oursNow ? 0 : 1] += cpuMs() - c0;
            }
        a.push_back(wall[0]);
        ca.push_back(cpu[0]);
        if (plain) {
            b.push_back(wall[1]);
            cb.push_back(cpu[1]);
        }
    }
    row(step, a, b, ca, cb);
    return stats(a);
}

} // namespace bench
