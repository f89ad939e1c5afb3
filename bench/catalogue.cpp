// The catalogue benchmark: the program's list paths against plain SQLite doing
// the same work on the same file.
//
//   bench_catalogue [--films N] [--no-covers] [--file PATH] [--keep] [--rounds N] [--only TEXT]
//
// Builds (once, or takes --file) a catalogue of N films (default 100,000; 30%
// with one to three JPEG covers of 10-40 KB), N/5 books, N/50 contacts and N/2
// loans. Then, in one process, each step runs the program's path and the plain
// engine's equivalent alternately (who goes first alternates too), five rounds
// each after an untimed warm-up run of each side, and prints the median and
// minimum of both and the ratio. A short step repeats its work within a round
// (the count is in its label), the two sides alternating run by run, and runs
// three times the rounds, for a verdict.
// --only TEXT runs, after the opening, only the steps whose label holds TEXT.
//
// The first sorts (by each text column the films grid shows with values, and by the year) are
// timed as the user waits for the first click after the start: each run is a process of its own
// that has done only the start (the program's: its main window built, the catalogue opened from
// the settings, shown, and the work left for after its first paint done), from the click on the
// header until the grid has painted; the plain side's process has read the start's sorted list
// and drawn its first screen, and draws the new one.
// "re-sort after a letter" runs the program's window too: sorted by the original title, the
// disc number and the title, filtered to the letter K, it times the click on the title again
// until the grid has painted.
//
// "peak RSS, list steps" is the program's own peak over its list steps, window included: the
// first sorts' processes, and a process of its own that starts the program's window and runs the
// list steps below through it, as many times as the rounds do, with nothing of the plain side in
// it. The start's own peak is not counted, its resident memory is. It prints the largest peak
// and the step that reached it.
//
// The plain side is sqlite3 with the catalogue's Czech collation and LIKE
// registered (any program reading the file in the program's order needs them)
// and the page cache of the program's connection:
// it collects the row keys of the same statement, in the same order, and reads
// the same columns of the rows a first screen shows (40); where the program's side paints its
// grid, it draws the same cells with a painter.
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "mainwindow/GridColumns.h"
#include "platform/db/Compaction.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"
#include "common/ProgramWindow.h"
#include "mainwindow/StylSIkonami.h"
#include "platform/TaskDialog.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QToolBar>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

using bench::ms;
using bench::peakRssKb;
using bench::resetPeakRss;
using bench::Gen;
using bench::check;
using bench::compare;

constexpr int kScreen = 40; // rows of a first screen

// Every list the data layer has, for the eager opening of earlier builds.
constexpr SeznamDM kAllLists[] = {SeznamDM::Filmy, SeznamDM::Herci, SeznamDM::HerciFilmy, SeznamDM::Kontakty,
                                  SeznamDM::Pujceni, SeznamDM::Rezervace, SeznamDM::Knihy, SeznamDM::Autori};

// ---- the plain engine's side ---------------------------------------------

struct Plain {
    sqlite3 *db = nullptr;
    std::vector<qint64> keys;
    QStringList screen;

    void open(const QString &file)
    {
        check(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        // The page cache the program's catalogue connection has: both sides read their pages
        // from their own cache, not one from the system's.
        check(sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr), db);
        db::jet::registerFunctions(db);
    }
    void close()
    {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // The keys of a list statement in its order.
    void list(const QString &jetSelect)
    {
        QString sql = db::jet::translate(jetSelect);
        sql.replace(QStringLiteral("SELECT * FROM"), QStringLiteral("SELECT rowid FROM"));
        sqlite3_stmt *s = nullptr;
        const QByteArray u = sql.toUtf8();
        check(sqlite3_prepare_v2(db, u.constData(), -1, &s, nullptr), db);
        keys.clear();
        while (sqlite3_step(s) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    // The shown columns of `count` rows from `from`, as text.
    void rows(const char *table, const QString &columns, int from)
    {
        screen.clear();
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(columns, QLatin1String(table)).toUtf8();
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), db);
        const int to = std::min<int>(int(keys.size()), from + kScreen);
        for (int r = std::max(0, from); r < to; ++r) {
            sqlite3_bind_int64(s, 1, keys[size_t(r)]);
            if (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    screen << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
};

// ---- processes of their own ----------------------------------------------

// The figures a timed child prints on its first line: wall and processor time in ms, peak in KB.
struct ChildRun {
    double wall = 0, cpu = 0;
    long peakKb = 0;
    QStringList more; // its further lines
};

// The program's window as it starts, with a task dialog answered at once (none is expected).
void asTheProgram(QApplication &app)
{
    app.setApplicationName(QStringLiteral("Tabulon"));
    app.setOrganizationName(QStringLiteral("Vemdo"));
    QApplication::setStyle(new StylSIkonami);
    TaskDialogTest::setHook([](const TaskDialogRequest &) { return TaskOk; });
}

void printRun(const bench::Watch &w)
{
    std::printf("%.3f %.3f %ld\n", w.wall(), w.cpu(), peakRssKb());
}

// --first-sort ours FIELD: the program's start, then the click on FIELD's header until the grid
// has painted. Prints the run's figures, the statement the list then has and the grid's layout.
// --first-sort plain FILE START SORT LAYOUT: plain sqlite3 reads the start's list and draws its
// first screen, then reads SORT's list and draws its first screen (timed).
// `a`: the arguments after --first-sort.
int firstSortChild(const QStringList &a)
{
    if (a.value(0) == QLatin1String("ours")) {
        bench::ProgramWindow w;
        if (!w.start())
            return 1;
        resetPeakRss(); // the start's own peak is not the step's
        const bench::Watch watch;
        if (!w.clickHeader(a.value(1)))
            return 1;
        printRun(watch);
        std::printf("%s\n%s\n", qPrintable(w.films().SQL()), qPrintable(bench::GridLayout::of(w.grid()).toText()));
        return 0;
    }
    const bench::GridLayout layout = bench::GridLayout::fromText(a.value(4));
    Plain plain;
    plain.open(a.value(1));
    plain.list(a.value(2));
    plain.rows("Seznam", layout.fields.join(u','), 0);
    layout.paint(plain.screen);
    resetPeakRss();
    const bench::Watch watch;
    plain.list(a.value(3));
    plain.rows("Seznam", layout.fields.join(u','), 0);
    layout.paint(plain.screen);
    printRun(watch);
    plain.close();
    return 0;
}

// Runs this program with `args`; its lines, or none when it failed.
QStringList runChild(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    return QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

std::optional<ChildRun> parseRun(const QStringList &lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    const QStringList f = lines.front().split(u' ');
    if (f.size() != 3)
        return std::nullopt;
    return ChildRun{f[0].toDouble(), f[1].toDouble(), f[2].toLong(), lines.mid(1)};
}

// The list steps through the program's window, started as the program starts it.
// --window-steps compare FILE ROUNDS ONLY: "re-sort after a letter" against the plain side.
// --window-steps peak FILE ROUNDS ONLY: the program's side of the list steps alone, each run as
// many times as the rounds do; prints the largest peak in KB and its step.
// `a`: the arguments after --window-steps.
int windowStepsChild(const QStringList &a)
{
    const bool peak = a.value(0) == QLatin1String("peak");
    const QString file = a.value(1), only = a.value(3);
    const int rounds = a.value(2).toInt();
    const auto runs = [&](const QString &label) { return only.isEmpty() || label.contains(only); };
    bench::ProgramWindow w;
    if (!w.start())
        return 1;
    TmainForm &form = *w.form;
    ListViews &v = *form.Views;
    const bench::GridLayout layout = bench::GridLayout::of(w.grid());
    const QString gridColumns = layout.fields.join(u',');
    QAction *letterK = nullptr;
    for (QAction *act : form.tbRychlyFiltr->actions())
        if (act->text() == QLatin1String("K"))
            letterK = act;
    if (!letterK)
        return 1;
    // Every list piece off, sorted by title.
    const auto backToTitle = [&] {
        return w.untilPainted([&] {
            form.aZrusitFiltr->trigger();
            v.ZmenitSeznam(Seznam::Filmy, [](StavSeznamu &st) {
                st.PoleRazeni = {};
                st.PoleRazeni[0] = {QStringLiteral("Nazev_filmu"), QStringLiteral("ASC")};
                st.KlauzuleRazeni = SestavitRazeni(st.PoleRazeni);
            });
        });
    };
    // Sorted by the original title, the disc number and the title, then filtered to K.
    const auto toLetter = [&] {
        backToTitle();
        for (const char *field : {"Puvodni_nazev", "Cislo_disku", "Nazev_filmu"})
            w.clickHeader(QLatin1String(field));
        w.untilPainted([&] { letterK->trigger(); });
    };
    const auto resortAfterLetter = [&] {
        if (!w.clickHeader(QStringLiteral("Nazev_filmu")))
            std::exit(1);
    };
    const QString resortLabel = QStringLiteral("re-sort after a letter (K)");
    if (!peak) {
        if (!runs(resortLabel))
            return 0;
        toLetter();
        resortAfterLetter();
        const QString sql = w.films().SQL();
        Plain plain;
        plain.open(file);
        bench::compare(qPrintable(resortLabel), rounds, resortAfterLetter,
                       [&] {
                           plain.list(sql);
                           plain.rows("Seznam", gridColumns, 0);
                           layout.paint(plain.screen);
                       },
                       toLetter);
        plain.close();
        return 0;
    }
    // The list steps of the parent (the first sorts have processes of their own), each the
    // statement the program composes, through the window's list.
    struct Step {
        const char *name;
        QString where, order;
        std::function<void()> run; // instead of the statement
    };
    const std::vector<Step> steps{
        {"re-sort by title, order kept", {}, QStringLiteral("Nazev_filmu DESC"), {}},
        {"letter filter (K)", QStringLiteral("Nazev_filmu LIKE \"K%\""), QStringLiteral("Nazev_filmu ASC"), {}},
        {"LIKE search (%škola%)", QStringLiteral("Nazev_filmu LIKE \"%škola%\""), QStringLiteral("Nazev_filmu ASC"), {}},
        {"re-sort back by title", {}, QStringLiteral("Nazev_filmu ASC"), {}},
        {"re-sort after a letter (K)", {}, {}, resortAfterLetter},
    };
    std::pair<long, QString> most{0, QString()};
    for (const Step &st : steps) {
        const QString label = QString::fromUtf8(st.name);
        if (!runs(label))
            continue;
        for (int r = 0; r <= rounds; ++r) {
            if (st.run)
                toLetter();
            resetPeakRss();
            if (st.run) {
                st.run();
            } else if (!w.untilPainted([&] {
                           v.ZmenitSeznam(Seznam::Filmy, [&](StavSeznamu &state) {
                               state.FiltrPanelu = st.where.isEmpty() ? QString() : QStringLiteral("(") + st.where + QStringLiteral(")");
                               state.KlauzuleRazeni = QStringLiteral(" ORDER BY ") + st.order;
                           });
                       })) {
                return 1;
            }
            if (const long kb = peakRssKb(); kb > most.first)
                most = {kb, label};
        }
    }
    std::printf("%ld %s\n", most.first, qPrintable(most.second));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const bool firstSort = qstrcmp(argv[i], "--first-sort") == 0;
        if (!firstSort && qstrcmp(argv[i], "--window-steps") != 0)
            continue;
        bench::offscreenByDefault();
        QApplication app(argc, argv);
        asTheProgram(app);
        const QStringList rest = app.arguments().mid(i + 1);
        return firstSort ? firstSortChild(rest) : windowStepsChild(rest);
    }
    QCoreApplication app(argc, argv);
    bench::Options options;
    QStringList args = app.arguments();
    const bool covers = !args.removeAll(QStringLiteral("--no-covers"));
    const QString only = bench::takeOption(args, QStringLiteral("--only"));
    const auto runs = [&](const QString &label) { return only.isEmpty() || label.contains(only); };
    if (!bench::parseOptions(args, "bench_catalogue", options))
        return 2;
    const int rounds = options.rounds;
    bench::CatalogueFile cat(options.file);
    const QString file = cat.path;

    TDM dm;
    DM = &dm;
    bench::FilmsShown window;
    dm.HlavniOkno = &window;
    if (!cat.reuse && !bench::build(file, options.films, covers))
        return 1;
    bench::savedSort();
    {
        // A first opening moves covers of an earlier layout and reclaims the space, untimed.
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
        UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
        KomprimovatDatabazi(file);
        std::printf("file %.1f MB, %d rounds, median and minimum in ms\n\n", QFile(file).size() / 1048576.0, rounds);
        bench::header();
    }

    db::Query &films = dm.ADOQueryDatabaze;
    QString shown; // the columns a screen shows: every column but the covers
    QStringList screen;
    auto firstScreen = [&](int from) {
        screen.clear();
        const int to = std::min(films.RecordCount(), from + kScreen);
        for (int r = std::max(0, from); r < to; ++r)
            for (int c = 0; c < films.FieldCount(); ++c)
                if (!films.Fields(c).IsBlob())
                    screen << films.displayText(r, c);
    };
    Plain plain;

    // Open: the shown films list (the others open when first shown), then its first screen. The
    // second row opens every list at once, as earlier builds did.
    const QStringList shownLists{SestavitDotaz(Seznam::Filmy)};
    QStringList allLists{QStringLiteral("SELECT * FROM Seznam")}; // the actors' films
    for (int i = PocetSeznamu - 1; i >= 0; --i)
        allLists << SestavitDotaz(SeznamPodleIndexu(i)); // the films' list last: its keys serve the screen
    // The grid's text columns that hold values, each clicked in a step below from the saved sort by title.
    QStringList textColumns;
    {
        // Every column of the films but the covers (where ever the file keeps them).
        Plain p;
        p.open(file);
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(p.db, "SELECT name FROM pragma_table_info('Seznam') WHERE type <> 'OLEOBJECT'", -1, &st, nullptr), p.db);
        QStringList names;
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        shown = names.join(u',');
        QSet<QString> textual;
        check(sqlite3_prepare_v2(p.db, "SELECT name FROM pragma_table_info('Seznam') WHERE type LIKE 'TEXT%' OR type IN ('MEMO', 'LONGTEXT')", -1,
                                 &st, nullptr), p.db);
        while (sqlite3_step(st) == SQLITE_ROW)
            textual << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const SloupecMrizky &c : GridColumns::navrh(GridColors::Mrizka::Filmy)) {
            if (!c.viditelny || !textual.contains(c.pole))
                continue;
            const QByteArray probe = QStringLiteral("SELECT 1 FROM Seznam WHERE %1 <> '' LIMIT 1").arg(c.pole).toUtf8();
            check(sqlite3_prepare_v2(p.db, probe.constData(), -1, &st, nullptr), p.db);
            if (sqlite3_step(st) == SQLITE_ROW)
                textColumns << c.pole;
            sqlite3_finalize(st);
        }
        p.close();
    }
    long peakOpen = 0;
    const quint64 coverReads0 = db::Query::coverReads(), scanned0 = db::Query::scanBlobBytes();
    for (const bool all : {false, true}) {
        compare(all ? "open, every list at once" : "open to first screen", rounds,
                [&] {
                    resetPeakRss();
                    Databaze::CestaDatabaze = file;
                    NacistDatabazi(Databaze::CestaDatabaze);
                    if (all)
                        for (SeznamDM s : kAllLists)
                            OtevritSeznam(s);
                    firstScreen(0);
                    if (!all)
                        peakOpen = std::max(peakOpen, peakRssKb());
                },
                [&] {
                    plain.open(file);
                    for (const QString &sql : all ? allLists : shownLists)
                        plain.list(sql);
                    plain.rows("Seznam", shown, 0);
                    plain.close();
                },
                [&] {
                    if (!Databaze::CestaDatabaze.isEmpty())
                        UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
                });
    }
    if (Databaze::CestaDatabaze.isEmpty() || !dm.ADOConnectionDatabaze.Connected()) {
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
    }
    plain.open(file);

    // The program's peak over the list steps, window included, and the step that reached it.
    std::pair<long, QString> peakSteps{0, QString()};
    // `repeat` > 1: each round runs the step that many times on each side, alternated run by run,
    // and there are three times the rounds, so that a short step gives enough work for a verdict
    // (the same on both sides).
    // A filter's runs each have a text of their own (the same condition), so that no run takes
    // the rows an earlier one matched.
    auto step = [&](const char *name, const QString &where, const QString &order, const std::function<void()> &prepare = {},
                    int repeat = 1) {
        const auto sqlOfRun = [&](int run) {
            return QStringLiteral("SELECT * FROM Seznam")
                   + (where.isEmpty() ? QString() : QStringLiteral(" WHERE (%1) AND %2 = %2").arg(where).arg(run))
                   + QStringLiteral(" ORDER BY ") + order;
        };
        const QString label = repeat > 1 ? QStringLiteral("%1 x%2").arg(QLatin1String(name)).arg(repeat) : QLatin1String(name);
        if (!runs(label))
            return;
        int oursRun = 0, plainRun = 0;
        const auto ours = [&] {
            films.Close();
            films.setSQL(sqlOfRun(++oursRun));
            films.Open();
            firstScreen(0);
        };
        compare(qPrintable(label), repeat > 1 ? 3 * rounds : rounds, ours,
                [&] {
                    plain.list(sqlOfRun(++plainRun));
                    plain.rows("Seznam", shown, 0);
                },
                prepare, repeat);
    };
    // How many runs of a step fill about 800 ms of the plain side's processor time.
    auto repeatsFor = [&](const QString &where) {
        const QString sql = QStringLiteral("SELECT * FROM Seznam WHERE ") + where + QStringLiteral(" ORDER BY Nazev_filmu ASC");
        bench::Watch w;
        plain.list(sql);
        plain.rows("Seznam", shown, 0);
        return std::clamp(int(800.0 / std::max(1.0, w.cpu())), 1, 400);
    };
    // The first click on a header after the start, from the saved sort by title: each run in a
    // process of its own that has done only the start (see above).
    QTemporaryDir users;
    int user = 0;
    const auto firstSort = [&](const QString &label, const QString &field) {
        if (!runs(label))
            return true;
        // Each run a user of its own, as the program's first start of the day finds it.
        const auto ours = [&] {
            return parseRun(runChild({QStringLiteral("--first-sort"), QStringLiteral("ours"), field},
                                     bench::userFor(users.filePath(QString::number(++user)), file)));
        };
        const std::optional<ChildRun> warm = ours();
        if (!warm || warm->more.size() < 2) {
            std::fprintf(stderr, "the program's first sort by %s failed\n", qPrintable(field));
            return false;
        }
        const QStringList plainArgs{QStringLiteral("--first-sort"), QStringLiteral("plain"), file, SestavitDotaz(Seznam::Filmy),
                                    warm->more[0], warm->more[1]};
        if (!parseRun(runChild(plainArgs)))
            return false;
        std::vector<double> wall[2], cpu[2];
        for (int r = 0; r < rounds; ++r)
            for (int side = 0; side < 2; ++side) {
                const bool oursNow = (side == 0) == (r % 2 == 0);
                const std::optional<ChildRun> run = oursNow ? ours() : parseRun(runChild(plainArgs));
                if (!run)
                    return false;
                wall[oursNow ? 0 : 1].push_back(run->wall);
                cpu[oursNow ? 0 : 1].push_back(run->cpu);
                if (oursNow && run->peakKb > peakSteps.first)
                    peakSteps = {run->peakKb, label};
            }
        bench::row(qPrintable(label), wall[0], wall[1], cpu[0], cpu[1]);
        return true;
    };
    // The catalogue is closed here meanwhile, as another program's copy would find it.
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
    for (const QString &column : textColumns)
        if (!firstSort(QStringLiteral("first sort: %1").arg(column), column))
            return 1;
    if (!firstSort(QStringLiteral("first sort by year"), QStringLiteral("Rok_vydani")))
        return 1;
    // The steps below in this process.
    Databaze::CestaDatabaze = file;
    NacistDatabazi(Databaze::CestaDatabaze);

    // The same sort again with nothing changed: the order read before serves.
    films.Close();
    films.setSQL(QStringLiteral("SELECT * FROM Seznam ORDER BY Nazev_filmu DESC"));
    films.Open();
    step("re-sort by title, order kept", {}, QStringLiteral("Nazev_filmu DESC"));
    for (const auto &[name, where] : {std::pair{"letter filter (K)", QStringLiteral("Nazev_filmu LIKE \"K%\"")},
                                      std::pair{"LIKE search (%škola%)", QStringLiteral("Nazev_filmu LIKE \"%škola%\"")}})
        if (runs(QString::fromUtf8(name)))
            step(name, where, QStringLiteral("Nazev_filmu ASC"), {}, repeatsFor(where));
    step("re-sort back by title", {}, QStringLiteral("Nazev_filmu ASC"));
    // Through the program's window in a process of its own, the catalogue closed here meanwhile.
    const QStringList windowArgs{file, QString::number(rounds), only};
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
    if (runs(QStringLiteral("re-sort after a letter (K)"))) {
        const QStringList lines = runChild(QStringList{QStringLiteral("--window-steps"), QStringLiteral("compare")} + windowArgs,
                                           bench::userFor(users.filePath(QString::number(++user)), file));
        if (lines.isEmpty()) {
            std::fprintf(stderr, "the re-sort after a letter failed\n");
            return 1;
        }
        for (const QString &line : lines)
            std::printf("%s\n", qPrintable(line));
    }
    Databaze::CestaDatabaze = file;
    NacistDatabazi(Databaze::CestaDatabaze);
    if (runs(QStringLiteral("jump to end")))
        compare("jump to end", rounds,
                [&] {
                    films.Last();
                    firstScreen(films.RecordCount() - kScreen);
                },
                [&] { plain.rows("Seznam", shown, int(plain.keys.size()) - kScreen); },
                [&] { films.First(); });
    // Scans must read no cover byte; the preview reads the current film's covers by its key.
    std::printf("%-34s %9llu\n", "cover bytes read by list scans", (unsigned long long)(db::Query::scanBlobBytes() - scanned0));
    std::printf("%-34s %9llu\n", "covers read by key (preview)", (unsigned long long)(db::Query::coverReads() - coverReads0));
    std::printf("%-34s %9.1f MiB\n", "peak RSS, open to first screen", peakOpen / 1024.0);
    plain.close();
    {
        // The window's list steps' peak from a process of its own, the catalogue closed here meanwhile.
        UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
        const QStringList lines = runChild(QStringList{QStringLiteral("--window-steps"), QStringLiteral("peak")} + windowArgs,
                                           bench::userFor(users.filePath(QString::number(++user)), file));
        const QString out = lines.value(lines.size() - 1);
        if (lines.isEmpty()) {
            std::fprintf(stderr, "the process measuring the list steps' peak failed\n");
            return 1;
        }
        if (const long peak = out.section(u' ', 0, 0).toLong(); peak > peakSteps.first)
            peakSteps = {peak, out.section(u' ', 1)};
        if (peakSteps.first > 0) // none when --only chose no list step
            std::printf("%-34s %9.1f MiB (%s)\n", "peak RSS, list steps", peakSteps.first / 1024.0, qPrintable(peakSteps.second));
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
    }

    // Exit: closing the catalogue and the check whether compaction is due (nothing to reclaim
    // here, so nothing is compacted; bench_db_bench times a real compaction).
    compare("exit: close, compaction check", rounds,
            [&] {
                UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
                KomprimovatDatabaziPriUkonceni(file);
            },
            [&] {
                // The same decision on the plain engine: read the free and total page counts.
                plain.open(file);
                for (const char *pragma : {"PRAGMA page_count", "PRAGMA freelist_count"}) {
                    sqlite3_stmt *st = nullptr;
                    check(sqlite3_prepare_v2(plain.db, pragma, -1, &st, nullptr), plain.db);
                    sqlite3_step(st);
                    sqlite3_finalize(st);
                }
                plain.close();
            },
            [&] {
                if (Databaze::CestaDatabaze.isEmpty()) {
                    Databaze::CestaDatabaze = file;
                    NacistDatabazi(Databaze::CestaDatabaze);
                }
            });
    dm.HlavniOkno = nullptr;
    DM = nullptr;
    if (options.keep)
        cat.tmp.setAutoRemove(false), std::printf("kept %s\n", qPrintable(file));
    return 0;
}
