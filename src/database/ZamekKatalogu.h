#pragma once
// The lock held on an open catalogue (the lock file "Filmy.mdb" -> "Filmy.ldb" beside the real
// file, and a lock on the file itself), so that a second program, a compaction or a restore never
// works on a file that another process has open, whichever name or link it reaches it by.
#include <QString>
#include <memory>

namespace db { class CatalogueLock; }

class ZamekKatalogu {
public:
    ZamekKatalogu();
    ~ZamekKatalogu();
    ZamekKatalogu(const ZamekKatalogu &) = delete;
    ZamekKatalogu &operator=(const ZamekKatalogu &) = delete;

    static QString CestaZamku(const QString &katalog);

    // Takes the lock of the catalogue (releasing any other one held). False when another live
    // process (or another owner in this one) holds it; `chyba` then names the holder. A lock
    // left by a process that ended is taken over. A folder where no lock file can be written
    // (read-only media) is opened without one.
    bool Zamknout(const QString &katalog, QString *chyba = nullptr);
    void Uvolnit();
    bool Drzi() const;
    QString Katalog() const { return m_katalog; }

    // Whether another owner holds the catalogue's lock now (the check compaction, restore and
    // the repair tool make too).
    static bool JeZamcenJinde(const QString &katalog, QString *kdo = nullptr);

private:
    std::unique_ptr<db::CatalogueLock> m_zamek;
    QString m_katalog;
};
