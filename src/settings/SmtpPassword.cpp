#include "settings/SmtpPassword.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Paths.h"

namespace SmtpPassword {
namespace {

// Sealed values start with this tag; it is no Base64 text, so a sealed value is
// never mistaken for a Windows-protected one or the other way round.
const QLatin1String Tag("sbox1:");

// Header of a Windows data-protection blob (version 1 and its provider id).
const unsigned char WindowsHeader[] = {0x01, 0x00, 0x00, 0x00, 0xD0, 0x8C, 0x9D, 0xDF, 0x01, 0x15,
                                       0xD1, 0x11, 0x8C, 0x7A, 0x00, 0xC0, 0x4F, 0xC2, 0x97, 0xEB};

bool ready()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QString systemError(const QString &path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Reads the key; a key file others may read is narrowed to its owner first.
bool readKey(const QString &keyFile, QByteArray &key, QString *error)
{
    const QByteArray path = QFile::encodeName(keyFile);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = systemError(keyFile);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077))
        ::fchmod(fd, 0600);
    key.resize(crypto_secretbox_KEYBYTES + 1);
    const ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (n != crypto_secretbox_KEYBYTES) {
        sodium_memzero(key.data(), key.size());
        key.clear();
        if (error)
            *error = keyFile + QStringLiteral(": not a key file");
        return false;
    }
    key.resize(crypto_secretbox_KEYBYTES);
    return true;
}

// Creates the key file with a fresh key, readable by its owner only from the start.
bool createKey(const QString &keyFile, QByteArray &key, QString *error)
{
    QDir().mkpath(QFileInfo(keyFile).absolutePath());
    const QByteArray path = QFile::encodeName(keyFile);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = systemError(keyFile);
        return false;
    }
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), key.size());
    const bool written = ::write(fd, key.constData(), key.size()) == key.size() && ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    if (!written) {
        ::unlink(path.constData());
        errno = saved;
        if (error)
            *error = systemError(keyFile);
        return false;
    }
    return true;
}

} // namespace

QString defaultKeyFile()
{
    return Paths::dataRoot() + QStringLiteral("SmtpPassword.key");
}

bool seal(const QString &password, QString &stored, QString *error, const QString &keyFile)
{
    if (password.isEmpty()) {
        stored.clear();
        return true;
    }
    if (!ready()) {
        if (error)
            *error = QStringLiteral("libsodium cannot be initialised");
        return false;
    }
    QByteArray key;
    if (!QFileInfo::exists(keyFile) ? !createKey(keyFile, key, error) : !readKey(keyFile, key, error))
        return false;

    QByteArray plain = password.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(plain.data(), plain.size());
    sodium_memzero(key.data(), key.size());
    stored = Tag + QString::fromLatin1(box.toBase64());
    return true;
}

Opened open(const QString &stored, const QString &keyFile)
{
    if (stored.isEmpty())
        return {};
    if (stored.startsWith(Tag)) {
        const auto decoded = QByteArray::fromBase64Encoding(stored.mid(Tag.size()).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        QByteArray key;
        const QByteArray &box = decoded.decoded;
        const int overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
        if (!ready() || !decoded || box.size() < overhead || !readKey(keyFile, key, nullptr))
            return {Kind::Unreadable, {}};
        QByteArray plain(box.size() - overhead, '\0');
        const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
        const bool ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                                   nonce + crypto_secretbox_NONCEBYTES,
                                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                                   reinterpret_cast<const unsigned char *>(key.constData())) == 0;
        sodium_memzero(key.data(), key.size());
        if (!ok)
            return {Kind::Unreadable, {}};
        Opened r{Kind::Sealed, QString::fromUtf8(plain)};
        sodium_memzero(plain.data(), plain.size());
        return r;
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() > int(sizeof WindowsHeader)
        && std::memcmp(decoded.decoded.constData(), WindowsHeader, sizeof WindowsHeader) == 0)
        return {Kind::Windows, {}};
    return {Kind::Plain, stored};
}

} // namespace SmtpPassword
