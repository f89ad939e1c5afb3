// Report printing: preparing the film list template with covers over 10,000 films, and the
// print form's one-page preview of the whole list of 100,000 films.
//
//   bench_report [--films N] [--file PATH] [--keep] [--rounds N]
//
// Builds (once, or takes --file) a catalogue of N films (default 100,000, 30% with JPEG covers
// stored in the file), opens it as the program does (films list shown and sorted) and, warm,
// alternates nothing: there is no plain program that lays out the same pages, so the figures
// stand alone. Steps, each --rounds times (median, minimum, ms):
//  - "page 1 of N films": the print form opened on the films tab, its template list read,
//    page 1 prepared (the rest of the list cut off by the progress callback), painted at 25 %,
//    and the form closed again;
//  - "prepare 10,000 films": the shipped film list prepared over the first 10,000 rows with
//    every cover read and fitted, then pages per second;
//  - "PDF of those pages": every prepared page painted into a PDF file.
#include "database/Databaze.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "mainwindow/ProgramValues.h"
#include "output/uTisk.h"
#include "reportwindows/ReportPreview.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Options options;
    options.minRounds = 3;
    if (!bench::parseOptions(app.arguments(), "bench_report", options))
        return 2;
    bench::CatalogueFile cat(options.file);
    cat.tmp.setAutoRemove(!options.keep);

    TDM dm;
    DM = &dm;
    bench::FilmsShown window;
    dm.HlavniOkno = &window;
    if (!cat.reuse && !bench::build(cat.path, options.films, true))
        return 1;
    bench::savedSort();
    Program::NastavitSlozky();
    Texty::NacistJazyk(Program::AdresarProgramu + QStringLiteral("Languages/english.ini"));
    Databaze::CestaDatabaze = cat.path;
    NacistDatabazi(Databaze::CestaDatabaze);
    const int films = dm.ADOQueryDatabaze.RecordCount();
    std::printf("%d films; template \"Films with covers.fr3\"; median and minimum in ms\n\n", films);
    bench::header("program", "-");

    Tisk::TiskObalu = false;
    Tisk::SlozkaSablon = Tisk::SlozkaVetve(Tisk::Vetev::Filmy, false);
    int shownPages = 0;
    bench::compare("page 1 of the whole list", options.rounds, [&] {
        TFormTisk form;
        form.Preloz();
        form.show();
        shownPages = form.frxPreview1->pageCount();
        form.close();
    }, {});

    // The first 10,000 rows in the list's order.
    db::Query &q = dm.ADOQueryDatabaze;
    const int rows = std::min(films, 10000);
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Id_radku <= %1").arg(rows));
    q.Open();
    TFormTisk form;
    form.Preloz();
    form.show();
    int pages = 0;
    std::vector<double> times;
    for (int r = 0; r < options.rounds; ++r) {
        QElapsedTimer t;
        t.start();
        form.frxReport1.prepare();
        times.push_back(bench::ms(t));
        pages = form.frxReport1.prepared().pageCount();
    }
    char label[64];
    std::snprintf(label, sizeof label, "prepare %d films (%d pages)", rows, pages);
    bench::row(label, times, {});
    std::printf("%-34s %9.0f %9.0f\n", "pages per second", pages / (bench::stats(times).median / 1000.0),
                pages / (bench::stats(times).min / 1000.0));
    std::printf("%-34s %9ld\n", "peak memory, KB", bench::peakRssKb());

    const QString pdf = cat.tmp.filePath(QStringLiteral("films.pdf"));
    times.clear();
    for (int r = 0; r < std::min(options.rounds, 3); ++r) {
        QElapsedTimer t;
        t.start();
        form.frxReport1.prepared().exportPdf(pdf);
        times.push_back(bench::ms(t));
    }
    bench::row("PDF of those pages", times, {});
    std::printf("\npage 1 preview showed %d page(s); PDF %lld KB\n", shownPages,
                QFileInfo(pdf).size() / 1024);
    form.close();
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    return shownPages == 1 ? 0 : 1;
}
