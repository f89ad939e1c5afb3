// Record cards: every film of a catalogue saved as one card file each (as save-all does),
// and every card of that folder loaded into a fresh catalogue (as load-all does, covers
// kept as picture files). Five rounds of each; it prints median and minimum.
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
    Databaze::CestaDatabaze = file.path;
    NacistDatabazi(Databaze::CestaDatabaze);
    const int rows = dm.ADOQueryDatabaze.RecordCount();
    std::printf("record cards: %d films, %s\n", rows, qPrintable(file.path));
    std::printf("%-34s %9s %9s\n", "step (ms)", "median", "min");

    const QString cards = root + QStringLiteral("/cards");
    const QString work = root + QStringLiteral("/work/");
    const int rounds = 5;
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
        nullptr,
        [&] {
            QDir(cards).removeRecursively();
            QDir().mkpath(cards);
        });
    const qint64 bytes = [&] {
        qint64 n = 0;
        for (const QFileInfo &f : QDir(cards).entryInfoList(QDir::Files))
            n += f.size();
        return n;
    }();
    std::printf("  %lld cards, %.1f MB\n", qlonglong(QDir(cards).entryList(QDir::Files).size()), double(bytes) / 1048576.0);

    int round = 0;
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
        },
        nullptr,
        [&] {
            UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
            QDir(pictures).removeRecursively();
            QDir().mkpath(pictures);
            target = root + QStringLiteral("/Sbirka%1.mdb").arg(round++);
            VytvoritDatabazi(target);
            Databaze::CestaDatabaze = target;
            NacistDatabazi(Databaze::CestaDatabaze);
        });
    std::printf("  %d films loaded, %lld cover files\n", dm.ADOQueryDatabaze.RecordCount(),
                qlonglong(QDir(pictures).entryList(QDir::Files).size()));
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    if (options.keep)
        std::printf("kept %s\n", qPrintable(root));
    DM = nullptr;
    return 0;
}
