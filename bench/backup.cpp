// Backup and restore of a large catalogue with its cover files, each against
// tar with gzip over the same files in the same run.
// Usage: bench_backup [films=100000] [cover share in %=30] [cover bytes=12000]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "database/ArchivSlozky.h"
#include "database/BackupRestore.h"

namespace {

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

// The columns the backup reads, plus enough text to make rows of a realistic size.
void makeCatalogue(const QString &file, const QString &pictures, int films, int coverShare, int coverBytes)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    exec(db, "CREATE TABLE Seznam (Id_radku INTEGER PRIMARY KEY AUTOINCREMENT, Nazev_filmu TEXT(255) COLLATE NOCASE,"
             " Puvodni_nazev_filmu TEXT(255) COLLATE NOCASE, Zanr LONGTEXT COLLATE NOCASE, Rezie TEXT(255) COLLATE NOCASE,"
             " Hlavni_role LONGTEXT COLLATE NOCASE, Obsah LONGTEXT COLLATE NOCASE, Rok_vydani INTEGER,"
             " Obal_umisteni LONGTEXT COLLATE NOCASE, Obal2_umisteni LONGTEXT COLLATE NOCASE,"
             " Obal3_umisteni LONGTEXT COLLATE NOCASE, Obal OLEOBJECT);"
             "CREATE TABLE SeznamKnih (Id_radku INTEGER PRIMARY KEY AUTOINCREMENT, Nazev_knihy TEXT(255) COLLATE NOCASE,"
             " Obal_umisteni LONGTEXT COLLATE NOCASE, Obal2_umisteni LONGTEXT COLLATE NOCASE,"
             " Obal3_umisteni LONGTEXT COLLATE NOCASE, Obal OLEOBJECT);"
             "CREATE TABLE Nastaveni_DB (Id_radku INTEGER PRIMARY KEY AUTOINCREMENT, Ulozeni_obrazku LONGTEXT, Posledni_zaloha DATETIME);"
             "INSERT INTO Nastaveni_DB (Ulozeni_obrazku) VALUES ('');"
             "BEGIN");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Seznam (Nazev_filmu, Puvodni_nazev_filmu, Zanr, Rezie, Hlavni_role, Obsah, Rok_vydani, Obal_umisteni)"
                           " VALUES (?1, ?1, 'Drama, Komedie', 'Režisér', 'Herec Jedna, Herečka Dvě, Herec Tři', ?2, 1990, ?3)",
                       -1, &st, nullptr);
    QByteArray cover(coverBytes, Qt::Uninitialized);
    auto *rng = QRandomGenerator::global();
    const QByteArray plot = QByteArray("Děj filmu, který se odehrává v malém městě. ").repeated(8);
    for (int i = 1; i <= films; ++i) {
        const QByteArray title = "Film číslo " + QByteArray::number(i);
        sqlite3_bind_text(st, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, plot.constData(), int(plot.size()), SQLITE_STATIC);
        QByteArray path;
        if (int(rng->bounded(100)) < coverShare) {
            path = QFile::encodeName(pictures) + "filmy_" + QByteArray::number(i) + "_1.jpg";
            // Pictures do not compress: random bytes behind a JPEG start.
            rng->fillRange(reinterpret_cast<quint32 *>(cover.data()), coverBytes / 4);
            cover[0] = char(0xFF);
            cover[1] = char(0xD8);
            QFile f(QString::fromUtf8(path));
            f.open(QIODevice::WriteOnly);
            f.write(cover);
        }
        if (path.isEmpty())
            sqlite3_bind_null(st, 3);
        else
            sqlite3_bind_text(st, 3, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

double runTar(const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral("tar"), args);
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        std::fprintf(stderr, "tar failed: %s\n", p.readAllStandardError().constData());
    return double(t.elapsed()) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int films = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int coverShare = argc > 2 ? std::atoi(argv[2]) : 30;
    const int coverBytes = argc > 3 ? std::atoi(argv[3]) : 12000;

    QTemporaryDir dir;
    const QString root = dir.path() + QLatin1Char('/');
    const QString data = root + QStringLiteral("Data/");
    const QString pictures = data + QStringLiteral("Pictures/");
    QDir().mkpath(pictures);
    QDir().mkpath(root + QStringLiteral("Backup"));
    const QString catalogue = data + QStringLiteral("filmy.mdb");
    QElapsedTimer t;
    t.start();
    makeCatalogue(catalogue, pictures, films, coverShare, coverBytes);
    const int covers = int(QDir(pictures).entryList(QDir::Files).size());
    std::printf("catalogue: %d films, %d cover files of %d bytes, %.1f MB file, made in %.1f s\n", films, covers,
                coverBytes, double(QFileInfo(catalogue).size()) / 1e6, double(t.elapsed()) / 1000.0);

    backup::BackupOptions options;
    options.folder = root + QStringLiteral("Backup/");
    options.includeSettings = false;
    TJvZlibMultiple archiver;
    t.restart();
    backup::makeBackup(catalogue, options, archiver, backup::Progress());
    const double ours = double(t.elapsed()) / 1000.0;
    const double tar = runTar({QStringLiteral("-czf"), root + QStringLiteral("tar.tgz"), QStringLiteral("-C"), data,
                               QStringLiteral("filmy.mdb"), QStringLiteral("Pictures")});
    std::printf("backup:  %.2f s (%.1f MB), tar -czf: %.2f s (%.1f MB), ratio %.2f\n", ours,
                double(QFileInfo(options.folder + QStringLiteral("backup.bck")).size()) / 1e6, tar,
                double(QFileInfo(root + QStringLiteral("tar.tgz")).size()) / 1e6, ours / tar);

    const QString target = root + QStringLiteral("Novy/domov.mdb");
    QDir().mkpath(root + QStringLiteral("Novy/Obrazky"));
    QFile::copy(catalogue, target);
    t.restart();
    const backup::RestorePackage package = backup::unpackBackup(options.folder + QStringLiteral("backup.bck"),
                                                                root + QStringLiteral("ObnovaDB/"), archiver,
                                                                backup::Progress());
    const double unpacked = double(t.elapsed()) / 1000.0;
    backup::installBackup(package, {target, root + QStringLiteral("Novy/Obrazky/"), {}}, backup::Progress());
    const double restore = double(t.elapsed()) / 1000.0;
    QDir().mkpath(root + QStringLiteral("untar"));
    const double untar = runTar({QStringLiteral("-xzf"), root + QStringLiteral("tar.tgz"), QStringLiteral("-C"),
                                 root + QStringLiteral("untar")});
    std::printf("restore: %.2f s (unpacking and checking %.2f s), tar -xzf: %.2f s, ratio %.2f\n", restore, unpacked,
                untar, restore / untar);
    return 0;
}
