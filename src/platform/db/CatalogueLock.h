#pragma once
// The lock of a catalogue file, held while one program (or a compaction, a
// backup, a restore) works on it. Two parts, so that no spelling of the file
// escapes it: the lock file beside the real file ("Filmy.mdb" -> "Filmy.ldb",
// links resolved), which names its holder, and a lock on the file itself,
// which the system keeps per device and inode, so a hard link or a second
// mount point of the same file meets it too.
#include <QString>
#include <memory>

class QLockFile;

namespace db {

// The file a path names, symbolic links resolved (the folder's links when the
// file does not exist yet).
QString resolvedCataloguePath(const QString &catalogue);

// The lock file beside the real catalogue file.
QString catalogueLockPath(const QString &catalogue);

// Whether another live owner (another process, or another object of this one)
// holds the catalogue's lock now; `holder` then describes it.
bool catalogueLockedElsewhere(const QString &catalogue, QString *holder = nullptr);

class CatalogueLock {
public:
    enum class Result {
        Taken,          // held by this object now
        HeldElsewhere,  // another owner has it; `holder` describes it
        NotPossible     // no lock can be written there (read-only media): nobody else can hold one
    };
    CatalogueLock();
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock &) = delete;
    CatalogueLock &operator=(const CatalogueLock &) = delete;

    // Releases whatever this object held first.
    Result take(const QString &catalogue, QString *holder = nullptr);
    // Call only once every handle of this process on the file is closed: closing
    // the file's descriptor ends the process's own record locks on it.
    void release();
    bool held() const;

private:
    std::unique_ptr<QLockFile> m_file;
    int m_fd = -1;
};

} // namespace db
