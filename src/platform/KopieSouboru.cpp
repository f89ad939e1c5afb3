#include "platform/KopieSouboru.h"

#include <algorithm>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
