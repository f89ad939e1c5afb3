/*
 * Converts every cover in the films and books tables between picture files and stored pictures, or
 * rewrites the cover paths. Each of the three commands builds a per-record function, and pass()
 * applies it to a list that WholeTable has switched to the full table. Films are finished and
 * their list restored before the books list is touched. Changes are posted cover by cover and
 * nothing here undoes them, so an error midway leaves the earlier covers converted.
 */
#include "settings/CoverStorage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <stdexcept>

#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "platform/KopieSouboru.h"
#include "platform/db/Query.h"
#include "texts/PricinaZapisu.h"
#include "texts/Texty.h"

namespace CoverStorage {
namespace {

// Parallel to PathColumns: one index 0 to 2 picks the picture and the path of the same cover, so
// the order of both arrays must match.
const char *const PictureColumns[] = {"Obal", "Obal2", "Obal3"};
const char *const PathColumns[] = {"Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"};

// One list switched to its whole table, in edit mode so that its detail page and preview are
// not rebuilt for every record; its own query comes back, and the mode ends, however the work ends.
class WholeTable {
public:
    // m_mode is a reference to the shared edit mode of that list, so setting it here is seen by
    // everything else that reads it.
    WholeTable(db::Query &q, Seznam list, const char *table)
        : m_q(q), m_list(list), m_mode(list == Seznam::Knihy ? Editace::RezimEditaceKnihy : Editace::RezimEditaceFilmu)
    {
        m_mode = QStringLiteral("edit");
        m_q.DisableControls();
        try {
            m_q.Close();
            m_q.setSQL(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
            m_q.Open();
            m_q.First();
        } catch (...) {
            // A destructor does not run for an object whose constructor threw, so the list has to
            // be put back here.
            restore();
            throw;
        }
    }
    ~WholeTable() { restore(); }
    db::Query &query() { return m_q; }

private:
    // Runs from the destructor as well, where an escaping exception would end the program; hence
    // the catch of everything.
    void restore()
    {
        try {
            // An error between Edit and Post leaves a half-changed record; it is dropped before
            // the query closes.
            if (m_q.Active() && m_q.State() != db::DataSetState::dsBrowse)
                m_q.Cancel();
            m_q.Close();
            // The mode ends before the list's own query opens again.
            m_mode.clear();
            m_q.setSQL(SestavitDotaz(m_list));
            m_q.Open();
            m_q.First();
        } catch (...) {
            // The list stays closed; the error that ended the work is the one reported.
        }
        // Repeated because an error in Cancel or Close skips the first clear. EnableControls stays
        // outside the try so that it matches DisableControls even after a failure.
        m_mode.clear();
        m_q.EnableControls();
    }

    db::Query &m_q;
    Seznam m_list;
    QString &m_mode;
};

// Looks at the last extension only, in any letter case: "a.b.JPG" gives Jpeg. No value means the
// cover is kept as a file.
std::optional<DruhObrazku> kindByExtension(const QString &path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("png")) return DruhObrazku::Png;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return DruhObrazku::Jpeg;
    if (ext == QLatin1String("bmp")) return DruhObrazku::Bitmapa;
    if (ext == QLatin1String("gif")) return DruhObrazku::Gif;
    return std::nullopt;
}

// Canonical paths resolve links and "..", and are empty for something that does not exist, which
// counts as outside. The added "/" keeps "/covers2/a.jpg" from matching "/covers"; files in
// subfolders do count as inside.
bool insideFolder(const QString &file, const QString &folder)
{
    const QString f = QFileInfo(file).canonicalFilePath();
    const QString d = QDir(folder).canonicalPath();
    return !f.isEmpty() && !d.isEmpty() && f.startsWith(d + QLatin1Char('/'));
}

template <class PerRecord>
void pass(db::Query &q, const char *titleColumn, const Progress &progress, PerRecord perRecord)
{
    // The count is taken once, before any record is changed. The title is reported before the
    // record is worked on, so an exception from step leaves that record untouched.
    const int count = q.RecordCount();
    for (int i = 0; i < count; ++i) {
        if (progress.step)
            progress.step(q.FieldByName(QLatin1String(titleColumn)).AsString());
        perRecord(q);
        q.Next();
    }
}

// Counts with queries of its own, so the filters of the two lists do not matter and the lists are
// not disturbed.
int totalRecords(TDM &dm)
{
    int total = 0;
    for (const char *table : {"Seznam", "SeznamKnih"}) {
        db::Query count(&dm.ADOConnectionDatabaze);
        count.setSQL(QStringLiteral("SELECT COUNT(*) AS Pocet FROM ") + QLatin1String(table));
        count.Open();
        total += count.FieldByName(QStringLiteral("Pocet")).AsInteger();
    }
    return total;
}

} // namespace

QString NazevSouboruObalu(const QString &picturesFolder, const QString &catalogue, bool books, int cover, int id,
                          DruhObrazku kind)
{
    static const char *const films[] = {"_", "_2_", "_3_"};
    static const char *const bookInfix[] = {"_book_", "_book_2_", "_book_3_"};
    // Covers are numbered from 1; a number out of range takes the nearest one, so 0 gives the
    // first infix and 5 the third.
    const int n = std::clamp(cover, 1, 3) - 1;
    // A folder stored without its final separator still names the folder, not a name prefix.
    QString folder = picturesFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    // Only the last extension of the catalogue is cut: folder "C:/covers", catalogue
    // "D:/my.films.mdb", book cover 2 and id 17 give "C:/covers/my.films_book_2_17" plus the
    // extension.
    return folder + QFileInfo(catalogue).completeBaseName() + QLatin1String(books ? bookInfix[n] : films[n])
           + QString::number(id) + PriponaObrazku(kind);
}

QString fileNamePart(const QString &path)
{
    return Databaze::JmenoSouboru(path);
}

Result intoCatalogue(TDM &dm, const QString &picturesFolder, const Progress &progress)
{
    Result r;
    if (progress.start)
        progress.start(totalRecords(dm));
    auto perRecord = [&](db::Query &q) {
        for (int n = 0; n < 3; ++n) {
            db::Field &picture = q.FieldByName(QLatin1String(PictureColumns[n]));
            const QString stored = q.FieldByName(QLatin1String(PathColumns[n])).AsString();
            // A stored picture wins over a path. Covers skipped here, or whose file is missing
            // below, count as neither moved nor kept.
            if (!picture.AsBytes().isEmpty() || stored.isEmpty())
                continue;
            // A catalogue moved from Windows names its covers by Windows paths.
            const QString path = Databaze::SouborObalu(stored, picturesFolder);
            if (!QFileInfo(path).isFile())
                continue;
            QFile file(path);
            const auto kind = kindByExtension(path);
            QByteArray data;
            // An unreadable file leaves the data empty and so ends as kept, like an empty file.
            if (kind && file.open(QIODevice::ReadOnly))
                data = file.readAll();
            // Only a picture whose content is of the kind its name says is taken in.
            if (!kind || data.isEmpty() || DruhObrazkuPodleDat(data) != kind) {
                ++r.kept;
                continue;
            }
            q.Edit();
            q.FieldByName(QLatin1String(PictureColumns[n])).setAsBytes(ZapisBlobObalu({*kind, data}));
            // The path is emptied in the same Post that stores the picture; toFiles skips covers
            // that have a path, so one left here would block the way back.
            q.FieldByName(QLatin1String(PathColumns[n])).setAsString(QString());
            q.Post();
            ++r.moved;
            // The file goes only after Post has returned, so a failed save still has its source. A
            // cover taken from elsewhere counts as moved too.
            if (insideFolder(path, picturesFolder))
                QFile::remove(path);
        }
    };
    {
        WholeTable films(dm.ADOQueryDatabaze, Seznam::Filmy, "Seznam");
        pass(films.query(), "Nazev_filmu", progress, perRecord);
    }
    {
        WholeTable books(dm.ADOQueryDatabazeKnihy, Seznam::Knihy, "SeznamKnih");
        pass(books.query(), "Nazev_knihy", progress, perRecord);
    }
    return r;
}

Result toFiles(TDM &dm, const QString &picturesFolder, const QString &catalogue, const Progress &progress)
{
    // Checked before either list is switched, so a bad folder changes nothing.
    if (picturesFolder.isEmpty() || !QFileInfo(picturesFolder).isDir())
        throw std::runtime_error((Texty::str(u"sNeplatnyNazevAdresare") + QLatin1Char(' ') + picturesFolder).toStdString());
    Result r;
    if (progress.start)
        progress.start(totalRecords(dm));
    auto run = [&](bool books) {
        // `books` is captured by value because the parameter is gone once run() returns; the other
        // captures outlive both passes.
        return [&, books](db::Query &q) {
            for (int n = 0; n < 3; ++n) {
                // A cover that already has a path is left alone, even if it also holds a picture.
                if (!q.FieldByName(QLatin1String(PathColumns[n])).AsString().isEmpty())
                    continue;
                const QByteArray blob = q.FieldByName(QLatin1String(PictureColumns[n])).AsBytes();
                if (blob.isEmpty())
                    continue;
                const ObrazekObalu picture = NactiBlobObalu(blob);
                const QString name = NazevSouboruObalu(picturesFolder, catalogue, books, n + 1,
                                                       q.FieldByName(QStringLiteral("Id_radku")).AsInteger(),
                                                       picture.druh);
                CelySoubor file(name);
                // A short write counts as a failure. The record is edited only after commit
                // succeeds, so the stored picture is not cleared before its file is written.
                if (!file.open(QIODevice::WriteOnly) || file.write(picture.data) != picture.data.size() || !file.commit())
                    throw std::runtime_error(
                        Texty::SouborNezapsan(name, file.errorString()).toStdString());
                q.Edit();
                q.FieldByName(QLatin1String(PathColumns[n])).setAsString(name);
                q.FieldByName(QLatin1String(PictureColumns[n])).Clear();
                q.Post();
                ++r.moved;
            }
        };
    };
    {
        WholeTable films(dm.ADOQueryDatabaze, Seznam::Filmy, "Seznam");
        pass(films.query(), "Nazev_filmu", progress, run(false));
    }
    {
        WholeTable books(dm.ADOQueryDatabazeKnihy, Seznam::Knihy, "SeznamKnih");
        pass(books.query(), "Nazev_knihy", progress, run(true));
    }
    return r;
}

Result repointPaths(TDM &dm, const QString &folder)
{
    Result r;
    auto perRecord = [&](db::Query &q) {
        for (int n = 0; n < 3; ++n) {
            const QString old = q.FieldByName(QLatin1String(PathColumns[n])).AsString();
            if (old.isEmpty())
                continue;
            q.Edit();
            // No separator is added, so `folder` must end with one: "D:/new" and "a.jpg" would
            // give "D:/newa.jpg". The files themselves are neither moved nor looked for.
            q.FieldByName(QLatin1String(PathColumns[n])).setAsString(folder + fileNamePart(old));
            q.Post();
            ++r.moved;
        }
    };
    {
        WholeTable films(dm.ADOQueryDatabaze, Seznam::Filmy, "Seznam");
        // An empty Progress makes pass() skip the reporting.
        pass(films.query(), "Nazev_filmu", {}, perRecord);
    }
    {
        WholeTable books(dm.ADOQueryDatabazeKnihy, Seznam::Knihy, "SeznamKnih");
        pass(books.query(), "Nazev_knihy", {}, perRecord);
    }
    return r;
}

} // namespace CoverStorage
