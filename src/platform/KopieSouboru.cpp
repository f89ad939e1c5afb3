#include "platform/KopieSouboru.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits>
#include <unistd.h>

namespace {

QString popis(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

bool selhalo(QString *chyba, int err)
{
    if (chyba)
        *chyba = popis(err);
    return false;
}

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
        const ssize_t n = ::copy_file_range(z, nullptr, c, nullptr, size_t(1) << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;   // not offered here: the plain way, from where it stopped
    }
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

// Creates the new name beside the target, writes it through `zapsat` and renames it.
template <class Zapis>
bool zapsatPresNovyNazev(const QString &cil, QString *chyba, Zapis zapsat)
{
    static std::atomic<unsigned> citac{0};
    const QByteArray cesta = QFile::encodeName(cil);
    QByteArray docasny;
    int fd = -1;
    for (int pokus = 0; pokus < 100 && fd < 0; ++pokus) {
        docasny = cesta + ".part" + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(++citac);
        fd = ::open(docasny.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return selhalo(chyba, errno);
    }
    if (fd < 0)
        return selhalo(chyba, EEXIST);
    if (!zapsat(fd)) {
        const int err = errno;
        ::close(fd);
        ::unlink(docasny.constData());
        return selhalo(chyba, err);
    }
    if (::close(fd) != 0 || ::rename(docasny.constData(), cesta.constData()) != 0) {
        const int err = errno;
        ::unlink(docasny.constData());
        return selhalo(chyba, err);
    }
    return true;
}

}  // namespace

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
    const bool ok = zapsatPresNovyNazev(cil, chyba, [z](int c) { return kopirovatObsah(z, c); });
    ::close(z);
    return ok;
}

bool ZapsatSoubor(const QString &cil, const QByteArray &data, QString *chyba)
{
    return zapsatPresNovyNazev(cil, chyba, [&data](int c) { return zapsatVse(c, data.constData(), data.size()); });
}

namespace {

bool bezi(qint64 pid)
{
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString bezLomitka(QString cesta)
{
    while (cesta.size() > 1 && cesta.endsWith(QLatin1Char('/')))
        cesta.chop(1);
    return cesta;
}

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
    QDir(QFile::decodeName(stara)).removeRecursively();
    if (::rename(c.constData(), stara.constData()) != 0)
        return selhalo(chyba, errno);
    if (::rename(n.constData(), c.constData()) != 0) {
        const int e = errno;
        ::rename(stara.constData(), c.constData());
        return selhalo(chyba, e);
    }
    synchronizovatSlozku(rodic);
    QDir(QFile::decodeName(stara)).removeRecursively();
    return true;
}

bool PropojitSoubor(const QString &zdroj, const QString &cil, QString *chyba)
{
    if (::link(QFile::encodeName(zdroj).constData(), QFile::encodeName(cil).constData()) == 0)
        return true;
    return KopirovatSoubor(zdroj, cil, chyba);
}
