// Report printing: preparing the film list template with covers over 10,000 films and writing
// its pages as PDF, and the print form's one-page preview of the whole list of 100,000 films.
//
//   bench_report [--films N] [--file PATH] [--keep] [--rounds N]
//
// Builds (once, or takes --file) a catalogue of N films (default 100,000, 30% with JPEG covers
// stored in the file), opens it as the program does (films list shown and sorted) and, warm,
// times each step --rounds times (median, minimum, ms):
//  - "page 1 of the whole list": the print form opened on the films tab, its template list
//    read, page 1 prepared (the rest of the list cut off by the progress callback), painted at
//    25 %, and the form closed again. No plain program does this; it stands alone.
//  - "prepare + PDF of 10,000 films": the shipped film list prepared over the first 10,000
//    rows and every page painted into a PDF file, every cover read and fitted. Its baseline
//    does the same work the plain way, alternating with it: the same rows and columns read in
//    the same order through sqlite3, each stored cover read by its key when its row is drawn,
//    decoded and fitted as ours are, and the same boxes, fonts, texts, rating pictures, page
//    header and numbered footer painted with QPainter straight into a QPdfWriter at the same
//    resolution, rows cut into pages as the template's bands are. What it leaves out is ours
//    alone: reading the template, the per-object callback that fills objects by name, the
//    growing title (the bench's titles fit on one line) and keeping the pages for a preview.
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QtEndian>
#include <cmath>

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

namespace {

// ---- the plain side --------------------------------------------------------------------

struct PlainText {
    double x, y, w, h, size;
    bool bold, italic, wrap;
    Qt::Alignment align;
    QColor color;
};

void text(QPainter &p, double top, const PlainText &t, const QString &s, double mm)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(t.size);
    f.setBold(t.bold);
    f.setItalic(t.italic);
    p.setFont(f);
    p.setPen(t.color);
    const QRectF r((12 + t.x) * mm, (top + t.y) * mm, t.w * mm, t.h * mm);
    p.save();
    p.setClipRect(r);
    p.drawText(r.adjusted(0.5 * mm, 0, -0.5 * mm, 0), int(t.align) | (t.wrap ? Qt::TextWordWrap : 0), s);
    p.restore();
}

void picture(QPainter &p, const QImage &img, const QRectF &boxMm, double mm)
{
    if (img.isNull())
        return;
    // Fitted at 300 dpi first, as the report keeps pictures far larger than their box.
    const QSize most(int(std::ceil(boxMm.width() / 25.4 * 300)), int(std::ceil(boxMm.height() / 25.4 * 300)));
    const QImage fitted = img.width() <= most.width() && img.height() <= most.height()
                              ? img
                              : img.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QRectF r(boxMm.x() * mm, boxMm.y() * mm, boxMm.width() * mm, boxMm.height() * mm);
    const QSizeF s = QSizeF(fitted.size()).scaled(r.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, s.width(), s.height()),
                fitted);
}

// The cover of a stored blob: 16-bit length, the kind's class name, the picture's bytes.
QImage coverOf(const void *blob, int size)
{
    if (!blob || size < 2)
        return {};
    const auto *b = static_cast<const uchar *>(blob);
    const int n = qFromLittleEndian<quint16>(b);
    if (2 + n > size)
        return {};
    return QImage::fromData(b + 2 + n, size - 2 - n, "JPEG");
}

// The first `rows` films as the shipped film list prints them, into `pdf`.
int plainPdf(const QString &catalogue, const QString &pdf, int rows, const QString &programDir)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(catalogue).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *list = nullptr, *cover = nullptr, *count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM Seznam WHERE Id_radku <= ?", -1, &count, nullptr);
    sqlite3_bind_int(count, 1, rows);
    sqlite3_step(count);
    const int n = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_prepare_v2(db,
                       "SELECT Id_radku, Nazev_filmu, Puvodni_nazev_filmu, Rezie, Zanr, Hlavni_role, Rok_vydani, "
                       "Delka_filmu, Typ_media, Vlastni_hodnoceni FROM Seznam WHERE Id_radku <= ? ORDER BY Id_radku",
                       -1, &list, nullptr);
    sqlite3_bind_int(list, 1, rows);
    sqlite3_prepare_v2(db, "SELECT Obal FROM Seznam__Obaly WHERE Id_radku = ?", -1, &cover, nullptr);
    QImage ratings[6];
    for (int i = 0; i <= 5; ++i)
        ratings[i] = QImage(programDir + QStringLiteral("Img/%1.png").arg(i));

    // A4, margins 12/12/12/10; title 22 mm (page 1), header 8, a row 36, footer 9.
    const double top = 12, bottom = 297 - 10 - 9, band = 36;
    const int first = int((bottom - top - 22 - 8) / band), next = int((bottom - top - 8) / band);
    const int pages = n <= first ? 1 : 1 + (n - first + next - 1) / next;
    QSaveFile file(pdf);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        const double mm = writer.logicalDpiX() / 25.4;
        const QColor blue(0x1f, 0x3a, 0x5f), grey(0x70, 0x70, 0x70);
        const auto label = [&](double y, double top, double x, double w, const QString &s) {
            text(p, top, {x, y, w, 5, 7.5, false, false, false, Qt::AlignLeft | Qt::AlignTop, grey}, s, mm);
        };
        const auto col = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, c))); };
        double y = 0;
        int page = 0, onPage = 0;
        const auto startPage = [&] {
            if (page > 0)
                writer.newPage();
            ++page;
            onPage = 0;
            y = top;
            if (page == 1) {
                text(p, y, {0, 2, 120, 11, 20, true, false, false, Qt::AlignLeft | Qt::AlignTop, blue},
                     QStringLiteral("Film list"), mm);
                text(p, y, {120, 3, 66, 10, 7, false, false, true, Qt::AlignRight | Qt::AlignTop, grey},
                     QStringLiteral("Tabulon"), mm);
                p.setPen(QPen(blue, 0.6 * mm));
                p.drawLine(QPointF(12 * mm, (y + 16) * mm), QPointF(198 * mm, (y + 16) * mm));
                y += 22;
            }
            p.fillRect(QRectF(12 * mm, (y + 0.5) * mm, 186 * mm, 6 * mm), QColor(0xe3, 0xe9, 0xf1));
            for (const auto &[x, w, s] : {std::tuple{0.0, 22.0, "Cover"}, {26.0, 120.0, "Title"}, {150.0, 36.0, "Rating"}})
                text(p, y, {x, 1, w, 5, 8, true, false, false, Qt::AlignLeft | Qt::AlignVCenter, blue}, QLatin1String(s), mm);
            y += 8;
            p.setPen(QPen(blue, 0.3 * mm));
            p.drawLine(QPointF(12 * mm, (bottom + 1) * mm), QPointF(198 * mm, (bottom + 1) * mm));
            text(p, bottom, {0, 3, 186, 5, 8, false, false, false, Qt::AlignHCenter | Qt::AlignTop, QColor(0x50, 0x50, 0x50)},
                 QStringLiteral("Page %1 of %2").arg(page).arg(pages), mm);
        };
        startPage();
        while (sqlite3_step(list) == SQLITE_ROW) {
            if (onPage == (page == 1 ? first : next))
                startPage();
            sqlite3_reset(cover);
            sqlite3_bind_int64(cover, 1, sqlite3_column_int64(list, 0));
            if (sqlite3_step(cover) == SQLITE_ROW)
                picture(p, coverOf(sqlite3_column_blob(cover, 0), sqlite3_column_bytes(cover, 0)),
                        QRectF(12, y + 2, 22, 31), mm);
            text(p, y, {26, 2, 122, 6, 11, true, false, false, Qt::AlignLeft | Qt::AlignTop, Qt::black}, col(1), mm);
            text(p, y, {26, 8, 122, 5, 8.5, false, true, false, Qt::AlignLeft | Qt::AlignTop, QColor(0x60, 0x60, 0x60)},
                 col(2), mm);
            label(14, y, 26, 26, QStringLiteral("Director"));
            text(p, y, {52, 14, 96, 5, 8.5, false, false, false, Qt::AlignLeft | Qt::AlignTop, Qt::black}, col(3), mm);
            label(19, y, 26, 26, QStringLiteral("Genre"));
            text(p, y, {52, 19, 96, 5, 8.5, false, false, false, Qt::AlignLeft | Qt::AlignTop, Qt::black}, col(4), mm);
            label(24, y, 26, 26, QStringLiteral("Starring"));
            text(p, y, {52, 24, 96, 10, 8, false, false, true, Qt::AlignLeft | Qt::AlignTop, Qt::black}, col(5), mm);
            label(2, y, 150, 20, QStringLiteral("Year"));
            text(p, y, {170, 2, 16, 5, 8.5, false, false, false, Qt::AlignRight | Qt::AlignTop, Qt::black}, col(6), mm);
            label(7, y, 150, 20, QStringLiteral("Length"));
            text(p, y, {170, 7, 16, 5, 8.5, false, false, false, Qt::AlignRight | Qt::AlignTop, Qt::black}, col(7), mm);
            label(12, y, 150, 20, QStringLiteral("Medium"));
            text(p, y, {164, 12, 22, 5, 8.5, false, false, false, Qt::AlignRight | Qt::AlignTop, Qt::black}, col(8), mm);
            const QString h = col(9);
            if (h.size() == 1 && h[0] >= QLatin1Char('0') && h[0] <= QLatin1Char('5'))
                picture(p, ratings[h[0].unicode() - '0'], QRectF(162, y + 19, 36, 7), mm);
            p.setPen(QPen(QColor(0xb8, 0xc2, 0xcf), 0.2 * mm));
            p.drawLine(QPointF(12 * mm, (y + 35.5) * mm), QPointF(198 * mm, (y + 35.5) * mm));
            y += band;
            ++onPage;
        }
    }
    file.commit();
    sqlite3_finalize(list);
    sqlite3_finalize(cover);
    sqlite3_close_v2(db);
    return pages;
}

} // namespace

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
    const QString pdf = cat.tmp.filePath(QStringLiteral("films.pdf"));
    const QString plainFile = cat.tmp.filePath(QStringLiteral("plain.pdf"));
    int pages = 0, plainPages = 0;
    char label[64];
    std::snprintf(label, sizeof label, "prepare + PDF of %d films", rows);
    bench::header("program", "plain");
    const bench::Stats ours = bench::compare(
        label, options.rounds,
        [&] {
            form.frxReport1.prepare();
            pages = form.frxReport1.prepared().pageCount();
            form.frxReport1.prepared().exportPdf(pdf);
        },
        [&] { plainPages = plainPdf(cat.path, plainFile, rows, Program::AdresarProgramu); });
    std::printf("%-34s %9.0f %9.0f\n", "pages per second", pages / (ours.median / 1000.0), pages / (ours.min / 1000.0));
    std::printf("%-34s %9ld\n", "peak memory, KB", bench::peakRssKb());
    std::printf("\npages: program %d, plain %d; PDF program %lld KB, plain %lld KB\n", pages, plainPages,
                QFileInfo(pdf).size() / 1024, QFileInfo(plainFile).size() / 1024);
    std::printf("page 1 preview showed %d page(s)\n", shownPages);
    form.close();
    UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    return shownPages == 1 ? 0 : 1;
}
