// The one way a file is written whole: a failure anywhere, even in the last bytes it held
// back, keeps the old file and says why.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "common/TestFiles.h"
#include "common/TinyDrive.h"
#include "platform/KopieSouboru.h"
#include "platform/TextFile.h"

namespace {

QStringList otherFiles(const QString &folder, const QString &kept)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(kept);
    names.removeAll(QStringLiteral("filler"));
    return names;
}

}  // namespace

// A few bytes on a full drive are held back until commit, where writing them fails: the commit
// is refused with the system's reason, whichever of the writers it goes through.
TEST(WholeFile, AFullDriveRefusesTheCommitAndKeepsTheOldFile)
{
    TINY_DRIVE_OR_RERUN(drive)
    const QString file = drive + QStringLiteral("/Settings.ini");
    const QByteArray kept(5000, 'k');
    TestFiles::put(file, kept);
    const QString source = drive + QStringLiteral("/zdroj.txt");
    TestFiles::put(source, QByteArray(3000, 's'));
    TinyDrive::fill(drive);
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

    struct Case {
        const char *what;
        std::function<bool(QString *why)> write;
    } cases[] = {
        {"the device",
         [&](QString *why) {
             CelySoubor f(file);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             EXPECT_EQ(f.write("[SETTINGS]\nA=1\n"), 15) << "held back, not yet written";
             const bool ok = f.commit();
             *why = f.errorString();
             return ok;
         }},
        {"a text file", [&](QString *why) { return TextFile::write(file, QStringLiteral("[SETTINGS]\nA=1\n"), why); }},
        {"bytes", [&](QString *why) { return ZapsatSoubor(file, "[SETTINGS]\nA=1\n", why); }},
        {"a copy", [&](QString *why) { return KopirovatSoubor(source, file, why); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(c.write(&why));
        EXPECT_EQ(why, noSpace);
        EXPECT_TRUE(TestFiles::get(file) == kept);
        EXPECT_EQ(otherFiles(drive, QStringLiteral("Settings.ini")), QStringList{"zdroj.txt"});
    }
}

// What the replaced file was stays true of the new one: a link stays a link to the file it
// names, and the file keeps who may read it. An unfinished write changes nothing.
TEST(WholeFile, TheNewFileTakesTheOldOnesPlace)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("data/Settings.ini"));
    const QString link = dir.filePath(QStringLiteral("Settings.ini"));
    TestFiles::put(real, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(real, link));

    ASSERT_TRUE(ZapsatSoubor(link, "new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TestFiles::get(real), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    {
        CelySoubor f(link);
        ASSERT_TRUE(f.open());
        f.write("never committed");
    }
    {
        CelySoubor f(link);
        ASSERT_TRUE(f.open());
        f.write("cancelled");
        f.cancelWriting();
        EXPECT_FALSE(f.commit());
    }
    EXPECT_EQ(TestFiles::get(real), QByteArray("new"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("data"))).entryList(QDir::Files), QStringList{"Settings.ini"});

    // A name of the longest length a file may have is written too.
    const QString longest = dir.filePath(QString(251, QChar(u'n')) + QStringLiteral(".ini"));
    EXPECT_TRUE(ZapsatSoubor(longest, "long")) << "the new name fits beside it";
    EXPECT_EQ(TestFiles::get(longest), QByteArray("long"));

    // A folder in the way is refused before anything is written.
    CelySoubor f(dir.filePath(QStringLiteral("data")));
    EXPECT_FALSE(f.open());
    EXPECT_EQ(f.errorString(), QString::fromLocal8Bit(std::strerror(EISDIR)));
}

// An archive writes a header, its data, then goes back to fill in the header's size: the
// device goes back as a file does, past its held-back bytes and past large writes.
TEST(WholeFile, GoingBackRewritesInPlace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.bin"));
    const QByteArray large(200 * 1024, 'L');
    CelySoubor f(file);
    ASSERT_TRUE(f.open());
    f.write("HEAD0000");
    f.write(large);
    f.write("tail");
    EXPECT_EQ(f.pos(), 8 + large.size() + 4);
    EXPECT_EQ(f.size(), f.pos());
    ASSERT_TRUE(f.seek(4));
    f.write("1234");
    ASSERT_TRUE(f.seek(f.size()));
    f.write("!");
    ASSERT_TRUE(f.commit());
    EXPECT_TRUE(TestFiles::get(file) == "HEAD1234" + large + "tail!");
}
