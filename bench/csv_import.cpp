// CSV import benchmark: the films list of a synthetic catalogue of 100,000 films (no covers)
// exported with every column as the export writes it, then imported into the emptied films
// table with the mapping "Insert all" (54 fields: defaults, checks and replacements, one
// transaction), against the sqlite3 shell's ".import" of the same file (the separator ";"):
// once into a table declared as the films table declares the same 54 columns (types, lengths
// checked, collation), which is the same work, and once into a new plain table of texts named by
// the header, alternating over the rounds:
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
#include <sqlite3.h>

namespace {

// The films table's declaration of each column, by name, cut out of its CREATE statement.
QHash<QString, QString> columnDeclarations(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *q = nullptr;
    QString sql;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Seznam'", -1, &q,
                              nullptr) == SQLITE_OK
        && sqlite3_step(q) == SQLITE_ROW)
        sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    sqlite3_close(db);
    QHash<QString, QString> out;
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    int depth = 0;
    QChar quote;
    QString part;
    const auto keep = [&] {
        part = part.trimmed();
        if (part.startsWith(QLatin1Char('"')))
            out.insert(part.mid(1, part.indexOf(QLatin1Char('"'), 1) - 1), part);
        part.clear();
    };
    for (qsizetype i = open + 1; open >= 0 && i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && depth-- == 0) {
            break;
        } else if (c == QLatin1Char(',') && depth == 0) {
            keep();
            continue;
        }
        part += c;
    }
    keep();
    return out;
}

void shellImport(const QString &plain, const QString &commands)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {plain});
    shell.write(commands.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0 || !shell.readAllStandardError().isEmpty())
        throw std::runtime_error("sqlite3 .import failed");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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

        const QHash<QString, QString> declared = columnDeclarations(file);
        QStringList declarations;
        for (const CsvExport::Sloupec &c : columns) {
            if (!declared.contains(c.pole))
                throw std::runtime_error("a column of the list is not in the films table");
            declarations << declared.value(c.pole);
        }
        const QString sameTable = QStringLiteral("CREATE TABLE Seznam (%1);\n").arg(declarations.join(QStringLiteral(", ")));

        std::printf("%-34s %9s %9s %9s %9s %7s\n", "step (ms)", "ours", "min", "sqlite3", "min", "ratio");
        const auto ourImport = [&] {
            const ImportCSV::Vysledek v = ImportCSV::Importovat(*DM, 0, csv, all, Nastaveni);
            stored = v.ulozeno;
            refused = int(v.chybne.size());
        };
        const auto reset = [&] {
            DM->ADOConnectionDatabaze.Execute(QStringLiteral("DELETE FROM Seznam"));
            QFile::remove(plain);
        };
        bench::compare("CSV import, same columns", options.rounds, ourImport, [&] {
            shellImport(plain, sameTable + QStringLiteral(".mode csv\n.separator ;\n.import --skip 1 '%1' Seznam\n").arg(csv));
        }, reset);
        bench::compare("CSV import, plain text table", options.rounds, ourImport, [&] {
            shellImport(plain, QStringLiteral(".mode csv\n.separator ;\n.import '%1' Seznam\n").arg(csv));
        }, reset);
        std::printf("  stored %d rows, refused %d\n", stored, refused);
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
