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

enum class KeyState { Ok, Missing, Broken, Failed };

// Reads the key; a key file others may read is narrowed to its owner first. A file
// of another length is broken: it is no key, the mark of an interrupted write.
KeyState readKey(const QString &keyFile, QByteArray &key, QString *error)
{
    const QByteArray path = QFile::encodeName(keyFile);
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const bool missing = errno == ENOENT;
        if (error)
            *error = systemError(keyFile);
        return missing ? KeyState::Missing : KeyState::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = keyFile + QStringLiteral(": not a key file");
        return KeyState::Failed;
    }
    if (st.st_mode & 077)
        ::fchmod(fd, 0600);
    key.resize(crypto_secretbox_KEYBYTES + 1);
    const ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    if (n != crypto_secretbox_KEYBYTES) {
        sodium_memzero(key.data(), key.size());
        key.clear();
        if (error)
            *error = keyFile + QStringLiteral(": not a key file");
        return n < 0 ? KeyState::Failed : KeyState::Broken;
    }
    key.resize(crypto_secretbox_KEYBYTES);
    return KeyState::Ok;
}

// Writes a fresh key under a temporary name, readable by its owner only from the
// start, and puts it in place whole: a new key never replaces one another process
// has just made; a broken one is replaced.
bool createKey(const QString &keyFile, QByteArray &key, bool replace, QString *error)
{
    QDir().mkpath(QFileInfo(keyFile).absolutePath());
    const QByteArray path = QFile::encodeName(keyFile);
    QByteArray temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = systemError(keyFile);
        return false;
    }
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), key.size());
    const bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, key.constData(), key.size()) == key.size()
                         && ::fsync(fd) == 0;
    int saved = errno;
    ::close(fd);
    bool placed = false;
    if (written) {
        placed = replace ? ::rename(temp.constData(), path.constData()) == 0
                         : ::link(temp.constData(), path.constData()) == 0;
        saved = errno;
    }
    ::unlink(temp.constData());
    if (placed) {
        if (const int dir = ::open(QFile::encodeName(QFileInfo(keyFile).absolutePath()).constData(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }
    sodium_memzero(key.data(), key.size());
    key.clear();
    if (written && !replace && saved == EEXIST)
        return readKey(keyFile, key, error) == KeyState::Ok; // another process made it a moment ago
    errno = saved;
    if (error)
        *error = systemError(keyFile);
    return false;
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
    switch (readKey(keyFile, key, error)) {
    case KeyState::Ok:
        break;
    case KeyState::Missing:
        if (!createKey(keyFile, key, false, error))
            return false;
        break;
    case KeyState::Broken:
        // Nothing sealed with it can be opened anyway; such a value asks to be typed again.
        if (!createKey(keyFile, key, true, error))
            return false;
        break;
    case KeyState::Failed:
        return false;
    }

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
        if (!ready() || !decoded || box.size() < overhead || readKey(keyFile, key, nullptr) != KeyState::Ok)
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
