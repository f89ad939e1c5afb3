// The catalogue benchmark: the program's list paths against plain SQLite doing
// the same work on the same file.
//
//   bench_catalogue [--films N] [--no-covers] [--file PATH] [--keep] [--rounds N] [--only TEXT]
//
// Builds (once, or takes --file) a catalogue of N films (default 100,000; 30%
// with one to three JPEG covers of 10-40 KB), N/5 books, N/50 contacts and N/2
// loans. Then, in one process, each step runs the program's path and the plain
// engine's equivalent alternately (who goes first alternates too), five rounds
// each after an untimed warm-up run of each side, and prints the median and
// minimum of both and the ratio. A short step repeats its work within a round
// (the count is in its label), the two sides alternating run by run, and runs
// three times the rounds, for a verdict.
// --only TEXT runs, after the opening, only the steps whose label holds TEXT.
//
// "peak RSS, list steps" is the program's own peak in a process of its own that takes the
// user's steps: it opens the catalogue, then runs the program's side of each list step as many
// times as the rounds do (each after the step's preparation), with nothing of the plain side and
// no eager opening in it. It prints the largest peak of a step and the step that reached it.
//
// The plain side is sqlite3 with the catalogue's Czech collation and LIKE
// registered (any program reading the file in the program's order needs them)
// and the page cache of the program's connection:
// it collects the row keys of the same statement, in the same order, and reads
// the same columns of the rows a first screen shows (40).
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "mainwindow/GridColumns.h"
#include "platform/db/Compaction.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::ms;
using bench::peakRssKb;
using bench::resetPeakRss;
using bench::Gen;
using bench::check;
using bench::compare;

constexpr int kScreen = 40; // rows of a first screen

// Every list the data layer has, for the eager opening of earlier builds.
constexpr SeznamDM kAllLists[] = {SeznamDM::Filmy, SeznamDM::Herci, SeznamDM::HerciFilmy, SeznamDM::Kontakty,
                                  SeznamDM::Pujceni, SeznamDM::Rezervace, SeznamDM::Knihy, SeznamDM::Autori};

// ---- the plain engine's side ---------------------------------------------

struct Plain {
    sqlite3 *db = nullptr;
    std::vector<qint64> keys;
    QStringList screen;

    void open(const QString &file)
    {
        check(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        // The page cache the program's catalogue connection has: both sides read their pages
        // from their own cache, not one from the system's.
        check(sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr), db);
        db::jet::registerFunctions(db);
    }
    void close()
    {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // The keys of a list statement in its order.
    void list(const QString &jetSelect)
    {
        QString sql = db::jet::translate(jetSelect);
        sql.replace(QStringLiteral("SELECT * FROM"), QStringLiteral("SELECT rowid FROM"));
        sqlite3_stmt *s = nullptr;
        const QByteArray u = sql.toUtf8();
        check(sqlite3_prepare_v2(db, u.constData(), -1, &s, nullptr), db);
        keys.clear();
        while (sqlite3_step(s) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    // The shown columns of `count` rows from `from`, as text.
    void rows(const char *table, const QString &columns, int from)
    {
        screen.clear();
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(columns, QLatin1String(table)).toUtf8();
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), db);
        const int to = std::min<int>(int(keys.size()), from + kScreen);
        for (int r = std::max(0, from); r < to; ++r) {
            sqlite3_bind_int64(s, 1, keys[size_t(r)]);
            if (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    screen << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options;
    QStringList args = app.arguments();
    // The child that measures the list steps' peak (see above).
    const bool session = args.removeAll(QStringLiteral("--peak-session"));
    const bool covers = !args.removeAll(QStringLiteral("--no-covers"));
    const QString only = bench::takeOption(args, QStringLiteral("--only"));
    const auto runs = [&](const QString &label) { return only.isEmpty() || label.contains(only); };
    if (!bench::parseOptions(args, "bench_catalogue", options))
        return 2;
    const int rounds = options.rounds;
    bench::CatalogueFile cat(options.file);
    const QString file = cat.path;

    TDM dm;
    DM = &dm;
    bench::FilmsShown window;
    dm.HlavniOkno = &window;
    if (!cat.reuse && !bench::build(file, options.films, covers))
        return 1;
    bench::savedSort();
    if (!session) {
        // A first opening moves covers of an earlier layout and reclaims the space, untimed.
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
        UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
        KomprimovatDatabazi(file);
        std::printf("file %.1f MB, %d rounds, median and minimum in ms\n\n", QFile(file).size() / 1048576.0, rounds);
        bench::header();
    }

    db::Query &films = dm.ADOQueryDatabaze;
    QString shown; // the columns a screen shows: every column but the covers
    QStringList screen;
    auto firstScreen = [&](int from) {
        screen.clear();
        const int to = std::min(films.RecordCount(), from + kScreen);
        for (int r = std::max(0, from); r < to; ++r)
            for (int c = 0; c < films.FieldCount(); ++c)
                if (!films.Fields(c).IsBlob())
                    screen << films.displayText(r, c);
    };
    Plain plain;

    // Open: the shown films list (the others open when first shown), then its first screen. The
    // second row opens every list at once, as earlier builds did.
    const QStringList shownLists{SestavitDotaz(Seznam::Filmy)};
    QStringList allLists{QStringLiteral("SELECT * FROM Seznam")}; // the actors' films
    for (int i = PocetSeznamu - 1; i >= 0; --i)
        allLists << SestavitDotaz(SeznamPodleIndexu(i)); // the films' list last: its keys serve the screen
    // The grid's text columns that hold values, each clicked in a step below from the saved sort by title.
    QStringList textColumns;
    {
        // Every column of the films but the covers (where ever the file keeps them).
        Plain p;
        p.open(file);
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(p.db, "SELECT name FROM pragma_table_info('Seznam') WHERE type <> 'OLEOBJECT'", -1, &st, nullptr), p.db);
        QStringList names;
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        shown = names.join(u',');
        QSet<QString> textual;
        check(sqlite3_prepare_v2(p.db, "SELECT name FROM pragma_table_info('Seznam') WHERE type LIKE 'TEXT%' OR type IN ('MEMO', 'LONGTEXT')", -1,
                                 &st, nullptr), p.db);
        while (sqlite3_step(st) == SQLITE_ROW)
            textual << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const SloupecMrizky &c : GridColumns::navrh(GridColors::Mrizka::Filmy)) {
            if (!c.viditelny || !textual.contains(c.pole))
                continue;
            const QByteArray probe = QStringLiteral("SELECT 1 FROM Seznam WHERE %1 <> '' LIMIT 1").arg(c.pole).toUtf8();
            check(sqlite3_prepare_v2(p.db, probe.constData(), -1, &st, nullptr), p.db);
            if (sqlite3_step(st) == SQLITE_ROW)
                textColumns << c.pole;
            sqlite3_finalize(st);
        }
        p.close();
    }
    long peakOpen = 0;
    const quint64 coverReads0 = db::Query::coverReads(), scanned0 = db::Query::scanBlobBytes();
    for (const bool all : {false, true}) {
        if (session)
            break; // the child only opens, as the user does
        compare(all ? "open, every list at once" : "open to first screen", rounds,
                [&] {
                    resetPeakRss();
                    Databaze::CestaDatabaze = file;
                    NacistDatabazi(Databaze::CestaDatabaze);
                    if (all)
                        for (SeznamDM s : kAllLists)
                            OtevritSeznam(s);
                    firstScreen(0);
                    if (!all)
                        peakOpen = std::max(peakOpen, peakRssKb());
                },
                [&] {
                    plain.open(file);
                    for (const QString &sql : all ? allLists : shownLists)
                        plain.list(sql);
                    plain.rows("Seznam", shown, 0);
                    plain.close();
                },
                [&] {
                    if (!Databaze::CestaDatabaze.isEmpty())
                        UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
                });
    }
    if (Databaze::CestaDatabaze.isEmpty() || !dm.ADOConnectionDatabaze.Connected()) {
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
    }
    if (session)
        firstScreen(0);
    else
        plain.open(file);

    // The session's peak over the program's side of the steps below, and the step that reached it.
    std::pair<long, QString> peakSteps{0, QString()};
    // `repeat` > 1: each round runs the step that many times on each side, alternated run by run,
    // and there are three times the rounds, so that a short step gives enough work for a verdict
    // (the same on both sides).
    auto step = [&](const char *name, const QString &where, const QString &order, const std::function<void()> &prepare = {},
                    int repeat = 1) {
        const QString sql = QStringLiteral("SELECT * FROM Seznam") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)
                            + QStringLiteral(" ORDER BY ") + order;
        const QString label = repeat > 1 ? QStringLiteral("%1 x%2").arg(QLatin1String(name)).arg(repeat) : QLatin1String(name);
        if (!runs(label))
            return;
        const auto ours = [&] {
            films.Close();
            films.setSQL(sql);
            films.Open();
            firstScreen(0);
        };
        if (!session) {
            compare(qPrintable(label), repeat > 1 ? 3 * rounds : rounds, ours,
                    [&] {
                        plain.list(sql);
                        plain.rows("Seznam", shown, 0);
                    },
                    prepare, repeat);
            return;
        }
        // As many runs as the rounds give the program's side (a warm-up and one a round), for what
        // the allocator keeps from one run to the next.
        for (int r = 0; r <= rounds; ++r) {
            if (prepare)
                prepare();
            resetPeakRss();
            ours();
            if (const long peak = peakRssKb(); peak > peakSteps.first)
                peakSteps = {peak, label};
        }
    };
    // How many runs of a step fill about 800 ms of the plain side's processor time.
    auto repeatsFor = [&](const QString &where) {
        const QString sql = QStringLiteral("SELECT * FROM Seznam WHERE ") + where + QStringLiteral(" ORDER BY Nazev_filmu ASC");
        bench::Watch w;
        plain.list(sql);
        plain.rows("Seznam", shown, 0);
        return std::clamp(int(800.0 / std::max(1.0, w.cpu())), 1, 400);
    };
    // A film saved between rounds: the file changed, so no order read before serves (both sides
    // read the changed pages again). This is the first click on a header, as the user waits for it.
    int saves = 0;
    const auto save = [&] {
        films.connection()->Execute(QStringLiteral("UPDATE Seznam SET Hodnoceni = %1 WHERE Id_radku = 1").arg(++saves % 100));
    };
    for (const QString &column : textColumns) {
        PoleRazeniT razeni{};
        razeni[0] = {QStringLiteral("Nazev_filmu"), QStringLiteral("ASC")};
        KliknutiNaZahlavi(razeni, column, false);
        const QString clause = SestavitRazeni(razeni).mid(int(qstrlen(" ORDER BY ")));
        step(qPrintable(QStringLiteral("first sort: %1").arg(column)), {}, clause, save);
    }
    // The same sort again with nothing changed: the order read before serves.
    films.Close();
    films.setSQL(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu DESC"));
    films.Open();
    step("re-sort by title, order kept", {}, QStringLiteral("Nazev_filmu DESC"));
    step("first sort by year", {}, QStringLiteral("Rok_vydani ASC"), save);
    for (const auto &[name, where] : {std::pair{"letter filter (K)", QStringLiteral("Nazev_filmu LIKE \"K%\"")},
                                      std::pair{"LIKE search (%škola%)", QStringLiteral("Nazev_filmu LIKE \"%škola%\"")}})
        if (runs(QString::fromUtf8(name)))
            step(name, where, QStringLiteral("Nazev_filmu ASC"), {}, session ? 1 : repeatsFor(where));
    step("re-sort back by title", {}, QStringLiteral("Nazev_filmu ASC"));
    if (session) {
        // To the parent: the peak in KB and the step.
        std::printf("%ld %s\n", peakSteps.first, qPrintable(peakSteps.second));
        UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
        dm.HlavniOkno = nullptr;
        DM = nullptr;
        return 0;
    }
    if (runs(QStringLiteral("jump to end")))
        compare("jump to end", rounds,
                [&] {
                    films.Last();
                    firstScreen(films.RecordCount() - kScreen);
                },
                [&] { plain.rows("Seznam", shown, int(plain.keys.size()) - kScreen); },
                [&] { films.First(); });
    // Scans must read no cover byte; the preview reads the current film's covers by its key.
    std::printf("%-34s %9llu\n", "cover bytes read by list scans", (unsigned long long)(db::Query::scanBlobBytes() - scanned0));
    std::printf("%-34s %9llu\n", "covers read by key (preview)", (unsigned long long)(db::Query::coverReads() - coverReads0));
    std::printf("%-34s %9ld MB\n", "peak RSS, open to first screen", peakOpen / 1024);
    plain.close();
    {
        // The list steps' peak from a session of its own, the catalogue closed here meanwhile.
        UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList childArgs{QStringLiteral("--file"), file, QStringLiteral("--rounds"), QString::number(rounds), QStringLiteral("--peak-session")};
        if (!only.isEmpty())
            childArgs << QStringLiteral("--only") << only;
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        child.waitForFinished(-1);
        const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed().section(u'\n', -1);
        const long peak = out.section(u' ', 0, 0).toLong();
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || peak < 0) {
            std::fprintf(stderr, "the session measuring the list steps' peak failed: %s\n", qPrintable(out));
            return 1;
        }
        if (peak > 0) // none when --only chose no list step
            std::printf("%-34s %9ld MB (%s)\n", "peak RSS, list steps", peak / 1024, qPrintable(out.section(u' ', 1)));
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
    }

    // Exit: closing the catalogue and the check whether compaction is due (nothing to reclaim
    // here, so nothing is compacted; bench_db_bench times a real compaction).
    compare("exit: close, compaction check", rounds,
            [&] {
                UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
                KomprimovatDatabaziPriUkonceni(file);
            },
            [&] {
                // The same decision on the plain engine: read the free and total page counts.
                plain.open(file);
                for (const char *pragma : {"PRAGMA page_count", "PRAGMA freelist_count"}) {
                    sqlite3_stmt *st = nullptr;
                    check(sqlite3_prepare_v2(plain.db, pragma, -1, &st, nullptr), plain.db);
                    sqlite3_step(st);
                    sqlite3_finalize(st);
                }
                plain.close();
            },
            [&] {
                if (Databaze::CestaDatabaze.isEmpty()) {
                    Databaze::CestaDatabaze = file;
                    NacistDatabazi(Databaze::CestaDatabaze);
                }
            });
    dm.HlavniOkno = nullptr;
    DM = nullptr;
    if (options.keep)
        cat.tmp.setAutoRemove(false), std::printf("kept %s\n", qPrintable(file));
    return 0;
}
