/*
 * Compacts a catalogue's SQLite file, measures its free pages, checks it and gives its tables an
 * integer primary key. The two jobs that rewrite a catalogue first turn away non-files and Jet
 * databases, then take the catalogue's lock, and only then open a SQLite handle of their own.
 * Compaction builds a copy beside the file, flushes and checks it, and renames it over the
 * original; the key rebuild works in the file itself, with one savepoint per table. Failures
 * travel as exceptions until the functions at the end turn them into a bool with a message and,
 * where asked for, a kind and a holder.
 */
#include "platform/db/Compaction.h"

#include "platform/ImportSource.h"
#include "platform/db/JetSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace db {
namespace {

// A failure whose kind is settled where it is thrown; failureKind takes that kind before it looks
// at any SQLite code. The holder is filled in only when another owner has the catalogue.
class RepairError : public DbError {
public:
    RepairError(FailureKind k, const QString &message, QString who = {}) : DbError(message), kind(k), holder(std::move(who)) {}
    FailureKind kind;
    QString holder;
};

// A database of the Windows program is no file of ours to repair: the catalogue program
// converts it when it opens it. Another program's Jet file, or one the reader cannot read,
// is no catalogue of either program.
void refuseJetFile(const QString &path)
{
    if (!isJetFile(path))
        return;
    // From here on the call always ends in an exception, and only its kind is still open. The mark
    // of a catalogue is the column Verze_programu in the table Nastaveni_DB.
    bool katalog = false;
    try {
        katalog = otevritJetSoubor(path)->hasColumn(QStringLiteral("Nastaveni_DB"), QStringLiteral("Verze_programu"));
    } catch (const SourceError &e) {
        // Without a reader nothing is known about the file, so it must not be reported as damaged.
        if (e.kind() == SourceFailure::ReaderMissing)
            throw RepairError(FailureKind::Other, e.message());
        throw RepairError(FailureKind::Damaged, QStringLiteral("\"%1\" is a damaged Jet database: %2").arg(path, e.message()));
    }
    if (!katalog)
        throw RepairError(FailureKind::NotCatalogue,
                          QStringLiteral("\"%1\" is a Jet database of another program, not a catalogue.").arg(path));
    throw RepairError(FailureKind::WindowsCatalogue,
                      QStringLiteral("\"%1\" is a catalogue of the Windows program; the catalogue program converts it "
                                     "when it opens it.").arg(path));
}

// Builds the error without throwing it, for callers that have found the path to be no regular
// file. A link whose target is gone counts as missing.
RepairError missing(const QString &path)
{
    if (QFileInfo::exists(path))
        return RepairError(FailureKind::NotAFile, QStringLiteral("\"%1\" is no file but a folder, a pipe or a device.").arg(path));
    return RepairError(FailureKind::Missing, QStringLiteral("The file \"%1\" does not exist.").arg(path));
}

// SQL takes no bound parameters for table and column names, so they are put into the text quoted,
// with inner quotes doubled: a"b becomes "a""b".
QString quoted(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A private handle: compaction must not share the program's handle of the file.
class Handle {
public:
    explicit Handle(const QString &path)
    {
        if (!QFileInfo(path).isFile())
            throw missing(path);
        // Without the create flag a file that vanishes after the check above gives an error, not a
        // new empty database.
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message; the text is
            // copied out before the handle is closed.
            const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
            sqlite3_close(m_db);
            m_db = nullptr;
            throw DbError(QStringLiteral("Cannot open \"%1\": %2").arg(path, msg), rc);
        }
        // Another connection's lock is waited for up to two seconds before SQLite reports busy.
        sqlite3_busy_timeout(m_db, 2000);
        jet::registerFunctions(m_db);
        // Reading the schema tells a file that is no SQLite database.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    }
    ~Handle() { close(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    // May be called again: the pointer is cleared, so the destructor then does nothing.
    void close()
    {
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = nullptr;
    }

    // Runs one statement; the rows of its first column as text.
    QStringList exec(const QString &sql, const QString &bindText = QString())
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &st, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
        // Null means no parameter, while an empty string that is not null is bound as an empty
        // text.
        if (!bindText.isNull()) {
            const QByteArray b = bindText.toUtf8();
            // The bytes live only to the end of this block, before the first step, so SQLite has
            // to make its own copy.
            sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        QStringList rows;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            rows << (text ? QString::fromUtf8(text) : QString());
        }
        // The statement is finalized before the result is judged, so it is not leaked when fail
        // throws; the connection still has the message afterwards.
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            fail(rc);
        return rows;
    }

    // An empty string means healthy: SQLite answers with the single row "ok" then, and otherwise
    // with one row for each problem.
    QString integrity()
    {
        const QStringList rows = exec(QStringLiteral("PRAGMA integrity_check"));
        return rows == QStringList{QStringLiteral("ok")} ? QString() : rows.join(QLatin1Char('\n'));
    }

private:
    [[noreturn]] void fail(int rc)
    {
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
    }
    sqlite3 *m_db = nullptr;
};

// The catalogue's lock, held for the length of a repair.
class RepairLock {
public:
    explicit RepairLock(const QString &catalogue)
    {
        // Where no lock can be written, nobody else can hold one either.
        QString holder;
        // Only a lock held by someone else stops the repair; NotPossible goes on without one. The
        // lock ends with this object, so a repair keeps it alive until its last step.
        if (m_lock.take(catalogue, &holder) == CatalogueLock::Result::HeldElsewhere)
            throw RepairError(FailureKind::InUse,
                              QStringLiteral("The catalogue \"%1\" is open in another program: %2")
                                  .arg(QDir::toNativeSeparators(catalogue), holder),
                              holder);
    }

private:
    CatalogueLock m_lock;
};

// Syncing through a read-only descriptor still flushes what another handle wrote to the same file.
// The result matters, because the copy may replace the catalogue only once it is on the disk.
bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Makes a rename in the folder last through a power cut. Failure is not reported: by then the
// rename has been done.
void syncFolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The column definitions and table constraints of a CREATE TABLE text, split at
// the top-level commas.
QStringList splitDefinitions(const QString &createSql, int *bodyStart)
{
    const int open = int(createSql.indexOf(QLatin1Char('(')));
    *bodyStart = open;
    QStringList parts;
    if (open < 0)
        return parts;
    // Depth keeps commas inside parentheses from splitting: "a TEXT, b DECIMAL(5,2)" gives two
    // parts, since the comma between 5 and 2 is met at depth 1. A body that never closes gives an
    // empty list, on which giveKey refuses the table.
    int depth = 0;
    QChar quote;
    QString current;
    for (int i = open + 1; i < createSql.size(); ++i) {
        const QChar c = createSql[i];
        // A doubled quote closes the quoted text and reopens it at once, so 'it''s, so' stays in
        // one piece with its comma.
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            if (depth == 0) {
                parts << current.trimmed();
                return parts;
            }
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    return {};
}

// For "Id_radku" INTEGER in quotes the closing quote is at index 9, and the 8 characters between
// are returned. A table constraint gives its keyword, such as PRIMARY, and a quote that never
// closes gives an empty name.
QString firstName(const QString &definition)
{
    QString d = definition.trimmed();
    if (d.isEmpty())
        return {};
    const QChar q = d[0];
    if (q == QLatin1Char('"') || q == QLatin1Char('`') || q == QLatin1Char('[')) {
        const QChar close = q == QLatin1Char('[') ? QChar(QLatin1Char(']')) : q;
        const int end = int(d.indexOf(close, 1));
        return end < 0 ? QString() : d.mid(1, end - 1);
    }
    int end = 0;
    while (end < d.size() && (d[end].isLetterOrNumber() || d[end] == QLatin1Char('_')))
        ++end;
    return d.left(end);
}

bool hasIntegerKey(Handle &h, const QString &table, const QString &column)
{
    // "INTEGER PRIMARY KEY" on the column alone makes it the row's key.
    const QStringList pk = h.exec(QStringLiteral("SELECT name || '|' || upper(type) FROM pragma_table_info(?1) WHERE pk > 0"),
                                  table);
    // A key over two columns gives two rows, and one declared INT gives Id_radku|INT; neither is
    // the row's own key in SQLite, so the answer is no for both.
    return pk.size() == 1
           && pk.first().compare(column + QStringLiteral("|INTEGER"), Qt::CaseInsensitive) == 0;
}

// Rebuilds one table with Id_radku as its key; throws when the table cannot take it.
void giveKey(Handle &h, const QString &table)
{
    const QStringList columns = h.exec(QStringLiteral("SELECT name FROM pragma_table_info(?1)"), table);
    QString key;
    // Found in any case but kept in the table's own spelling, which the rebuilt definition then
    // carries on.
    for (const QString &c : columns)
        if (c.compare(QStringLiteral("Id_radku"), Qt::CaseInsensitive) == 0)
            key = c;
    if (key.isEmpty())
        throw DbError(QStringLiteral("No column Id_radku in %1").arg(table));
    if (hasIntegerKey(h, table, key))
        throw DbError(QStringLiteral("The key of %1 exists already").arg(table));
    const QString t = quoted(table), k = quoted(key);
    // Checked before anything changes. SQLite would quietly give a NULL key a new number on
    // insert, and a repeated value would break the copy; NULL is caught by the first query, as its
    // typeof is 'null'. An empty table passes both.
    if (h.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE typeof(%2) <> 'integer'").arg(t, k)).value(0) != QStringLiteral("0")
        || !h.exec(QStringLiteral("SELECT 1 FROM %1 GROUP BY %2 HAVING count(*) > 1 LIMIT 1").arg(t, k)).isEmpty())
        throw DbError(QStringLiteral("Empty or repeated Id_radku in %1").arg(table));

    const QStringList create = h.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1"), table);
    int bodyStart = 0;
    const QStringList parts = splitDefinitions(create.value(0), &bodyStart);
    if (parts.isEmpty())
        throw DbError(QStringLiteral("Cannot read the definition of %1").arg(table));
    QStringList defs;
    for (const QString &p : parts) {
        const QString name = firstName(p);
        // The column's whole old definition gives way to this one. AUTOINCREMENT also keeps
        // numbers of deleted rows from being handed out again.
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            defs << k + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        else if (p.startsWith(QStringLiteral("PRIMARY"), Qt::CaseInsensitive)
                 || (p.startsWith(QStringLiteral("CONSTRAINT"), Qt::CaseInsensitive)
                     && p.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive)))
            continue;   // the key replaces any other
        else
            defs << p;
    }
    // Dropping the table takes its indexes and triggers along, so their texts are read beforehand.
    // Those without a text are the indexes SQLite makes itself for UNIQUE and key constraints, and
    // the new table gets its own.
    const QStringList otherSql = h.exec(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ?1 AND type IN ('index', 'trigger') AND sql IS NOT NULL"),
        table);
    const QString temp = quoted(QStringLiteral("renovix_") + table);
    QStringList names;
    for (const QString &c : columns)
        names << quoted(c);
    // Outside a transaction a savepoint opens one, and its release commits, so each table is
    // rebuilt as a whole or not at all.
    h.exec(QStringLiteral("SAVEPOINT give_key"));
    try {
        h.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(temp, defs.join(QStringLiteral(", "))));
        // Columns are named on both sides, so values are matched by name. The old table must be
        // dropped before the rename below can take its name.
        h.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(temp, names.join(QLatin1Char(',')), t));
        h.exec(QStringLiteral("DROP TABLE %1").arg(t));
        h.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, t));
        for (const QString &sql : otherSql)
            h.exec(sql);
        h.exec(QStringLiteral("RELEASE give_key"));
    } catch (...) {
        // Rolling back to a savepoint undoes the work but leaves it open; the release closes it.
        // Otherwise the next table's work would be nested in this one's transaction.
        h.exec(QStringLiteral("ROLLBACK TO give_key"));
        h.exec(QStringLiteral("RELEASE give_key"));
        throw;
    }
}

} // namespace

bool isJetFile(const QString &path)
{
    // Opening a pipe or a device waits for a writer that may never come.
    if (!QFileInfo(path).isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Four bytes are skipped and the next 15 compared, 19 in all; a shorter file is no Jet file.
    // One that cannot be opened also gives false, and the later steps report why.
    const QByteArray header = f.read(19);
    return header.size() == 19 && header.mid(4, 15) == "Standard Jet DB";
}

QString failureHolder(const std::exception &e)
{
    const auto *r = dynamic_cast<const RepairError *>(&e);
    // An InUse that comes from SQLite's own busy or locked code names nobody, so the holder can be
    // empty for that kind too.
    return r && r->kind == FailureKind::InUse ? r->holder : QString();
}

FailureKind failureKind(const std::exception &e)
{
    if (const auto *r = dynamic_cast<const RepairError *>(&e))
        return r->kind;
    const auto *d = dynamic_cast<const DbError *>(&e);
    // Extended codes keep the basic one in their low byte: 517, a busy snapshot, gives 5, which is
    // SQLITE_BUSY. An exception that is no DbError counts as 0 and ends as Other.
    switch (d ? d->sqliteCode() & 0xff : 0) {
    case SQLITE_NOTADB: return FailureKind::NotCatalogue;
    case SQLITE_CORRUPT: return FailureKind::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return FailureKind::InUse;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return FailureKind::CannotOpen;
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR: return FailureKind::CannotWrite;
    default: return FailureKind::Other;
    }
}

void compactCatalogue(const QString &link)
{
    // Through a link, the real file is compacted and the link stays a link.
    const QString path = QFileInfo(link).isFile() ? resolvedCataloguePath(link) : link;
    // Filmy.mdb is copied to Filmy.mdbx beside the real file, so the closing rename stays within
    // one file system, where it is atomic.
    const QString copy = path + QLatin1Char('x');
    if (!QFileInfo(path).isFile())
        throw missing(path);
    // Comes before SQLite sees the file, which would only say that it is no database and hide the
    // more exact kinds.
    refuseJetFile(path);
    // Taken before the old copy is removed, as that copy could belong to a compaction still
    // running elsewhere.
    RepairLock lock(path);
    // A copy left by a run that stopped midway is stale: the file itself is whole.
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        throw RepairError(FailureKind::CannotWrite, QStringLiteral("Cannot remove the old copy \"%1\".").arg(copy));
    try {
        {
            Handle source(path);
            // Reads the source and leaves it unchanged. SQLite refuses a target that already has
            // contents, hence the removal above; the inner block closes the source before the file
            // is replaced.
            source.exec(QStringLiteral("VACUUM INTO ?1"), copy);
        }
        // Flushed ahead of the rename, so the catalogue's name can never come to stand on contents
        // still missing from the disk.
        if (!syncFile(copy))
            throw RepairError(FailureKind::CannotWrite, QStringLiteral("Cannot write \"%1\".").arg(copy));
        {
            // Read through the page cache, not mapped: a mapped copy counts whole in the program's
            // memory, a catalogue's size on top of the lists at exit, and is no faster.
            Handle check(copy);
            const QString problems = check.integrity();
            if (!problems.isEmpty())
                throw RepairError(FailureKind::Damaged, QStringLiteral("The compacted copy is damaged: %1").arg(problems));
        }
        // The copy was created with default permissions, and the rename would otherwise bring
        // those to the catalogue.
        QFile::setPermissions(copy, QFile::permissions(path));
        // One rename replaces the file: either the old or the compacted catalogue
        // is under its name at every moment.
        if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()) != 0)
            throw RepairError(FailureKind::CannotWrite, QStringLiteral("Cannot rename \"%1\" to \"%2\".").arg(copy, path));
        syncFolder(path);
    } catch (...) {
        // Up to the rename only the copy has been written, so removing it and its journal leaves
        // the catalogue as it was.
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-journal"));
        throw;
    }
}

double reclaimableShare(const QString &path)
{
    Handle h(path);
    // Counts whole free pages only: 50 free of 200 gives 0.25. The total includes the free ones,
    // and a file without pages gives 0.
    const double pages = h.exec(QStringLiteral("PRAGMA page_count")).value(0).toDouble();
    const double free = h.exec(QStringLiteral("PRAGMA freelist_count")).value(0).toDouble();
    return pages > 0 ? free / pages : 0.0;
}

bool compactCatalogueIfWorthwhile(const QString &path, double threshold)
{
    // A share equal to the threshold is compacted. The measuring handle is closed by the time the
    // compaction takes its lock.
    if (reclaimableShare(path) < threshold)
        return false;
    compactCatalogue(path);
    return true;
}

QString catalogueProblems(const QString &path)
{
    Handle h(path);
    return h.integrity();
}

int rebuildPrimaryIndexes(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw missing(path);
    refuseJetFile(path);
    // Declared before the handle and so destroyed after it: the lock may be released only once
    // this process has closed the file.
    RepairLock lock(path);
    Handle h(path);
    // The names are read to the end first, because each rebuild changes the table being listed.
    // SQLite's own tables, such as sqlite_sequence, cannot be rebuilt and are left out.
    const QStringList tables = h.exec(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid"));
    int added = 0;
    for (const QString &table : tables) {
        try {
            giveKey(h, table);
            // Reached only when giveKey did not throw, so a table that already had its key is not
            // counted.
            ++added;
        } catch (const DbError &) {
            // As with the index statement: a table that cannot take the key is passed over.
        }
    }
    // Runs before the check, so index errors that can be mended from the table's rows are not
    // reported as damage. If the check still fails, the keys given above stay, as each was
    // committed on its own.
    h.exec(QStringLiteral("REINDEX"));
    const QString problems = h.integrity();
    if (!problems.isEmpty())
        throw RepairError(FailureKind::Damaged, QStringLiteral("The catalogue \"%1\" is damaged: %2").arg(path, problems));
    return added;
}

} // namespace db

namespace {
// Runs the work and turns a standard exception into false. The outputs are written only then, each
// where its pointer is given, so after true they still hold what the caller put in.
template <class F>
bool reported(F work, QString *error, db::FailureKind *kind = nullptr, QString *holder = nullptr)
{
    try {
        return work();
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        if (kind)
            *kind = db::failureKind(e);
        if (holder)
            *holder = db::failureHolder(e);
        return false;
    }
}
} // namespace

bool KomprimovatDatabazi(const QString &path, QString *error, db::FailureKind *kind, QString *holder)
{
    return reported([&] {
        db::compactCatalogue(path);
        return true;
    }, error, kind, holder);
}

bool KomprimovatDatabaziPriUkonceni(const QString &path, QString *error)
{
    // False covers both a catalogue not worth compacting and a failure; only the failure writes a
    // message.
    return reported([&] { return db::compactCatalogueIfWorthwhile(path); }, error);
}
