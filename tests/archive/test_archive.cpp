/*
 * Checks the folder archiver by packing and unpacking real files in a temporary directory. Some
 * tests pack a tree and compare the bytes or the unpacked result; others build archives byte by
 * byte with entry, so that sizes, names and streams can be wrong in a chosen way. The fixture
 * gives each test its own directory, and files are compared through the put, get and filesBelow
 * helpers. Failures are expected as ArchiveError, with its kind checked where the cause matters,
 * and the tests then look at what was left on disk.
 */
#include "common/TestFiles.h"
#include "database/ArchivSlozky.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using TestFiles::filesBelow;
using TestFiles::get;
using TestFiles::put;

// Gives the stream the archiver is expected to store, so the byte comparisons depend on both sides
// using zlib's default compression level.
QByteArray zlibOf(const QByteArray &data)
{
    // The buffer starts at zlib's worst-case size; compress2 overwrites len with the length really
    // used, and the array is then cut to it.
    uLongf len = compressBound(uLong(data.size()));
    QByteArray out(int(len), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &len,
              reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), Z_DEFAULT_COMPRESSION);
    out.resize(int(len));
    return out;
}

// Lowest byte first: 1024 is 0x400 and becomes 00 04 00 00.
QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// One entry as a Windows writer stores it; raw bytes for folder and name.
QByteArray entry(const QByteArray &folder, const QByteArray &name, const QByteArray &data)
{
    // An empty file has no stream at all and two zero sizes. Compressing nothing would still give
    // a few bytes of zlib header and checksum.
    const QByteArray z = data.isEmpty() ? QByteArray() : zlibOf(data);
    // Each length is a single byte, so folder and name must stay within 255 bytes. The
    // uncompressed size comes before the compressed one.
    return char(folder.size()) + folder + char(name.size()) + name + u32(quint32(data.size()))
           + u32(quint32(z.size())) + z;
}

class ArchiveTest : public ::testing::Test {
protected:
    // Created anew for each test and removed with its contents when the fixture is destroyed.
    QTemporaryDir tmp;
    QString path(const QString &rel) const { return tmp.path() + '/' + rel; }
    // Each call uses the same in.bck, so an archive has to be unpacked before the next one is
    // saved.
    QString saveArchive(const QByteArray &bytes)
    {
        const QString p = path("in.bck");
        put(p, bytes);
        return p;
    }
};

// The fifteen bytes are a zero folder length, the name length 5, five letters of name and two
// four-byte zero sizes: 1 + 1 + 5 + 8.
TEST_F(ArchiveTest, EmptyRootFileIsTheFifteenByteEntryAndSubfolderEntryIsLaidOutAsStored)
{
    put(path("src/a.txt"), QByteArray());
    TJvZlibMultiple z;
    z.ZabalitSlozku(path("src"), true, path("one.bck"));
    const QByteArray one = get(path("one.bck"));
    EXPECT_EQ(one, QByteArray("\x00\x05" "a.txt" "\x00\x00\x00\x00" "\x00\x00\x00\x00", 15));

    // Removed so that the second archive holds the subfolder's entry alone.
    QDir(path("src")).remove("a.txt");
    put(path("src/sub/b.txt"), "abc");
    z.ZabalitSlozku(path("src"), true, path("two.bck"));
    const QByteArray stream = zlibOf("abc");
    EXPECT_EQ(get(path("two.bck")),
              QByteArray("\x04" "sub\\" "\x05" "b.txt" "\x03\x00\x00\x00", 15) + u32(quint32(stream.size())) + stream);

    // And back: the empty file is created and the next entry still read.
    put(path("both.bck"), one + get(path("two.bck")));
    // An archive has no header or trailer, only entries in a row, so two archives joined end to
    // end read as one with two entries.
    z.RozbalitArchiv(path("both.bck"), path("out"), true, true);
    EXPECT_EQ(filesBelow(path("out")), (QStringList{"a.txt", "sub/b.txt"}));
    EXPECT_EQ(get(path("out/a.txt")), QByteArray());
    EXPECT_EQ(get(path("out/sub/b.txt")), QByteArray("abc"));
}

TEST_F(ArchiveTest, TreeRoundTripsWithHiddenEmptyNestedAndCzechNames)
{
    // Random bytes hardly compress, so the stored stream is about as long as the 300 KB file and
    // cannot pass as a short one.
    QByteArray big(300 * 1024, '\0');
    for (char &c : big)
        c = char(QRandomGenerator::global()->bounded(256));
    const QMap<QString, QByteArray> files{
        {".hidden", "secret"},
        {"empty.txt", QByteArray()},
        {"Picture/Filmy_2_57.jpg", big},
        {"a/b/c/deep.txt", QByteArray(5000, 'x')},
        {QString::fromUtf8("Žluťoučký kůň/úpěl ďábelské ódy.txt"), "ó"},
        {".dot/.inner", "1"},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        put(path("src/" + it.key()), it.value());
    QDir().mkpath(path("src/empty/folder"));

    TJvZlibMultiple z;
    z.ZabalitSlozku(path("src"), true, path("a.bck"));
    z.RozbalitArchiv(path("a.bck"), path("out"), true, true);
    QStringList expected = files.keys();
    expected.sort();
    EXPECT_EQ(filesBelow(path("out")), expected);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        EXPECT_EQ(get(path("out/" + it.key())), it.value()) << it.key().toStdString();
    // Only files become entries, so a folder without any leaves no trace in the archive.
    EXPECT_FALSE(QFileInfo::exists(path("out/empty")));

    // Names are Windows-1250 bytes: "ž" is 0x9E, and a letter the code page lacks becomes "?".
    EXPECT_TRUE(get(path("a.bck")).contains(QByteArray("\x8Elu\x9Do", 5)));
    put(path("src2/") + QString::fromUtf8("日本.txt"), "x");
    z.ZabalitSlozku(path("src2"), true, path("b.bck"));
    EXPECT_EQ(get(path("b.bck")).mid(0, 8), QByteArray("\x00\x06??.txt", 8));
}

TEST_F(ArchiveTest, WithoutRecursionOrStoredPathsAndLongFolderTextIsCut)
{
    put(path("src/top.txt"), "t");
    put(path("src/sub/inner.txt"), "i");
    TJvZlibMultiple z;
    // Without recursion only the files directly in the folder are packed.
    z.ZabalitSlozku(path("src"), false, path("flat.bck"));
    z.RozbalitArchiv(path("flat.bck"), path("flat"), true, true);
    EXPECT_EQ(filesBelow(path("flat")), QStringList{"top.txt"});

    // With paths not stored, inner.txt is packed as if it lay at the top. The switch is set back
    // because the same object packs again below.
    z.StorePaths = false;
    z.ZabalitSlozku(path("src"), true, path("nopaths.bck"));
    z.StorePaths = true;
    z.RozbalitArchiv(path("nopaths.bck"), path("nopaths"), true, true);
    EXPECT_EQ(filesBelow(path("nopaths")), (QStringList{"inner.txt", "top.txt"}));

    // relativeFolders false drops stored folders on the way in.
    z.ZabalitSlozku(path("src"), true, path("full.bck"));
    // Here the archive does hold "sub\"; it is the unpacking side that ignores it, with the same
    // result on disk.
    z.RozbalitArchiv(path("full.bck"), path("dropped"), false, true);
    EXPECT_EQ(filesBelow(path("dropped")), (QStringList{"inner.txt", "top.txt"}));

    // The folder text is longer than its one-byte length can tell, so it is cut to 255: 200
    // letters a, the backslash and 54 letters b.
    const QString longA(200, 'a'), longB(200, 'b');
    put(path("deep/" + longA + '/' + longB + "/f"), "f");
    z.ZabalitSlozku(path("deep"), true, path("deep.bck"));
    const QByteArray bytes = get(path("deep.bck"));
    // An assertion that stops the test, since the length byte and the 255 bytes after it are read
    // next.
    ASSERT_GT(bytes.size(), 256);
    EXPECT_EQ(quint8(bytes[0]), 255);
    EXPECT_EQ(bytes.mid(1, 255), (longA + '\\' + longB).left(255).toLatin1());
}

TEST_F(ArchiveTest, MissingOrEmptyFolderGivesEmptyArchiveWhichUnpacksToNothing)
{
    TJvZlibMultiple z;
    z.ZabalitSlozku(path("nowhere"), true, path("e1.bck"));
    // A folder holding only an empty subfolder counts as empty, just like one that does not exist.
    QDir().mkpath(path("empty/sub"));
    z.ZabalitSlozku(path("empty"), true, path("e2.bck"));
    EXPECT_EQ(QFileInfo(path("e1.bck")).size(), 0);
    EXPECT_EQ(QFileInfo(path("e2.bck")).size(), 0);
    bool completed = false;
    // Completion is still announced for an archive of no entries, although the target folder is
    // not even created.
    z.OnCompletedAction = [&](QObject *) { completed = true; };
    z.RozbalitArchiv(path("e1.bck"), path("target"), true, true);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(QFileInfo::exists(path("target")));
}

TEST_F(ArchiveTest, EventsOnBothSides)
{
    put(path("src/k.bin"), QByteArray(1024, 'k'));
    TJvZlibMultiple z;
    QStringList log;
    // The handlers write to one log, so the comparison covers the order of events as well as their
    // number.
    z.OnCompressingFile = [&](QObject *s, const QString &f) {
        EXPECT_EQ(s, &z);
        log << "compressing " + QFileInfo(f).fileName();
    };
    z.OnCompressedFile = [&](QObject *, const QString &f) { log << "compressed " + QFileInfo(f).fileName(); };
    z.OnProgress = [&](QObject *, int p, int t) { log << QStringLiteral("progress %1/%2").arg(p).arg(t); };
    z.OnDecompressingFile = [&](QObject *, const QString &f, bool &w) {
        // The write flag arrives set; a handler has to clear it to decline the file.
        EXPECT_TRUE(w);
        log << "decompressing " + f;
    };
    z.OnDecompressedFile = [&](QObject *, const QString &f, quint32 n) {
        log << QStringLiteral("decompressed %1 %2").arg(f).arg(n);
    };
    z.OnCompletedAction = [&](QObject *) { log << "completed"; };

    z.ZabalitSlozku(path("src"), true, path("k.bck"));
    // For a file of 1024 bytes, packing reports the full size twice, while unpacking below reports
    // it once. Packing also raises no completed event.
    EXPECT_EQ(log, (QStringList{"compressing k.bin", "progress 1024/1024", "progress 1024/1024", "compressed k.bin"}));
    // The log is shared, so the packing events must go before the unpacking ones are compared.
    log.clear();
    z.RozbalitArchiv(path("k.bck"), path("out"), true, true);
    const QString target = path("out/k.bin");
    EXPECT_EQ(log, (QStringList{"decompressing " + target, "progress 1024/1024",
                                "decompressed " + target + " 1024", "completed"}));
}

TEST_F(ArchiveTest, OverwriteAndSkippedWrites)
{
    const QString a = saveArchive(entry("", "one.txt", "new one") + entry("d\\", "two.txt", "new two"));
    put(path("out/one.txt"), "old one");
    TJvZlibMultiple z;
    // With overwriting off, an existing file is kept without an error and the entries after it are
    // still unpacked.
    z.RozbalitArchiv(a, path("out"), true, false);
    EXPECT_EQ(get(path("out/one.txt")), QByteArray("old one"));
    EXPECT_EQ(get(path("out/d/two.txt")), QByteArray("new two"));
    z.RozbalitArchiv(a, path("out"), true, true);
    EXPECT_EQ(get(path("out/one.txt")), QByteArray("new one"));

    // A handler that declines a file: nothing written, size still reported, next entry whole.
    z.OnDecompressingFile = [](QObject *, const QString &f, bool &w) { w = !f.endsWith("one.txt"); };
    QMap<QString, quint32> sizes;
    z.OnDecompressedFile = [&](QObject *, const QString &f, quint32 n) { sizes[QFileInfo(f).fileName()] = n; };
    z.RozbalitArchiv(a, path("skip"), true, true);
    // The declined entry's stream has to be passed over exactly, or the header of two.txt would be
    // read from the wrong place.
    EXPECT_EQ(filesBelow(path("skip")), QStringList{"d/two.txt"});
    // "new one" is seven bytes long.
    EXPECT_EQ(sizes.value("one.txt"), 7u);
    EXPECT_EQ(get(path("skip/d/two.txt")), QByteArray("new two"));
}

TEST_F(ArchiveTest, HostileNamesWriteNothingOutsideTheTarget)
{
    struct Case {
        QByteArray folder, name;
    };
    // The cases cover steps upward with either slash, absolute paths, drive letters, an empty
    // name, separators inside a name, and zero bytes. The arrays with a zero byte give their
    // length explicitly, because a plain C string would end at it.
    const Case cases[] = {
        {"..\\", "up.txt"},          {"a\\..\\..\\", "up2.txt"}, {"\\abs\\", "abs.txt"},
        {"/tmp/", "abs2.txt"},      {"C:\\", "drive.txt"},      {"", "C:evil.txt"},
        {"", ".."},                 {"", "x\\..\\..\\y.txt"},  {"", "a/b.txt"},
        {"", ""},                   {"../", "up3.txt"},         {QByteArray("a\0", 2) + "\\", "nul.txt"},
        {"", QByteArray("..\0x", 4)},
    };
    QByteArray bytes;
    // A good entry follows each refused one, which shows that the reader skips the refused data
    // and stays in step. The good ones share a name, so a single file remains.
    for (const Case &c : cases)
        bytes += entry(c.folder, c.name, "bad") + entry("", "good.txt", "good");
    const QString a = saveArchive(bytes);
    int events = 0;
    TJvZlibMultiple z;
    z.OnDecompressingFile = [&](QObject *, const QString &, bool &) { ++events; };
    // The target lies two levels down, so a file that climbed one level would land in jail and
    // show up in the listing below.
    z.RozbalitArchiv(a, path("jail/target"), true, true);
    EXPECT_EQ(filesBelow(path("jail")), QStringList{"target/good.txt"});
    EXPECT_EQ(filesBelow(tmp.path()), (QStringList{"in.bck", "jail/target/good.txt"}));
    // Refused entries raise no decompressing event, and they do not end the run with an error
    // either.
    EXPECT_EQ(events, int(std::size(cases)));   // only the good entries
    EXPECT_FALSE(QFileInfo::exists(path("abs.txt")));
    // Looked for by its full path, since a listing of the temporary directory would not show it.
    EXPECT_FALSE(QFileInfo::exists("/tmp/abs2.txt"));
}

TEST_F(ArchiveTest, SymbolicLinksBelowTheTargetAreNotFollowed)
{
    QDir().mkpath(path("outside"));
    QDir().mkpath(path("target"));
    put(path("outside/victim.txt"), "keep");
    // Without the links the checks below would pass and prove nothing, so the test stops if they
    // cannot be made.
    ASSERT_TRUE(QFile::link(path("outside"), path("target/linked")));
    ASSERT_TRUE(QFile::link(path("outside/victim.txt"), path("target/victim.txt")));

    // A file over a link replaces the link, never the file it points to.
    TJvZlibMultiple z;
    z.RozbalitArchiv(saveArchive(entry("", "victim.txt", "new")), path("target"), true, true);
    EXPECT_EQ(get(path("outside/victim.txt")), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(path("target/victim.txt")).isSymLink());
    EXPECT_EQ(get(path("target/victim.txt")), QByteArray("new"));

    // A folder that is a link is not entered: the entry fails to be created.
    try {
        // Caught by hand rather than with EXPECT_THROW, so that the kind of the error can be
        // checked too.
        z.RozbalitArchiv(saveArchive(entry("linked\\", "planted.txt", "x")), path("target"), true, true);
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError &e) {
        EXPECT_EQ(e.kind(), ArchiveError::Kind::Create);
    }
    EXPECT_EQ(filesBelow(path("outside")), QStringList{"victim.txt"});
}

TEST_F(ArchiveTest, TruncatedOrDamagedArchiveKeepsEarlierEntriesAndLeavesNoPartialFile)
{
    QByteArray second(20000, '\0');
    // A fixed pattern rather than random data, so each run cuts and damages the same bytes: it
    // begins 0, 138, 25.
    for (int i = 0; i < second.size(); ++i)
        second[i] = char((i * 7919) % 251);
    const QByteArray first = entry("", "first.txt", "first");
    const QByteArray whole = first + entry("sub\\", "second.bin", second);

    // Starts one byte into the second entry, as a cut exactly at its start would leave a valid
    // archive. Its header is 1 + 4 + 1 + 10 + 8 = 24 bytes, so the single-byte steps cover each
    // cut within it and the start of the stream; beyond that, steps of 997 are enough.
    for (int cut = first.size() + 1; cut < whole.size(); cut += (cut < first.size() + 40 ? 1 : 997)) {
        // A new directory for each cut, so first.txt cannot be left over from the round before.
        QTemporaryDir out;
        try {
            TJvZlibMultiple z;
            z.RozbalitArchiv(saveArchive(whole.left(cut)), out.path(), true, true);
            ADD_FAILURE() << "no error at cut " << cut;
        } catch (const ArchiveError &e) {
            EXPECT_EQ(e.kind(), ArchiveError::Kind::Read) << cut;
        }
        const QStringList left = filesBelow(out.path());
        EXPECT_EQ(left, QStringList{"first.txt"}) << cut << left.join(',').toStdString();
    }

    // Damaged deflate data or checksum: reported by zlib's result, nothing partial left.
    for (int offset : {first.size() + 30, whole.size() - 2}) {
        // After the 24-byte header, the first offset falls six bytes into the compressed stream,
        // past zlib's two-byte header; the second falls in the four-byte checksum at its end.
        QByteArray bad = whole;
        // Flipping bits with a nonzero mask makes the byte differ whatever it was.
        bad[offset] = char(bad[offset] ^ 0x55);
        QTemporaryDir out;
        try {
            TJvZlibMultiple z;
            z.RozbalitArchiv(saveArchive(bad), out.path(), true, true);
            ADD_FAILURE() << "no error at " << offset;
        } catch (const ArchiveError &e) {
            EXPECT_EQ(e.kind(), ArchiveError::Kind::Decompression);
            // The words come from zlib's own text for Z_DATA_ERROR.
            EXPECT_TRUE(e.message().contains("data error")) << e.message().toStdString();
        }
        EXPECT_EQ(filesBelow(out.path()), QStringList{"first.txt"});
    }
}

TEST_F(ArchiveTest, FailedPackingKeepsThePreviousArchive)
{
    put(path("src/a.txt"), "a");
    put(path("src/b.txt"), "b");
    put(path("old.bck"), "previous archive");
    TJvZlibMultiple z;
    // An error thrown by the handler stands in for a source file that fails midway, and it must
    // reach the caller.
    z.OnCompressingFile = [](QObject *, const QString &f) {
        if (f.endsWith("b.txt"))
            throw ArchiveError(ArchiveError::Kind::Open, "cannot open");
    };
    EXPECT_THROW(z.ZabalitSlozku(path("src"), true, path("old.bck")), ArchiveError);
    EXPECT_EQ(get(path("old.bck")), QByteArray("previous archive"));
    // Hidden files are listed too, so a temporary archive left beside the old one would be
    // noticed.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bck"});

    // The archive's folder does not exist, and packing is expected to fail rather than create it.
    EXPECT_THROW(TJvZlibMultiple().ZabalitSlozku(path("src"), true, path("no/such/folder/x.bck")), ArchiveError);
    try {
        TJvZlibMultiple().RozbalitArchiv(path("missing.bck"), path("out"), true, true);
        ADD_FAILURE();
    } catch (const ArchiveError &e) {
        EXPECT_EQ(e.kind(), ArchiveError::Kind::Open);
    }
}

} // namespace

TEST_F(ArchiveTest, AnEntryMustHoldExactlyWhatItDeclares)
{
    // Each case declares a size that its data does not have, once far too small and once far too
    // large.
    const struct {
        const char *name;
        QByteArray data;
        quint32 declared;
    } cases[] = {
        {"bomba.jpg", QByteArray(4 * 1024 * 1024, 'a'), 40},   // 4 MB behind a header of 40 bytes
        {"kratky.jpg", QByteArray(10, 'b'), 50 * 1024 * 1024},  // 10 bytes behind a header of 50 MB
    };
    for (const auto &c : cases) {
        QDir(path("out")).removeRecursively();
        QByteArray lying = entry("", c.name, c.data);
        // The uncompressed size stands after the two length bytes and the name: for bomba.jpg at
        // offset 1 + 0 + 1 + 9 = 11. The compressed size behind it stays true, so only the
        // declared length is wrong.
        lying.replace(1 + 0 + 1 + int(qstrlen(c.name)), 4, u32(c.declared));
        const QString archive = saveArchive(lying + entry("", "dobry.txt", "ok"));
        TJvZlibMultiple z;
        try {
            z.RozbalitArchiv(archive, path("out"), true, true);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ArchiveError &e) {
            EXPECT_EQ(e.kind(), ArchiveError::Kind::Decompression) << c.name;
            // The message has to name the entry, so the user can tell which file is damaged.
            EXPECT_TRUE(e.message().contains(c.name)) << e.what();
        }
        // No file of it stays, whole or partial.
        EXPECT_EQ(filesBelow(path("out")), QStringList()) << c.name;
        // Adds up hidden files as well; when the target folder is absent the list is empty and the
        // sum stays 0.
        qint64 written = 0;
        for (const QString &f : QDir(path("out")).entryList(QDir::Files | QDir::Hidden))
            written += QFileInfo(path("out/" + f)).size();
        EXPECT_EQ(written, 0) << c.name;
    }
}

TEST_F(ArchiveTest, DeclaredSizesBeyondTheFreeSpaceAreRefusedBeforeWriting)
{
    // 6000 entries of a few bytes each, each declaring 4 GB: more than any test disk holds.
    QByteArray bytes = entry("", "prvni.txt", "first");
    QByteArray one = entry("", "velky.bin", "x");
    // The name has nine letters, which puts the size at offset 11. Together the 6000 entries
    // declare about 25.8 TB.
    one.replace(1 + 0 + 1 + 9, 4, u32(0xFFFFFFFFu));
    for (int i = 0; i < 6000; ++i)
        bytes += one;
    const QString archive = saveArchive(bytes);
    TJvZlibMultiple z;
    EXPECT_THROW(z.RozbalitArchiv(archive, path("out"), true, true), ArchiveError);
    // The first entry is sound and small, yet it must not appear: the declared sizes have to be
    // added up over the whole archive before the first file is written.
    EXPECT_FALSE(QFileInfo::exists(path("out/prvni.txt")));
}
