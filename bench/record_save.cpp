// Saving a film from its editing window on a big catalogue: a new film and an edited film,
// each with the reopening of the films list (sorted by title, as the saved sort state has it)
// and the return to the saved row, against plain sqlite3 doing the same writes and walking the
// same list keys, in the same order, to the row. Both sides alternate over seven rounds.
//
//   bench_record_save [--films N] [--file PATH] [--keep]
#include "database/Databaze.h"
#include "database/uDM.h"
#include "database/Editace.h"
#include "editing/ZaznamEditace.h"
#include "settings/Nastaveni.h"
#include "platform/DateHelper.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// The same work without the layer: insert a film with the record's columns, update an existing
// one the same way, and after each walk the list's keys in the list's order to that row.
struct Raw {
    sqlite3 *db = nullptr;
    explicit Raw(const QString &path) { sqlite3_open(path.toUtf8().constData(), &db); }
    ~Raw() { sqlite3_close(db); }
    static constexpr const char *kCols =
        "Nazev_filmu, Puvodni_nazev_filmu, Cislo_disku, Vlastni_cislo_disku, Datum_vlozeni, Typ_media, Pocet_disku, "
        "Hodnoceni, Vlastni_hodnoceni, Zanr, Zvuk, Titulky, Delka_filmu, Vydavatelstvi, Rok_vydani, Zeme, Popis, "
        "Rezie, Producent, Shlednuto, Hlavni_role, Namet, Scenar, Hudba, Kamera, Poznamka_film, URL, Oceneni, "
        "Format_videa, Datum_porizeni, Cena_media, Umisteni, Region, Bonusy, Poznamka_disk, Film_s_menu, Vyrazeno, "
        "Vlastni_pole_1, Vlastni_pole_2, Vlastni_pole_3, Vlastni_CheckBox, Datum_posledni_uprava, Editoval, Priznak, "
        "Pujceno";
    void write(sqlite3_stmt *s, const QString &title, int number)
    {
        const QByteArray t = title.toUtf8();
        int i = 1;
        sqlite3_bind_text(s, i++, t.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, i++, t.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(s, i++, number);
        for (; i <= 45; ++i) sqlite3_bind_text(s, i, "x", -1, SQLITE_STATIC);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    // The next number and the duplicate check of a new film (NOCASE stands in for the
    // layer's Czech case-insensitive collation).
    void checks(const QString &title)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT Max(Cislo_disku) FROM Seznam", -1, &s, nullptr);
        sqlite3_step(s);
        sqlite3_finalize(s);
        sqlite3_prepare_v2(db,
                           "SELECT Nazev_filmu, Cislo_disku FROM Seznam WHERE Nazev_filmu = ?1 COLLATE NOCASE AND "
                           "Puvodni_nazev_filmu = ?2 COLLATE NOCASE ORDER BY Cislo_disku",
                           -1, &s, nullptr);
        const QByteArray t = title.toUtf8();
        sqlite3_bind_text(s, 1, t.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, "", -1, SQLITE_STATIC);
        while (sqlite3_step(s) == SQLITE_ROW) {}
        sqlite3_finalize(s);
    }
    qint64 insert(const QString &title, int number)
    {
        QString marks;
        for (int i = 1; i <= 45; ++i) marks += (i > 1 ? QStringLiteral(",?") : QStringLiteral("?")) + QString::number(i);
        sqlite3_stmt *s = nullptr;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, QStringLiteral("INSERT INTO Seznam (%1) VALUES (%2)").arg(kCols, marks).toUtf8(), -1,
                           &s, nullptr);
        write(s, title, number);
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return sqlite3_last_insert_rowid(db);
    }
    void update(qint64 id, const QString &title, int number)
    {
        QStringList sets;
        const QStringList cols = QString::fromLatin1(kCols).split(QStringLiteral(", "));
        for (int i = 0; i < cols.size(); ++i) sets << QStringLiteral("%1 = ?%2").arg(cols[i]).arg(i + 1);
        sqlite3_stmt *s = nullptr;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, QStringLiteral("UPDATE Seznam SET %1 WHERE Id_radku = %2").arg(sets.join(u','))
                                   .arg(id).toUtf8(), -1, &s, nullptr);
        write(s, title, number);
        sqlite3_finalize(s);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    int find(qint64 id)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT Id_radku FROM Seznam ORDER BY Nazev_filmu", -1, &s, nullptr);
        std::vector<qint64> keys;
        while (sqlite3_step(s) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
        return int(std::find(keys.begin(), keys.end(), id) - keys.begin());
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Options options;
    if (!bench::parseOptions(app.arguments(), "bench_record_save", options)) return 2;
    DateHelper::setLocale(QLocale(QStringLiteral("cs_CZ")));
    bench::CatalogueFile file(options.file);
    bench::picturesBeside(file.path);
    TDM dm;
    DM = &dm;
    if (!file.reuse && !bench::build(file.path, options.films, false))
        return 1;
    bench::savedSort();   // the program always shows its lists sorted
    Databaze::CestaDatabaze = file.path;
    NacistDatabazi(Databaze::CestaDatabaze);
    const int rows = dm.ADOQueryDatabaze.RecordCount();
    std::printf("record save: %d films, %s\n", rows, qPrintable(file.path));

    Zaznam::Editor e(Zaznam::Druh::Film);
    Raw raw(file.path);
    const int rounds = 7;
    int round = 0, rawRound = 0;
    bool failed = false;
    bench::header();
    bench::compare(
        "new film: save, reopen, return", rounds,
        [&] {
            e.rezim() = QStringLiteral("novy");
            e.VymazUdaje();
            e.VychoziUdaje();
            e.f.setText(QStringLiteral("EditNazevFilmu"), QStringLiteral("Nový film %1").arg(round++));
            e.f.setText(QStringLiteral("EditCisloDisku"), QString::number(e.DalsiCislo()));
            failed |= e.Uloz(nullptr) != Zaznam::Editor::Vysledek::Ulozeno;
            e.ZnovuOtevrit(e.idRadku);
        },
        [&] {
            const QString title = QStringLiteral("Syrový %1").arg(rawRound);
            raw.checks(title);
            raw.find(raw.insert(title, rows + 100 + rawRound++));
        });
    round = rawRound = 0;
    bench::compare(
        "edited film: save, reopen, return", rounds,
        [&] {
            e.rezim() = QStringLiteral("edit");
            e.Nacti();
            e.f.setText(QStringLiteral("EditZeme"), QStringLiteral("Země %1").arg(round++));
            failed |= e.Uloz(nullptr) != Zaznam::Editor::Vysledek::Ulozeno;
            e.ZnovuOtevrit(e.idRadku);
        },
        [&] {
            raw.update(rows / 2, QStringLiteral("Syrový upravený %1").arg(rawRound++), rows / 2);
            raw.find(rows / 2);
        },
        [&] { dm.ADOQueryDatabaze.setRecNo(rows / 2); });
    if (failed) {
        std::fprintf(stderr, "a film was not saved\n");
        return 1;
    }
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    DM = nullptr;
    if (options.keep) std::printf("kept %s\n", qPrintable(file.path));
    return 0;
}
