/*
 * Packs a folder or a list of files into one archive and unpacks it again. An archive is a plain
 * run of entries with no index or end mark: a counted folder, a counted name, two sizes and one
 * zlib stream. Writer appends entries through a CelySoubor that is committed only once all are
 * written. Reader first walks the headers to add up the declared sizes, then goes back and unpacks
 * entry by entry, each through a temporary file renamed into place. Both report through the
 * owner's callbacks, and failures leave as ArchiveError with a kind.
 */
#include "database/ArchivSlozky.h"

#include "database/DatabazeText.h"
#include "platform/KopieSouboru.h"
#include "platform/TextFile.h"
#include "texts/PricinaZapisu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QLocale>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr qint64 ChunkSize = 1024;          // one progress event per chunk
// A multiple of ChunkSize, so a full block divides evenly into progress events.
constexpr qint64 BlockSize = 64 * ChunkSize; // bytes read or inflated per system call

// Reads errno, so it has to be called before another system call can change it.
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

[[noreturn]] void fail(ArchiveError::Kind kind, const QString &message)
{
    throw ArchiveError(kind, message);
}

QString zlibError(int code)
{
    switch (code) {
    case Z_DATA_ERROR: return QStringLiteral("data error");
    case Z_MEM_ERROR: return QStringLiteral("insufficient memory");
    case Z_BUF_ERROR: return QStringLiteral("buffer error");
    case Z_STREAM_ERROR: return QStringLiteral("stream error");
    case Z_VERSION_ERROR: return QStringLiteral("incompatible version");
    case Z_NEED_DICT: return QStringLiteral("need dictionary");
    default: return QStringLiteral("error %1").arg(code);
    }
}

// The length is stored in a single byte, so a name is cut to 255 bytes of Windows-1250, where one
// character takes one byte.
QByteArray nameBytes(const QString &text)
{
    return TextFile::toWindows1250(text).left(255);
}

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void putU32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

quint32 getU32(const char *p)
{
    quint32 v = 0;
    // The cast to quint8 keeps bytes from 0x80 up from being sign-extended into the higher bits.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// Closes a descriptor when it leaves scope.
struct Fd {
    // -1 means no descriptor is held; reset() and the destructor then do nothing.
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    // The source gives up its descriptor, otherwise both objects would close the same number.
    Fd(Fd &&o) noexcept : fd(o.fd) { o.fd = -1; }
    Fd &operator=(Fd &&o) noexcept
    {
        // Moving onto itself must not reach reset(), which would close the descriptor being kept.
        if (this != &o) {
            reset();
            fd = o.fd;
            o.fd = -1;
        }
        return *this;
    }
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// Accepts both separators and drops empty and "." parts, so "a/./b\" gives a, b. A ".." is kept,
// which isSafeEntry relies on to find it.
QStringList folderComponents(const QString &folderText)
{
    QString t = folderText;
    t.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QStringList parts = t.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts;
}

} // namespace

// The base class carries the text as UTF-8 for what(); the QString copy keeps it ready for
// display.
ArchiveError::ArchiveError(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
{
}

TJvZlibMultiple::TJvZlibMultiple(QObject *owner) : QObject(owner) {}

void TJvZlibMultiple::DoProgress(int Position, int Total)
{
    if (OnProgress)
        OnProgress(this, Position, Total);
}

// Decides by text alone whether an entry may be written. The name must be a single component, and
// the folder must be relative without a ".." part: "a\..\b" is refused, while "a..b" is an
// ordinary name. Colons are refused in both, which rules out drive prefixes such as "C:".
bool TJvZlibMultiple::isSafeEntry(const QString &folderText, const QString &name)
{
    auto badChars = [](const QString &s) {
        return s.contains(QChar(0)) || s.contains(QLatin1Char(':'));
    };
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')) || badChars(name))
        return false;
    if (folderText.startsWith(QLatin1Char('\\')) || folderText.startsWith(QLatin1Char('/'))
        || badChars(folderText))
        return false;
    const QStringList parts = folderComponents(folderText);
    for (const QString &p : parts)
        if (p == QStringLiteral(".."))
            return false;
    return true;
}

// ---------------------------------------------------------------- writing

class TJvZlibMultiple::Writer {
public:
    // Keeps references only, so the owner and the output file have to outlive the writer.
    Writer(TJvZlibMultiple &owner, CelySoubor &out) : z(owner), out(out) {}

    // `root` ends with a slash and `relative` is empty or ends with one, so they join by plain
    // appending. Only files produce entries: an empty folder leaves no trace in the archive.
    void walk(const QString &root, const QString &relative, bool recursive)
    {
        const QDir dir(root + relative);
        // Sorting by name gives the same entry order for the same tree; hidden and system files
        // are included.
        const QFileInfoList entries = dir.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &fi : entries) {
            if (fi.isDir()) {
                // A linked folder could lead back into the tree or out of it.
                if (recursive && !fi.isSymLink())
                    walk(root, relative + fi.fileName() + QLatin1Char('/'), recursive);
            } else if (fi.isFile()) {
                pack(relative, fi.fileName(), root + relative + fi.fileName());
            }
        }
    }

    // Writes one entry: header first, with a zero for the compressed size, then the stream, then
    // the real size over that zero. This needs an output that can seek, but the source is never
    // held in memory whole.
    void pack(const QString &relative, const QString &name, const QString &fullPath)
    {
        QFile in(fullPath);
        if (!in.open(QIODevice::ReadOnly))
            fail(ArchiveError::Kind::Open,
                 Texty::SouborNeprecten(fullPath, in.errorString()));
        if (z.OnCompressingFile)
            z.OnCompressingFile(&z, fullPath);

        const qint64 total = in.size();
        QString folderText = z.StorePaths ? relative : QString();
        // Archives hold backslashes as folder separators whatever the platform; the reader splits
        // on them again.
        folderText.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const QByteArray folder = nameBytes(folderText);
        const QByteArray file = nameBytes(name);

        QByteArray header;
        header.append(char(folder.size())).append(folder);
        header.append(char(file.size())).append(file);
        char sizes[8];
        putU32(sizes, quint32(total));
        putU32(sizes + 4, 0);   // compressed size, filled in below
        header.append(sizes, 8);
        // Position of the compressed size, the last 4 header bytes. With folder "a\" and name
        // "b.txt" the header takes 3 + 6 + 8 = 17 bytes, so the field lies 13 bytes after the
        // entry's start.
        const qint64 sizeAt = out.pos() + header.size() - 4;
        write(header.constData(), header.size());

        z_stream zs{};
        bool started = false;
        qint64 compressed = 0;
        QByteArray outBuf(int(BlockSize), Qt::Uninitialized);
        QByteArray inBuf(int(BlockSize), Qt::Uninitialized);
        // Passes the pending input through deflate and writes what comes out. A full output buffer
        // means more may be waiting, so it goes round again; with Z_FINISH it continues until the
        // stream's end is out. Z_BUF_ERROR only says there was nothing left to do and is not
        // treated as a failure.
        auto deflateSome = [&](int flush) {
            int rc;
            do {
                zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
                zs.avail_out = uInt(outBuf.size());
                rc = deflate(&zs, flush);
                if (rc == Z_STREAM_ERROR)
                    fail(ArchiveError::Kind::Compression,
                         QStringLiteral("Compression error: %1").arg(zlibError(rc)));
                const qint64 produced = outBuf.size() - zs.avail_out;
                write(outBuf.constData(), produced);
                compressed += produced;
            } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        };

        qint64 position = 0;
        // Releases zlib's state when a read or write throws halfway, and only if deflateInit2 has
        // succeeded.
        struct Cleanup {
            z_stream &zs;
            bool &started;
            ~Cleanup()
            {
                if (started)
                    deflateEnd(&zs);
            }
        } cleanup{zs, started};
        for (;;) {
            const qint64 got = in.read(inBuf.data(), BlockSize);
            if (got < 0)
                fail(ArchiveError::Kind::Read,
                     Texty::SouborNeprecten(fullPath, in.errorString()));
            // A last event is sent at the end of the file, so an empty file also reports once, as
            // 0 of 0.
            if (got == 0) {
                z.DoProgress(int(quint32(position)), int(quint32(total)));
                break;
            }
            // Feeding 1024 bytes at a time sets the pace of the events: 2500 bytes report 1024,
            // 2048 and 2500.
            for (qint64 off = 0; off < got; off += ChunkSize) {
                const qint64 n = qMin(ChunkSize, got - off);
                position += n;
                // The stream is started by the first data, so an empty file is stored with no
                // stream and a compressed size of 0.
                if (!started) {
                    const int rc = deflateInit2(&zs, z.CompressionLevel, Z_DEFLATED, 15, 8,
                                                Z_DEFAULT_STRATEGY);
                    if (rc != Z_OK)
                        fail(ArchiveError::Kind::Compression,
                             QStringLiteral("Compression error: %1").arg(zlibError(rc)));
                    started = true;
                }
                zs.next_in = reinterpret_cast<Bytef *>(inBuf.data() + off);
                zs.avail_in = uInt(n);
                deflateSome(Z_NO_FLUSH);
                z.DoProgress(int(quint32(position)), int(quint32(total)));
            }
        }
        if (started)
            deflateSome(Z_FINISH);
        // The header field has 32 bits; a larger count would be cut and the reader would look for
        // the next entry in the wrong place.
        if (compressed > qint64(0xFFFFFFFFu))
            fail(ArchiveError::Kind::Write,
                 QStringLiteral("File \"%1\" is too large for the archive.").arg(fullPath));
        if (z.OnCompressedFile)
            z.OnCompressedFile(&z, fullPath);

        // The end is remembered so that, after the size is filled in, the next entry is appended
        // here and not over this one's data.
        const qint64 end = out.pos();
        putU32(sizes + 4, quint32(compressed));
        if (!out.seek(sizeAt))
            writeFailed();
        write(sizes + 4, 4);
        if (!out.seek(end))
            writeFailed();
    }

    void write(const char *data, qint64 size)
    {
        // A short write counts as a failure too, since the sizes and positions depend on each byte
        // being there.
        if (size > 0 && out.write(data, size) != size)
            writeFailed();
    }

    // Going back writes what was held back, so it fails as a write does.
    [[noreturn]] void writeFailed()
    {
        fail(ArchiveError::Kind::Write,
             Texty::SouborNezapsan(out.fileName(), out.errorString()));
    }

    TJvZlibMultiple &z;
    CelySoubor &out;
};

void TJvZlibMultiple::ZabalitSlozku(const QString &folder, bool recursive, const QString &archiveFile)
{
    CelySoubor out(archiveFile);
    if (!out.open(QIODevice::WriteOnly))
        fail(ArchiveError::Kind::Create,
             Texty::SouborNezapsan(archiveFile, out.errorString()));
    // A folder that is empty text or does not exist still gives an archive, one of zero bytes,
    // which unpacks to nothing.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        QString root = QDir::fromNativeSeparators(folder);
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        Writer(*this, out).walk(root, QString(), recursive);
    }
    // Reached only when each entry was written; an exception before it leaves without a commit.
    if (!out.commit())
        fail(ArchiveError::Kind::Create,
             Texty::SouborNezapsan(archiveFile, out.errorString()));
}

void TJvZlibMultiple::packFiles(const QList<Source> &files, const QString &archiveFile)
{
    CelySoubor out(archiveFile);
    if (!out.open(QIODevice::WriteOnly))
        fail(ArchiveError::Kind::Create,
             Texty::SouborNezapsan(archiveFile, out.errorString()));
    Writer writer(*this, out);
    // Entries follow the order of the list. The stored folder and name come from the caller and
    // need not match where the file lies on disk.
    for (const Source &f : files)
        writer.pack(f.folderText, f.name, f.path);
    if (!out.commit())
        fail(ArchiveError::Kind::Create,
             Texty::SouborNezapsan(archiveFile, out.errorString()));
}

// ---------------------------------------------------------------- reading

class TJvZlibMultiple::Reader {
public:
    // The size is taken once, and the bounds checks below compare against it.
    Reader(TJvZlibMultiple &owner, QFile &in) : z(owner), in(in), size(in.size()) {}

    // The sizes every entry that will be written declares, added up; the archive
    // is read through its headers only and left where it was. An entry or a total over
    // the owner's bounds is refused here.
    quint64 declaredTotal()
    {
        const qint64 start = in.pos();
        quint64 total = 0;
        const QLocale locale;
        // Puts the position back before throwing, as the normal way out does.
        const auto tooLarge = [&](const QString &message) {
            in.seek(start);
            fail(ArchiveError::Kind::TooLarge, message);
        };
        try {
            while (in.pos() < size) {
                const QByteArray folderRaw = readCounted();
                const QByteArray nameRaw = readCounted();
                QString folderText = TextFile::fromWindows1250(folderRaw);
                if (!folderText.isEmpty() && !folderText.endsWith(QLatin1Char('\\')))
                    folderText += QLatin1Char('\\');
                const QByteArray sizes = readExact(8);
                const QString name = TextFile::fromWindows1250(nameRaw);
                // Entries that run() will pass over are not counted, though their data still has
                // to be skipped to reach the next header.
                if (isSafeEntry(folderText, name)) {
                    const quint32 declared = getU32(sizes.constData());
                    // A limit of 0 means no limit, here and for the total.
                    if (z.MaxEntrySize > 0 && declared > z.MaxEntrySize)
                        tooLarge(ZpravyDatabaze::PolozkaPrilisVelka().arg(
                            folderText + name, locale.formattedDataSize(qint64(declared)),
                            locale.formattedDataSize(qint64(z.MaxEntrySize))));
                    // The sum has 64 bits, so many entries of nearly 4 GiB each cannot wrap it
                    // round to a small number.
                    total += declared;
                    if (z.MaxTotalSize > 0 && total > z.MaxTotalSize)
                        tooLarge(ZpravyDatabaze::ArchivPrilisVelky().arg(
                            locale.formattedDataSize(qint64(z.MaxTotalSize))));
                }
                skip(getU32(sizes.constData() + 4));
            }
        } catch (const ArchiveError &e) {
            if (e.kind() == ArchiveError::Kind::TooLarge)
                throw;
            // A damaged tail is reported when the entries are read.
        }
        in.seek(start);
        return total;
    }

    // Unpacks the entries in archive order. `target` is empty, for the current folder, or ends
    // with a slash. Files written before a damaged entry is met stay on disk.
    void run(const QString &target, bool relativeFolders, bool overwrite)
    {
        // Refused before the first byte is written rather than filling the disk.
        QString existing = QDir::cleanPath(QFileInfo(target.isEmpty() ? QStringLiteral(".") : target).absoluteFilePath());
        // The target may not exist yet, so the nearest existing folder above it stands for the
        // disk: for "/a/b/c" with only "/a" present, that is "/a".
        while (!QFileInfo(existing).isDir() && existing != QStringLiteral("/"))
            existing = QFileInfo(existing).absolutePath();
        const QStorageInfo storage(existing);
        // An upper estimate: files later left alone because they already exist are counted as
        // well.
        const quint64 needed = declaredTotal();
        if (storage.isValid() && storage.bytesAvailable() >= 0 && needed > quint64(storage.bytesAvailable())) {
            const QLocale locale;
            fail(ArchiveError::Kind::Write,
                 ZpravyDatabaze::NedostatekMista()
                     .arg(locale.formattedDataSize(qint64(needed)), locale.formattedDataSize(storage.bytesAvailable())));
        }
        while (in.pos() < size) {
            const QByteArray folderRaw = readCounted();
            const QByteArray nameRaw = readCounted();
            QString folderText = TextFile::fromWindows1250(folderRaw);
            const QString name = TextFile::fromWindows1250(nameRaw);
            if (!folderText.isEmpty() && !folderText.endsWith(QLatin1Char('\\')))
                folderText += QLatin1Char('\\');
            const QByteArray sizes = readExact(8);
            const quint32 uncompressed = getU32(sizes.constData());
            const quint32 compressed = getU32(sizes.constData() + 4);

            if (!isSafeEntry(folderText, name)) {
                // The entry is passed over without an error, and the archive goes on with the next
                // one.
                skip(compressed);
                continue;
            }
            // Without relative folders the stored path is ignored and each file lands directly in
            // the target.
            const QStringList parts = relativeFolders ? folderComponents(folderText) : QStringList();
            QString relative;
            for (const QString &p : parts)
                relative += p + QLatin1Char('/');
            const QString fullPath = target + relative + name;
            // Checked before the folder is made, so an entry cut off by the archive's end creates
            // nothing on disk.
            if (in.pos() + qint64(compressed) > size)
                damaged();

            Fd dir = openFolder(target, parts);
            if (!overwrite && dir.fd >= 0) {
                struct stat st;
                // The link itself is examined, not what it points to, so even a dangling link
                // counts as an existing file and is kept.
                if (::fstatat(dir.fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                    skip(compressed);
                    continue;
                }
            }
            // The callback may clear this flag; the entry is then still inflated and checked, but
            // nothing is written.
            bool writeFile = true;
            if (z.OnDecompressingFile)
                z.OnDecompressingFile(&z, fullPath, writeFile);
            const quint64 unpacked = unpack(dir, name, fullPath, compressed, uncompressed, writeFile);
            if (z.OnDecompressedFile)
                z.OnDecompressedFile(&z, fullPath, quint32(unpacked));
        }
    }

private:
    [[noreturn]] void damaged()
    {
        fail(ArchiveError::Kind::Read, ZpravyDatabaze::ArchivPoskozen().arg(in.fileName()));
    }

    QByteArray readExact(qint64 n)
    {
        // A short read means the archive ends inside a field, which is reported as damage.
        QByteArray buf = in.read(n);
        if (buf.size() != n)
            damaged();
        return buf;
    }

    QByteArray readCounted()
    {
        const QByteArray len = readExact(1);
        // Read as unsigned, so a length byte of 200 means 200 and not -56; a length of 0 gives an
        // empty text.
        return readExact(quint8(len.at(0)));
    }

    void skip(quint32 n)
    {
        // Widened to 64 bits before adding, so a large count cannot wrap. The bound is tested
        // explicitly because a seek past the end of a file can succeed.
        if (in.pos() + qint64(n) > size || !in.seek(in.pos() + qint64(n)))
            damaged();
    }

    // The entry's folder, created as needed. Links below the target are not
    // followed: a component that is a link fails to open. -1 when it cannot be
    // reached; the file then fails to be created.
    Fd openFolder(const QString &target, const QStringList &parts)
    {
        const QString start = target.isEmpty() ? QStringLiteral(".") : target;
        if (z.ForceDirectoriesFlag && !target.isEmpty())
            QDir().mkpath(start);
        // The target itself is opened normally and may be a link; the ban on links starts with the
        // folders below it.
        Fd dir(::open(QFile::encodeName(start).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        for (const QString &p : parts) {
            if (dir.fd < 0)
                break;
            const QByteArray c = QFile::encodeName(p);
            // The result is not looked at: a folder that already exists is fine, and other
            // failures show when it is opened next.
            if (z.ForceDirectoriesFlag)
                ::mkdirat(dir.fd, c.constData(), 0777);
            // Each part is opened relative to the descriptor of the one above, so swapping a
            // folder already passed for a link cannot redirect the walk.
            dir = Fd(::openat(dir.fd, c.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
        return dir;
    }

    // Writes the data under a temporary name and renames it once complete, so the final name never
    // shows a half-written file and an older file survives a failed entry.
    quint64 unpack(const Fd &dir, const QString &name, const QString &fullPath, quint32 compressed,
                   quint32 uncompressed, bool writeFile)
    {
        const QByteArray finalName = QFile::encodeName(name);
        QByteArray tempName;
        Fd file;
        if (writeFile) {
            if (dir.fd < 0)
                fail(ArchiveError::Kind::Create,
                     Texty::SouborNezapsan(fullPath, systemError()));
            // Only a name that is already taken is worth another try; other errors end the loop at
            // once.
            for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
                // Cutting the name to 200 bytes leaves room for the rest: two dots, up to 7
                // base-36 digits and ".part" make at most 214, within the usual limit of 255.
                tempName = "." + finalName.left(200) + "."
                           + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".part";
                // O_EXCL makes sure the file is new, so neither an existing file nor a link of
                // that name is written through.
                file = Fd(::openat(dir.fd, tempName.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
                if (file.fd < 0 && errno != EEXIST)
                    break;
            }
            if (file.fd < 0)
                fail(ArchiveError::Kind::Create,
                     Texty::SouborNezapsan(fullPath, systemError()));
        }
        try {
            const quint64 unpacked = inflateInto(file.fd, fullPath, compressed, uncompressed);
            if (writeFile) {
                // Closed by hand because close can report a write error that came late, and this
                // has to be known before the rename.
                if (::close(file.fd) != 0) {
                    // The descriptor is given up even though close failed, so that the destructor
                    // does not close that number a second time.
                    file.fd = -1;
                    fail(ArchiveError::Kind::Write,
                         Texty::SouborNezapsan(fullPath, systemError()));
                }
                file.fd = -1;
                // Replaces an existing file in one step; if the name is a link, the link is
                // replaced and its target is left alone.
                if (::renameat(dir.fd, tempName.constData(), dir.fd, finalName.constData()) != 0)
                    fail(ArchiveError::Kind::Create,
                         Texty::SouborNezapsan(fullPath, systemError()));
            }
            return unpacked;
        } catch (...) {
            if (writeFile) {
                // Closes the file before its temporary name is removed; the exception then goes on
                // to the caller.
                file.reset();
                ::unlinkat(dir.fd, tempName.constData(), 0);
            }
            throw;
        }
    }

    // Inflates one entry from the current position and returns the bytes it held. With `fd` at -1
    // the data is checked and counted but not written. On success the archive stands right behind
    // the entry, ready for the next header.
    quint64 inflateInto(int fd, const QString &fullPath, quint32 compressed, quint32 uncompressed)
    {
        if (in.pos() + qint64(compressed) > size)
            damaged();
        // pack() stores an empty file this way, without a stream, so there is nothing to hand to
        // zlib.
        if (compressed == 0)
            return 0;
        z_stream zs{};
        // 15 is the same window size the writer uses and expects a zlib header and checksum.
        int rc = inflateInit2(&zs, 15);
        if (rc != Z_OK)
            fail(ArchiveError::Kind::Decompression,
                 QStringLiteral("Decompression error: %1").arg(zlibError(rc)));
        // Declared after the successful start, so each later exit, thrown or not, releases the
        // state exactly once.
        struct End {
            z_stream &zs;
            ~End() { inflateEnd(&zs); }
        } end{zs};

        QByteArray inBuf(int(BlockSize), Qt::Uninitialized);
        QByteArray outBuf(int(BlockSize), Qt::Uninitialized);
        quint64 left = compressed;
        quint64 counter = 0;
        bool finished = false;
        while (!finished) {
            // Refilled only when zlib has used up its input, and never beyond this entry: 100000
            // compressed bytes come as 65536 and then 34464.
            if (zs.avail_in == 0 && left > 0) {
                const qint64 want = qint64(qMin<quint64>(left, quint64(BlockSize)));
                const qint64 got = in.read(inBuf.data(), want);
                if (got != want)
                    damaged();
                left -= quint64(got);
                zs.next_in = reinterpret_cast<Bytef *>(inBuf.data());
                zs.avail_in = uInt(got);
            }
            zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
            zs.avail_out = uInt(outBuf.size());
            rc = inflate(&zs, Z_NO_FLUSH);
            // The end is recognised by zlib's own marker, not by running out of input.
            if (rc == Z_STREAM_END)
                finished = true;
            else if (rc == Z_BUF_ERROR && zs.avail_in == 0 && left == 0)
                rc = Z_DATA_ERROR;   // the stream ends before its end marker
            // A stream that asks for a preset dictionary also ends here, as none is supplied.
            if (rc != Z_OK && rc != Z_STREAM_END)
                fail(ArchiveError::Kind::Decompression,
                     QStringLiteral("Decompression error in \"%1\": %2").arg(fullPath, zlibError(rc)));
            const qint64 produced = outBuf.size() - zs.avail_out;
            // An entry never writes more than it declares: the rest is damage.
            if (counter + quint64(produced) > quint64(uncompressed))
                fail(ArchiveError::Kind::Decompression,
                     ZpravyDatabaze::ViceDatNezUvadi().arg(fullPath));
            if (fd >= 0) {
                qint64 done = 0;
                // write may take only part of the data, so it is repeated from where it stopped;
                // an interruption by a signal is simply tried again.
                while (done < produced) {
                    const ssize_t w = ::write(fd, outBuf.constData() + done, size_t(produced - done));
                    if (w < 0) {
                        if (errno == EINTR)
                            continue;
                        fail(ArchiveError::Kind::Write,
                             Texty::SouborNezapsan(fullPath, systemError()));
                    }
                    done += w;
                }
                // Counts in steps of ChunkSize to match the events sent while packing; the last
                // step takes what remains.
                for (qint64 off = 0; off < produced; off += ChunkSize) {
                    counter += quint64(qMin(ChunkSize, produced - off));
                    z.DoProgress(int(quint32(counter)), int(uncompressed));
                }
            } else {
                counter += quint64(produced);
            }
            // Without this, a stream that neither ends nor yields anything once its input is used
            // up could keep the loop turning.
            if (!finished && rc == Z_OK && zs.avail_in == 0 && left == 0 && produced == 0)
                fail(ArchiveError::Kind::Decompression,
                     QStringLiteral("Decompression error in \"%1\": %2").arg(fullPath, zlibError(Z_DATA_ERROR)));
        }
        // An entry that holds less than it declares is damaged, not a shorter file.
        if (counter != quint64(uncompressed))
            fail(ArchiveError::Kind::Decompression,
                 QStringLiteral("Decompression error in \"%1\": the entry holds %2 of the %3 bytes it declares")
                     .arg(fullPath)
                     .arg(counter)
                     .arg(uncompressed));
        // Whatever the entry holds past its stream's end is not file data.
        if (left > 0)
            skip(quint32(left));
        // Equal to the declared size here, since the loop refuses more and the check above refuses
        // less.
        return counter;
    }

    TJvZlibMultiple &z;
    QFile &in;
    // Fixed for the reader's lifetime.
    const qint64 size;
};

void TJvZlibMultiple::RozbalitArchiv(const QString &archiveFile, const QString &targetFolder,
                                     bool relativeFolders, bool overwrite)
{
    QFile in(archiveFile);
    if (!in.open(QIODevice::ReadOnly))
        fail(ArchiveError::Kind::Open,
             Texty::SouborNeprecten(archiveFile, in.errorString()));
    // Brings the target to the form run() expects. Empty text stays empty, because adding a slash
    // would turn the current folder into the root.
    QString target = QDir::fromNativeSeparators(targetFolder);
    if (!target.isEmpty() && !target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    Reader(*this, in).run(target, relativeFolders, overwrite);
    in.close();
    // Called only after all entries went through; a failure leaves by exception and skips it.
    if (OnCompletedAction)
        OnCompletedAction(this);
}
