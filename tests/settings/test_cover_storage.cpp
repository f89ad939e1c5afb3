/*
 * Checks the commands that move covers between the catalogue and picture files and that rewrite
 * the paths of such files. They run on a sample catalogue whose film list is filtered and book
 * list sorted; the outcome is then read from the tables by separate queries, from the pictures
 * folder and from the counts returned. After a command, even a failed one, both lists must be open
 * again with their own query, on the first record.
 */
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "common/CatalogueFixture.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/Editace.h"
#include "database/StavDotazu.h"
#include "database/uDM.h"
#include "platform/db/Query.h"
#include "settings/CoverStorage.h"

using namespace CoverStorage;

namespace {

// A name is built from the catalogue's base name, '_book' for books, the cover number unless it is
// 1, the row and the extension of the kind: cover 2 of book 17 as JPEG gives N_book_2_17.jpg.
TEST(CoverFileNames, ByCatalogueCoverAndRow)
{
    struct Case {
        bool books;
        int cover;
        DruhObrazku kind;
        const char *expected;
    } cases[] = {
        {false, 1, DruhObrazku::Png, "/p/N_17.png"},
        {false, 2, DruhObrazku::Jpeg, "/p/N_2_17.jpg"},
        {false, 3, DruhObrazku::Bitmapa, "/p/N_3_17.bmp"},
        {true, 1, DruhObrazku::Gif, "/p/N_book_17.gif"},
        {true, 2, DruhObrazku::Jpeg, "/p/N_book_2_17.jpg"},
        {true, 3, DruhObrazku::Png, "/p/N_book_3_17.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NazevSouboruObalu("/p/", "/data/N.mdb", c.books, c.cover, 17, c.kind), QString(c.expected));

    // The part after the last separator counts, and a backslash or a drive's colon separates too,
    // so that paths written on Windows split the same here.
    EXPECT_EQ(fileNamePart("/home/eva/Obrázky/Filmy_3.jpg"), QStringLiteral("Filmy_3.jpg"));
    EXPECT_EQ(fileNamePart("C:\\Data\\Pictures\\Filmy_3.jpg"), QStringLiteral("Filmy_3.jpg"));
    EXPECT_EQ(fileNamePart("D:obal.png"), QStringLiteral("obal.png"));
    EXPECT_EQ(fileNamePart("obal.png"), QStringLiteral("obal.png"));
}

// The sample catalogue open, the films list filtered so its own query is recognisable.
struct CoverCommands : ::testing::Test {
    std::unique_ptr<CatalogueFixture> cat;
    TStavDotazu saved;

    // The list state is a global, so it is saved for TearDown. The filter and sort order are set
    // before the lists are opened, since their queries are built from it.
    void SetUp() override
    {
        cat = std::make_unique<CatalogueFixture>();
        saved = StavDotazu;
        StavDotazu[Seznam::Filmy].FiltrPanelu = QStringLiteral("Cislo_disku > 1");
        StavDotazu[Seznam::Knihy].KlauzuleRazeni = QStringLiteral(" ORDER BY Nazev_knihy DESC");
        cat->open();
        cat->openEveryList();
    }
    void TearDown() override
    {
        // The catalogue goes first, while the state its lists were built from is still in place.
        cat.reset();
        StavDotazu = saved;
    }

    // A cover column of a row, read from the table itself.
    QVariant column(const char *table, int id, const char *name) const
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE Id_radku = %2").arg(table).arg(id));
        q.Open();
        db::Field &f = q.FieldByName(QLatin1String(name));
        return f.IsBlob() ? QVariant(f.AsBytes()) : QVariant(f.AsString());
    }
    // Rows of the table's cover table (where stored covers live) for a row.
    int coverRows(const char *table, int id) const
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT count(*) AS n FROM %1__Obaly WHERE Id_radku = %2").arg(table).arg(id));
        q.Open();
        return q.FieldByName("n").AsInteger();
    }
    // Edits a row that must exist already; a byte array is written as bytes, any other value as
    // text.
    void set(const char *table, int id, const char *name, const QVariant &value) const
    {
        db::Query q(&DM->ADOConnectionDatabaze);
        q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE Id_radku = %2").arg(table).arg(id));
        q.Open();
        q.Edit();
        if (value.typeId() == QMetaType::QByteArray)
            q.FieldByName(QLatin1String(name)).setAsBytes(value.toByteArray());
        else
            q.FieldByName(QLatin1String(name)).setAsString(value.toString());
        q.Post();
    }
    void expectListsRestored() const
    {
        // The expected query is rebuilt from the same state the lists use, so a filter or sort
        // order lost by a command shows as different SQL; spacing is ignored.
        for (auto [q, list] : {std::pair{&DM->ADOQueryDatabaze, Seznam::Filmy}, {&DM->ADOQueryDatabazeKnihy, Seznam::Knihy}}) {
            EXPECT_TRUE(q->Active());
            EXPECT_EQ(q->SQL().simplified(), SestavitDotaz(list).simplified());
            EXPECT_EQ(q->RecNo(), 1);
        }
        EXPECT_EQ(DM->ADOQueryDatabaze.RecordCount(), 2);   // the filter holds again
    }
    // The same image encoded the same way gives equal bytes each time, which the comparisons with
    // a fresh call rely on.
    static QByteArray jpeg()
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QByteArray data;
        QBuffer b(&data);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        return data;
    }
};

TEST_F(CoverCommands, StoredCoversBecomeFilesAndComeBack)
{
    // Book 2 has a stored JPEG as cover 2; film 1 has cover 1 both as a file and stored.
    set("SeznamKnih", 2, "Obal2", ZapisBlobObalu({DruhObrazku::Jpeg, jpeg()}));
    const QByteArray both = ZapisBlobObalu({DruhObrazku::Jpeg, jpeg()});
    set("Seznam", 1, "Obal", both);
    set("Seznam", 1, "Obal_umisteni", cat->picturesDir + "elsewhere.jpg");
    const QByteArray film2 = column("Seznam", 2, "Obal").toByteArray();
    ASSERT_FALSE(film2.isEmpty());

    int total = -1, steps = 0;
    const Result out = toFiles(*DM, cat->picturesDir, cat->path,
                               {[&](int t) { total = t; }, [&](const QString &) { ++steps; }});
    // The cover of film 2 and cover 2 of book 2 move; film 1 is passed over because it has a path
    // already.
    EXPECT_EQ(out.moved, 2);
    // Every row is walked, films hidden by the filter too, with one step reported for each.
    EXPECT_EQ(total, CatalogueFixture::Films + CatalogueFixture::Books);
    EXPECT_EQ(steps, total);
    const QString filmFile = cat->picturesDir + "Filmy_2.png";
    const QString bookFile = cat->picturesDir + "Filmy_book_2_2.jpg";
    EXPECT_EQ(column("Seznam", 2, "Obal_umisteni").toString(), filmFile);
    EXPECT_TRUE(column("Seznam", 2, "Obal").toByteArray().isEmpty());
    EXPECT_EQ(coverRows("Seznam", 2), 0);   // its last cover gone, so is its row of the cover table
    EXPECT_EQ(column("SeznamKnih", 2, "Obal2_umisteni").toString(), bookFile);
    QFile f(filmFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the picture alone, without what the stored form adds to record its kind.
    EXPECT_EQ(f.readAll(), NactiBlobObalu(film2).data);
    EXPECT_TRUE(QFile::exists(bookFile));
    EXPECT_EQ(column("Seznam", 1, "Obal").toByteArray(), both);   // both kinds: left alone
    expectListsRestored();

    const Result in = intoCatalogue(*DM, cat->picturesDir);
    EXPECT_EQ(in.moved, 2);
    // The stored form rebuilt from the file equals the one kept at the start, byte for byte.
    EXPECT_EQ(column("Seznam", 2, "Obal").toByteArray(), film2);
    EXPECT_EQ(coverRows("Seznam", 2), 1);
    EXPECT_TRUE(column("Seznam", 2, "Obal_umisteni").toString().isEmpty());
    EXPECT_EQ(NactiBlobObalu(column("SeznamKnih", 2, "Obal2").toByteArray()).druh, DruhObrazku::Jpeg);
    EXPECT_FALSE(QFile::exists(filmFile));
    EXPECT_FALSE(QFile::exists(bookFile));
    EXPECT_EQ(column("Seznam", 1, "Obal_umisteni").toString(), cat->picturesDir + "elsewhere.jpg");
    expectListsRestored();

    // A second run finds nothing to do.
    EXPECT_EQ(intoCatalogue(*DM, cat->picturesDir).moved, 0);
}

// Lying outside the folder affects only the file: its picture is taken into the catalogue, but the
// file is left on disk. A file that is no picture keeps both its path and its place.
TEST_F(CoverCommands, FilesOutsideThePicturesFolderStayAndNonPicturesAreNotTakenIn)
{
    QTemporaryDir other;
    const QString outside = other.filePath("own photo.jpg");
    const QString fake = cat->picturesDir + "fake.jpg";
    for (auto [path, data] : {std::pair{outside, jpeg()}, {fake, QByteArray("not a picture")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    set("SeznamKnih", 1, "Obal_umisteni", outside);
    set("SeznamKnih", 2, "Obal3_umisteni", fake);
    const Result r = intoCatalogue(*DM, cat->picturesDir);
    EXPECT_EQ(r.moved, 1);
    // Film 3's missing file stays a reference as well but is not counted, so this is the fake file
    // alone.
    EXPECT_EQ(r.kept, 1);
    EXPECT_EQ(column("SeznamKnih", 1, "Obal").toByteArray(), ZapisBlobObalu({DruhObrazku::Jpeg, jpeg()}));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(column("SeznamKnih", 2, "Obal3_umisteni").toString(), fake);
    EXPECT_TRUE(QFile::exists(fake));
    // Film 3 points at a file that does not exist: it stays a file reference.
    EXPECT_EQ(column("Seznam", 3, "Obal_umisteni").toString(), QStringLiteral("/nonexistent/Filmy_3.JPG"));
}

// The folder in the old path does not exist here, so the file is found by its last part,
// Kino_5.jpg, in the pictures folder.
TEST_F(CoverCommands, ACoverNamedByAWindowsPathIsTakenInFromThePicturesFolder)
{
    // As a catalogue moved from Windows names it; the user copied the file into the folder here.
    const QString copied = cat->picturesDir + "Kino_5.jpg";
    QFile f(copied);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg());
    // Closed before the command runs, since written data may still be buffered in this object.
    f.close();
    set("Seznam", 3, "Obal_umisteni", QStringLiteral("C:\\Users\\Jana\\Documents\\Data\\Obrázky\\Kino_5.jpg"));
    const Result r = intoCatalogue(*DM, cat->picturesDir);
    EXPECT_EQ(r.moved, 1);
    EXPECT_EQ(column("Seznam", 3, "Obal").toByteArray(), ZapisBlobObalu({DruhObrazku::Jpeg, jpeg()}));
    EXPECT_TRUE(column("Seznam", 3, "Obal_umisteni").toString().isEmpty());
}

TEST_F(CoverCommands, AnErrorEndsTheCommandButTheListsComeBack)
{
    // No pictures folder: nothing is written anywhere else.
    EXPECT_THROW(toFiles(*DM, QString(), cat->path), std::runtime_error);
    // A missing folder is refused like an empty name, and it is not created either.
    EXPECT_THROW(toFiles(*DM, cat->picturesDir + "gone/", cat->path), std::runtime_error);
    EXPECT_TRUE(QDir(cat->picturesDir).isEmpty());

    // A stored cover of an unknown kind.
    QByteArray odd;
    odd.append(char(5)).append(char(0)).append("TIcon").append("data");
    set("Seznam", 3, "Obal_umisteni", QString());
    set("Seznam", 3, "Obal2", odd);
    // The kind named in the blob is none the command knows, so it throws during the walk; the blob
    // stays as it was and no film is left in edit mode.
    EXPECT_THROW(toFiles(*DM, cat->picturesDir, cat->path), std::exception);
    expectListsRestored();
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_EQ(column("Seznam", 3, "Obal2").toByteArray(), odd);
}

// With the detail tab open, moving through the film list could rebuild its page each time; the
// window's log counts how often that happened.
TEST_F(CoverCommands, TheWalkDoesNotRebuildTheDetailPageForEveryRecord)
{
    cat->window.zalozky.insert(Zalozka::Detail);
    for (auto command : std::initializer_list<std::function<void()>>{
             [] { repointPaths(*DM, "/new/"); }, [this] { toFiles(*DM, cat->picturesDir, cat->path); },
             [this] { intoCatalogue(*DM, cat->picturesDir); }}) {
        cat->window.log.clear();
        command();
        // Only for the list given back (opened, then on its first record), never per film walked.
        EXPECT_LE(cat->window.Pocet("detail 0"), 2) << cat->window.log.join(" / ").toStdString();
        EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
        EXPECT_TRUE(Editace::RezimEditaceKnihy.isEmpty());
    }
    expectListsRestored();
}

// The folder is put before the file name as plain text, with no separator added: '/new/' gives
// /new/Filmy_3.JPG, but '/glued' gives /gluedFilmy_3.JPG. An empty path stays empty.
TEST_F(CoverCommands, PathsArePointedAtTheFolderAsTyped)
{
    set("SeznamKnih", 1, "Obal3_umisteni", "C:\\Obrazky\\kniha.png");
    EXPECT_EQ(repointPaths(*DM, "/new/").moved, 2);
    EXPECT_EQ(column("Seznam", 3, "Obal_umisteni").toString(), QStringLiteral("/new/Filmy_3.JPG"));
    EXPECT_EQ(column("SeznamKnih", 1, "Obal3_umisteni").toString(), QStringLiteral("/new/kniha.png"));
    EXPECT_TRUE(column("Seznam", 1, "Obal_umisteni").toString().isEmpty());
    repointPaths(*DM, "/glued");
    EXPECT_EQ(column("Seznam", 3, "Obal_umisteni").toString(), QStringLiteral("/gluedFilmy_3.JPG"));
    expectListsRestored();
}

} // namespace
