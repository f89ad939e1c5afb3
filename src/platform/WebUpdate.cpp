/*
 * Reads update pages over HTTP, compares versions and brings packages of import definitions onto
 * the disk. FetchUpdateInfo gets a page, has ParseUpdateInfo pick out its tags and follows the
 * redirection tag until a page carries none. UnpackDefinitions checks the entries of a ZIP
 * archive, gathers the good ones in a private folder and then renames them into the target.
 * InstallDefinitions compares a folder's files with the installed versions and copies the newer
 * ones into the user's folder. The functions share no state: each works from the paths and values
 * it is handed.
 */
#include "platform/WebUpdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/IniFile.h"
#include "platform/KopieSouboru.h"
#include "platform/SystemHelpers.h"

UpdateInfo ParseUpdateInfo(const QString &page)
{
    static const QLatin1String nameMark("META NAME=\"");
    static const QLatin1String contentMark("CONTENT=");
    UpdateInfo info;
    const QList<std::pair<QLatin1String, QString UpdateInfo::*>> tags = {
        {QLatin1String("mxProduct"), &UpdateInfo::product},
        {QLatin1String("mxVersion"), &UpdateInfo::version},
        {QLatin1String("mxDownload"), &UpdateInfo::download},
        {QLatin1String("mxClientSideName"), &UpdateInfo::clientSideName},
        {QLatin1String("mxRunParameters"), &UpdateInfo::runParameters},
        {QLatin1String("mxRedirection"), &UpdateInfo::redirection},
        {QLatin1String("mxAuthor"), &UpdateInfo::author},
        {QLatin1String("mxEmail"), &UpdateInfo::email},
    };
    const QStringList lines = page.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Only the first tag of a line is seen, and a value must close on its own line; a line
        // that breaks the pattern is skipped without an error.
        const qsizetype at = line.indexOf(nameMark);
        if (at < 0)
            continue;
        const qsizetype nameStart = at + nameMark.size();
        const qsizetype nameEnd = line.indexOf(QLatin1Char('"'), nameStart);
        if (nameEnd < 0)
            continue;
        const QString name = line.mid(nameStart, nameEnd - nameStart);
        const qsizetype content = line.indexOf(contentMark, nameEnd + 1, Qt::CaseInsensitive);
        if (content < 0)
            continue;
        const qsizetype open = content + contentMark.size();
        if (open >= line.size() || line[open] != QLatin1Char('"'))
            continue;
        const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
        // Exactly 255 characters still pass; a longer value is dropped whole, not cut.
        if (close < 0 || close - open - 1 > 255)
            continue;
        // A tag that occurs on several lines keeps its last value, since each match overwrites the
        // member.
        for (const auto &[tag, member] : tags)
            if (name == tag)
                info.*member = line.mid(open + 1, close - open - 1);
    }
    return info;
}

bool IsNewerVersion(const QString &current, const QString &offered)
{
    const QStringList c = current.split(QLatin1Char('.'));
    const QStringList o = offered.split(QLatin1Char('.'));
    // The first differing part decides: 4.0.1 against 4.1 compares 4 with 4, then 0 with 1, and is
    // newer. Parts missing from the offered version count 0, while its extra parts are not looked
    // at, so 1.2.5 is not newer than 1.2.
    for (qsizetype i = 0; i < c.size(); ++i) {
        bool okC = false, okO = false;
        long long a = c[i].toLongLong(&okC);
        long long b = i < o.size() ? o[i].toLongLong(&okO) : 0;
        if (!okC)
            a = 0;
        if (!okO)
            b = 0;
        if (a < b)
            return true;
        if (a > b)
            return false;
    }
    return false;
}

UpdateInfoResult FetchUpdateInfo(const QString &url, const HttpLimits &limits, int maxRedirections)
{
    UpdateInfoResult result;
    QSet<QString> read;
    QString next = url;
    // The bound is inclusive because the first page is no redirection: a limit of 5 allows six
    // requests. If the last of them still redirects, the loop runs out and the call fails.
    for (int page = 0; page <= maxRedirections; ++page) {
        // The normalized form serves only to recognise a page: /a/../b.htm and /b.htm count as the
        // same one. The request itself uses the address as given.
        const QString address = QUrl(next).adjusted(QUrl::NormalizePathSegments).toString();
        if (read.contains(address)) {
            result.ok = false;
            result.error = QStringLiteral("the information pages redirect in a loop");
            result.failure = NetFailure::BadAnswer;
            return result;
        }
        read.insert(address);
        const HttpResult r = HttpGet(next, limits);
        if (!r.ok) {
            // An earlier page of the chain may have set ok already, so it is taken back; page and
            // info keep what that earlier page held.
            result.ok = false;
            result.error = r.error;
            result.failure = r.failure;
            result.status = r.status;
            return result;
        }
        result.ok = true;
        result.page = r.data;
        result.info = ParseUpdateInfo(QString::fromUtf8(r.data));
        if (result.info.redirection.isEmpty())
            return result;
        // A relative address is taken from the page that names it.
        next = QUrl(r.finalUrl.isEmpty() ? next : r.finalUrl).resolved(QUrl(result.info.redirection)).toString();
    }
    result.ok = false;
    result.error = QStringLiteral("too many redirections between information pages");
    result.failure = NetFailure::BadAnswer;
    return result;
}

namespace {

// The name is joined to a folder path as it stands, so whatever could lead out of that folder is
// refused, control characters too. The leading-dot rule also turns away hidden files, and the ".."
// rule is broad enough to refuse a name like a..b.ini.
bool acceptableName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')) || name.contains(QLatin1String("..")) || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar ch : name)
        if (ch.unicode() < 0x20)
            return false;
    return name.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive) && name.size() > 4;
}

}  // namespace

UnpackResult UnpackDefinitions(const QString &zipPath, const QString &folder, qint64 maxEntryBytes,
                               const std::function<void(qint64, qint64)> &progress)
{
    UnpackResult result;
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &error);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        result.error = QString::fromUtf8(zip_error_strerror(&e));
        zip_error_fini(&e);
        return result;
    }
    // Closes the archive on every return path; nothing is to be written back, so it is discarded,
    // not closed with changes.
    struct Discard {
        zip_t *a;
        ~Discard() { zip_discard(a); }
    } discard{archive};
    const QString base = QDir(folder).absolutePath() + QLatin1Char('/');
    // Entries go into a folder of their own first: the set takes its place only when every
    // entry read back whole, so a damaged package leaves nothing of it behind.
    QTemporaryDir work(base + QStringLiteral(".unpack-XXXXXX"));
    if (!work.isValid()) {
        result.error = QStringLiteral("cannot create a folder in %1").arg(base);
        return result;
    }
    const QString privateBase = work.path() + QLatin1Char('/');
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    QByteArray data;
    for (zip_int64_t i = 0; i < count; ++i) {
        // Called before the entry is looked at, so refused entries advance the count too. The
        // closing call with count of count comes only on success.
        if (progress)
            progress(i, count);
        const char *raw = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        zip_stat_t st;
        zip_stat_init(&st);
        // A refused entry is noted and passed over, while a damaged one further down ends the
        // whole call. An entry that does not state its size is refused, because the buffer is
        // sized from it.
        if (!acceptableName(name) || zip_stat_index(archive, zip_uint64_t(i), 0, &st) != 0
            || !(st.valid & ZIP_STAT_SIZE) || qint64(st.size) > maxEntryBytes) {
            result.refused << name;
            continue;
        }
        zip_file_t *entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry) {
            result.error = QString::fromUtf8(zip_strerror(archive));
            return result;
        }
        // Read to the stream's end, one byte past the declared size: only there does the
        // library check the entry's checksum, and only so is an entry longer than declared seen.
        data.resize(qsizetype(st.size) + 1);
        zip_int64_t got = 0, n = 0;
        while (got < zip_int64_t(data.size())
               && (n = zip_fread(entry, data.data() + got, zip_uint64_t(data.size() - got))) > 0)
            got += n;
        // For a declared size of 100 the buffer holds 101 bytes. A sound entry gives 100, then a
        // read of 0, and skips this probe. If all 101 arrive, the entry is too long, and the
        // comparison of got with the size below turns it down.
        if (n > 0 || got == zip_int64_t(data.size())) {
            char probe;
            n = zip_fread(entry, &probe, 1);
        }
        zip_fclose(entry);
        data.resize(qsizetype(qMin<zip_int64_t>(got, data.size())));
        // A failed read leaves n negative, so the library's own checksum error ends here as well;
        // the sum is computed again when the header supplies one.
        const bool whole = n == 0 && got == zip_int64_t(st.size)
                           && (!(st.valid & ZIP_STAT_CRC)
                               || quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())))
                                      == st.crc);
        if (!whole) {
            result.error = QStringLiteral("damaged entry %1").arg(name);
            return result;
        }
        // The private folder starts empty, so NewOnly can fail on an existing file only when the
        // archive holds the same name twice; that ends the call. The flush brings a full disk to
        // light here, before any name moves.
        QFile out(privateBase + name);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(data) != data.size() || !out.flush()) {
            result.error = out.errorString();
            return result;
        }
        result.files << name;
    }
    // One flush of the file system for the whole set, then the names move into place.
    const int dirFd = ::open(QFile::encodeName(work.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Flushing before the renames keeps a power cut from leaving a final name on contents that
    // never reached the disk. If the folder cannot be opened, the set moves without the flush.
    if (dirFd >= 0) {
        ::syncfs(dirFd);
        ::close(dirFd);
    }
    // The private folder lies inside the target, so each rename stays on one file system and
    // replaces an older file of that name in one step.
    for (const QString &name : std::as_const(result.files))
        if (std::rename(QFile::encodeName(privateBase + name).constData(), QFile::encodeName(base + name).constData())
            != 0) {
            result.error = QStringLiteral("cannot write %1").arg(base + name);
            return result;
        }
    if (progress)
        progress(count, count);
    result.ok = true;
    return result;
}

int InstalledDefinitionVersion(const QString &name, const QString &userFolder, const QString &programFolder)
{
    // The first folder that has the file decides, whatever its version: a user's file with verze 3
    // hides a program file with verze 5, and one without the key gives 0.
    for (const QString &folder : {userFolder, programFolder}) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo(path).isFile())
            return IniFile(path).ReadInteger(QStringLiteral("VERZE"), QStringLiteral("verze"), 0);
    }
    return 0;
}

QStringList InstallDefinitions(const QString &downloadFolder, const QString &userFolder,
                               const QString &programFolder, const QString &runningVersion)
{
    QStringList installed;
    const QStringList files = QDir(downloadFolder).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        const QString downloaded = QDir(downloadFolder).filePath(name);
        QString required;
        int offered = 0;
        {
            const IniFile ini(downloaded);
            offered = ini.ReadInteger(QStringLiteral("VERZE"), QStringLiteral("verze"), 0);
            required = ini.ReadString(QStringLiteral("VERZE"), QStringLiteral("program"), QStringLiteral("4.0.0.0"));
        }
        // A file without a verze offers 0, and 0 is also the answer when nothing is installed, so
        // it is passed over. An equal version is not copied again.
        if (InstalledDefinitionVersion(name, userFolder, programFolder) >= offered || JeStarsiVerze(runningVersion, required))
            continue;
        QFile source(downloaded);
        if (!QDir().mkpath(userFolder) || !source.open(QIODevice::ReadOnly))
            continue;
        CelySoubor target(QDir(userFolder).filePath(name));
        // The name is reported only after the commit succeeds, so the returned list holds no
        // half-made copies.
        if (target.open(QIODevice::WriteOnly) && target.write(source.readAll()) >= 0 && target.commit())
            installed << name;
    }
    return installed;
}
