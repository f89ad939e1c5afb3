#include "database/ZamekKatalogu.h"

#include "platform/db/Compaction.h"

#include <QFileInfo>
#include <QLockFile>

namespace {

QString popisDrzitele(QLockFile &zamek, const QString &cesta)
{
    qint64 pid = 0;
    QString pocitac, program;
    if (zamek.getLockInfo(&pid, &pocitac, &program))
        return QStringLiteral("%1 (%2, PID %3, %4)").arg(cesta, program, QString::number(pid), pocitac);
    return cesta;
}

}  // namespace

ZamekKatalogu::ZamekKatalogu() = default;
ZamekKatalogu::~ZamekKatalogu() { Uvolnit(); }

QString ZamekKatalogu::CestaZamku(const QString &katalog)
{
    return db::catalogueLockPath(katalog);
}

bool ZamekKatalogu::Zamknout(const QString &katalog, QString *chyba)
{
    const QString absolutni = QFileInfo(katalog).absoluteFilePath();
    if (m_zamek && m_katalog == absolutni)
        return true;
    Uvolnit();
    const QString cesta = CestaZamku(absolutni);
    auto zamek = std::make_unique<QLockFile>(cesta);
    if (zamek->tryLock(0)) {
        m_zamek = std::move(zamek);
        m_katalog = absolutni;
        return true;
    }
    if (zamek->error() == QLockFile::LockFailedError) {
        if (chyba)
            *chyba = popisDrzitele(*zamek, cesta);
        return false;
    }
    // No lock file can be written there: nobody else can write one either.
    m_katalog = absolutni;
    return true;
}

void ZamekKatalogu::Uvolnit()
{
    if (m_zamek)
        m_zamek->unlock();
    m_zamek.reset();
    m_katalog.clear();
}

bool ZamekKatalogu::Drzi() const
{
    return m_zamek && m_zamek->isLocked();
}

bool ZamekKatalogu::JeZamcenJinde(const QString &katalog, QString *kdo)
{
    return db::catalogueLockedElsewhere(katalog, kdo);
}
