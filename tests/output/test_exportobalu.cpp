// The cover export on a catalogue whose films hold covers as files and as stored PNG, JPEG,
// GIF and unknown pictures, with two equal titles and titles a file name cannot hold.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <sqlite3.h>
#include <QTemporaryDir>

#include "common/CatalogueFixture.h"
#include "common/TestFiles.h"
#include "database/BlobObalu.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "output/ExportObalu.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"

namespace {

// Runs the cover export over a prepared list of films and compares the files written, the returned
// count, the failures and the progress steps with fixed expectations. The fixture fills the
// catalogue before opening it, then leaves a query open that the export walks; tests that need
// other films replace that query first. Results are read back from a temporary folder that is
// separate from the one holding the source covers. The editing mode is a global that the export
// changes, so the tests also check that it, the list's position and its disabled controls come
// back as they were. The cleaning of titles is tested alone, without a catalogue.
QImage sample(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Covers reach the export in two ways: as a path in Obal_umisteni, or as bytes in the columns
// Obal, Obal2 and Obal3. The four byte arrays keep what was put in, so a test can tell a cover
// copied byte for byte from one encoded again.
struct CoverExport : ::testing::Test {
    CatalogueFixture cat;
    QTemporaryDir out;
    QString src;   // cover files kept on disk
    QByteArray jpegFile, pngFile, storedJpeg, storedGif;

    void SetUp() override
    {
        Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("english.ini")));
        // The trailing slash matters: file names are appended to src directly, both here and in
        // the SQL text.
        src = cat.dir.filePath(QStringLiteral("src/"));
        jpegFile = UlozitObrazek(sample(5, 7, qRgb(1, 2, 3)), DruhObrazku::Jpeg).data;
        pngFile = UlozitObrazek(sample(6, 6, qRgb(9, 9, 9)), DruhObrazku::Png).data;
        storedJpeg = UlozitObrazek(sample(8, 3, qRgb(200, 0, 0)), DruhObrazku::Jpeg).data;
        storedGif = UlozitObrazek(sample(4, 4, qRgb(0, 0, 200)), DruhObrazku::Gif).data;
        TestFiles::put(src + QStringLiteral("a.JPG"), jpegFile);
        TestFiles::put(src + QStringLiteral("k.png"), pngFile);
        // Ids 4 to 8 after the three sample films (Pelíšky 1, Kolja 2 with a stored PNG, Árie
        // prérie 3 whose cover file is missing).
        CatalogueFixture::exec(cat.path, {
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Obal_umisteni) VALUES (\"A/B: Part 1\", 4, \"" + src + "a.JPG\")",
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Obal_umisteni) VALUES (\"Kolja\", 5, \"" + src + "k.png\")",
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES (\".hidden\", 6)",
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES (\"*?*\", 7)",
            "INSERT INTO Seznam (Nazev_filmu, Cislo_disku) VALUES (\"Cizí\", 8)",
        });
        // Film 2 now holds covers 1 and 3, which gives Kolja.png and Kolja_3.gif: cover 1 has no
        // suffix, the others carry their number.
        store(2, "Obal3", ZapisBlobObalu({DruhObrazku::Gif, storedGif}));
        store(6, "Obal2", ZapisBlobObalu({DruhObrazku::Jpeg, storedJpeg}));
        store(7, "Obal3", ZapisBlobObalu({DruhObrazku::Gif, storedGif}));
        // The length is given because the second byte is zero; without it the array would end
        // after one byte and lose the class name.
        QByteArray foreign("\x09\x00TFooImage", 11);
        store(8, "Obal", foreign + "data");
        cat.open();
        films().Close();
        // Leaves seven films, ids 2 to 8. Id_radku decides between the two films called Kolja, so
        // film 2 comes first and gets the plain name while film 5 gets its number added.
        films().setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku <> 1 ORDER BY Nazev_filmu, Id_radku"));
        films().Open();
    }
    // The mode is global and would otherwise carry over from one test into the next.
    void TearDown() override { Editace::RezimEditaceFilmu.clear(); }

    db::Query &films() const { return cat.dm().ADOQueryDatabaze; }
    // Writes through a connection of its own, which ends with the call, so SetUp can use it before
    // cat.open(). The query is declared after the connection and is therefore destroyed before it.
    void store(int id, const char *column, const QByteArray &blob) const
    {
        db::Connection c;
        c.setConnectionString(Databaze::RetezecPripojeni(cat.path));
        c.Open();
        db::Query q(&c);
        q.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Id_radku = %1").arg(id));
        q.Open();
        q.Edit();
        q.FieldByName(QLatin1String(column)).setAsBytes(blob);
        q.Post();
    }
    // Whether a program of its own can save into the catalogue at once: nothing here still
    // holds a read of the file.
    bool writableByAnotherProgram() const
    {
        sqlite3 *h = nullptr;
        // Without the create flag a wrong path gives an error instead of a new empty database.
        sqlite3_open_v2(QFile::encodeName(cat.path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        // Setting the column to itself changes no value but still needs the write lock. This
        // handle has no busy timeout, so a lock held elsewhere makes the statement fail at once
        // instead of waiting.
        const int rc = sqlite3_exec(h, "UPDATE Seznam SET Cislo_disku = Cislo_disku", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        return rc == SQLITE_OK;
    }
    // Hidden files too: no name may start with a dot.
    QStringList written() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }
    QString at(const QString &name) const { return out.filePath(name); }
};

}  // namespace

TEST_F(CoverExport, NamesContentAndFailuresOfEveryCover)
{
    Editace::RezimEditaceFilmu = QStringLiteral("edit");
    QStringList modes;
    QList<int> steps;
    ExportObalu::Moznosti m;
    m.slozka = out.path();   // without the trailing separator the folder still holds the files
    // The callback runs while the export is under way, so it is the place to see the temporary
    // state: the mode is collected for later and the controls must be disabled at each step.
    const ExportObalu::Vysledek r = ExportObalu::Exportovat(films(), m, [&](int done, int count) {
        steps << done;
        modes << Editace::RezimEditaceFilmu;
        EXPECT_EQ(count, 7);
        EXPECT_TRUE(films().ControlsDisabled());
    });

    const QStringList expected{
        "7_3.gif",           // a title left empty takes the record's number
        "AB Part 1.JPG",     // the copied file's extension, case kept
        "hidden_2.jpg",      // no leading dot
        "Kolja (5).png",     // the second Kolja keeps its cover apart
        "Kolja.png",
        "Kolja_3.gif",
    };
    // QDir sorts names by its own rules, ignoring case, so both lists are sorted again by plain
    // QString order before they are compared.
    QStringList sortedExpected = expected;
    sortedExpected.sort();
    QStringList got = written();
    got.sort();
    EXPECT_EQ(got, sortedExpected);
    // Two covers from film 2 and one each from films 4, 5, 6 and 7; films 3 and 8 give only
    // failures.
    EXPECT_EQ(r.zapsano, 6);
    EXPECT_EQ(TestFiles::get(at("AB Part 1.JPG")), jpegFile);
    EXPECT_EQ(TestFiles::get(at("Kolja (5).png")), pngFile);
    EXPECT_EQ(TestFiles::get(at("Kolja.png")), UlozitObrazek(CatalogueFixture::sampleCover(), DruhObrazku::Png).data);
    EXPECT_EQ(TestFiles::get(at("Kolja_3.gif")), storedGif);
    EXPECT_EQ(TestFiles::get(at("7_3.gif")), storedGif);
    EXPECT_EQ(TestFiles::get(at("hidden_2.jpg")), storedJpeg);

    // The missing cover file and the picture of an unknown kind are named, not passed over.
    ASSERT_EQ(r.chyby.size(), 2);
    // A failed cover file is named by its file name, a stored picture by the film's title. Sorting
    // keeps the check independent of where the database places the accented title.
    QStringList failed{r.chyby[0].co, r.chyby[1].co};
    failed.sort();
    EXPECT_EQ(failed, (QStringList{QString::fromUtf8("Cizí"), QString::fromUtf8("Árie prérie.JPG")}));
    const QString message = ExportObalu::ZpravaODokonceni(r);
    EXPECT_TRUE(message.startsWith(Texty::str(u"sExportObaluNeuplny")));
    EXPECT_TRUE(message.contains(QString::fromUtf8("Árie prérie.JPG")));

    // One step a record; the mode is "export" throughout and put back after.
    EXPECT_EQ(steps, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(modes.count(QStringLiteral("export")), modes.size());
    EXPECT_EQ(Editace::RezimEditaceFilmu, QStringLiteral("edit"));
    EXPECT_FALSE(films().ControlsDisabled());
    EXPECT_EQ(films().RecNo(), 1);
}

TEST_F(CoverExport, UncheckedCoversEmptyListsAndMissingFoldersWriteNothing)
{
    ExportObalu::Moznosti m;
    m.slozka = out.path() + QLatin1Char('/');
    // Only covers 2 and 3 are chosen, which leaves film 6 with its JPEG and films 2 and 7 with
    // their GIFs.
    m.obaly = {false, true, true};
    const ExportObalu::Vysledek r = ExportObalu::Exportovat(films(), m);
    QStringList got = written();
    got.sort();
    // Written in QString order, where capitals come before small letters: 7, K, h.
    EXPECT_EQ(got, (QStringList{"7_3.gif", "Kolja_3.gif", "hidden_2.jpg"}));
    EXPECT_TRUE(r.chyby.isEmpty()) << "the failing covers were all cover 1";
    EXPECT_EQ(ExportObalu::ZpravaODokonceni(r), Texty::str(u"sExportBylDokoncen"));

    films().Close();
    films().setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku > 100"));
    films().Open();
    QList<int> steps;
    const QString empty = out.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const auto none = ExportObalu::Exportovat(films(), {false, empty, {true, true, true}},
                                              [&](int done, int) { steps << done; });
    EXPECT_EQ(none.zapsano, 0);
    EXPECT_TRUE(none.chyby.isEmpty());
    // An empty list still reports its starting step, and nothing after it.
    EXPECT_EQ(steps, QList<int>{0});
    EXPECT_TRUE(QDir(empty).isEmpty());

    const QString missing = out.filePath(QStringLiteral("gone/"));
    // The list is still the empty one, so the single failure can only come from the folder. It is
    // named exactly as passed in, trailing slash included, and the export does not create it.
    const auto gone = ExportObalu::Exportovat(films(), {false, missing, {true, true, true}});
    ASSERT_EQ(gone.chyby.size(), 1);
    EXPECT_EQ(gone.chyby[0].co, missing);
    EXPECT_FALSE(QDir(missing).exists());
    EXPECT_FALSE(ExportObalu::ZpravaODokonceni(gone).startsWith(Texty::str(u"sExportBylDokoncen")));
}

TEST_F(CoverExport, AnErrorPartWayPutsTheListBack)
{
    // Starting from the last record shows that the old position is restored; from the first one, a
    // plain return to the start would pass as well.
    films().Last();
    const int last = films().RecNo();
    ExportObalu::Moznosti m;
    m.slozka = out.path();
    EXPECT_THROW(ExportObalu::Exportovat(films(), m,
                                         [](int done, int) {
                                             // Thrown from the progress callback after two
                                             // records, so the export has to undo its changes
                                             // while the exception passes through it.
                                             if (done == 2)
                                                 throw std::runtime_error("stopped");
                                         }),
                 std::runtime_error);
    // Empty is the value from before the export, since this test sets no mode.
    EXPECT_TRUE(Editace::RezimEditaceFilmu.isEmpty());
    EXPECT_FALSE(films().ControlsDisabled());
    EXPECT_EQ(films().RecNo(), last);
    EXPECT_TRUE(writableByAnotherProgram());
}

// Many covers go to the threads in several batches: the failures still come in the list's
// order, every file is counted once, and the catalogue is left for others to write.
TEST_F(CoverExport, FailuresOfALongListInItsOrder)
{
    QStringList rows, missing;
    for (int i = 0; i < 90; ++i) {
        // Padding to two digits makes text order equal number order; unpadded, S10 would sort
        // before S3.
        const QString title = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
        const QString file = src + title + QStringLiteral(".png");
        // Leaves out the files for 3, 23, 43, 63 and 83, so five covers fail and 85 are written.
        if (i % 20 == 3)
            missing << title + QStringLiteral(".png");
        else
            TestFiles::put(file, pngFile + title.toLatin1());
        rows << QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Obal_umisteni) VALUES (\"%1\", %2, \"%3\")")
                    .arg(title)
                    .arg(100 + i)
                    .arg(file);
    }
    CatalogueFixture::exec(cat.path, rows);
    films().Close();
    // Discs from 100 up select only the rows added here, as SetUp stops at 8. The descending order
    // differs from the order of insertion, so failures listed by id would not match.
    films().setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku >= 100 ORDER BY Nazev_filmu DESC"));
    films().Open();
    // Collected as S03 to S83, but the query lists S83 first.
    std::reverse(missing.begin(), missing.end());

    const ExportObalu::Vysledek r = ExportObalu::Exportovat(films(), {false, out.path(), {true, true, true}});
    QStringList failed;
    for (const ExportObalu::Chyba &c : r.chyby)
        failed << c.co;
    EXPECT_EQ(failed, missing);
    EXPECT_EQ(r.zapsano, 90 - missing.size());
    // Also shows that no partial file is left beside the finished covers.
    EXPECT_EQ(written().size(), 90 - missing.size());
    EXPECT_EQ(TestFiles::get(at("S89.png")), pngFile + "S89");
    EXPECT_TRUE(writableByAnotherProgram());
}

// Forbidden characters are dropped, not replaced, and so is the tab. A title with nothing left,
// such as two dots or two spaces, becomes the number passed in, here 42.
TEST(CoverExportNames, CleanedTitles)
{
    const struct {
        const char *title;
        const char *name;
    } cases[] = {{"Kolja", "Kolja"},          {"Star Wars: Episode I", "Star Wars Episode I"},
                 {"A/B\\C|D", "ABCD"},        {"..hidden", "hidden"},
                 {"..", "42"},                {"\"?\"", "42"},
                 {"Tab\there", "Tabhere"},    {"  ", "42"}};
    for (const auto &c : cases)
        EXPECT_EQ(ExportObalu::OcistenyNazev(QString::fromUtf8(c.title), 42), QString::fromUtf8(c.name)) << c.title;
}

// Titles longer than a file name may be: every cover is written, under names that still
// differ, and partial files a killed run left (its process gone) are cleared, while one of a
// running program stays.
TEST_F(CoverExport, LongTitlesAndPartialFilesOfAKilledRun)
{
    // Each Ž takes two bytes in UTF-8, so the title is far beyond the usual limit of 255 bytes for
    // a file name.
    const QString dlouhy = QString::fromUtf8("Ž").repeated(200);   // 400 bytes
    QStringList rows;
    for (int i = 0; i < 3; ++i) {
        TestFiles::put(src + QStringLiteral("l%1.png").arg(i), pngFile + QByteArray::number(i));
        // The first two titles are equal and the third differs only after the 200 letters, so all
        // three become the same once shortened. The digit added to each picture tells the covers
        // apart afterwards.
        rows << QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Cislo_disku, Obal_umisteni) VALUES (\"%1\", %2, \"%3\")")
                    .arg(dlouhy + (i == 2 ? QStringLiteral(" other end") : QString()))
                    .arg(200 + i)
                    .arg(src + QStringLiteral("l%1.png").arg(i));
    }
    CatalogueFixture::exec(cat.path, rows);
    films().Close();
    films().setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Cislo_disku >= 200 ORDER BY Cislo_disku"));
    films().Open();

    QProcess dead;   // a process that has ended: its number is free
    dead.start(QStringLiteral("true"));
    ASSERT_TRUE(dead.waitForFinished());
    // QProcess gives 0 as the id when no program is running, and the fixed number is used then.
    const qint64 deadPid = dead.processId() > 0 ? dead.processId() : 999999;
    const QString leftover = at(QStringLiteral("Kolja.png.part%1-3").arg(deadPid));
    const QString running = at(QStringLiteral("Kolja.png.part1-3"));   // init's: running
    // Carries this test's own process number: the export clears it too, although that process is
    // alive.
    const QString mine = at(QStringLiteral("x.png.part%1-1").arg(QCoreApplication::applicationPid()));
    TestFiles::put(leftover, "half");
    TestFiles::put(running, "half");
    TestFiles::put(mine, "half");

    const ExportObalu::Vysledek r = ExportObalu::Exportovat(films(), {false, out.path(), {true, true, true}});
    EXPECT_TRUE(r.chyby.isEmpty()) << (r.chyby.isEmpty() ? "" : r.chyby[0].pricina.toStdString());
    EXPECT_EQ(r.zapsano, 3);
    QStringList names = written();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(QFile::exists(mine));
    // Must still be there; taking it out leaves just the exported covers to be counted.
    EXPECT_TRUE(names.removeOne(QFileInfo(running).fileName()));
    ASSERT_EQ(names.size(), 3) << names.join(", ").toStdString();
    QSet<QByteArray> contents;
    for (const QString &n : names) {
        // The size is counted in bytes, not letters. A limit of 231 keeps 24 bytes free for a
        // partial file's ending; .part999999-3, for example, takes 13.
        EXPECT_LE(n.toUtf8().size(), 255 - 24) << n.toStdString();
        EXPECT_TRUE(n.startsWith(QString::fromUtf8("ŽŽŽŽ"))) << n.toStdString();
        EXPECT_TRUE(n.endsWith(".png")) << n.toStdString();
        contents.insert(TestFiles::get(at(n)));
    }
    // Three different contents mean that no cover was written over another.
    EXPECT_EQ(contents.size(), 3);
}
