/*
 * Works out why a file or database operation failed and says it in the current language. A failure
 * comes in as an errno, as the system's words or as an SQLite code, is sorted into a Selhani
 * value, and PricinaSouboru turns that into a text naming the file. Words are matched back to
 * error numbers; where the report is too vague, the file system is asked about rights and free
 * space. That happens after the failure, so the answer describes the disk as it is by then.
 */
#include "texts/PricinaZapisu.h"

#include "platform/db/Connection.h"
#include "texts/Texty.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Texty {

namespace {
// Less than this is no room for a file: the last blocks go to the file system's own needs.
constexpr unsigned long long kSkoroNic = 64 * 1024;

// The nearest folder of `soubor` that exists: the file itself may be gone with its failed write.
QString existujiciSlozka(const QString &soubor)
{
    // An empty name stands for the current folder. For /data/a/b.db with /data/a gone, the loop
    // climbs from /data/a to /data.
    QFileInfo fi(soubor.isEmpty() ? QStringLiteral(".") : soubor);
    QString slozka = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    while (!QFileInfo(slozka).isDir() && !QDir(slozka).isRoot()) {
        const QString nad = QFileInfo(slozka).absolutePath();
        // A path that no longer gets shorter would keep the loop running forever.
        if (nad == slozka || nad.isEmpty())
            break;
        slozka = nad;
    }
    return slozka;
}

// Whether `popis` is the system's description of the error number `cislo`: its own words, or
// those of Qt's file classes, which translate a few of them.
bool popisuje(const QString &popis, int cislo)
{
    if (popis.isEmpty())
        return false;
    // A substring is enough, so words with a path put before them, as SouborNezapsan does, still
    // match.
    if (popis.contains(QString::fromLocal8Bit(std::strerror(cislo))))
        return true;
    const char *qt = cislo == EACCES   ? "Permission denied"
                     : cislo == ENOENT ? "No such file or directory"
                     : cislo == ENOSPC ? "No space left on device"
                                       : nullptr;
    return qt && popis.contains(QCoreApplication::translate("QIODevice", qt));
}

// On refusal `cislo` receives errno; on success it is left as it was.
bool pristupny(const QString &cesta, int prava, int *cislo)
{
    // AT_EACCESS asks with the effective user and group, the ones an open is judged by; without it
    // the real ones would count.
    if (::faccessat(AT_FDCWD, QFile::encodeName(cesta).constData(), prava, AT_EACCESS) == 0)
        return true;
    *cislo = errno;
    return false;
}
}  // namespace

bool PlnyDisk(const QString &soubor, const QString &popis)
{
    // PricinaDatabaze passes no description, so for it the free space alone decides.
    if (popisuje(popis, ENOSPC))
        return true;
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(existujiciSlozka(soubor)).constData(), &st) != 0)
        return false;
    // f_bavail counts the blocks an ordinary user may still take, in units of f_frsize. With
    // 4096-byte blocks, 15 left make 61440 bytes and count as full, while 16 make exactly 65536
    // and do not.
    return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize < kSkoroNic;
}

Selhani ProcNelzeZapsat(const QString &soubor)
{
    const QFileInfo fi(soubor);
    int cislo = 0;
    // The file is asked before its folder, so its own missing right is named first. EROFS tells a
    // read-only mount from a missing right.
    if (fi.exists() && !pristupny(fi.absoluteFilePath(), W_OK, &cislo))
        return cislo == EROFS ? Selhani::DiskJenProCteni : Selhani::SouborJenProCteni;
    // A new file, or a journal beside a writable one, needs an entry in the folder, which takes
    // both write and search rights.
    const QString slozka = fi.absolutePath();
    if (QFileInfo(slozka).isDir() && !pristupny(slozka, W_OK | X_OK, &cislo))
        return cislo == EROFS ? Selhani::DiskJenProCteni : Selhani::SlozkaJenProCteni;
    return Selhani::Jine;
}

Selhani SelhaniSouboru(const QString &soubor, int cislo)
{
    switch (cislo) {
    case ENOSPC:
    case EDQUOT: return Selhani::PlnyDisk;
    case EROFS: return Selhani::DiskJenProCteni;
    case EACCES:
    case EPERM: {
        // The number does not tell whether the file or its folder refused. If both look writable
        // now, the refusal itself is still reported, as NelzeOtevrit.
        const Selhani s = ProcNelzeZapsat(soubor);
        return s == Selhani::Jine ? Selhani::NelzeOtevrit : s;
    }
    case ENOENT:
    case ENOTDIR:
        // The system gives the same number for a missing file and a missing folder, so the parent
        // folder decides.
        return QFileInfo(QFileInfo(soubor).absolutePath()).isDir() ? Selhani::Neexistuje : Selhani::SlozkaNeexistuje;
    case EISDIR:
    // ENXIO comes, for example, from opening a pipe for writing without waiting while nobody reads
    // it.
    case ENXIO: return Selhani::NeniSoubor;
    case ENAMETOOLONG: return Selhani::CestaPrilisDlouha;
    case EIO: return Selhani::ChybaDisku;
    default: return Selhani::Jine;
    }
}

QString PricinaSouboru(const QString &soubor, Selhani selhani, const QString &popis)
{
    const QString cesta = QDir::toNativeSeparators(soubor);
    switch (selhani) {
    case Selhani::PlnyDisk: return str(u"sDiskPlny").arg(cesta);
    case Selhani::SouborJenProCteni: return str(u"sSouborJenProCteni").arg(cesta);
    case Selhani::SlozkaJenProCteni: return str(u"sSlozkaJenProCteni").arg(cesta);
    case Selhani::DiskJenProCteni: return str(u"sDiskJenProCteni").arg(cesta);
    case Selhani::Neexistuje: return str(u"sSouborNeexistuje").arg(cesta);
    case Selhani::SlozkaNeexistuje: return str(u"sSlozkaNeexistuje").arg(cesta);
    case Selhani::NeniSoubor: return str(u"sSouborNeniSoubor").arg(cesta);
    case Selhani::NelzeOtevrit: return str(u"sSouborNelzeOtevrit").arg(cesta);
    case Selhani::NelzeCist: return str(u"sSouborNelzeCist").arg(cesta);
    case Selhani::ChybaDisku: return str(u"sSouborChybaDisku").arg(cesta);
    case Selhani::CestaPrilisDlouha: return str(u"sCestaPrilisDlouha").arg(cesta);
    case Selhani::Jine: break;
    }
    return popis;
}

QString PricinaZapisu(const QString &soubor, const QString &popis)
{
    // Room is checked before the other words, so a nearly full drive is named even when `popis`
    // says something else.
    if (PlnyDisk(soubor, popis))
        return PricinaSouboru(soubor, Selhani::PlnyDisk);
    // Qt's file classes describe a failure by the system's own text for its error number.
    for (const int cislo : {EROFS, EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, ENXIO, ENAMETOOLONG, EIO})
        if (popisuje(popis, cislo))
            if (const Selhani s = SelhaniSouboru(soubor, cislo); s != Selhani::Jine)
                return PricinaSouboru(soubor, s);
    return popis;
}

QString PricinaCteni(const QString &soubor, const QString &popis)
{
    const QFileInfo fi(soubor);
    // Holds whatever `popis` says: a folder, a pipe or a device exists but is not a regular file.
    if (fi.exists() && !fi.isFile())
        return PricinaSouboru(soubor, Selhani::NeniSoubor);
    for (const int cislo : {EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, ENXIO, EIO})
        if (popisuje(popis, cislo)) {
            // SelhaniSouboru would explain these by the rights to write, which say nothing about a
            // refused read.
            if (cislo == EACCES || cislo == EPERM)
                return PricinaSouboru(soubor, Selhani::NelzeCist);
            if (const Selhani s = SelhaniSouboru(soubor, cislo); s != Selhani::Jine)
                return PricinaSouboru(soubor, s);
        }
    // Reached when the words match no number, as with "Unknown error"; from here the present state
    // of the file decides.
    if (!fi.exists())
        return PricinaSouboru(soubor, QFileInfo(fi.absolutePath()).isDir() ? Selhani::Neexistuje : Selhani::SlozkaNeexistuje);
    int cislo = 0;
    if (!pristupny(fi.absoluteFilePath(), R_OK, &cislo))
        return PricinaSouboru(soubor, Selhani::NelzeCist);
    return popis;
}

QString SouborNezapsan(const QString &soubor, const QString &popis)
{
    // PricinaZapisu gives its description back only when it finds no cause, so the path put in
    // front shows only then.
    return PricinaZapisu(soubor, QDir::toNativeSeparators(soubor) + QStringLiteral(": ") + popis);
}

QString SouborNeprecten(const QString &soubor, const QString &popis)
{
    return PricinaCteni(soubor, QDir::toNativeSeparators(soubor) + QStringLiteral(": ") + popis);
}

QString NastaveniNelzeUlozit(const QString &soubor, const QString &popis)
{
    // One arg() call fills both places, so a "%1" inside the path is not taken for a placeholder.
    return str(u"sNastaveniNelzeUlozit").arg(QDir::toNativeSeparators(soubor), PricinaZapisu(soubor, popis));
}

QString PricinaDatabaze(const db::DbError &e)
{
    const QString &soubor = e.file();
    // Without a file to name or an engine code to sort by, only the error's own message is left.
    if (soubor.isEmpty() || e.sqliteCode() == 0)
        return e.Message();
    Selhani s = Selhani::Jine;
    // The low byte is the primary code, the rest its extension: 526 (SQLITE_CANTOPEN_ISDIR) & 0xff
    // gives 14, SQLITE_CANTOPEN.
    switch (e.sqliteCode() & 0xff) {
    case SQLITE_FULL: s = Selhani::PlnyDisk; break;
    case SQLITE_READONLY:
        s = ProcNelzeZapsat(soubor);
        if (s == Selhani::Jine) s = Selhani::SouborJenProCteni;
        break;
    // A write that found no room may be reported as an input/output error, so the free space is
    // checked before the drive is blamed.
    case SQLITE_IOERR: s = PlnyDisk(soubor) ? Selhani::PlnyDisk : Selhani::ChybaDisku; break;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: {
        // The engine opens the file and, to write, a journal beside it: the cause is asked of
        // the file system in that order.
        const QFileInfo fi(soubor);
        // The first check that fits wins. ProcNelzeZapsat sets `s` inside its condition, and Jine
        // lets the chain go on to free space and then to whether the file exists.
        if (!QFileInfo(fi.absolutePath()).isDir())
            s = Selhani::SlozkaNeexistuje;
        else if (QFile::encodeName(fi.absoluteFilePath()).size() > db::kMaxPathBytes)
            s = Selhani::CestaPrilisDlouha;
        else if (fi.exists() && !fi.isFile())
            s = Selhani::NeniSoubor;
        else if ((s = ProcNelzeZapsat(soubor)) != Selhani::Jine)
            break;
        else if (PlnyDisk(soubor))
            s = Selhani::PlnyDisk;
        else
            s = fi.exists() ? Selhani::NelzeOtevrit : Selhani::Neexistuje;
        break;
    }
    default: break;
    }
    // The engine's message is used only when `s` is still Jine, as for a code with no case above.
    return PricinaSouboru(soubor, s, e.Message());
}

}  // namespace Texty
