/*
 * Builds new content under a temporary name beside the target and puts it in place by renaming, so
 * a target file is replaced only by a finished one. CelySoubor does this for a single file: open()
 * creates the temporary file, writes go through a buffer, and commit() renames it, while a missing
 * commit removes it. Folders follow the same path, from NovaSlozkaVedle, which makes a hidden
 * neighbour to fill, to NahraditSlozku, which swaps it in. The temporary names carry the process
 * id, and the cleaning functions use it to tell leftovers from work in progress.
 */
#include "platform/KopieSouboru.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits>
#include <unistd.h>

namespace {

QString popis(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Takes the error by value, so a later call that changes errno does not alter the message; the
// constant false lets callers fail in one statement.
bool selhalo(QString *chyba, int err)
{
    if (chyba)
        *chyba = popis(err);
    return false;
}

// A write may take fewer bytes than asked, so the loop goes on from where it stopped; a signal's
// interruption is simply tried again.
bool zapsatVse(int fd, const char *data, qint64 delka)
{
    while (delka > 0) {
        const ssize_t n = ::write(fd, data, size_t(std::min<qint64>(delka, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        delka -= n;
    }
    return true;
}

// The kernel copies without the bytes passing through us where it can.
bool kopirovatObsah(int z, int c)
{
    for (;;) {
        // Null offsets make the call move the positions of both descriptors, which is what lets
        // the read loop below carry on after a partial copy.
        const ssize_t n = ::copy_file_range(z, nullptr, c, nullptr, size_t(1) << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        // These errors say that the call does not work for this pair of files; others, such as a
        // full disk, would meet the plain way too and end the copy.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;   // not offered here: the plain way, from where it stopped
    }
    // Static storage keeps 128 KB off the stack, and one buffer per thread lets copies run side by
    // side.
    static thread_local char buffer[1 << 17];
    for (;;) {
        const ssize_t n = ::read(z, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!zapsatVse(c, buffer, n))
            return false;
    }
}

}  // namespace

namespace {
constexpr qint64 kBuffer = 1 << 16;
}

CelySoubor::CelySoubor(const QString &cil, NaDisk naDisk) : m_cil(cil), m_naDisk(naDisk) {}

// An object that was not committed removes its temporary file and leaves the target as it was;
// after commit() no descriptor is left and nothing is unlinked.
CelySoubor::~CelySoubor()
{
    zahodit();
}

// The first error is kept, as later ones tend to follow from it. An errno of 0 becomes EIO, so
// that a failure cannot look like success.
bool CelySoubor::selhani(int err)
{
    if (!m_chyba)
        m_chyba = err ? err : EIO;
    setErrorString(popis(m_chyba));
    return false;
}

void CelySoubor::zahodit()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_docasny.constData());
        m_fd = -1;
    }
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

bool CelySoubor::open(OpenMode mode)
{
    static std::atomic<unsigned> citac{0};
    // ReadWrite contains ReadOnly and is refused too.
    if (isOpen() || (mode & (ReadOnly | Append)) || !(mode & WriteOnly)) {
        setErrorString(popis(EINVAL));
        return false;
    }
    m_chyba = 0;
    m_bufferOd = m_velikost = 0;
    // A link stays a link: the file it leads to is the one replaced.
    QFileInfo konecny(m_cil);
    for (int hloubka = 0; hloubka < 40 && konecny.isSymLink(); ++hloubka)
        konecny.setFile(konecny.symLinkTarget());
    // After 40 steps the name may still be a link, as in a circle of links; then the name given is
    // used and the rename replaces the link itself.
    m_konecny = QFile::encodeName(konecny.isSymLink() ? m_cil : konecny.filePath());
    struct stat puvodni {};
    const bool byl = ::stat(m_konecny.constData(), &puvodni) == 0;
    if (byl && S_ISDIR(puvodni.st_mode)) {
        setErrorString(popis(EISDIR));
        return false;
    }
    // The new name is the target's, cut where a name of the longest length would not take the ending.
    const qsizetype lomitko = m_konecny.lastIndexOf('/') + 1;
    // Only the last part of the path is cut. The ending takes at most 26 bytes: 5 for ".part", 10
    // for the process id, 1 for the dash and 10 for the counter.
    const QByteArray zacatek = m_konecny.left(lomitko) + m_konecny.mid(lomitko).left(NAME_MAX - 28);
    for (int pokus = 0; pokus < 100 && m_fd < 0; ++pokus) {
        m_docasny = zacatek + ".part" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(++citac);
        // O_EXCL refuses a name that exists instead of opening someone else's file; the loop then
        // tries the next counter value.
        m_fd = ::open(m_docasny.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST) {
            setErrorString(popis(errno));
            return false;
        }
    }
    if (m_fd < 0) {
        setErrorString(popis(EEXIST));
        return false;
    }
    if (byl)
        ::fchmod(m_fd, puvodni.st_mode & 07777);   // as the file it replaces
    return QIODevice::open(mode | Unbuffered);
}

// m_bufferOd is the file position of the buffer's first byte and moves on with each part written.
bool CelySoubor::vyprazdnit()
{
    if (m_chyba)
        return false;
    const char *data = m_buffer.constData();
    qint64 zbyva = m_buffer.size();
    while (zbyva > 0) {
        const ssize_t n = ::pwrite(m_fd, data, size_t(std::min<qint64>(zbyva, 1 << 30)), m_bufferOd);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes is reported as a full disk, so the loop cannot run for ever.
            return selhani(n < 0 ? errno : ENOSPC);
        }
        data += n;
        zbyva -= n;
        m_bufferOd += n;
    }
    m_buffer.resize(0);
    return true;
}

qint64 CelySoubor::writeData(const char *data, qint64 len)
{
    if (m_fd < 0 || m_chyba)
        return -1;
    // With 60000 bytes waiting, 10000 more would exceed 65536, so the buffer is written out first.
    // A block of at least 65536 bytes also finds the buffer empty after this line.
    if (m_buffer.size() + len > kBuffer && !vyprazdnit())
        return -1;
    if (len >= kBuffer) {
        // A large block is written straight from the caller's memory without a copy; the borrowed
        // view is dropped right after, since that memory is only lent for this call.
        m_buffer = QByteArray::fromRawData(data, qsizetype(len));
        const bool ok = vyprazdnit();
        m_buffer = QByteArray();
        if (!ok)
            return -1;
    } else {
        m_buffer.append(data, qsizetype(len));
    }
    // Writing over earlier bytes after a seek back does not shrink the size.
    m_velikost = std::max(m_velikost, m_bufferOd + m_buffer.size());
    return len;
}

bool CelySoubor::seek(qint64 pos)
{
    // The buffer stands for one unbroken stretch of the file, so it must be written out before the
    // position jumps.
    if (m_fd < 0 || pos < 0 || !vyprazdnit())
        return false;
    m_bufferOd = pos;
    return QIODevice::seek(pos);
}

qint64 CelySoubor::size() const
{
    return m_velikost;
}

// The order matters: all data written, synced if asked for, descriptor closed, and only then the
// rename, so an error up to that point leaves the old target in place.
bool CelySoubor::commit()
{
    if (m_fd < 0) {
        if (!m_chyba)
            selhani(EBADF);
        return false;
    }
    bool ok = vyprazdnit();
    if (ok && m_naDisk == NaDisk::Ano && ::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        ok = selhani(errno);
    if (::close(m_fd) != 0 && ok)
        ok = selhani(errno);
    m_fd = -1;
    if (ok && ::rename(m_docasny.constData(), m_konecny.constData()) != 0)
        ok = selhani(errno);
    if (!ok)
        ::unlink(m_docasny.constData());
    m_buffer.clear();
    QIODevice::close();
    return ok;
}

void CelySoubor::cancelWriting()
{
    // The error set here makes later writes and a later commit() fail.
    if (!m_chyba)
        m_chyba = ECANCELED;
    zahodit();
}

bool KopirovatSoubor(const QString &zdroj, const QString &cil, QString *chyba)
{
    const int z = ::open(QFile::encodeName(zdroj).constData(), O_RDONLY | O_CLOEXEC);
    if (z < 0)
        return selhalo(chyba, errno);
    struct stat st {};
    const int err = ::fstat(z, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? EINVAL : 0;
    if (err) {
        ::close(z);
        return selhalo(chyba, err);
    }
    // The copy is not forced to the disk on commit.
    CelySoubor c(cil, CelySoubor::NaDisk::Ne);
    bool ok = c.open();
    // The bytes go directly to the descriptor, past writeData, so commit() finds an empty buffer.
    // The error is taken before closing the source can change errno.
    if (ok && !kopirovatObsah(z, c.m_fd))
        ok = c.selhani(errno);
    ::close(z);
    ok = ok && c.commit();
    if (!ok && chyba)
        *chyba = c.errorString();
    return ok;
}

bool ZapsatSoubor(const QString &cil, const QByteArray &data, QString *chyba, CelySoubor::NaDisk naDisk)
{
    CelySoubor c(cil, naDisk);
    const bool ok = c.open() && c.write(data) == data.size() && c.commit();
    if (!ok && chyba)
        *chyba = c.errorString();
    return ok;
}

namespace {

// Signal 0 delivers nothing and only tests the process; EPERM means that it exists under another
// user. Zero and negative numbers would address process groups.
bool bezi(qint64 pid)
{
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// With a trailing slash QFileInfo::fileName() would be empty; the root "/" stays.
QString bezLomitka(QString cesta)
{
    while (cesta.size() > 1 && cesta.endsWith(QLatin1Char('/')))
        cesta.chop(1);
    return cesta;
}

// Makes a finished rename last through a power failure; errors are ignored, as the rename has
// already happened.
void synchronizovatSlozku(const QString &slozka)
{
    const int fd = ::open(QFile::encodeName(slozka).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

int SmazatNedokonceneSoubory(const QString &slozka, bool vlastni)
{
    static const QRegularExpression castecny(QStringLiteral("\\.part([0-9]{1,10})-[0-9]+$"));
    const qint64 ja = ::getpid();
    int smazano = 0;
    const QDir dir(slozka);
    for (const QString &jmeno : dir.entryList({QStringLiteral("*.part*-*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = castecny.match(jmeno);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        // "a.jpg.part4711-3" gives 4711. Files of this process may still be in use and go only
        // when vlastni asks for it; others go once their process has ended.
        if (pid == ja ? vlastni : !bezi(pid))
            smazano += QFile::remove(dir.filePath(jmeno)) ? 1 : 0;
    }
    return smazano;
}

int SmazatOpusteneSlozky(const QString &cil)
{
    const QFileInfo info(bezLomitka(cil));
    const QDir rodic = info.dir();
    const QString zacatek = QLatin1Char('.') + info.fileName() + QStringLiteral(".new-");
    int smazano = 0;
    for (const QString &jmeno : rodic.entryList({zacatek + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = jmeno.mid(zacatek.size()).toLongLong(&ok);
        // For the target "Data" the name is ".Data.new-4711"; an ending that is no number is left
        // alone, and so is a folder whose process still runs.
        if (ok && !bezi(pid) && QDir(rodic.filePath(jmeno)).removeRecursively())
            ++smazano;
    }
    return smazano;
}

QString NovaSlozkaVedle(const QString &cil, QString *chyba)
{
    SmazatOpusteneSlozky(cil);
    const QFileInfo info(bezLomitka(cil));
    const QDir rodic = info.dir();
    const QString zacatek = QLatin1Char('.') + info.fileName() + QStringLiteral(".new-");
    const QString nova = rodic.filePath(zacatek + QString::number(::getpid()));
    // The cleaning above spares this process's own folder, and mkpath accepts an existing one, so
    // old content would otherwise mix with the new.
    QDir(nova).removeRecursively();
    if (!QDir().mkpath(nova)) {
        if (chyba)
            *chyba = popis(errno);
        return {};
    }
    return nova + QLatin1Char('/');
}

bool NahraditSlozku(const QString &nova, const QString &cil, QString *chyba)
{
    const QByteArray n = QFile::encodeName(bezLomitka(nova)), c = QFile::encodeName(bezLomitka(cil));
    // The new files reach the disk before any name points at them.
    const int fd = ::open(n.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return selhalo(chyba, errno);
    ::syncfs(fd);
    ::close(fd);
    const QString rodic = QFileInfo(QFile::decodeName(c)).absolutePath();
    // The exchange leaves no moment without a folder under the target's name, but needs both to
    // exist; ENOENT therefore also covers a first installation.
    if (::renameat2(AT_FDCWD, n.constData(), AT_FDCWD, c.constData(), RENAME_EXCHANGE) == 0) {
        synchronizovatSlozku(rodic);
        QDir(QFile::decodeName(n)).removeRecursively();   // the old content, now under the new one's name
        return true;
    }
    const int err = errno;
    if (err != ENOENT && err != EINVAL && err != ENOSYS)
        return selhalo(chyba, err);
    if (err == ENOENT && !QFileInfo::exists(QFile::decodeName(c))) {
        // Nothing there yet.
        if (::rename(n.constData(), c.constData()) != 0)
            return selhalo(chyba, errno);
        synchronizovatSlozku(rodic);
        return true;
    }
    if (err == ENOENT)
        return selhalo(chyba, err);
    // A file system without the swap: the old folder steps aside first.
    const QByteArray stara = c + ".old-" + QByteArray::number(qint64(::getpid()));
    // A filled folder left under this name would make the rename below fail.
    QDir(QFile::decodeName(stara)).removeRecursively();
    if (::rename(c.constData(), stara.constData()) != 0)
        return selhalo(chyba, errno);
    if (::rename(n.constData(), c.constData()) != 0) {
        // Kept before the old folder is moved back, since that rename may overwrite errno.
        const int e = errno;
        ::rename(stara.constData(), c.constData());
        return selhalo(chyba, e);
    }
    synchronizovatSlozku(rodic);
    QDir(QFile::decodeName(stara)).removeRecursively();
    return true;
}

// A hard link costs no copying but fails across file systems or when the target exists; the copy
// handles both and replaces the target.
bool PropojitSoubor(const QString &zdroj, const QString &cil, QString *chyba)
{
    if (::link(QFile::encodeName(zdroj).constData(), QFile::encodeName(cil).constData()) == 0)
        return true;
    return KopirovatSoubor(zdroj, cil, chyba);
}
