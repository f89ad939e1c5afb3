/*
 * Exercises the creation of a catalogue file against real files in the fixture's folder. The
 * result is read back from the file itself and compared with the described schema, so what is
 * stored counts and not only what the calls return. Refused or failed creation is judged by
 * comparing file bytes, times or folder listings from before and after the call. The later tests
 * open new catalogues through the data module and clear leftover temporary files.
 */
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "OcekavaneSchema.h"
#include "PomocneTesty.h"
#include "common/CatalogueFixture.h"
#include "database/Databaze.h"
#include "database/uDM.h"

namespace {

// How the file keeps each Jet type (the layer's frozen column storage).
QString ulozenyTyp(const QString &jet)
{
    // Two type names are translated and any other comes back unchanged, so a new type in the
    // schema is expected in the file under its own name.
    if (jet == "AUTOINCREMENT")
        return "INTEGER";
    if (jet == "MEMO")
        return "LONGTEXT";
    return jet;
}

}  // namespace

TEST(VytvoritDatabazi, FileHoldsTheDescribedSchemaAndSettingsRow)
{
    CatalogueFixture f(false);
    const QList<OcekavanaTabulka> ocekavane = OcekavaneSchema();
    QStringList nazvy;
    for (const auto &t : ocekavane)
        nazvy << t.nazev;
    // Comparing the lists whole checks the order of the tables as well as their names.
    EXPECT_EQ(tabulkySouboru(f.path), nazvy);

    for (const OcekavanaTabulka &t : ocekavane) {
        const std::string jmeno = t.nazev.toStdString();
        // Covers come after the row (they are kept in their own table); every other column in the described order.
        QList<QPair<QString, QString>> poradi, obaly;
        // The conditional picks the list to append to, and each list keeps the described order.
        // Columns A TEXT, B OLEOBJECT, C MEMO are therefore expected as A, C, B.
        for (const auto &s : t.sloupce)
            (s.second == "OLEOBJECT" ? obaly : poradi).append(s);
        poradi += obaly;
        const QList<SloupecSouboru> soubor = sloupceSouboru(f.path, t.nazev);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the size
        // of one.
        ASSERT_EQ(soubor.size(), poradi.size()) << jmeno;
        for (int i = 0; i < poradi.size(); ++i) {
            EXPECT_EQ(soubor[i].nazev, poradi[i].first) << jmeno;
            EXPECT_EQ(soubor[i].typ, ulozenyTyp(poradi[i].second)) << jmeno << " " << soubor[i].nazev.toStdString();
            EXPECT_EQ(soubor[i].klic, poradi[i].second == "AUTOINCREMENT") << jmeno;
        }
    }

    EXPECT_EQ(valueOf(f.path, "SELECT COUNT(*) FROM Nastaveni_DB").toInt(), 1);
    EXPECT_EQ(valueOf(f.path, "SELECT Verze_programu FROM Nastaveni_DB").toString(), "4.2.2.0");
    EXPECT_EQ(valueOf(f.path, "SELECT Ulozeni_obrazku FROM Nastaveni_DB").toString(), f.picturesDir);
    // An empty string would still be a valid QVariant, so these columns must hold no value at all.
    for (const char *prazdny : {"Posledni_zaloha", "Poznamky", "Podpis", "User_Agent_List"})
        EXPECT_FALSE(valueOf(f.path, QString("SELECT %1 FROM Nastaveni_DB").arg(prazdny)).isValid()) << prazdny;
    // Nothing but the catalogue is left in its folder.
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Filmy.mdb"}));
}

TEST(VytvoritDatabazi, NamesDifferingOnlyInCaseReachTheSameTables)
{
    CatalogueFixture f;
    EXPECT_EQ(valueOf(f.path, "SELECT COUNT(*) FROM ciselnik_vlastni_pole_knihy").toInt(), 0);
    EXPECT_EQ(valueOf(f.path, "SELECT ISBN FROM SeznamKnih WHERE ID_radku = 1").toString(), "80-7203-001-1");
}

TEST(VytvoritDatabazi, ExistingFileIsLeftAlone)
{
    CatalogueFixture f;
    // Both content and time are kept, since rewriting the same bytes would show in the time alone.
    const QByteArray pred = TestFiles::get(f.path);
    const QDateTime cas = QFileInfo(f.path).lastModified();
    // Cleared first, so that the true value expected below can come only from the refused call.
    Databaze::ObnovitMiniatury = false;
    EXPECT_FALSE(VytvoritDatabazi(f.path));
    EXPECT_TRUE(Databaze::ObnovitMiniatury);
    EXPECT_EQ(TestFiles::get(f.path), pred);
    EXPECT_EQ(QFileInfo(f.path).lastModified(), cas);

    // Any other file of that name too.
    const QString jiny = f.dir.filePath("poznamky.mdb");
    // The content is plain text and no database, so the mere existence of a file has to be enough
    // for a refusal.
    QFile soubor(jiny);
    ASSERT_TRUE(soubor.open(QIODevice::WriteOnly));
    soubor.write("moje poznámky");
    soubor.close();
    EXPECT_FALSE(VytvoritDatabazi(jiny));
    EXPECT_EQ(TestFiles::get(jiny), QByteArray("moje poznámky"));
}

TEST(VytvoritDatabazi, FailureLeavesNoFileBehind)
{
    CatalogueFixture f;
    EXPECT_FALSE(VytvoritDatabazi(f.dir.filePath("chybi/Nova.mdb")));
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("chybi")));
    // Listed before "blok" is made, which is why that name is taken out of the second listing
    // before they are compared.
    const QStringList pred = QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // A "folder" that is a file: the target can never be made.
    QFile blok(f.dir.filePath("blok"));
    ASSERT_TRUE(blok.open(QIODevice::WriteOnly));
    blok.close();
    EXPECT_FALSE(VytvoritDatabazi(f.dir.filePath("blok/Nova.mdb")));
    QStringList po = QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    po.removeAll("blok");
    EXPECT_EQ(po, pred);
}

TEST(VytvoritDatabazi, NewFileIsRaisedToTheCurrentVersionOnFirstOpening)
{
    CatalogueFixture f;
    f.open();
    EXPECT_EQ(Databaze::VerzeDatabaze, "4.2.3.0");
    f.close();
    // Read from the file after closing, which shows that the new version was stored and not just
    // held in memory.
    EXPECT_EQ(valueOf(f.path, "SELECT Verze_programu FROM Nastaveni_DB").toString(), "4.2.3.0");
}

TEST(VytvoritDatabazi, FolderNamesWithSeparatorsOfTheConnectionStringAreKeptWhole)
{
    CatalogueFixture f;
    // Each name holds characters that separate or quote parts of a connection string. Cut at its
    // semicolon, the first path would end in "Filmy" and lose "/Katalog.mdb".
    for (const QString sub : {QStringLiteral("Filmy; stare"), QStringLiteral("a=b;Data Source=x"),
                              QStringLiteral("\"uvozovky\" 'a';")}) {
        const QString folder = f.dir.filePath(sub);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/Katalog.mdb");
        const QStringList before = QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_TRUE(VytvoritDatabazi(path)) << sub.toStdString();
        EXPECT_TRUE(QFileInfo(path).isFile()) << sub.toStdString();
        // Nothing named by a cut path appears beside the folder.
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden), before) << sub.toStdString();
        // The path has to be set before loading, and the catalogue closed at the end of each pass
        // before the next one is opened.
        Databaze::CestaDatabaze = path;
        NacistDatabazi(Databaze::CestaDatabaze);
        EXPECT_EQ(f.dm().ADOConnectionDatabaze.DatabasePath(), path);
        EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
        f.close();
    }
}

TEST(VytvoritDatabazi, HalfMadeCataloguesOfEndedProcessesAreRemovedAtTheNextStart)
{
    CatalogueFixture f;
    QProcess ended;
    ended.start("/bin/true");
    ASSERT_TRUE(ended.waitForFinished());
    const QString dead = QString::number(ended.processId());
    const QString alive = QString::number(QCoreApplication::applicationPid());
    // The first two names are the ones to go. The third carries the number of this running
    // process, the fourth has no process number and the fifth lacks the leading dot.
    const QStringList names = {".Novy.mdb." + dead + ".k3j2.tmp", ".Novy.mdb." + dead + ".k3j2.tmp-journal",
                               ".Jiny.mdb." + alive + ".a1.tmp", ".poznamky.tmp", "Novy.mdb." + dead + ".x.tmp"};
    for (const QString &n : names)
        TestFiles::put(f.dir.filePath(n), "x");
    // The journal counts as a file of its own, hence two.
    EXPECT_EQ(OdstranitNedokonceneKatalogy(f.dir.path()), 2);
    QStringList left = QDir(f.dir.path()).entryList(QDir::Files | QDir::Hidden);
    // QDir sorts by name by default, so the expected list has to be written in that order.
    EXPECT_EQ(left, (QStringList{".Jiny.mdb." + alive + ".a1.tmp", ".poznamky.tmp", "Filmy.mdb", "Novy.mdb." + dead + ".x.tmp"}));
}
