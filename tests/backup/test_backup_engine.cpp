/*
 * Tests making, unpacking and installing backups without any dialog, on small SQLite catalogues in
 * a temporary folder. makeBackup packs catalogue, covers and settings into backup.bck,
 * unpackBackup checks an archive and lays it out in a work folder, and installBackup and
 * installSettings put the resulting package in place. The fixture's options and progress object
 * are shared by these calls, and tests change them between backups. Helper processes registered by
 * name play another program that locks, writes to or restores the catalogue, and may be killed.
 * Many tests compare whole file lists and bytes, so a leftover or a half-done change shows.
 */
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

#include "common/HelperProcess.h"
#include "common/OwnerRightsOnly.h"
#include "common/TestEnv.h"
#include "common/TestFiles.h"
#include "database/DatabazeText.h"
#include "texts/Texty.h"
#include "platform/db/CatalogueLock.h"
#include "platform/db/Compaction.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QThread>
#include <iostream>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TestFiles::filesBelow;
using TestFiles::get;
using TestFiles::put;

// Runs one or more statements over a connection of its own, closed again before returning. A
// failed ASSERT leaves this function but not the calling test.
void exec(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    // sqlite3_open creates a file that does not exist, which makeCatalogue() relies on; the folder
    // has to be there already.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char *err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << err << " in " << sql.toStdString();
    sqlite3_close(db);
}

// Gives the first column of the first row as text. A query that cannot be prepared, for instance
// because file or table is missing, gives <error>, while no row or a NULL gives a null string.
QString value(const QString &file, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Opening read-only keeps a check from creating the file it is looking for.
    sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    QString out = "<error>";
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        out = sqlite3_step(st) == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                                             : QString();
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is open. Finalizing a null statement does nothing, so the error path may come here too.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The part of the schema the backup reads, declared as the database layer declares it.
void makeCatalogue(const QString &file)
{
    // One call runs the whole script, statement by statement. The picture folder stored at the end
    // is a value no test uses as a real folder, so a restore that rewrites it can be recognised.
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

// An environment variable for one test; its value before, or its absence, comes back at the end.
struct EnvVar {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // two below read the variable through this name. Both do so before the constructor body
    // changes it.
    const char *name;
    const bool had = qEnvironmentVariableIsSet(name);
    const QByteArray before = qgetenv(name);
    EnvVar(const char *n, const QByteArray &value) : name(n) { qputenv(name, value); }
    // The flag is needed because a variable that is unset and one that is set to nothing both read
    // as empty.
    ~EnvVar() { had ? qputenv(name, before) : qunsetenv(name); }
};

// Gives each test an empty catalogue Data/filmy.mdb and an empty Backup folder under one temporary
// root, with options that point there.
class BackupEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before anything else, since p() builds every path in the fixture from it.
        root = Paths(tmp.path());
        QDir().mkpath(p("Backup"));
        catalogue = p("Data/filmy.mdb");
        QDir().mkpath(p("Data"));
        makeCatalogue(catalogue);
        options.folder = p("Backup");
        // The config and program folders are named but not created. A test that leaves them out
        // gets an archive with the catalogue and its covers alone.
        options.settingsDir = p("config");
        options.programDir = p("program");
        options.userDir = p("config");
        // Stores each status as key, space, name, so a test can look for an entry such as
        // "sZalohaObrazku Tri".
        progress.status = [this](const QString &key, const QString &name) { statuses << key + ' ' + name; };
    }
    static QString Paths(const QString &r) { return r + '/'; }
    QString p(const QString &rel) const { return root + rel; }
    // Adds a film to the file named by the catalogue member. The texts are placed between single
    // quotes as they are, so they must not contain one. An omitted cover is stored as an empty
    // string, not as NULL.
    void addFilm(int id, const QString &title, const QString &cover, const QString &cover2 = {})
    {
        exec(catalogue, QStringLiteral("INSERT INTO Seznam (Id_radku, Nazev_filmu, Obal_umisteni, Obal2_umisteni) "
                                       "VALUES (%1, '%2', '%3', '%4')").arg(id).arg(title, cover, cover2));
    }
    // Unpacks into a folder that disappears on return. It uses an archiver of its own, so a hook a
    // test has set on the shared one plays no part here.
    QStringList archiveFiles(const QString &archive)
    {
        QTemporaryDir out;
        TJvZlibMultiple().RozbalitArchiv(archive, out.path(), true, true);
        return filesBelow(out.path());
    }

    // Declared first and so destroyed last, after the members that refer to files inside it.
    QTemporaryDir tmp;
    QString root;
    QString catalogue;
    backup::BackupOptions options;
    backup::Progress progress;
    QStringList statuses;
    TJvZlibMultiple archiver;
};

// Of these names only backup_1 and backup_3 have the right start, a whole number and the right
// extension, so the answer is 3. Neither 2x, the 12 of a text file nor the 40 of another prefix
// counts. A folder without backups gives 0.
TEST_F(BackupEngine, HighestNumberCountsOnlyWholeNumbers)
{
    for (const char *name : {"backup.bck", "backup_1.bck", "backup_3.bck", "backup_old.bck", "backup_2x.bck",
                             "backup_.bck", "backup_12.txt", "zaloha_40.bck"})
        put(p("Backup/") + name, "x");
    EXPECT_EQ(backup::highestBackupNumber(p("Backup")), 3);
    EXPECT_EQ(backup::highestBackupNumber(p("Data")), 0);
}

// Existing backups are renamed or moved away only once the new archive is complete, so a failure
// in between leaves the folder as it was.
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
    // The highest number was 3, so the former backup.bck becomes backup_4.bck. The gap at 2 is not
    // filled.
    EXPECT_EQ(get(p("Backup/backup_4.bck")), QByteArray("newest before"));
    EXPECT_EQ(archiveFiles(p("Backup/backup.bck")), QStringList{"filmy.mdb"});
    // The four files from before plus the new archive.
    EXPECT_EQ(filesBelow(p("Backup")).size(), 5);

    put(p("Backup/notes.txt"), "mine");
    // The user's trash is this test's own, on the same disk as the backups.
    QDir().mkpath(p("data"));
    const EnvVar data("XDG_DATA_HOME", QFile::encodeName(p("data")));
    options.deleteOlder = true;
    backup::makeBackup(catalogue, options, archiver, progress);
    // With deleteOlder set the earlier backups go to the trash, including backup_old.bck, although
    // its name has no number. The user's own notes.txt stays.
    EXPECT_EQ(filesBelow(p("Backup")), (QStringList{"backup.bck", "notes.txt"}));
    const QString trash = p("data/Trash/files/");
    EXPECT_EQ(get(trash + "backup_4.bck"), QByteArray("newest before"));
    EXPECT_EQ(get(trash + "backup_old.bck"), QByteArray("old"));
}

// Collects every source a backup draws on: covers from both tables and all three cover columns,
// settings, and templates from the program's and the user's folders. It then repeats the backup
// without settings.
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
    // A book with a path in its third cover column alone, so both the second table and the last
    // column have to be read.
    exec(catalogue, "INSERT INTO SeznamKnih (Nazev_knihy, Obal3_umisteni) VALUES ('Kniha', '" + p("Pictures/kniha.jpg") + "')");
    put(p("Pictures/kniha.jpg"), "book");

    put(p("config/Settings.ini"), "[SETTINGS]\nJazyk=czech.ini\n");
    // The password key must not get into the archive; the list below has Settings.ini as the one
    // file under Settings.
    put(p("config/SmtpPassword.key"), "key");
    put(p("config/Report/movie/list.fr3"), "user's film list");
    put(p("program/Report/list.fr3"), "shipped list");
    put(p("program/Report/card.fr3"), "shipped card");
    put(p("program/Report/readme.txt"), "not a template");
    put(p("program/Report/Cover/cover.fr3"), "shipped cover");
    // The same name as a shipped template: the archive has room for one Report/card.fr3, and the
    // user's version must win.
    put(p("config/Report/card.fr3"), "user card");

    backup::makeBackup(catalogue, options, archiver, progress);
    QTemporaryDir out;
    TJvZlibMultiple().RozbalitArchiv(p("Backup/backup.bck"), out.path(), true, true);
    // Covers lose their source folder and lie side by side in Picture. The list has shared.jpg
    // once, although two films use it, and neither the missing file, the Windows path nor
    // readme.txt.
    EXPECT_EQ(filesBelow(out.path()),
              (QStringList{"Picture/filmy_1.jpg", "Picture/filmy_1b.png", "Picture/kniha.jpg", "Picture/shared.jpg",
                           "Report/Cover/cover.fr3", "Report/card.fr3", "Report/list.fr3", "Report/movie/list.fr3", "Settings/Settings.ini",
                           "filmy.mdb"}));
    EXPECT_EQ(get(out.path() + "/Report/card.fr3"), QByteArray("user card"));
    EXPECT_EQ(value(out.path() + "/filmy.mdb", "SELECT count(*) FROM Seznam"), "5");
    // Film 3 shares a cover that film 2 already brought in, and it is still reported: progress
    // goes by record, not by packed file.
    EXPECT_TRUE(statuses.contains("sZalohaObrazku Tri"));
    EXPECT_TRUE(statuses.contains("sZalohaObrazku Kniha"));

    // This option covers the templates too: both Settings and Report are gone from the second
    // archive.
    options.includeSettings = false;
    backup::makeBackup(catalogue, options, archiver, progress);
    EXPECT_EQ(archiveFiles(p("Backup/backup.bck")),
              (QStringList{"Picture/filmy_1.jpg", "Picture/filmy_1b.png", "Picture/kniha.jpg", "Picture/shared.jpg",
                           "filmy.mdb"}));
}

// Picture is a single folder, so three files called x.jpg need different names there. C also owns
// a real x_2.jpg, which a simple numbering of duplicates would run into.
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
    // workDir ends with a slash, which lets names be joined to it directly.
    QStringList names = filesBelow(pkg.workDir + "Picture");
    EXPECT_EQ(names.size(), 4);
    exec(p("Data/domov.mdb"), "VACUUM");   // an empty file to replace
    // The target is given as catalogue, picture folder and current covers. The empty list means
    // there are no newer covers to remove.
    backup::installBackup(pkg, {p("Data/domov.mdb"), p("Obrazky/"), {}}, progress);
    // Covers are compared by following the record to its file, so the test does not depend on the
    // names chosen for the duplicates.
    QMap<QString, QByteArray> shown;
    for (int id = 1; id <= 3; ++id)
        shown[QString::number(id)] = get(value(p("Data/domov.mdb"), QStringLiteral("SELECT Obal_umisteni FROM Seznam WHERE Id_radku = %1").arg(id)));
    EXPECT_EQ(shown["1"], QByteArray("from A"));
    EXPECT_EQ(shown["2"], QByteArray("from B"));
    EXPECT_EQ(shown["3"], QByteArray("from C"));
    EXPECT_EQ(get(value(p("Data/domov.mdb"), "SELECT Obal2_umisteni FROM Seznam WHERE Id_radku = 3")), QByteArray("C's own x_2"));
}

// The catalogue is restored under another name, so the old name at the start of a cover's name is
// replaced: filmy_12.jpg becomes domov_12.jpg.
TEST_F(BackupEngine, RestoreIntoANewCatalogueRenamesCoversOnDiskAndInTheRecords)
{
    put(p("Pictures/filmy_12.jpg"), "twelve");
    addFilm(12, "Dvanact", p("Pictures/filmy_12.jpg"));
    // This cover has no file in the backup. Its record must still get the new folder and prefix,
    // so the file name has to be split off a path with backslashes.
    exec(catalogue, "INSERT INTO SeznamKnih (Id_radku, Nazev_knihy, Obal_umisteni) VALUES (3, 'K', 'C:\\Data\\Pictures\\filmy_3k.jpg')");
    backup::makeBackup(catalogue, options, archiver, progress);

    const QString target = p("Novy/domov.mdb");
    // Only the catalogue's own folder is made here; the picture folder under it is left for the
    // restore to create.
    QDir().mkpath(p("Novy"));
    makeCatalogue(target);
    const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);
    // The old name is the catalogue's file name without its extension, the part that is replaced
    // at the start of cover names.
    EXPECT_EQ(pkg.oldName, "filmy");
    backup::installBackup(pkg, {target, p("Novy/Obrazky/"), {}}, progress);

    EXPECT_EQ(get(p("Novy/Obrazky/domov_12.jpg")), QByteArray("twelve"));
    EXPECT_EQ(value(target, "SELECT Obal_umisteni FROM Seznam WHERE Id_radku = 12"), p("Novy/Obrazky/domov_12.jpg"));
    EXPECT_EQ(value(target, "SELECT Obal_umisteni FROM SeznamKnih WHERE Id_radku = 3"), p("Novy/Obrazky/domov_3k.jpg"));
    // makeCatalogue() stored another folder in both catalogues, so this value has to come from the
    // restore.
    EXPECT_EQ(value(target, "SELECT Ulozeni_obrazku FROM Nastaveni_DB"), p("Novy/Obrazky/"));
    EXPECT_EQ(value(target, "SELECT Nazev_filmu FROM Seznam"), "Dvanact");
    EXPECT_TRUE(statuses.contains("sObnovaObrazku filmy_12.jpg"));
    // The original and its cover are untouched.
    EXPECT_EQ(value(catalogue, "SELECT Obal_umisteni FROM Seznam"), p("Pictures/filmy_12.jpg"));
    EXPECT_EQ(get(p("Pictures/filmy_12.jpg")), QByteArray("twelve"));
}

// A cover used by the current catalogue but unknown to the backup is removed if it lies in the
// picture folder. One that lies elsewhere belongs to the user and stays.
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
    // The list is read before the restore because the replaced catalogue no longer knows film 2.
    // It holds three paths: one of film 1 and two of film 2; the empty columns add none.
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

// Each archive is bad in a different way: cut short, a corrupt database, a file of another
// database format, no catalogue at all, or no file. All have to be refused while unpacking, before
// any target is involved.
TEST_F(BackupEngine, BadArchivesAreRefusedBeforeAnythingIsTouched)
{
    addFilm(1, "Jedna", QString());
    backup::makeBackup(catalogue, options, archiver, progress);
    const QByteArray good = get(p("Backup/backup.bck"));

    QByteArray damagedDb = get(catalogue);
    // Starting at byte 2048 leaves the SQLite header alone, so the file still looks like a
    // database and its damage shows only when the pages are checked.
    for (int i = 2048; i < damagedDb.size(); i += 5)
        damagedDb[i] = char(0x5A);
    // The length is given because the text begins with a zero byte, at which a plain C string
    // would end: 4 bytes, 15 letters and spaces, and a closing zero make 20.
    QByteArray jet = QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2000, '\0');
    put(p("bad/filmy.mdb"), damagedDb);
    TJvZlibMultiple().ZabalitSlozku(p("bad"), true, p("damageddb.bck"));
    // The folder is emptied between archives so that each one carries its own fault and nothing
    // else.
    QDir(p("bad")).removeRecursively();
    put(p("bad/filmy.mdb"), jet);
    TJvZlibMultiple().ZabalitSlozku(p("bad"), true, p("jet.bck"));
    QDir(p("bad")).removeRecursively();
    put(p("bad/Picture/a.jpg"), "no catalogue");
    TJvZlibMultiple().ZabalitSlozku(p("bad"), true, p("nocatalogue.bck"));
    put(p("truncated.bck"), good.left(good.size() - 10));

    for (const char *name : {"truncated.bck", "damageddb.bck", "jet.bck", "nocatalogue.bck", "missing.bck"}) {
        bool refused = false;
        // Either exception type counts as a refusal, since the fault may be found by the archive
        // reader or by the checks on the catalogue. Any other exception fails the test.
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

// Restored settings and templates land in the user's folder, including templates that were shipped
// with the program. The program's folder is not written to.
TEST_F(BackupEngine, SettingsGoToTheUsersFoldersOnly)
{
    put(p("config/Settings.ini"), "[SETTINGS]\nJazyk=english.ini\nDatabaze=/old.mdb\n");
    put(p("program/Report/list.fr3"), "shipped");
    put(p("program/Report/Cover/c.fr3"), "shipped cover");
    put(p("program/Report/book/Cover/b.fr3"), "shipped book cover");
    // This template exists in both folders with different contents; the user's version is the one
    // packed, and the one that must come back.
    put(p("config/Report/movie/films.fr3"), "the user's changed film list");
    put(p("program/Report/movie/films.fr3"), "shipped film list");
    backup::makeBackup(catalogue, options, archiver, progress);
    const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);

    // Another machine: other settings, a private key that must survive, an empty user folder.
    QDir(p("config")).removeRecursively();
    put(p("config/Settings.ini"), "[SETTINGS]\nJazyk=czech.ini\n");
    put(p("config/SmtpPassword.key"), "my key");
    // Places a key in the unpacked package, where a backup would not have put one. The restore
    // must pass over it and keep the key already in the user's folder.
    put(pkg.workDir + "Settings/SmtpPassword.key", "planted key");
    put(p("program/Report/list.fr3"), "program folder copy");

    backup::installSettings(pkg, p("config"), p("config"), p("Data/restored.mdb"), "/covers/universal.png");
    IniFile ini(p("config/Settings.ini"));
    EXPECT_EQ(ini.ReadString("SETTINGS", "Jazyk", ""), "english.ini");
    // The packed settings named /old.mdb; the entry must now name the catalogue passed to
    // installSettings.
    EXPECT_EQ(ini.ReadString("SETTINGS", "Databaze", ""), p("Data/restored.mdb"));
    EXPECT_EQ(ini.ReadString("SETTINGS", "UniverzalniObal", ""), "/covers/universal.png");
    EXPECT_EQ(get(p("config/SmtpPassword.key")), QByteArray("my key"));
    EXPECT_EQ(get(p("config/Report/list.fr3")), QByteArray("shipped"));
    EXPECT_EQ(get(p("config/Report/Cover/c.fr3")), QByteArray("shipped cover"));
    EXPECT_EQ(get(p("program/Report/list.fr3")), QByteArray("program folder copy"));
    EXPECT_EQ(get(p("config/Report/movie/films.fr3")), QByteArray("the user's changed film list"));
    EXPECT_EQ(get(p("config/Report/book/Cover/b.fr3")), QByteArray("shipped book cover"));
}


// Every record's cover path of a catalogue with the bytes of its file.
QMap<QString, QByteArray> coversOf(const QString &file)
{
    // The key is made of table, record and column and leaves out the path, so catalogues whose
    // covers lie in different folders can be compared. QMap sorts by key, which puts the values in
    // a matching order as well.
    QMap<QString, QByteArray> out;
    for (const backup::CoverPath &c : backup::readCoverPaths(file))
        out.insert(QStringLiteral("%1.%2.%3").arg(c.table).arg(c.id).arg(c.column), get(c.path));
    return out;
}

// Cover names with Cyrillic or Japanese letters, a colon or a backslash must survive the round
// trip, into a new catalogue and back into the same one.
TEST_F(BackupEngine, CoversWhoseNamesTheArchiveCannotCarryComeBackIntoTheSameAndANewCatalogue)
{
    // A catalogue with a Cyrillic name and covers named with Cyrillic, ":" and "\".
    const QString cyr = p("Data/Фильмы.mdb");
    makeCatalogue(cyr);
    // addFilm() writes to this member, so it has to be switched before the films are added.
    catalogue = cyr;
    const QStringList names = {"Фильмы_1.jpg", "a:b.jpg", "c\\d.jpg", "日本.png", "plain.jpg"};
    for (int i = 0; i < names.size(); ++i) {
        // Every cover has different contents, so two covers swapped on the way back would be
        // noticed.
        put(p("Pictures/") + names[i], "cover " + QByteArray::number(i));
        addFilm(i + 1, "Film " + QString::number(i), p("Pictures/") + names[i]);
    }
    const QMap<QString, QByteArray> before = coversOf(cyr);
    ASSERT_EQ(before.size(), names.size());
    const QByteArray catalogueBytes = get(cyr);
    backup::makeBackup(cyr, options, archiver, progress);
    // The user's own files are as they were.
    EXPECT_EQ(get(cyr), catalogueBytes);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(get(p("Pictures/") + names[i]), "cover " + QByteArray::number(i));

    // Into a new catalogue: every record finds its cover.
    {
        const QString target = p("Novy/domov.mdb");
        QDir().mkpath(p("Novy"));
        makeCatalogue(target);
        const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);
        backup::installBackup(pkg, {target, p("Novy/Obrazky/"), {}}, progress);
        const QMap<QString, QByteArray> after = coversOf(target);
        // The paths differ between the two catalogues, so contents and record keys are compared
        // instead.
        EXPECT_EQ(after.values(), before.values());
        EXPECT_EQ(after.keys(), before.keys());
    }
    // Into the same catalogue (its covers given as current ones): nothing is lost.
    {
        // Each current cover is also in the backup. Removing newer covers must therefore not take
        // one whose name had to be changed for the archive.
        QStringList current;
        for (const backup::CoverPath &c : backup::readCoverPaths(cyr))
            current << c.path;
        const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);
        backup::installBackup(pkg, {cyr, p("Pictures/"), current}, progress);
        const QMap<QString, QByteArray> after = coversOf(cyr);
        EXPECT_EQ(after, before);
        for (const QString &path : QDir(p("Pictures")).entryList(QDir::Files))
            EXPECT_FALSE(path.startsWith('.')) << path.toStdString();
    }
}

// A cover that cannot be read is skipped and its path goes into the list given as the last
// argument, while the readable cover and the catalogue are packed as usual.
TEST_F(BackupEngine, UnreadableCoversAreLeftOutAndNamedAndTheBackupCompletes)
{
    put(p("Pictures/good.jpg"), "good");
    addFilm(1, "Dobry", p("Pictures/good.jpg"));
    // A file whose every read fails (as root, permissions alone do not stop reading).
    addFilm(2, "Spatny", "/proc/self/mem");
    QString locked;
    // Root reads files whatever their permissions, so the locked cover can be tried only by an
    // ordinary user; the expected list grows in step.
    if (::getuid() != 0) {
        locked = p("Pictures/locked.jpg");
        put(locked, "secret");
        QFile::setPermissions(locked, QFileDevice::Permissions());
        addFilm(3, "Zamceny", locked);
    }
    QStringList leftOut;
    backup::makeBackup(catalogue, options, archiver, progress, &leftOut);
    QStringList expected{"/proc/self/mem"};
    if (!locked.isEmpty())
        expected << locked;
    EXPECT_EQ(leftOut, expected);
    EXPECT_EQ(archiveFiles(p("Backup/backup.bck")), (QStringList{"Picture/good.jpg", "filmy.mdb"}));
}

TEST_F(BackupEngine, EverySettingsFileButThePasswordKeyIsPackedAndRestoredWhateverItsPermissions)
{
    // Files made under this mask are closed to group and others. The mask belongs to the whole
    // process, so the old one is set again as soon as the three files exist.
    const mode_t old = ::umask(077);
    put(p("config/Settings.ini"), "[SETTINGS]\nJazyk=english.ini\n");
    put(p("config/Filtry.ini"), "filters");
    put(p("config/SmtpPassword.key"), "key");
    ::umask(old);
    // Confirms that the mask took effect; otherwise the test would pass without having tried
    // private files.
    ASSERT_FALSE(QFileInfo(p("config/Settings.ini")).permissions() & QFileDevice::ReadOther);
    backup::makeBackup(catalogue, options, archiver, progress);
    EXPECT_EQ(archiveFiles(p("Backup/backup.bck")), (QStringList{"Settings/Filtry.ini", "Settings/Settings.ini", "filmy.mdb"}));

    // Restored over private files of the same names; the key stays.
    put(p("config/Settings.ini"), "[SETTINGS]\nJazyk=czech.ini\n");
    QFile::setPermissions(p("config/Settings.ini"), QFile::ReadOwner | QFile::WriteOwner);
    // The key differs from the one present during the backup, so a restored or overwritten key
    // would be noticed.
    put(p("config/SmtpPassword.key"), "my key");
    const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);
    backup::installSettings(pkg, p("config"), p("config"), p("Data/x.mdb"), QString());
    EXPECT_EQ(IniFile(p("config/Settings.ini")).ReadString("SETTINGS", "Jazyk", ""), "english.ini");
    EXPECT_EQ(get(p("config/SmtpPassword.key")), QByteArray("my key"));
}

// A second program with the catalogue open: it holds its lock and writes to it.
const HelperProcess::Register holdAndWrite("hold-and-write", [](const QStringList &args) {
    // Lives as long as the helper runs, so the lock is held until the process ends.
    db::CatalogueLock lock;
    // With any other word as the second argument the lock is not even asked for, which gives a
    // writer that ignores it.
    const bool withLock = args.value(1) == "lock";
    if (withLock && lock.take(args.value(0)) != db::CatalogueLock::Result::Taken) {
        HelperProcess::say("refused");
        return 1;
    }
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(args.value(0)).constData(), &db);
    // Waits up to five seconds for a busy database, so a backup reading at the same time does not
    // make the writer's statements fail at once.
    sqlite3_busy_timeout(db, 5000);
    // Said once the lock is held and the database opened, so a test that has read this line can
    // count on both.
    HelperProcess::say("ready");
    // Ten rows per transaction, each with a big blob, until killed.
    for (int n = 0;; ++n) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < 10; ++i)
            sqlite3_exec(db, "INSERT INTO Seznam (Nazev_filmu, Obal) VALUES ('w', randomblob(2000))", nullptr, nullptr, nullptr);
        // Every third transaction also deletes ten rows, so each commit leaves a multiple of ten:
        // a single one that adds and deletes leaves the count unchanged, the others raise it by
        // ten.
        if (n % 3 == 0)
            sqlite3_exec(db, "DELETE FROM Seznam WHERE Id_radku IN (SELECT Id_radku FROM Seznam ORDER BY random() LIMIT 10)",
                         nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
});

// The lock of another program stops the backup before the folder changes, and the message gives
// that program's process number so the user can find it.
TEST_F(BackupEngine, ACatalogueAnotherProgramHoldsIsNotBackedUp)
{
    put(p("Backup/backup.bck"), "previous");
    HelperProcess::Running other("hold-and-write", {catalogue, "lock"});
    ASSERT_EQ(other.firstLine(), "ready");
    try {
        backup::makeBackup(catalogue, options, archiver, progress);
        // Reached if no exception was thrown, which would otherwise let the test pass without a
        // refusal.
        ADD_FAILURE() << "a catalogue held by another program was backed up";
    } catch (const backup::BackupError &e) {
        EXPECT_TRUE(e.message().startsWith(ZpravyDatabaze::OtevrenaJinde())) << e.what();
        EXPECT_TRUE(e.message().contains(QString::number(other.pid()))) << e.what();
    }
    EXPECT_EQ(filesBelow(p("Backup")), QStringList{"backup.bck"});
    EXPECT_EQ(get(p("Backup/backup.bck")), QByteArray("previous"));
}

// Here the lock gives no protection, so the copy itself has to be a consistent state of the
// database while rows are being added and deleted.
TEST_F(BackupEngine, BackupsMadeWhileAnotherWriterIgnoresTheLockAreWhole)
{
    HelperProcess::Running other("hold-and-write", {catalogue, "nolock"});
    ASSERT_EQ(other.firstLine(), "ready");
    // Repeated because each backup meets the writer at a different moment. Earlier archives are
    // numbered, and backup.bck is always the one just made.
    for (int run = 0; run < 5; ++run) {
        options.deleteOlder = false;
        backup::makeBackup(catalogue, options, archiver, progress);
        const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);
        // An empty string means that the check found no problem in the catalogue.
        EXPECT_EQ(db::catalogueProblems(pkg.catalogue), QString()) << run;
        // Whole transactions only: ten rows each, less the deletions of ten.
        EXPECT_EQ(value(pkg.catalogue, "SELECT count(*) % 10 FROM Seznam"), "0") << run;
    }
}

// A program that has the target open refuses the restore before anything changes.
TEST_F(BackupEngine, ARestoreRefusedBecauseTheTargetIsOpenChangesNothing)
{
    const auto cover = [this](int i) { return p("Pictures/filmy_%1.jpg").arg(i); };
    for (int i = 1; i <= 20; ++i) {
        // The backup holds "old" and the disk will hold "current", so a single cover written
        // before the refusal would be seen.
        put(cover(i), "old");
        addFilm(i, "F", cover(i));
    }
    backup::makeBackup(catalogue, options, archiver, progress);
    for (int i = 1; i <= 20; ++i)
        put(cover(i), "current");
    const QStringList pictures = filesBelow(p("Pictures"));
    // Unpacked before the other program starts, so the refusal tested below belongs to
    // installBackup alone.
    const backup::RestorePackage pkg = backup::unpackBackup(p("Backup/backup.bck"), p("work"), archiver, progress);

    // The other program reached the file by another spelling of its path.
    HelperProcess::Running holder("hold-catalogue-only", {p("Data/../Data/./filmy.mdb")});
    ASSERT_EQ(holder.firstLine(), "ready");
    const QByteArray catalogueBytes = get(catalogue);
    try {
        backup::installBackup(pkg, {catalogue, p("Pictures/"), {}}, progress);
        ADD_FAILURE() << "restored over a catalogue open in another program";
    } catch (const backup::BackupError &e) {
        EXPECT_TRUE(e.message().startsWith(ZpravyDatabaze::OtevrenaJinde())) << e.what();
    }
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(get(cover(i)), QByteArray("current"));
    EXPECT_EQ(filesBelow(p("Pictures")), pictures);
    EXPECT_EQ(get(catalogue), catalogueBytes);
    // Besides the catalogue there may be just the lock file filmy.ldb; a temporary file of the
    // restore would break the list.
    EXPECT_EQ(filesBelow(p("Data")), (QStringList{"filmy.ldb", "filmy.mdb"}));
}

// Takes the lock without opening the database, then waits. It answers "refused" if the lock is not
// free, so the test fails at its first check.
const HelperProcess::Register holdOnly("hold-catalogue-only", [](const QStringList &args) {
    db::CatalogueLock lock;
    HelperProcess::say(lock.take(args.value(0)) == db::CatalogueLock::Result::Taken ? "ready" : "refused");
    HelperProcess::waitForEnd();
    return 0;
});

} // namespace

namespace {

// Restores an archive over a catalogue, slowly enough to be killed anywhere in it.
const HelperProcess::Register restoreSlowly("restore-slowly", [](const QStringList &args) {
    // The arguments are archive, work folder, target catalogue and picture folder; whatever
    // follows is the list of current covers.
    TJvZlibMultiple archiver;
    backup::Progress slow;
    // One millisecond of sleep in each progress call stretches the restore, so that a kill at a
    // random moment can fall between its steps.
    slow.status = [](const QString &, const QString &) { QThread::usleep(1000); };
    slow.bar = [](int, int) { QThread::usleep(1000); };
    // Said before unpacking begins, so the time measured from this line leaves out the start of
    // the process.
    HelperProcess::say("ready");
    const backup::RestorePackage pkg = backup::unpackBackup(args.value(0), args.value(1), archiver, slow);
    backup::installBackup(pkg, {args.value(2), args.value(3), args.mid(4)}, slow);
    return 0;
});

} // namespace

// kill -9 anywhere in a restore, then the next start: the old catalogue with its
// covers or the new one with its covers, never a mix.
TEST_F(BackupEngine, ARestoreKilledAnywhereLeavesTheOldSetOrTheNewOne)
{
    // Forty covers are in both sets, and number 41 is in the old set alone. Its presence or
    // absence helps to tell a finished restore from an undone one.
    constexpr int Covers = 40, Trials = 50;
    const auto cover = [this](int i) { return p("Pictures/filmy_%1.jpg").arg(i); };
    for (int i = 1; i <= Covers; ++i) {
        // Titles and cover contents carry the same mark, new for the backup and old for the
        // current set, so a mix of both can be detected.
        put(cover(i), "new-" + QByteArray::number(i));
        addFilm(i, "new", cover(i));
    }
    backup::makeBackup(catalogue, options, archiver, progress);
    // The current set: other titles and covers, and one more film whose cover the backup lacks.
    exec(catalogue, "UPDATE Seznam SET Nazev_filmu = 'old'");
    addFilm(Covers + 1, "old", cover(Covers + 1));
    for (int i = 1; i <= Covers + 1; ++i)
        put(cover(i), "old-" + QByteArray::number(i));
    QStringList current;
    for (int i = 1; i <= Covers + 1; ++i)
        current << cover(i);
    // Each trial starts from these bytes, since the trial before may have replaced the catalogue.
    put(p("saved.mdb"), get(catalogue));
    const QStringList args = QStringList{p("Backup/backup.bck"), p("work"), catalogue, p("Pictures/")} + current;

    // One undisturbed run gives the length of the window, from the moment the kills count from:
    // the helper's start-up, long under load, would put most kills after the end.
    qint64 length = 0;
    {
        HelperProcess::Running whole("restore-slowly", args);
        ASSERT_EQ(whole.firstLine(), "ready");
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(whole.finish(), 0);
        // At least 1, so that the random delay drawn below has a range to choose from.
        length = std::max<qint64>(1, clock.elapsed());
    }
    // Smallest and largest title are both "new", which means all titles are; this shows that the
    // undisturbed restore works before any is interrupted.
    EXPECT_EQ(value(catalogue, "SELECT min(Nazev_filmu) || max(Nazev_filmu) FROM Seznam"), "newnew");

    int mixed = 0, replayed = 0, oldSets = 0, newSets = 0;
    for (int trial = 0; trial < Trials; ++trial) {
        QFile::remove(catalogue);
        put(catalogue, get(p("saved.mdb")));
        for (int i = 1; i <= Covers + 1; ++i)
            put(cover(i), "old-" + QByteArray::number(i));
        {
            HelperProcess::Running victim("restore-slowly", args);
            ASSERT_EQ(victim.firstLine(), "ready");
            // A delay from 0 up to just below the measured length spreads the kills over unpacking
            // and installing.
            QThread::msleep(QRandomGenerator::global()->bounded(quint32(length)));
            ::kill(pid_t(victim.pid()), SIGKILL);
            // The process must be gone before the recovery starts, or it might still hold the
            // catalogue.
            victim.process().waitForFinished();
        }
        // The next start.
        if (backup::recoverInterruptedRestore(catalogue))
            ++replayed;
        // Gives old|old or new|new for a uniform catalogue and new|old for a mixed one. An
        // unreadable file gives <error>, which counts as not whole.
        const QString set = value(catalogue, "SELECT min(Nazev_filmu) || '|' || max(Nazev_filmu) FROM Seznam");
        bool whole = set == "old|old" || set == "new|new";
        const QByteArray prefix = set == "new|new" ? "new-" : "old-";
        // The catalogue decides which contents all forty covers must have; the first cover that
        // differs ends the loop.
        for (int i = 1; i <= Covers && whole; ++i)
            whole = get(cover(i)) == prefix + QByteArray::number(i);
        // Cover 41 has to agree with the catalogue as well: gone with the new set, present with
        // its old contents otherwise.
        if (whole)
            whole = set == "new|new" ? !QFileInfo::exists(cover(Covers + 1))
                                     : get(cover(Covers + 1)) == "old-" + QByteArray::number(Covers + 1);
        // Nothing of the restore is left behind either.
        for (const QString &dir : {p("Data"), p("Pictures")})
            for (const QString &name : QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                if (name.startsWith(".tabulon-restore") || name.endsWith(".restore"))
                    whole = false;
        if (!whole)
            ++mixed;
        (set == "new|new" ? newSets : oldSets) += 1;
    }
    std::cout << "restore killed " << Trials << " times: " << oldSets << " old sets, " << newSets << " new sets, "
              << replayed << " journals replayed, " << mixed << " mixed\n";
    EXPECT_EQ(mixed, 0);
    // At least one kill must leave something for the recovery to finish or undo; without that,
    // zero mixed sets would say nothing about the recovery.
    EXPECT_GT(replayed, 0) << "no kill landed inside the swap";
}

// A restore whose work folder cannot be made says why in the user's language, naming the folder.
TEST_F(BackupEngine, AFolderThatCannotBeMadeIsNamedInTheUsersLanguage)
{
    Texty::NacistJazyk(TestEnv::binDir() + QStringLiteral("/Languages/czech.ini"));
    // The backup is made while the folders are still writable, so the failure below belongs to
    // unpacking.
    backup::makeBackup(catalogue, options, archiver, progress);
    QDir().mkpath(p("locked"));
    // Read and execute without write: the folder can be entered, but nothing can be created in it.
    ASSERT_TRUE(QFile::setPermissions(p("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Gives the write right back on every way out, including the skip, so that the temporary
    // folder can be cleaned up.
    const auto unlock = qScopeGuard([&] { QFile::setPermissions(p("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    // Root may write whatever the permissions say, so the test needs that right gone; where this
    // fails it is skipped.
    const OwnerRightsOnly rights;
    if (!rights.ok())
        GTEST_SKIP() << "this root cannot give up its right to write any folder";
    try {
        backup::unpackBackup(p("Backup/backup.bck"), p("locked/work"), archiver, progress);
        ADD_FAILURE() << "a folder was made in a folder the user may not write";
    } catch (const backup::BackupError &e) {
        // The message must name the work folder that was asked for, not the locked one above it.
        EXPECT_EQ(QString::fromUtf8(e.what()).toStdString(), Texty::str(u"sSlozkaJenProCteni").arg(p("locked/work")).toStdString());
    }
}
