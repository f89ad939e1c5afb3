/*
 * Keeps at most one catalogue locked for its owner: taking another lock first gives up the old
 * one, and the destructor releases whatever is left.
 */
#include "database/ZamekKatalogu.h"

#include "platform/db/CatalogueLock.h"

#include <QFileInfo>

ZamekKatalogu::ZamekKatalogu() = default;
ZamekKatalogu::~ZamekKatalogu() { Uvolnit(); }

QString ZamekKatalogu::CestaZamku(const QString &katalog)
{
    return db::catalogueLockPath(katalog);
}

bool ZamekKatalogu::Zamknout(const QString &katalog, QString *chyba)
{
    const QString skutecny = db::resolvedCataloguePath(katalog);
    if (m_zamek && m_katalog == skutecny)
        return true;
    // The old lock goes before the new one is tried, so after a false return no catalogue is
    // locked here, not even the previous one.
    Uvolnit();
    auto zamek = std::make_unique<db::CatalogueLock>();
    switch (zamek->take(skutecny, chyba)) {
    case db::CatalogueLock::Result::HeldElsewhere:
        return false;
    case db::CatalogueLock::Result::Taken:
    case db::CatalogueLock::Result::NotPossible:
        // No lock file can be written there: nobody else can write one either.
        break;
    }
    // Kept after NotPossible too, which is why Drzi asks the lock itself and not just the pointer.
    m_zamek = std::move(zamek);
    m_katalog = skutecny;
    return true;
}

void ZamekKatalogu::Uvolnit()
{
    m_zamek.reset();
    m_katalog.clear();
}

bool ZamekKatalogu::Drzi() const
{
    return m_zamek && m_zamek->held();
}

bool ZamekKatalogu::JeZamcenJinde(const QString &katalog, QString *kdo)
{
    return db::catalogueLockedElsewhere(katalog, kdo);
}
