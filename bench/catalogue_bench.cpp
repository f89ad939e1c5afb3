// Catalogue benchmark: creates a catalogue, fills it with a synthetic collection and times
// creating, opening (NacistDatabazi with every list of DM) and closing it.
//
//   bench_catalogue_bench [--films N] [--file PATH] [--keep]
//
// Defaults: 100,000 films (30% with one to three JPEG covers of 10-40 KB, a few dozen distinct
// pictures reused), films/5 books, films/50 contacts, films/2 loans.
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "platform/db/Query.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace {

using bench::ms;
using bench::peakRssKb;
using bench::resetPeakRss;

// Every value comes from one generator with a fixed seed, so the content depends on the order of
// the calls. An extra draw anywhere shifts everything drawn after it, and files filled before and
// after such a change no longer hold the same rows.
struct Gen {
    std::mt19937 r;
    explicit Gen(unsigned seed) : r(seed) {}
    // Both ends are included and a must not exceed b; num(0, 3) can give 0, 1, 2 or 3.
    int num(int a, int b) { return std::uniform_int_distribution<int>(a, b)(r); }
    QString word()
    {
        static const char *const slova[] = {"Pelíšky", "Kolja", "Obecná", "škola", "Černí", "baroni",
                                            "Marečku", "podejte", "mi", "pero", "Šakalí", "léta",
                                            "Vesničko", "má", "středisková", "Ať", "žijí", "duchové",
                                            "Tři", "oříšky", "pro", "Popelku", "Limonádový", "Joe"};
        // num includes its upper end, hence size - 1: the 24 words have indexes 0 to 23.
        return QString::fromUtf8(slova[num(0, int(std::size(slova)) - 1)]);
    }
    QString title()
    {
        QString t = word();
        // The first word is always there and the loop adds up to three, so a title has one to four
        // words and is never empty.
        for (int i = num(0, 3); i > 0; --i)
            t += ' ' + word();
        return t;
    }
};

// SQLITE_ROW and SQLITE_DONE count as success, so results of sqlite3_step can be passed here as
// well. Any other code ends the process, and rows of a transaction not yet committed are lost.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Rows go in through the plain engine, in the storage the catalogue uses (ISO dates, -1/0).
void fill(const QString &path, int films)
{
    // The seed is fixed so that runs with the same number of films get comparable catalogues.
    Gen g(7);
    // The pictures are made once and shared by the films. Each goes through the program's own
    // UlozitObrazek and ZapisBlobObalu, so the column holds what the program would write; a size
    // that coverSize refuses gives an empty array.
    const QList<QByteArray> covers = bench::makeCovers(g, 36, [](const QImage &img) {
        const ObrazekObalu o = UlozitObrazek(img, DruhObrazku::Jpeg);
        return bench::coverSize(o.data.size()) ? ZapisBlobObalu(o) : QByteArray();
    });
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    // One transaction spans all the tables. Without it each INSERT would commit by itself, which
    // would make filling 100,000 films very slow.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *s = nullptr;
    // Preparing needs the table Seznam to exist, so the catalogue must have been created before
    // fill is called.
    check(sqlite3_prepare_v2(db,
                             "INSERT INTO Seznam (Nazev_filmu, Puvodni_nazev_filmu, Cislo_disku, Datum_vlozeni, "
                             "Typ_media, Hodnoceni, Vlastni_hodnoceni, Zanr, Popis, Rok_vydani, Zeme, Rezie, "
                             "Hlavni_role, Shlednuto, Pujceno, Cena_media, Priznak, Obal, Obal2, Obal3) "
                             "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &s, nullptr),
          db);
    for (int i = 1; i <= films; ++i) {
        const QByteArray nazev = g.title().toUtf8(), puvodni = g.title().toUtf8(),
                         popis = (g.title() + ". " + g.title() + ". " + g.title()).toUtf8(),
                         role = (g.word() + ' ' + g.word() + ", " + g.word() + ' ' + g.word()).toUtf8();
        // A statement that has been stepped must be reset before it takes new values. The reset
        // keeps the old bindings, so each parameter has to be bound again for every film.
        sqlite3_reset(s);
        // SQLITE_TRANSIENT makes SQLite copy the text. SQLITE_STATIC serves only for literals and
        // the covers, which outlive the statement.
        sqlite3_bind_text(s, 1, nazev.constData(), nazev.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, puvodni.constData(), puvodni.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int(s, 3, i);
        sqlite3_bind_text(s, 4, "2020-05-17", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 5, i % 3 ? "DVD" : "Blu-ray", -1, SQLITE_STATIC);
        sqlite3_bind_int(s, 6, g.num(0, 100));
        // The number is stored as text. Its QByteArray is gone at the end of this line, so the
        // copy is required.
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
        // The first draw lets 3 in 10 films have covers, the second says how many. Draws of 2 and
        // 2 fill parameters 18 and 19 and leave 20 null; a first draw of 7 leaves all three null.
        const int obalu = g.num(1, 10) <= 3 ? g.num(1, 3) : 0;
        for (int k = 0; k < 3; ++k) {
            if (k < obalu) {
                // A reference into the list, not a temporary, so binding it without a copy holds
                // until the step. The list must not be empty, or num would get an upper end of -1.
                const QByteArray &c = covers[g.num(0, int(covers.size()) - 1)];
                sqlite3_bind_blob(s, 18 + k, c.constData(), c.size(), SQLITE_STATIC);
            } else {
                // Without this the film would keep the cover bound for an earlier one.
                sqlite3_bind_null(s, 18 + k);
            }
        }
        check(sqlite3_step(s), db);
    }
    sqlite3_finalize(s);
    // Runs one INSERT count times with i from 1; bind must set every placeholder for each row. A
    // count of 0, as films / 5 gives for fewer than five films, inserts nothing.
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
               // The numbers cycle through 1 to 50: i = 49 gives 50, i = 50 gives 1 again.
               sqlite3_bind_int(q, 2, i % 50 + 1);
               sqlite3_bind_text(q, 3, "Kolja", -1, SQLITE_STATIC);
               // There are half as many loans as films, so i stays below films and the loans name
               // films 2, 3 and so on, each once.
               sqlite3_bind_int(q, 4, i % films + 1);
               sqlite3_bind_int(q, 5, i % films + 1);
           });
    // The statements are finalized by now; sqlite3_close would refuse to close a connection that
    // still has one.
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options;
    if (!bench::parseOptions(app.arguments(), "bench_catalogue_bench", options))
        return 2;
    const int films = options.films;
    QString file = options.file;
    // Declared before dm, so it is destroyed after it and the directory is removed last.
    QTemporaryDir dir;
    if (file.isEmpty())
        file = dir.filePath(QStringLiteral("Filmy.mdb"));

    TDM dm;
    DM = &dm;
    QElapsedTimer t;
    t.start();
    // An existing file is only opened (a later run on a kept catalogue, as at program start).
    if (!QFile::exists(file)) {
        if (!VytvoritDatabazi(file)) {
            std::fprintf(stderr, "could not create %s\n", qPrintable(file));
            return 1;
        }
        std::printf("create (VytvoritDatabazi, 40 tables)   %8.1f ms\n", ms(t));
        // Restarted so that the filling is timed apart from the creation.
        t.restart();
        fill(file, films);
        std::printf("fill %d films, %d books, %d contacts, %d loans  %8.1f ms (not the program's path)\n",
                    films, films / 5, films / 50, films / 2, ms(t));
        ::sync();   // the filler's writes are on disk before anything is timed
    }
    std::printf("file size                               %8.1f MB\n", QFile(file).size() / 1048576.0);

    // Both passes run in one process, so the second may find the file already in the system's
    // cache.
    for (const char *jak : {"first open", "open again"}) {
        resetPeakRss();
        // blobReads is a running total; the difference below belongs to this opening alone.
        const quint64 bloby = db::Query::blobReads();
        Databaze::CestaDatabaze = file;
        t.restart();
        NacistDatabazi(Databaze::CestaDatabaze);
        // Taken before the row count and the printing, which stay out of the measured time.
        const double otevreni = ms(t);
        std::printf("%-40s%8.1f ms  rows %d  cover reads %llu  peak RSS %ld MB\n", jak, otevreni,
                    dm.ADOQueryDatabaze.RecordCount(), (unsigned long long)(db::Query::blobReads() - bloby),
                    peakRssKb() / 1024);
        t.restart();
        UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
        std::printf("close (UzavritDatabazi)                 %8.1f ms\n", ms(t));
    }
    // dm is local to main, so the global pointer is cleared before dm is destroyed.
    DM = nullptr;
    // The comma puts both calls under the condition. A file named by --file lies outside dir and
    // stays even without --keep.
    if (options.keep)
        dir.setAutoRemove(false), std::printf("kept %s\n", qPrintable(file));
    return 0;
}
