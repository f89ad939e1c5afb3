// List grid benchmark: opens a synthetic catalogue with NacistDatabazi and
// paints the first screen of the films grid, then screens further down.
//
//   bench_grid_paint [--films N] [--file PATH] [--keep] [--png PATH]
//
// The catalogue is built as bench_catalogue builds it (default 100,000 films, 30% with one to
// three 10-40 KB JPEG covers; films/5 books, films/50 contacts, films/2 loans), with flagged,
// lent, discarded and recent films among them. --png saves a picture of the main tab strip
// after the paints (films list), and PATH-books.png of the books list.
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/IHlavniOkno.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "mainwindow/CoverCache.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/Miniatury.h"
#include "platform/DateHelper.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListView>
#include <QMainWindow>
#include <QPixmap>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace {

using bench::ms;

// The main window as the data module sees it: only the grids and tabs matter here.
class Okno : public bench::FilmsShown {
public:
    ListViews *v = nullptr;
    bool ZobrazitPanelStatistiky() const override { return true; }
    void PripojitSeznam(SeznamDM s, db::DataSource *src) override { v->PripojitSeznam(s, src); }
    bool JeZalozkaZobrazena(Zalozka z) const override { return v->JeZalozkaZobrazena(z); }
    void NastavitNavigaci(bool a, bool b, bool c, bool d) override { v->NastavitNavigaci(a, b, c, d); }
};

// What the grid shows apart from plain rows: flagged, lent and discarded films, recent
// acquisitions (the grid colours them) and shelf places.
const char *const kPodobaRadku =
    "UPDATE Seznam SET Priznak = CASE WHEN Id_radku % 7 = 0 THEN '10010001' ELSE Priznak END, "
    "Pujceno = CASE WHEN Id_radku % 10 = 0 THEN -1 ELSE 0 END, "
    "Vyrazeno = CASE WHEN Id_radku % 30 = 0 THEN -1 ELSE 0 END, "
    "Datum_porizeni = CASE WHEN Id_radku % 50 = 0 THEN date('now') "
    "ELSE date('2000-01-01', '+' || (Id_radku % 9500) || ' days') END, "
    "Umisteni = 'Police ' || (Id_radku % 40 + 1)";

// The slide view of the films grid: a screen after a jump (covers not decoded yet) and a
// scroll step of one card, against plain sqlite3 reading the same rows and covers by key and
// decoding the same pictures to the same size (no painting). Rounds alternate.
void slides(const QString &file, ListGrid &grid)
{
    QScrollBar *bar = grid.verticalScrollBar();
    grid.setStyl(ListGrid::Styl::Slidy);
    db::Query &q = *grid.query();
    const int id = q.FieldByName(QStringLiteral("Id_radku")).Index();
    const QSize misto = grid.sloupec(grid.indexPole(QStringLiteral("Obal"))).slide.meze.size() - QSize(10, 10);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *row = nullptr, *cover = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM Seznam WHERE rowid = ?1", -1, &row, nullptr);
    sqlite3_prepare_v2(db, "SELECT Obal FROM Seznam__Obaly WHERE Id_radku = ?1", -1, &cover, nullptr);
    // The rows a screen shows, by the grid's own geometry.
    auto shown = [&] {
        QList<qint64> keys;
        const int first = grid.rowAt(0);
        int last = grid.rowAt(grid.viewport()->height() - 1);
        if (last < 0) last = grid.model()->rowCount() - 1;
        for (int r = first; r >= 0 && r <= last; ++r) keys << q.rowValue(r, id).toLongLong();
        return keys;
    };
    auto plain = [&](const QList<qint64> &keys) {
        for (qint64 k : keys) {
            sqlite3_bind_int64(row, 1, k);
            while (sqlite3_step(row) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(row); ++c) sqlite3_column_text(row, c);
            sqlite3_reset(row);
            sqlite3_bind_int64(cover, 1, k);
            if (sqlite3_step(cover) == SQLITE_ROW && sqlite3_column_type(cover, 0) == SQLITE_BLOB) {
                const QByteArray b(static_cast<const char *>(sqlite3_column_blob(cover, 0)), sqlite3_column_bytes(cover, 0));
                const int n = quint8(b[0]) | quint8(b[1]) << 8; // the class name before the picture
                QImage i;
                i.loadFromData(b.mid(2 + n), "JPEG");
                i = i.scaled(misto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            sqlite3_reset(cover);
        }
    };
    // Both sides of a round see the same place; every screen starts with no cover decoded.
    const int rounds = 140;
    std::vector<int> targets;
    std::mt19937 r(11);
    for (int j = 0; j < rounds; ++j) targets.push_back(std::uniform_int_distribution<int>(0, bar->maximum() - 1)(r));
    int prepared = 0, target = 0;
    long peakCache = 0;
    QList<qint64> keys;
    auto jumpTo = [&] {
        target = targets[size_t(prepared++ / 2)];
        CoverCache::vyprazdnit();
        bar->setValue(target);
        keys = shown();
    };
    std::printf("slide view, %d visible cards a screen, %d jumps over the list (alternating):\n", int(shown().size()),
                rounds);
    bench::header("program", "sqlite3+decode");
    bench::compare("  screen after a jump", rounds, [&] {
        grid.grab();
        peakCache = std::max<long>(peakCache, long(CoverCache::bajty()));
    }, [&] { plain(keys); }, jumpTo);
    // A step of one card after a painted screen: one new card comes in.
    prepared = 0;
    bench::compare("  scroll step of one card", rounds, [&] {
        bar->setValue(target + 1);
        grid.grab();
    }, [&] { plain({keys.last()}); }, [&] {
        jumpTo();
        grid.grab();
        bar->setValue(target + 1);
        keys = shown();
        bar->setValue(target);
    });
    sqlite3_finalize(row);
    sqlite3_finalize(cover);
    sqlite3_close(db);
    std::printf("  cover cache: at most %.1f MB held, cap %.0f MB\n", peakCache / 1048576.0,
                CoverCache::limit() / 1048576.0);
    grid.setStyl(ListGrid::Styl::Tabulka);
}

// The films thumbnail list: the first screen after the list is built (painted, then every
// shown picture in), and a scroll through the whole list a screen at a time, with the cover
// cache's size and the process's memory.
void thumbnails(ListViews &v)
{
    QListView *list = v.ImageListBox;
    ModelMiniatur &m = *v.MiniaturyFilmu->model();
    std::vector<double> paint, pictures, paintCpu, picturesCpu;
    for (int round = 0; round < 5; ++round) {
        CoverCache::vyprazdnit();
        Databaze::ObnovitMiniatury = true;
        v.aTabulkaExecute();
        bench::Watch t;
        v.aMiniaturyExecute();
        list->grab();
        paint.push_back(t.wall());
        paintCpu.push_back(t.cpu());
        // Every item of the first screen has its picture (or none could be decoded).
        auto shown = [&] {
            QList<QModelIndex> out;
            for (int r = 0; r < m.rowCount(); ++r) {
                const QRect rect = list->visualRect(m.index(r));
                if (rect.top() > list->viewport()->height()) break;
                out << m.index(r);
            }
            return out;
        };
        const QList<QModelIndex> items = shown();
        auto all = [&] {
            for (const QModelIndex &i : items)
                if (m.data(i, Qt::DecorationRole).value<QImage>().isNull()
                    && QFileInfo::exists(m.data(i, ModelMiniatur::UmisteniRole).toString()))
                    return false;
            return true;
        };
        while (!all() && t.wall() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        list->grab();
        pictures.push_back(t.wall());
        picturesCpu.push_back(t.cpu());
        if (round == 0) std::printf("thumbnails, %d items a screen, 5 rounds from a cold cache:\n", int(items.size()));
    }
    // Pictures are decoded on worker threads: their processor time counts here.
    bench::header("program", "-");
    bench::row("  first screen built and painted", paint, {}, paintCpu);
    bench::row("  first screen with its pictures in", pictures, {}, picturesCpu);

    QScrollBar *bar = list->verticalScrollBar();
    const long rss0 = bench::rssKb();
    long peakRss = rss0;
    qint64 peakCache = 0;
    bench::Watch t;
    int screens = 0;
    for (int y = 0; y <= bar->maximum(); y += bar->pageStep(), ++screens) {
        bar->setValue(y);
        list->grab();
        QCoreApplication::processEvents();
        peakCache = std::max(peakCache, CoverCache::bajty());
        if (screens % 200 == 0) peakRss = std::max(peakRss, bench::rssKb());
    }
    std::printf("  scroll through the whole list (%d screens): %.1f s, %.2f ms a screen (cpu %.2f ms); cover cache at "
                "most %.1f MB (cap %.0f MB); memory %.0f MB before, at most %.0f MB during\n",
                screens, t.wall() / 1000.0, t.wall() / std::max(1, screens), t.cpu() / std::max(1, screens),
                peakCache / 1048576.0,
                CoverCache::limit() / 1048576.0, rss0 / 1024.0, peakRss / 1024.0);
    v.aTabulkaExecute();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DateHelper::setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QStringList args = app.arguments();
    const QString png = bench::takeOption(args, QStringLiteral("--png"));
    bench::Options options;
    if (!bench::parseOptions(args, "bench_grid_paint [--png PATH]", options))
        return 2;
    const int films = options.films;
    const bench::CatalogueFile catalogue(options.file);
    const QString &file = catalogue.path;
    const bool keep = options.keep, reuse = catalogue.reuse;
    bench::picturesBeside(file);
    try {
        DM = new TDM; // creating a catalogue uses its schema connection
        if (!reuse && !bench::build(file, films, true, kPodobaRadku))
            return 1;
        if (reuse)
            std::printf("reusing %s\n", qPrintable(file));

        QMainWindow window;
        window.resize(1280, 800);
        auto *v = new ListViews(&window);
        window.setCentralWidget(v->TabControlHlavni);
        Okno okno;
        okno.v = v;
        DM->HlavniOkno = &okno;
        window.show();
        QApplication::processEvents();

        // Lists open sorted by the saved sort state, as the program opens them.
        bench::savedSort();
        const quint64 blobs0 = db::Query::blobReads();
        bench::Watch t;
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
        const double open = t.wall(), openCpu = t.cpu();
        const quint64 blobsOpen = db::Query::blobReads() - blobs0; // the preview's cover of the current film
        t.restart();
        v->DBGridDatabaze->grab();
        const double first = t.wall(), firstCpu = t.cpu();
        std::printf("open (NacistDatabazi, %d films): %.1f ms (cpu %.1f ms)\n", v->DBGridDatabaze->model()->rowCount(),
                    open, openCpu);
        std::printf("paint the first screen of the films grid: %.1f ms (cpu %.1f ms)\n", first, firstCpu);
        std::printf("open + first screen: %.1f ms (cpu %.1f ms)\n", open + first, openCpu + firstCpu);

        QScrollBar *bar = v->DBGridDatabaze->verticalScrollBar();
        // Jumps spread over the whole list, each painting a full screen: mean and worst.
        struct Jumps {
            double mean, worst, cpu;
        };
        auto jumps = [&] {
            const int steps = 20;
            Jumps j{0, 0, 0};
            for (int i = 1; i <= steps; ++i) {
                bar->setValue(bar->maximum() * i / steps);
                t.restart();
                v->DBGridDatabaze->grab();
                const double m = t.wall();
                j.worst = std::max(j.worst, m);
                j.mean += m / steps;
                j.cpu += t.cpu() / steps;
            }
            return j;
        };
        const Jumps plainJumps = jumps();
        std::printf("paint a screen after a jump (20 jumps over the list): mean %.1f ms, worst %.1f ms, cpu mean %.1f ms\n",
                    plainJumps.mean, plainJumps.worst, plainJumps.cpu);
        t.restart();
        for (int i = 0; i < 200; ++i) {
            bar->setValue(bar->value() - 1);
            v->DBGridDatabaze->grab();
        }
        std::printf("scroll one row and paint, 200 times: %.2f ms a step (cpu %.2f ms)\n", t.wall() / 200, t.cpu() / 200);
        // The same jumps with two fixed columns: the fixed part paints the same rows again.
        v->DBGridDatabaze->setPocetZamknutychSloupcu(2);
        const Jumps fixedJumps = jumps();
        std::printf("the same with 2 fixed columns: mean %.1f ms, worst %.1f ms, cpu mean %.1f ms\n", fixedJumps.mean,
                    fixedJumps.worst, fixedJumps.cpu);
        v->DBGridDatabaze->setPocetZamknutychSloupcu(0);
        std::printf("cover values read: %llu by the opening (preview of the current film), %llu by the grid\n",
                    static_cast<unsigned long long>(blobsOpen),
                    static_cast<unsigned long long>(db::Query::blobReads() - blobs0 - blobsOpen));

        slides(file, *v->DBGridDatabaze);
        thumbnails(*v);

        if (!png.isEmpty()) {
            bar->setValue(0);
            window.grab().save(png);
            v->TabControlHlavni->setCurrentWidget(v->TabItemKnihy);
            QString books = png;
            books.replace(QStringLiteral(".png"), QStringLiteral("-books.png"));
            window.grab().save(books);
            v->TabControlHlavni->setCurrentWidget(v->TabItemKontakty);
            QString contacts = png;
            contacts.replace(QStringLiteral(".png"), QStringLiteral("-contacts.png"));
            window.grab().save(contacts);
            std::printf("pictures: %s, %s, %s\n", qPrintable(png), qPrintable(books), qPrintable(contacts));
        }
        OdpojitDatabaze();
        DM->HlavniOkno = nullptr;
        delete v->TabControlHlavni; // the grids leave before the queries they show
        delete v;
        delete DM;
        DM = nullptr;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    if (!keep && !reuse) QFile::remove(file);
    return 0;
}
