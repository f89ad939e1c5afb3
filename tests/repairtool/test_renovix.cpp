/*
 * Drives the repair form with real mouse clicks against a catalogue in a temporary folder, then
 * checks the status label, the message boxes and the file on disk. The fixture builds a new
 * catalogue for each test and answers dialogs through a hook that records their text. One button
 * compacts the file, the other adds missing keys on Id_radku. Results are read back over a
 * separate SQLite connection, while failure cases mostly compare the file byte for byte. Several
 * tests hold the catalogue's lock themselves to play the other program.
 */
#include "platform/TaskDialog.h"
#include "platform/db/Compaction.h"
#include "platform/db/JetSql.h"
#include "repairtool/Unit1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A failed ASSERT leaves just this function: the caller goes on with its next statement, though
// the test is marked as failed.
void run(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err), SQLITE_OK) << err;
}

// Returns the first column of the first row as text. No row gives an empty string, while a
// statement that cannot be prepared or stepped gives "<error>", so a broken query is not mistaken
// for an empty result.
QString scalar(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Read-only, so that a check cannot create a missing file. The result needs no test of its
    // own: after a failed open the prepare fails too and "<error>" comes back.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    db::jet::registerFunctions(db); // text indexes are ordered by the catalogue's own NOCASE
    sqlite3_stmt *st = nullptr;
    QString out = "<error>";
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(st);
        out = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
              : rc == SQLITE_DONE ? QString() : QStringLiteral("<error>");
    }
    // The statement has to go first, because sqlite3_close refuses a connection that still has
    // one. Finalizing a null statement does nothing.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A small catalogue: two tables with their key, two that lost it (one with an
// index of its own), one without Id_radku, one with repeated ids, and a view.
// Seznam holds 400 films with covers, 300 of them deleted.
void makeCatalogue(const QString &path)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // AUTOINCREMENT makes SQLite remember the highest id in sqlite_sequence, which the compaction
    // test reads back.
    run(db, "CREATE TABLE Seznam (Id_radku INTEGER PRIMARY KEY AUTOINCREMENT, Nazev_filmu TEXT(255) COLLATE NOCASE,"
            " Obal OLEOBJECT)");
    run(db, "CREATE TABLE Kontakty (Id_radku INTEGER PRIMARY KEY AUTOINCREMENT, Jmeno TEXT(50) COLLATE NOCASE)");
    // Id_radku is an ordinary column here, with unique values and no key, so this table is one the
    // index rebuild has to mend.
    run(db, "CREATE TABLE Ciselnik_Zanr (Id_radku INTEGER NOT NULL, Zanr TEXT(255) COLLATE NOCASE)");
    run(db, "CREATE INDEX idxZanrId ON Ciselnik_Zanr (Id_radku)");
    // The mixed quoting, the default and the key on another column make the rebuild cope with more
    // than the simplest declaration.
    run(db, "CREATE TABLE \"Ciselnik_Zeme\" (\"Id_radku\" LONG, [Zeme] TEXT(255) COLLATE NOCASE DEFAULT 'CZ', PRIMARY KEY (Zeme))");
    run(db, "CREATE TABLE Pokus (Nazev TEXT(10))");
    run(db, "CREATE TABLE Dvojice (Id_radku INTEGER, X TEXT)");
    run(db, "CREATE VIEW Pohled AS SELECT Nazev_filmu FROM Seznam");
    // One transaction for all the rows; otherwise each of the 400 inserts would be committed
    // separately, which is slow.
    run(db, "BEGIN");
    for (int i = 1; i <= 400; ++i)
        run(db, QStringLiteral("INSERT INTO Seznam (Nazev_filmu, Obal) VALUES ('Film %1', randomblob(3000))").arg(i));
    // Deleting leaves the freed pages inside the file. About 300 x 3000 = 900,000 bytes of covers
    // are thus there for compaction to give back.
    run(db, "DELETE FROM Seznam WHERE Id_radku > 100");
    run(db, "INSERT INTO Kontakty (Jmeno) VALUES ('Novák')");
    run(db, "INSERT INTO Ciselnik_Zanr VALUES (3, 'Drama'), (7, 'Komedie')");
    run(db, "INSERT INTO Ciselnik_Zeme VALUES (1, 'Česko'), (2, 'Slovensko')");
    // Both rows have id 1, so Id_radku cannot become a key without losing or renumbering a row.
    run(db, "INSERT INTO Dvojice VALUES (1, 'a'), (1, 'b')");
    run(db, "COMMIT");
    sqlite3_close(db);
}

// The holder of a catalogue's lock, as the catalogue program names it when it refuses to open it.
QString holderOf(const QString &catalogue)
{
    // The lock must already be held when this is called: the probe has to fail, since the holder's
    // name is wanted from the refusal.
    db::CatalogueLock probe;
    QString who;
    EXPECT_EQ(probe.take(catalogue, &who), db::CatalogueLock::Result::HeldElsewhere);
    return who;
}

// Replaces the file picker with a queue of prepared answers, so no dialog opens. An empty queue
// also counts as cancel, and the counter goes up in either case.
class ScriptedForm : public TForm1 {
public:
    QStringList answers;   // an empty text stands for cancel
    int asked = 0;

protected:
    QString chooseFile() override
    {
        ++asked;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};

class Renovix : public ::testing::Test {
protected:
    void SetUp() override
    {
        file = dir.filePath("Filmy.mdb");
        makeCatalogue(file);
        // The hook answers OK at once, so a message box cannot stop the test. It captures the
        // fixture, which is why TearDown clears it before the fixture is destroyed.
        TaskDialogTest::setHook([this](const TaskDialogRequest &r) {
            messages << r.text;
            return TaskOk;
        });
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    void TearDown() override { TaskDialogTest::clearHook(); }
    QString status() const { return form.LabelStatus->text(); }
    // The result on the first line of the label, the reason in Czech on the second,
    // both shown whole inside the sheet.
    void expectFailure(const char *result, const char *reason) const
    {
        // value() yields an empty string for a line that is not there, so a label with one line
        // fails the comparison instead of reading out of range.
        const QStringList lines = status().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), QString::fromUtf8(result));
        EXPECT_EQ(lines.value(1), QString::fromUtf8(reason)) << status().toStdString();
        EXPECT_EQ(lines.size(), 2) << status().toStdString();
        expectWholeStatus();
    }
    void expectWholeStatus() const
    {
        // heightForWidth is the height the wrapped text needs at the present width; a smaller
        // label would cut off its last line.
        const QLabel *l = form.LabelStatus;
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << status().toStdString();
        EXPECT_TRUE(form.SpTBXTabSheet1->rect().contains(l->geometry())) << status().toStdString();
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

    QTemporaryDir tmp;
    // Initialized from the folder above, so the two members must stay in this order.
    QDir dir{tmp.path()};
    QString file;
    ScriptedForm form;
    QStringList messages;
};

TEST_F(Renovix, EmptyPathOnlyAsksForOne)
{
    const QByteArray before = bytesOf(file);
    click(form.ButtonOpravit);
    EXPECT_EQ(status(), QString::fromUtf8("Zadejte cestu k databázi."));
    // Cleared so that the next check sees the text of the second button and not what the first one
    // left.
    form.LabelStatus->clear();
    click(form.ButtonOpravitIndexy);
    EXPECT_EQ(status(), QString::fromUtf8("Zadejte cestu k databázi."));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(bytesOf(file), before);
}

TEST_F(Renovix, PickerFillsThePathAndCancelKeepsIt)
{
    form.Edit1->setText("/old/path.mdb");
    // No answer is queued yet, so this is the cancelled choice. The second choice calls the
    // handler directly, and the count of 2 shows that both ways reach the picker.
    form.Edit1Button->trigger();
    EXPECT_EQ(form.Edit1->text(), "/old/path.mdb");
    form.answers << file;
    form.Edit1SubEditButton0Click();
    EXPECT_EQ(form.Edit1->text(), file);
    EXPECT_EQ(form.asked, 2);
    EXPECT_EQ(form.windowTitle(), "Renovix (*.mdb)");
    EXPECT_EQ(form.size(), QSize(421, 186));
}

TEST_F(Renovix, CompactionShrinksTheFileAndKeepsEveryRow)
{
    const qint64 before = QFileInfo(file).size();
    form.Edit1->setText(file);
    click(form.ButtonOpravit);
    EXPECT_EQ(status(), "Opraveno");
    expectWholeStatus();
    // A quarter of the films is left, so a result under two thirds of the old size leaves room for
    // the tables and the schema.
    EXPECT_LT(QFileInfo(file).size(), before * 2 / 3);
    EXPECT_EQ(scalar(file, "SELECT count(*) || ',' || min(Id_radku) || ',' || max(Id_radku) FROM Seznam"), "100,1,100");
    EXPECT_EQ(scalar(file, "SELECT Jmeno FROM Kontakty"), QString::fromUtf8("Novák"));
    // The counter stays at 400 although the highest remaining id is 100, so the next film gets 401
    // and no deleted id is used again.
    EXPECT_EQ(scalar(file, "SELECT seq FROM sqlite_sequence WHERE name = 'Seznam'"), "400");
    EXPECT_EQ(db::catalogueProblems(file), QString());
    // Neither the working copy nor another visible file may remain beside the catalogue.
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"Filmy.mdb"});
}

TEST_F(Renovix, FailedCompactionLeavesTheFileAsItWas)
{
    // Missing file, a file that is no catalogue, a catalogue open elsewhere, and a
    // stale copy name that cannot be cleared: each reports failure and touches nothing.
    form.Edit1->setText(dir.filePath("Chybi.mdb"));
    click(form.ButtonOpravit);
    expectFailure("Databázi se nepodařilo opravit", "Soubor neexistuje.");
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"Filmy.mdb"});

    // A pipe under the name is no file, and is not waited on.
    const QString fifo = dir.filePath("Roura.mdb");
    // Opening a pipe for reading normally waits for a writer, so a repair that opened it without
    // looking first would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    form.Edit1->setText(fifo);
    click(form.ButtonOpravit);
    expectFailure("Databázi se nepodařilo opravit", "Toto není soubor, ale složka, roura nebo zařízení.");
    QFile::remove(fifo);

    // Only a catalogue of the Windows program is called one: a damaged Jet file and another
    // program's are not.
    const QString jet = dir.filePath("Stary.mdb");
    QFile j(jet);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    // The explicit length of 20 covers 4 + 15 + 1 bytes; without it the array would end at the
    // first zero byte.
    j.write(QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4000, '\x11'));
    j.close();
    const QByteArray jetBytes = bytesOf(jet);
    form.Edit1->setText(jet);
    click(form.ButtonOpravit);
    expectFailure("Databázi se nepodařilo opravit", "Databáze je poškozená.");
    EXPECT_EQ(bytesOf(jet), jetBytes);
    EXPECT_FALSE(QFileInfo::exists(jet + "x"));
    // The samples are optional: without the variable this part is passed over and the rest of the
    // test still runs.
    const QByteArray fixtures = qgetenv("TABULON_JET_FIXTURES");
    if (!fixtures.isEmpty()) {
        const struct {
            const char *file;
            const char *reason;
        } jets[] = {
            {"nwind.mdb", "Soubor není databáze katalogu."},
            {"catalogues/KinoWin.mdb", "Soubor je katalog programu pro Windows. Tabulon ho převede na svůj katalog, "
                                       "když ho v něm otevřete; opravovat ho není třeba."},
        };
        for (const auto &c : jets) {
            SCOPED_TRACE(c.file);
            const QString copy = dir.filePath("Jet.mdb");
            // QFile::copy does not overwrite, so the copy from the previous round has to go first.
            QFile::remove(copy);
            ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(fixtures) + '/' + c.file, copy));
            // QFile::copy carries the permissions over, so a read-only sample would otherwise give
            // a read-only copy.
            QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            const QByteArray before = bytesOf(copy);
            form.Edit1->setText(copy);
            click(form.ButtonOpravit);
            expectFailure("Databázi se nepodařilo opravit", c.reason);
            EXPECT_EQ(bytesOf(copy), before);
        }
        QFile::remove(dir.filePath("Jet.mdb"));
    }

    const QByteArray before = bytesOf(file);
    {
        QLockFile held(db::catalogueLockPath(file));
        // A timeout of 0 tries once and does not wait.
        ASSERT_TRUE(held.tryLock(0));
        EXPECT_TRUE(db::catalogueLockedElsewhere(file));
        const QString who = holderOf(file);
        form.Edit1->setText(file);
        click(form.ButtonOpravit);
        // The holder is named as the catalogue program names it.
        expectFailure("Databázi se nepodařilo opravit",
                      ("Databázi má otevřenou jiný program. Její zámek: " + who.toUtf8()).constData());
        // The test itself holds the lock, so the holder named must be this very process.
        EXPECT_TRUE(who.contains(QStringLiteral("PID %1").arg(::getpid()))) << who.toStdString();
        EXPECT_EQ(bytesOf(file), before);
    }
    // The lock went with the block above, so the catalogue counts as free again.
    EXPECT_FALSE(db::catalogueLockedElsewhere(file));

    // A folder with something in it takes the name of the working copy. It cannot be deleted like
    // a file, so the copy cannot be made.
    ASSERT_TRUE(dir.mkpath("Filmy.mdbx/inside"));
    click(form.ButtonOpravit);
    expectFailure("Databázi se nepodařilo opravit", "Do složky databáze nelze zapisovat.");
    EXPECT_EQ(bytesOf(file), before);
    ASSERT_TRUE(QDir(dir.filePath("Filmy.mdbx")).removeRecursively());

    // A copy file left by an earlier run is replaced, never taken for the catalogue.
    QFile stale(file + "x");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    click(form.ButtonOpravit);
    EXPECT_EQ(status(), "Opraveno");
    expectWholeStatus();
    EXPECT_FALSE(QFileInfo::exists(file + "x"));
    EXPECT_EQ(scalar(file, "SELECT count(*) FROM Seznam"), "100");
}

TEST_F(Renovix, CompactionThroughALinkCompactsTheFileAndKeepsTheLink)
{
    ASSERT_TRUE(dir.mkpath("odkazy"));
    const QString link = dir.filePath("odkazy/Filmy.mdb");
    ASSERT_TRUE(QFile::link(file, link));
    const qint64 before = QFileInfo(file).size();
    form.Edit1->setText(link);
    click(form.ButtonOpravit);
    EXPECT_EQ(status(), "Opraveno");
    expectWholeStatus();
    // Replacing the path as typed would turn the link into a plain file and leave the real
    // catalogue uncompacted.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), file);
    EXPECT_LT(QFileInfo(file).size(), before * 2 / 3);
    EXPECT_EQ(scalar(link, "SELECT count(*) FROM Seznam"), "100");
    // Hidden and system entries are listed too, so a forgotten lock or a broken link beside the
    // link would show up.
    EXPECT_EQ(QDir(dir.filePath("odkazy")).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Filmy.mdb"});
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList{"Filmy.mdb"});

    // A hard link held open as the catalogue blocks compaction under the other name.
    const QString hard = dir.filePath("odkazy/Tvrdy.mdb");
    // A hard link is a second name for the same file, with no target to follow. Comparing paths
    // would not find the lock taken under the other name.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hard).constData()), 0);
    const QByteArray bytes = bytesOf(file);
    {
        db::CatalogueLock held;
        ASSERT_EQ(held.take(hard), db::CatalogueLock::Result::Taken);
        form.Edit1->setText(file);
        click(form.ButtonOpravit);
        EXPECT_TRUE(status().startsWith(QString::fromUtf8("Databázi se nepodařilo opravit"))) << status().toStdString();
        EXPECT_EQ(bytesOf(file), bytes);
    }
}

TEST_F(Renovix, StaleLockOfAnEndedProcessDoesNotBlock)
{
    QFile lock(db::catalogueLockPath(file));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // The layout QLockFile writes: process id, program and host name, one to a line. The id is
    // beyond what Linux hands out, and the host is this one, so the owner can be looked up and
    // found gone.
    lock.write("999999999\ntabulon\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    EXPECT_FALSE(db::catalogueLockedElsewhere(file));
    form.Edit1->setText(file);
    click(form.ButtonOpravit);
    EXPECT_EQ(status(), "Opraveno");
    expectWholeStatus();
}

TEST_F(Renovix, DamagedCatalogueIsReportedNotCompacted)
{
    // Overwrite the pages after the first one: the engine cannot read the tables.
    QByteArray bytes = bytesOf(file);
    // The first 4096 bytes stay whole, so the file still begins as an SQLite database and the
    // damage shows up just when its content is read.
    for (int i = 4096; i < bytes.size(); i += 7)
        bytes[i] = char(0xA5);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    form.Edit1->setText(file);
    click(form.ButtonOpravit);
    expectFailure("Databázi se nepodařilo opravit", "Databáze je poškozená.");
    EXPECT_EQ(bytesOf(file), bytes);
    EXPECT_FALSE(QFileInfo::exists(file + "x"));
}

TEST_F(Renovix, IndexRebuildAddsMissingKeysOnceAndKeepsData)
{
    form.Edit1->setText(file);
    click(form.ButtonOpravitIndexy);
    // The two are Ciselnik_Zanr and Ciselnik_Zeme. Pokus has no Id_radku, Dvojice has repeated
    // ids, and Seznam and Kontakty already have their key.
    EXPECT_EQ(status(), QString::fromUtf8("Indexy vytvořeny. Počet doplněných indexů: 2"));
    EXPECT_TRUE(messages.isEmpty());
    // A second run finds the keys in place and adds nothing, so repeating the repair is harmless
    // to the count.
    click(form.ButtonOpravitIndexy);
    EXPECT_EQ(status(), QString::fromUtf8("Počet doplněných indexů: 0"));

    // The rows, the other declarations and the table's own index survive; new rows number on.
    EXPECT_EQ(scalar(file, "SELECT group_concat(Id_radku || Zanr) FROM Ciselnik_Zanr"), "3Drama,7Komedie");
    EXPECT_EQ(scalar(file, "SELECT count(*) FROM sqlite_master WHERE name = 'idxZanrId'"), "1");
    EXPECT_EQ(scalar(file, "SELECT count(*) FROM pragma_table_info('Ciselnik_Zeme') WHERE name = 'Id_radku' AND pk = 1"), "1");
    EXPECT_TRUE(scalar(file, "SELECT sql FROM sqlite_master WHERE name = 'Ciselnik_Zeme'").contains("COLLATE NOCASE DEFAULT 'CZ'"));
    EXPECT_EQ(scalar(file, "SELECT group_concat(Zeme) FROM Ciselnik_Zeme"), QString::fromUtf8("Česko,Slovensko"));
    EXPECT_EQ(scalar(file, "SELECT count(*) FROM Dvojice"), "2");
    EXPECT_EQ(scalar(file, "SELECT count(*) FROM Pohled"), "100");
    EXPECT_EQ(db::catalogueProblems(file), QString());

    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    run(db, "INSERT INTO Ciselnik_Zanr (Zanr) VALUES ('Western')");
    sqlite3_close(db);
    // The insert gave no id. With Id_radku as the integer key SQLite takes the highest one plus
    // one: after 3 and 7 comes 8.
    EXPECT_EQ(scalar(file, "SELECT Id_radku FROM Ciselnik_Zanr WHERE Zanr = 'Western'"), "8");
}

TEST_F(Renovix, IndexRebuildThatCannotOpenShowsTheErrorAndEndsTheProgressText)
{
    form.Edit1->setText(dir.filePath("Chybi.mdb"));
    click(form.ButtonOpravitIndexy);
    expectFailure("Indexy se nepodařilo vytvořit", "Soubor neexistuje.");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), status()) << "the box tells what the label tells";
    // SQLite can create a file it is asked to open, so a failed rebuild must not leave an empty
    // catalogue under the mistyped name.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Chybi.mdb")));

    // Held to the end of the test, so the rebuild below meets a locked catalogue.
    QLockFile held(db::catalogueLockPath(file));
    ASSERT_TRUE(held.tryLock(0));
    const QByteArray before = bytesOf(file);
    const QString who = holderOf(file);
    form.Edit1->setText(file);
    click(form.ButtonOpravitIndexy);
    // The list still holds the message of the missing file, so one new box makes two.
    EXPECT_EQ(messages.size(), 2);
    expectFailure("Indexy se nepodařilo vytvořit",
                  ("Databázi má otevřenou jiný program. Její zámek: " + who.toUtf8()).constData());
    EXPECT_EQ(bytesOf(file), before);
}

TEST_F(Renovix, PathIsUsedAsTypedWithItsTrailingSpace)
{
    // A space is a valid part of a file name. Trimming it would repair Filmy.mdb, a file the user
    // did not name.
    form.Edit1->setText(file + " ");
    click(form.ButtonOpravit);
    expectFailure("Databázi se nepodařilo opravit", "Soubor neexistuje.");
    EXPECT_EQ(dir.entryList(QDir::Files), QStringList{"Filmy.mdb"});
}

// A picture for a look by eye (TABULON_SCREENSHOTS=folder): a failed repair with its reason.
TEST_F(Renovix, Screenshots)
{
    const QString folder = qEnvironmentVariable("TABULON_SCREENSHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "TABULON_SCREENSHOTS not set";
    // The held lock is what makes the repair fail, so the picture shows the two-line status.
    QLockFile held(db::catalogueLockPath(file));
    ASSERT_TRUE(held.tryLock(0));
    form.Edit1->setText(file);
    click(form.ButtonOpravit);
    EXPECT_TRUE(form.grab().save(folder + "/renovix-failure.png"));
}

} // namespace
