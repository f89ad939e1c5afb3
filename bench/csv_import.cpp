// CSV import benchmark: the films list of a synthetic catalogue of 100,000 films (no covers)
// exported with every column as the export writes it, then imported into the emptied films
// table with the mapping "Insert all" (54 fields: defaults, checks and replacements, one
// transaction), against the sqlite3 shell's ".import" of the same file into a new plain table
// (the separator ";", its header as the column names), alternating over the rounds:
//
//   bench_csv_import [--films N] [--file PATH] [--keep] [--rounds N]
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "import/ImportCSV.h"
#include "output/CsvExport.h"
#include "platform/DateHelper.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include "CatalogueFill.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DateHelper::CasovaZonaJednou();   // as the program starts
    QApplication app(argc, argv);
    DateHelper::setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    bench::Options options;
    options.minRounds = 5;
    if (!bench::parseOptions(app.arguments(), "bench_csv_import", options))
        return 2;
    const bench::CatalogueFile catalogue(options.file);
    const QString &file = catalogue.path;
    bench::picturesBeside(file);
    try {
        DM = new TDM;
        if (!catalogue.reuse && !bench::build(file, options.films, false))
            return 1;
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
        Nastaveni.VychoziPocetDisku = QStringLiteral("1");
        Nastaveni.VychoziHodnoceni = QStringLiteral("50");
        Nastaveni.VychoziCenaMedia = QStringLiteral("0");
        Nastaveni.VychoziRegion = QStringLiteral("2");
        bench::FilmsShown okno;
        DM->HlavniOkno = &okno;
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
        db::Query &q = DM->ADOQueryDatabaze;

        // Every column of the films grid but the key and the covers: the import's own field list.
        const ImportCSV::Cil &filmy = ImportCSV::CilImportu(0);
        const QStringList captions = ImportCSV::TitulkyPoli(0, Nastaveni);
        QList<CsvExport::Sloupec> columns;
        for (int i = 0; i < captions.size(); ++i)
            columns.append({captions[i], QLatin1String(filmy.pole[size_t(i)].sloupec)});
        QTemporaryDir out;
        const QString csv = out.filePath(QStringLiteral("films.csv"));
        CsvExport::Zapsat(q, Editace::RezimEditaceFilmu, columns, csv);
        std::printf("films list: %d rows, CSV of %d columns, %.1f MB\n", q.RecordCount(), int(columns.size()),
                    QFileInfo(csv).size() / 1048576.0);

        QList<ImportCSV::Prirazeni> all;
        for (int i = 0; i < int(columns.size()); ++i) all.append({{i, columns[i].titulek}, i});
        const QString plain = out.filePath(QStringLiteral("plain.db"));
        int stored = 0, refused = 0;

        std::printf("%-34s %9s %9s %9s %9s %7s\n", "step (ms)", "ours", "min", "sqlite3", "min", "ratio");
        bench::compare(
            "CSV import, 54 fields", options.rounds,
            [&] {
                const ImportCSV::Vysledek v = ImportCSV::Importovat(*DM, 0, csv, all, Nastaveni);
                stored = v.ulozeno;
                refused = int(v.chybne.size());
            },
            [&] {
                QProcess shell;
                shell.start(QStringLiteral("sqlite3"), {plain});
                shell.write(QStringLiteral(".mode csv\n.separator ;\n.import '%1' Seznam\n").arg(csv).toUtf8());
                shell.closeWriteChannel();
                if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
                    throw std::runtime_error(shell.readAllStandardError().toStdString());
            },
            [&] {
                DM->ADOConnectionDatabaze.Execute(QStringLiteral("DELETE FROM Seznam"));
                QFile::remove(plain);
            });
        std::printf("  stored %d rows, refused %d\n", stored, refused);
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
