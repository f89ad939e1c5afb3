// Database layer benchmark: builds a synthetic catalogue through the layer and
// times the main list paths against a plain sqlite3 loop doing the same work.
//
//   bench_db_bench [--films N] [--file PATH] [--keep]
//
// Defaults: 100,000 films (30% with one to three JPEG covers of 10-40 KB),
// films/5 books, films/50 contacts, films/2 loans.
#include "platform/DateHelper.h"
#include "platform/db/Connection.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <random>
#include <sqlite3.h>
#include <string>

namespace {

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

// A few dozen distinct JPEG pictures of 10-40 KB in the cover layout
// (16-bit length, class name, picture data).
QList<QByteArray> makeCovers(Gen &g, int count)
{
    QList<QByteArray> out;
    while (out.size() < count) {
        const int w = g.num(150, 260), h = g.num(200, 340);
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int n = g.num(0, 60);
                img.setPixel(x, y, qRgb((x * 3 + n) & 255, (y * 2 + n) & 255, ((x + y) + n * 2) & 255));
            }
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", g.num(40, 90));
        if (jpeg.size() < 10 * 1024 || jpeg.size() > 40 * 1024) continue;
        const QByteArray cls = "TJPEGImage";
        QByteArray blob;
        blob.append(char(cls.size() & 0xff)).append(char(cls.size() >> 8)).append(cls).append(jpeg);
        out << blob;
    }
    return out;
}

long peakRssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

long rssKb()
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

void resetPeakRss()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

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
    const QList<QByteArray> covers = makeCovers(g, 36);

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

double ms(QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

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
    double rawOpenAll, rawOpenCols;
    {
        Raw r(path);
        t.start();
        r.scan("SELECT * FROM Seznam", false);
        rawOpenAll = ms(t);
        t.start();
        r.scan(nonBlobSelect.constData(), false);
        rawOpenCols = ms(t);
    }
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
    line("open SELECT * FROM Seznam", layerOpen, rawOpenAll, "step SELECT * (covers included)");
    line("", layerOpen, rawOpenCols, "step SELECT of the non-cover columns");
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
    double rawSort, rawSortKeys;
    {
        Raw r(path);
        t.start();
        r.scan("SELECT * FROM Seznam ORDER BY Nazev_filmu", false);
        rawSort = ms(t);
        t.start();
        r.scan("SELECT rowid FROM Seznam ORDER BY Nazev_filmu", false);
        rawSortKeys = ms(t);
    }
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    t.start();
    q.Open();
    const double layerSort = ms(t);
    line("sort by Nazev_filmu (Czech, ICU)", layerSort, rawSort, "step SELECT * ... ORDER BY");
    line("", layerSort, rawSortKeys, "step SELECT rowid ... ORDER BY");

    // 4. LIKE filter on the title.
    double rawLike, rawLikeKeys;
    {
        Raw r(path);
        t.start();
        r.scan("SELECT * FROM Seznam WHERE Nazev_filmu LIKE '%ŘEK%' ORDER BY Nazev_filmu", false);
        rawLike = ms(t);
        t.start();
        r.scan("SELECT rowid FROM Seznam WHERE Nazev_filmu LIKE '%ŘEK%' ORDER BY Nazev_filmu", false);
        rawLikeKeys = ms(t);
    }
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Nazev_filmu LIKE \"%ŘEK%\" ORDER BY Nazev_filmu"));
    t.start();
    q.Open();
    const double layerLike = ms(t);
    line("LIKE filter on Nazev_filmu", layerLike, rawLike, "step the same SELECT");
    line("", layerLike, rawLikeKeys, "step SELECT rowid with the same WHERE");
    std::printf("  matching rows: %d\n", q.RecordCount());

    // 5. Locate by Id_radku (1,000 random keys in the full list).
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu"));
    q.Open();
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
    int films = 100000;
    QString file;
    bool keep = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--films") && i + 1 < args.size()) films = args[++i].toInt();
        else if (args[i] == QLatin1String("--file") && i + 1 < args.size()) file = args[++i];
        else if (args[i] == QLatin1String("--keep")) keep = true;
        else {
            std::fprintf(stderr, "usage: bench_db_bench [--films N] [--file PATH] [--keep]\n");
            return 2;
        }
    }
    QTemporaryDir tmp;
    const bool reuse = !file.isEmpty() && QFile::exists(file);
    if (file.isEmpty()) file = tmp.filePath(QStringLiteral("Filmy.mdb"));
    try {
        if (!reuse) build(file, films);
        else std::printf("reusing %s\n", qPrintable(file));
        measure(file, films);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    if (!keep && !reuse && tmp.isValid()) QFile::remove(file);
    return 0;
}
