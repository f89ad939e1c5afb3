// Export benchmark on a synthetic catalogue of 100,000 films, 30% with covers:
//
//   bench_export [--films N] [--file PATH] [--keep] [--rounds N]
//
// Both sides start where the user does: the catalogue open and the films list shown in its
// saved order (the program's list open, the plain side holding the keys of the same ORDER BY
// under the file's collation, both untimed). Rounds alternate.
// CSV: the films list written as the export writes it (every column of the films grid but the
// covers and the key, in the grid's order, captions, cleaned cells) against plain sqlite3
// reading the same columns of the same rows by key and writing them as its shell's -csv
// -header mode does.
// HTML: the paged list export (50 records a page, no detail pages, covers written and scaled,
// cover 2 linked) with the "gray" theme, against a plain program reading the template's
// columns and covers of the same rows by key, filling the same templates into pages of 50 with
// a link bar, copying the theme's files and writing covers 1 and 2 scaled into the same boxes
// on as many threads as the machine has.
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "mainwindow/GridColumns.h"
#include "mainwindow/MainWindowTexts.h"
#include "output/CsvExport.h"
#include "output/DetailPages.h"
#include "output/HtmlExport.h"
#include "output/HtmlTheme.h"
#include "platform/db/JetSql.h"
#include "platform/DateHelper.h"
#include "platform/Paths.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include "CatalogueFill.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <future>
#include <thread>
#include <vector>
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

// The keys of the films list in `order`, as any program reading the file in the list's order
// gets them (the catalogue's collation registered).
std::vector<qint64> sortedKeys(sqlite3 *db, const QString &order)
{
    const QByteArray sql = (QStringLiteral("SELECT rowid FROM Seznam") + order).toUtf8();
    sqlite3_stmt *s = nullptr;
    bench::check(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), db);
    std::vector<qint64> keys;
    while (sqlite3_step(s) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return keys;
}

void plainCsv(sqlite3 *db, const std::vector<qint64> &keys, const QStringList &columns, const QString &file)
{
    const QByteArray sql = ("SELECT " + columns.join(QStringLiteral(", ")) + " FROM Seznam WHERE rowid = ?1").toUtf8();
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
    for (const qint64 key : keys) {
        sqlite3_bind_int64(s, 1, key);
        if (sqlite3_step(s) == SQLITE_ROW) {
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
        sqlite3_reset(s);
    }
    std::fclose(f);
    sqlite3_finalize(s);
}

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '$': out += QLatin1String("&#36;"); break;
        default: out += c;
        }
    }
    return out;
}

QStringList templateLines(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A stored cover's picture: the blob's header (two bytes of length, then that many) skipped.
QByteArray coverData(sqlite3_stmt *s, int column)
{
    const int size = sqlite3_column_bytes(s, column);
    if (size < 2)
        return {};
    const auto *b = static_cast<const unsigned char *>(sqlite3_column_blob(s, column));
    const int header = 2 + (b[0] | (b[1] << 8));
    return header < size ? QByteArray(reinterpret_cast<const char *>(b + header), size - header) : QByteArray();
}

// One picture decoded, scaled smoothly into the box w x h keeping its shape, written as JPEG.
void scaledCover(const QByteArray &jpeg, int w, int h, const QString &path)
{
    const QImage image = QImage::fromData(jpeg, "JPEG").convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return;
    int nw = w, nh = h;
    if (image.height() > image.width())
        nw = image.width() * h / image.height();
    else if (image.width() > image.height())
        nh = image.height() * w / image.width();
    image.scaled(nw, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888).save(path, "JPEG");
}

struct CoverJob {
    QByteArray jpeg;
    int w, h;
    QString path;
};

void runJobs(std::vector<CoverJob> jobs)
{
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < std::max(1, QThread::idealThreadCount()); ++t)
        threads.emplace_back([&] {
            for (size_t i; (i = next++) < jobs.size();)
                scaledCover(jobs[i].jpeg, jobs[i].w, jobs[i].h, jobs[i].path);
        });
    for (std::thread &t : threads)
        t.join();
}

// The same site as the paged export writes, by a plain program: pages of `perPage` records
// filled from the theme's templates, the theme's and rating pictures copied, covers 1 and 2
// scaled on worker threads while the pages are written.
struct PlainHtml {
    QString theme, programDir, universal, catalogueName;
    QHash<QString, QString> captions;   // field -> its list column's caption
    QStringList fields;                 // the template's fields, read by key
    int box[2][2];                      // cover 1 and 2: width, height

    void write(sqlite3 *db, const std::vector<qint64> &keys, const QString &folder, int perPage) const
    {
        const QString web = folder + QStringLiteral("/html/");
        QDir().mkpath(web + QStringLiteral("img"));
        QFile::copy(universal, web + QStringLiteral("img/") + QFileInfo(universal).fileName());
        for (int n = 0; n <= 5; ++n)
            QFile::copy(programDir + QStringLiteral("Img/%1.png").arg(n), web + QStringLiteral("img/%1.png").arg(n));
        for (const QString &name : templateLines(theme + QStringLiteral("theme.txt")))
            QFile::copy(theme + name, web + name);
        const QStringList header = templateLines(theme + QStringLiteral("header.txt"));
        const QStringList record = templateLines(theme + QStringLiteral("all.txt"));
        const QStringList footer = templateLines(theme + QStringLiteral("footer.txt"));
        const QString title = escaped(captions.value(QStringLiteral("$SeznamFilmu$")));
        const QString up = escaped(captions.value(QStringLiteral("$Go_up$")));
        const QString noPicture = QStringLiteral("img/") + QFileInfo(universal).fileName();

        const QByteArray sql = (QStringLiteral("SELECT ") + fields.join(u',') + QStringLiteral(" FROM Seznam WHERE rowid = ?1")).toUtf8();
        sqlite3_stmt *row = nullptr, *covers = nullptr;
        bench::check(sqlite3_prepare_v2(db, sql.constData(), -1, &row, nullptr), db);
        bench::check(sqlite3_prepare_v2(db, "SELECT Obal, Obal2 FROM Seznam__Obaly WHERE Id_radku = ?1", -1, &covers, nullptr), db);

        const int count = int(keys.size()), pages = std::max(1, (count + perPage - 1) / perPage);
        const auto bar = [&](int page) {
            const int group = (page - 1) / perPage * perPage + 1;
            QString out = QStringLiteral("<center>");
            for (int p = group; p < group + perPage && p <= pages; ++p)
                out += p == page ? QStringLiteral("<b>%1</b> ").arg(p)
                                 : QStringLiteral("<a href=\"%1\">%2</a> ")
                                       .arg(p == 1 ? QStringLiteral("index.html") : QStringLiteral("index_%1.html").arg(p))
                                       .arg(p);
            return out + QStringLiteral("</center>\n<br>\n");
        };
        std::vector<CoverJob> jobs;
        std::future<void> pending;
        const auto flush = [&] {
            if (pending.valid())
                pending.get();
            pending = std::async(std::launch::async, runJobs, std::move(jobs));
            jobs = {};
        };
        QString page;
        for (int i = 0, number = 1; i < count || i == 0; ++number) {
            page.clear();
            for (const QString &line : header)
                page += QString(line).replace(QLatin1String("$SeznamFilmu$"), title)
                            .replace(QLatin1String("$Width_pic1$"), QString::number(box[0][0])) + u'\n';
            page += QStringLiteral("<br>\n") + bar(number);
            for (const int end = std::min(count, i + perPage); i < end; ++i) {
                sqlite3_bind_int64(row, 1, keys[size_t(i)]);
                if (sqlite3_step(row) != SQLITE_ROW) {
                    sqlite3_reset(row);
                    continue;
                }
                const QString id = QString::number(sqlite3_column_int64(row, 0));
                QString cover[2];
                sqlite3_bind_int64(covers, 1, keys[size_t(i)]);
                if (sqlite3_step(covers) == SQLITE_ROW)
                    for (int n = 0; n < 2; ++n) {
                        QByteArray jpeg = coverData(covers, n);
                        if (jpeg.isEmpty())
                            continue;
                        cover[n] = QStringLiteral("img/%1%2%3.jpg").arg(catalogueName, n ? QStringLiteral("_2_") : QStringLiteral("_"), id);
                        jobs.push_back({std::move(jpeg), box[n][0], box[n][1], web + cover[n]});
                    }
                sqlite3_reset(covers);
                for (QString line : record) {
                    if (!line.contains(u'$')) {
                        page += line + u'\n';
                        continue;
                    }
                    for (int c = 1; c < fields.size(); ++c) {
                        const QString &field = fields[c];
                        line.replace(QLatin1Char('$') + field + QLatin1Char('$'),
                                     escaped(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, c)))));
                        line.replace(QStringLiteral("$s") + field + QLatin1Char('$'), escaped(captions.value(field)));
                    }
                    line.replace(QLatin1String("$Obal$"), cover[0].isEmpty() ? noPicture : cover[0]);
                    line.replace(QLatin1String("$Width_pic1$"), QStringLiteral("width=\"%1\"").arg(box[0][0]));
                    line.replace(QLatin1String("$Height_pic1$"), QStringLiteral("height=\"%1\"").arg(box[0][1]));
                    line.replace(QLatin1String("$Border_pic1$"), QStringLiteral("border=\"0\""));
                    line.replace(QLatin1String("$Link_start$"), cover[1].isEmpty() ? QString() : QStringLiteral("<a href=\"%1\">").arg(cover[1]));
                    line.replace(QLatin1String("$Link_end$"), cover[1].isEmpty() ? QString() : QStringLiteral("</a>"));
                    line.replace(QLatin1String("$Link_item$"), QString());
                    page += line + u'\n';
                }
                sqlite3_reset(row);
                if (jobs.size() >= 256)
                    flush();
            }
            page += bar(number);
            for (const QString &line : footer)
                page += QString(line).replace(QLatin1String("$Go_up$"), up) + u'\n';
            QFile f(web + (number == 1 ? QStringLiteral("index.html") : QStringLiteral("index_%1.html").arg(number)));
            f.open(QIODevice::WriteOnly);
            f.write(page.toUtf8());
            if (count == 0)
                break;
        }
        flush();
        pending.get();
        sqlite3_finalize(row);
        sqlite3_finalize(covers);
    }
};

// Files and bytes under a folder.
qint64 folderBytes(const QString &path, int &files)
{
    qint64 bytes = 0;
    files = 0;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        bytes += it.nextFileInfo().size();
        ++files;
    }
    return bytes;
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

        // The plain side's catalogue open and its list's keys in the same order, as the
        // program's list is, before any clock.
        sqlite3 *db = nullptr;
        bench::check(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db);
        db::jet::registerFunctions(db);
        // As large a page cache as the program's catalogue connection keeps.
        sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
        const std::vector<qint64> keys = sortedKeys(db, order);
        std::printf("plain list: %zu keys\n", keys.size());

        QTemporaryDir out;
        bench::header("ours", "plain");
        bench::compare(
            qPrintable(QStringLiteral("CSV, films list, %1 columns").arg(columns.size())), options.rounds,
            [&] { CsvExport::Zapsat(q, Editace::RezimEditaceFilmu, columns, out.filePath(QStringLiteral("ours.csv"))); },
            [&] { plainCsv(db, keys, fields, out.filePath(QStringLiteral("plain.csv"))); });
        std::printf("  files: ours %.1f MB, plain %.1f MB\n",
                    QFileInfo(out.filePath(QStringLiteral("ours.csv"))).size() / 1048576.0,
                    QFileInfo(out.filePath(QStringLiteral("plain.csv"))).size() / 1048576.0);

        HtmlExport::Volby volby;
        volby.slozka = out.filePath(QStringLiteral("ours"));
        volby.polozek = 50;
        volby.detaily = false;
        volby.katalog = file;
        PlainHtml plain;
        plain.theme = DetailPages::SlozkaMotivu(HtmlExport::DruhStranky::Film, Nastaveni, Paths::programDir());
        plain.programDir = Paths::programDir();
        plain.universal = Nastaveni.UniverzalniObal;
        plain.catalogueName = QFileInfo(file).completeBaseName();
        const HtmlTheme::Rozmery box = HtmlTheme::RozmeryZNastaveni(Nastaveni, HtmlExport::DruhStranky::Film);
        for (int n = 0; n < 2; ++n)
            plain.box[n][0] = box.sirka[n], plain.box[n][1] = box.vyska[n];
        plain.fields = QStringList{QStringLiteral("Id_radku")};
        {
            static const QRegularExpression placeholder(QStringLiteral("\\$s?([A-Za-z_0-9]+)\\$"));
            QSet<QString> known;
            for (const SloupecMrizky &f : GridColumns::navrh(GridColors::Mrizka::Filmy))
                known << f.pole;
            for (const QString &line : templateLines(plain.theme + QStringLiteral("all.txt")))
                for (const QRegularExpressionMatch &m : placeholder.globalMatch(line)) {
                    const QString field = m.captured(1);
                    if (known.contains(field) && !field.startsWith(QLatin1String("Obal")) && !plain.fields.contains(field))
                        plain.fields << field;
                }
            for (const SloupecMrizky &c : grid)
                plain.captions.insert(c.pole, c.titulek);
            const HtmlTheme::TextyStranky t = HtmlTheme::TextyStranky::zJazyka();
            plain.captions.insert(QStringLiteral("$SeznamFilmu$"), t.sSeznamFilmu + QStringLiteral(" - ") + t.sTitulek);
            plain.captions.insert(QStringLiteral("$Go_up$"), t.sNahoru);
        }
        const QString plainFolder = out.filePath(QStringLiteral("plain"));
        int pages = 0;
        const auto ours = [&] {
            const QString first = HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, q, Editace::RezimEditaceFilmu, volby,
                                                         Nastaveni, Paths::programDir());
            pages = int(QDir(QFileInfo(first).path()).entryList({QStringLiteral("index*.html")}).size());
        };
        const auto plainSide = [&] { plain.write(db, keys, plainFolder, volby.polozek); };
        const auto empty = [&] {
            QDir(volby.slozka).removeRecursively();
            QDir(plainFolder).removeRecursively();
        };
        bench::compare("HTML, paged 50, no detail pages", options.rounds, ours, plainSide, empty);
        // Each side once more, untimed, for what it wrote.
        empty();
        ours();
        plainSide();
        for (const auto &[side, folder] : {std::pair{"ours", volby.slozka}, std::pair{"plain", plainFolder}}) {
            int files = 0;
            const qint64 bytes = folderBytes(folder, files);
            std::printf("  %s: %d files, %.1f MB", side, files, double(bytes) / 1048576.0);
        }
        std::printf("; %d pages, %d pictures\n", pages,
                    int(QDir(volby.slozka + QStringLiteral("/html/img")).entryList(QDir::Files).size()));
        sqlite3_close(db);
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
