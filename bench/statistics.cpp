// The statistics panel's refresh against plain SQLite doing the same counting on the same file.
//
//   bench_statistics [--films N] [--file PATH] [--keep]
//
// Builds (once, or takes --file) a catalogue of N films (default 100,000, no covers), N/5
// books, N/50 contacts and N/2 loans, with disc counts, acquisition dates and lent items.
// Opens it as the program does (the films list shown and sorted, the others not read yet), then
// alternates, five rounds each, warm: the program's refresh of the figures (films and books
// summed over the rows their lists show, the other lists' counts, the last backup) and sqlite3
// running the same two sums over the same rows and counting the lists not read yet as the
// program does. Prints median, minimum and the ratio.
#include "database/Databaze.h"
#include "database/Statistika.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "platform/db/JetSql.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QCoreApplication>
#include <QElapsedTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options;
    if (!bench::parseOptions(app.arguments(), "bench_statistics", options))
        return 2;
    bench::CatalogueFile cat(options.file);
    const QString file = cat.path;
    cat.tmp.setAutoRemove(!options.keep);

    TDM dm;
    DM = &dm;
    bench::FilmsShown window;
    dm.HlavniOkno = &window;
    if (!cat.reuse
        && !bench::build(file, options.films, false,
                         "UPDATE Seznam SET Pocet_disku = CASE WHEN Id_radku % 50 = 0 THEN 'x' ELSE Id_radku % 3 + 1 END, "
                         "Pujceno = CASE WHEN Id_radku % 7 = 0 THEN -1 ELSE 0 END, "
                         "Datum_porizeni = date('2000-01-01', '+' || (Id_radku % 9000) || ' days');"
                         "UPDATE SeznamKnih SET Pujceno = CASE WHEN Id_radku % 5 = 0 THEN -1 ELSE 0 END, "
                         "Datum_porizeni = date('2001-01-01', '+' || (Id_radku % 7000) || ' days');"))
        return 1;
    bench::savedSort();
    Databaze::CestaDatabaze = file;
    NacistDatabazi(Databaze::CestaDatabaze);
    std::printf("%d films, %d books; median and minimum in ms\n\n", dm.ADOQueryDatabaze.RecordCount(),
                PocetRadkuSeznamu(dm, SeznamDM::Knihy));
    std::printf("%-34s %9s %9s %9s %9s %7s\n", "step", "program", "min", "sqlite3", "min", "ratio");

    // The same two sums over the same rows, straight through the engine on its own handle.
    const auto sum = [](const char *table, bool discs) {
        return QStringLiteral("SELECT COUNT(*), %1, SUM(CASE WHEN Pujceno <> 0 THEN 1 ELSE 0 END), MAX(Datum_porizeni) "
                              "FROM (SELECT * FROM %2)")
            .arg(discs ? QStringLiteral("SUM(CASE WHEN typeof(Pocet_disku) = 'integer' THEN Pocet_disku ELSE 0 END)")
                       : QStringLiteral("0"),
                 QLatin1String(table))
            .toUtf8();
    };
    QList<QByteArray> plainSql{sum("Seznam", true), sum("SeznamKnih", false)};
    // A list not read yet is counted by a query; an open one knows its count.
    for (const SeznamDM s : {SeznamDM::Herci, SeznamDM::Autori, SeznamDM::Kontakty, SeznamDM::Pujceni, SeznamDM::Rezervace})
        if (!DotazSeznamu(dm, s).Active())
            plainSql << QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM %1)").arg(TabulkaNeotevrenehoSeznamu(s)).toUtf8();
    sqlite3 *plain = nullptr;
    bench::check(sqlite3_open_v2(QFile::encodeName(file).constData(), &plain, SQLITE_OPEN_READONLY, nullptr), plain);
    StatistikaKatalogu st;
    qint64 plainDiscs = 0;
    bench::compare("statistics refresh", 5,
                   [&] { st = SpocitatStatistiku(dm, file, 30); },
                   [&] {
                       for (const QByteArray &sql : plainSql) {
                           sqlite3_stmt *s = nullptr;
                           bench::check(sqlite3_prepare_v2(plain, sql.constData(), -1, &s, nullptr), plain);
                           bench::check(sqlite3_step(s), plain);
                           if (&sql == &plainSql.front())
                               plainDiscs = sqlite3_column_int64(s, 1);
                           sqlite3_finalize(s);
                       }
                   });
    sqlite3_close(plain);
    std::printf("\nfilms %d, discs %lld (sqlite3 %lld), lent %d, books %d, last film %s\n", st.filmy,
                static_cast<long long>(st.disky), static_cast<long long>(plainDiscs), st.pujceno, st.knihy,
                qPrintable(st.posledniFilm));
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, false);
    return 0;
}
