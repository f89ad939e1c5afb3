/*
 * Wraps the system's SQLite file layer and serves page-by-page scans of a main database from one
 * buffered block. readAheadVfs fills in and registers the layer once; SQLite then opens files
 * through aheadOpen, which builds an AheadFile and lets the system open its own file in the memory
 * behind it. Calls on the file arrive through g_methods and go on to that inner file. Reads fill
 * the buffer, while writes, truncations, lock changes and log-lock calls empty it first, so it
 * lives no longer than one stretch of unchanged locks.
 */
#include "platform/db/ReadAhead.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace db {
namespace {

constexpr int kBlock = 256 * 1024;
constexpr char kName[] = "tabulon-readahead";

sqlite3_vfs *g_system = nullptr;

// SQLite allocates this and sees only `base`, which must stay the first member: ahead() casts the
// sqlite3_file pointer straight back to the whole struct.
struct AheadFile {
    sqlite3_file base;
    sqlite3_file *real; // the system's file, in the room after this one
    bool mainDb;
    std::unique_ptr<char[]> block;
    sqlite3_int64 blockAt;
    int blockLen; // 0: nothing held
    sqlite3_int64 size; // the file's size while the lock stays as it is; -1 unknown
    sqlite3_int64 next; // where the last read ended

    // The buffer itself stays allocated for the next scan. With next at -1 no offset matches, so
    // the first read after a drop goes straight to the system.
    void drop()
    {
        blockLen = 0;
        size = -1;
        next = -1;
    }
};

AheadFile *ahead(sqlite3_file *f) { return reinterpret_cast<AheadFile *>(f); }
sqlite3_file *real(sqlite3_file *f) { return ahead(f)->real; }
const sqlite3_io_methods *io(sqlite3_file *f) { return real(f)->pMethods; }

int aheadClose(sqlite3_file *f)
{
    AheadFile *a = ahead(f);
    const int rc = io(f)->xClose(a->real);
    // SQLite frees this memory without running a destructor, so the block has to go here.
    a->block.reset();
    return rc;
}

int aheadRead(sqlite3_file *f, void *out, int amount, sqlite3_int64 offset)
{
    AheadFile *a = ahead(f);
    if (!a->mainDb) return io(f)->xRead(a->real, out, amount, offset);
    if (a->blockLen > 0 && offset >= a->blockAt && offset + amount <= a->blockAt + a->blockLen) {
        std::memcpy(out, a->block.get() + (offset - a->blockAt), size_t(amount));
        // Keeps a scan going across blocks: the read just past the block's end equals next and
        // fetches another.
        a->next = offset + amount;
        return SQLITE_OK;
    }
    // Only a read that follows the one before is worth a block: other pages come one by one.
    const bool following = offset == a->next && amount < kBlock;
    // With 4096-byte pages after a drop: the read at 0 passes through and sets next to 4096; the
    // read at 4096 follows, loads up to 262144 bytes from there, and the pages up to 266240 come
    // from memory.
    a->next = offset + amount;
    if (!following) return io(f)->xRead(a->real, out, amount, offset);
    if (a->size < 0 && io(f)->xFileSize(a->real, &a->size) != SQLITE_OK) a->size = -1;
    // Stays within the file: with size 10000 and offset 8192, len is 1808, less than a page of
    // 4096, and the system handles the short read itself. An unknown size (-1) makes len negative
    // and ends the same way.
    const sqlite3_int64 len = std::min<sqlite3_int64>(kBlock, a->size - offset);
    if (len < amount) return io(f)->xRead(a->real, out, amount, offset);
    if (!a->block) a->block.reset(new char[kBlock]);
    if (io(f)->xRead(a->real, a->block.get(), int(len), offset) != SQLITE_OK) {
        // The failed read may have overwritten part of the old block, so its range must not be
        // served again.
        a->blockLen = 0;
        return io(f)->xRead(a->real, out, amount, offset); // its own error, as the system gives it
    }
    a->blockAt = offset;
    a->blockLen = int(len);
    std::memcpy(out, a->block.get(), size_t(amount));
    return SQLITE_OK;
}

int aheadWrite(sqlite3_file *f, const void *in, int amount, sqlite3_int64 offset)
{
    ahead(f)->drop();
    return io(f)->xWrite(real(f), in, amount, offset);
}

int aheadTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    ahead(f)->drop();
    return io(f)->xTruncate(real(f), size);
}

int aheadSync(sqlite3_file *f, int flags) { return io(f)->xSync(real(f), flags); }
int aheadFileSize(sqlite3_file *f, sqlite3_int64 *size) { return io(f)->xFileSize(real(f), size); }

// Another program may write the file between two reads of this connection only while it
// holds no lock on it: whatever was read ahead under the lock before goes.
int aheadLock(sqlite3_file *f, int level)
{
    ahead(f)->drop();
    return io(f)->xLock(real(f), level);
}

int aheadUnlock(sqlite3_file *f, int level)
{
    ahead(f)->drop();
    return io(f)->xUnlock(real(f), level);
}

int aheadCheckReservedLock(sqlite3_file *f, int *out) { return io(f)->xCheckReservedLock(real(f), out); }
int aheadFileControl(sqlite3_file *f, int op, void *arg) { return io(f)->xFileControl(real(f), op, arg); }
int aheadSectorSize(sqlite3_file *f) { return io(f)->xSectorSize(real(f)); }
int aheadDeviceCharacteristics(sqlite3_file *f) { return io(f)->xDeviceCharacteristics(real(f)); }

// A read of a log-mode file begins with the log's locks, not the file's.
int aheadShmMap(sqlite3_file *f, int page, int size, int extend, void volatile **out)
{
    return io(f)->iVersion < 2 ? SQLITE_IOERR : io(f)->xShmMap(real(f), page, size, extend, out);
}

int aheadShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    // A checkpoint by another connection writes the database file without a change of this
    // connection's file lock, so the log's locks must empty the block too.
    ahead(f)->drop();
    return io(f)->iVersion < 2 ? SQLITE_IOERR : io(f)->xShmLock(real(f), offset, n, flags);
}

void aheadShmBarrier(sqlite3_file *f)
{
    ahead(f)->drop();
    if (io(f)->iVersion >= 2) io(f)->xShmBarrier(real(f));
}

int aheadShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return io(f)->iVersion < 2 ? SQLITE_IOERR : io(f)->xShmUnmap(real(f), deleteFlag);
}

int aheadFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    if (io(f)->iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return io(f)->xFetch(real(f), offset, amount, out);
}

int aheadUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *p)
{
    return io(f)->iVersion < 3 ? SQLITE_OK : io(f)->xUnfetch(real(f), offset, p);
}

// The table claims version 3 whatever the system's file offers, so the shm and fetch functions
// check the inner version before they pass a call on.
const sqlite3_io_methods g_methods = {
    3,
    aheadClose,
    aheadRead,
    aheadWrite,
    aheadTruncate,
    aheadSync,
    aheadFileSize,
    aheadLock,
    aheadUnlock,
    aheadCheckReservedLock,
    aheadFileControl,
    aheadSectorSize,
    aheadDeviceCharacteristics,
    aheadShmMap,
    aheadShmLock,
    aheadShmBarrier,
    aheadShmUnmap,
    aheadFetch,
    aheadUnfetch,
};

// Rounded up to a multiple of 8 so that the system's file behind is aligned: 60 bytes would become
// 64.
constexpr int kOwnRoom = int((sizeof(AheadFile) + 7) / 8 * 8);

int aheadOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    AheadFile *a = new (f) AheadFile{};
    a->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f) + kOwnRoom);
    a->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    a->drop();
    const int rc = g_system->xOpen(g_system, name, a->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so the test is on
    // the inner pMethods and not on rc. With none set no close will come, and the struct is
    // destroyed here.
    if (a->real->pMethods) {
        a->base.pMethods = &g_methods;
    } else {
        a->base.pMethods = nullptr;
        a->~AheadFile();
    }
    return rc;
}

// The rest is the system's own.
int aheadDelete(sqlite3_vfs *, const char *name, int syncDir) { return g_system->xDelete(g_system, name, syncDir); }
int aheadAccess(sqlite3_vfs *, const char *name, int flags, int *out) { return g_system->xAccess(g_system, name, flags, out); }
int aheadFullPathname(sqlite3_vfs *, const char *name, int n, char *out) { return g_system->xFullPathname(g_system, name, n, out); }
void *aheadDlOpen(sqlite3_vfs *, const char *name) { return g_system->xDlOpen(g_system, name); }
void aheadDlError(sqlite3_vfs *, int n, char *out) { g_system->xDlError(g_system, n, out); }
void (*aheadDlSym(sqlite3_vfs *, void *lib, const char *sym))(void) { return g_system->xDlSym(g_system, lib, sym); }
void aheadDlClose(sqlite3_vfs *, void *lib) { g_system->xDlClose(g_system, lib); }
int aheadRandomness(sqlite3_vfs *, int n, char *out) { return g_system->xRandomness(g_system, n, out); }
int aheadSleep(sqlite3_vfs *, int us) { return g_system->xSleep(g_system, us); }
int aheadCurrentTime(sqlite3_vfs *, double *out) { return g_system->xCurrentTime(g_system, out); }
int aheadGetLastError(sqlite3_vfs *, int n, char *out) { return g_system->xGetLastError(g_system, n, out); }
int aheadCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out) { return g_system->xCurrentTimeInt64(g_system, out); }

} // namespace

const char *readAheadVfs()
{
    static std::once_flag registered;
    static sqlite3_vfs vfs{};
    std::call_once(registered, [] {
        g_system = sqlite3_vfs_find(nullptr);
        vfs.iVersion = 2;
        vfs.szOsFile = kOwnRoom + g_system->szOsFile;
        vfs.mxPathname = g_system->mxPathname;
        vfs.zName = kName;
        vfs.xOpen = aheadOpen;
        vfs.xDelete = aheadDelete;
        vfs.xAccess = aheadAccess;
        vfs.xFullPathname = aheadFullPathname;
        vfs.xDlOpen = aheadDlOpen;
        vfs.xDlError = aheadDlError;
        vfs.xDlSym = aheadDlSym;
        vfs.xDlClose = aheadDlClose;
        vfs.xRandomness = aheadRandomness;
        vfs.xSleep = aheadSleep;
        vfs.xCurrentTime = aheadCurrentTime;
        vfs.xGetLastError = aheadGetLastError;
        vfs.xCurrentTimeInt64 = aheadCurrentTimeInt64;
        // 0 keeps the system's layer the default; a connection gets this one by naming it. SQLite
        // keeps the pointer, hence the static vfs.
        sqlite3_vfs_register(&vfs, 0);
    });
    return kName;
}

} // namespace db
