// Exports onto a drive that fills up (common/TinyDrive.h).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/CatalogueFixture.h"
#include "common/TestFiles.h"
#include "common/TinyDrive.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "output/CsvExport.h"
#include "output/ExportObalu.h"
#include "platform/db/Query.h"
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
