#pragma once
// The catalogue the benchmarks measure: rows written straight into a catalogue file made by
// VytvoritDatabazi, in the storage the program uses (ISO dates, -1/0, covers as JPEGs in the
// file: in the cover table, or in the rows of a file of the earlier layout).
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/StavDotazu.h"
#include "platform/DateHelper.h"
#include "texts/Texty.h"

#include "BenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace bench {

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

inline void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Rows go in through the plain engine, in the storage the catalogue uses (ISO dates, -1/0).
inline void fill(const QString &path, int films, bool withCovers)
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

// Statements run on the file through the plain engine: a benchmark's own touches on the rows.
inline void exec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The picture folder of the catalogue at `path`: "Pictures" beside it, made when missing.
inline void picturesBeside(const QString &path)
{
    Databaze::AdresarObrazku = QFileInfo(path).absolutePath() + QStringLiteral("/Pictures/");
    QDir().mkpath(Databaze::AdresarObrazku);
}

// Every list sorted by its default column, as a user's saved sort state has it.
inline void savedSort()
{
    for (int i = 0; i < PocetSeznamu; ++i) {
        const Seznam s = SeznamPodleIndexu(i);
        StavDotazu[s].KlauzuleRazeni = QStringLiteral(" ORDER BY ") + QLatin1String(Popis(s).vychoziRazeni) + QStringLiteral(" ASC");
    }
}

// A new catalogue at `path`: made as the program makes one (its pictures in
// Databaze::AdresarObrazku), filled, then shaped by `touches` (SQL, or null), and written out
// to disk so the measured steps start alike. Says what was built; false when it cannot be made.
inline bool build(const QString &path, int films, bool withCovers, const char *touches = nullptr)
{
    QElapsedTimer t;
    t.start();
    if (!VytvoritDatabazi(path)) {
        std::fprintf(stderr, "could not create %s\n", qPrintable(path));
        return false;
    }
    fill(path, films, withCovers);
    if (touches)
        exec(path, touches);
    ::sync();
    std::printf("built %d films%s in %.1f s, file %.0f MB (not timed below)\n", films,
                withCovers ? " with covers" : "", ms(t) / 1000, QFileInfo(path).size() / 1048576.0);
    return true;
}

// Before the application object: a benchmark draws offscreen unless told otherwise.
inline void offscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The opening every catalogue benchmark shares, after its application object: Czech dates and
// texts, the command line, and the catalogue (a new one built with covers and shaped by
// `touches`, unless --file names an existing one) with its picture folder beside it.
struct Run {
    Options options;
    std::optional<CatalogueFile> catalogue;

    // The exit code when the run cannot go on.
    std::optional<int> open(const QStringList &args, const char *program, const char *touches = nullptr)
    {
        DateHelper::setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        if (!parseOptions(args, program, options))
            return 2;
        catalogue.emplace(options.file);
        picturesBeside(catalogue->path);
        if (!catalogue->reuse && !build(catalogue->path, options.films, true, touches))
            return 1;
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
        return std::nullopt;
    }
    const QString &file() const { return catalogue->path; }
};

} // namespace bench
