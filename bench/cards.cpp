// Record cards: every film of a catalogue saved as one card file each (as save-all does),
// and every card of that folder loaded into a fresh catalogue (as load-all does, covers
// kept as picture files). Baseline: libzip packing the same files (each card's card.ini and
// covers, written out beforehand, untimed) into one zip a film, and unpacking those zips into
// a folder. Both sides alternate over five rounds; it prints median, minimum and the ratio.
//
//   bench_cards [--films N] [--file PATH] [--keep]
//
// The catalogue is built as bench_catalogue builds it, with 1,000 films by default (30% with
// one to three JPEG covers kept in the catalogue).
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/db/Query.h"
#include "queries/KartaZaznamu.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <zip.h>

namespace {

// Every file of `folder` into a new zip at `file`.
void zipFolder(const QString &folder, const QString &file)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        zip_source_t *src = zip_source_file(z, QFile::encodeName(f.filePath()).constData(), 0, -1);
        if (src && zip_file_add(z, f.fileName().toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0)
            zip_source_free(src);
    }
    zip_close(z);
}

// Every entry of the zip at `file` written into `folder`.
void unzipInto(const QString &file, const QString &folder)
{
    int error = 0;
    zip_t *z = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!z)
        return;
    QDir().mkpath(folder);
    const zip_int64_t n = zip_get_num_entries(z, 0);
    QByteArray buffer;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        zip_file_t *entry = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!entry)
            continue;
        buffer.resize(qsizetype(st.size));
        zip_fread(entry, buffer.data(), st.size);
        zip_fclose(entry);
        QFile out(folder + QLatin1Char('/') + QString::fromUtf8(st.name));
        if (out.open(QIODevice::WriteOnly))
            out.write(buffer);
    }
    zip_close(z);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Options options;
    options.films = 1000;
    if (!bench::parseOptions(app.arguments(), "bench_cards", options))
        return 2;
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    bench::CatalogueFile file(options.file);
    const QString root = QFileInfo(file.path).absolutePath();
    const QString pictures = root + QStringLiteral("/Pictures/");
    QDir().mkpath(pictures);
    Databaze::AdresarObrazku = pictures;
    TDM dm;
    DM = &dm;
    bench::FilmsShown window;
    dm.HlavniOkno = &window;
    if (!file.reuse && !bench::build(file.path, options.films, true))
        return 1;
    bench::savedSort();   // the program always shows its lists sorted
    Databaze::CestaDatabaze = file.path;
    NacistDatabazi(Databaze::CestaDatabaze);
    const int rows = dm.ADOQueryDatabaze.RecordCount();
    std::printf("record cards: %d films, %s\n", rows, qPrintable(file.path));
    bench::header("program", "libzip");

    const QString cards = root + QStringLiteral("/cards");
    const QString work = root + QStringLiteral("/work/");
    const int rounds = 5;
    // The baseline's files: what each card holds, written out once.
    // Each side writes the same names every round, so from the second round on both replace files.
    const QString loose = root + QStringLiteral("/loose/"), zips = root + QStringLiteral("/zips/");
    QDir().mkpath(cards);
    QDir().mkpath(zips);
    QStringList folders;
    {
        db::Query &q = dm.ADOQueryDatabaze;
        for (q.First(); !q.Eof(); q.Next()) {
            folders << loose + QString::number(folders.size());
            QDir().mkpath(folders.last());
            Karta::ZapsatKartu(q, false, Databaze::CestaDatabaze, folders.last());
        }
    }
    bench::compare(
        "save all (one card per film)", rounds,
        [&] {
            db::Query &q = dm.ADOQueryDatabaze;
            Karta::NazvySouboru names;
            for (q.First(); !q.Eof(); q.Next())
                Karta::UlozitKartu(q, false, Databaze::CestaDatabaze, work,
                                   QDir(cards).filePath(names.dalsi(q.FieldByName(QStringLiteral("Nazev_filmu")).AsString(),
                                                                    q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt())));
        },
        [&] {
            for (int i = 0; i < folders.size(); ++i)
                zipFolder(folders[i], zips + QString::number(i) + QStringLiteral(".zip"));
        },
        {});
    const qint64 bytes = [&] {
        qint64 n = 0;
        for (const QFileInfo &f : QDir(cards).entryInfoList(QDir::Files))
            n += f.size();
        return n;
    }();
    std::printf("  %lld cards, %.1f MB\n", qlonglong(QDir(cards).entryList(QDir::Files).size()), double(bytes) / 1048576.0);

    int round = 0, loaded = 0;
    QString target;
    bench::compare(
        "load all (into a new catalogue)", rounds,
        [&] {
            db::Query &q = dm.ADOQueryDatabaze;
            const Karta::CilObalu cil{0, pictures, target};
            Editace::RezimEditaceFilmu = QStringLiteral("novy");
            db::ControlsHeld held(q);
            q.connection()->BeginTrans();
            for (const QString &name : QDir(cards).entryList({QStringLiteral("*.vmc")}, QDir::Files, QDir::Name)) {
                const QString card = QDir(cards).filePath(name);
                Karta::OtevrenaKarta k(card, work);
                if (k.film)
                    Karta::VlozitZaznam(q, *k.film, cil, card);
            }
            q.connection()->CommitTrans();
            Editace::RezimEditaceFilmu.clear();
            loaded = q.RecordCount();
        },
        [&] {
            const QString out = root + QStringLiteral("/unzipped/");
            for (int i = 0; i < folders.size(); ++i)
                unzipInto(zips + QString::number(i) + QStringLiteral(".zip"), out + QString::number(i));
            QDir(out).removeRecursively();
        },
        [&] {
            UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
            QDir(pictures).removeRecursively();
            QDir().mkpath(pictures);
            target = root + QStringLiteral("/Sbirka%1.mdb").arg(round++);
            VytvoritDatabazi(target);
            Databaze::CestaDatabaze = target;
            NacistDatabazi(Databaze::CestaDatabaze);
        });
    std::printf("  %d films loaded\n", loaded);
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    if (options.keep)
        std::printf("kept %s\n", qPrintable(root));
    DM = nullptr;
    return 0;
}
