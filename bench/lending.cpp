// The lending desk on a big catalogue (100,000 films, 20,000 books, 2,000 contacts, 50,000
// loans): opening the desk with its pick lists filled, closing it, one lend and one return,
// each against plain sqlite3 doing the same reads and writes on the same file.
//
//   bench_lending [--films N] [--file PATH] [--keep]
#include "database/Databaze.h"
#include "database/LoanRecords.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "lending/uPujceniVraceni.h"
#include "platform/DateHelper.h"
#include "platform/db/JetSql.h"
#include "settings/Nastaveni.h"

#include "CatalogueFill.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <sqlite3.h>

namespace {

namespace lr = LoanRecords;

// The same work without the layer, with the catalogue's own Czech collation (the lists' text
// columns are declared with it: a plain reader that left it out would sort another order).
struct Raw {
    sqlite3 *db = nullptr;
    explicit Raw(const QString &path)
    {
        sqlite3_open(path.toUtf8().constData(), &db);
        db::jet::registerFunctions(db);
    }
    ~Raw() { sqlite3_close(db); }
    void each(const char *sql, const std::function<void(sqlite3_stmt *)> &bind, const std::function<void(sqlite3_stmt *)> &row = {})
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (bind) bind(s);
        while (sqlite3_step(s) == SQLITE_ROW)
            if (row) row(s);
        sqlite3_finalize(s);
    }
    // The desk's opening: the three lists in the order the program shows them (the saved sort,
    // by title and by surname, under the file's own collation) and every title, mark and contact text.
    void open()
    {
        QStringList films, books, contacts;
        each("SELECT Id_radku, Nazev_filmu, Pujceno, Vyrazeno, Shlednuto FROM Seznam ORDER BY Nazev_filmu", {},
             [&](sqlite3_stmt *s) { films << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))); });
        each("SELECT Id_radku, Nazev_knihy, Pujceno, Vyrazeno, Precteno FROM SeznamKnih ORDER BY Nazev_knihy", {},
             [&](sqlite3_stmt *s) { books << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))); });
        each("SELECT Id_radku, Jmeno, Prijmeni, Cislo, Blokovat_kartu FROM Kontakty ORDER BY Prijmeni", {},
             [&](sqlite3_stmt *s) {
                 contacts << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))) + u' ' +
                                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)));
             });
        each("SELECT Cena FROM Ciselnik_Cena_pujceni ORDER BY Pocet_dni", {});
    }
    void item(qint64 id)
    {
        each("SELECT * FROM Seznam WHERE Id_radku = ?", [&](sqlite3_stmt *s) { sqlite3_bind_int64(s, 1, id); });
    }
    void lend(qint64 film, qint64 contact)
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        item(film);
        each("SELECT * FROM Kontakty WHERE Id_radku = ?", [&](sqlite3_stmt *s) { sqlite3_bind_int64(s, 1, contact); });
        each("SELECT * FROM Rezervace WHERE Rezervace <> 0 AND Cislo_media = ? AND Nazev = ? AND Datum_rezervace >= "
             "'2026-12-18' AND Datum_rezervace < '2026-12-19'",
             [&](sqlite3_stmt *s) {
                 sqlite3_bind_int64(s, 1, film);
                 sqlite3_bind_text(s, 2, "x", -1, SQLITE_STATIC);
             });
        item(film);
        each("SELECT * FROM Kontakty WHERE Id_radku = ?", [&](sqlite3_stmt *s) { sqlite3_bind_int64(s, 1, contact); });
        each("INSERT INTO Pujceni (Datum_pujceni, Datum_vraceni, Jmeno, Prijmeni, Cislo, Typ_media, Nazev, Cislo_media, "
             "Pujceno, Trzba, Editoval, Tabulka, Id_zaznamu) VALUES ('2026-12-18','2026-12-23','Jan','Novák',1,'DVD',"
             "'x',?,-1,50,'bench','film',?)",
             [&](sqlite3_stmt *s) {
                 sqlite3_bind_int64(s, 1, film);
                 sqlite3_bind_int64(s, 2, film);
             });
        each("UPDATE Seznam SET Pujceno_komu = 'Jan Novák', Pujceno = -1, Kontakt_cislo = '1', Pocet_pujceni = 1, "
             "Vlastni_pocitadlo = 1, Datum_pujceni = '2026-12-18', Datum_vraceni = '2026-12-23', Editoval = 'bench', "
             "Datum_posledni_uprava = '2026-12-18' WHERE Id_radku = ?",
             [&](sqlite3_stmt *s) { sqlite3_bind_int64(s, 1, film); });
        each("UPDATE Kontakty SET Vlastni_pocitadlo = 1, Pujceno_celkem = 1 WHERE Id_radku = ?",
             [&](sqlite3_stmt *s) { sqlite3_bind_int64(s, 1, contact); });
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    void giveBack(qint64 film)
    {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        item(film);
        qint64 loan = 0;
        each("SELECT Id_radku FROM Pujceni WHERE Pujceno <> 0 AND Tabulka = 'film' AND Id_zaznamu = ? ORDER BY Id_radku",
             [&](sqlite3_stmt *s) { sqlite3_bind_int64(s, 1, film); },
             [&](sqlite3_stmt *s) { loan = sqlite3_column_int64(s, 0); });
        each("UPDATE Seznam SET Pujceno_komu = '', Pujceno = 0, Kontakt_cislo = NULL, Datum_pujceni = NULL, "
             "Datum_vraceni = '2026-12-18', Editoval = 'bench', Datum_posledni_uprava = '2026-12-18' WHERE Id_radku = ?",
             [&](sqlite3_stmt *s) { sqlite3_bind_int64(s, 1, film); });
        each("UPDATE Pujceni SET Datum_vraceni = '2026-12-18', Pujceno = 0, Editoval = 'bench' WHERE Id_radku = ?",
             [&](sqlite3_stmt *s) { sqlite3_bind_int64(s, 1, loan); });
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Options options;
    if (!bench::parseOptions(app.arguments(), "bench_lending", options)) return 2;
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    lr::NastavitHodiny([] { return QDateTime(QDate(2026, 12, 18), QTime(10, 0)); });
    bench::CatalogueFile file(options.file);
    bench::picturesBeside(file.path);
    TDM dm;
    DM = &dm;
    if (!file.reuse && !bench::build(file.path, options.films, false))
        return 1;
    bench::savedSort();   // the program always shows its lists sorted
    Databaze::CestaDatabaze = file.path;
    NacistDatabazi(Databaze::CestaDatabaze);
    std::printf("lending desk: %d films, %d loans, %s\n", dm.ADOQueryDatabaze.RecordCount(),
                dm.ADOQueryPujceni.RecordCount(), qPrintable(file.path));
    bench::header();
    Raw raw(file.path);

    // The opening is timed alone: closing gives the main window its lists back re-read in
    // their order, a step of its own below.
    std::unique_ptr<TFormPujceniVraceni> desk;
    auto close = [&] {
        if (!desk) return;
        desk->FormClose();
        desk.reset();
    };
    auto open = [&] {
        desk = std::make_unique<TFormPujceniVraceni>(nullptr, Seznam::Filmy);
        desk->Preloz();
        desk->FormShow();
    };
    bench::compare("open desk with pick lists", 5, open, [&] { raw.open(); }, close);
    close();
    bench::compare("close desk, lists re-read", 5, close, {}, open);
    close();

    // Lend and give back films that are free, a different one each round and side.
    const qint64 contact = lr::NajitKontakty(dm.ADOConnectionPujceni, QStringLiteral("1")).front().id;
    qint64 next = options.films / 2;
    std::vector<qint64> ours, plain;
    bench::compare("one lend", 7, [&] {
        const qint64 id = next++;
        if (lr::ZapsatVypujcku(dm.ADOConnectionPujceni, {lr::Druh::Film, id, contact, QDate(2026, 12, 23), 50}).odmitnuti !=
            lr::Odmitnuti::Zadne) std::fprintf(stderr, "film %lld not lent\n", id);
        ours.push_back(id);
    }, [&] {
        const qint64 id = next++;
        raw.lend(id, contact);
        plain.push_back(id);
    });
    size_t a = 0, b = 0;
    bench::compare("one return", 7, [&] {
        if (lr::VratitPolozku(dm.ADOConnectionPujceni, lr::Druh::Film, ours[a++], false) != lr::Vraceni::Vraceno)
            std::fprintf(stderr, "not returned\n");
    }, [&] { raw.giveBack(plain[b++]); });

    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
    DM = nullptr;
    return 0;
}
