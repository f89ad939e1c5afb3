// An older catalogue imported with its covers as files, killed at random moments: the next
// opening finds each import whole or not at all, and no cover file of a row that is not there.
#include <gtest/gtest.h>

#include "FakeSource.h"
#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/HelperProcess.h"
#include "common/TestEnv.h"
#include "common/TestFiles.h"
#include "database/Databaze.h"
#include "database/DenikObalu.h"
#include "database/uDM.h"
#include "import/StarsiKatalog.h"
#include "texts/Texty.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSet>

namespace {

// The fill colour is derived from k, so films get different pictures: k = 1 gives red 1 and green
// 0, while k = 1001 gives red 233 and green 3 (1001 = 3 * 256 + 233).
QByteArray jpeg(int k)
{
    QImage img(16, 12, QImage::Format_RGB32);
    img.fill(QColor(k % 256, (k / 256) % 256, 90));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG");
    return out;
}

// Films with a front and a whole cover each.
FakeSource filmsWithCovers(int films)
{
    FakeSource s;
    auto &t = s.table(QStringLiteral("Seznam"), {"Cislo_disku", "Cesky_nazev_filmu", "Obal_predni", "Obal_cely"});
    s.table(QStringLiteral("Pujceni"), {"Cislo_disku"});
    s.table(QStringLiteral("Rezervace"), {"Cislo_disku"});
    // The titles must keep the prefix "Film ", because the check after a kill finds the imported
    // rows by it.
    for (int i = 1; i <= films; ++i)
        FakeSource::add(t, {{"Cislo_disku", I(i)},
                            {"Cesky_nazev_filmu", T(QStringLiteral("Film %1").arg(i))},
                            {"Obal_predni", B(jpeg(i))},
                            {"Obal_cely", B(jpeg(i + 1000))}});
    return s;
}

// The body of the process that gets killed. It takes the catalogue's path as its first argument,
// sets up the globals an import needs and then never returns.
const HelperProcess::Register importing("import-covers-loop", [](const QStringList &a) -> int {
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    RecordingMainWindow okno;
    DM = new TDM;
    DM->HlavniOkno = &okno;
    Databaze::CestaDatabaze = a.value(0);
    NacistDatabazi(Databaze::CestaDatabaze);
    FakeSource src = filmsWithCovers(150);
    StarsiKatalog::Moznosti m;
    m.jenPolozky = true;
    m.naplnitCiselniky = false;
    m.ukladatObrazky = 0;
    m.slozkaObrazku = Databaze::AdresarObrazku;
    m.katalog = Databaze::CestaDatabaze;
    // Said only after the catalogue is loaded and the 150 films are built, so that what follows is
    // import work alone.
    HelperProcess::say("ready");
    for (;;) StarsiKatalog::Importovat(LoanRecords::Druh::Film, *DM, src, nullptr, m);
});

} // namespace

TEST(KilledImport, LeavesNoCoverOfARowThatIsNotThere)
{
    FreshUser user;
    CatalogueFixture cat;
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    // Gives an empty string when the catalogue is consistent, otherwise a description of the
    // damage.
    const auto next = [&]() -> QString {
        cat.open();   // the next start
        QSet<QString> named;
        {
            // The inner block ends the query before the catalogue is closed below. Only file names
            // are kept, to be compared with the folder's listing.
            TestFiles::FileQuery f(cat.path, QStringLiteral("SELECT Obal_umisteni, Obal2_umisteni FROM Seznam WHERE Nazev_filmu LIKE 'Film %'"));
            for (db::Query &q = f.query(); !q.Eof(); q.Next())
                for (int c = 0; c < 2; ++c)
                    if (!q.Fields(c).AsString().isEmpty()) named << QFileInfo(q.Fields(c).AsString()).fileName();
        }
        const int films = TestFiles::textOf(cat.path, QStringLiteral("SELECT COUNT(*) FROM Seznam")).toInt();
        // Hidden files are listed too, so a leftover with a dot name also counts as an orphan.
        const QStringList files = QDir(cat.picturesDir).entryList(QDir::Files | QDir::Hidden);
        const bool journal = QFile::exists(DenikObalu::Cesta(cat.path));
        cat.close();
        QStringList orphans, missing;
        for (const QString &f : files)
            if (!named.contains(f)) orphans << f;
        for (const QString &n : named)
            if (!files.contains(n)) missing << n;
        // Whole imports add multiples of 150: 300 added films leave 0, while 70 leave 70 and are
        // reported as a partial import.
        if ((films - CatalogueFixture::Films) % 150 != 0)
            return QStringLiteral("%1 films: an import was kept in part").arg(films);
        if (!orphans.isEmpty() || !missing.isEmpty() || journal)
            return QStringLiteral("%1 files of no row (%2...), %3 rows without their file, journal %4")
                .arg(orphans.size())
                .arg(orphans.mid(0, 3).join(QStringLiteral(", ")))
                .arg(missing.size())
                .arg(journal);
        return {};
    };
    // Every trial gets the same path, so later imports run on a catalogue that has already been
    // through earlier kills.
    EXPECT_EQ(HelperProcess::killAtRandom(
                  "import-covers-loop", TestEnv::killTrials(), [&](int) { return QStringList{cat.path}; }, 20, 600,
                  next),
              0);
}
