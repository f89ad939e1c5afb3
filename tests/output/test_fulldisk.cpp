// Exports onto a drive that fills up: a file system of a few hundred kilobytes of its own,
// mounted in a namespace of the test's own (the test runs itself again there), so nothing
// else on the machine runs short of space.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>

#include "common/CatalogueFixture.h"
#include "common/TestFiles.h"
#include "database/Editace.h"
#include "database/uDM.h"
#include "output/CsvExport.h"
#include "output/ExportObalu.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"

namespace {

constexpr const char *kTinyDrive = "TABULON_TINY_DRIVE";

// Runs the current test again inside a mount namespace with a 256 KB drive at a folder of its
// own. False (with `why`) when this machine cannot make one.
bool runOnTinyDrive(QString *why)
{
    QTemporaryDir mountPoint;
    const QString self = QCoreApplication::applicationFilePath();
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kTinyDrive), mountPoint.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("unshare"),
            {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("mount -t tmpfs -o size=256k tmpfs \"$0\" || exit 77; exec \"$@\""), mountPoint.path(),
             self, filter});
    if (!p.waitForStarted() || !p.waitForFinished(120000)) {
        *why = QStringLiteral("unshare cannot be run here");
        return false;
    }
    const QByteArray out = p.readAll();
    if (p.exitCode() == 77 || (p.exitCode() != 0 && !out.contains("[ RUN"))) {
        *why = QStringLiteral("no file system of its own can be mounted here");
        return false;
    }
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    return true;
}

// Fills the drive to its last byte.
void fill(const QString &drive)
{
    QFile f(drive + QStringLiteral("/filler"));
    ASSERT_TRUE(f.open(QIODevice::Append | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (f.write(block) == block.size()) {
    }
    while (f.write("f", 1) == 1) {
    }
    EXPECT_LT(QStorageInfo(drive).bytesAvailable(), 4096);
}

}  // namespace

// The CSV export and the cover export name a full drive as the cause, with the file; the cover
// export says it once, however many covers did not fit.
TEST(FullDrive, ExportsNameTheFullDriveOnce)
{
    const QString drive = qEnvironmentVariable(kTinyDrive);
    if (drive.isEmpty()) {
        QString why;
        if (!runOnTinyDrive(&why))
            GTEST_SKIP() << why.toStdString();
        return;
    }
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
    fill(drive);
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
