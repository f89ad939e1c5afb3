#include "database/BackupRestore.h"

#include "database/ArchivSlozky.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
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
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>

namespace backup {
namespace {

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

// A file only its owner may read (a key, for instance) stays out of backups.
bool isPrivate(const QString &path)
{
    const QFileDevice::Permissions p = QFileInfo(path).permissions();
    return !(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// Copies under a temporary name beside the target and renames it into place.
void copyInto(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw BackupError(QStringLiteral("Cannot open file \"%1\". %2").arg(source, in.errorString()));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw BackupError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, out.errorString()));
    QByteArray buf(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buf.data(), buf.size());
        if (got < 0)
            throw BackupError(QStringLiteral("Cannot read file \"%1\". %2").arg(source, in.errorString()));
        if (got == 0)
            break;
        if (out.write(buf.constData(), got) != got)
            throw BackupError(QStringLiteral("Cannot write file \"%1\". %2").arg(target, out.errorString()));
    }
    if (!out.commit())
        throw BackupError(QStringLiteral("Cannot write file \"%1\". %2").arg(target, out.errorString()));
}

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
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

class Catalogue {
public:
    explicit Catalogue(const QString &path)
    {
        m_conn.setConnectionString(path);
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
                const Progress &progress)
{
    const QString folder = slash(options.folder);
    if (!QFileInfo(folder).isDir())
        throw BackupError(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    // A private work folder of this run: nothing stale from an earlier one gets in.
    QTemporaryDir work(Paths::privateTempDir() + QStringLiteral("zaloha-XXXXXX"));
    if (!work.isValid())
        throw BackupError(QStringLiteral("Cannot create a work folder: %1").arg(work.errorString()));
    const QString catalogueName = QFileInfo(catalogue).fileName();
    const QString copy = slash(work.path()) + catalogueName;
    copyInto(catalogue, copy);

    QList<TJvZlibMultiple::Source> entries;
    entries.append({QString(), catalogueName, copy});

    // Covers: every file the rows name, once each; a name taken by a cover of
    // another folder gets a numbered name, and the copy names it so.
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
                    name = fi.fileName();
                    if (used.contains(name))
                        name = freeName(name, used);
                    used.insert(name);
                    nameOfSource.insert(source, name);
                    entries.append({QStringLiteral("Picture/"), name, source});
                }
                if (name != fileNameOf(c.path)) {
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
        for (const QString &name : filesIn(settings))
            if (!isPrivate(settings + name))
                entries.append({QStringLiteral("Settings/"), name, settings + name});
        for (const QString sub : {QString(), QStringLiteral("Cover/")}) {
            QMap<QString, QString> templates;   // the user's installed ones shadow the shipped ones
            for (const QString &root : {slash(options.programDir), slash(options.userDir)}) {
                if (root == QStringLiteral("/"))
                    continue;
                const QString dir = root + QStringLiteral("Report/") + sub;
                for (const QString &name : filesIn(dir, {QStringLiteral("*.fr3")}))
                    templates.insert(name, dir + name);
            }
            for (auto it = templates.cbegin(); it != templates.cend(); ++it)
                entries.append({QStringLiteral("Report/") + sub, it.key(), it.value()});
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
                QFile::remove(fresh);
                throw BackupError(QStringLiteral("Cannot rename \"%1\" to \"%2\".").arg(newest, numbered));
            }
        }
    }
    if (!renameOver(fresh, newest)) {
        QFile::remove(fresh);
        throw BackupError(QStringLiteral("Cannot rename \"%1\" to \"%2\".").arg(fresh, newest));
    }
    progress.say(QStringLiteral("sOdstranujiDocasneSoubory"));
}

RestorePackage unpackBackup(const QString &archive, const QString &workDir, TJvZlibMultiple &archiver,
                            const Progress &progress)
{
    RestorePackage p;
    p.workDir = slash(workDir);
    // Whatever an earlier restore left there must not get into this one.
    if (QFileInfo::exists(p.workDir) && !QDir(p.workDir).removeRecursively())
        throw BackupError(QStringLiteral("Cannot empty the folder \"%1\".").arg(p.workDir));
    if (!QDir().mkpath(p.workDir))
        throw BackupError(QStringLiteral("Cannot create the folder \"%1\".").arg(p.workDir));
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

void installBackup(const RestorePackage &package, const RestoreTarget &target, const Progress &progress)
{
    const QString pictures = slash(target.picturesDir);
    const QString newName = QFileInfo(target.catalogue).completeBaseName();
    const auto renamed = [&](const QString &s) {
        QString out = s;
        if (!package.oldName.isEmpty() && package.oldName != newName)
            out.replace(package.oldName, newName, Qt::CaseSensitive);
        return out;
    };

    // 1. The package's own catalogue names the covers where they will be.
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

    // 2. The covers into P.
    QSet<QString> restored;
    const QString pictureDir = package.workDir + QStringLiteral("Picture/");
    const QStringList pictureFiles = filesIn(pictureDir);
    if (!pictureFiles.isEmpty() && !QDir().mkpath(pictures))
        throw BackupError(QStringLiteral("Cannot create the folder \"%1\".").arg(pictures));
    for (const QString &name : pictureFiles) {
        progress.say(QStringLiteral("sObnovaObrazku"), name);
        const QString destination = pictures + renamed(name);
        moveInto(pictureDir + name, destination);
        restored.insert(QFileInfo(destination).absoluteFilePath());
    }

    // 3. The catalogue in one rename.
    if (db::catalogueLockedElsewhere(target.catalogue))
        throw BackupError(QStringLiteral("The catalogue \"%1\" is open in another program.").arg(target.catalogue));
    progress.say(QStringLiteral("sProbihaObnovaDatabaze"), QFileInfo(package.catalogue).fileName());
    // A journal left beside the old file belongs to it, not to the restored one.
    QFile::remove(target.catalogue + QStringLiteral("-journal"));
    copyInto(package.catalogue, target.catalogue);

    // 4. Covers of the replaced catalogue that the backup does not bring back.
    const QString picturesCanonical = QFileInfo(pictures).canonicalFilePath();
    for (const QString &cover : target.currentCovers) {
        const QFileInfo fi(cover);
        const QString canonical = fi.canonicalFilePath();
        if (picturesCanonical.isEmpty() || canonical.isEmpty() || !fi.isFile() || fi.isSymLink())
            continue;
        if (!canonical.startsWith(picturesCanonical + QLatin1Char('/')))
            continue;   // a file the user keeps elsewhere is not ours to delete
        if (!restored.contains(fi.absoluteFilePath()) && !restored.contains(canonical))
            QFile::remove(canonical);
    }
}

void installSettings(const RestorePackage &package, const QString &settingsDir, const QString &userDir,
                     const QString &databasePath, const QString &universalCover)
{
    const QString settings = slash(settingsDir);
    const QString source = package.workDir + QStringLiteral("Settings/");
    const QStringList files = filesIn(source);
    if (!files.isEmpty() && !QDir().mkpath(settings))
        throw BackupError(QStringLiteral("Cannot create the folder \"%1\".").arg(settings));
    for (const QString &name : files) {
        const QString destination = settings + name;
        if (QFileInfo::exists(destination) && isPrivate(destination))
            continue;
        copyInto(source + name, destination);
    }
    IniFile ini(settings + QStringLiteral("Settings.ini"));
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("Databaze"), databasePath);
    ini.WriteString(QStringLiteral("SETTINGS"), QStringLiteral("UniverzalniObal"), universalCover);
    if (!ini.UpdateFile())
        throw BackupError(ini.errorString());

    for (const QString sub : {QString(), QStringLiteral("Cover/")}) {
        const QString from = package.workDir + QStringLiteral("Report/") + sub;
        const QStringList templates = filesIn(from, {QStringLiteral("*.fr3")});
        if (templates.isEmpty())
            continue;
        const QString to = slash(userDir) + QStringLiteral("Report/") + sub;
        if (!QDir().mkpath(to))
            throw BackupError(QStringLiteral("Cannot create the folder \"%1\".").arg(to));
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
