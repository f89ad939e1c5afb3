/*
 * Turns a catalogue read through an ImportSource into an SQLite file and puts it under the
 * original's name. OfferConversion asks the user and words the report, ConvertFile guards the
 * exchange of files, and ConvertInto copies the tables in one transaction, a TableCopy for each.
 * One Result gathers counts, cover paths and whatever could not be carried. The order matters: the
 * version is judged before anything is written, the new file is checked and synced before the
 * original gets its second name, and the rename comes last, so a failure before it leaves the
 * original in place.
 */
#include "database/CatalogueConversion.h"

#include "database/AktualizaceSchematu.h"
#include "database/BlobObalu.h"
#include "database/Databaze.h"
#include "database/DatabazeText.h"
#include "database/Schema.h"
#include "database/uDM.h"
#include "platform/TaskDialog.h"
#include "platform/db/CatalogueLock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowInserter.h"
#include "texts/PricinaZapisu.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSet>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CatalogueConversion {
namespace {

const QLatin1String NastaveniDB("Nastaveni_DB");

bool isList(const QString &table)
{
    return table.compare(QLatin1String("Seznam"), Qt::CaseInsensitive) == 0
           || table.compare(QLatin1String("SeznamKnih"), Qt::CaseInsensitive) == 0;
}

bool isOneOf(const QString &column, std::initializer_list<const char *> names)
{
    for (const char *c : names)
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Table and column must both match: a binary column named Obal in some other table is copied byte
// for byte, without a search for a picture.
bool isCatalogueCover(const QString &table, const QString &column)
{
    return isList(table) && isOneOf(column, {"Obal", "Obal2", "Obal3"});
}

QString bracketed(const QString &name) { return QLatin1Char('[') + name + QLatin1Char(']'); }
// An embedded quote is doubled, so a"b becomes "a""b" and cannot end the identifier early.
QString quoted(const QString &name) { return QLatin1Char('"') + QString(name).replace(u'"', QLatin1String("\"\"")) + QLatin1Char('"'); }

// A type the source does not name: the catalogue's own, or a memo that takes any value as text.
QString typeOf(const QString &table, const QString &column, const QString &declared)
{
    if (!declared.isEmpty()) return declared;
    if (const Schema::Tabulka *t = Schema::NajitTabulku(table))
        for (const Schema::Sloupec &s : t->sloupce)
            if (s.nazev.compare(column, Qt::CaseInsensitive) == 0) return s.typ;
    return QStringLiteral("MEMO");
}

bool isBlobType(const QString &type)
{
    // Only the start of the type is compared, so a declared length does not matter: VARBINARY(50)
    // counts as binary too.
    const QString t = type.trimmed().toUpper();
    return t.startsWith(QLatin1String("OLEOBJECT")) || t.startsWith(QLatin1String("LONGBINARY"))
           || t.startsWith(QLatin1String("BINARY")) || t.startsWith(QLatin1String("VARBINARY"));
}

QVariant toVariant(const SourceValue &v)
{
    switch (v.kind) {
    // An invalid QVariant stands for "no value" from here on; TableCopy::insert skips such entries
    // when it looks for a refused one.
    case SourceValue::Kind::Null: return {};
    case SourceValue::Kind::Text: return v.text;
    case SourceValue::Kind::Integer: return v.integer;
    case SourceValue::Kind::Real: return v.real;
    // Money arrives as a whole number of ten-thousandths: 125000 becomes 12.5.
    case SourceValue::Kind::Money: return double(v.integer) / 10000.0;
    case SourceValue::Kind::Flag: return v.flag;
    case SourceValue::Kind::DateTime: return v.dateTime;
    case SourceValue::Kind::Bytes: return v.bytes;
    }
    return {};
}

QString shown(const QVariant &v)
{
    QString t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString();
    // Keeps report lines short: a text of 61 characters is cut to 57 plus three dots, 60 in all.
    if (t.size() > 60) t = t.left(57) + QStringLiteral("...");
    return t;
}

// A cover as the catalogue keeps it: a stored cover as it is, an OLE-wrapped or bare picture
// with its kind's header; empty when no picture is found.
QByteArray coverValue(const QByteArray &raw)
{
    // The parse serves only as a test, its result is dropped. An exception means the value is not
    // in the catalogue's own form yet, and the search goes on with the OLE wrapping and then with
    // a bare picture file.
    try {
        NactiBlobObalu(raw);
        return raw;
    } catch (const ChybaBlobuObalu &) {
    }
    const OlePicture ole = obrazekZOle(raw);
    if (ole.kind == OlePicture::Kind::Jpeg) return ZapisBlobObalu({DruhObrazku::Jpeg, ole.data});
    if (ole.kind == OlePicture::Kind::Bitmap) return ZapisBlobObalu({DruhObrazku::Bitmapa, ole.data});
    if (const auto druh = DruhObrazkuPodleDat(raw)) return ZapisBlobObalu({*druh, raw});
    return {};
}

void check(int rc, sqlite3 *h)
{
    // SQLITE_ROW and SQLITE_DONE are the normal results of a step, so they pass along with
    // SQLITE_OK.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw db::DbError(QString::fromUtf8(sqlite3_errmsg(h)));
}

// One prepared statement for the covers of a table's rows.
class CoverWriter {
public:
    // When the prepare fails the constructor throws and the destructor does not run; nothing
    // leaks, as SQLite leaves the statement null in that case.
    CoverWriter(sqlite3 *h, const QString &sql) : m_h(h) { check(sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &m_s, nullptr), h); }
    ~CoverWriter() { sqlite3_finalize(m_s); }
    // Values first, the key last.
    void write(const QList<QByteArray> &values, qint64 key)
    {
        // SQLite refuses to bind to a statement that has been stepped and not reset.
        sqlite3_reset(m_s);
        int n = 0;
        for (const QByteArray &v : values) {
            // An empty value is stored as NULL. Parameters count from 1, hence the increment
            // before use. SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the
            // list must stay unchanged until the step below is done.
            if (v.isEmpty()) sqlite3_bind_null(m_s, ++n);
            else sqlite3_bind_blob(m_s, ++n, v.constData(), int(v.size()), SQLITE_STATIC);
        }
        sqlite3_bind_int64(m_s, ++n, key);
        check(sqlite3_step(m_s), m_h);
        sqlite3_reset(m_s);
    }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_s = nullptr;
};

bool tableExists(sqlite3 *h, const QString &name)
{
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE BINARY", -1, &s, nullptr), h);
    // Held in a variable because the bound pointer has to stay valid through the step.
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(s, 1, n.constData(), int(n.size()), SQLITE_STATIC);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
}

qint64 countRows(sqlite3 *h, const QString &table)
{
    sqlite3_stmt *s = nullptr;
    check(sqlite3_prepare_v2(h, ("SELECT count(*) FROM " + quoted(table)).toUtf8().constData(), -1, &s, nullptr), h);
    // Without a result row the count is -1, which differs from any real number of rows and so
    // shows up as a mismatch in ConvertFile.
    const qint64 n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
}

// Copies one table. The constructor creates it in the new catalogue and prepares the writers;
// copy() then moves the rows, plain columns through the RowInserter and binary ones through a
// second statement keyed by the number the insert returned. Connection, source and result are held
// by reference and must outlive the object.
class TableCopy {
public:
    TableCopy(db::Connection &c, ImportSource &src, const QString &table, Result &result)
        : m_c(c), m_src(src), m_table(table), m_result(result)
    {
        const QStringList columns = src.columns(table);
        const QStringList declared = src.columnTypes(table);
        QStringList defs, plain;
        QSet<QString> seen;
        for (int i = 0; i < columns.size(); ++i) {
            const QString &name = columns[i];
            // SQLite column names ignore case, so "Nazev" and "nazev" in one CREATE TABLE would be
            // refused; the first spelling wins.
            if (seen.contains(name.toLower())) continue;
            seen.insert(name.toLower());
            // The type is looked up by the source position i, not by the count of columns kept. A
            // list shorter than the columns yields an empty string here, which typeOf fills in.
            const QString type = typeOf(table, name, declared.value(i));
            defs << bracketed(name) + QLatin1Char(' ') + type;
            const QString upper = type.trimmed().toUpper();
            // The key is remembered as an index into the plain columns, so it is taken just before
            // the name is appended: with a binary column first and the counter second, it is 0,
            // not 1.
            if (upper == QLatin1String("AUTOINCREMENT") || upper == QLatin1String("COUNTER")) m_key = int(plain.size());
            if (isBlobType(type)) m_blobs << name;
            else plain << name;
        }
        m_plain = plain;
        // Positions are worked out once here, so that copy() needs no name comparison for each
        // row.
        for (int i = 0; i < plain.size(); ++i) {
            if (isList(table) && isOneOf(plain[i], {"Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"}))
                m_coverPaths << i;
            if (table.compare(NastaveniDB, Qt::CaseInsensitive) == 0
                && plain[i].compare(QLatin1String("Ulozeni_obrazku"), Qt::CaseInsensitive) == 0)
                m_picturesFolder = i;
        }
        c.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(bracketed(table), defs.join(QLatin1Char(','))));
        m_inserter = std::make_unique<db::RowInserter>(c, table, plain);
        if (!m_blobs.isEmpty()) {
            sqlite3 *h = c.handle();
            QStringList names, marks;
            for (const QString &b : std::as_const(m_blobs)) {
                names << quoted(b);
                marks << QStringLiteral("?");
            }
            // Whether the cover table exists decides the statement. For Seznam with the binary
            // column Obal it is either INSERT INTO "Seznam__Obaly" ("Obal", "Id_radku") VALUES (?,
            // ?) or UPDATE "Seznam" SET "Obal" = ? WHERE rowid = ?. Both take the values first and
            // the key last, the order in which CoverWriter::write binds them; a new variant has to
            // keep it.
            const QString companion = table + QStringLiteral("__Obaly");
            // Covers of a table keyed by its counter live in its cover table; others in the row.
            if (tableExists(h, companion)) {
                m_covers = std::make_unique<CoverWriter>(
                    h, QStringLiteral("INSERT INTO %1 (%2, \"Id_radku\") VALUES (%3, ?)")
                           .arg(quoted(companion), names.join(u','), marks.join(u',')));
            } else {
                QStringList sets;
                for (const QString &n : std::as_const(names)) sets << n + QStringLiteral(" = ?");
                m_covers = std::make_unique<CoverWriter>(
                    h, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(table), sets.join(u',')));
            }
        }
    }

    // Returns the number of rows read, which ConvertInto holds against the source's own count.
    // Throws Cancelled when the progress view answers false; without a view the copy cannot be
    // cancelled.
    int copy(ProgressView *progress)
    {
        auto rows = m_src.rows(m_table);
        int done = 0;
        QVariantList values(m_plain.size());
        QList<QByteArray> covers(m_blobs.size());
        while (rows->next()) {
            for (int i = 0; i < m_plain.size(); ++i) values[i] = toVariant(rows->value(m_plain[i]));
            // Names the row in reports: by its counter, as in "Seznam #57", or by its position
            // counted from 1 when the table has no counter. Built before the insert, which needs
            // it to name a refused value.
            const QString where = m_key >= 0 ? QStringLiteral("%1 #%2").arg(m_table, values[m_key].toString())
                                             : QStringLiteral("%1 #%2").arg(m_table).arg(done + 1);
            // The row goes in before its covers, because they are stored under the number returned
            // here. The call may also blank refused entries of `values`; the lines below see them
            // blanked, so a refused cover path is not listed among the cover files.
            const qint64 id = insert(values, where);
            for (const int i : std::as_const(m_coverPaths))
                if (const QString path = values[i].toString(); !path.isEmpty())
                    m_result.coverFiles.append({QStringLiteral("%1: %2").arg(where, m_plain[i]), path});
            // Only the first settings row counts, as `done` is still 0 for that one alone.
            if (m_picturesFolder >= 0 && done == 0) m_result.picturesFolder = values[m_picturesFolder].toString();
            bool any = false;
            for (int i = 0; i < m_blobs.size(); ++i) {
                const SourceValue v = rows->value(m_blobs[i]);
                // The list is reused from row to row; without the clearing, a row lacking a cover
                // would get the one of the row before.
                covers[i].clear();
                if (v.kind != SourceValue::Kind::Bytes || v.bytes.isEmpty()) continue;
                if (isCatalogueCover(m_table, m_blobs[i])) {
                    covers[i] = coverValue(v.bytes);
                    // Bytes in which no picture is found are reported and leave the column NULL;
                    // the rest of the row stays.
                    if (covers[i].isEmpty()) {
                        m_result.notCarried << QStringLiteral("%1: %2").arg(where, m_blobs[i]);
                        continue;
                    }
                    ++m_result.covers;
                } else {
                    covers[i] = v.bytes;
                }
                any = true;
            }
            // Skipped when the row has no binary value at all, so a cover table gets no empty
            // entry for it.
            if (any) m_covers->write(covers, id);
            ++done;
            // The view is asked every 500 rows, and once more after the loop with the final count:
            // for 1200 rows it hears 500, 1000 and 1200.
            if (progress && done % 500 == 0 && !progress->rows(done)) throw Cancelled();
        }
        if (progress && !progress->rows(done)) throw Cancelled();
        return done;
    }

private:
    // A value its column refuses is left out and named; the row goes in without it.
    qint64 insert(QVariantList &values, const QString &where)
    {
        // The plain insert is tried first, and the values are tested one by one only after it
        // fails, so sound rows pay nothing for the search.
        try {
            return m_inserter->insert(values);
        } catch (const db::DbError &) {
            bool leftOut = false;
            for (int i = 0; i < values.size(); ++i) {
                // The counter is not dropped even if it is to blame, since the row would then no
                // longer go in under its own number.
                if (!values[i].isValid() || i == m_key) continue;
                const QString why = m_inserter->refusal(i, values[i]);
                if (why.isEmpty()) continue;
                m_result.notCarried << QStringLiteral("%1: %2 (%3)").arg(where, m_plain[i], shown(values[i]));
                // Changes the caller's list, not a copy, so copy() goes on with what was really
                // stored.
                values[i] = QVariant();
                leftOut = true;
            }
            // With nothing removed a second try would fail the same way, so the first error goes
            // on. The retry below is not guarded: its failure ends the whole conversion.
            if (!leftOut) throw;
            return m_inserter->insert(values);
        }
    }

    db::Connection &m_c;
    ImportSource &m_src;
    QString m_table;
    Result &m_result;
    QStringList m_plain, m_blobs;
    QList<int> m_coverPaths;
    int m_picturesFolder = -1;
    int m_key = -1;
    std::unique_ptr<db::RowInserter> m_inserter;
    std::unique_ptr<CoverWriter> m_covers;
};

// Tables a catalogue of ours keeps for itself cannot come from another file.
bool reservedName(const QString &table)
{
    // SQLite itself refuses to create names starting with sqlite_, and TableCopy would take a
    // table ending in __Obaly for the cover table of another one.
    return table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
           || table.endsWith(QLatin1String("__Obaly"), Qt::CaseInsensitive);
}

void syncFile(const QString &path)
{
    // Opening for reading is enough for fsync and works for folders too; syncing the folder is
    // what makes a new or changed name last through a power cut. A failure is passed over, as the
    // sync adds durability and does not decide success.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A lock file beside the catalogue that is not one of ours: the Windows program's.
bool foreignLockFile(const QString &ldb)
{
    const QFileInfo fi(ldb);
    // A missing or empty lock file holds nothing.
    if (!fi.exists() || fi.size() == 0) return false;
    // The object only reads the file; as it never takes the lock, its destructor leaves the file
    // where it is. getLockInfo succeeds for the format QLockFile writes, so failure marks a file
    // made by something else.
    QLockFile lock(ldb);
    qint64 pid = 0;
    QString host, app;
    return !lock.getLockInfo(&pid, &host, &app);
}

bool sameFile(const QString &a, const QString &b)
{
    // Two paths are one file when device and inode agree, which is how a hard link is told from a
    // copy. A path that cannot be examined counts as different.
    struct stat sa, sb;
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The new file is open to whoever the original was (a catalogue shared through its mode or group).
void keepPermissions(const QString &original, const QString &copy)
{
    struct stat st;
    if (::stat(QFile::encodeName(original).constData(), &st) != 0) return;
    const QByteArray c = QFile::encodeName(copy);
    // Only the groups of this user can be given; any other leaves the user's own.
    if (::chown(c.constData(), uid_t(-1), st.st_gid) != 0 && errno != EPERM)
        throw ChybaDatabaze(ZpravyDatabaze::PrevodSelhal() + QLatin1Char(' ') + QString::fromLocal8Bit(strerror(errno)));
    // Done after the group change, so that the group bits of a mode like 0660 are not opened to
    // the old group first. The mask keeps the nine permission bits and drops set-id and sticky.
    if (::chmod(c.constData(), st.st_mode & 0777) != 0)
        throw ChybaDatabaze(ZpravyDatabaze::PrevodSelhal() + QLatin1Char(' ') + QString::fromLocal8Bit(strerror(errno)));
}

// Keeps the original under `kept` without changing a byte: a second name of the same file
// where the file system allows it, else a checked copy.
void keepOriginal(const QString &original, const QString &kept)
{
    const QByteArray a = QFile::encodeName(original), b = QFile::encodeName(kept);
    // After the link both names lead to the same data, and the later rename over the original name
    // takes away just that name.
    if (::link(a.constData(), b.constData()) == 0) return;
    // A name already taken is an error and is not overwritten; other link failures, such as a file
    // system without hard links, lead to the copy below.
    if (errno == EEXIST) throw ChybaDatabaze(ZpravyDatabaze::PrevodSelhal() + QLatin1Char(' ') + kept);
    const QString part = kept + QStringLiteral(".part");
    // QFile::copy refuses an existing target, so a leftover part file has to go first.
    QFile::remove(part);
    if (!QFile::copy(original, part)) throw ChybaDatabaze(ZpravyDatabaze::PrevodSelhal() + QLatin1Char(' ') + kept);
    syncFile(part);
    QFile x(original), y(part);
    // Both files are read whole and compared before the copy gets its final name, so `kept` does
    // not come to name a partial copy.
    const bool same = x.open(QIODevice::ReadOnly) && y.open(QIODevice::ReadOnly) && x.readAll() == y.readAll();
    y.close();
    const QByteArray p = QFile::encodeName(part);
    // RENAME_NOREPLACE makes the rename fail if a file took the name `kept` in the meantime, where
    // a plain rename would replace it.
    if (!same || ::renameat2(AT_FDCWD, p.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) != 0) {
        QFile::remove(part);
        throw ChybaDatabaze(ZpravyDatabaze::PrevodSelhal() + QLatin1Char(' ') + kept);
    }
}

}  // namespace

// Tells two refusals apart: SourceError when the settings table or its version column is absent,
// VersionRefused when the version is not accepted. A settings table without rows gives an empty
// version, which is left to VerzePrijata to judge.
QString ReadVersion(ImportSource &source)
{
    if (!source.hasTable(NastaveniDB) || !source.hasColumn(NastaveniDB, QStringLiteral("Verze_programu")))
        throw SourceError(ZpravyDatabaze::NeniKatalog());
    auto rows = source.rows(NastaveniDB);
    const QString version = rows->next() ? rows->value(QStringLiteral("Verze_programu")).asText() : QString();
    if (!VerzePrijata(version)) throw VersionRefused(version);
    return version;
}

Result ConvertInto(ImportSource &source, const QString &target, ProgressView *progress)
{
    Result result;
    // Comes before the file is created, so a refused source leaves nothing behind.
    result.version = ReadVersion(source);
    db::Connection::CreateDatabase(Databaze::RetezecPripojeniSchematu(target));
    // Declared before the connection on purpose: destructors run in reverse order, so the
    // connection is gone by the time the file and its journal are removed.
    struct Cleanup {
        QString path;
        bool keep = false;
        ~Cleanup()
        {
            if (keep) return;
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-journal"));
        }
    } cleanup{target};
    db::Connection c;
    c.setConnectionString(Databaze::RetezecPripojeni(target));
    c.Open();
    // One transaction spans all tables, which makes the copy all or nothing and spares a disk sync
    // for each row.
    c.BeginTrans();
    try {
        QStringList tables;
        for (const QString &t : source.tables()) {
            if (reservedName(t)) result.notCarried << t;
            else tables << t;
        }
        for (int i = 0; i < tables.size(); ++i) {
            const QString &t = tables[i];
            const int expected = source.rowCount(t);
            if (progress) progress->table(t, i, int(tables.size()), expected);
            TableCopy copy(c, source, t, result);
            const int done = copy.copy(progress);
            // A single row too few or too many ends the conversion: 99 copied of 100 expected
            // throws, and the new file is rolled back and removed.
            if (done != expected)
                throw SourceError(ZpravyDatabaze::PrevodPocetRadku(done).arg(t).arg(done).arg(expected));
            result.rows += done;
            ++result.tables;
        }
        c.CommitTrans();
    } catch (...) {
        // An error of the rollback is swallowed so that the `throw` below passes on the one that
        // stopped the copy.
        try {
            c.RollbackTrans();
        } catch (...) {
        }
        c.Close();
        throw;
    }
    // Closed before the file is marked to be kept: should closing fail, the file is still removed.
    c.Close();
    cleanup.keep = true;
    return result;
}

// Finds a free name beside the original: films.mdb gives "films (Windows).mdb", then "films
// (Windows 2).mdb" and so on. Only the last extension is split off, so my.films.mdb becomes
// "my.films (Windows).mdb".
QString KeptOriginalName(const QString &path)
{
    const QFileInfo fi(path);
    const QString base = fi.completeBaseName(), suffix = fi.suffix();
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1 (Windows%2)%3")
                                 .arg(base, n == 1 ? QString() : QLatin1Char(' ') + QString::number(n),
                                      suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        const QString candidate = fi.dir().filePath(name);
        const QFileInfo c(candidate);
        // A second name of the original left by a conversion cut off midway is taken again.
        if (c.exists() && sameFile(candidate, path) && QFile::remove(candidate)) return candidate;
        // exists() follows links and reports a dangling one as absent, hence the separate link
        // test. A name with a lock file beside it is passed over as well.
        if (!c.exists() && !c.isSymLink() && !QFileInfo::exists(db::catalogueLockPath(candidate))) return candidate;
    }
}

// Fills `lockFile` only when the answer is true; otherwise the caller's string stays as it was.
bool HeldByWindowsProgram(const QString &path, QString *lockFile)
{
    const QString ldb = db::catalogueLockPath(path);
    if (!foreignLockFile(ldb)) return false;
    if (lockFile) *lockFile = ldb;
    return true;
}

Result ConvertFile(const QString &path, ProgressView *progress)
{
    const QString real = db::resolvedCataloguePath(path);
    if (QString ldb; HeldByWindowsProgram(real, &ldb))
        throw ChybaDatabaze(ZpravyDatabaze::DrziWindows() + QLatin1Char(' ') + ldb);
    std::unique_ptr<ImportSource> source = OpenSource(real);
    ReadVersion(*source);   // before anything is written

    const QFileInfo fi(real);
    OdstranitNedokonceneKatalogy(fi.absolutePath());
    // Made in the catalogue's own folder because a rename is atomic only within one file system.
    // The process number and a random part keep two runs from sharing a name. The extra length is
    // counted in encoded bytes, not characters: a path of 100 bytes with a temporary one of 130
    // must leave room for 30 more, and the message names the limit less those 30.
    const QString temp = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.')
                         + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('.')
                         + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
    // The new catalogue is made under a longer name than the file's own: the engine must take it.
    if (const qsizetype navic = QFile::encodeName(temp).size() - QFile::encodeName(fi.absoluteFilePath()).size();
        QFile::encodeName(fi.absoluteFilePath()).size() + navic > db::kMaxPathBytes)
        throw ChybaDatabaze(ZpravyDatabaze::CestaPrilisDlouha()
                                .arg(QFile::encodeName(fi.absoluteFilePath()).size())
                                .arg(db::kMaxPathBytes - navic)
                            + QLatin1Char(' ') + path);
    Result result;
    try {
        // ConvertInto removes its file itself when it fails, so nothing needs clearing away in
        // this handler.
        result = ConvertInto(*source, temp, progress);
    } catch (const db::DbError &e) {
        // The engine names the hidden file the conversion writes; the user knows the catalogue.
        throw ChybaDatabaze(ZpravyDatabaze::PrevodSelhal() + QLatin1Char(' ')
                            + (e.sqliteCode() ? Texty::PricinaDatabaze(db::DbError(e.Message(), e.sqliteCode(), path))
                                              : Texty::PricinaZapisu(path, e.Message())));
    }
    // Takes over once ConvertInto has returned: an exception from here up to the rename removes
    // the finished but unused file.
    struct Cleanup {
        QString path;
        bool keep = false;
        ~Cleanup()
        {
            if (!keep) QFile::remove(path);
        }
    } cleanup{temp};

    // The new file is checked whole before the original is let go.
    {
        // A fresh read-only handle looks at the file as it was written, independent of the
        // connection that wrote it.
        sqlite3 *h = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        QString fault;
        if (rc != SQLITE_OK) {
            fault = QString::fromUtf8(sqlite3_errmsg(h));
        } else {
            sqlite3_stmt *s = nullptr;
            // integrity_check gives the single row "ok" for a sound file; otherwise its first row
            // describes a problem and becomes the fault.
            if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
                const QString r = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
                if (r != QLatin1String("ok")) fault = r;
            } else {
                fault = QString::fromUtf8(sqlite3_errmsg(h));
            }
            sqlite3_finalize(s);
            if (fault.isEmpty())
                for (const QString &t : source->tables()) {
                    if (reservedName(t)) continue;
                    // A count that throws leaves -1, so a missing or unreadable table is reported
                    // as a wrong number of rows instead of escaping past the close of the handle.
                    qint64 n = -1;
                    try {
                        n = countRows(h, t);
                    } catch (const std::exception &) {
                    }
                    if (n != source->rowCount(t)) {
                        fault = ZpravyDatabaze::PrevodPocetRadku(n).arg(t).arg(n).arg(source->rowCount(t));
                        break;
                    }
                }
        }
        // The fault is only thrown after the handle is closed, since no guard object would close
        // it.
        sqlite3_close(h);
        if (!fault.isEmpty()) throw ChybaDatabaze(ZpravyDatabaze::PrevodSelhal() + QLatin1Char(' ') + fault);
    }
    // Lets go of the original before it is linked and replaced; the source must not be used below
    // this line.
    source.reset();
    keepPermissions(real, temp);
    // The contents must reach the disk before the rename does, or a power cut could leave the
    // catalogue's name on an incomplete file.
    syncFile(temp);

    const QString kept = KeptOriginalName(real);
    keepOriginal(real, kept);
    // Makes the second name last before the first is given to the new file, so the original stays
    // reachable after a crash in between.
    syncFile(fi.absolutePath());
    // One rename: the name holds the original up to here and the whole new file after it.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(real).constData()) != 0) {
        // Saved at once, as the calls below may overwrite errno before the message is built.
        const int e = errno;
        // Only a hard link is taken back; the original still has its own name then, so no data
        // goes with it. A separate copy has another inode and stays.
        if (sameFile(kept, real)) QFile::remove(kept);
        throw ChybaDatabaze(ZpravyDatabaze::PrevodSelhal() + QLatin1Char(' ') + QString::fromLocal8Bit(strerror(e)));
    }
    cleanup.keep = true;
    syncFile(fi.absolutePath());
    result.original = kept;
    return result;
}

// Returns the text of the report shown after a conversion. A refusal, a "no" or a cancellation
// comes out as an exception, so a returned text means the catalogue at `path` has been replaced.
QString OfferConversion(const QString &path)
{
    QWidget *okno = DM && DM->HlavniOkno ? DM->HlavniOkno->Okno() : nullptr;
    // A file the program would refuse is refused before the question.
    ReadVersion(*OpenSource(db::resolvedCataloguePath(path)));
    TaskDialogRequest r;
    r.title = DatabazeText(QStringLiteral("sDotaz"));
    r.text = ZpravyDatabaze::PrevodDotaz().arg(path);
    r.icon = TaskIcon::Question;
    r.buttons = {{100, DatabazeText(QStringLiteral("sAno")), {}}, {101, DatabazeText(QStringLiteral("sNe")), {}}};
    r.defaultButton = 100;
    // Any result other than the yes button counts as a no, including a dialog closed without a
    // choice.
    if (TaskDialog(okno, r) != 100) throw ChybaDatabaze(ZpravyDatabaze::ProWindows() + QLatin1Char(' ') + path);
    Result result;
    {
        // The view lives in this block only, so it is gone before the report is put together. With
        // no ProgressWindow set it is null, and the conversion runs without progress or
        // cancelling.
        std::unique_ptr<ProgressView> view = ProgressWindow ? ProgressWindow() : nullptr;
        try {
            result = ConvertFile(path, view.get());
        } catch (const Cancelled &) {
            // The rollback and the removal of the new file have already happened when the
            // cancellation arrives here; it is merely turned into a message with the path.
            throw ChybaDatabaze(ZpravyDatabaze::PrevodZrusen() + QLatin1Char(' ') + path);
        }
    }
    QString text = ZpravyDatabaze::PrevodHotov(result.tables, result.rows, result.covers)
                       .arg(QFileInfo(path).fileName())
                       .arg(result.tables)
                       .arg(result.rows)
                       .arg(result.covers)
                       .arg(result.original);
    // Caps both lists of the report: with 42 missing covers, 30 are written out, followed by "...
    // (+12)".
    constexpr int Shown = 30;
    if (!result.coverFiles.isEmpty()) {
        // The paths name the Windows folder; the covers are read from the pictures folder here.
        const QString folder = Databaze::SlozkaObrazku(result.picturesFolder, path);
        // Each recorded path is resolved against the pictures folder and must be a regular file
        // there. Those found are the total less the missing: 40 paths with 3 missing are reported
        // as 40 and 37.
        QStringList missing;
        for (const Result::CoverFile &c : std::as_const(result.coverFiles))
            if (!QFileInfo(Databaze::SouborObalu(c.path, folder)).isFile())
                missing << QStringLiteral("%1 (%2)").arg(c.where, c.path);
        text += QStringLiteral("\n\n")
                + ZpravyDatabaze::PrevodObalySoubory().arg(QString::number(result.coverFiles.size()),
                                                           QString::number(result.coverFiles.size() - missing.size()),
                                                           QDir::toNativeSeparators(folder));
        if (!missing.isEmpty()) {
            text += QLatin1Char('\n') + ZpravyDatabaze::PrevodObalyChybi().arg(missing.size()) + QLatin1Char('\n')
                    + missing.mid(0, Shown).join(QLatin1Char('\n'));
            if (missing.size() > Shown) text += QStringLiteral("\n... (+%1)").arg(missing.size() - Shown);
            text += QLatin1Char('\n')
                    + ZpravyDatabaze::PrevodObalyNajit().arg(
                        QDir::toNativeSeparators(folder),
                        DatabazeText(QStringLiteral("FORMNASTAVENIPROGRAMU"), QStringLiteral("TabSheetDatabaze")),
                        DatabazeText(QStringLiteral("FORMNASTAVENIPROGRAMU"),
                                     QStringLiteral("ButtonLabelZmenitCestuKObrazkumUVsechZaznamu")));
        }
    }
    // Gathers everything left behind: reserved tables, covers without a recognisable picture and
    // values their columns refused.
    if (!result.notCarried.isEmpty()) {
        text += QStringLiteral("\n\n") + ZpravyDatabaze::PrevodNeprevedeno() + QLatin1Char('\n')
                + result.notCarried.mid(0, Shown).join(QLatin1Char('\n'));
        if (result.notCarried.size() > Shown)
            text += QStringLiteral("\n... (+%1)").arg(result.notCarried.size() - Shown);
    }
    return text;
}

}  // namespace CatalogueConversion
