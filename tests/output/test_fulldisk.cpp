// Exports onto a drive that fills up (common/TinyDrive.h).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStorageInfo>

#include "common/CatalogueFixture.h"
#include "common/FreshUser.h"
#include "common/TaskDialogRecorder.h"
#include "common/TestEnv.h"
#include "common/TestFiles.h"
#include "common/TinyDrive.h"
#include "database/BlobObalu.h"
#include "database/CatalogueConversion.h"
#include "database/DatabazeText.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "editing/ZaznamEditace.h"
#include "import/FakeSource.h"
#include "lending/LendingFixture.h"
#include "lending/uPujceniVraceni.h"
#include "output/CsvExport.h"
#include "output/ExportObalu.h"
#include "output/HtmlExport.h"
#include "platform/db/Query.h"
#include "settings/Nastaveni.h"
#include "texts/Texty.h"

// The CSV export and the cover export name a full drive as the cause, with the file; the cover
// export says it once, however many covers did not fit.
TEST(FullDrive, ExportsNameTheFullDriveOnce)
{
    TINY_DRIVE_OR_RERUN(drive)
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    CatalogueFixture cat;
    // Twelve films, each with a cover file of 40 KB beside the catalogue: five fit.
    QStringList sql;
    for (int i = 0; i < 12; ++i) {
        const QString cover = cat.dir.filePath(QStringLiteral("src/%1.png").arg(i));
        TestFiles::put(cover, QByteArray(40 * 1024, char('a' + i)));
        sql << QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Obal_umisteni) VALUES ('Film %1', '%2')").arg(i).arg(cover);
    }
    CatalogueFixture::exec(cat.path, sql);
    cat.open();
    db::Query &films = cat.dm().ADOQueryDatabaze;
    films.Close();
    films.setSQL(QStringLiteral("SELECT * FROM Seznam WHERE Obal_umisteni LIKE '%.png' ORDER BY Id_radku"));
    films.Open();

    ExportObalu::Moznosti m;
    m.slozka = drive + QStringLiteral("/obaly");
    ASSERT_TRUE(QDir().mkpath(m.slozka));
    m.obaly = {true, false, false};
    const ExportObalu::Vysledek v = ExportObalu::Exportovat(films, m);
    EXPECT_GT(v.zapsano, 0);
    EXPECT_LT(v.zapsano, 12);
    ASSERT_EQ(v.chyby.size(), 1) << ExportObalu::ZpravaODokonceni(v).toStdString();
    EXPECT_TRUE(v.chyby[0].pricina.startsWith(Texty::str(u"sDiskPlny").section(QLatin1Char('%'), 0, 0)))
        << v.chyby[0].pricina.toStdString();
    EXPECT_EQ(v.zapsano + 1 + v.nevesloSe, 12);
    const QString zprava = ExportObalu::ZpravaODokonceni(v);
    EXPECT_EQ(zprava.count(QLatin1Char('\n')), 2) << zprava.toStdString();
    EXPECT_TRUE(zprava.endsWith(Texty::str(u"sExportObaluNevesloSe").arg(v.nevesloSe))) << zprava.toStdString();
    Editace::RezimEditaceFilmu.clear();

    // The CSV export onto the drive with a few bytes left.
    QDir(m.slozka).removeRecursively();
    TinyDrive::fill(drive);
    const QString csv = drive + QStringLiteral("/seznam.csv");
    QList<CsvExport::Sloupec> sloupce;   // some 30 KB of cells
    for (int i = 0; i < 40; ++i)
        sloupce.append({QStringLiteral("T%1").arg(i), QStringLiteral("Obal_umisteni")});
    QString rezim;
    try {
        CsvExport::Zapsat(films, rezim, sloupce, csv);
        ADD_FAILURE() << "the export reported success on a full drive";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), Texty::str(u"sDiskPlny").arg(csv));
    }
    EXPECT_FALSE(QFile::exists(csv)) << "no partial file under the name";
}

namespace {

// A picture no compression makes small: a cover too big for the few bytes left.
ObrazekObalu noisyCover()
{
    QImage img(160, 160, QImage::Format_RGB32);
    quint32 x = 12345;
    for (int y = 0; y < img.height(); ++y)
        for (int i = 0; i < img.width(); ++i) {
            x = x * 1103515245u + 12345u;
            img.setPixel(i, y, x >> 8);
        }
    return UlozitObrazek(img, DruhObrazku::Png);
}

// The catalogue of `cat` moved onto the drive and opened there.
void moveOnto(CatalogueFixture &cat, const QString &drive)
{
    cat.close();
    const QString there = drive + QStringLiteral("/Filmy.mdb");
    ASSERT_TRUE(QFile::copy(cat.path, there));
    QFile::remove(cat.path);
    cat.path = there;
    cat.open();
    cat.openEveryList();
}

// The first film of the list saved with a new cover: what the user was told.
QStringList saveWithNewCover()
{
    TaskDialogRecorder dialogs;
    Zaznam::Editor e(Zaznam::Druh::Film);
    e.ZnovuOtevrit(1);
    e.rezim() = "edit";
    e.Nacti();
    e.f.obaly[0].obrazek = noisyCover();
    e.f.obaly[0].zmenen = true;
    EXPECT_EQ(e.Uloz(nullptr), Zaznam::Editor::Vysledek::Chyba);
    return dialogs.texts();
}

}  // namespace

// A film saved on a full drive says the drive is full, with the file: its cover's file when
// covers are kept as files, the catalogue when the catalogue itself cannot take the change.
TEST(FullDrive, ASavedFilmNamesTheFullDrive)
{
    TINY_DRIVE_OR_RERUN(drive)
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    FreshUser user;
    CatalogueFixture cat;
    // The pictures folder on the drive, the catalogue beside the test.
    ASSERT_TRUE(QDir(cat.picturesDir).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(drive + QStringLiteral("/obrazky")));
    ASSERT_TRUE(QFile::link(drive + QStringLiteral("/obrazky"), QDir::cleanPath(cat.picturesDir)));
    Nastaveni.UkladatObrazky = 0;
    cat.open();
    cat.openEveryList();
    TinyDrive::fill(drive);
    QStringList told = saveWithNewCover();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(Texty::str(u"sObalNelzeUlozit").section(QLatin1Char('%'), 0, 0))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(Texty::str(u"sDiskPlny").section(QLatin1Char('%'), 0, 0))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(cat.picturesDir)) << told[0].toStdString();

    // The catalogue itself on the full drive, the cover going into it.
    QFile::remove(drive + QStringLiteral("/filler"));
    Nastaveni.UkladatObrazky = 1;
    moveOnto(cat, drive);
    TinyDrive::fill(drive);
    told = saveWithNewCover();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].toStdString(), Texty::str(u"sDiskPlny").arg(cat.path).toStdString());
}

namespace {
class FullDriveDesk : public LendingTest {};
}

// A loan the full drive refuses says so, not that the rollback after it found no transaction.
TEST_F(FullDriveDesk, ALoanSaysTheDriveIsFull)
{
    TINY_DRIVE_OR_RERUN(drive)
    moveOnto(cat, drive);
    reopen(DM->ADOQueryKontakty, Seznam::Kontakty);
    reopen(DM->ADOQueryPujceni, Seznam::Pujceni);
    TinyDrive::fill(drive);
    auto desk = openWindow<TFormPujceniVraceni>(Seznam::Kontakty);
    desk->Filmy.EditCislo->setText("1");
    desk->Filmy.EditCisloKontaktu->setText("2");
    desk->EditTrzba->setEditText("50");
    answers = {100, 100};
    asked.clear();
    desk->ButtonPujcitClick();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last().text.toStdString(),
              TextSPricinou(Texty::str(u"sVypujckuSeNepodariloZapsat"), Texty::str(u"sDiskPlny").arg(cat.path)).toStdString());
    EXPECT_FALSE(lr::NajitVypujcku(conn(), lr::Druh::Film, film(1)).has_value());
    desk->FormClose();
}

// The web site's pages go to a hidden folder beside the old site until they are all written:
// the full drive is named by the site's folder, the one the user chose.
TEST(FullDrive, TheHtmlExportNamesTheSitesFolder)
{
    TINY_DRIVE_OR_RERUN(drive)
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    FreshUser user;
    CatalogueFixture cat;
    QStringList sql;
    for (int i = 0; i < 300; ++i)
        sql << QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Popis) VALUES ('Film %1', '%2')").arg(i).arg(QString(900, QLatin1Char('x')));
    CatalogueFixture::exec(cat.path, sql);
    cat.open();
    db::Query &films = cat.dm().ADOQueryDatabaze;
    films.Close();
    films.setSQL(QStringLiteral("SELECT * FROM Seznam ORDER BY Id_radku"));
    films.Open();
    HtmlExport::Volby volby;
    volby.slozka = drive + QStringLiteral("/web");
    QString rezim;
    const QString site = HtmlExport::SlozkaWebu(HtmlExport::DruhStranky::Film, volby.slozka);
    try {
        HtmlExport::Exportovat(HtmlExport::DruhStranky::Film, films, rezim, volby, Nastaveni, TestEnv::binDir() + QLatin1Char('/'));
        ADD_FAILURE() << "the export reported success on a full drive";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()).toStdString(), Texty::str(u"sDiskPlny").arg(site).toStdString());
    }
    Editace::RezimEditaceFilmu.clear();
}

// A catalogue of the Windows program converted on a drive that fills up: the original stays as
// it was and the user reads that the drive is full, with the catalogue's name, not the engine's
// words about a hidden file.
TEST(FullDrive, AConversionSaysTheDriveIsFullAndKeepsTheOriginal)
{
    TINY_DRIVE_OR_RERUN(drive)
    Texty::NacistJazyk(Texty::languageFilePath(QStringLiteral("czech.ini")));
    FreshUser user;
    CatalogueFixture cat(false);
    const QString path = drive + QStringLiteral("/Kino.mdb");
    const QByteArray original = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4000, '\x11');
    TestFiles::put(path, original);
    FakeSource src;
    FakeSource::add(src.table(QStringLiteral("Nastaveni_DB"), {QStringLiteral("Id_radku"), QStringLiteral("Verze_programu")},
                              {QStringLiteral("AUTOINCREMENT"), QStringLiteral("TEXT(20)")}),
                    {{QStringLiteral("Id_radku"), I(1)}, {QStringLiteral("Verze_programu"), T(QStringLiteral("4.2.3.0"))}});
    FakeSource::Table &films = src.table(QStringLiteral("Seznam"), {QStringLiteral("Id_radku"), QStringLiteral("Popis")},
                                         {QStringLiteral("AUTOINCREMENT"), QStringLiteral("MEMO")});
    for (int i = 1; i <= 200; ++i)
        FakeSource::add(films, {{QStringLiteral("Id_radku"), I(i)}, {QStringLiteral("Popis"), T(QString(3000, QChar(u'a' + i % 26)))}});
    CatalogueConversion::OpenSource = [&src](const QString &) { return std::make_unique<Borrowed>(src); };
    const auto restore = qScopeGuard([] { CatalogueConversion::OpenSource = otevritJetSoubor; });
    try {
        CatalogueConversion::ConvertFile(path, nullptr);
        ADD_FAILURE() << "the conversion reported success on a full drive";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()).toStdString(),
                  (ZpravyDatabaze::PrevodSelhal() + QLatin1Char(' ') + Texty::str(u"sDiskPlny").arg(path)).toStdString());
    }
    EXPECT_EQ(TestFiles::get(path), original);
    EXPECT_EQ(QDir(drive).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Kino.mdb")});
}
