// Converting a catalogue of the Windows program, against the older-catalogue import of the same rows.
//
//   bench_conversion [--films N] [--rounds R]
//
// The usual fill (N films, default 100,000, about 30% with covers; N/5 books, N/50 contacts,
// N/2 loans) is read into memory twice: as a Windows catalogue (every table of the current
// schema, covers OLE-wrapped in Obal and Obal2) and as the older item and contacts files the
// import reads (films, their loans, the contacts, then the books). One side converts the
// Windows catalogue whole (read, write, integrity check, row counts, the swap beside the
// original); the other imports the films with their loans and contacts and then the books into
// a new catalogue, covers stored in it, code lists not filled, as the conversion fills none.
// Both sides alternate, five rounds at least; each starts from fresh files.
#include "database/CatalogueConversion.h"
#include "database/Databaze.h"
#include "database/Schema.h"
#include "database/uDM.h"
#include "import/StarsiKatalog.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"
#include "import/FakeSource.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QByteArray oleWrapped(const QByteArray &picture)
{
    return QByteArray("\x15\x1c\x32\x00\x00\x00\x02\x00Picture\x00Paint.Picture\x00", 34) + picture
           + QByteArray(12, '\x01');
}

// A value of the filled catalogue as the Jet reader gives it for a column of `type`.
SourceValue sourceValue(sqlite3_stmt *s, int c, const QString &type)
{
    if (sqlite3_column_type(s, c) == SQLITE_NULL) return {};
    const QString t = type.toUpper();
    if (t.startsWith("AUTOINCREMENT") || t.startsWith("INTEGER")) return I(sqlite3_column_int64(s, c));
    if (t.startsWith("MONEY")) return M(qint64(std::llround(sqlite3_column_double(s, c) * 10000)));
    if (t.startsWith("LOGICAL")) return F(sqlite3_column_int(s, c) != 0);
    if (t.startsWith("DATETIME")) {
        const QString iso = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
        return D(QDateTime::fromString(iso.size() == 10 ? iso + "T00:00:00" : QString(iso).replace(' ', 'T'), Qt::ISODate));
    }
    if (t.startsWith("OLEOBJECT")) {
        const QByteArray blob(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
        return B(oleWrapped(NactiBlobObalu(blob).data));
    }
    return T(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c)));
}

// Every table of the filled catalogue as the Windows program would hold it. Cover 3 is left
// out: the older files have two cover columns, and both sides carry the same pictures.
void windowsCatalogue(const QString &path, FakeSource &src)
{
    sqlite3 *db = nullptr;
    bench::check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    for (const Schema::Tabulka &t : Schema::Tabulky()) {
        QStringList cols, types, select;
        for (const Schema::Sloupec &c : t.sloupce) {
            cols << c.nazev;
            types << c.typ;
            const bool cover = c.typ == "OLEOBJECT";
            select << (c.nazev == "Obal3" ? "NULL"
                       : cover            ? QString("(SELECT %1 FROM %2__Obaly o WHERE o.Id_radku = t.Id_radku)").arg(c.nazev, t.nazev)
                                          : "t." + c.nazev);
        }
        FakeSource::Table &out = src.table(t.nazev, cols, types);
        sqlite3_stmt *s = nullptr;
        const QByteArray sql = QString("SELECT %1 FROM %2 t ORDER BY Id_radku").arg(select.join(','), t.nazev).toUtf8();
        bench::check(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), db);
        while (sqlite3_step(s) == SQLITE_ROW) {
            QHash<QString, SourceValue> row;
            for (int c = 0; c < cols.size(); ++c)
                if (SourceValue v = sourceValue(s, c, types[c]); !v.isNull()) row.insert(cols[c], v);
            FakeSource::add(out, row);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

// The same rows as the older files the import reads: old column names, the same values.
struct OlderFiles {
    FakeSource films, books, contacts;
};

void copyAs(const FakeSource &from, const QString &table, FakeSource &to, const QString &as,
            const QList<std::pair<const char *, const char *>> &columns)
{
    QStringList names;
    for (const auto &[_, old] : columns) names << old;
    FakeSource::Table &out = to.table(as, names);
    for (const auto &[n, t] : from.data) {
        if (n != table) continue;
        out.rows.reserve(t.rows.size());
        for (const auto &r : t.rows) {
            QHash<QString, SourceValue> row;
            for (const auto &[now, old] : columns)
                if (const auto it = r.constFind(QString(now).toLower()); it != r.constEnd()) row.insert(old, *it);
            FakeSource::add(out, row);
        }
    }
}

void olderFiles(const FakeSource &w, OlderFiles &o)
{
    copyAs(w, "Seznam", o.films, "Seznam",
           {{"Nazev_filmu", "Cesky_nazev_filmu"}, {"Puvodni_nazev_filmu", "Puvodni_nazev_filmu"},
            {"Cislo_disku", "Cislo_disku"}, {"Datum_vlozeni", "Datum_vlozeni"}, {"Typ_media", "Typ_media"},
            {"Hodnoceni", "Hodnoceni"}, {"Zanr", "Zanr"}, {"Popis", "Popis"}, {"Rok_vydani", "Rok_vydani"},
            {"Zeme", "Zeme"}, {"Rezie", "Rezie"}, {"Hlavni_role", "Hlavni_role"}, {"Shlednuto", "Shlednuto"},
            {"Pujceno", "Pujceno"}, {"Cena_media", "Cena_media"}, {"Obal", "Obal_predni"}, {"Obal2", "Obal_cely"}});
    copyAs(w, "Pujceni", o.films, "Pujceni",
           {{"Datum_pujceni", "Datum_pujceni"}, {"Jmeno", "Jmeno"}, {"Cislo", "Cislo"}, {"Nazev", "Cesky_nazev_filmu"},
            {"Cislo_media", "Cislo_disku"}, {"Pujceno", "Pujceno"}, {"Trzba", "Trzba"}});
    copyAs(w, "Rezervace", o.films, "Rezervace", {{"Nazev", "Cesky_nazev_filmu"}});
    copyAs(w, "Kontakty", o.contacts, "Zakaznici", {{"Cislo", "Cislo"}, {"Jmeno", "Jmeno"}, {"Prijmeni", "Prijmeni"}});
    copyAs(w, "SeznamKnih", o.books, "Seznam",
           {{"Nazev_knihy", "Cesky_nazev"}, {"Cislo_knihy", "Cislo_knihy"}, {"Autor", "Autor"}, {"Pujceno", "Pujceno"},
            {"Obal", "Titulni_strana"}});
    o.books.table("Pujceni", {"Cislo_knihy"});
    o.books.table("Rezervace", {"Cislo_knihy"});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Options options;
    options.minRounds = 5;
    if (!bench::parseOptions(app.arguments(), "bench_conversion", options))
        return 2;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    QTemporaryDir dir;
    TDM dm;
    DM = &dm;
    bench::FilmsShown window;
    dm.HlavniOkno = &window;
    const QString filled = dir.filePath("Naplneny.mdb"), empty = dir.filePath("Prazdny.mdb");
    bench::picturesBeside(filled);
    if (!bench::build(filled, options.films, true) || !VytvoritDatabazi(empty))
        return 1;

    FakeSource windows;
    windowsCatalogue(filled, windows);
    OlderFiles older;
    olderFiles(windows, older);
    qint64 rows = 0, covers = 0;
    for (const QString &t : windows.tables()) rows += windows.rowCount(t);
    for (const auto &[n, t] : windows.data)
        if (n == "Seznam" || n == "SeznamKnih")
            for (const auto &r : t.rows) covers += r.contains("obal") + r.contains("obal2");
    std::printf("held in memory: %lld rows in %lld tables, %lld covers\n\n", static_cast<long long>(rows),
                static_cast<long long>(windows.tables().size()), static_cast<long long>(covers));

    const QString jet = dir.filePath("Kino.mdb"), work = dir.filePath("Import.mdb");
    QByteArray jetBytes("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    jetBytes.append(QByteArray(4096, '\0'));
    CatalogueConversion::OpenSource = [&](const QString &) { return std::make_unique<Borrowed>(windows); };
    const auto fresh = [&] {
        for (const QString &f : QDir(dir.path()).entryList({"Kino*", "Import*", ".Kino*"}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(f));
        QFile j(jet);
        j.open(QIODevice::WriteOnly);
        j.write(jetBytes);
        j.close();
        QFile::copy(empty, work);
        ::sync();
    };

    CatalogueConversion::Result converted;
    StarsiKatalog::Vysledek filmy, knihy;
    bench::header("convert", "import");
    char step[64];
    std::snprintf(step, sizeof step, "%d films with covers", options.films);
    bench::compare(
        step, options.rounds, [&] { converted = CatalogueConversion::ConvertFile(jet); },
        [&] {
            Databaze::CestaDatabaze = work;
            NacistDatabazi(Databaze::CestaDatabaze);
            StarsiKatalog::Moznosti m;
            m.naplnitCiselniky = false;
            m.ukladatObrazky = 1;
            m.slozkaObrazku = Databaze::AdresarObrazku;
            m.katalog = work;
            filmy = StarsiKatalog::Importovat(LoanRecords::Druh::Film, dm, older.films, &older.contacts, m);
            m.jenPolozky = true;
            knihy = StarsiKatalog::Importovat(LoanRecords::Druh::Kniha, dm, older.books, nullptr, m);
            UzavritDatabazi(Databaze::CestaDatabaze, false, false, false);
        },
        fresh);
    std::printf("  converted: %d tables, %lld rows, %d covers, %lld values not carried\n", converted.tables,
                static_cast<long long>(converted.rows), converted.covers,
                static_cast<long long>(converted.notCarried.size()));
    std::printf("  imported: %d films, %d loans, %d contacts, %d books\n", filmy.polozky, filmy.vypujcky,
                filmy.kontakty, knihy.polozky);
    std::printf("  the conversion may take at most 1.5x the import's time\n");
    CatalogueConversion::OpenSource = otevritJetSoubor;
    DM = nullptr;
    return 0;
}
