// The catalogue benchmark: the program's list paths against plain SQLite doing
// the same work on the same file.
//
//   bench_catalogue [--films N] [--no-covers] [--file PATH] [--keep] [--rounds N]
//
// Builds (once, or takes --file) a catalogue of N films (default 100,000; 30%
// with one to three JPEG covers of 10-40 KB), N/5 books, N/50 contacts and N/2
// loans. Then, in one process, each step runs the program's path and the plain
// engine's equivalent alternately (who goes first alternates too), five rounds
// each, warm, and prints the median and minimum of both and the ratio.
//
// The plain side is sqlite3 with the catalogue's Czech collation and LIKE
// registered (any program reading the file in the program's order needs them):
// it collects the row keys of the same statement, in the same order, and reads
// the same columns of the rows a first screen shows (40).
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "platform/db/Compaction.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::ms;
using bench::peakRssKb;
using bench::resetPeakRss;

constexpr int kScreen = 40; // rows of a first screen

struct Gen {
    std::mt19937 r;
    explicit Gen(unsigned seed) : r(seed) {}
    int num(int a, int b) { return std::uniform_int_distribution<int>(a, b)(r); }
    QString word()
    {
        static const char *const slova[] = {"Pelíšky", "Kolja", "Obecná", "škola", "Černí", "baroni",
                                            "Marečku", "podejte", "mi", "pero", "Šakalí", "léta",
                                            "Vesničko", "má", "středisková", "Ať", "žijí", "duchové",
                                            "Tři", "oříšky", "pro", "Popelku", "Limonádový", "Joe"};
        return QString::fromUtf8(slova[num(0, int(std::size(slova)) - 1)]);
    }
    QString title()
    {
        QString t = word();
        for (int i = num(0, 3); i > 0; --i)
            t += ' ' + word();
        return t;
    }
};

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Rows go in through the plain engine, in the storage the catalogue uses (ISO dates, -1/0).
void fill(const QString &path, int films, bool withCovers)
{
    Gen g(7);
    const QList<QByteArray> covers = bench::makeCovers(g, 36, [](const QImage &img) {
        const ObrazekObalu o = UlozitObrazek(img, DruhObrazku::Jpeg);
        return bench::coverSize(o.data.size()) ? ZapisBlobObalu(o) : QByteArray();
    });
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    // Covers go where the file keeps them: their own table, or the row (a file of the earlier layout).
    sqlite3_stmt *probe = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'Seznam__Obaly'", -1, &probe, nullptr), db);
    sqlite3_step(probe);
    const bool apart = sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    const char *columns = "INSERT INTO Seznam (Nazev_filmu, Puvodni_nazev_filmu, Cislo_disku, Datum_vlozeni, "
                          "Typ_media, Hodnoceni, Vlastni_hodnoceni, Zanr, Popis, Rok_vydani, Zeme, Rezie, "
                          "Hlavni_role, Shlednuto, Pujceno, Cena_media, Priznak%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?%2)";
    const QByteArray rowSql = apart ? QString::fromLatin1(columns).arg(QString(), QString()).toUtf8()
                                    : QString::fromLatin1(columns).arg(", Obal, Obal2, Obal3", ",?,?,?").toUtf8();
    sqlite3_stmt *s = nullptr, *cs = nullptr;
    check(sqlite3_prepare_v2(db, rowSql.constData(), -1, &s, nullptr), db);
    if (apart)
        check(sqlite3_prepare_v2(db, "INSERT INTO Seznam__Obaly (Id_radku, Obal, Obal2, Obal3) VALUES (last_insert_rowid(),?,?,?)",
                                 -1, &cs, nullptr), db);
    for (int i = 1; i <= films; ++i) {
        const QByteArray nazev = g.title().toUtf8(), puvodni = g.title().toUtf8(),
                         popis = (g.title() + ". " + g.title() + ". " + g.title()).toUtf8(),
                         role = (g.word() + ' ' + g.word() + ", " + g.word() + ' ' + g.word()).toUtf8();
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, nazev.constData(), nazev.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, puvodni.constData(), puvodni.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, i);
        sqlite3_bind_text(s, 4, "2020-05-17", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 5, i % 3 ? "DVD" : "Blu-ray", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 6, g.num(0, 100));
        sqlite3_bind_text(s, 7, QByteArray::number(g.num(0, 5)).constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 8, "Komedie, Drama", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 9, popis.constData(), popis.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 10, g.num(1950, 2024));
        sqlite3_bind_text(s, 11, "Česko", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 12, "Jan Hřebejk", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 13, role.constData(), role.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 14, g.num(0, 1) ? -1 : 0);
        sqlite3_bind_int(s, 15, 0);
        sqlite3_bind_double(s, 16, g.num(100, 600));
        sqlite3_bind_text(s, 17, "00000000", -1, SQLITE_STATIC);
        const int obalu = withCovers && g.num(1, 10) <= 3 ? g.num(1, 3) : 0;
        sqlite3_stmt *target = apart ? cs : s;
        const int first = apart ? 1 : 18;
        if (apart)
            sqlite3_reset(cs);
        for (int k = 0; k < 3; ++k) {
            if (k < obalu) {
                const QByteArray &c = covers[g.num(0, int(covers.size()) - 1)];
                sqlite3_bind_blob(target, first + k, c.constData(), c.size(), SQLITE_STATIC);
            } else {
                sqlite3_bind_null(target, first + k);
            }
        }
        check(sqlite3_step(s), db);
        if (apart && obalu)
            check(sqlite3_step(cs), db);
    }
    sqlite3_finalize(s);
    sqlite3_finalize(cs);
    auto simple = [&](const char *sql, int count, auto bind) {
        sqlite3_stmt *q = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &q, nullptr), db);
        for (int i = 1; i <= count; ++i) {
            sqlite3_reset(q);
            bind(q, i);
            check(sqlite3_step(q), db);
        }
        sqlite3_finalize(q);
    };
    simple("INSERT INTO SeznamKnih (Nazev_knihy, Cislo_knihy, Autor, Pujceno, Priznak) VALUES (?,?,?,0,'00000000')",
           films / 5, [&](sqlite3_stmt *q, int i) {
               const QByteArray t = g.title().toUtf8();
               sqlite3_bind_text(q, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
               sqlite3_bind_int(q, 2, i);
               sqlite3_bind_text(q, 3, "Karel Čapek", -1, SQLITE_STATIC);
           });
    simple("INSERT INTO Kontakty (Cislo, Jmeno, Prijmeni) VALUES (?,?,?)", films / 50, [&](sqlite3_stmt *q, int i) {
        sqlite3_bind_int(q, 1, i);
        sqlite3_bind_text(q, 2, "Jan", -1, SQLITE_STATIC);
        sqlite3_bind_text(q, 3, "Novák", -1, SQLITE_STATIC);
    });
    simple("INSERT INTO Pujceni (Datum_pujceni, Jmeno, Cislo, Nazev, Cislo_media, Pujceno, Trzba, Tabulka, "
           "Id_zaznamu) VALUES ('2021-01-02',?,?,?,?,0,20,'film',?)",
           films / 2, [&](sqlite3_stmt *q, int i) {
               sqlite3_bind_text(q, 1, "Jan", -1, SQLITE_STATIC);
               sqlite3_bind_int(q, 2, i % 50 + 1);
               sqlite3_bind_text(q, 3, "Kolja", -1, SQLITE_STATIC);
               sqlite3_bind_int(q, 4, i % films + 1);
               sqlite3_bind_int(q, 5, i % films + 1);
           });
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}


// ---- the plain engine's side ---------------------------------------------

struct Plain {
    sqlite3 *db = nullptr;
    std::vector<qint64> keys;
    QStringList screen;

    void open(const QString &file)
    {
        check(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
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

// ---- timing ----------------------------------------------------------------

struct Stats {
    double median, min;
};
Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front()};
}

void row(const char *step, const std::vector<double> &ours, const std::vector<double> &plain)
{
    const Stats a = stats(ours);
    if (plain.empty()) {
        std::printf("%-34s %9.1f %9.1f %9s %9s %7s\n", step, a.median, a.min, "-", "-", "-");
        return;
    }
    const Stats b = stats(plain);
    std::printf("%-34s %9.1f %9.1f %9.1f %9.1f %6.2fx\n", step, a.median, a.min, b.median, b.min, a.median / b.median);
}

// `rounds` alternating runs of both sides; `prepare` (untimed) runs before each.
void compare(const char *step, int rounds, const std::function<void()> &ours, const std::function<void()> &plain,
             const std::function<void()> &prepare = {})
{
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (r % 2 == 0);
            if (!oursNow && !plain)
                continue;
            if (prepare)
                prepare();
            QElapsedTimer t;
            t.start();
            (oursNow ? ours : plain)();
            (oursNow ? a : b).push_back(ms(t));
        }
    }
    row(step, a, b);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options;
    int rounds = 5;
    bool covers = true;
    QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--no-covers")) {
            covers = false;
            args.removeAt(i--);
        } else if (args[i] == QLatin1String("--rounds") && i + 1 < args.size()) {
            rounds = std::max(1, args[i + 1].toInt());
            args.remove(i, 2);
            --i;
        }
    }
    if (!bench::parseOptions(args, "bench_catalogue", options))
        return 2;
    bench::CatalogueFile cat(options.file);
    const QString file = cat.path;

    TDM dm;
    DM = &dm;
    QElapsedTimer t;
    if (!cat.reuse) {
        t.start();
        if (!VytvoritDatabazi(file)) {
            std::fprintf(stderr, "could not create %s\n", qPrintable(file));
            return 1;
        }
        fill(file, options.films, covers);
        std::printf("built %d films%s in %.1f s (not timed below)\n", options.films, covers ? " with covers" : "", ms(t) / 1000);
        ::sync();
    }
    // The saved sort state of every list, as a user's settings hold it.
    for (int i = 0; i < PocetSeznamu; ++i) {
        const Seznam s = SeznamPodleIndexu(i);
        StavDotazu[s].KlauzuleRazeni = QStringLiteral(" ORDER BY ") + QLatin1String(Popis(s).vychoziRazeni) + QStringLiteral(" ASC");
    }
    // A first opening moves covers of an earlier layout and reclaims the space, untimed.
    Databaze::CestaDatabaze = file;
    NacistDatabazi(Databaze::CestaDatabaze);
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
    KomprimovatDatabazi(file);
    std::printf("file %.1f MB, %d rounds, median and minimum in ms\n\n", QFile(file).size() / 1048576.0, rounds);
    std::printf("%-34s %9s %9s %9s %9s %7s\n", "step", "program", "min", "sqlite3", "min", "ratio");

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

    // Open: every list the program opens at start, then the films' first screen.
    QStringList opened{QStringLiteral("SELECT * FROM Seznam")}; // the actors' films
    for (int i = PocetSeznamu - 1; i >= 0; --i)
        opened << SestavitDotaz(SeznamPodleIndexu(i)); // the films' list last: its keys serve the screen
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
        p.close();
        shown = names.join(u',');
    }
    long peakOpen = 0;
    const quint64 coverReads0 = db::Query::coverReads(), blobReads0 = db::Query::blobReads();
    compare("open to first screen", rounds,
            [&] {
                resetPeakRss();
                Databaze::CestaDatabaze = file;
                NacistDatabazi(Databaze::CestaDatabaze);
                firstScreen(0);
                peakOpen = std::max(peakOpen, peakRssKb());
            },
            [&] {
                plain.open(file);
                for (const QString &sql : opened)
                    plain.list(sql);
                plain.rows("Seznam", shown, 0);
                plain.close();
            },
            [&] {
                if (!Databaze::CestaDatabaze.isEmpty())
                    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
            });
    if (Databaze::CestaDatabaze.isEmpty()) {
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
    }
    plain.open(file);

    auto step = [&](const char *name, const QString &where, const QString &order) {
        const QString sql = QStringLiteral("SELECT * FROM Seznam") + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)
                            + QStringLiteral(" ORDER BY ") + order;
        compare(name, rounds,
                [&] {
                    films.Close();
                    films.setSQL(sql);
                    films.Open();
                    firstScreen(0);
                },
                [&] {
                    plain.list(sql);
                    plain.rows("Seznam", shown, 0);
                });
    };
    step("re-sort by title", {}, QStringLiteral("Nazev_filmu DESC"));
    step("re-sort by year", {}, QStringLiteral("Rok_vydani ASC"));
    step("letter filter (K)", QStringLiteral("Nazev_filmu LIKE \"K%\""), QStringLiteral("Nazev_filmu ASC"));
    step("LIKE search (%škola%)", QStringLiteral("Nazev_filmu LIKE \"%škola%\""), QStringLiteral("Nazev_filmu ASC"));
    step("re-sort back by title", {}, QStringLiteral("Nazev_filmu ASC"));
    compare("jump to end", rounds,
            [&] {
                films.Last();
                firstScreen(films.RecordCount() - kScreen);
            },
            [&] { plain.rows("Seznam", shown, int(plain.keys.size()) - kScreen); },
            [&] { films.First(); });
    std::printf("%-34s %9llu (blob values read by scans: %llu)\n", "cover reads by the steps above",
                (unsigned long long)(db::Query::coverReads() - coverReads0),
                (unsigned long long)(db::Query::blobReads() - blobReads0));
    std::printf("%-34s %9ld MB\n", "peak RSS, open to first screen", peakOpen / 1024);
    plain.close();

    // Exit: closing the catalogue, with the compaction at exit (nothing to reclaim).
    compare("exit with compaction", rounds,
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
    DM = nullptr;
    if (options.keep)
        cat.tmp.setAutoRemove(false), std::printf("kept %s\n", qPrintable(file));
    return 0;
}
