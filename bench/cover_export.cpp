// Cover export: the covers of every film of the list written into one folder, against `cp` of
// the same cover files plus the stored covers read by key with plain sqlite3 and written
// with stdio. Rounds alternate; it prints median, minimum and the ratio.
//
//   bench_cover_export [--films N] [--file PATH] [--keep] [--rounds N]
//
// The catalogue is built as bench_catalogue builds it, 10,000 films by default (30% with one
// to three JPEG covers kept in the catalogue); then cover 1 of every other such film is moved
// to a picture file, so both kinds of cover are exported.
#include "database/Databaze.h"
#include "database/uDM.h"
#include "output/ExportObalu.h"
#include "platform/DateHelper.h"
#include "platform/db/Query.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Cover 1 of every other film with covers becomes a file of the pictures folder.
void coversToFiles(const QString &path, const QString &pictures)
{
    sqlite3 *db = nullptr;
    bench::check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    bench::check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *sel = nullptr, *cesta = nullptr, *smazat = nullptr;
    bench::check(sqlite3_prepare_v2(db, "SELECT Id_radku, Obal FROM Seznam__Obaly WHERE Obal IS NOT NULL AND Id_radku % 2 = 0",
                                    -1, &sel, nullptr), db);
    bench::check(sqlite3_prepare_v2(db, "UPDATE Seznam SET Obal_umisteni = ? WHERE Id_radku = ?", -1, &cesta, nullptr), db);
    bench::check(sqlite3_prepare_v2(db, "UPDATE Seznam__Obaly SET Obal = NULL WHERE Id_radku = ?", -1, &smazat, nullptr), db);
    QList<std::pair<qint64, QByteArray>> moved;
    while (sqlite3_step(sel) == SQLITE_ROW)
        moved.append({sqlite3_column_int64(sel, 0),
                      QByteArray(static_cast<const char *>(sqlite3_column_blob(sel, 1)), sqlite3_column_bytes(sel, 1))});
    sqlite3_finalize(sel);
    for (const auto &[id, blob] : moved) {
        const QString file = pictures + QStringLiteral("Filmy_%1.jpg").arg(id);
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(NactiBlobObalu(blob).data);
        f.close();
        const QByteArray p = file.toUtf8();
        sqlite3_reset(cesta);
        sqlite3_bind_text(cesta, 1, p.constData(), p.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int64(cesta, 2, id);
        bench::check(sqlite3_step(cesta), db);
        sqlite3_reset(smazat);
        sqlite3_bind_int64(smazat, 1, id);
        bench::check(sqlite3_step(smazat), db);
    }
    sqlite3_finalize(cesta);
    sqlite3_finalize(smazat);
    bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    std::printf("moved cover 1 of %lld films to files\n", qlonglong(moved.size()));
}

qint64 folderBytes(const QString &folder, int *files)
{
    qint64 n = 0;
    const QFileInfoList list = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo &f : list)
        n += f.size();
    *files = int(list.size());
    return n;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Options options;
    options.films = 10000;
    options.minRounds = 5;
    if (!bench::parseOptions(app.arguments(), "bench_cover_export", options))
        return 2;
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    bench::CatalogueFile file(options.file);
    const QString root = QFileInfo(file.path).absolutePath();
    bench::picturesBeside(file.path);
    const QString pictures = Databaze::AdresarObrazku;
    TDM dm;
    DM = &dm;
    bench::FilmsShown window;
    dm.HlavniOkno = &window;
    if (!file.reuse) {
        if (!bench::build(file.path, options.films, true))
            return 1;
        coversToFiles(file.path, pictures);
    }
    Databaze::CestaDatabaze = file.path;
    NacistDatabazi(Databaze::CestaDatabaze);
    db::Query &q = dm.ADOQueryDatabaze;

    // What the plain side works from, taken from the open list beforehand: the cover files,
    // and the keys of the films with stored covers in the list's order.
    QStringList files;
    QList<qint64> storedKeys;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString path = q.FieldByName(QStringLiteral("Obal_umisteni")).AsString();
        if (!path.isEmpty())
            files << path;
        if (!q.FieldByName(QStringLiteral("Obal")).IsNull() || !q.FieldByName(QStringLiteral("Obal2")).IsNull()
            || !q.FieldByName(QStringLiteral("Obal3")).IsNull())
            storedKeys << q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
    }
    std::printf("cover export: %d films, %lld cover files, %lld films with stored covers, %s\n", q.RecordCount(),
                qlonglong(files.size()), qlonglong(storedKeys.size()), qPrintable(file.path));
    bench::header("program", "plain");

    const QString out = root + QStringLiteral("/covers/");
    sqlite3 *plain = nullptr;
    bench::check(sqlite3_open_v2(QFile::encodeName(file.path).constData(), &plain, SQLITE_OPEN_READONLY, nullptr), plain);
    sqlite3_stmt *byKey = nullptr;
    bench::check(sqlite3_prepare_v2(plain, "SELECT Obal, Obal2, Obal3 FROM Seznam__Obaly WHERE Id_radku = ?", -1, &byKey, nullptr),
                 plain);
    QStringList cpArgs{QStringLiteral("-t"), out};
    cpArgs += files;

    const auto plainSide = [&] {
        QProcess cp;
        cp.start(QStringLiteral("cp"), cpArgs);
        cp.waitForFinished(-1);
        sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr);
        for (const qint64 key : storedKeys) {
            sqlite3_reset(byKey);
            sqlite3_bind_int64(byKey, 1, key);
            if (sqlite3_step(byKey) != SQLITE_ROW)
                continue;
            for (int n = 0; n < 3; ++n) {
                const int size = sqlite3_column_bytes(byKey, n);
                if (size < 2)
                    continue;
                const auto *b = static_cast<const unsigned char *>(sqlite3_column_blob(byKey, n));
                const int header = 2 + (b[0] | (b[1] << 8));
                const QByteArray name = QFile::encodeName(out + QStringLiteral("%1_%2.jpg").arg(key).arg(n + 1));
                FILE *f = std::fopen(name.constData(), "wb");
                std::fwrite(b + header, 1, size_t(size - header), f);
                std::fclose(f);
            }
        }
        sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
    };
    const auto emptyFolder = [&] {
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    };
    ExportObalu::Vysledek result;
    bench::compare(
        "export covers", options.rounds, [&] { result = ExportObalu::Exportovat(q, {false, out, {true, true, true}}); },
        plainSide, emptyFolder);
    // Each side once more, untimed, for what it wrote: the same count of files and bytes.
    emptyFolder();
    plainSide();
    int written = 0;
    qint64 bytes = folderBytes(out, &written);
    std::printf("  plain: %d files (%.1f MB)\n", written, double(bytes) / 1048576.0);
    emptyFolder();
    result = ExportObalu::Exportovat(q, {false, out, {true, true, true}});
    bytes = folderBytes(out, &written);
    std::printf("  export: %d files written (%d in the folder, %.1f MB), %lld failed\n", result.zapsano, written,
                double(bytes) / 1048576.0, qlonglong(result.chyby.size()));

    sqlite3_finalize(byKey);
    sqlite3_close(plain);
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    if (options.keep)
        std::printf("kept %s\n", qPrintable(root));
    DM = nullptr;
    return 0;
}
