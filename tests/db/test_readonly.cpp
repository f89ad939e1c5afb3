// The SQL box's guard: a typed statement runs only when it can do nothing but read.
#include "DbFixture.h"

#include "platform/db/ReadOnlySelect.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// Two films and one loan are just enough to give the accepted statements a known first value, and
// the file hash shows whether a refused one touched the database.
class ReadOnlySelect : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec("CREATE TABLE Seznam (Id_radku COUNTER, Nazev_filmu TEXT(255), Rok_vydani INTEGER, "
             "Datum_vlozeni DATETIME, Obal OLEOBJECT)");
        exec("CREATE TABLE Pujceni (Id_radku COUNTER, Prijmeni TEXT(255), Id_zaznamu INTEGER)");
        exec("INSERT INTO Seznam (Nazev_filmu, Rok_vydani, Datum_vlozeni) VALUES (\"Kolja\", 1996, #3/7/2004#)");
        exec("INSERT INTO Seznam (Nazev_filmu, Rok_vydani, Datum_vlozeni) VALUES (\"Pelíšky\", 1999, #1/2/1999#)");
        // The loan points at record 1, the number the counter gives the first film, so the join in
        // the accepted list finds Kolja.
        exec("INSERT INTO Pujceni (Prijmeni, Id_zaznamu) VALUES (\"Novák\", 1)");
    }
    // Hashes the raw bytes of the whole database file, so a change that the row count would miss
    // still counts. A failed open marks the test as failed but does not stop it.
    QByteArray fileHash() const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

TEST_F(ReadOnlySelect, RefusesEveryStatementThatWritesOrChangesTheConnection)
{
    const QByteArray before = fileHash();
    const QString attached = dir.filePath("jiny.mdb");
    // Some entries start with a harmless SELECT and write only after the semicolon, so judging by
    // the first word is not enough. The last two hold no statement at all and must be refused too.
    const QString refused[] = {
        "UPDATE Seznam SET Nazev_filmu = \"x\"",
        "DELETE FROM Seznam",
        "DROP TABLE Seznam",
        "INSERT INTO Seznam (Nazev_filmu) VALUES (\"x\")",
        "SELECT * FROM Seznam; DELETE FROM Seznam",
        "SELECT 1; DELETE FROM Seznam",
        "ATTACH DATABASE '" + attached + "' AS jiny",
        "PRAGMA writable_schema = 1",
        "PRAGMA journal_mode",
        "BEGIN",
        "CREATE TEMP TRIGGER t AFTER UPDATE ON Seznam BEGIN DELETE FROM Pujceni; END",
        "CREATE TABLE Nova (a INTEGER)",
        "VACUUM",
        "",
        "   -- jen komentar",
    };
    for (const QString &sql : refused) {
        SCOPED_TRACE(sql.toStdString());
        // The test only has the text checked and does not run it, so any change found below would
        // come from the check itself.
        EXPECT_THROW(db::CheckReadOnlySelect(conn, sql), db::DbError);
    }
    EXPECT_FALSE(QFile::exists(attached));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Seznam"), "2");
    EXPECT_EQ(fileHash(), before);
    // The guard is gone after each check: the connection still writes.
    exec("UPDATE Seznam SET Rok_vydani = 1997 WHERE Nazev_filmu = \"Kolja\"");
    EXPECT_EQ(scalar("SELECT Rok_vydani FROM Seznam WHERE Nazev_filmu = \"Kolja\""), "1997");
}

TEST_F(ReadOnlySelect, AcceptsReadingStatementsWhichThenRun)
{
    const struct {
        QString sql;
        // What scalar must give for the statement: COUNT(*) is 2 for the two films, and
        // MIN(Rok_vydani) is 1996 out of 1996 and 1999.
        QString first;
    } accepted[] = {
        {"SELECT s.Nazev_filmu, p.Prijmeni FROM Seznam s INNER JOIN Pujceni p ON p.Id_zaznamu = s.Id_radku", "Kolja"},
        {"SELECT COUNT(*) AS Pocet, MAX(Rok_vydani) FROM Seznam", "2"},
        {"SELECT Nazev_filmu FROM Seznam WHERE Datum_vlozeni > #1/1/2000#", "Kolja"},
        {"select nazev_filmu from seznam where nazev_filmu like \"pel%\" or rok_vydani = 1999", "Pelíšky"},
        {"SELECT Nazev_filmu, Obal FROM Seznam ORDER BY Nazev_filmu DESC;  -- poznámka", "Pelíšky"},
        {"WITH r AS (SELECT Rok_vydani FROM Seznam) SELECT MIN(Rok_vydani) FROM r", "1996"},
    };
    for (const auto &a : accepted) {
        SCOPED_TRACE(a.sql.toStdString());
        EXPECT_NO_THROW(db::CheckReadOnlySelect(conn, a.sql));
        EXPECT_EQ(scalar(a.sql), a.first);
    }
}

} // namespace
