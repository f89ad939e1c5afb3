// The statistics panel's refresh and the statistics window's computation against plain SQLite
// doing the same counting on the same file.
//
//   bench_statistics [--films N] [--file PATH] [--keep] [--rounds R]
//
// Builds (once, or takes --file) a catalogue of N films (default 100,000, no covers), N/5
// books, N/50 contacts and N/2 loans, with disc counts, prices, acquisition dates, lent items,
// genres, countries and languages in several letter cases, ratings, loan counts and counters.
// Opens it as the program does (the films list shown and sorted, the others not read yet), then
// alternates, five rounds each, warm:
// - the panel's refresh (films and books summed over the rows their lists show, the other lists'
//   counts, the last backup) against sqlite3 running the same two sums over the same rows and
//   counting the lists not read yet as the program does;
// - the statistics window from its opening until its figures show (those figures, the nine
//   grouped distributions, the four rankings of every title and the 37 code-list sizes, computed
//   off the window's thread) against sqlite3 computing the same with GROUP BY and aggregates
//   under the catalogue's own case-insensitive collation, ordering each result as the window
//   shows it (rankings: equal counts by title in that collation) and reading every row.
// Prints median, minimum and the ratio, processor time beside wall time (the window's threads
// included), the time from the window's opening until its progress bar first moves, and the peak
// resident memory of one more opening of the window alone.
#include "database/Databaze.h"
#include "database/Statistika.h"
#include "database/StavDotazu.h"
#include "database/UdajeStatistik.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uStatus.h"
#include "output/uStatistiky.h"
#include "platform/DateHelper.h"
#include "platform/db/JetSql.h"
#include "texts/Texty.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QTableView>

int main(int argc, char **argv)
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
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
                         "Datum_porizeni = date('2000-01-01', '+' || (Id_radku % 9000) || ' days'), "
                         "Zanr = CASE Id_radku % 6 WHEN 0 THEN 'Drama' WHEN 1 THEN 'DRAMA' WHEN 2 THEN 'Komedie' "
                         "WHEN 3 THEN 'Komedie, Drama' WHEN 4 THEN 'Sci-fi' END, "
                         "Zeme = CASE Id_radku % 5 WHEN 0 THEN 'Česko' WHEN 1 THEN 'USA' WHEN 2 THEN 'usa' WHEN 3 THEN '' "
                         "ELSE 'Francie' END, "
                         "Delka_filmu = 80 + Id_radku % 60, Pocet_pujceni = Id_radku % 37, Vlastni_pocitadlo = Id_radku % 11;"
                         "UPDATE SeznamKnih SET Pujceno = CASE WHEN Id_radku % 5 = 0 THEN -1 ELSE 0 END, "
                         "Datum_porizeni = date('2001-01-01', '+' || (Id_radku % 7000) || ' days'), "
                         "Zanr = CASE Id_radku % 4 WHEN 0 THEN 'Román' WHEN 1 THEN 'ROMÁN' WHEN 2 THEN 'Poezie' END, "
                         "Jazyk = CASE Id_radku % 3 WHEN 0 THEN 'čeština' WHEN 1 THEN 'Čeština' ELSE 'angličtina' END, "
                         "Hodnoceni = Id_radku % 101, Vlastni_hodnoceni = CAST(Id_radku % 6 AS TEXT), "
                         "Pocet_stran = CAST(100 + Id_radku % 400 AS TEXT), Cena_media = Id_radku % 500 + 0.5, "
                         "Rok_vydani = 1950 + Id_radku % 70;"))
        return 1;
    bench::savedSort();
    Program::NastavitSlozky();
    Texty::NacistJazyk(Program::AdresarProgramu + QStringLiteral("Languages/english.ini"));
    Databaze::CestaDatabaze = file;
    NacistDatabazi(Databaze::CestaDatabaze);
    std::printf("%d films, %d books; median and minimum in ms\n\n", dm.ADOQueryDatabaze.RecordCount(),
                PocetRadkuSeznamu(dm, SeznamDM::Knihy));
    bench::header();

    // The same two sums over the same rows, straight through the engine on its own handle.
    const auto sum = [&](const char *table) {
        return SqlSouhrnuSeznamu(QStringLiteral("SELECT * FROM ") + QLatin1String(table),
                                 dm.ADOConnectionDatabaze.GetFieldNames(QLatin1String(table)))
            .toUtf8();
    };
    QList<QByteArray> plainSql{sum("Seznam"), sum("SeznamKnih")};
    // A list not read yet is counted by a query; an open one knows its count.
    for (const SeznamDM s : {SeznamDM::Herci, SeznamDM::Autori, SeznamDM::Kontakty, SeznamDM::Pujceni, SeznamDM::Rezervace})
        if (!DotazSeznamu(dm, s).Active())
            plainSql << QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM %1)").arg(TabulkaNeotevrenehoSeznamu(s)).toUtf8();
    sqlite3 *plain = nullptr;
    bench::check(sqlite3_open_v2(QFile::encodeName(file).constData(), &plain, SQLITE_OPEN_READONLY, nullptr), plain);
    // The catalogue's own collation on both sides: the text comparisons of the sums and the
    // grouping and ordering of the window's texts.
    db::jet::registerFunctions(plain);
    StatistikaKatalogu st;
    qint64 plainDiscs = 0;
    bench::compare("statistics panel refresh", options.rounds,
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

    // The window's figures in plain SQL: the same sums, each distribution grouped and ordered by
    // count, every title of each ranking ordered by count and title, each code list counted;
    // values and titles compared under the catalogue's collation, as the window compares them.
    QList<QByteArray> windowSql = plainSql;
    for (const PopisRozdeleni &r : Rozdeleni) {
        const char *table = r.seznam == SeznamDM::Filmy ? "Seznam" : "SeznamKnih";
        windowSql << (r.poradi ? QStringLiteral("SELECT %1, %2 AS Pocet FROM %3 ORDER BY Pocet DESC, %1 COLLATE NOCASE")
                                     .arg(QLatin1String(r.prazdna), CeleCisloSql(QLatin1String(r.sloupec)),
                                          QLatin1String(table))
                               : QStringLiteral("SELECT MAX(%1), COUNT(*) AS Pocet FROM %2 GROUP BY %1 COLLATE NOCASE "
                                                "ORDER BY Pocet DESC, 1 COLLATE NOCASE")
                                     .arg(QLatin1String(r.sloupec), QLatin1String(table)))
                            .toUtf8();
    }
    for (const bool books : {false, true})
        for (const QString &table : TabulkyCiselniku(books))
            windowSql << QStringLiteral("SELECT COUNT(*) FROM %1").arg(table).toUtf8();
    // The window as the user opens it: shown at once, done when its figures are there.
    int shownRankingRows = 0;
    QString topGenre;
    std::vector<double> firstMoves; // from the opening until its bar first moves, ms
    const auto openWindow = [&] {
        QElapsedTimer t;
        t.start();
        TFormStatistiky f;
        f.Preloz();
        QEventLoop loop;
        QObject::connect(&f, &TFormStatistiky::Spocteno, &loop, &QEventLoop::quit);
        f.show();
        double moved = -1;
        if (f.Status)
            QObject::connect(f.Status->ProgressBarStatus, &QProgressBar::valueChanged, &loop, [&](int value) {
                if (value > 0 && moved < 0)
                    moved = bench::ms(t);
            });
        if (f.Pocita())
            loop.exec();
        firstMoves.push_back(moved < 0 ? bench::ms(t) : moved);
        shownRankingRows = f.Grid(QStringLiteral("GridNejpujcovanejsi"))->model()->rowCount();
        topGenre = f.Grid(QStringLiteral("GridZanr"))->model()->index(0, 0).data().toString();
        f.close();
    };
    // Its memory first, before any round has left freed memory behind in the process.
    const long before = bench::rssKb();
    bench::resetPeakRss();
    openWindow();
    std::printf("%-34s %9ld (%ld before opening)\n", "window's peak memory, KB", bench::peakRssKb(), before);
    qint64 plainRows = 0;
    bench::compare("statistics window, figures shown", options.rounds, openWindow,
                   [&] {
                       plainRows = 0;
                       for (const QByteArray &sql : windowSql) {
                           sqlite3_stmt *s = nullptr;
                           bench::check(sqlite3_prepare_v2(plain, sql.constData(), -1, &s, nullptr), plain);
                           int rc;
                           while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                               for (int c = 0; c < sqlite3_column_count(s); ++c)
                                   sqlite3_column_text(s, c);
                               ++plainRows;
                           }
                           bench::check(rc, plain);
                           sqlite3_finalize(s);
                       }
                   });
    firstMoves.erase(firstMoves.begin(), firstMoves.end() - options.rounds); // the rounds' own
    bench::row("statistics window, bar's first move", firstMoves, {});
    const UdajeStatistik u = SpocitatUdajeStatistik(dm, file, 30);
    qint64 ourRows = 0;
    for (const auto &rows : u.rozdeleni)
        ourRows += rows.size();
    std::printf("\nwindow: %lld distribution rows, %d in its loan ranking, top genre shown %s (sqlite3 %lld rows in all, "
                "%lld statements), %lld code lists, top genre %s (%d), average price %s\n",
                static_cast<long long>(ourRows), shownRankingRows, qPrintable(topGenre), static_cast<long long>(plainRows),
                static_cast<long long>(windowSql.size()),
                static_cast<long long>(u.ciselnikyFilmu.size() + u.ciselnikyKnih.size()),
                qPrintable(u.rozdeleni[0].value(0).nazev), u.rozdeleni[0].value(0).pocet,
                qPrintable(DateHelper::formatCurrency(PrumernaCastka(u.katalog.souhrnFilmu.cena, u.katalog.souhrnFilmu.pocet))));
    sqlite3_close(plain);
    std::printf("\nfilms %d, discs %lld (sqlite3 %lld), lent %d, books %d, last film %s\n", st.filmy,
                static_cast<long long>(st.disky), static_cast<long long>(plainDiscs), st.pujceno, st.knihy,
                qPrintable(st.posledniFilm));
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, false);
    return 0;
}
