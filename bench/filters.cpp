// The list filter benchmark: each filter and sort command of the main window, from the command
// to the films grid's first screen painted, against plain SQLite doing the same work on the
// same file.
//
//   bench_filters [--films N] [--file PATH] [--keep] [--rounds N] [--only TEXT]
//
// Builds (once, or takes --file) the catalogue bench_catalogue builds (default 100,000 films,
// no covers needed here) with every tenth film carrying flag 1 and one title sorting last.
// The program's side runs the real handlers of a main window shown on the offscreen platform,
// then paints the films grid (its rows and header) into a picture; the plain side is sqlite3
// with the catalogue's collation and functions registered and the page cache of the program's
// connection, collecting the keys of the very
// statement the command composed, in its order, reading the grid's columns of the first 40
// rows and drawing the cells the grid shows (same columns, widths, row height and size) with a
// painter into a picture. The searches (to the found row) read the searched column in list
// order up to the hit; the SQL box command ends at its reopened list's first 40 rows.
// Rounds alternate (who goes first alternates too); median, minimum and ratio are printed, and
// the peak memory after opening and after all the steps. --only TEXT runs only the steps whose
// label holds TEXT.
#include "database/Databaze.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "mainwindow/ListGrid.h"
#include "mainwindow/ListViews.h"
#include "mainwindow/ProgramValues.h"
#include "mainwindow/uMainForm.h"
#include "platform/TaskDialog.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"
#include "queries/DialogyDotazu.h"
#include "queries/uPodrobnyFiltr.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include "BenchSupport.h"
#include "CatalogueFill.h"
#include "common/ProgramWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <cstdio>
#include <sqlite3.h>

namespace {

using bench::check;
using bench::compare;
constexpr int kScreen = 40;

struct Plain {
    sqlite3 *db = nullptr;
    std::vector<qint64> keys;
    QStringList screen;
    QString columns;   // the shown columns: all but the covers

    void open(const QString &file)
    {
        check(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
        // The page cache of the program's catalogue connection: both sides read their pages
        // from their own cache, not one from the system's.
        check(sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr), db);
        db::jet::registerFunctions(db);
        sqlite3_stmt *st = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('Seznam')", -1, &st, nullptr), db);
        QStringList names;
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        columns = names.join(u',');
    }
    void close()
    {
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // The keys of a list statement in its order; `head` is the statement's select list.
    void list(const QString &jetSelect, const QString &head = QStringLiteral("SELECT * FROM"))
    {
        QString sql = db::jet::translate(jetSelect);
        sql.replace(head, QStringLiteral("SELECT rowid FROM"));
        const QByteArray u = sql.toUtf8();
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(db, u.constData(), -1, &s, nullptr), db);
        keys.clear();
        while (sqlite3_step(s) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }

    void rows(const QString &shown = {})
    {
        screen.clear();
        const QByteArray sql = QStringLiteral("SELECT %1 FROM Seznam WHERE rowid = ?1").arg(shown.isEmpty() ? columns : shown).toUtf8();
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr), db);
        const int to = std::min<int>(int(keys.size()), kScreen);
        for (int r = 0; r < to; ++r) {
            sqlite3_bind_int64(s, 1, keys[size_t(r)]);
            if (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    screen << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
    }
    // The searched column in list order from row `from`, up to the first value holding `text`.
    int search(const QString &jetSelect, const QString &column, const QString &text, int from)
    {
        QString sql = db::jet::translate(jetSelect);
        sql.replace(QStringLiteral("SELECT * FROM"), QStringLiteral("SELECT ") + column + QStringLiteral(" FROM"));
        const QByteArray u = sql.toUtf8();
        sqlite3_stmt *s = nullptr;
        check(sqlite3_prepare_v2(db, u.constData(), -1, &s, nullptr), db);
        int row = 0, found = -1;
        while (sqlite3_step(s) == SQLITE_ROW) {
            if (row++ < from)
                continue;
            const QString v = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            if (v.contains(text, Qt::CaseInsensitive)) {
                found = row - 1;
                break;
            }
        }
        sqlite3_finalize(s);
        return found;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Options options;
    options.minRounds = 5;
    QStringList args = app.arguments();
    const QString only = bench::takeOption(args, QStringLiteral("--only"));
    const auto runs = [&](const char *label) { return only.isEmpty() || QString::fromUtf8(label).contains(only); };
    if (!bench::parseOptions(args, "bench_filters", options))
        return 2;
    const int rounds = options.rounds;
    bench::CatalogueFile cat(options.file);
    const QString file = cat.path;
    QTemporaryDir home;
    Program::SouborNastaveni = home.filePath(QStringLiteral("Settings.ini"));
    TaskDialogTest::setHook([](const TaskDialogRequest &) { return TaskOk; });

    TDM dm;
    DM = &dm;
    if (!cat.reuse
        && !bench::build(file, options.films, false,
                         "UPDATE Seznam SET Priznak = '10000000' WHERE Id_radku % 10 = 0;"
                         "INSERT INTO Seznam (Nazev_filmu, Rok_vydani, Priznak) VALUES ('Žluťoučký kůň úplně poslední', 2001, '00000000')"))
        return 1;
    const QString jazyk = Texty::languageFilePath(QStringLiteral("czech.ini"));
    Texty::NacistJazyk(jazyk);
    for (int i = 0; i < PocetSeznamu; ++i) {
        const Seznam s = SeznamPodleIndexu(i);
        StavDotazu[s].SloupecFiltru = QLatin1String(Popis(s).vychoziSloupecFiltru);
        StavDotazu[s].PoleRazeni[0] = {QLatin1String(Popis(s).vychoziRazeni), QStringLiteral("ASC")};
        SestavitRazeni(s);
    }
    TmainForm form;
    dm.HlavniOkno = &form;
    Databaze::CestaDatabaze = file;
    bench::resetPeakRss();   // building the file is not the program's
    NacistDatabazi(Databaze::CestaDatabaze);
    form.Preloz();
    form.VytvoritRychlyFiltr(jazyk);
    ListViews &v = *form.Views;
    db::Query &films = *v.Dotaz(Seznam::Filmy);
    form.resize(1280, 800);
    form.show();
    QApplication::processEvents();
    form.VytvoritRychlyFiltr(jazyk);   // the shown window built its bar in the settings' language
    ListGrid &grid = *v.DBGridDatabaze;
    grid.grab();
    std::printf("%d films, %d rounds, median and minimum in ms, command to the grid painted\n",
                films.RecordCount(), rounds);
    std::printf("peak memory after opening: %.0f MB\n", double(bench::peakRssKb()) / 1024);

    QStringList screen;
    auto firstScreen = [&] {
        screen.clear();
        const int to = std::min(films.RecordCount(), kScreen);
        for (int r = 0; r < to; ++r)
            for (int c = 0; c < films.FieldCount(); ++c)
                if (!films.Fields(c).IsBlob())
                    screen << films.displayText(r, c);
    };
    Plain plain;
    plain.open(file);
    // The grid's visible text columns as laid out now; the plain side draws the same cells.
    const bench::GridLayout layout = bench::GridLayout::of(grid);
    const QString gridColumns = layout.fields.join(u',');
    std::printf("grid %dx%d, %lld text columns, rows of %d px\n\n", layout.size.width(), layout.size.height(),
                qlonglong(layout.fields.size()), layout.rowHeight);
    bench::header();
    // What the user waits for after a command: the grid painted.
    const auto painted = [&] { grid.grab(); };
    const auto plainPainted = [&] {
        plain.rows(gridColumns);
        layout.paint(plain.screen);
    };

    auto titulek = [&](const char *pole) {
        const int i = v.DBGridDatabaze->indexPole(QLatin1String(pole));
        return i >= 0 ? v.DBGridDatabaze->sloupec(i).titulek : QString();
    };
    auto panel = [&](const char *pole, int podminka, const QString &text) {
        form.ComboBoxFiltrTabulka->setCurrentIndex(0);
        form.ComboBoxFiltrSloupec->setCurrentIndex(form.ComboBoxFiltrSloupec->findText(titulek(pole)));
        form.ComboBoxFiltrPodminka->setCurrentIndex(podminka);
        form.ComboBoxFiltrText->setEditText(text);
        form.aFiltr->trigger();
    };
    auto zpet = [&] {   // every list piece off, sorted by title: untimed
        form.aZrusitFiltr->trigger();
        form.aZrusit->trigger();
        form.aZrusitPodrobnyFiltr->trigger();
        for (QAction *a : form.tbPriznakTlacitka)
            if (a->isChecked())
                a->trigger();
        v.ZmenitSeznam(Seznam::Filmy, [](StavSeznamu &st) {
            st.PoleRazeni = {};
            st.PoleRazeni[0] = {QStringLiteral("Nazev_filmu"), QStringLiteral("ASC")};
            st.KlauzuleRazeni = SestavitRazeni(st.PoleRazeni);
        });
    };
    QAction *pismenoK = nullptr;
    for (QAction *a : form.tbRychlyFiltr->actions())
        if (a->text() == QLatin1String("K"))
            pismenoK = a;

    // A list command: warmed once, its composed statement then serves the plain side.
    auto krok = [&](const char *name, const std::function<void()> &prikaz, const std::function<void()> &pred) {
        if (!runs(name))
            return;
        pred();
        prikaz();
        const QString sql = films.SQL();
        compare(name, rounds, [&] { prikaz(); painted(); }, [&] { plain.list(sql); plainPainted(); }, pred);
    };
    krok("quick letter K", [&] { pismenoK->trigger(); }, zpet);
    krok("panel: title contains škola", [&] { panel("Nazev_filmu", 0, QStringLiteral("škola")); }, zpet);
    krok("panel: year > 2000", [&] { panel("Rok_vydani", 6, QStringLiteral("2000")); }, zpet);
    krok("panel: date contains 5.2020", [&] { panel("Datum_vlozeni", 0, QStringLiteral("5.2020")); }, zpet);
    DialogyDotazuTest::setHook([&](QDialog &d) {
        auto &f = dynamic_cast<TFormPodrobnyFiltr &>(d);
        f.SpeedButton[0]->click();
        f.SpeedButton[1]->click();
        f.ComboBoxFiltrSloupec[0]->setCurrentText(titulek("Nazev_filmu"));
        f.EditFiltrText[0]->setText(QStringLiteral("a"));
        f.ComboBoxFiltrSloupec[1]->setCurrentText(titulek("Rok_vydani"));
        f.ComboBoxFiltrPodminka[1]->setCurrentIndex(6);
        f.EditFiltrText[1]->setText(QStringLiteral("1990"));
        f.ComboBoxFiltrSloupec[2]->setCurrentText(titulek("Hodnoceni"));
        f.ComboBoxFiltrPodminka[2]->setCurrentIndex(7);
        f.EditFiltrText[2]->setText(QStringLiteral("50"));
        f.ButtonFiltruj->click();
        return d.result();
    });
    krok("detailed filter, three rows", [&] { form.aPodrobnyFiltr->trigger(); }, zpet);
    DialogyDotazuTest::clearHook();
    krok("flag 1", [&] { form.tbPriznakTlacitka[0]->trigger(); }, zpet);
    const int rok = v.DBGridDatabaze->indexPole(QStringLiteral("Rok_vydani"));
    krok("header click (year)", [&] { v.ZahlaviKlik(Seznam::Filmy, rok, false); }, zpet);
    // A film saved just before: no order read earlier serves.
    int upravy = 0;
    krok("header click (year) after a save", [&] { v.ZahlaviKlik(Seznam::Filmy, rok, false); },
         [&] {
             zpet();
             films.connection()->Execute(QStringLiteral("UPDATE Seznam SET Hodnoceni = %1 WHERE Id_radku = 1").arg(++upravy % 100));
         });
    krok("cancel the panel", [&] { form.aZrusit->trigger(); },
         [&] {
             zpet();
             panel("Nazev_filmu", 0, QStringLiteral("škola"));
         });

    // Searches on the title column of the whole list sorted by title.
    zpet();
    form.NaplnitSloupce(form.tbHledejComboBoxPolozka, Seznam::Filmy);
    form.tbHledejComboBoxPolozka->setCurrentText(titulek("Nazev_filmu"));
    const QString sql = films.SQL();
    auto hledej = [&](const char *name, const QString &text, bool dalsi, int odRadku) {
        if (!runs(name))
            return;
        auto pred = [&] {
            films.setRecNo(odRadku + 1);
            form.tbHledejEdit->setText(text);
            form.StavHledaniSeznamu = 2;
        };
        compare(name, rounds, [&] { (dalsi ? form.aTBHledejDalsi : form.aTBHledej)->trigger(); },
                [&] { plain.search(sql, QStringLiteral("Nazev_filmu"), text, odRadku); }, pred);
    };
    hledej("search, hit on the last row", QStringLiteral("úplně poslední"), false, 0);
    hledej("search, no hit", QStringLiteral("nikde není"), false, 0);
    hledej("find next from the middle, none", QStringLiteral("nikde není"), true, films.RecordCount() / 2);

    const QString vyber = QStringLiteral("SELECT Nazev_filmu, Rok_vydani, Cena_media FROM Seznam "
                                         "WHERE Rok_vydani BETWEEN 1990 AND 1999 ORDER BY Rok_vydani DESC");
    form.tbSQLComboBox->setEditText(vyber);
    if (runs("SQL box SELECT"))
        compare("SQL box SELECT", rounds, [&] { form.aSQL->trigger(); firstScreen(); },
                [&] {
                    plain.list(vyber, QStringLiteral("SELECT Nazev_filmu, Rok_vydani, Cena_media FROM"));
                    plain.rows(QStringLiteral("Nazev_filmu, Rok_vydani, Cena_media"));
                },
                [&] { form.aSQLZrusit->trigger(); });

    std::printf("\npeak memory after the steps: %.0f MB\n", double(bench::peakRssKb()) / 1024);
    plain.close();
    UzavritDatabazi(Databaze::CestaDatabaze, false, false, true);
    dm.HlavniOkno = nullptr;
    DM = nullptr;
    TaskDialogTest::clearHook();
    if (options.keep)
        cat.tmp.setAutoRemove(false), std::printf("kept %s\n", qPrintable(file));
    return 0;
}
