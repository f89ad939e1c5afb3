// Detail page benchmark: a record change of the films list to the written detail page
// (nahled.html with its cover file), without a browser, on a synthetic catalogue.
//
//   bench_detail_page [--films N] [--file PATH] [--keep]
//
// Ours: the list query moves to a record, its after-scroll handler writes the page through
// the "gray" theme. Baseline: plain sqlite3 reads the same row (every column, covers from
// their table) and writes the same template with the values put in by plain replacement,
// and the cover's bytes to the same file. Both alternate over rounds in this process, each
// side going first in turn.
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/IHlavniOkno.h"
#include "database/uDM.h"
#include "output/DetailPages.h"
#include "platform/DateHelper.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

#include "CatalogueFill.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sqlite3.h>

namespace {

// The main window as the data module sees it, with the films' Detail sheet shown.
class Okno : public bench::FilmsShown {
public:
    int pages = 0;
    QString UniverzalniObal() const override { return Nastaveni.UniverzalniObal; }
    bool JeZalozkaZobrazena(Zalozka z) const override { return z == Zalozka::Filmy || z == Zalozka::Detail; }
    void VytvoritNahled(bool knihy) override
    {
        if (knihy) DetailPages::VytvoritNahledKnihy();
        else DetailPages::VytvoritNahledFilmu();
        ++pages;
    }
};

// Plain sqlite3: the row by key, each column's text put into the template, the cover written.
class Baseline {
public:
    Baseline(const QString &path, const QString &theme, const QString &folder) : m_folder(folder)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT s.*, o.Obal FROM Seznam s LEFT JOIN Seznam__Obaly o ON o.Id_radku = s.Id_radku "
                                 "WHERE s.Id_radku = ?", -1, &m_row, nullptr);
        for (const char *f : {"header.txt", "main.txt", "footer.txt"})
            m_template += TextFile::read(theme + QLatin1String(f));
        QDir().mkpath(folder);
    }
    ~Baseline()
    {
        sqlite3_finalize(m_row);
        sqlite3_close(m_db);
    }
    void page(qint64 id)
    {
        sqlite3_bind_int64(m_row, 1, id);
        QString out = m_template;
        if (sqlite3_step(m_row) == SQLITE_ROW) {
            const int n = sqlite3_column_count(m_row);
            for (int i = 0; i < n; ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(m_row, i));
                if (sqlite3_column_type(m_row, i) == SQLITE_BLOB) {
                    const QByteArray blob(static_cast<const char *>(sqlite3_column_blob(m_row, i)),
                                          sqlite3_column_bytes(m_row, i));
                    const ObrazekObalu o = NactiBlobObalu(blob);
                    QFile f(m_folder + QStringLiteral("obal.png"));
                    if (f.open(QIODevice::WriteOnly)) f.write(o.data);
                    continue;
                }
                const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_row, i)));
                out.replace(QLatin1Char('$') + name + QLatin1Char('$'), text.toHtmlEscaped());
            }
        }
        sqlite3_reset(m_row);
        TextFile::write(m_folder + QStringLiteral("nahled.html"), out);
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_row = nullptr;
    QString m_template, m_folder;
};

} // namespace

int main(int argc, char **argv)
{
    bench::offscreenByDefault();
    QApplication app(argc, argv);
    bench::Run run;
    try {
        DM = new TDM;   // creating the catalogue uses its schema connection
        if (const auto exit = run.open(app.arguments(), "bench_detail_page"))
            return *exit;
        const QString &file = run.file();
        Nastaveni.Vzhled = QStringLiteral("gray");
        Nastaveni.UniverzalniObal = Paths::programDir() + QStringLiteral("Img/nopic.png");
        Nastaveni.ZpusobHodnoceni = QStringLiteral("%");
        Okno okno;
        DM->HlavniOkno = &okno;
        bench::savedSort();   // the program always shows its lists sorted
        Databaze::CestaDatabaze = file;
        NacistDatabazi(Databaze::CestaDatabaze);
        db::Query &q = DM->ADOQueryDatabaze;
        const int count = q.RecordCount();

        const QString theme = Paths::programDir() + QStringLiteral("Html/movie/gray/");
        Baseline baseline(file, theme, Paths::privateTempDir() + QStringLiteral("Vemdo/Baseline/"));
        std::mt19937 r(5);
        const int perRound = 200, rounds = 7;
        const int idColumn = q.FieldByName(QStringLiteral("Id_radku")).Index();
        QList<int> rows;
        QList<qint64> ids;
        std::printf("record change to written detail page (%d films, %d pages a side and round, times for all %d)\n",
                    count, perRound, perRound);
        bench::header();
        bench::compare(
            "200 record changes, pages written", rounds,
            [&] {
                for (int row : rows) q.setRecNo(row);   // the after-scroll handler writes the page
            },
            [&] {
                for (qint64 id : ids) baseline.page(id);
            },
            [&] {
                rows.clear();
                ids.clear();
                for (int i = 0; i < perRound; ++i) {
                    rows << std::uniform_int_distribution<int>(1, count)(r);
                    ids << q.rowValue(rows.last() - 1, idColumn).toLongLong();
                }
            });
        std::printf("  %d pages written by the program\n", okno.pages);
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, false);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
