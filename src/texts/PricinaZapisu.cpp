#include "texts/PricinaZapisu.h"

#include "texts/Texty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

namespace Texty {

namespace {
// Less than this is no room for a file: the last blocks go to the file system's own needs.
constexpr unsigned long long kSkoroNic = 64 * 1024;
}

bool PlnyDisk(const QString &soubor, const QString &popis)
{
    if (!popis.isEmpty() && popis == QString::fromLocal8Bit(std::strerror(ENOSPC)))
        return true;
    // The nearest folder that exists: the file itself may be gone with its failed write.
    QFileInfo fi(soubor);
    QString slozka = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    while (!QFileInfo(slozka).isDir() && !QDir(slozka).isRoot())
        slozka = QFileInfo(slozka).absolutePath();
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(slozka).constData(), &st) != 0)
        return false;
    return static_cast<unsigned long long>(st.f_bavail) * st.f_frsize < kSkoroNic;
}

QString PricinaZapisu(const QString &soubor, const QString &popis)
{
    if (PlnyDisk(soubor, popis))
        return str(u"sDiskPlny").arg(QDir::toNativeSeparators(soubor));
    return popis;
}

}  // namespace Texty
