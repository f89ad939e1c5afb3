// Export benchmark on a synthetic catalogue of 100,000 films, 30% with covers:
//
//   bench_export [--films N] [--file PATH] [--keep] [--rounds N]
//
// CSV: the films list written as the export writes it (every column of the films grid but the
// covers and the key, in the grid's order, captions, cleaned cells) against plain sqlite3
// writing the same columns of the same rows as its shell's -csv -header mode does, both in the
// list's saved order (plain sqlite3 sorting under the file's collation), alternating over the
// rounds. HTML: the paged list export (50 records a page, no detail pages, covers written and
// scaled, cover 2 linked) with the "gray" theme; no baseline.
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "mainwindow/GridColumns.h"
#include "mainwindow/MainWindowTexts.h"
#include "output/CsvExport.h"
#include "output/HtmlExport.h"
#include "platform/DateHelper.h"
#include "platform/Paths.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include "CatalogueFill.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

// A value as the sqlite3 shell writes it in its csv mode: quoted when it holds a quote, the
// separator or a line break.
void csvValue(std::string &out, const char *text, int len)
{
    bool quote = false;
    for (int i = 0; i < len && !quote; ++i)
        quote = text[i] == '"' || text[i] == ',' || text[i] == '\r' || text[i] == '\n';
    if (!quote) {
        out.append(text, size_t(len));
        return;
    }
    out += '"';
    for (int i = 0; i < len; ++i) {
        if (text[i] == '"')
            out += '"';
        out += text[i];
    }
    out += '"';
}

void plainCsv(const QString &catalogue, const QStringList &columns, const QString &order, const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = ("SELECT " + columns.join(QStringLiteral(", ")) + " FROM Seznam" + order).toUtf8();
    sqlite3_stmt *s = nullptr;
    bench::check(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), db);
    FILE *f = std::fopen(QFile::encodeName(file).constData(), "wb");
    std::string line;
    const int n = sqlite3_column_count(s);
    for (int i = 0; i < n; ++i) {
        if (i)
            line += ',';
        const char *name = sqlite3_column_name(s, i);
        csvValue(line, name, int(std::strlen(name)));
    }
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
    while (sqlite3_step(s) == SQLITE_ROW) {
        line.clear();
        for (int i = 0; i < n; ++i) {
            if (i)
                line += ',';
            const char *text = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
            if (text)
                csvValue(line, text, sqlite3_column_bytes(s, i));
        }
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    bench::Run run;
    bench::Options &options = run.options;
    options.minRounds = 5;
    try {
        DM = new TDM;   // creating the catalogue uses its schema connection
        if (const auto exit = run.open(app.arguments(), "bench_export"))
            return *exit;
        const QString &file = run.file();
        Nastaveni.Vzhled = QStringLiteral("gray");
        Nastaveni.UniverzalniObal = Paths::programDir() + QStringLiteral("Img/nopic.png");
        Nastaveni.ZpusobHodnoceni = QStringLiteral("%");
        bench::FilmsShown okno;
        DM->HlavniOkno = &okno;
        bench::savedSort();   // the program always shows its lists sorted
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
        db::Query &q = DM->ADOQueryDatabaze;
        std::printf("films list: %d rows\n", q.RecordCount());

        // The films grid's columns under the captions the main window gives them.
        QList<SloupecMrizky> grid = GridColumns::navrh(GridColors::Mrizka::Filmy);
        for (SloupecMrizky &c : grid)
            c.titulek = MainWindowTexts::TitulekSloupce(QStringLiteral("DBGridDatabaze"), c.jmeno, Nastaveni);
        QStringList skip;
        for (const char16_t *key : {u"Obal", u"Obal2", u"Obal3", u"Id_radku"})
            skip << Texty::text(u"DBGRIDDATABAZE", key);
        const QList<CsvExport::Sloupec> columns = CsvExport::ExportovaneSloupce(grid, {}, skip, false);
        QStringList fields;
        for (const CsvExport::Sloupec &c : columns)
            fields << c.pole;

        const QString order = StavDotazu[Seznam::Filmy].KlauzuleRazeni;
        std::printf("order:%s\n", qPrintable(order));

        QTemporaryDir out;
        bench::header("ours");
        bench::compare(
            qPrintable(QStringLiteral("CSV, films list, %1 columns").arg(columns.size())), options.rounds,
            [&] { CsvExport::Zapsat(q, Editace::RezimEditaceFilmu, columns, out.filePath(QStringLiteral("ours.csv"))); },
            [&] { plainCsv(file, fields, order, out.filePath(QStringLiteral("plain.csv"))); });
        std::printf("  files: ours %.1f MB, sqlite3 %.1f MB\n",
                    QFileInfo(out.filePath(QStringLiteral("ours.csv"))).size() / 1048576.0,
                    QFileInfo(out.filePath(QStringLiteral("plain.csv"))).size() / 1048576.0);

        HtmlExport::Volby volby;
        volby.slozka = out.path();
        volby.polozek = 50;
        volby.detaily = false;
        volby.katalog = file;
        int pages = 0;
        bench::compare("HTML, paged 50, no detail pages", std::max(1, options.rounds / 2),
                       [&] {
                           const QString first = HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, q,
                                                                        Editace::RezimEditaceFilmu, volby, Nastaveni,
                                                                        Paths::programDir());
                           pages = int(QDir(QFileInfo(first).path()).entryList({QStringLiteral("index*.html")}).size());
                       },
                       {});
        std::printf("  %d pages, %d pictures\n", pages,
                    int(QDir(out.filePath(QStringLiteral("html/img"))).entryList(QDir::Files).size()));
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
