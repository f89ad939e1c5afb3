// Database layer benchmark: builds a synthetic catalogue through the layer and
// times the main list paths against a plain sqlite3 loop doing the same work.
// Each figure is a single run; bench_catalogue gives the list paths as medians
// of alternating rounds against plain SQLite.
//
//   bench_db_bench [--films N] [--file PATH] [--keep]
//
// Defaults: 100,000 films (30% with one to three JPEG covers of 10-40 KB),
// films/5 books, films/50 contacts, films/2 loans.
#include "platform/DateHelper.h"
#include "platform/db/Connection.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"

#include "BenchSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace {

using bench::ms;
using bench::peakRssKb;
using bench::resetPeakRss;
using bench::rssKb;

const char *kFilmColumns =
    "Id_radku AUTOINCREMENT,Nazev_filmu TEXT(255),Puvodni_nazev_filmu TEXT(255),Cislo_disku INTEGER,"
    "Vlastni_cislo_disku TEXT(255),Datum_vlozeni DATETIME,Typ_media TEXT(255),Pocet_disku INTEGER,Hodnoceni INTEGER,"
    "Vlastni_hodnoceni TEXT(20),Zanr MEMO,Zvuk MEMO,Titulky MEMO,Delka_filmu INTEGER,Vydavatelstvi TEXT(255),"
    "Rok_vydani INTEGER,Zeme TEXT(255),Popis MEMO,Rezie TEXT(255),Producent TEXT(255),Shlednuto LOGICAL,"
    "Hlavni_role MEMO,Namet TEXT(255),Scenar TEXT(255),Hudba TEXT(255),Kamera TEXT(255),Poznamka_film MEMO,"
    "URL TEXT(255),Oceneni TEXT(255),Format_videa TEXT(255),Datum_porizeni DATETIME,Cena_media MONEY,"
    "Umisteni TEXT(255),Region TEXT(20),Bonusy MEMO,Poznamka_disk MEMO,Film_s_menu LOGICAL,Vyrazeno LOGICAL,"
    "Vlastni_pole_1 TEXT(255),Vlastni_pole_2 TEXT(255),Vlastni_pole_3 TEXT(255),Vlastni_CheckBox LOGICAL,"
    "Obal OLEOBJECT,Obal_umisteni MEMO,Obal2 OLEOBJECT,Obal2_umisteni MEMO,Obal3 OLEOBJECT,Obal3_umisteni MEMO,"
    "Datum_posledni_uprava DATETIME,Editoval TEXT(255),Pujceno_komu TEXT(255),Pujceno LOGICAL,"
    "Kontakt_cislo TEXT(20),Pocet_pujceni INTEGER,Vlastni_pocitadlo INTEGER,Datum_pujceni DATETIME,"
    "Datum_vraceni DATETIME,Priznak TEXT(20)";

const char *kBookColumns =
    "Id_radku AUTOINCREMENT,Nazev_knihy TEXT(255),Originalni_nazev_knihy TEXT(255),Cislo_knihy INTEGER,"
    "Inventarni_cislo TEXT(255),Datum_vlozeni DATETIME,Typ_media TEXT(255),Pocet_vytisku INTEGER,Isbn TEXT(255),"
    "Autor TEXT(255),Zanr TEXT(255),Podzanr TEXT(255),Poznamka MEMO,Datum_porizeni DATETIME,Cena_media MONEY,"
    "Hodnoceni INTEGER,Vlastni_hodnoceni TEXT(20),Pocet_stran TEXT(20),Rok_vydani INTEGER,Hlavni_hrdina TEXT(255),"
    "Obsah MEMO,Umisteni TEXT(255),Nakladatelstvi TEXT(255),Edice TEXT(255),Prekladatel TEXT(255),"
    "Ilustrace TEXT(255),Naklad_vytisku TEXT(255),Stav TEXT(255),Precteno LOGICAL,Elektronicka_verze MEMO,"
    "Typ_publikace TEXT(255),Serie TEXT(255),Poradi_v_serii TEXT(255),Vydani TEXT(255),Autor_obalky TEXT(255),"
    "Jazyk TEXT(255),Jazyk_originalu TEXT(255),Vazba TEXT(255),Knizni_fond TEXT(255),Rok_vydani_originalu INTEGER,"
    "URL TEXT(255),Oceneni TEXT(255),Vyrazeno LOGICAL,Zacatek_cteni DATETIME,Docteno DATETIME,"
    "Vlastni_pole_1 TEXT(255),Vlastni_pole_2 TEXT(255),Vlastni_pole_3 TEXT(255),Vlastni_pole_4 TEXT(255),"
    "Vlastni_pole_5 TEXT(255),Vlastni_pole_6 TEXT(255),Vlastni_CheckBox LOGICAL,Obal OLEOBJECT,Obal_umisteni MEMO,"
    "Obal2 OLEOBJECT,Obal2_umisteni MEMO,Obal3 OLEOBJECT,Obal3_umisteni MEMO,Datum_posledni_uprava DATETIME,"
    "Editoval TEXT(255),Pujceno_komu TEXT(255),Pujceno LOGICAL,Kontakt_cislo TEXT(20),Pocet_pujceni INTEGER,"
    "Vlastni_pocitadlo INTEGER,Datum_pujceni DATETIME,Datum_vraceni DATETIME,Priznak TEXT(20)";

const char *kContactColumns =
    "Id_radku AUTOINCREMENT,Cislo INTEGER,Jmeno TEXT(255),Prijmeni TEXT(255),Ulice TEXT(255),Mesto TEXT(255),"
    "PSC TEXT(20),Email TEXT(255),Telefon TEXT(255),ICQ TEXT(255),Skype TEXT(255),Poznamka MEMO,"
    "Datum_vlozeni DATETIME,Zasilat_novinky LOGICAL,Vlastni_pocitadlo INTEGER,Pujceno_celkem INTEGER,"
    "Sleva TEXT(255),Heslo TEXT(255),Blokovat_kartu LOGICAL,Datum_posledni_uprava DATETIME,Editoval TEXT(255)";

const char *kLoanColumns =
    "Id_radku AUTOINCREMENT,Datum_pujceni DATETIME,Datum_vraceni DATETIME,Jmeno TEXT(255),Prijmeni TEXT(255),"
    "Cislo INTEGER,Typ_media TEXT(255),Nazev TEXT(255),Cislo_media INTEGER,Pujceno LOGICAL,Trzba MONEY,"
    "Tabulka TEXT(15),Id_zaznamu INTEGER,Editoval TEXT(255)";

const QStringList kWords = {
    "čas",    "řeka",    "žlutý",   "kůň",     "šťastný", "příběh", "noc",     "den",     "hvězda",  "láska",
    "válka",  "město",   "dům",     "cesta",   "chlapec", "dívka",  "tajemství", "poslední", "velký",  "malý",
    "Čapek",  "Dvořák",  "Hrabal",  "Škvorecký", "Němcová", "Havel", "Ondřej",  "Šárka",   "Žofie",   "Řehoř",
    "hrad",   "chata",   "les",     "moře",    "ostrov",  "zloděj", "doktor",  "kapitán", "písnička", "zima",
    "léto",   "jaro",    "podzim",  "Praha",   "Brno",    "Ostrava", "úsvit",  "soumrak", "návrat",  "útěk",
    "ztracený", "modrý", "černý",   "bílý",    "zlatý",   "stříbrný", "tichý", "hlasitý", "divoký",  "krotký"};

class Gen {
public:
    explicit Gen(unsigned seed) : rng(seed) {}
    int num(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    QString word() { return kWords[num(0, int(kWords.size()) - 1)]; }
    QString words(int lo, int hi)
    {
        QStringList w;
        const int n = num(lo, hi);
        for (int i = 0; i < n; ++i) w << word();
        QString s = w.join(u' ');
        if (!s.isEmpty()) s[0] = s[0].toUpper();
        return s;
    }
    QString text(int minChars, int maxChars)
    {
        const int target = num(minChars, maxChars);
        QString s;
        while (s.size() < target) s += word() + (num(0, 9) == 0 ? QStringLiteral(". ") : QStringLiteral(" "));
        return s.left(target);
    }
    QDateTime date() { return QDateTime(QDate(2000, 1, 1).addDays(num(0, 9000)), QTime(0, 0)); }
    std::mt19937 rng;
};

void build(const QString &path, int films)
{
    Gen g(42);
    db::Connection::CreateDatabase(path);
    db::Connection c;
    c.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    c.Open();
    c.Execute(QStringLiteral("CREATE TABLE Seznam (%1)").arg(QLatin1String(kFilmColumns)));
    c.Execute(QStringLiteral("CREATE TABLE SeznamKnih (%1)").arg(QLatin1String(kBookColumns)));
    c.Execute(QStringLiteral("CREATE TABLE Kontakty (%1)").arg(QLatin1String(kContactColumns)));
    c.Execute(QStringLiteral("CREATE TABLE Pujceni (%1)").arg(QLatin1String(kLoanColumns)));
    for (const char *t : {"Seznam", "SeznamKnih", "Kontakty", "Pujceni"})
        c.Execute(QStringLiteral("CREATE INDEX idxPrimary ON %1 (Id_radku) WITH PRIMARY").arg(QLatin1String(t)));
    // A few dozen distinct pictures in the cover layout (16-bit length, class name, picture data).
    const QList<QByteArray> covers = bench::makeCovers(g, 36, [&g](const QImage &img) {
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", g.num(40, 90));
        if (!bench::coverSize(jpeg.size()))
            return QByteArray();
        const QByteArray cls = "TJPEGImage";
        QByteArray blob;
        blob.append(char(cls.size() & 0xff)).append(char(cls.size() >> 8)).append(cls).append(jpeg);
        return blob;
    });

    QElapsedTimer t;
    t.start();
    c.BeginTrans();
    db::Query q(&c);
    q.setSQL(QStringLiteral("SELECT * FROM Seznam"));
    q.Open();
    auto set = [&q](const char *f, const QVariant &v) { q.FieldByName(QLatin1String(f)).setValue(v); };
    for (int i = 0; i < films; ++i) {
        q.Append();
        set("Nazev_filmu", g.words(1, 4));
        set("Puvodni_nazev_filmu", g.words(1, 4));
        set("Cislo_disku", i + 1);
        set("Vlastni_cislo_disku", QStringLiteral("D-%1").arg(i + 1));
        set("Datum_vlozeni", g.date());
        set("Typ_media", g.num(0, 1) ? QStringLiteral("DVD") : QStringLiteral("Blu-ray"));
        set("Pocet_disku", g.num(1, 3));
        set("Hodnoceni", g.num(0, 100));
        set("Vlastni_hodnoceni", QString::number(g.num(0, 5)));
        set("Zanr", g.words(1, 3));
        set("Zvuk", QStringLiteral("čeština, angličtina"));
        set("Titulky", QStringLiteral("české, slovenské"));
        set("Delka_filmu", g.num(70, 200));
        set("Vydavatelstvi", g.words(1, 2));
        set("Rok_vydani", g.num(1930, 2024));
        set("Zeme", g.word());
        set("Popis", g.text(100, 600));
        set("Rezie", g.words(2, 2));
        set("Producent", g.words(2, 2));
        set("Shlednuto", g.num(0, 1) == 1);
        set("Hlavni_role", g.words(2, 8));
        set("Namet", g.words(2, 2));
        set("Scenar", g.words(2, 2));
        set("Hudba", g.words(2, 2));
        set("Kamera", g.words(2, 2));
        set("Poznamka_film", g.text(0, 80));
        set("URL", QStringLiteral("https://example.invalid/film/%1").arg(i));
        set("Format_videa", QStringLiteral("16:9"));
        set("Datum_porizeni", g.date());
        set("Cena_media", g.num(99, 999) + 0.5);
        set("Umisteni", QStringLiteral("Police %1").arg(g.num(1, 40)));
        set("Region", QStringLiteral("2"));
        set("Film_s_menu", true);
        set("Vyrazeno", false);
        set("Datum_posledni_uprava", g.date());
        set("Editoval", QStringLiteral("uživatel"));
        set("Pujceno", false);
        set("Pocet_pujceni", g.num(0, 20));
        set("Priznak", QStringLiteral("00000000"));
        if (g.num(0, 99) < 30) {
            const int n = g.num(1, 3);
            const char *cols[] = {"Obal", "Obal2", "Obal3"};
            for (int k = 0; k < n; ++k) set(cols[k], covers[g.num(0, int(covers.size()) - 1)]);
        }
        q.Post();
    }
    q.Close();
    const double filmsSec = t.elapsed() / 1000.0;

    auto fill = [&](const QString &table, int rows, const std::function<void(db::Query &, int)> &row) {
        db::Query x(&c);
        x.setSQL(QStringLiteral("SELECT * FROM ") + table);
        x.Open();
        for (int i = 0; i < rows; ++i) {
            x.Append();
            row(x, i);
            x.Post();
        }
    };
    fill(QStringLiteral("SeznamKnih"), films / 5, [&](db::Query &x, int i) {
        x.FieldByName(QStringLiteral("Nazev_knihy")).setAsString(g.words(1, 4));
        x.FieldByName(QStringLiteral("Cislo_knihy")).setAsInteger(i + 1);
        x.FieldByName(QStringLiteral("Autor")).setAsString(g.words(2, 2));
        x.FieldByName(QStringLiteral("Obsah")).setAsString(g.text(50, 400));
        x.FieldByName(QStringLiteral("Datum_vlozeni")).setAsDateTime(g.date());
    });
    fill(QStringLiteral("Kontakty"), std::max(1, films / 50), [&](db::Query &x, int i) {
        x.FieldByName(QStringLiteral("Cislo")).setAsInteger(i + 1);
        x.FieldByName(QStringLiteral("Jmeno")).setAsString(g.word());
        x.FieldByName(QStringLiteral("Prijmeni")).setAsString(g.word());
        x.FieldByName(QStringLiteral("Mesto")).setAsString(g.word());
    });
    fill(QStringLiteral("Pujceni"), films / 2, [&](db::Query &x, int i) {
        x.FieldByName(QStringLiteral("Datum_pujceni")).setAsDateTime(g.date());
        x.FieldByName(QStringLiteral("Prijmeni")).setAsString(g.word());
        x.FieldByName(QStringLiteral("Cislo")).setAsInteger(g.num(1, std::max(1, films / 50)));
        x.FieldByName(QStringLiteral("Nazev")).setAsString(g.words(1, 4));
        x.FieldByName(QStringLiteral("Cislo_media")).setAsInteger(g.num(1, films));
        x.FieldByName(QStringLiteral("Pujceno")).setAsBoolean(i % 3 == 0);
        x.FieldByName(QStringLiteral("Trzba")).setAsFloat(g.num(10, 90));
        x.FieldByName(QStringLiteral("Tabulka")).setAsString(QStringLiteral("film"));
    });
    c.CommitTrans();
    std::printf("build: %d films in %.1f s through the layer, whole catalogue %.1f s, file %.0f MB\n", films, filmsSec,
                t.elapsed() / 1000.0, QFileInfo(path).size() / 1048576.0);
}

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
        rawScans(path, "SELECT * FROM Seznam WHERE Nazev_filmu LIKE '%ŘEK%' ORDER BY Nazev_filmu",
                 "SELECT rowid FROM Seznam WHERE Nazev_filmu LIKE '%ŘEK%' ORDER BY Nazev_filmu");
    const double layerLike =
        reopen(q, QStringLiteral("SELECT * FROM Seznam WHERE Nazev_filmu LIKE \"%ŘEK%\" ORDER BY Nazev_filmu"));
    (void)rawLike;
    line("LIKE filter on Nazev_filmu", layerLike, rawLikeKeys, "step SELECT rowid with the same WHERE");
    std::printf("  matching rows: %d\n", q.RecordCount());

    // 5. Locate by Id_radku (1,000 random keys in the full list).
    reopen(q, QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    Gen g(7);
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
        if (!reuse) build(file, films);
        else std::printf("reusing %s\n", qPrintable(file));
        measure(file, films);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    if (!keep && !reuse) QFile::remove(file);
    return 0;
}
