// Database layer benchmark: times the main list paths of the layer on a catalogue built as
// bench_catalogue builds it against a plain sqlite3 loop doing the same work.
// Each figure is a single run; bench_catalogue gives the list paths as medians
// of alternating rounds against plain SQLite. Last, the compaction (as at exit and in the
// repair tool) against plain sqlite3 doing the same steps (VACUUM INTO a copy, flushed to disk,
// the copy's integrity check, the rename), alternating, with the memory each side adds at its
// peak.
//
//   bench_db_bench [--films N] [--file PATH] [--keep]
//
// Defaults: 100,000 films (30% with one to three JPEG covers of 10-40 KB),
// films/5 books, films/50 contacts, films/2 loans.
#include "database/uDM.h"
#include "platform/DateHelper.h"
#include "platform/db/Compaction.h"
#include "platform/db/Connection.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <random>
#include <sqlite3.h>

namespace {

using bench::ms;
using bench::peakRssKb;
using bench::resetPeakRss;
using bench::rssKb;

struct Raw {
    sqlite3 *db = nullptr;
    explicit Raw(const QString &path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
        db::jet::registerFunctions(db); // the same collation and LIKE
    }
    ~Raw() { sqlite3_close_v2(db); }
    // Steps every row; reads each column as text unless textColumns is false.
    long long scan(const char *sql, bool readText)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        long long rows = 0, bytes = 0;
        const int n = sqlite3_column_count(s);
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            if (readText)
                for (int i = 0; i < n; ++i)
                    if (sqlite3_column_type(s, i) != SQLITE_BLOB) {
                        sqlite3_column_text(s, i);
                        bytes += sqlite3_column_bytes(s, i);
                    }
        }
        sqlite3_finalize(s);
        return rows;
    }
};

// Two plain scans on a connection of their own, timed one after the other.
std::pair<double, double> rawScans(const QString &path, const char *first, const char *second)
{
    Raw r(path);
    QElapsedTimer t;
    t.start();
    r.scan(first, false);
    const double a = ms(t);
    t.start();
    r.scan(second, false);
    return {a, ms(t)};
}

// Reopens the list with `sql`; the time the open took.
double reopen(db::Query &q, const QString &sql)
{
    q.Close();
    q.setSQL(sql);
    QElapsedTimer t;
    t.start();
    q.Open();
    return ms(t);
}

void line(const char *what, double layer, double raw, const char *rawWhat)
{
    std::printf("%-34s layer %9.1f ms   raw %9.1f ms   ratio %5.2f   (raw: %s)\n", what, layer, raw, raw > 0 ? layer / raw : 0.0, rawWhat);
}

void measure(const QString &path, int films)
{
    // Warm the OS cache for both sides alike.
    { Raw r(path); r.scan("SELECT * FROM Seznam", false); }

    QString nonBlob;
    {
        db::Connection c;
        c.setConnectionString(path);
        c.Open();
        QStringList cols;
        for (const QString &n : c.GetFieldNames(QStringLiteral("Seznam")))
            if (!n.startsWith(QLatin1String("Obal")) || n.endsWith(QLatin1String("umisteni"))) cols << n;
        nonBlob = cols.join(u',');
    }
    const QByteArray nonBlobSelect = ("SELECT " + nonBlob + " FROM Seznam").toUtf8();

    QElapsedTimer t;
    // 1. Open "SELECT * FROM Seznam".
    const auto [rawOpenAll, rawOpenCols] = rawScans(path, "SELECT * FROM Seznam", nonBlobSelect.constData());
    db::Connection c;
    c.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path + QStringLiteral(";Persist Security Info=False"));
    c.Open();
    db::Query q(&c);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    const quint64 blobsBefore = db::Query::blobReads();
    const long rssBefore = rssKb();
    resetPeakRss();
    t.start();
    q.Open();
    const double layerOpen = ms(t);
    const long peakOpen = peakRssKb();
    std::printf("rows: %d films\n", q.RecordCount());
    (void)rawOpenAll; // SELECT * reads every cover: not the work the list does
    line("open SELECT * FROM Seznam", layerOpen, rawOpenCols, "step SELECT of the non-cover columns");
    std::printf("  cover values read by the open: %llu; RSS before %ld KB, peak during open %ld KB (+%ld KB)\n",
                (unsigned long long)(db::Query::blobReads() - blobsBefore), rssBefore, peakOpen, peakOpen - rssBefore);

    // 2. Walk all rows reading every non-cover field's text.
    double rawWalk;
    {
        Raw r(path);
        t.start();
        r.scan(nonBlobSelect.constData(), true);
        rawWalk = ms(t);
    }
    t.start();
    long long chars = 0;
    const int fc = q.FieldCount();
    for (q.First(); !q.Eof(); q.Next())
        for (int f = 0; f < fc; ++f)
            if (!q.Fields(f).IsBlob()) chars += q.Fields(f).AsString().size();
    const double layerWalk = ms(t);
    line("walk all rows, every field as text", layerWalk, rawWalk, "step, sqlite3_column_text of every column");
    std::printf("  cover values read by the walk: %llu; peak RSS %ld KB\n", (unsigned long long)(db::Query::blobReads() - blobsBefore), peakRssKb());

    // 3. Sort by title in Czech order (reopen with ORDER BY).
    const auto [rawSort, rawSortKeys] = rawScans(path, "SELECT * FROM Seznam ORDER BY Nazev_filmu",
                                                 "SELECT rowid FROM Seznam ORDER BY Nazev_filmu");
    const double layerSort = reopen(q, QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    (void)rawSort;
    line("sort by Nazev_filmu (Czech, ICU)", layerSort, rawSortKeys, "step SELECT rowid ... ORDER BY");

    // 4. LIKE filter on the title.
    const auto [rawLike, rawLikeKeys] =
        rawScans(path, "SELECT * FROM Seznam WHERE Nazev_filmu LIKE '%ŠKOL%' ORDER BY Nazev_filmu",
                 "SELECT rowid FROM Seznam WHERE Nazev_filmu LIKE '%ŠKOL%' ORDER BY Nazev_filmu");
    const double layerLike =
        reopen(q, QStringLiteral("SELECT * FROM Seznam WHERE Nazev_filmu LIKE \"%ŠKOL%\" ORDER BY Nazev_filmu"));
    (void)rawLike;
    line("LIKE filter on Nazev_filmu", layerLike, rawLikeKeys, "step SELECT rowid with the same WHERE");
    std::printf("  matching rows: %d\n", q.RecordCount());

    // 5. Locate by Id_radku (1,000 random keys in the full list).
    reopen(q, QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    bench::Gen g(7);
    std::vector<int> ids(1000);
    for (int &id : ids) id = g.num(1, films);
    double rawLocate;
    {
        Raw r(path);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(r.db, nonBlobSelect.constData() + 0, -1, &s, nullptr);
        sqlite3_finalize(s);
        const QByteArray one = nonBlobSelect + " WHERE Id_radku = ?1";
        sqlite3_prepare_v2(r.db, one.constData(), -1, &s, nullptr);
        t.start();
        for (int id : ids) {
            sqlite3_bind_int(s, 1, id);
            if (sqlite3_step(s) == SQLITE_ROW) sqlite3_column_text(s, 1);
            sqlite3_reset(s);
        }
        rawLocate = ms(t);
        sqlite3_finalize(s);
    }
    t.start();
    int found = 0;
    for (int id : ids)
        if (q.Locate(QStringLiteral("Id_radku"), id)) found += !q.FieldByName(QStringLiteral("Nazev_filmu")).AsString().isEmpty();
    const double layerLocate = ms(t);
    line("locate by Id_radku x1000", layerLocate, rawLocate, "SELECT ... WHERE Id_radku = ? x1000");

    // 6. Post 1,000 edits (each its own transaction, as the program saves).
    double rawPost;
    {
        Raw r(path);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(r.db, "UPDATE Seznam SET Popis = ?1, Hodnoceni = ?2 WHERE rowid = ?3", -1, &s, nullptr);
        t.start();
        for (int i = 0; i < 1000; ++i) {
            const QByteArray p = QStringLiteral("upraveno %1").arg(i).toUtf8();
            sqlite3_bind_text(s, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, i % 100);
            sqlite3_bind_int(s, 3, ids[size_t(i)]);
            if (sqlite3_step(s) != SQLITE_DONE) {
                std::printf("raw update failed: %s\n", sqlite3_errmsg(r.db));
                break;
            }
            sqlite3_reset(s);
        }
        rawPost = ms(t);
        sqlite3_finalize(s);
    }
    t.start();
    for (int i = 0; i < 1000; ++i) {
        q.setRecNo(ids[size_t(i)]);
        q.Edit();
        q.FieldByName(QStringLiteral("Popis")).setAsString(QStringLiteral("změněno %1").arg(i));
        q.FieldByName(QStringLiteral("Hodnoceni")).setAsInteger(i % 100);
        q.Post();
    }
    const double layerPost = ms(t);
    line("post 1,000 edits", layerPost, rawPost, "UPDATE ... WHERE rowid = ? x1000");
    std::printf("cover values read in all: %llu; process peak RSS %ld KB\n", (unsigned long long)(db::Query::blobReads() - blobsBefore), peakRssKb());
    (void)chars;
    (void)found;
}

// The compaction's time and the memory it adds at its peak, against the same steps in plain sqlite3.
void compaction(const QString &path)
{
    const QByteArray file = QFile::encodeName(path), copy = file + "x";
    long oursKb = 0, plainKb = 0;
    const auto peakOf = [](long &most, const std::function<void()> &work) {
        bench::resetPeakRss();
        const long before = bench::rssKb();
        work();
        most = std::max(most, peakRssKb() - before);
    };
    const auto plainExec = [](const char *db, const QByteArray &sql) {
        Raw r(QFile::decodeName(db));
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(r.db, sql.constData(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {}
        sqlite3_finalize(s);
    };
    std::printf("\n");
    bench::header();
    bench::compare("compaction", 5,
                   [&] { peakOf(oursKb, [&] { KomprimovatDatabazi(path); }); },
                   [&] {
                       peakOf(plainKb, [&] {
                           ::unlink(copy.constData());
                           plainExec(file.constData(), "VACUUM INTO '" + copy + "'");
                           const int fd = ::open(copy.constData(), O_RDONLY);
                           ::fsync(fd);
                           ::close(fd);
                           plainExec(copy.constData(), "PRAGMA integrity_check");
                           ::rename(copy.constData(), file.constData());
                       });
                   });
    std::printf("  memory added at the peak: program %ld MB, plain %ld MB\n", oursKb / 1024, plainKb / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DateHelper::setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    bench::Options options;
    if (!bench::parseOptions(app.arguments(), "bench_db_bench", options))
        return 2;
    const int films = options.films;
    const bench::CatalogueFile catalogue(options.file);
    const QString &file = catalogue.path;
    const bool keep = options.keep, reuse = catalogue.reuse;
    try {
        TDM dm; // creating a catalogue uses its schema connection
        DM = &dm;
        const bool built = reuse || bench::build(file, films, true);
        DM = nullptr;
        if (!built)
            return 1;
        if (reuse)
            std::printf("reusing %s\n", qPrintable(file));
        measure(file, films);
        compaction(file);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    if (!keep && !reuse) QFile::remove(file);
    return 0;
}
