/*
 * Finds the user's folders and account name, reads the product version marked inside a program
 * file, compares versions, and opens files or addresses on the desktop. A version travels from a
 * file's bytes or a text in memory through the same parser, which gives it four numeric parts, and
 * the comparison takes such texts part by part. Failures come back as an empty text, a fallback
 * name or false, and no state is kept between calls.
 */
#include "platform/SystemHelpers.h"

#include "platform/Paths.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kVersionMark = QByteArrayLiteral(PRODUCT_VERSION_MARK);
constexpr qint64 kLargestProgram = qint64(1) << 30;

// "4.2" -> "4.2.0.0"; empty unless the text starts with a dotted number.
QString fourParts(QByteArrayView text)
{
    QStringList parts;
    QByteArray current;
    for (char c : text) {
        if (c >= '0' && c <= '9' && current.size() < 9) {
            current.append(c);
        } else if (c == '.' && !current.isEmpty() && parts.size() < 3) {
            parts.append(QString::fromLatin1(current));
            current.clear();
        } else {
            break;
        }
    }
    // Nothing was read, or the text broke off right after a dot.
    if (current.isEmpty())
        return {};
    parts.append(QString::fromLatin1(current));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    for (QString &p : parts)
        p = QString::number(p.toLongLong());   // drops leading zeros
    return parts.join(QLatin1Char('.'));
}

QStringList versionParts(const QString &v)
{
    return v.split(QLatin1Char('.'));
}

}

QString DocasnyAdresar()
{
    return Paths::privateTempDir();
}

QString AdresarDatAplikace()
{
    return Paths::applicationDataDir();
}

QString AdresarDokumentu()
{
    // A plain "." stands for an unknown folder here and is turned into the empty text callers test
    // for.
    const QString dir = Paths::documentsDir();
    return dir == QLatin1String(".") ? QString() : dir;
}

QString JmenoUzivatele()
{
    // sysconf gives -1 when the system sets no limit, hence the fallback size.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd pwd {};
    struct passwd *result = nullptr;
    // A missing entry also returns 0 and only leaves result null, so both are tested. The name
    // lies in buffer and must be copied before the function ends.
    if (getpwuid_r(geteuid(), &pwd, buffer.data(), buffer.size(), &result) == 0 && result
        && result->pw_name && *result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    return QStringLiteral("Unknown");
}

QString VerzeSouboru(const QString &path)
{
    QFile f(path);
    // Folders and pipes are turned away before opening, since opening a pipe could block.
    if (!QFileInfo(path).isFile() || f.size() > kLargestProgram || !f.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = f.size();
    if (size <= 0)
        return {};
    uchar *data = f.map(0, size);
    // Holds the bytes when mapping fails; it must outlive the view into it.
    QByteArray copy;
    QByteArrayView bytes;
    if (data) {
        bytes = QByteArrayView(reinterpret_cast<const char *>(data), size);
    } else {
        copy = f.readAll();
        bytes = copy;
    }
    QString version;
    // The mark can occur with no number behind it, as the bare search constant does in a program
    // containing this code, so the search goes on until a version can be read.
    for (qsizetype at = bytes.indexOf(kVersionMark); at >= 0;
         at = bytes.indexOf(kVersionMark, at + 1)) {
        version = fourParts(bytes.sliced(at + kVersionMark.size()));
        if (!version.isEmpty())
            break;
    }
    // The view into the mapping is dead from here on; version owns its text.
    if (data)
        f.unmap(data);
    return version;
}

QString VerzeZTextu(const char *text)
{
    const QByteArrayView bytes(text);
    const qsizetype at = bytes.indexOf(kVersionMark);
    return at < 0 ? QString() : fourParts(bytes.sliced(at + kVersionMark.size()));
}

bool JeStarsiVerze(const QString &a, const QString &b)
{
    // Part by part as numbers; a part that is no number, or missing, counts 0.
    const QStringList pa = versionParts(a);
    const QStringList pb = versionParts(b);
    const qsizetype n = qMax(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const long long x = i < pa.size() ? pa[i].trimmed().toLongLong() : 0;
        const long long y = i < pb.size() ? pb[i].trimmed().toLongLong() : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

bool OtevritSoubor(const QString &target)
{
    const QString t = target.trimmed();
    if (t.isEmpty())
        return false;
    const QUrl url(t, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (!url.isValid() || url.host().isEmpty())
            return false;
        return QDesktopServices::openUrl(url);
    }
    if (scheme == QLatin1String("mailto")) {
        if (!url.isValid() || url.path().isEmpty())
            return false;
        return QDesktopServices::openUrl(url);
    }
    // Anything else must name an existing file; other address kinds are refused.
    const QFileInfo info(target);
    if (!info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool JeSystem64bit()
{
    // The running kernel's architecture, not the one this program was built for.
    return QT_POINTER_SIZE == 4 && QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}
