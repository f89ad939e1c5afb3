// Importing older catalogues, against the plain tools doing the same reading and writing.
//
//   bench_import [--films N] [--rounds R] [--jet FILE]
//
// 1. Every table of a Jet file (default: nwind.mdb of $TABULON_JET_FIXTURES) read value by value
//    through the program's source, against `mdb-export` writing the same tables (one run per
//    table, its output read whole).
// 2. N films (default 100,000, no covers, items only, code lists filled) imported from an older
//    film list held in memory into a new catalogue, against sqlite3 on a connection set as the
//    program's (journal, syncing, cache, the Czech collation) inserting the same film rows (read
//    back from the program's result) in one transaction and then doing the code-list pass: the
//    list's rows read again, their values split and the values each list lacks added. The plain
//    side must end with the very rows the program wrote.
// Both sides alternate after an untimed round of each, nine rounds (five at least), each round on a
// fresh copy of the new catalogue with its connection opened beforehand.
#include "database/Databaze.h"
#include "database/uDM.h"
#include "import/StarsiKatalog.h"
#include "platform/ImportSource.h"
#include "platform/db/JetSql.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"
#include "import/FakeSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

qint64 readSource(const QString &jet)
{
    qint64 values = 0;
    auto src = otevritJetSoubor(jet);
    for (const QString &table : src->tables()) {
        const QStringList columns = src->columns(table);
        auto rows = src->rows(table);
        while (rows->next())
            for (const QString &c : columns)
                values += !rows->value(c).isNull();
    }
    return values;
}

qint64 readMdbExport(const QString &jet, const QStringList &tables)
{
    qint64 bytes = 0;
    for (const QString &table : tables) {
        QProcess p;
        p.start(QStringLiteral("mdb-export"), {jet, table});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "mdb-export failed on %s\n", qPrintable(table));
            std::exit(1);
        }
        bytes += p.readAllStandardOutput().size();
    }
    return bytes;
}

// An older film list as the earlier program kept it.
void olderFilms(FakeSource &src, int films)
{
    auto &t = src.table(QStringLiteral("Seznam"),
                        {"Cislo_disku", "Cesky_nazev_filmu", "Puvodni_nazev_filmu", "Datum_vlozeni", "Typ_media",
                         "Pocet_disku", "Hodnoceni", "Zanr", "Zvuk_dts_cesky", "Zvuk_51_cesky", "Zvuk_2ch_cesky",
                         "Zvuk_dts_anglicky", "Zvuk_51_anglicky", "Zvuk_2ch_anglicky", "Zvuk_51_francouzsky",
                         "Zvuk_51_spanelsky", "Zvuk_ostatni", "Titulky_ceske", "Titulky_anglicke",
                         "Titulky_slovenske", "Titulky_francouzske", "Titulky_nemecke", "Titulky_polske",
                         "Titulky_ruske", "Titulky_ostatni", "Delka_filmu", "Vydavatelstvi", "Rok_vydani", "Zeme",
                         "Popis", "Rezie", "Producent", "Shlednuto", "Hlavni_role", "Odkaz_na_film", "Format_videa",
                         "Datum_porizeni", "Cena_media", "Umisteni", "Region", "Poznamka", "Film_s_menu", "Vyrazeno",
                         "Obal_predni", "Obal_cely", "Pujceno_komu", "Pujceno", "Pujceno_cislo", "Pocet_pujceni",
                         "Pocet_pujceni_za_mesic", "Datum_pujceni", "Datum_vraceni"});
    src.table(QStringLiteral("Pujceni"), {"Cislo_disku"});
    src.table(QStringLiteral("Rezervace"), {"Cislo_disku"});
    bench::Gen g(11);
    static const char *const genres[] = {"Drama", "Komedie", "Krimi", "Sci-fi", "Western", "Horor"};
    const QDateTime day(QDate(2004, 2, 3), QTime(18, 5));
    t.rows.reserve(films);
    for (int i = 1; i <= films; ++i)
        FakeSource::add(t, {{"Cislo_disku", I(i)},
                            {"Cesky_nazev_filmu", T(g.title())},
                            {"Puvodni_nazev_filmu", T(g.title())},
                            {"Datum_vlozeni", D(day.addDays(i % 3000))},
                            {"Typ_media", T(i % 3 ? QStringLiteral("DVD") : QStringLiteral("VHS"))},
                            {"Hodnoceni", I(g.num(0, 100))},
                            {"Zanr", T(QString::fromUtf8(genres[i % 6]) + QStringLiteral(", ") + QString::fromUtf8(genres[(i / 6) % 6]))},
                            {"Zvuk_51_cesky", F(i % 2)},
                            {"Titulky_ceske", F(i % 3 == 0)},
                            {"Delka_filmu", T(QString::number(80 + i % 60))},
                            {"Rok_vydani", T(QString::number(1950 + i % 70))},
                            {"Zeme", T(i % 4 ? QStringLiteral("Česko") : QStringLiteral("USA"))},
                            {"Popis", T(g.title() + QStringLiteral(". ") + g.title())},
                            {"Rezie", T(g.word() + ' ' + g.word())},
                            {"Hlavni_role", T(g.word() + ' ' + g.word() + QStringLiteral(", ") + g.word())},
                            {"Shlednuto", F(i % 5 == 0)},
                            {"Datum_porizeni", T(QStringLiteral("14.3.2011"))},
                            {"Cena_media", M(qint64(g.num(100, 600)) * 10000 + 5000)},
                            {"Pujceno", F(false)}});
}

// Every row of the tables the import wrote, as sqlite3 reads them back.
struct Dump {
    QList<QByteArray> inserts;             // one INSERT statement per table
    QList<QList<QList<QVariant>>> rows;    // per table, per row, per column
};

Dump dumpWritten(const QString &path)
{
    Dump d;
    sqlite3 *db = nullptr;
    bench::check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    QStringList tables{QStringLiteral("Seznam")};
    sqlite3_stmt *s = nullptr;
    bench::check(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'Ciselnik%'",
                                    -1, &s, nullptr), db);
    while (sqlite3_step(s) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    for (const QString &table : tables) {
        bench::check(sqlite3_prepare_v2(db, ("SELECT * FROM " + table).toUtf8().constData(), -1, &s, nullptr), db);
        const int n = sqlite3_column_count(s);
        QStringList names, marks;
        for (int c = 0; c < n; ++c) {
            names << QString::fromUtf8(sqlite3_column_name(s, c));
            marks << QStringLiteral("?");
        }
        QList<QList<QVariant>> rows;
        while (sqlite3_step(s) == SQLITE_ROW) {
            QList<QVariant> r;
            for (int c = 0; c < n; ++c)
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER: r << QVariant(sqlite3_column_int64(s, c)); break;
                case SQLITE_FLOAT: r << QVariant(sqlite3_column_double(s, c)); break;
                case SQLITE_NULL: r << QVariant(); break;
                default:
                    r << QVariant(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                             sqlite3_column_bytes(s, c)));
                }
            rows << r;
        }
        sqlite3_finalize(s);
        if (rows.isEmpty())
            continue;
        d.inserts << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                         .toUtf8();
        d.rows << rows;
    }
    sqlite3_close(db);
    return d;
}

// The catalogue's connection as the program opens it: the same journal, syncing, cache and
// foreign keys, and the file's own Czech collation for its text columns.
sqlite3 *openPlain(const QString &path)
{
    sqlite3 *db = nullptr;
    bench::check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    for (const char *pragma : {"PRAGMA journal_mode=DELETE", "PRAGMA foreign_keys=ON", "PRAGMA synchronous=FULL",
                               "PRAGMA cache_size=-32768", "PRAGMA temp_store=MEMORY"})
        bench::check(sqlite3_exec(db, pragma, nullptr, nullptr, nullptr), db);
    db::jet::registerFunctions(db);
    return db;
}

// The code lists the import fills, in its order, and the title column its pass reads with them.
const char *const kCodeLists[] = {"Typ_media", "Zanr",  "Zvuk",  "Titulky",     "Vydavatelstvi", "Zeme",
                                  "Rezie",     "Producent", "Hlavni_role", "Namet", "Scenar", "Hudba",
                                  "Kamera",    "Oceneni", "Format_videa", "Umisteni"};

std::string_view trimmedBytes(std::string_view v)
{
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= 32) v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= 32) v.remove_suffix(1);
    return v;
}

// The films the program wrote, in one transaction; then, as the import does afterwards, the
// list's rows read again and every comma-separated value of their code-list columns (trimmed,
// quotes as "´") that its list lacks under the file's collation added to it.
void importPlain(sqlite3 *db, const Dump &d)
{
    bench::check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *s = nullptr;
    bench::check(sqlite3_prepare_v2(db, d.inserts[0].constData(), -1, &s, nullptr), db);
    for (const QList<QVariant> &r : d.rows[0]) {
        for (int c = 0; c < r.size(); ++c) {
            const QVariant &v = r[c];
            if (v.isNull())
                sqlite3_bind_null(s, c + 1);
            else if (v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(s, c + 1, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(s, c + 1, v.toDouble());
            else {
                // Given as ending in its zero byte where it holds no other, as the program gives it:
                // the engine's length checks then read it in place.
                const QByteArray &b = *static_cast<const QByteArray *>(v.constData());
                const bool ends = !std::memchr(b.constData(), 0, size_t(b.size()));
                sqlite3_bind_text(s, c + 1, b.isEmpty() ? "" : b.constData(), ends ? -1 : int(b.size()), SQLITE_STATIC);
            }
        }
        bench::check(sqlite3_step(s), db);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);

    // The list shown again: its row keys.
    qint64 keys = 0;
    bench::check(sqlite3_prepare_v2(db, "SELECT rowid FROM Seznam", -1, &s, nullptr), db);
    while (sqlite3_step(s) == SQLITE_ROW)
        keys += sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);

    constexpr size_t lists = std::size(kCodeLists);
    QByteArray sql("SELECT rowid");
    for (const char *c : kCodeLists)
        sql += QByteArray(", ") + c;
    sql += ", Nazev_filmu FROM Seznam ORDER BY rowid";
    // Texts looked up by view, as the import looks them up: a text met before costs no copy.
    struct ViewHash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>{}(v); }
    };
    std::vector<std::unordered_set<std::string, ViewHash, std::equal_to<>>> texts(lists);
    std::vector<std::unordered_set<std::string>> pieces(lists);
    std::vector<std::vector<std::string>> found(lists);
    qint64 titleBytes = 0;
    bench::check(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), db);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (size_t i = 0; i < lists; ++i) {
            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(s, int(i) + 1));
            const std::string_view text(p ? p : "", size_t(sqlite3_column_bytes(s, int(i) + 1)));
            if (text.empty() || texts[i].contains(text))
                continue;
            texts[i].emplace(text);
            for (size_t from = 0; from <= text.size();) {
                size_t to = text.find(',', from);
                if (to == std::string_view::npos)
                    to = text.size();
                std::string piece(trimmedBytes(text.substr(from, to - from)));
                for (size_t q = 0; (q = piece.find_first_of("'\"", q)) != std::string::npos;)
                    piece.replace(q, 1, "\xC2\xB4");
                if (!piece.empty() && pieces[i].insert(piece).second)
                    found[i].push_back(std::move(piece));
                from = to + 1;
            }
        }
        titleBytes += sqlite3_column_bytes(s, int(lists) + 1);
    }
    sqlite3_finalize(s);
    // Each list's values by their keys under the file's collation: a value whose key the list
    // holds is there already.
    db::jet::TextSortKeys collation;
    std::string key;
    for (size_t i = 0; i < lists; ++i) {
        const QByteArray name(kCodeLists[i]), table = "Ciselnik_" + name;
        std::unordered_set<std::string> held;
        bench::check(sqlite3_prepare_v2(db, ("SELECT " + name + " FROM " + table).constData(), -1, &s, nullptr), db);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const char *p = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
            const std::string_view v = trimmedBytes(std::string_view(p ? p : "", size_t(sqlite3_column_bytes(s, 0))));
            key.clear();
            collation.append(v.data(), int(v.size()), key);
            held.insert(key);
        }
        sqlite3_finalize(s);
        bench::check(sqlite3_prepare_v2(db, ("INSERT INTO " + table + " (" + name + ") VALUES (?)").constData(), -1, &s, nullptr), db);
        for (const std::string &v : found[i]) {
            key.clear();
            collation.append(v.data(), int(v.size()), key);
            if (!held.insert(key).second)
                continue;
            sqlite3_bind_text(s, 1, v.data(), int(v.size()), SQLITE_STATIC);
            bench::check(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    bench::check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    if (keys <= 0 || titleBytes <= 0)
        std::exit(1);
}

bool sameRows(const Dump &a, const Dump &b)
{
    return a.inserts == b.inserts && a.rows == b.rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    const QString jet = bench::takeOption(args, QStringLiteral("--jet"),
                                          qEnvironmentVariable("TABULON_JET_FIXTURES") + QStringLiteral("/nwind.mdb"));
    bench::Options options;
    options.minRounds = 5;
    options.rounds = 9;   // a round's processor time alone swings by half on a shared machine
    if (!bench::parseOptions(args, "bench_import", options))
        return 2;

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::header("program", "plain");
    if (QFile::exists(jet)) {
        const QStringList tables = otevritJetSoubor(jet)->tables();
        qint64 values = 0, bytes = 0;
        bench::compare("Jet file, every table", options.rounds, [&] { values = readSource(jet); },
                       [&] { bytes = readMdbExport(jet, tables); });
        std::fflush(stdout);
        std::printf("  %lld tables of %s: %lld values (mdb-export wrote %lld bytes)\n\n",
                    static_cast<long long>(tables.size()), qPrintable(QFileInfo(jet).fileName()),
                    static_cast<long long>(values), static_cast<long long>(bytes));
    } else {
        std::printf("no Jet file at %s (set TABULON_JET_FIXTURES or --jet)\n\n", qPrintable(jet));
    }

    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("Prazdny.mdb")), work = dir.filePath(QStringLiteral("Filmy.mdb"));
    TDM dm;
    DM = &dm;
    bench::FilmsShown window;
    dm.HlavniOkno = &window;
    bench::picturesBeside(empty);
    if (!VytvoritDatabazi(empty))
        return 1;
    FakeSource src;
    olderFilms(src, options.films);
    StarsiKatalog::Moznosti m;
    m.jenPolozky = true;
    m.slozkaObrazku = Databaze::AdresarObrazku;
    m.katalog = work;
    const auto fresh = [&] {
        QFile::remove(work);
        QFile::copy(empty, work);
        ::sync();
    };
    std::vector<double> ours, plain, oursCpu, plainCpu;
    StarsiKatalog::Vysledek v;
    Dump written;
    // Each side's connection is opened and closed outside its time, as the program's catalogue
    // is open before its import starts.
    const auto runOurs = [&](std::vector<double> *wall, std::vector<double> *cpu) {
        fresh();
        Databaze::CestaDatabaze = work;
        NacistDatabazi(Databaze::CestaDatabaze);
        bench::Watch w;
        v = StarsiKatalog::Importovat(LoanRecords::Druh::Film, dm, src, nullptr, m);
        if (wall) {
            wall->push_back(w.wall());
            cpu->push_back(w.cpu());
        }
        UzavritDatabazi(Databaze::CestaDatabaze, false, false, false);
    };
    const auto runPlain = [&](std::vector<double> *wall, std::vector<double> *cpu) {
        fresh();
        sqlite3 *db = openPlain(work);
        bench::Watch w;
        importPlain(db, written);
        if (wall) {
            wall->push_back(w.wall());
            cpu->push_back(w.cpu());
        }
        sqlite3_close(db);
    };
    // One untimed round of each side: the program's gives the rows the plain side writes, and the
    // plain side must end with the very rows the program wrote.
    runOurs(nullptr, nullptr);
    written = dumpWritten(work);
    runPlain(nullptr, nullptr);
    if (!sameRows(dumpWritten(work), written)) {
        std::fprintf(stderr, "the plain side did not write what the program wrote\n");
        return 1;
    }
    for (int r = 0; r < options.rounds; ++r)
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == (r % 2 == 0))
                runOurs(&ours, &oursCpu);
            else
                runPlain(&plain, &plainCpu);
        }
    char step[64];
    std::snprintf(step, sizeof step, "import of %d films", options.films);
    bench::row(step, ours, plain, oursCpu, plainCpu);
    qint64 codeRows = 0;
    for (int t = 1; t < written.rows.size(); ++t)
        codeRows += written.rows[t].size();
    std::printf("  %d films imported, %lld code-list rows; the plain side writes the same rows\n", v.polozky,
                static_cast<long long>(codeRows));
    return 0;
}
