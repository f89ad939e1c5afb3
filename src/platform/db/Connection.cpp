/*
 * Opens SQLite catalogue files and runs SQL written for Jet on them. Ordinary connections to one
 * file share a handle found through a registry of weak pointers, and with it one transaction
 * depth, while each reader gets a read-only handle of its own that can be stopped, slowed and
 * watched from its progress handler. A statement is translated first, then run whole or split
 * where a table's covers lie in a second table, with a savepoint holding the parts together.
 * Engine errors leave as DbError through throwSqlite. A connection has to be opened before any
 * call that touches the file, and closing it closes its queries first.
 */
#include "platform/db/Connection.h"

#include "platform/db/Covers.h"
#include "platform/db/DbInternal.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"
#include "platform/db/SqlTokens.h"

#include <QAbstractEventDispatcher>
#include <QDate>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace db {

namespace {
// The engine's memory statistics take one process-wide lock on every allocation, which
// serialises the threads that read a large list in parts; nothing here reads them.
[[maybe_unused]] const int g_noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
} // namespace

namespace internal {

// With a handle, both the wording and the path come from the engine, so this must run before
// another call on that handle replaces its error. Without one, the text is the general one for
// `rc` and the path is `file`.
void throwSqlite(sqlite3 *db, int rc, const QString &sql, const QString &file)
{
    const char *name = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString path = name && *name ? QFile::decodeName(name) : file;
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    static const QRegularExpression tooLong(QStringLiteral(R"re(CHECK constraint failed: length\("?([^")]+)"?\)\s*<=\s*(\d+))re"));
    auto m = tooLong.match(msg);
    // A failed length check is reworded for the user: CHECK constraint failed: length("Title") <=
    // 50 becomes "The text of field Title is longer than 50 characters". Other messages get the
    // first 200 characters of the SQL instead.
    if (m.hasMatch())
        msg = QStringLiteral("The text of field %1 is longer than %2 characters").arg(m.captured(1), m.captured(2));
    else if (!sql.isEmpty())
        msg += QStringLiteral(" (in: %1)").arg(sql.left(200));
    throw DbError(msg, rc, path);
}

// Prepares the first statement of the text. With singleOnly it then prepares whatever follows,
// piece by piece, to prove that nothing there is a statement: "SELECT 1; -- done" passes, "SELECT
// 1; SELECT 2" throws.
Stmt::Stmt(sqlite3 *db, const QString &sql, bool singleOnly) : m_db(db)
{
    // Has to live until the loop below ends, since `tail` and `rest` point into its bytes.
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_s, &tail);
    if (rc != SQLITE_OK) {
        m_s = nullptr;
        throwSqlite(db, rc, sql);
    }
    // The engine reports success with a null statement for text that is empty or only a comment,
    // so this case needs its own check.
    if (!m_s) throw DbError(QStringLiteral("The SQL text holds no statement"));
    // Blanks, semicolons and comments may follow; another statement may not.
    while (singleOnly && tail && *tail) {
        sqlite3_stmt *next = nullptr;
        const char *rest = nullptr;
        rc = sqlite3_prepare_v2(db, tail, -1, &next, &rest);
        sqlite3_finalize(next);
        // Text that does not even parse counts as trailing characters too, hence the test of both
        // `rc` and `next`.
        if (rc != SQLITE_OK || next) {
            // The destructor does not run for an object whose constructor throws, so the first
            // statement must be let go by hand.
            reset();
            throw DbError(QStringLiteral("Characters found after the end of the SQL statement: %1")
                              .arg(QString::fromUtf8(tail).trimmed().left(60)));
        }
        // Guards against an endless loop should the engine consume nothing.
        if (rest == tail)
            break;
        tail = rest;
    }
}

// True while there is a row to read, false at the end; anything else throws.
bool Stmt::step()
{
    int rc = sqlite3_step(m_s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The reset ends the failed statement's hold on the file; it keeps the error message and the
    // SQL text, which throwSqlite still needs.
    sqlite3_reset(m_s);
    throwSqlite(m_db, rc, QString::fromUtf8(sqlite3_sql(m_s)));
}

// Parameter numbers start at 1, as in the engine. Results of the bind calls are not checked here.
void bindVariant(sqlite3_stmt *s, int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(s, i);
        return;
    }
    switch (v.typeId()) {
    // True is stored as -1, the value Jet uses, so conditions comparing a field with -1 keep
    // matching.
    case QMetaType::Bool: sqlite3_bind_int(s, i, v.toBool() ? -1 : 0); break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short: sqlite3_bind_int64(s, i, v.toLongLong()); break;
    case QMetaType::Double:
    case QMetaType::Float: sqlite3_bind_double(s, i, v.toDouble()); break;
    case QMetaType::QDate: {
        const QByteArray b = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes at once; `b` is gone at the end of the
        // case, long before the statement is stepped. The same holds for the other texts and blobs
        // here.
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QByteArray b = jet::isoDateTime(v.toDateTime()).toUtf8();
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    // Types without a case of their own are stored as whatever text QVariant makes of them.
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace internal

using internal::Stmt;
using namespace internal;

// One physical handle per file, shared by every logical connection to it.
class SharedHandle;
namespace {
// The handles opened as readers, by their engine handle (WatchScans).
std::mutex g_readersLock;
// Holds plain pointers that keep nothing alive: openReaderHandle enters a handle and its
// destructor takes it out. Touched only under g_readersLock, as readers may be opened and closed
// on several threads.
std::unordered_map<sqlite3 *, SharedHandle *> g_readers;
// Called for every handle that closes; for one that was not a reader the erase finds nothing and
// does no harm.
void forgetReader(sqlite3 *db)
{
    const std::lock_guard l(g_readersLock);
    g_readers.erase(db);
}
} // namespace

// Owns the engine handle and closes it when the last shared pointer goes. The fields from `cancel`
// on serve readers alone and keep their defaults in a handle from openHandle.
class SharedHandle {
public:
    sqlite3 *db = nullptr;
    QString path;
    // 0 means no transaction, 1 the outer BEGIN, and each further level a savepoint, so depth 3
    // has tx1 and tx2 open. It lies in the handle, so connections to the same file nest inside
    // each other's transactions.
    int txDepth = 0;
    // A reader's stop flag and the watch of its scans (WatchScans).
    const std::atomic<bool> *cancel = nullptr;
    bool givesWay = false; // to the user's list steps (OpenReader)
    quint64 gaveWayTo = 0; // the step it last waited for
    std::function<void(qint64)> scanned;
    qint64 scannedBefore = 0; // by the statements that ran before the running one
    // Compared as an address only, as the statement may have been finalized since.
    const sqlite3_stmt *scanning = nullptr;
    qint64 scanningRows = 0;

    // The rows the full scans of the running statement stepped through, with those of the
    // statements before it.
    void reportScan()
    {
        // Takes the first statement that is under way and leaves the loop. If one statement was
        // last seen at 5000 rows and another now stands at 1000, scannedBefore becomes 5000 and
        // 6000 is reported, so the total keeps growing from statement to statement.
        for (sqlite3_stmt *s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s)) {
            if (!sqlite3_stmt_busy(s)) continue;
            // The last argument 0 reads the counter without clearing it; the comparison below
            // depends on a count that only grows within a statement.
            const qint64 rows = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
            if (s != scanning || rows < scanningRows) { // another statement, or one made anew where it lay
                scannedBefore += scanningRows;
                scanning = s;
            }
            scanningRows = rows;
            scanned(scannedBefore + rows);
            return;
        }
    }
    // Also cleans up after an open that failed halfway, as the engine may hand back a handle even
    // then. The reader's entry goes before the close, because the engine could give the same
    // address to a new handle afterwards.
    ~SharedHandle()
    {
        if (!db) return;
        forgetReader(db);
        internal::dropHandleScans(db);
        sqlite3_close_v2(db);
    }
};

namespace {

// Keyed by canonical path, so a link and its target share a handle. The weak pointers keep no file
// open; an entry whose handle is gone stays until the next open of that file replaces it.
QHash<QString, std::weak_ptr<SharedHandle>> &registry()
{
    static QHash<QString, std::weak_ptr<SharedHandle>> r;
    return r;
}

// Rows are thrown away, but the statement must still be stepped to its end to do all its work.
void exec(sqlite3 *db, const QString &sql)
{
    Stmt s(db, sql);
    while (s.step()) {
    }
}

constexpr int kApplicationId = 0x54424C4E; // marks a catalogue created here

std::shared_ptr<SharedHandle> openHandle(const QString &path)
{
    QFileInfo fi(path);
    if (path.isEmpty()) throw DbError(QStringLiteral("No database file is given (Data Source)"));
    if (!fi.exists() || !fi.isFile()) throw DbError(QStringLiteral("The database file %1 does not exist").arg(path));
    const QString key = fi.canonicalFilePath();
    // The lock gives null once the last connection has closed the file; then a new handle is made
    // below.
    if (auto h = registry().value(key).lock()) return h;

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("The database file %1 cannot be read").arg(path));
    // The Jet mark fills the 15 bytes from offset 4. A shorter file simply fails the comparison
    // and goes on to the engine.
    const QByteArray head = f.read(32);
    f.close();
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        throw DbError(QStringLiteral("%1 is a Microsoft Access (Jet) database, not a catalogue that this program opens").arg(path));

    auto h = std::make_shared<SharedHandle>();
    h->path = key;
    // Without the CREATE flag, a file that vanished since the check above gives an error and not a
    // new empty database.
    int rc = sqlite3_open_v2(QFile::encodeName(key).constData(), &h->db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) internal::throwSqlite(h->db, rc, {}, key);
    // Only primary result codes are wanted, so that comparisons such as the one with SQLITE_NOTADB
    // below hold.
    sqlite3_extended_result_codes(h->db, 0);
    try {
        // The engine opens lazily and looks at the content only on the first read, so a foreign
        // file shows itself here and not in sqlite3_open_v2.
        exec(h->db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DbError &e) {
        if (e.sqliteCode() == SQLITE_NOTADB)
            throw DbError(QStringLiteral("%1 is not a catalogue file (not an SQLite database)").arg(path), SQLITE_NOTADB);
        throw;
    }
    sqlite3_busy_timeout(h->db, 5000);
    exec(h->db, QStringLiteral("PRAGMA journal_mode=DELETE"));
    // The engine keeps this setting per connection and not in the file, so it must be given on
    // each open.
    exec(h->db, QStringLiteral("PRAGMA foreign_keys=ON"));
    exec(h->db, QStringLiteral("PRAGMA synchronous=FULL"));
    // A negative size counts KiB, so this allows 32 MiB of pages; a reader gets half of that.
    exec(h->db, QStringLiteral("PRAGMA cache_size=-32768"));
    exec(h->db, QStringLiteral("PRAGMA temp_store=MEMORY"));
    jet::registerFunctions(h->db);
    // Opening changes nothing in the file: a catalogue of the earlier layout is read as it is
    // until its program accepts it and moves its covers (SeparateCovers).
    registry().insert(key, h);
    return h;
}

// The user's list step under way: its number, and whether the window has yet to go idle after it.
std::atomic<quint64> g_listStep{0};
std::atomic<bool> g_listStepRuns{false};

// Relaxed order is enough, as the flag guards no other data. A reader opened without a flag cannot
// be cancelled.
bool cancelled(const SharedHandle *h) { return h->cancel && h->cancel->load(std::memory_order_relaxed); }

// Waits while a list step runs, once a step and for half a second at most: a writer on the
// window's thread that this reader holds back (the window then goes idle only after it) waits
// no longer than that for the reader to go on.
void giveWayToListStep(SharedHandle *h)
{
    const quint64 step = g_listStep.load();
    if (step == h->gaveWayTo) return;
    // Noted before the wait, so later calls during the same step return at once: after waiting for
    // step 7 the reader runs on until step 8 begins.
    h->gaveWayTo = step;
    QElapsedTimer waited;
    waited.start();
    while (g_listStepRuns.load() && !cancelled(h) && waited.elapsed() < 500)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Now and then while a reader's statement runs: how far its scans came, and whether to stop.
int readerProgress(void *handle)
{
    auto *h = static_cast<SharedHandle *>(handle);
    if (h->scanned) h->reportScan();
    if (h->givesWay && g_listStepRuns.load(std::memory_order_relaxed)) giveWayToListStep(h);
    return cancelled(h) ? 1 : 0;
}

// Every call opens a handle of its own that never enters the registry, so a reader neither joins
// nor sees the uncommitted work of the shared handle. Opened with NOMUTEX, it must not be used by
// two threads at once.
std::shared_ptr<SharedHandle> openReaderHandle(const QString &path, const std::atomic<bool> *cancel, bool givesWay)
{
    const QFileInfo fi(path);
    if (path.isEmpty()) throw DbError(QStringLiteral("No database file is given (Data Source)"));
    if (!fi.isFile()) throw DbError(QStringLiteral("The database file %1 does not exist").arg(path));
    auto h = std::make_shared<SharedHandle>();
    h->path = fi.canonicalFilePath();
    const int rc = sqlite3_open_v2(QFile::encodeName(h->path).constData(), &h->db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) internal::throwSqlite(h->db, rc, {}, h->path);
    sqlite3_extended_result_codes(h->db, 0);
    sqlite3_busy_timeout(h->db, 5000);
    exec(h->db, QStringLiteral("PRAGMA cache_size=-16384"));
    exec(h->db, QStringLiteral("PRAGMA temp_store=MEMORY"));
    jet::registerFunctions(h->db);
    h->cancel = cancel;
    h->givesWay = givesWay;
    // Asks for a call about every 1000 steps of the engine's virtual machine. The raw pointer
    // stays good because the handle closes the database in its own destructor.
    sqlite3_progress_handler(h->db, 1000, readerProgress, h.get());
    const std::lock_guard l(g_readersLock);
    g_readers[h->db] = h.get();
    return h;
}

struct ColumnInfo {
    QString name, type, dflt;
    bool notNull = false, pk = false;
};

// An unknown table gives no rows and no error, so callers take an empty list to mean that the
// table does not exist.
QList<ColumnInfo> tableInfo(sqlite3 *db, const QString &table)
{
    QList<ColumnInfo> cols;
    Stmt s(db, QStringLiteral("PRAGMA table_info(%1)").arg(sql::quoteName(table)));
    while (s.step()) {
        ColumnInfo c;
        c.name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 1)));
        c.type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 2)));
        c.notNull = sqlite3_column_int(s.get(), 3) != 0;
        if (sqlite3_column_type(s.get(), 4) != SQLITE_NULL)
            c.dflt = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 4)));
        // The engine gives the column's place in the key, counted from 1, and 0 for a column
        // outside it.
        c.pk = sqlite3_column_int(s.get(), 5) != 0;
        cols.append(c);
    }
    return cols;
}

bool hasColumn(const QList<internal::CoverColumn> &cols, const QString &name)
{
    for (const auto &c : cols)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Writes a column back as SQL for the rebuilt table. A key of type TEXT comes out as its name,
// TEXT PRIMARY KEY, then NOT NULL and the default if it has them; only an INTEGER key takes the
// COUNTER mapping.
QString columnDefinition(const ColumnInfo &c)
{
    QString d = sql::quoteName(c.name) + u' ' + jet::mapColumnType(c.name, c.pk ? QStringLiteral("COUNTER") : c.type);
    if (c.pk && !c.type.startsWith(QLatin1String("INTEGER"), Qt::CaseInsensitive))
        d = sql::quoteName(c.name) + u' ' + c.type + QStringLiteral(" PRIMARY KEY");
    if (c.notNull) d += QStringLiteral(" NOT NULL");
    if (!c.dflt.isEmpty()) d += QStringLiteral(" DEFAULT ") + c.dflt;
    return d;
}

// Adds a column before the cover columns: SQLite appends, so a table with
// OLEOBJECT columns is rebuilt with the new column ahead of them.
int addColumn(sqlite3 *db, const jet::Statement &st)
{
    // Cover columns are checked as well as the table's own, since GetFieldNames shows both under
    // one table and a name may stand there once.
    const QList<ColumnInfo> cols = tableInfo(db, st.table);
    if (cols.isEmpty()) throw DbError(QStringLiteral("The table %1 does not exist").arg(st.table));
    bool hasBlob = false;
    for (const auto &c : cols) {
        if (c.name.compare(st.column, Qt::CaseInsensitive) == 0 || hasColumn(coverColumns(db, st.table), st.column))
            throw DbError(QStringLiteral("The field %1 already exists in table %2").arg(st.column, st.table));
        if (jet::kindFromDeclaredType(c.type, c.pk) == FieldKind::Blob) hasBlob = true;
    }
    // Appending is right when there is no blob to stay behind, or when the new column is a blob
    // itself; the costly rebuild is then skipped.
    if (!hasBlob || st.isBlob) {
        exec(db, st.sql);
        return 0;
    }
    // `names` keeps the old order while `defs` and `blobs` sort the new one: A, Photo, B with a
    // new C becomes A, B, C, Photo. The copy names its columns on both sides, so each value finds
    // its place whatever the order.
    QStringList defs, blobs, names;
    for (const auto &c : cols) {
        names.append(sql::quoteName(c.name));
        (jet::kindFromDeclaredType(c.type, c.pk) == FieldKind::Blob ? blobs : defs).append(columnDefinition(c));
    }
    defs.append(sql::quoteName(st.column) + u' ' + st.columnDef);
    const QString tmp = st.table + QStringLiteral("__rebuild");
    const QString list = names.join(u',');
    // A savepoint works both inside a caller's transaction and without one, where BEGIN would fail
    // in the first case.
    exec(db, QStringLiteral("SAVEPOINT add_column"));
    try {
        // -1 means that no counter is recorded. The block ends the statement before the table is
        // dropped, as the engine refuses a drop while a read is still open.
        qint64 seq = -1;
        {
            Stmt s(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
            const QByteArray t = st.table.toUtf8();
            sqlite3_bind_text(s.get(), 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            if (s.step()) seq = sqlite3_column_int64(s.get(), 0);
        }
        exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(sql::quoteName(tmp), (defs + blobs).join(u',')));
        exec(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(sql::quoteName(tmp), list, sql::quoteName(st.table)));
        exec(db, QStringLiteral("DROP TABLE %1").arg(sql::quoteName(st.table)));
        exec(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(sql::quoteName(tmp), sql::quoteName(st.table)));
        // The copy sets the counter only to the highest key present. If key 40 was given out and
        // deleted and 35 is now the highest, putting 40 back makes the next key 41, so no old key
        // is used again.
        if (seq >= 0) {
            Stmt s(db, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2"));
            sqlite3_bind_int64(s.get(), 1, seq);
            const QByteArray t = st.table.toUtf8();
            sqlite3_bind_text(s.get(), 2, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            s.step();
        }
        exec(db, QStringLiteral("RELEASE add_column"));
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow. The
        // plain engine call does not throw, which keeps the first error as the one reported.
        sqlite3_exec(db, "ROLLBACK TO add_column; RELEASE add_column", nullptr, nullptr, nullptr);
        throw;
    }
    return 0;
}

// Changes nothing: it passes when the named column is already the key and throws in every other
// case.
void primaryCheck(sqlite3 *db, const jet::Statement &st)
{
    const QList<ColumnInfo> cols = tableInfo(db, st.table);
    if (cols.isEmpty()) throw DbError(QStringLiteral("The table %1 does not exist").arg(st.table));
    for (const auto &c : cols)
        if (c.name.compare(st.column, Qt::CaseInsensitive) == 0) {
            if (c.pk) return;
            throw DbError(QStringLiteral("The field %1 of table %2 is not its key").arg(st.column, st.table));
        }
    throw DbError(QStringLiteral("The table %1 has no field %2").arg(st.table, st.column));
}

// Runs `work` inside a savepoint: all of it or nothing.
template <class F>
auto atomically(sqlite3 *db, F work)
{
    // The result of `work` is handed on only after the release succeeded; an exception from either
    // undoes the whole and goes on to the caller.
    exec(db, QStringLiteral("SAVEPOINT statement_parts"));
    try {
        auto r = work();
        exec(db, QStringLiteral("RELEASE statement_parts"));
        return r;
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK TO statement_parts; RELEASE statement_parts", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

// Translates the Jet text, then runs it by kind. For a plain write the result is the number of
// rows changed. `bind` is called anew for every statement prepared, so with a split write it must
// bear several calls.
int internal::runStatement(sqlite3 *db, const QString &jetSql, const std::function<void(sqlite3_stmt *)> &bind)
{
    const jet::Statement st = jet::translateStatement(jetSql);
    auto runOne = [&](const QString &sqlText) {
        Stmt s(db, sqlText);
        if (bind) bind(s.get());
        while (s.step()) {
        }
        return sqlite3_changes(db);
    };
    switch (st.kind) {
    case jet::Statement::PrimaryCheck: primaryCheck(db, st); return 0;
    case jet::Statement::AddColumn:
        if (!st.isBlob) return addColumn(db, st);
        // The column is first added to the table and then handled by separateCovers; one savepoint
        // around both keeps a failure from leaving only the first step done.
        return atomically(db, [&] {
            addColumn(db, st);
            separateCovers(db, st.table);
            return 0;
        });
    case jet::Statement::CreateTable:
        return atomically(db, [&] {
            runOne(st.sql);
            separateCovers(db, st.table);
            return 0;
        });
    case jet::Statement::DropColumn:
        // A column kept in the cover table has to be dropped there, as the main table does not
        // have it.
        if (hasColumn(coverColumns(db, st.table), st.column))
            return runOne(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(sql::quoteName(coverTableName(st.table)), sql::quoteName(st.column)));
        return runOne(st.sql);
    case jet::Statement::DropTable:
        return atomically(db, [&] {
            // Asked while both tables still stand; after the drop the answer could no longer be
            // relied on.
            const bool covers = !coverColumns(db, st.table).isEmpty();
            runOne(st.sql);
            if (covers) runOne(QStringLiteral("DROP TABLE %1").arg(sql::quoteName(coverTableName(st.table))));
            return 0;
        });
    case jet::Statement::Sql: break;
    }
    // Index of the part whose row count the caller gets. With two parts and countFrom 1, the rows
    // changed by the first are left out of the result.
    int countFrom = 0;
    const QStringList parts = splitCoverWrite(db, st.sql, &countFrom);
    if (parts.isEmpty()) {
        // Seven characters are enough to tell the first word. Only SELECT, DELETE and WITH go
        // through rewriteCoverReads; other statements run as translated.
        const QString head = st.sql.trimmed().left(7).toUpper();
        return runOne(head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("DELETE")) || head.startsWith(QLatin1String("WITH"))
                          ? rewriteCoverReads(db, st.sql) : st.sql);
    }
    return atomically(db, [&] {
        int changes = 0;
        for (int i = 0; i < parts.size(); ++i) {
            const int n = runOne(parts[i]);
            if (i == countFrom) changes = n;
        }
        return changes;
    });
}

Connection::Connection() = default;

Connection::~Connection()
{
    for (Query *q : std::as_const(m_queries)) q->setConnection(nullptr);
}

QString Connection::ConnectionString() const { return m_connectionString; }

void Connection::setConnectionString(const QString &s)
{
    // The open handle belongs to the old path, so it is closed before the string changes.
    if (Connected()) Close();
    m_connectionString = s;
}

QString Connection::DatabasePath() const { return pathFromConnectionString(m_connectionString); }

QString Connection::pathFromConnectionString(const QString &s)
{
    // Text without any "=" is taken whole as a path. Otherwise the first Data Source wins, and the
    // result is empty when there is none.
    if (!s.contains(u'='))
        return s.trimmed();
    // Pairs "key=value" split at ";"; a value in quotes may hold ";" and its
    // own quote doubled, so any folder name survives.
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = s.indexOf(u'=', i);
        if (eq < 0)
            break;
        QString key = s.mid(i, eq - i);
        // Cuts off pieces without a value that stand before the key: from "Mode;;Data Source" only
        // "Data Source" is left.
        key = key.mid(key.lastIndexOf(u';') + 1).trimmed();
        i = eq + 1;
        while (i < n && s[i].isSpace())
            ++i;
        QString value;
        if (i < n && (s[i] == u'"' || s[i] == u'\'')) {
            // Inside quotes, "a;""b""" gives a;"b" as the value: the semicolon is plain text and
            // each doubled quote counts as one. Blanks in quotes are kept, while an unquoted value
            // is trimmed.
            const QChar quote = s[i++];
            for (; i < n; ++i) {
                if (s[i] != quote) {
                    value += s[i];
                } else if (i + 1 < n && s[i + 1] == quote) {
                    value += quote;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            // Anything between the closing quote and the next semicolon is ignored.
            const qsizetype semi = s.indexOf(u';', i);
            i = semi < 0 ? n : semi + 1;
        } else {
            const qsizetype semi = s.indexOf(u';', i);
            const qsizetype end = semi < 0 ? n : semi;
            value = s.mid(i, end - i).trimmed();
            i = end + 1;
        }
        if (key.compare(QLatin1String("Data Source"), Qt::CaseInsensitive) == 0)
            return value;
    }
    return QString();
}

// The counterpart of the quoted branch in pathFromConnectionString: a"b is written as "a""b" and
// read back as a"b.
QString Connection::quoteValue(const QString &value)
{
    QString v = value;
    v.replace(u'"', QLatin1String("\"\""));
    return u'"' + v + u'"';
}

QString Connection::forPath(const QString &path)
{
    return QStringLiteral("Data Source=") + quoteValue(path);
}

// Does nothing on an open connection. A second connection to the same file gets the same handle,
// and so also any transaction already begun on it.
void Connection::Open()
{
    if (m_handle) return;
    m_handle = openHandle(DatabasePath());
}

// The flag is kept as a pointer and read while statements run, so it must outlive the handle. A
// connection that is already open stays as it is, even if it is no reader.
void Connection::OpenReader(const std::atomic<bool> *cancel, bool givesWay)
{
    if (m_handle) return;
    m_handle = openReaderHandle(DatabasePath(), cancel, givesWay);
}

void listStepBegins()
{
    // A new number for each step lets a reader that has waited out the last one wait again for
    // this one.
    ++g_listStep;
    g_listStepRuns = true;
    // The step has ended when the window's thread waits for events again: it has painted.
    static QPointer<QAbstractEventDispatcher> watched;
    // Gives the dispatcher of the calling thread, so this belongs on the window's thread. With no
    // dispatcher nothing lowers the flag here, and readers are held only by their half-second
    // limit.
    QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
    // Connects once per dispatcher. The QPointer turns null when the dispatcher is destroyed, so a
    // later one is connected afresh.
    if (d && d != watched) {
        watched = d;
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] { g_listStepRuns = false; });
    }
}

void Connection::Close()
{
    if (!m_handle) return;
    // A copy, so the loop holds even if closing a query changes the list.
    const auto queries = m_queries;
    for (Query *q : queries) {
        q->Close();
        q->releaseKeptStorage();
    }
    // The file itself closes only when no other connection shares the handle.
    m_handle.reset();
}

bool Connection::Connected() const { return m_handle != nullptr; }

sqlite3 *Connection::handle() const { return m_handle ? m_handle->db : nullptr; }

static sqlite3 *requireHandle(const Connection *c)
{
    sqlite3 *h = c->handle();
    if (!h) throw DbError(QStringLiteral("The connection is closed"));
    return h;
}

int Connection::Execute(const QString &sql) { return internal::runStatement(requireHandle(this), sql, {}); }

QStringList Connection::GetTableNames() const
{
    QStringList names;
    // Leaves out the engine's own tables. A LIKE pattern would treat the underscore as a wildcard,
    // hence substr.
    Stmt s(requireHandle(this), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"));
    while (s.step()) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
        if (!isCoverTable(handle(), name)) names.append(name);
    }
    return names;
}

QStringList Connection::GetFieldNames(const QString &table) const
{
    QStringList names;
    for (const auto &c : tableInfo(requireHandle(this), table)) names.append(c.name);
    // For an unknown table the list stays empty and no cover columns are looked up. Otherwise they
    // follow the table's own columns.
    if (!names.isEmpty())
        for (const auto &c : coverColumns(handle(), table)) names.append(c.name);
    return names;
}

void Connection::SeparateCovers()
{
    QString problem;
    if (!separateAllCovers(requireHandle(this), &problem)) throw DbError(problem);
}

// Three nested calls run BEGIN IMMEDIATE, SAVEPOINT tx1 and SAVEPOINT tx2. IMMEDIATE takes the
// write lock at once, so a conflict with another program shows here and not at a later write. The
// depth rises only after the engine agreed.
void Connection::BeginTrans()
{
    sqlite3 *db = requireHandle(this);
    if (m_handle->txDepth == 0) exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    else exec(db, QStringLiteral("SAVEPOINT tx%1").arg(m_handle->txDepth));
    ++m_handle->txDepth;
}

void Connection::CommitTrans()
{
    sqlite3 *db = requireHandle(this);
    if (m_handle->txDepth == 0) throw DbError(QStringLiteral("No transaction is active"));
    // Lowered first, as the new depth is the number of the savepoint to close: from 2 it goes to 1
    // and tx1 is released. Inner levels become lasting only with the outermost COMMIT.
    --m_handle->txDepth;
    if (m_handle->txDepth > 0) {
        exec(db, QStringLiteral("RELEASE tx%1").arg(m_handle->txDepth));
        return;
    }
    try {
        exec(db, QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        // A commit that failed leaves nothing half done: what the engine kept open goes back.
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Connection::RollbackTrans()
{
    sqlite3 *db = requireHandle(this);
    if (m_handle->txDepth == 0) throw DbError(QStringLiteral("No transaction is active"));
    // A full disk or an I/O error may have made the engine roll the whole transaction back
    // already; the failure that did it is the one the caller reports.
    if (sqlite3_get_autocommit(db)) {
        // The engine has dropped every level at once, so the depth goes straight to 0.
        m_handle->txDepth = 0;
        return;
    }
    --m_handle->txDepth;
    if (m_handle->txDepth == 0) {
        exec(db, QStringLiteral("ROLLBACK"));
    } else {
        exec(db, QStringLiteral("ROLLBACK TO tx%1").arg(m_handle->txDepth));
        // ROLLBACK TO leaves the savepoint open; releasing it frees its number for the next
        // BeginTrans at this depth.
        exec(db, QStringLiteral("RELEASE tx%1").arg(m_handle->txDepth));
    }
    // Open queries may show rows that are gone now.
}

bool Connection::InTransaction() const { return m_handle && m_handle->txDepth > 0; }

void Connection::CreateDatabase(const QString &connectionString)
{
    const QString path = pathFromConnectionString(connectionString);
    if (path.isEmpty()) throw DbError(QStringLiteral("No database file is given (Data Source)"));
    QFile f(path);
    if (f.exists()) throw DbError(QStringLiteral("The database file %1 already exists").arg(path));
    // NewOnly fails if another program made the file after the check above, so an existing file is
    // never emptied.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(QStringLiteral("The database file %1 cannot be created: %2").arg(path, f.errorString()));
    f.close();
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    try {
        if (rc != SQLITE_OK) internal::throwSqlite(db, rc, {}, path);
        // The page size counts only while the file is still empty, so it comes before the
        // application_id, which writes the first page.
        exec(db, QStringLiteral("PRAGMA page_size=4096"));
        exec(db, QStringLiteral("PRAGMA journal_mode=DELETE"));
        exec(db, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
    } catch (...) {
        // Closed before the removal, since Windows does not delete an open file. The file removed
        // is the one created above.
        sqlite3_close_v2(db);
        QFile::remove(path);
        throw;
    }
    sqlite3_close_v2(db);
}

// The list does not own the queries; it lets the connection close or release them. A query
// attached twice is listed once.
void Connection::attach(Query *q)
{
    if (!m_queries.contains(q)) m_queries.append(q);
}

void Connection::detach(Query *q) { m_queries.removeAll(q); }

// The callback runs inside the engine's progress handler on the thread that runs the statement, so
// it must not use this connection. An empty function ends the watch. Set it while no statement
// runs, as these fields have no lock.
void WatchScans(Connection &connection, std::function<void(qint64)> rows)
{
    SharedHandle *h = nullptr;
    {
        const std::lock_guard l(g_readersLock);
        // A closed connection gives a null handle, which is not in the map, so it ends in the same
        // error as a writer.
        const auto it = g_readers.find(connection.handle());
        if (it != g_readers.end()) h = it->second;
    }
    if (!h) throw DbError(QStringLiteral("Only a reader's scans are watched"));
    h->scanned = std::move(rows);
    // Counting starts afresh, so the rows of an earlier watch are not carried over.
    h->scannedBefore = h->scanningRows = 0;
    h->scanning = nullptr;
}

} // namespace db
