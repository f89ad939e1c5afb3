// The start as the user waits for it: the real program run from exec until the films grid's
// first rows are on the screen, for 10 films, 100,000 films with covers and 1,000,000 films.
//
//   bench_start [--films N] [--rounds N] [--program PATH] [--file PATH] [--keep]
//
// Ours: the program binary with a user whose settings open the catalogue, under
// TABULON_EXIT_AFTER_FIRST_PAINT: once the screen, read back from the X server, holds the rows
// the grid painted, it prints its processor time and peak memory, then closes and prints the
// peak of its whole run. Baseline: the sqlite3 shell on the same file reading the sorted keys of the films
// list (by title, as the program sorts by default, under the file's own collation) and the first
// 40 rows of that order. Both sides alternate over the rounds after one warm-up run each; the
// processor time of the shell is that of the whole process.
//
// The program runs on a display, as the user sees it: the one in DISPLAY, else an X server
// started for the run when Xvfb is installed (bench/packages.txt) with the first window manager
// installed on it (its window maximised, as the program shows it), else the offscreen platform
// (where the first paint is all there is to time).
// A QT_QPA_PLATFORM given in the environment is kept. The first line says which it measured.
#include "CatalogueFill.h"
#include "database/uDM.h"
#include "common/OwnDisplay.h"
#include "common/ProgramWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {

struct Side {
    std::vector<double> wall, cpu, peakKb, runPeakKb;
    int offScreen = 0;   // rounds whose rows never reached the screen (the program gave up)
};

double childrenCpuMs()
{
    rusage use{};
    getrusage(RUSAGE_CHILDREN, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

// The program from exec to its first-paint line; false when it never painted.
bool runProgram(const QString &program, const QProcessEnvironment &env, Side &out)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    QByteArray seen;
    while (!seen.contains('\n')) {
        if (!p.waitForReadyRead(60000)) {
            std::fprintf(stderr, "the program ended or hung before its first paint\n");
            p.kill();
            p.waitForFinished();
            return false;
        }
        seen += p.readAllStandardOutput();
    }
    const double wall = bench::ms(t);
    static const QRegularExpression figures(QStringLiteral("first-paint cpu-ms=(\\d+) peak-kb=(\\d+)(?: on-screen=(\\d))?"));
    static const QRegularExpression quit(QStringLiteral("quit cpu-ms=\\d+ peak-kb=(\\d+)"));
    const QRegularExpressionMatch m = figures.match(QString::fromLatin1(seen));
    p.waitForFinished(120000);
    const QRegularExpressionMatch q = quit.match(QString::fromLatin1(seen + p.readAllStandardOutput()));
    if (!m.hasMatch())
        return false;
    out.wall.push_back(wall);
    out.cpu.push_back(m.captured(1).toDouble());
    out.peakKb.push_back(m.captured(2).toDouble());
    out.runPeakKb.push_back(q.hasMatch() ? q.captured(1).toDouble() : m.captured(2).toDouble());
    out.offScreen += m.captured(3) == QLatin1String("1") ? 0 : 1;
    return true;
}

void runShell(const QString &file, Side &out)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    const double cpu = childrenCpuMs();
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-readonly"), file,
             QStringLiteral("CREATE TEMP TABLE k AS SELECT Id_radku FROM Seznam ORDER BY Nazev_filmu;"
                            "SELECT s.* FROM temp.k JOIN Seznam s USING (Id_radku) WHERE k.rowid <= 40 ORDER BY k.rowid;")});
    p.waitForFinished(120000);
    out.wall.push_back(bench::ms(t));
    out.cpu.push_back(childrenCpuMs() - cpu);
}

// A user whose settings open `file` at start, on `platform`, the program ending after its rows
// are on the screen.
QProcessEnvironment userFor(const QString &root, const QString &file, const QString &platform, const QString &display)
{
    QProcessEnvironment env = bench::userFor(root, file);
    env.insert(QStringLiteral("TABULON_EXIT_AFTER_FIRST_PAINT"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    return env;
}

} // namespace

int main(int argc, char **argv)
{
    // Where the program is to run, decided before this process takes the offscreen platform.
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM"), display = qEnvironmentVariable("DISPLAY"), where;
    OwnDisplay own;
    if (!platform.isEmpty()) {
        where = QStringLiteral("%1, as QT_QPA_PLATFORM says").arg(platform);
    } else if (!display.isEmpty()) {
        platform = QStringLiteral("xcb");
        where = QStringLiteral("xcb on the display %1").arg(display);
    } else if (const auto started = own.start()) {
        platform = QStringLiteral("xcb");
        display = *started;
        const QString manager = own.startWindowManager();
        where = QStringLiteral("xcb on Xvfb %1, started for this run, %2")
                    .arg(display, manager.isEmpty() ? QStringLiteral("no window manager installed")
                                                    : QStringLiteral("window manager %1").arg(manager));
    }
    if (platform.isEmpty()) {
        platform = QStringLiteral("offscreen");
        where = QStringLiteral("offscreen (no display, and no Xvfb to start one)");
    }
    bench::offscreenByDefault();
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString program = bench::takeOption(args, QStringLiteral("--program"),
                                              QCoreApplication::applicationDirPath() + QStringLiteral("/tabulon"));
    bench::Options options;
    options.rounds = 5;
    options.minRounds = 5;
    options.films = 0;
    if (!bench::parseOptions(args, "bench_start", options))
        return 2;
    if (!QFileInfo(program).isExecutable()) {
        std::fprintf(stderr, "no program at %s (--program PATH)\n", qPrintable(program));
        return 1;
    }
    TDM dm;   // creating the catalogue uses its schema connection
    DM = &dm;
    const QList<int> sizes = options.films > 0 ? QList<int>{options.films} : QList<int>{10, 100000, 1000000};
    std::printf("from exec to the films grid's rows on the screen, %d rounds\n"
                "platform: %s\n",
                options.rounds, qPrintable(where));
    bench::header("program", "sqlite3");
    for (const int films : sizes) {
        QTemporaryDir dir;
        dir.setAutoRemove(!options.keep);
        bench::CatalogueFile catalogue(sizes.size() == 1 ? options.file : QString());
        const QString file = catalogue.reuse ? catalogue.path : dir.filePath(QStringLiteral("Filmy.mdb"));
        // Covers up to 100,000 films; a million films with covers would not fit the machine's disk.
        const bool covers = films <= 100000;
        if (!catalogue.reuse) {
            Databaze::AdresarObrazku = dir.filePath(QStringLiteral("Pictures/"));
            QDir().mkpath(Databaze::AdresarObrazku);
            if (!bench::build(file, films, covers))
                return 1;
        }
        const QProcessEnvironment env = userFor(dir.filePath(QStringLiteral("user")), file, platform, display);
        Side ours, plain, warm;
        if (!runProgram(program, env, warm))
            return 1;
        runShell(file, warm);
        for (int r = 0; r < options.rounds; ++r) {
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (r % 2 == 0)) {
                    if (!runProgram(program, env, ours))
                        return 1;
                } else {
                    runShell(file, plain);
                }
            }
        }
        const QString label = QStringLiteral("%1 films%2").arg(films).arg(covers ? QStringLiteral(" with covers") : QString());
        bench::row(qPrintable(label), ours.wall, plain.wall, ours.cpu, plain.cpu);
        std::printf("  peak memory of the program: median %.1f MiB with the rows on the screen, %.1f MiB over its whole run\n",
                    bench::stats(ours.peakKb).median / 1024, bench::stats(ours.runPeakKb).median / 1024);
        if (ours.offScreen > 0)
            std::printf("  %d rounds timed their first paint only: the screen never showed the rows\n", ours.offScreen);
        if (options.keep)
            std::printf("  kept %s\n", qPrintable(dir.path()));
    }
    return 0;
}
