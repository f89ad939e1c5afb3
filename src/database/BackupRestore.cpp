#include "database/BackupRestore.h"

#include "database/ArchivSlozky.h"
#include "database/DatabazeText.h"
#include "platform/IniFile.h"
#include "platform/KopieSouboru.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "texts/PricinaZapisu.h"
#include "platform/db/CatalogueLock.h"
#include "platform/db/Compaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {
namespace {

// Report template folders below "Report/": the lists' own and their cover folders, and the
// top folder and its covers, which older backups carry.
const QStringList kTemplateFolders = {QString(),           QStringLiteral("Cover/"),      QStringLiteral("movie/"),
                                      QStringLiteral("movie/Cover/"), QStringLiteral("book/"), QStringLiteral("book/Cover/"),
                                      QStringLiteral("rent/")};


struct CoverTable {
    const char *table;
    const char *title;
};
constexpr CoverTable kCoverTables[] = {{"Seznam", "Nazev_filmu"}, {"SeznamKnih", "Nazev_knihy"}};
constexpr const char *kCoverColumns[] = {"Obal_umisteni", "Obal2_umisteni", "Obal3_umisteni"};

QString slash(const QString &dir)
{
    return Paths::withSlash(QDir::fromNativeSeparators(dir));
}

// The file name of a stored path, whichever separator it was written with.
QString fileNameOf(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// The sealed e-mail password's key stays with its user: never packed, never replaced.
constexpr const char *kPasswordKeyFile = "SmtpPassword.key";

bool isPasswordKey(const QString &name)
{
    return name == QLatin1String(kPasswordKeyFile);
}

// Whether the file can be read now (a cover without read permission, for one).
bool readable(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    char c;
    return f.read(&c, 1) >= 0;
}

// A name the archive keeps as it is: Windows-1250 letters, no folder separator
// or drive colon, at most 255 bytes.
bool carriableChar(QChar c)
{
    if (c.isNull() || c.isSurrogate() || c == QLatin1Char(':') || c == QLatin1Char('\\') || c == QLatin1Char('/'))
        return false;
    return TextFile::fromWindows1250(TextFile::toWindows1250(QString(c))) == QString(c);
}

// The name itself when the archive can carry it; else the same name with "_"
// for each character it cannot, cut to leave room for a number.
QString carriableName(const QString &name)
{
    QString out;
    for (const QChar c : name)
        out += carriableChar(c) ? c : QChar(QLatin1Char('_'));
    if (out == QStringLiteral(".") || out == QStringLiteral(".."))
        out.replace(QLatin1Char('.'), QLatin1Char('_'));
    if (out.isEmpty())
        out = QStringLiteral("_");
    const QFileInfo fi(out);
    const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix().left(20);
    QString base = out.left(out.size() - ext.size());
    while (base.size() > 1 && base.size() + ext.size() > 240)
        base.chop(1);
    return base + ext;
}

// Copies under a temporary name beside the target and renames it into place.
void copyInto(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw BackupError(Texty::SouborNeprecten(source, in.errorString()));
    CelySoubor out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw BackupError(Texty::SouborNezapsan(target, out.errorString()));
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buf.data(), buf.size());
        if (got < 0)
            throw BackupError(Texty::SouborNeprecten(source, in.errorString()));
        if (got == 0)
            break;
        if (out.write(buf.constData(), got) != got)
            throw BackupError(Texty::SouborNezapsan(target, out.errorString()));
    }
    if (!out.commit())
        throw BackupError(Texty::SouborNezapsan(target, out.errorString()));
}

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Why the folder or file `path` could not be made, emptied or put in place, in the user's
// language, from the error number the failed call left.
BackupError notMade(const QString &path, int error = errno)
{
    return BackupError(Texty::SouborNezapsan(QDir::cleanPath(path), qt_error_string(error)));
}

// A file of our own work folder: renamed into place where it can be, else copied.
void moveInto(const QString &source, const QString &target)
{
    if (!renameOver(source, target))
        copyInto(source, target);
}

QStringList filesIn(const QString &dir, const QStringList &filters = {})
{
    return QDir(dir).entryList(filters, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A name not yet used: "x.jpg" -> "x_2.jpg", "x_3.jpg", ...
QString freeName(const QString &name, const QSet<QString> &used)
{
    const QFileInfo fi(name);
    const QString base = fi.completeBaseName();
    const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(ext);
        if (!used.contains(candidate))
            return candidate;
    }
}

// A consistent copy of the catalogue by SQLite's own backup (a writer that
// skips the lock still cannot tear it), checked before it is used.
void copyCatalogue(const QString &source, const QString &target)
{
    sqlite3 *from = nullptr, *to = nullptr;
    QString problem;
    // Read-write: a journal a crashed writer left is rolled back, never copied as it was.
    const QByteArray sourceName = QFile::encodeName(source);
    if (sqlite3_open_v2(sourceName.constData(), &from, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(from);   // read-only media
        from = nullptr;
        sqlite3_open_v2(sourceName.constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    }
    if (sqlite3_errcode(from) != SQLITE_OK
        || sqlite3_open_v2(QFile::encodeName(target).constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr) != SQLITE_OK) {
        problem = QString::fromUtf8(sqlite3_errmsg(to ? to : from));
    } else {
        sqlite3_busy_timeout(from, 5000);
        sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
        if (!b) {
            problem = QString::fromUtf8(sqlite3_errmsg(to));
        } else {
            int rc;
            do {
                rc = sqlite3_backup_step(b, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(50);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE)
                problem = QString::fromUtf8(sqlite3_errstr(rc));
        }
    }
    sqlite3_close_v2(from);
    sqlite3_close_v2(to);
    if (problem.isEmpty()) {
        try {
            problem = db::catalogueProblems(target);
        } catch (const db::DbError &e) {
            problem = e.Message();
        }
    }
    if (!problem.isEmpty())
        throw BackupError(ZpravyDatabaze::KopieSelhala() + QLatin1Char('\n') + problem);
}

class Catalogue {
public:
    explicit Catalogue(const QString &path)
    {
        m_conn.setConnectionString(db::Connection::forPath(path));
        m_conn.Open();
    }
    ~Catalogue()
    {
        finishUpdates();
        try {
            if (m_conn.InTransaction())
                m_conn.RollbackTrans();
            m_conn.Close();
        } catch (...) {
        }
    }
    db::Connection &conn() { return m_conn; }
    QStringList coverColumns(const QString &table)
    {
        const QStringList fields = m_conn.GetFieldNames(table);
        QStringList out;
        for (const char *c : kCoverColumns)
            for (const QString &f : fields)
                if (f.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
                    out << f;
        return out;
    }
    // Many rows change at once: one prepared statement per column, values bound.
    void update(const QString &table, const QString &column, qint64 id, const QString &value)
    {
        const QString sql = QStringLiteral("UPDATE \"%1\" SET \"%2\" = ?1 WHERE Id_radku = ?2").arg(table, column);
        sqlite3_stmt *&st = m_statements[sql];
        if (!st) {
            const QByteArray utf8 = sql.toUtf8();
            if (sqlite3_prepare_v2(m_conn.handle(), utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK)
                throw db::DbError(QString::fromUtf8(sqlite3_errmsg(m_conn.handle())));
        }
        const QByteArray v = value.toUtf8();
        sqlite3_bind_text(st, 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, id);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            throw db::DbError(QString::fromUtf8(sqlite3_errmsg(m_conn.handle())), rc);
    }
    void finishUpdates()
    {
        for (sqlite3_stmt *st : std::as_const(m_statements))
            sqlite3_finalize(st);
        m_statements.clear();
    }

private:
    db::Connection m_conn;
    QHash<QString, sqlite3_stmt *> m_statements;
};

QList<CoverPath> readCovers(Catalogue &cat)
{
    QList<CoverPath> out;
    for (const CoverTable &t : kCoverTables) {
        const QString table = QLatin1String(t.table);
        const QStringList cols = cat.coverColumns(table);
        if (cols.isEmpty())
            continue;
        const bool hasTitle = cat.conn().GetFieldNames(table).contains(QLatin1String(t.title), Qt::CaseInsensitive);
        db::Query q(&cat.conn());
        q.setSQL(QStringLiteral("SELECT Id_radku, %1%2 FROM %3 ORDER BY Id_radku")
                     .arg(hasTitle ? QLatin1String(t.title) + QStringLiteral(", ") : QString(),
                          cols.join(QStringLiteral(", ")), table));
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const qint64 id = q.FieldByName(QStringLiteral("Id_radku")).AsLargeInt();
            const QString title = hasTitle ? q.FieldByName(QLatin1String(t.title)).AsString() : QString();
            for (const QString &c : cols) {
                const QString path = q.FieldByName(c).AsString();
                if (!path.isEmpty())
                    out.append({table, id, c, path, title});
            }
        }
        q.Close();
    }
    return out;
}

} // namespace

int highestBackupNumber(const QString &folder)
{
    static const QRegularExpression pattern(QStringLiteral("^backup_([0-9]+)\\.bck$"),
                                            QRegularExpression::CaseInsensitiveOption);
    int highest = 0;
    for (const QString &name : filesIn(folder, {QStringLiteral("backup_*.bck")})) {
        const QRegularExpressionMatch m = pattern.match(name);
        bool ok = false;
        const int n = m.hasMatch() ? m.captured(1).toInt(&ok) : 0;
        if (ok)
            highest = qMax(highest, n);
    }
    return highest;
}

QList<CoverPath> readCoverPaths(const QString &catalogue)
{
    Catalogue cat(catalogue);
    return readCovers(cat);
}

void makeBackup(const QString &catalogue, const BackupOptions &options, TJvZlibMultiple &archiver,
                const Progress &progress, QStringList *leftOut)
{
    const QString folder = slash(options.folder);
    if (!QFileInfo(folder).isDir())
        throw BackupError(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    // No program writes the catalogue while it is copied.
    db::CatalogueLock lock;
    QString holder;
    if (lock.take(catalogue, &holder) == db::CatalogueLock::Result::HeldElsewhere)
        throw BackupError(ZpravyDatabaze::OtevrenaJinde() + QLatin1Char(' ') + holder);
    // A private work folder of this run: nothing stale from an earlier one gets in.
    QTemporaryDir work(Paths::privateTempDir() + QStringLiteral("zaloha-XXXXXX"));
    if (!work.isValid())
        throw BackupError(QStringLiteral("Cannot create a work folder: %1").arg(work.errorString()));
    const QString catalogueName = carriableName(QFileInfo(catalogue).fileName());
    const QString copy = slash(work.path()) + catalogueName;
    copyCatalogue(catalogue, copy);
    lock.release();

    QList<TJvZlibMultiple::Source> entries;
    entries.append({QString(), catalogueName, copy});
    QStringList unreadable;

    // Covers: every file the rows name, once each, under a name the archive can
    // carry; a name taken by a cover of another folder gets a numbered name, and
    // the copy names them so. A cover that cannot be read is left out and named.
    {
        Catalogue cat(copy);
        const QList<CoverPath> covers = readCovers(cat);
        QHash<QString, QString> nameOfSource;
        QSet<QString> used;
        QList<CoverPath> renamed;
        progress.setBarVisible(true);
        int position = 0;
        for (const CoverPath &c : covers) {
            const QFileInfo fi(c.path);
            if (fi.isFile()) {
                const QString source = fi.absoluteFilePath();
                QString name = nameOfSource.value(source);
                if (name.isEmpty()) {
                    if (readable(source)) {
                        name = carriableName(fi.fileName());
                        if (used.contains(name))
                            name = freeName(name, used);
                        used.insert(name);
                        entries.append({QStringLiteral("Picture/"), name, source});
                    } else {
                        name = QStringLiteral("/");   // marks the source as left out
                        unreadable.append(source);
                    }
                    nameOfSource.insert(source, name);
                }
                if (name != QStringLiteral("/") && name != fileNameOf(c.path)) {
                    CoverPath r = c;
                    r.path = c.path.left(c.path.size() - fileNameOf(c.path).size()) + name;
                    renamed.append(r);
                }
            }
            progress.say(QStringLiteral("sZalohaObrazku"), c.title);
            progress.setBar(++position, int(covers.size()));
        }
        if (!renamed.isEmpty()) {
            cat.conn().BeginTrans();
            for (const CoverPath &r : renamed)
                cat.update(r.table, r.column, r.id, r.path);
            cat.finishUpdates();
            cat.conn().CommitTrans();
        }
    }

    if (options.includeSettings) {
        const QString settings = slash(options.settingsDir);
        for (const QString &name : filesIn(settings)) {
            if (isPasswordKey(name))
                continue;
            if (readable(settings + name))
                entries.append({QStringLiteral("Settings/"), carriableName(name), settings + name});
            else
                unreadable.append(settings + name);
        }
        for (const QString &sub : kTemplateFolders) {
            QMap<QString, QString> templates;   // the user's installed ones shadow the shipped ones
            for (const QString &root : {slash(options.programDir), slash(options.userDir)}) {
                if (root == QStringLiteral("/"))
                    continue;
                const QString dir = root + QStringLiteral("Report/") + sub;
                for (const QString &name : filesIn(dir, {QStringLiteral("*.fr3")}))
                    templates.insert(name, dir + name);
            }
            for (auto it = templates.cbegin(); it != templates.cend(); ++it) {
                if (readable(it.value()))
                    entries.append({QStringLiteral("Report/") + sub, carriableName(it.key()), it.value()});
                else
                    unreadable.append(it.value());
            }
        }
    }

    progress.setBar(0, 0);
    const QString newest = folder + QLatin1String(NewestBackupName);
    const QString fresh = newest + QStringLiteral(".new");
    archiver.packFiles(entries, fresh);

    // The new backup is whole: only now do the older ones step aside.
    if (QFileInfo::exists(newest) || options.deleteOlder) {
        bool moved = false;
        if (options.deleteOlder) {
            for (const QString &name : filesIn(folder, {QStringLiteral("*.bck")})) {
                const bool ok = QFile::moveToTrash(folder + name);
                if (name == QLatin1String(NewestBackupName))
                    moved = ok;
            }
        }
        if (!moved && QFileInfo::exists(newest)) {
            const QString numbered =
                folder + QStringLiteral("backup_%1.bck").arg(highestBackupNumber(folder) + 1);
            if (QFileInfo::exists(numbered) || !renameOver(newest, numbered)) {
                const int error = QFileInfo::exists(numbered) ? EEXIST : errno;
                QFile::remove(fresh);
                throw notMade(numbered, error);
            }
        }
    }
    if (!renameOver(fresh, newest)) {
        const int error = errno;
        QFile::remove(fresh);
        throw notMade(newest, error);
    }
    progress.say(QStringLiteral("sOdstranujiDocasneSoubory"));
    if (leftOut)
        *leftOut = unreadable;
}

RestorePackage unpackBackup(const QString &archive, const QString &workDir, TJvZlibMultiple &archiver,
                            const Progress &progress)
{
    RestorePackage p;
    p.workDir = slash(workDir);
    // Whatever an earlier restore left there must not get into this one.
    if (QFileInfo::exists(p.workDir) && !QDir(p.workDir).removeRecursively())
        throw notMade(p.workDir);
    if (!QDir().mkpath(p.workDir))
        throw notMade(p.workDir);
    progress.setBarVisible(true);
    archiver.RozbalitArchiv(archive, p.workDir, true, true);

    const QStringList catalogues = filesIn(p.workDir, {QStringLiteral("*.mdb")});
    if (catalogues.isEmpty())
        throw BackupError(QStringLiteral("The archive \"%1\" holds no catalogue.").arg(archive));
    p.catalogue = p.workDir + catalogues.last();
    p.oldName = QFileInfo(p.catalogue).completeBaseName();
    QFile f(p.catalogue);
    if (f.open(QIODevice::ReadOnly) && f.read(19).mid(4) == QByteArray("Standard Jet DB"))
        throw BackupError(QStringLiteral("The archive \"%1\" holds a catalogue of the Windows program, "
                                         "which this program cannot open.").arg(archive));
    f.close();
    QString problems;
    try {
        problems = db::catalogueProblems(p.catalogue);
    } catch (const db::DbError &e) {
        problems = e.Message();
    }
    if (!problems.isEmpty())
        throw BackupError(QStringLiteral("The catalogue in the archive \"%1\" is damaged: %2").arg(archive, problems));
    return p;
}

namespace {

// ------------------------------------------------------------ restore journal
//
// A restore replaces the catalogue and its covers by renames listed first in a
// journal beside the catalogue. The journal says how far it got: "staging" (new
// files being put into hidden folders beside their places; nothing of the user's
// touched yet), "moving" (the renames run: an interrupted one is rolled back,
// old files back from their hidden folders) or "done" (only the hidden folders
// are left to remove). A restore refused or killed so leaves the old set or the
// new one, never a mix, once the journal is replayed.

struct Move {
    QString destination;   // the user's file
    QString staged;        // the new file, hidden beside it; empty: the old one only goes
    QString aside;         // where the old one waits until the end
    bool existed = false;  // whether there was an old one
};

struct Journal {
    QString state;
    QStringList folders;   // hidden work folders of this restore
    QList<Move> moves;
};

QString journalPath(const QString &catalogue)
{
    const QFileInfo fi(db::resolvedCataloguePath(catalogue));
    return fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".restore");
}

QByteArray enc(const QString &s) { return QUrl::toPercentEncoding(s); }
QString dec(const QByteArray &b) { return QUrl::fromPercentEncoding(b); }

void syncAll(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

void writeJournal(const QString &path, const Journal &j)
{
    QByteArray text = "tabulon-restore 1\n" + j.state.toUtf8() + '\n';
    for (const QString &f : j.folders)
        text += "folder " + enc(f) + '\n';
    for (const Move &m : j.moves)
        text += "move " + QByteArray(m.existed ? "1 " : "0 ") + enc(m.destination) + ' ' + enc(m.staged) + ' '
                + enc(m.aside) + '\n';
    CelySoubor f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
        throw BackupError(Texty::SouborNezapsan(path, f.errorString()));
    syncAll(path);
}

bool readJournal(const QString &path, Journal &j)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 2 || lines.at(0) != "tabulon-restore 1")
        return false;
    j.state = QString::fromUtf8(lines.at(1));
    for (const QByteArray &line : lines.mid(2)) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2 && parts.at(0) == "folder")
            j.folders << dec(parts.at(1));
        else if (parts.size() == 5 && parts.at(0) == "move")
            j.moves.append({dec(parts.at(2)), dec(parts.at(3)), dec(parts.at(4)), parts.at(1) == "1"});
    }
    return true;
}

bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool renameExact(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Puts back every old file an interrupted restore had moved and takes away the new ones.
void rollBack(const Journal &j)
{
    for (auto it = j.moves.crbegin(); it != j.moves.crend(); ++it) {
        const Move &m = *it;
        if (m.existed) {
            if (exists(m.aside))
                renameExact(m.aside, m.destination);
        } else if (!m.staged.isEmpty() && !exists(m.staged) && exists(m.destination)) {
            QFile::remove(m.destination);
        }
    }
}

void finish(const QString &journal, const Journal &j)
{
    for (const QString &f : j.folders)
        QDir(f).removeRecursively();
    QFile::remove(journal);
}

// A hidden folder of this restore beside the user's files, on their file system.
QString workFolderIn(const QString &dir, const QString &token)
{
    return slash(dir) + QStringLiteral(".tabulon-restore-") + token + QLatin1Char('/');
}

} // namespace

bool recoverInterruptedRestore(const QString &catalogue)
{
    const QString journal = journalPath(catalogue);
    Journal j;
    if (!readJournal(journal, j)) {
        if (exists(journal))
            QFile::remove(journal);   // cut off before its first line: nothing was moved yet
        return false;
    }
    if (j.state == QLatin1String("moving"))
        rollBack(j);
    finish(journal, j);
    syncAll(journal);
    return true;
}

void installBackup(const RestorePackage &package, const RestoreTarget &target, const Progress &progress)
{
    // Nothing changes while another program has the catalogue open.
    db::CatalogueLock lock;
    QString holder;
    if (lock.take(target.catalogue, &holder) == db::CatalogueLock::Result::HeldElsewhere)
        throw BackupError(ZpravyDatabaze::OtevrenaJinde() + QLatin1Char(' ') + holder);
    recoverInterruptedRestore(target.catalogue);

    const QString pictures = slash(target.picturesDir);
    const QString newName = QFileInfo(target.catalogue).completeBaseName();
    const auto renamed = [&](const QString &s) {
        QString out = s;
        if (!package.oldName.isEmpty() && package.oldName != newName)
            out.replace(package.oldName, newName, Qt::CaseSensitive);
        return out;
    };

    // 1. The package's own catalogue names the covers where they will be.
    QSet<QString> named;
    {
        Catalogue cat(package.catalogue);
        const QList<CoverPath> covers = readCovers(cat);
        progress.say(QStringLiteral("sUpravaCestyKObrazkum"));
        progress.setBarVisible(true);
        cat.conn().BeginTrans();
        int position = 0;
        for (const CoverPath &c : covers) {
            const QString moved = pictures + fileNameOf(renamed(c.path));
            if (moved != c.path)
                cat.update(c.table, c.column, c.id, moved);
            named.insert(QFileInfo(moved).absoluteFilePath());
            progress.setBar(++position, int(covers.size()));
        }
        cat.finishUpdates();
        if (cat.conn().GetFieldNames(QStringLiteral("Nastaveni_DB")).contains(QStringLiteral("Ulozeni_obrazku"), Qt::CaseInsensitive)) {
            db::Query q(&cat.conn());
            q.setSQL(QStringLiteral("UPDATE Nastaveni_DB SET Ulozeni_obrazku = :slozka"));
            q.ParamByName(QStringLiteral("slozka")).Value = QDir::toNativeSeparators(pictures);
            q.ExecSQL();
        }
        cat.conn().CommitTrans();
    }

    // 2. Every new file into a hidden folder beside its place; the journal lists them first.
    const QString real = db::resolvedCataloguePath(target.catalogue);
    const QString journal = journalPath(real);
    const QString token = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid())
                              .arg(QRandomGenerator::global()->generate64(), 0, 36);
    const QString pictureDir = package.workDir + QStringLiteral("Picture/");
    const QStringList pictureFiles = filesIn(pictureDir);
    if (!pictureFiles.isEmpty() && !QDir().mkpath(pictures))
        throw notMade(pictures);
    Journal j;
    j.state = QStringLiteral("staging");
    const QString catalogueWork = workFolderIn(QFileInfo(real).absolutePath(), token);
    const QString pictureWork = workFolderIn(pictures, token);
    j.folders << catalogueWork;
    if (pictureWork != catalogueWork && QFileInfo(pictures).isDir())
        j.folders << pictureWork;
    writeJournal(journal, j);

    try {
        for (const QString &f : std::as_const(j.folders))
            if (!QDir().mkpath(f + QStringLiteral("new")) || !QDir().mkpath(f + QStringLiteral("old")))
                throw notMade(f);
        QSet<QString> restored;
        for (const QString &name : pictureFiles) {
            progress.say(QStringLiteral("sObnovaObrazku"), name);
            const QString file = renamed(name);
            const QString destination = pictures + file;
            Move m{destination, pictureWork + QStringLiteral("new/") + file, pictureWork + QStringLiteral("old/") + file,
                   exists(destination)};
            moveInto(pictureDir + name, m.staged);
            j.moves.append(m);
            restored.insert(QFileInfo(destination).absoluteFilePath());
        }
        // A journal left beside the old file belongs to it, not to the restored one.
        const QString sqliteJournal = real + QStringLiteral("-journal");
        if (exists(sqliteJournal))
            j.moves.append({sqliteJournal, QString(), catalogueWork + QStringLiteral("old/-journal"), true});
        Move cat{real, catalogueWork + QStringLiteral("new/") + QFileInfo(real).fileName(),
                 catalogueWork + QStringLiteral("old/") + QFileInfo(real).fileName(), exists(real)};
        copyInto(package.catalogue, cat.staged);
        if (cat.existed)
            QFile::setPermissions(cat.staged, QFile::permissions(real));
        j.moves.append(cat);

        // Covers of the replaced catalogue inside P that the restored one neither
        // brings back nor names go too (the user's files elsewhere stay).
        const QString picturesCanonical = QFileInfo(pictures).canonicalFilePath();
        QSet<QString> gone;
        for (const QString &cover : target.currentCovers) {
            const QFileInfo fi(cover);
            const QString canonical = fi.canonicalFilePath();
            if (picturesCanonical.isEmpty() || canonical.isEmpty() || !fi.isFile() || fi.isSymLink())
                continue;
            if (!canonical.startsWith(picturesCanonical + QLatin1Char('/')))
                continue;
            if (restored.contains(fi.absoluteFilePath()) || restored.contains(canonical) || named.contains(canonical)
                || named.contains(fi.absoluteFilePath()) || gone.contains(canonical))
                continue;
            gone.insert(canonical);
            j.moves.append({canonical, QString(),
                            pictureWork + QStringLiteral("old/.gone-%1-").arg(gone.size()) + fi.fileName(), true});
        }
    } catch (...) {
        finish(journal, j);
        throw;
    }

    // 3. The renames, each undone at the next start should this process end midway.
    progress.say(QStringLiteral("sProbihaObnovaDatabaze"), QFileInfo(package.catalogue).fileName());
    syncAll(real);
    j.state = QStringLiteral("moving");
    writeJournal(journal, j);
    int position = 0;
    for (const Move &m : std::as_const(j.moves)) {
        progress.setBar(++position, int(j.moves.size()));
        const bool ok = (!m.existed || !exists(m.destination) || renameExact(m.destination, m.aside))
                        && (m.staged.isEmpty() || renameExact(m.staged, m.destination));
        if (!ok) {
            const int error = errno;
            rollBack(j);
            finish(journal, j);
            throw notMade(m.destination, error);
        }
    }
    syncAll(real);
    j.state = QStringLiteral("done");
    writeJournal(journal, j);
    finish(journal, j);
}

void installSettings(const RestorePackage &package, const QString &settingsDir, const QString &userDir,
                     const QString &databasePath, const QString &universalCover)
{
    const QString settings = slash(settingsDir);
    const QString source = package.workDir + QStringLiteral("Settings/");
    const QStringList files = filesIn(source);
    if (!files.isEmpty() && !QDir().mkpath(settings))
        throw notMade(settings);
    for (const QString &name : files) {
        if (isPasswordKey(name))
            continue;
        copyInto(source + name, settings + name);
    }
    IniFile ini(settings + QStringLiteral("Settings.ini"));
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("Databaze"), databasePath);
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("UniverzalniObal"), universalCover);
    if (!ini.UpdateFile())
        throw BackupError(ini.errorString());

    for (const QString &sub : kTemplateFolders) {
        const QString from = package.workDir + QStringLiteral("Report/") + sub;
        const QStringList templates = filesIn(from, {QStringLiteral("*.fr3")});
        if (templates.isEmpty())
            continue;
        const QString to = slash(userDir) + QStringLiteral("Report/") + sub;
        if (!QDir().mkpath(to))
            throw notMade(to);
        for (const QString &name : templates)
            copyInto(from + name, to + name);
    }
}

bool restartAfterExit()
{
    const QString exe = QCoreApplication::applicationFilePath();
    const QString pid = QString::number(QCoreApplication::applicationPid());
    return QProcess::startDetached(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done; exec \"$0\""),
         exe, pid});
}

} // namespace backup
