// Backup and restore of a real catalogue with its covers (JPEGs in the file), each against
// tar with gzip over the same files. Both sides alternate (who goes first alternates too),
// five rounds each in one process; it prints median, minimum and the ratio.
//
//   bench_backup [--films N] [--file PATH] [--keep] [--rounds N]
//
// The catalogue is built as bench_catalogue builds it: N films (default 100,000; 30% with one
// to three covers), N/5 books, N/50 contacts and N/2 loans.
#include "database/ArchivSlozky.h"
#include "database/BackupRestore.h"
#include "database/Databaze.h"
#include "database/uDM.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <unistd.h>

namespace {

void runTar(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("tar"), args);
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "tar failed: %s\n", p.readAllStandardError().constData());
        std::exit(1);
    }
}

double megabytes(const QString &file) { return double(QFileInfo(file).size()) / 1048576.0; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options;
    if (!bench::parseOptions(app.arguments(), "bench_backup", options))
        return 2;
    const int rounds = options.rounds;

    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const QString data = root + QStringLiteral("Data/");
    const QString pictures = data + QStringLiteral("Pictures/");
    QDir().mkpath(pictures);
    const QString catalogue = data + QStringLiteral("Filmy.mdb");

    TDM dm;
    DM = &dm;
    QElapsedTimer t;
    t.start();
    if (!options.file.isEmpty() && QFile::exists(options.file)) {
        QFile::copy(options.file, catalogue);
    } else {
        Databaze::AdresarObrazku = pictures;
        if (!bench::build(catalogue, options.films, true))
            return 1;
    }
    // Opened once as the program opens it (an earlier layout moves its covers), then closed.
    Databaze::CestaDatabaze = catalogue;
    NacistDatabazi(Databaze::CestaDatabaze);
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    ::sync();
    std::printf("catalogue %.1f MB with its covers, ready in %.1f s (not timed below); %d rounds, ms\n\n",
                megabytes(catalogue), bench::ms(t) / 1000, rounds);
    bench::header("program", "tar");

    backup::BackupOptions backupOptions;
    backupOptions.folder = root + QStringLiteral("Backup/");
    backupOptions.includeSettings = false;
    QDir().mkpath(backupOptions.folder);
    const QString archive = backupOptions.folder + QStringLiteral("backup.bck");
    const QString tarball = root + QStringLiteral("tar.tgz");
    const QStringList tarFiles{QStringLiteral("-C"), data, QStringLiteral("Filmy.mdb"), QStringLiteral("Pictures")};
    TJvZlibMultiple archiver;

    bench::compare(
        "backup (tar -czf)", rounds,
        [&] { backup::makeBackup(catalogue, backupOptions, archiver, backup::Progress()); },
        [&] { runTar(QStringList{QStringLiteral("-czf"), tarball} + tarFiles); },
        [&] {
            QFile::remove(archive);
            QFile::remove(tarball);
        });
    backup::makeBackup(catalogue, backupOptions, archiver, backup::Progress());
    runTar(QStringList{QStringLiteral("-czf"), tarball} + tarFiles);

    // Restore over a closed catalogue of the same name, against unpacking the tar.
    const QString target = root + QStringLiteral("Novy/Filmy.mdb");
    const QString targetPictures = root + QStringLiteral("Novy/Obrazky/");
    const QString work = root + QStringLiteral("ObnovaDB/");
    const QString untar = root + QStringLiteral("untar/");
    bench::compare(
        "restore (tar -xzf)", rounds,
        [&] {
            const backup::RestorePackage package =
                backup::unpackBackup(archive, work, archiver, backup::Progress());
            backup::installBackup(package, {target, targetPictures, {}}, backup::Progress());
        },
        [&] { runTar({QStringLiteral("-xzf"), tarball, QStringLiteral("-C"), untar}); },
        [&] {
            QDir(work).removeRecursively();
            QDir(untar).removeRecursively();
            QDir().mkpath(untar);
            QDir().mkpath(targetPictures);
            QFile::remove(target);
            QFile::copy(catalogue, target);
        });
    std::printf("\narchive %.1f MB, tar.tgz %.1f MB\n", megabytes(archive), megabytes(tarball));
    if (options.keep)
        dir.setAutoRemove(false), std::printf("kept %s\n", qPrintable(root));
    DM = nullptr;
    return 0;
}
