/*
 * Drives the backup and repair dialogs through their fields and buttons on a real catalogue in a
 * temporary folder, then checks messages, files on disk and whether the catalogue is open again.
 * Two scripted subclasses replace the steps that would wait for a user or end the program. The
 * fixtures load the Czech texts first, open the catalogue next and fill the dialog last, because
 * the dialog takes its state from the open catalogue. TaskDialogRecorder collects the messages;
 * tests that count them clear the list just before the action they judge. The open catalogue's
 * path and the program folders are global, so a test reads the outcome there.
 */
#include "common/CatalogueFixture.h"
#include "common/TaskDialogRecorder.h"
#include "database/ArchivSlozky.h"
#include "database/Databaze.h"
#include "database/uDM.h"
#include "databasewindows/uRenovix.h"
#include "databasewindows/uZalohaDatabaze.h"
#include "mainwindow/ProgramValues.h"
#include "platform/DateHelper.h"
#include "platform/IniFile.h"
#include "platform/TaskDialog.h"
#include "platform/db/Compaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "texts/Texty.h"
#include "widgets/TaskBox.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "common/TestFiles.h"

namespace {

using TestFiles::filesBelow;
using TestFiles::get;
using TestFiles::put;
using TestFiles::textOf;

// Answers for the user where the dialog would open a picker or another dialog, and counts restarts
// instead of ending the test program. The folder picker returns an empty string, so tests type a
// backup folder straight into the field.
class ScriptedBackupDialog : public TFormZalohaDatabaze {
public:
    // Left unset, createNewCatalogue() returns with the open catalogue unchanged, which is how a
    // cancelled dialog looks to the caller.
    std::function<void()> newCatalogue;   // what the new catalogue dialog does
    // Read when the picker button is pressed; an empty string is what a cancelled picker gives.
    QString file;                         // what the file picker returns
    int restarts = 0;

protected:
    QString chooseFolder(const QString &) override { return {}; }
    QString chooseBackupFile(const QString &) override { return file; }
    void createNewCatalogue() override
    {
        if (newCatalogue)
            newCatalogue();
    }
    void restartProgram() override { ++restarts; }
};

// Gives each test an open catalogue whose film 1 has a cover file on disk, a settings file, an
// existing backup folder and an activated dialog.
class BackupDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The texts come first because backupFolder() takes its last folder name from them; asked
        // earlier, it would build another path.
        Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
        // The folders are set here and then pointed into the temporary folder, so the assignments
        // below have to come after this call.
        Program::NastavitSlozky();
        // The trailing slash is part of the value: paths are built by plain joining, such as
        // KorenDat + "Settings.ini".
        Program::AdresarDat = f.dir.filePath("Data") + '/';
        Program::KorenDat = f.dir.filePath("config") + '/';
        Program::SouborNastaveni = Program::KorenDat + "Settings.ini";
        // The dialog reports a folder that does not exist, so the folder is made before the dialog
        // is filled.
        QDir().mkpath(backupFolder());
        put(Program::SouborNastaveni, "[SETTINGS]\nJazyk=czech.ini\n");
        // Film 1 keeps its cover in a file named by the cover rule.
        cover = f.picturesDir + "Filmy_1_1.jpg";
        put(cover, "cover of film 1");
        // The row is changed through a separate connection before f.open(), so the query the
        // program opens already sees the cover path. Tests that change rows later call Requery()
        // where the open query has to notice.
        CatalogueFixture::exec(f.path, {"UPDATE Seznam SET Obal_umisteni = '" + cover + "' WHERE Id_radku = 1"});
        f.open();
        dialog.Preloz();
        // Activation sets the fields and the enabled buttons from the catalogue open at that
        // moment, hence after f.open(). Tests call it again when that state has changed.
        dialog.FormActivate();
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    QString backupFolder() const { return Program::AdresarDat + Texty::str(u"sVychoziAdresarZaloha") + '/'; }

    // Members are destroyed in reverse order, so the dialog goes first, while the recorder and the
    // catalogue it uses still exist.
    CatalogueFixture f;
    TaskDialogRecorder messages;
    ScriptedBackupDialog dialog;
    QString cover;
};

// Follows one whole backup: the catalogue ends up open again under the same path, the date is in
// the window and in the file, and the unpacked archive holds catalogue, cover and settings.
TEST_F(BackupDialog, BackupWritesTheArchiveReopensTheCatalogueAndRecordsTheDate)
{
    EXPECT_EQ(dialog.EditAdresarZalohaDatabaze->text(), backupFolder());
    EXPECT_TRUE(dialog.ButtonZalohaDatabaze->isEnabled());
    click(dialog.ButtonZalohaDatabaze);

    EXPECT_TRUE(messages.has(u"sZalohaBylaDokoncena")) << messages.texts().join('|').toStdString();
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
    EXPECT_EQ(f.window.posledniZaloha, DateHelper::formatDate(QDate::currentDate()));
    EXPECT_FALSE(f.window.posledniZalohaCervene);
    // A midnight date reads back as the date alone.
    EXPECT_EQ(textOf(f.path, "SELECT Posledni_zaloha FROM Nastaveni_DB"), DateHelper::formatDate(QDate::currentDate()));

    QTemporaryDir out;
    TJvZlibMultiple().RozbalitArchiv(backupFolder() + "backup.bck", out.path(), true, true);
    const QStringList files = filesBelow(out.path());
    EXPECT_TRUE(files.contains("Filmy.mdb"));
    EXPECT_TRUE(files.contains("Picture/Filmy_1_1.jpg"));
    EXPECT_TRUE(files.contains("Settings/Settings.ini"));
    // Counting rows in the unpacked copy shows that it is a readable database with its contents,
    // not just a file of the right name.
    EXPECT_EQ(textOf(out.path() + "/Filmy.mdb", "SELECT count(*) FROM Seznam"), QString::number(CatalogueFixture::Films));

    // A second backup numbers the first.
    click(dialog.ButtonZalohaDatabaze);
    // The folder held no numbered backup, so the highest number was 0 and the earlier backup.bck
    // becomes backup_1.bck.
    EXPECT_TRUE(QFileInfo::exists(backupFolder() + "backup_1.bck"));
}

// An unreadable cover does not stop the backup: the archive is written, the catalogue is reopened,
// and the user is told which file was left out.
TEST_F(BackupDialog, CoversThatCannotBeReadAreNamedAfterTheBackup)
{
    // The catalogue is closed for the change from outside and then loaded again by the program's
    // own function, with the global path set beforehand because that is what the call is given.
    f.close();
    // A file every read of which fails, whoever runs the test.
    CatalogueFixture::exec(f.path, {"UPDATE Seznam SET Obal2_umisteni = '/proc/self/mem' WHERE Id_radku = 1"});
    Databaze::CestaDatabaze = f.path;
    NacistDatabazi(Databaze::CestaDatabaze);
    messages.seen.clear();
    click(dialog.ButtonZalohaDatabaze);
    // Exactly one box: the warning about left out covers takes the place of the plain completion
    // message and does not follow it.
    ASSERT_EQ(messages.seen.size(), 1) << messages.texts().join('|').toStdString();
    EXPECT_EQ(messages.seen[0].icon, TaskIcon::Warning);
    EXPECT_TRUE(messages.seen[0].text.startsWith(Texty::str(u"sZalohaVynechaneObaly")));
    EXPECT_TRUE(messages.seen[0].text.contains("/proc/self/mem"));
    EXPECT_TRUE(filesBelow(backupFolder()).contains("backup.bck"));
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
}

// After closing, the dialog is activated again to recompute its state. The box for restoring into
// the open catalogue has to be unchecked as well as disabled, or the dialog would keep a choice
// the user could no longer change.
TEST_F(BackupDialog, NoCatalogueOpenLeavesOnlyARestoreIntoANewCatalogue)
{
    f.close();
    dialog.FormActivate();
    EXPECT_FALSE(dialog.ButtonZalohaDatabaze->isEnabled());
    EXPECT_FALSE(dialog.EditAdresarZalohaDatabaze->isEnabled());
    EXPECT_FALSE(dialog.CheckBoxObnovitDoStavajiciDatabaze->isEnabled());
    EXPECT_FALSE(dialog.CheckBoxObnovitDoStavajiciDatabaze->isChecked());
}

TEST_F(BackupDialog, MissingFolderIsReportedBeforeAnythingIsTouched)
{
    messages.seen.clear();
    // Setting the text is enough to bring up the first message, before any click; the button then
    // checks the folder again and reports it with a different text.
    dialog.EditAdresarZalohaDatabaze->setText(f.dir.filePath("nowhere") + '/');
    EXPECT_TRUE(messages.has(u"sNeplatnyNazevAdresare"));
    click(dialog.ButtonZalohaDatabaze);
    EXPECT_TRUE(messages.has(u"sNeplatnyAdresar"));
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
}

TEST_F(BackupDialog, FailedBackupKeepsOlderBackupsAndReopensTheCatalogue)
{
    // These bytes are no archive, so finding them unchanged under the same name later proves that
    // the older backup was neither renamed nor rewritten.
    put(backupFolder() + "backup.bck", "previous");
    // The hook runs while the archive is being written, so the failure comes after the catalogue
    // was prepared for the backup and tests the way back from there.
    dialog.JvZlibMultiple1->OnCompressingFile = [](QObject *, const QString &) {
        throw ArchiveError(ArchiveError::Kind::Open, "disk trouble");
    };
    click(dialog.ButtonZalohaDatabaze);
    // The program's own words first, the engine's cause on the second line.
    ASSERT_EQ(messages.seen.size(), 1);
    EXPECT_EQ(messages.seen[0].text.split('\n').value(0), Texty::str(u"sZalohaSeNezdarila"));
    EXPECT_EQ(messages.seen[0].text.count('\n'), 1);
    EXPECT_TRUE(messages.seen[0].text.contains("disk trouble"));
    // The exact list also rules out a numbered copy of the old backup or a partial new archive.
    EXPECT_EQ(filesBelow(backupFolder()), QStringList{"backup.bck"});
    EXPECT_EQ(get(backupFolder() + "backup.bck"), QByteArray("previous"));
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
    // The date must stay empty, since a failed backup must not count as the last one.
    EXPECT_TRUE(textOf(f.path, "SELECT Posledni_zaloha FROM Nastaveni_DB").isEmpty());
}

// Restores a backup into a catalogue made during the restore. The cover Filmy_1_1.jpg has to
// arrive as domov_1_1.jpg, on disk and in its record, while the first catalogue and its cover stay
// as they were.
TEST_F(BackupDialog, RestoreIntoANewCatalogueRenamesCoversAndKeepsThePreviousOneIntact)
{
    dialog.CheckBoxZahrnoutNastaveniProgramu->setChecked(false);
    click(dialog.ButtonZalohaDatabaze);
    ASSERT_TRUE(QFileInfo::exists(backupFolder() + "backup.bck"));

    const QString newFolder = f.dir.filePath("Domov") + '/';
    const QString newPictures = newFolder + "Obrazky/";
    const QString domov = newFolder + "domov.mdb";
    // Plays the new catalogue dialog: makes the file, closes the open catalogue and opens the new
    // one. The restore then finds its target in the global path, as it would after the real
    // dialog.
    dialog.newCatalogue = [&] {
        QDir().mkpath(newPictures);
        // VytvoritDatabazi() runs while the global names the new picture folder. The old value is
        // put back before the old catalogue is closed, so that one is closed with its own folder
        // in place.
        const QString keep = Databaze::AdresarObrazku;
        Databaze::AdresarObrazku = newPictures;
        // A failed ASSERT in a lambda returns from the lambda alone; the restore goes on with the
        // old catalogue still open, and the checks further down fail too.
        ASSERT_TRUE(VytvoritDatabazi(domov));
        Databaze::AdresarObrazku = keep;
        UzavritDatabazi(Databaze::CestaDatabaze, false, true, true);
        Databaze::CestaDatabaze = domov;
        NacistDatabazi(Databaze::CestaDatabaze);
    };
    dialog.CheckBoxObnovitDoStavajiciDatabaze->setChecked(false);
    // Without the settings the restore ends with the plain completion message and no restart, so
    // the new catalogue stays open for the checks.
    dialog.CheckBoxZahrnoutNastaveniProgramuObnova->setChecked(false);
    dialog.file = backupFolder() + "backup.bck";
    dialog.EditObnovitDatabaziSubEditButton0Click();
    messages.seen.clear();
    click(dialog.ButtonObnovaDatabaze);

    EXPECT_TRUE(messages.has(u"sObnovaBylaDokoncena")) << messages.texts().join('|').toStdString();
    EXPECT_EQ(Databaze::CestaDatabaze, domov);
    // The lambda put the old folder back, so this value was set by loading the new catalogue or by
    // the restore itself.
    EXPECT_EQ(Databaze::AdresarObrazku, newPictures);
    EXPECT_EQ(f.dm().ADOQueryDatabaze.RecordCount(), CatalogueFixture::Films);
    EXPECT_EQ(get(newPictures + "domov_1_1.jpg"), QByteArray("cover of film 1"));
    EXPECT_EQ(textOf(domov, "SELECT Obal_umisteni FROM Seznam WHERE Id_radku = 1"), newPictures + "domov_1_1.jpg");
    // The covers stored in the catalogue came along with it.
    EXPECT_EQ(textOf(domov, "SELECT count(*) FROM Seznam WHERE Obal IS NOT NULL"),
              textOf(f.path, "SELECT count(*) FROM Seznam WHERE Obal IS NOT NULL"));
    EXPECT_EQ(get(cover), QByteArray("cover of film 1"));
    EXPECT_EQ(textOf(f.path, "SELECT Obal_umisteni FROM Seznam WHERE Id_radku = 1"), cover);
}

// With newCatalogue unset the open catalogue does not change, and the dialog must take that as a
// cancel and stop without a message.
TEST_F(BackupDialog, CancelledNewCatalogueRestoresNothing)
{
    click(dialog.ButtonZalohaDatabaze);
    const QString before = textOf(f.path, "SELECT count(*) FROM Seznam");
    // One row is deleted after the backup so that the two outcomes differ: a restore would bring
    // the count back to the old number, while a cancel leaves it one lower.
    CatalogueFixture::exec(f.path, {"DELETE FROM Seznam WHERE Id_radku = 3"});
    dialog.CheckBoxObnovitDoStavajiciDatabaze->setChecked(false);
    dialog.EditObnovitDatabazi->setText(backupFolder() + "backup.bck");
    messages.seen.clear();
    click(dialog.ButtonObnovaDatabaze);   // the new catalogue dialog is cancelled
    EXPECT_TRUE(messages.seen.isEmpty());
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    EXPECT_EQ(textOf(f.path, "SELECT count(*) FROM Seznam"), QString::number(before.toInt() - 1));
}

// A failed restore must not have begun to replace anything. The cover added after the backup is
// the sensitive part, because a successful restore into this catalogue would remove it.
TEST_F(BackupDialog, DamagedArchiveLeavesTheOpenCatalogueAndItsCoversAlone)
{
    click(dialog.ButtonZalohaDatabaze);
    const QByteArray good = get(backupFolder() + "backup.bck");
    // Half of a good archive begins like a real one, so the damage has to be noticed from what is
    // absent further on.
    put(backupFolder() + "cut.bck", good.left(good.size() / 2));
    put(f.picturesDir + "Filmy_3_1.jpg", "added after the backup");
    CatalogueFixture::exec(f.path, {"UPDATE Seznam SET Obal_umisteni = '" + f.picturesDir + "Filmy_3_1.jpg' WHERE Id_radku = 3"});
    // The rows were changed by another connection, so the open query is run again to see the new
    // cover path.
    f.dm().ADOQueryDatabaze.Requery();

    dialog.EditObnovitDatabazi->setText(backupFolder() + "cut.bck");
    messages.seen.clear();
    click(dialog.ButtonObnovaDatabaze);
    ASSERT_EQ(messages.seen.size(), 1);
    EXPECT_EQ(messages.seen[0].icon, TaskIcon::Error);
    EXPECT_EQ(messages.seen[0].text.split('\n').value(0), Texty::str(u"sObnovaSeNezdarila"));
    // The second line names the archive by its full path, so the user can tell which file is
    // damaged.
    EXPECT_EQ(messages.seen[0].text.split('\n').value(1), Texty::str(u"sArchivPoskozen").arg(backupFolder() + "cut.bck"));
    EXPECT_LE(messages.seen[0].text.count('\n'), 1);
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
    EXPECT_EQ(get(f.picturesDir + "Filmy_3_1.jpg"), QByteArray("added after the backup"));
    EXPECT_EQ(get(cover), QByteArray("cover of film 1"));
    EXPECT_EQ(textOf(f.path, "SELECT Obal_umisteni FROM Seznam WHERE Id_radku = 3"), f.picturesDir + "Filmy_3_1.jpg");

    // The message as the user sees it, for a look by eye (TABULON_SCREENSHOTS=folder).
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (!folder.isEmpty()) {
        std::unique_ptr<QMessageBox> box(TaskBoxes::createBox(&dialog, messages.seen[0]));
        box->show();
        // The event loop runs for a moment so that the box is laid out and painted before it is
        // grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(box->grab().save(folder + "/failed_restore.png"));
    }
}

// Restores over the open catalogue together with the settings. The deleted film, the changed cover
// and the language come back, the cover added later goes, and the program asks to be restarted.
TEST_F(BackupDialog, RestoreIntoTheOpenCatalogueBringsBackRowsAndCoversWithSettingsAndRestarts)
{
    click(dialog.ButtonZalohaDatabaze);
    // After the backup: a film deleted, a cover changed, a film with a new cover.
    CatalogueFixture::exec(f.path, {"DELETE FROM Seznam WHERE Id_radku = 3",
                                    "UPDATE Seznam SET Obal_umisteni = '" + f.picturesDir + "Filmy_2_1.jpg' WHERE Id_radku = 2"});
    put(cover, "changed later");
    put(f.picturesDir + "Filmy_2_1.jpg", "added later");
    {
        // The block writes the changed language to disk and ends this object before the restore
        // replaces the file.
        IniFile ini(Program::SouborNastaveni);
        ini.WriteString("SETTINGS", "Jazyk", "english.ini");
        ini.UpdateFile();
    }
    f.dm().ADOQueryDatabaze.Requery();

    dialog.FormActivate();
    dialog.EditObnovitDatabazi->setText(backupFolder() + "backup.bck");
    messages.seen.clear();
    click(dialog.ButtonObnovaDatabaze);

    EXPECT_TRUE(messages.has(u"sObnovaBylaDokoncenaProgramBudeUkoncen")) << messages.texts().join('|').toStdString();
    EXPECT_EQ(dialog.restarts, 1);
    EXPECT_TRUE(Databaze::CestaDatabaze.isEmpty());   // closed, path forgotten, before the restart
    EXPECT_EQ(textOf(f.path, "SELECT count(*) FROM Seznam"), QString::number(CatalogueFixture::Films));
    EXPECT_EQ(get(cover), QByteArray("cover of film 1"));
    // The backup knows nothing of this cover, but the catalogue being replaced pointed to it
    // inside its picture folder, so it is removed with the rows that used it.
    EXPECT_FALSE(QFileInfo::exists(f.picturesDir + "Filmy_2_1.jpg"));
    IniFile ini(Program::SouborNastaveni);
    EXPECT_EQ(ini.ReadString("SETTINGS", "Jazyk", ""), "czech.ini");
    // The language comes from the backup, but the catalogue path must be that of the restored
    // file, whatever the settings in the archive held.
    EXPECT_EQ(ini.ReadString("SETTINGS", "Databaze", ""), f.path);
    // The work folder the archive was unpacked into must not outlast the restore.
    EXPECT_FALSE(QFileInfo::exists(Program::PracovniSlozka() + "ObnovaDB"));
}

// The date of the last backup is taken from the archive's modification time, not from the row
// inside, which was saved before that backup was finished. A time of 2 March 2026, 14:30, must
// give that day without the hour.
TEST_F(BackupDialog, ARestoredCatalogueNamesTheBackupItCameFromAsItsLast)
{
    click(dialog.ButtonZalohaDatabaze);
    const QString archive = backupFolder() + "backup.bck";
    const QDate made(2026, 3, 2);
    {
        // Setting a file time needs an open file, and ReadWrite keeps the contents where WriteOnly
        // would empty the archive. The block closes the file before the dialog reads it.
        QFile a(archive);
        ASSERT_TRUE(a.open(QIODevice::ReadWrite));
        ASSERT_TRUE(a.setFileTime(QDateTime(made, QTime(14, 30)), QFileDevice::FileModificationTime));
    }
    dialog.FormActivate();
    // Leaving out the settings avoids the restart, so the catalogue is open afterwards and the
    // window's date can be compared too.
    dialog.CheckBoxZahrnoutNastaveniProgramuObnova->setChecked(false);
    dialog.EditObnovitDatabazi->setText(archive);
    messages.seen.clear();
    click(dialog.ButtonObnovaDatabaze);
    EXPECT_TRUE(messages.has(u"sObnovaBylaDokoncena")) << messages.texts().join('|').toStdString();
    EXPECT_EQ(textOf(f.path, "SELECT Posledni_zaloha FROM Nastaveni_DB"), DateHelper::formatDate(made));
    EXPECT_EQ(f.window.posledniZaloha, DateHelper::formatDate(made));
}

// ---------------------------------------------------------------- repair dialog

class ScriptedRepairDialog : public TFormRenovix {
public:
    // Left empty it acts as a cancelled picker, after which the path field must keep its text.
    QString file;

protected:
    QString chooseFile(const QString &) override { return file; }
};

// Opens the catalogue before FormShow(), which fills the path field from it and checks the box for
// the current catalogue.
class RepairDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        Texty::NacistJazyk(Texty::languageFilePath("czech.ini"));
        f.open();
        dialog.Preloz();
        dialog.FormShow();
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    CatalogueFixture f;
    TaskDialogRecorder messages;
    ScriptedRepairDialog dialog;
};

// Unchecking the box empties the path and checking it brings back the open catalogue. A picked
// file replaces the path but leaves the box checked, so the box alone does not tell which file
// will be repaired.
TEST_F(RepairDialog, PathFollowsTheCheckBoxAndThePicker)
{
    EXPECT_TRUE(dialog.CheckBoxOpravitAktualniDatabazi->isChecked());
    EXPECT_EQ(dialog.EditDatabaze->text(), f.path);
    EXPECT_TRUE(dialog.LabelStatus->text().isEmpty());
    QTest::mouseClick(dialog.CheckBoxOpravitAktualniDatabazi, Qt::LeftButton);
    EXPECT_TRUE(dialog.EditDatabaze->text().isEmpty());
    QTest::mouseClick(dialog.CheckBoxOpravitAktualniDatabazi, Qt::LeftButton);
    EXPECT_EQ(dialog.EditDatabaze->text(), f.path);
    dialog.EditDatbazeSubEditButton0Click();   // cancelled
    EXPECT_EQ(dialog.EditDatabaze->text(), f.path);
    dialog.file = "/elsewhere/Jine.mdb";
    dialog.EditDatbazeSubEditButton0Click();
    EXPECT_EQ(dialog.EditDatabaze->text(), "/elsewhere/Jine.mdb");
    EXPECT_TRUE(dialog.CheckBoxOpravitAktualniDatabazi->isChecked());

    // With no path both buttons ask for one, so the same message is expected twice and nothing
    // else.
    dialog.EditDatabaze->clear();
    click(dialog.ButtonOpravit);
    click(dialog.ButtonOpravitIndexy);
    EXPECT_EQ(messages.texts(), (QStringList{Texty::str(u"sZadejteCestu"), Texty::str(u"sZadejteCestu")}));
}

// The record count, one below the full number, shows that the reopened query reads the catalogue
// as it was after the deletion.
TEST_F(RepairDialog, CompactingTheOpenCatalogueClosesAndReopensIt)
{
    CatalogueFixture::exec(f.path, {"DELETE FROM Seznam WHERE Id_radku = 3"});
    click(dialog.ButtonOpravit);
    EXPECT_EQ(messages.texts(), QStringList{Texty::str(u"sOptimalizaceBylaDokoncena")});
    EXPECT_EQ(Databaze::CestaDatabaze, f.path);
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
    EXPECT_EQ(f.dm().ADOQueryDatabaze.RecordCount(), CatalogueFixture::Films - 1);
    EXPECT_TRUE(dialog.LabelStatus->text().isEmpty());
    // Compaction must leave no file under the catalogue's name with an x added, here Filmy.mdbx.
    EXPECT_FALSE(QFileInfo::exists(f.path + "x"));

    messages.seen.clear();
    // The catalogue lacks no index, so the repair reports that it added 0 and still leaves the
    // catalogue open.
    click(dialog.ButtonOpravitIndexy);
    EXPECT_EQ(messages.texts(), QStringList{Texty::str(u"sPocetDoplnenychIndexu") + " 0"});
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
}

TEST_F(RepairDialog, AnotherFileIsRepairedWithoutClosingTheOpenOne)
{
    const QString other = f.dir.filePath("Jine.mdb");
    ASSERT_TRUE(QFile::copy(f.path, other));
    // The box for the current catalogue is still checked here, yet the file named in the field is
    // repaired and the open one stays open.
    dialog.EditDatabaze->setText(other);
    click(dialog.ButtonOpravit);
    EXPECT_EQ(messages.texts(), QStringList{Texty::str(u"sOpraveno")});
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());

    // The open catalogue under another spelling is held by this program: refused, untouched.
    messages.seen.clear();
    const QByteArray before = get(f.path);
    // Gives a path ending in /./Filmy.mdb: different text, same file. Comparing it letter by
    // letter with the open catalogue's path would miss that.
    dialog.EditDatabaze->setText(f.dir.filePath(".") + "/Filmy.mdb");
    click(dialog.ButtonOpravit);
    ASSERT_EQ(messages.seen.size(), 1);
    EXPECT_EQ(messages.seen[0].text.split('\n').value(0), Texty::str(u"sNeopraveno"));
    EXPECT_EQ(messages.seen[0].text.count('\n'), 1) << "the cause on the second line";
    // Comparing all bytes shows that the refusal came before the repair wrote anything.
    EXPECT_EQ(get(f.path), before);
    // The key rebuild of a file that is no catalogue: the program's words, then the cause.
    const QString junk = f.dir.filePath("Nic.mdb");
    put(junk, "this is no catalogue");
    messages.seen.clear();
    dialog.EditDatabaze->setText(junk);
    click(dialog.ButtonOpravitIndexy);
    ASSERT_EQ(messages.seen.size(), 1);
    EXPECT_EQ(messages.seen[0].text.split('\n').value(0), Texty::str(u"sIndexyNelzeVytvorit"));
    EXPECT_EQ(messages.seen[0].text.count('\n'), 1);
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
}

// A catalogue of the Windows program chosen for repair: both repairs say what it is and that
// the program converts it on opening, in the user's words; the file stays as it was.
TEST_F(RepairDialog, AWindowsCatalogueIsNamedAsSuchAndLeftAsItWas)
{
    // Only a file that is one is named so: a real catalogue of the Windows program.
    const QByteArray fixtures = qgetenv("TABULON_JET_FIXTURES");
    // The environment variable names the fixture folder when it is set; otherwise a folder next to
    // the source tree is used.
    const QString kinoWin = (fixtures.isEmpty() ? QStringLiteral(TABULON_SOURCE_DIR "/../shared/fixtures/jet")
                                                : QString::fromLocal8Bit(fixtures))
                            + QStringLiteral("/catalogues/KinoWin.mdb");
    // The test is skipped only when the variable is unset. If it is set and the file is absent,
    // the copy below fails, so a wrongly configured run shows up as a failure.
    if (!QFile::exists(kinoWin) && fixtures.isEmpty())
        GTEST_SKIP() << "no Jet fixtures here";
    const QString jet = f.dir.filePath("Stary.mdb");
    ASSERT_TRUE(QFile::copy(kinoWin, jet));
    const QByteArray bytes = get(jet);
    dialog.EditDatabaze->setText(jet);
    // The sentence is spelled out instead of being looked up by its key, so a changed text is
    // noticed. It matches because SetUp loaded the Czech language file.
    const QString what = QStringLiteral("Tento soubor je katalog verze programu pro Windows. Program ho převede na svůj "
                                        "katalog, když ho otevřete; opravovat ho není třeba.");
    click(dialog.ButtonOpravit);
    click(dialog.ButtonOpravitIndexy);
    EXPECT_EQ(messages.texts(), (QStringList{Texty::str(u"sNeopraveno") + '\n' + what,
                                             Texty::str(u"sIndexyNelzeVytvorit") + '\n' + what}));
    EXPECT_EQ(get(jet), bytes);
    EXPECT_FALSE(QFileInfo::exists(jet + "x"));
    EXPECT_TRUE(f.dm().ADOQueryDatabaze.Active());
}

} // namespace
