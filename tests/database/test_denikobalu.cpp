// Cover files changed with a transaction, the program gone at a given moment: the next opening
// finds the old row with its old files or the new row with its new files.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/TestFiles.h"
#include "database/DenikObalu.h"
#include "platform/db/Connection.h"

namespace {

struct Slozka {
    QTemporaryDir dir;
    QString katalog = dir.filePath("Filmy.mdb");
    QString obal = dir.filePath("Filmy_1.jpg");      // replaced by the change
    QString stary = dir.filePath("Filmy_2_1.png");   // goes with the change
    QString novy = dir.filePath("Filmy_3_1.png");    // made by the change

    Slozka()
    {
        db::Connection::CreateDatabase(db::Connection::forPath(katalog));
        db::Connection c;
        c.setConnectionString(db::Connection::forPath(katalog));
        c.Open();
        c.Execute("CREATE TABLE T (Nazev TEXT)");
        c.Execute("INSERT INTO T (Nazev) VALUES ('old')");
        TestFiles::put(obal, "old picture");
        TestFiles::put(stary, "old second");
    }
    QString nazev() const { return TestFiles::textOf(katalog, "SELECT Nazev FROM T"); }
    QStringList soubory() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

// The change, up to the moment the program dies; its journal is never let go.
void zmenaAzPo(Slozka &s, bool potvrdit)
{
    db::Connection c;
    c.setConnectionString(db::Connection::forPath(s.katalog));
    c.Open();
    c.BeginTrans();
    c.Execute("UPDATE T SET Nazev = 'new'");
    auto *denik = new DenikObalu(c, s.katalog);
    denik->nahradit(s.obal, "new picture");
    denik->smazat(s.stary);
    ASSERT_TRUE(denik->vytvorit(s.novy, "new third"));
    if (potvrdit) {
        denik->predPotvrzenim();
        c.CommitTrans();
    } else {
        c.RollbackTrans();   // what the next opening does with a transaction cut off
    }
}

TEST(CoverJournal, AChangeCutOffBeforeOrAfterItsCommitLeavesOneWholeState)
{
    for (const bool potvrdit : {false, true}) {
        SCOPED_TRACE(potvrdit ? "after the commit" : "before the commit");
        Slozka s;
        zmenaAzPo(s, potvrdit);
        db::Connection c;
        c.setConnectionString(db::Connection::forPath(s.katalog));
        c.Open();
        DenikObalu::Obnovit(c, s.katalog);
        if (potvrdit) {
            EXPECT_EQ(s.nazev(), "new");
            EXPECT_EQ(TestFiles::get(s.obal), "new picture");
            EXPECT_EQ(TestFiles::get(s.novy), "new third");
            EXPECT_EQ(s.soubory(), QStringList({"Filmy.mdb", "Filmy_1.jpg", "Filmy_3_1.png"}));
        } else {
            EXPECT_EQ(s.nazev(), "old");
            EXPECT_EQ(TestFiles::get(s.obal), "old picture");
            EXPECT_EQ(TestFiles::get(s.stary), "old second");
            EXPECT_EQ(s.soubory(), QStringList({"Filmy.mdb", "Filmy_1.jpg", "Filmy_2_1.png"}));
        }
    }
}

TEST(CoverJournal, AJournalTouchesNoFileButTheTemporaryOfItsTarget)
{
    Slozka s;
    const QString cizi = s.dir.filePath("elsewhere.txt");
    TestFiles::put(cizi, "someone's");
    // A committed-looking entry whose "temporary" is another file of the folder.
    TestFiles::put(DenikObalu::Cesta(s.katalog), "T\t0\nR\t" + cizi.toUtf8().toPercentEncoding() + "\t"
                                                     + s.obal.toUtf8().toPercentEncoding() + "\n");
    db::Connection c;
    c.setConnectionString(db::Connection::forPath(s.katalog));
    c.Open();
    DenikObalu::Obnovit(c, s.katalog);
    EXPECT_EQ(TestFiles::get(cizi), "someone's");
    EXPECT_EQ(TestFiles::get(s.obal), "old picture");
    EXPECT_FALSE(QFile::exists(DenikObalu::Cesta(s.katalog)));
}

} // namespace
