#include "database/ArchivSlozky.h"
#include "database/BackupRestore.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "common/TestFiles.h"

namespace {

using TestFiles::filesBelow;
using TestFiles::get;
using TestFiles::put;

void exec(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << err << " in " << sql.toStdString();
    sqlite3_close(db);
}

QString value(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QString out = "<error>";
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        out = sqlite3_step(st) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                                             : QString();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The part of the schema the backup reads, declared as the database layer declares it.
void makeCatalogue(const QString &file)
{
    exec(file, "CREATE TABLE Seznam (Id_radku INTEGER PRIMARY KEY AUTOINCREMENT, Nazev_filmu TEXT(255) COLLATE NOCASE,"
               " Obal_umisteni LONGTEXT COLLATE NOCASE, Obal2_umisteni LONGTEXT COLLATE NOCASE,"
               " Obal3_umisteni LONGTEXT COLLATE NOCASE, Obal OLEOBJECT);"
               "CREATE TABLE SeznamKnih (Id_radku INTEGER PRIMARY KEY AUTOINCREMENT, Nazev_knihy TEXT(255) COLLATE NOCASE,"
               " Obal_umisteni LONGTEXT COLLATE NOCASE, Obal2_umisteni LONGTEXT COLLATE NOCASE,"
               " Obal3_umisteni LONGTEXT COLLATE NOCASE, Obal OLEOBJECT);"
               "CREATE TABLE Nastaveni_DB (Id_radku INTEGER PRIMARY KEY AUTOINCREMENT, Ulozeni_obrazku LONGTEXT COLLATE NOCASE,"
               " Posledni_zaloha DATETIME);"
               "INSERT INTO Nastaveni_DB (Ulozeni_obrazku) VALUES ('/old/pictures/');");
}

class BackupEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = Paths(tmp.path());
        QDir().mkpath(p("Backup"));
        catalogue = p("Data/filmy.mdb");
        QDir().mkpath(p("Data"));
        makeCatalogue(catalogue);
        options.folder = p("Backup");
        options.settingsDir = p("config");
        options.programDir = p("program");
        options.userDir = p("config");
        progress.status = [this](const QString &key, const QString &name) { statuses << key + ' ' + name; };
    }
    static QString Paths(const QString &r) { return r + '/'; }
    QString p(const QString &rel) const { return root + rel; }
    void addFilm(int id, const QString &title, const QString &cover, const QString &cover2 = {})
    {
        exec(catalogue, QStringLiteral("INSERT INTO Seznam (Id_radku, Nazev_filmu, Obal_umisteni, Obal2_umisteni) "
                                       "VALUES (%1, '%2', '%3', '%4')").arg(id).arg(title, cover, cover2));
    }
    QStringList archiveFiles(const QString &archive)
    {
        QTemporaryDir out;
        TJvZlibMultiple().RozbalitArchiv(archive, out.path(), true, true);
        return filesBelow(out.path());
    }

    QTemporaryDir tmp;
    QString root;
    QString catalogue;
    backup::BackupOptions options;
    backup::Progress progress;
    QStringList statuses;
    TJvZlibMultiple archiver;
};

TEST_F(BackupEngine, HighestNumberCountsOnlyWholeNumbers)
{
    for (const char *name : {"backup.bck", "backup_1.bck", "backup_3.bck", "backup_old.bck", "backup_2x.bck",
                             "backup_.bck", "backup_12.txt", "zaloha_40.bck"})
        put(p("Backup/") + name, "x");
    EXPECT_EQ(backup::highestBackupNumber(p("Backup")), 3);
    EXPECT_EQ(backup::highestBackupNumber(p("Data")), 0);
}

TEST_F(BackupEngine, OlderBackupsAreNumberedOrTrashedOnlyAfterTheNewOneIsWhole)
{
    put(p("Backup/backup.bck"), "newest before");
    put(p("Backup/backup_1.bck"), "one");
    put(p("Backup/backup_3.bck"), "three");
    put(p("Backup/backup_old.bck"), "old");

    // A backup that fails midway changes none of them.
    archiver.OnCompressingFile = [](QObject *, const QString &) {
        throw ArchiveError(ArchiveError::Kind::Open, "cannot open");
    };
    EXPECT_THROW(backup::makeBackup(catalogue, options, archiver, progress), ArchiveError);
    EXPECT_EQ(filesBelow(p("Backup")),
              (QStringList{"backup.bck", "backup_1.bck", "backup_3.bck", "backup_old.bck"}));
    EXPECT_EQ(get(p("Backup/backup.bck")), QByteArray("newest before"));

    archiver.OnCompressingFile = nullptr;
    backup::makeBackup(catalogue, options, archiver, progress);
    EXPECT_EQ(get(p("Backup/backup_4.bck")), QByteArray("newest before"));
    EXPECT_EQ(archiveFiles(p("Backup/backup.bck")), QStringList{"filmy.mdb"});
    EXPECT_EQ(filesBelow(p("Backup")).size(), 5);

    put(p("Backup/notes.txt"), "mine");
    QDir().mkpath(QDir::homePath() + "/.local/share");
    options.deleteOlder = true;
    backup::makeBackup(catalogue, options, archiver, progress);
    EXPECT_EQ(filesBelow(p("Backup")), (QStringList{"backup.bck", "notes.txt"}));
    const QString trash = QDir::homePath() + "/.local/share/Trash/files/";
    EXPECT_EQ(get(trash + "backup_4.bck"), QByteArray("newest before"));
    EXPECT_EQ(get(trash + "backup_old.bck"), QByteArray("old"));
}

TEST_F(BackupEngine, ArchiveHoldsCatalogueCoversOfEveryRowAndOptionallySettingsAndTemplates)
{
    put(p("Pictures/filmy_1.jpg"), "cover one");
    put(p("Pictures/filmy_1b.png"), "cover one back");
    put(p("Elsewhere/shared.jpg"), "shared");
    addFilm(1, "Jedna", p("Pictures/filmy_1.jpg"), p("Pictures/filmy_1b.png"));
    addFilm(2, "Dva", p("Elsewhere/shared.jpg"));
    addFilm(3, "Tri", p("Elsewhere/shared.jpg"));                 // the same file once
    addFilm(4, "Ctyri", p("Pictures/missing.jpg"));               // passed over
    addFilm(5, "Pet", "C:\\Obrazky\\windows.jpg");                  // a Windows path: passed over
    exec(catalogue, "INSERT INTO SeznamKnih (Nazev_knihy, Obal3_umisteni) VALUES ('Kniha', '" + p("Pictures/kniha.jpg") + "')");
    put(p("Pictures/kniha.jpg"), "book");

    put(p("config/Settings.ini"), "[SETTINGS]\nJazyk=czech.ini\n");
    put(p("config/secret.key"), "key");
    QFile::setPermissions(p("config/secret.key"), QFile::ReadOwner | QFile::WriteOwner);
    put(p("config/Report/movie/nested.fr3"), "not directly in Report");
    put(p("program/Report/list.fr3"), "shipped list");
    put(p("program/Report/card.fr3"), "shipped card");
    put(p("program/Report/readme.txt"), "not a template");
    put(p("program/Report/Cover/cover.fr3"), "shipped cover");
    put(p("config/Report/card.fr3"), "user card");

    backup::makeBackup(catalogue, options, archiver, progress);
    QTemporaryDir out;
    TJvZlibMultiple().RozbalitArchiv(p("Backup/backup.bck"), out.path(), true, true);
    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{"Picture/filmy_1.jpg", "Picture/filmy_1b.png", "Picture/kniha.jpg", "Picture/shared.jpg",
                           "Report/Cover/cover.fr3", "Report/card.fr3", "Report/list.fr3", "Settings/Settings.ini",
                           "filmy.mdb"}));
    EXPECT_EQ(get(out.path() + "/Report/card.fr3"), QByteArray("user card"));
    EXPECT_EQ(value(out.path() + "/filmy.mdb", "SELECT count(*) FROM Seznam"), "5");
    EXPECT_TRUE(statuses.contains("sZalohaObrazku Tri"));
    EXPECT_TRUE(statuses.contains("sZalohaObrazku Kniha"));

    options.includeSettings = false;
    backup::makeBackup(catalogue, options, archiver, progress);
    EXPECT_EQ(archiveFiles(p("Backup/backup.bck")),
              (QStringList{"Picture/filmy_1.jpg", "Picture/filmy_1b.png", "Picture/kniha.jpg", "Picture/shared.jpg",
                           "filmy.mdb"}));
}

TEST_F(BackupEngine, CoversWithOneNameFromDifferentFoldersAllReachTheBackupAndComeBack)
{
    put(p("A/x.jpg"), "from A");
    put(p("B/x.jpg"), "from B");
    put(p("C/x.jpg"), "from C");
    put(p("C/x_2.jpg"), "C's own x_2");
    addFilm(1, "A", p("A/x.jpg"));
    addFilm(2, "B", p("B/x.jpg"));
    addFilm(3, "C", p("C/x.jpg"), p("C/x_2.jpg"));
    const QByteArray before = get(catalogue);
    backup::makeBackup(catalogue, options, archiver, progress);
    EXPECT_EQ(get(catalogue), before);   // only the archive's copy is renamed

    const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);
    QStringList names = filesBelow(pkg.workDir + "Picture");
    EXPECT_EQ(names.size(), 4);
    exec(p("Data/domov.mdb"), "VACUUM");   // an empty file to replace
    backup::installBackup(pkg, {p("Data/domov.mdb"), p("Obrazky/"), {}}, progress);
    QMap<QString, QByteArray> shown;
    for (int id = 1; id <= 3; ++id)
        shown[QString::number(id)] = get(value(p("Data/domov.mdb"), QStringLiteral("SELECT Obal_umisteni FROM Seznam WHERE Id_radku = %1").arg(id)));
    EXPECT_EQ(shown["1"], QByteArray("from A"));
    EXPECT_EQ(shown["2"], QByteArray("from B"));
    EXPECT_EQ(shown["3"], QByteArray("from C"));
    EXPECT_EQ(get(value(p("Data/domov.mdb"), "SELECT Obal2_umisteni FROM Seznam WHERE Id_radku = 3")), QByteArray("C's own x_2"));
}

TEST_F(BackupEngine, RestoreIntoANewCatalogueRenamesCoversOnDiskAndInTheRecords)
{
    put(p("Pictures/filmy_12.jpg"), "twelve");
    addFilm(12, "Dvanact", p("Pictures/filmy_12.jpg"));
    exec(catalogue, "INSERT INTO SeznamKnih (Id_radku, Nazev_knihy, Obal_umisteni) VALUES (3, 'K', 'C:\\Data\\Pictures\\filmy_3k.jpg')");
    backup::makeBackup(catalogue, options, archiver, progress);

    const QString target = p("Novy/domov.mdb");
    QDir().mkpath(p("Novy"));
    makeCatalogue(target);
    const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);
    EXPECT_EQ(pkg.oldName, "filmy");
    backup::installBackup(pkg, {target, p("Novy/Obrazky/"), {}}, progress);

    EXPECT_EQ(get(p("Novy/Obrazky/domov_12.jpg")), QByteArray("twelve"));
    EXPECT_EQ(value(target, "SELECT Obal_umisteni FROM Seznam WHERE Id_radku = 12"), p("Novy/Obrazky/domov_12.jpg"));
    EXPECT_EQ(value(target, "SELECT Obal_umisteni FROM SeznamKnih WHERE Id_radku = 3"), p("Novy/Obrazky/domov_3k.jpg"));
    EXPECT_EQ(value(target, "SELECT Ulozeni_obrazku FROM Nastaveni_DB"), p("Novy/Obrazky/"));
    EXPECT_EQ(value(target, "SELECT Nazev_filmu FROM Seznam"), "Dvanact");
    EXPECT_TRUE(statuses.contains("sObnovaObrazku filmy_12.jpg"));
    // The original and its cover are untouched.
    EXPECT_EQ(value(catalogue, "SELECT Obal_umisteni FROM Seznam"), p("Pictures/filmy_12.jpg"));
    EXPECT_EQ(get(p("Pictures/filmy_12.jpg")), QByteArray("twelve"));
}

TEST_F(BackupEngine, RestoreOverTheCurrentCatalogueDropsNewerCoversInsideThePictureFolderOnly)
{
    put(p("Pictures/filmy_1.jpg"), "backed up");
    addFilm(1, "Jedna", p("Pictures/filmy_1.jpg"));
    backup::makeBackup(catalogue, options, archiver, progress);

    // After the backup: the cover changed, a film with a cover was added, and one
    // cover lives outside the picture folder.
    put(p("Pictures/filmy_1.jpg"), "changed later");
    put(p("Pictures/filmy_2.jpg"), "added later");
    put(p("Photos/mine.jpg"), "the user's own photo");
    addFilm(2, "Dva", p("Pictures/filmy_2.jpg"), p("Photos/mine.jpg"));
    QStringList current;
    for (const backup::CoverPath &c : backup::readCoverPaths(catalogue))
        current << c.path;
    EXPECT_EQ(current.size(), 3);

    const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);
    backup::installBackup(pkg, {catalogue, p("Pictures/"), current}, progress);
    EXPECT_EQ(value(catalogue, "SELECT count(*) FROM Seznam"), "1");
    EXPECT_EQ(get(p("Pictures/filmy_1.jpg")), QByteArray("backed up"));
    EXPECT_FALSE(QFileInfo::exists(p("Pictures/filmy_2.jpg")));
    EXPECT_EQ(get(p("Photos/mine.jpg")), QByteArray("the user's own photo"));
}

TEST_F(BackupEngine, BadArchivesAreRefusedBeforeAnythingIsTouched)
{
    addFilm(1, "Jedna", QString());
    backup::makeBackup(catalogue, options, archiver, progress);
    const QByteArray good = get(p("Backup/backup.bck"));

    QByteArray damagedDb = get(catalogue);
    for (int i = 2048; i < damagedDb.size(); i += 5)
        damagedDb[i] = char(0x5A);
    QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0');
    put(p("bad/filmy.mdb"), damagedDb);
    TJvZlibMultiple().ZabalitSlozku(p("bad"), true, p("damageddb.bck"));
    QDir(p("bad")).removeRecursively();
    put(p("bad/filmy.mdb"), jet);
    TJvZlibMultiple().ZabalitSlozku(p("bad"), true, p("jet.bck"));
    QDir(p("bad")).removeRecursively();
    put(p("bad/Picture/a.jpg"), "no catalogue");
    TJvZlibMultiple().ZabalitSlozku(p("bad"), true, p("nocatalogue.bck"));
    put(p("truncated.bck"), good.left(good.size() - 10));

    for (const char *name : {"truncated.bck", "damageddb.bck", "jet.bck", "nocatalogue.bck", "missing.bck"}) {
        bool refused = false;
        try {
            backup::unpackBackup(p(name), p("work"), archiver, progress);
        } catch (const backup::BackupError &) {
            refused = true;
        } catch (const ArchiveError &) {
            refused = true;
        }
        EXPECT_TRUE(refused) << name;
    }

    // A stale catalogue left in the work folder by an earlier restore does not get in.
    put(p("work/stale.mdb"), get(catalogue));
    const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);
    EXPECT_EQ(QFileInfo(pkg.catalogue).fileName(), "filmy.mdb");
    EXPECT_FALSE(QFileInfo::exists(p("work/stale.mdb")));
}

TEST_F(BackupEngine, SettingsGoToTheUsersFoldersOnly)
{
    put(p("config/Settings.ini"), "[SETTINGS]\nJazyk=english.ini\nDatabaze=/old.mdb\n");
    put(p("program/Report/list.fr3"), "shipped");
    put(p("program/Report/Cover/c.fr3"), "shipped cover");
    backup::makeBackup(catalogue, options, archiver, progress);
    const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);

    // Another machine: other settings, a private key that must survive, an empty user folder.
    QDir(p("config")).removeRecursively();
    put(p("config/Settings.ini"), "[SETTINGS]\nJazyk=czech.ini\n");
    put(p("config/Settings.ini.key"), "my key");
    QFile::setPermissions(p("config/Settings.ini.key"), QFile::ReadOwner | QFile::WriteOwner);
    put(pkg.workDir + "Settings/Settings.ini.key", "planted key");
    put(p("program/Report/list.fr3"), "program folder copy");

    backup::installSettings(pkg, p("config"), p("config"), p("Data/restored.mdb"), "/covers/universal.png");
    IniFile ini(p("config/Settings.ini"));
    EXPECT_EQ(ini.ReadString("SETTINGS", "Jazyk", ""), "english.ini");
    EXPECT_EQ(ini.ReadString("SETTINGS", "Databaze", ""), p("Data/restored.mdb"));
    EXPECT_EQ(ini.ReadString("SETTINGS", "UniverzalniObal", ""), "/covers/universal.png");
    EXPECT_EQ(get(p("config/Settings.ini.key")), QByteArray("my key"));
    EXPECT_EQ(get(p("config/Report/list.fr3")), QByteArray("shipped"));
    EXPECT_EQ(get(p("config/Report/Cover/c.fr3")), QByteArray("shipped cover"));
    EXPECT_EQ(get(p("program/Report/list.fr3")), QByteArray("program folder copy"));
}

} // namespace
