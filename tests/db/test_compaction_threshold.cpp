// Compaction at exit copies the file only when it gives something back.
#include "DbFixture.h"
#include "platform/db/Compaction.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

QByteArray digest(const QString &file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class CompactionThreshold : public DbTest {};

TEST_F(CompactionThreshold, OnlyAFileWithEnoughFreePagesIsCopied)
{
    exec(QStringLiteral("CREATE TABLE Seznam (Id_radku COUNTER, Text MEMO)"));
    conn.BeginTrans();
    for (int i = 0; i < 100; ++i) exec(QStringLiteral("INSERT INTO Seznam (Text) VALUES ('%1')").arg(QString(3000, QLatin1Char('a' + i % 26))));
    conn.CommitTrans();
    conn.Close();
    // Nothing to reclaim: the file stays byte for byte.
    const QByteArray whole = digest(path);
    EXPECT_LT(db::reclaimableShare(path), 0.1);
    EXPECT_FALSE(db::compactCatalogueIfWorthwhile(path));
    EXPECT_EQ(digest(path), whole);
    EXPECT_FALSE(QFile::exists(path + "x"));

    // A few rows gone: still below the threshold.
    conn.Open();
    exec(QStringLiteral("DELETE FROM Seznam WHERE Id_radku <= 5"));
    conn.Close();
    EXPECT_FALSE(db::compactCatalogueIfWorthwhile(path));
    // Most rows gone: the file is compacted and keeps the rest.
    conn.Open();
    exec(QStringLiteral("DELETE FROM Seznam WHERE Id_radku <= 60"));
    conn.Close();
    const qint64 before = QFileInfo(path).size();
    EXPECT_GT(db::reclaimableShare(path), 0.5);
    EXPECT_TRUE(KomprimovatDatabaziPriUkonceni(path));
    EXPECT_LT(QFileInfo(path).size(), before / 2);
    EXPECT_EQ(db::reclaimableShare(path), 0.0);
    conn.Open();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Seznam")), QStringLiteral("40"));
    conn.Close();
    // A missing file is reported, not compacted.
    QString why;
    EXPECT_FALSE(KomprimovatDatabaziPriUkonceni(path + ".gone", &why));
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
