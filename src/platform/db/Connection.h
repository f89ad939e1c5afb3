#pragma once
// A logical connection to a catalogue file. All connections to one file share
// one sqlite3 handle (rollback journal, pragmas set once, the Czech NOCASE
// collation, the Jet LIKE and the Jet functions registered on it).
// Errors are thrown as db::DbError.
#include "platform/db/DbError.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

struct sqlite3;

namespace db {

// The longest path of a database file the engine opens, in bytes: its own limit less the
// suffix of the journal it makes beside the file.
inline constexpr qsizetype kMaxPathBytes = 512 - 8;

class Query;
class SharedHandle;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // "Provider=...;Data Source=<path>;..." : only the path counts, the rest is
    // accepted and ignored. A path holding ";" must be quoted (quoteValue). A
    // bare path without "=" is taken as the path. Set while closed.
    QString ConnectionString() const;
    void setConnectionString(const QString &s);
    void setLoginPrompt(bool) {} // there is never a login prompt
    QString DatabasePath() const;

    // Opens the existing file (a missing file, a Jet file or a non-SQLite file
    // is refused). Close() closes every active query on this connection first.
    void Open();
    // Opens a read-only handle of its own (not shared with the file's other connections), for
    // reading on another thread while the window's connections work. The connection and its
    // queries then belong to the thread that uses them. While `*cancel` is true a running
    // statement stops with an error (sqlite code SQLITE_INTERRUPT). A reader that `givesWay`
    // (figures filled in while the user works on) pauses while a list step runs (listStepBegins).
    void OpenReader(const std::atomic<bool> *cancel = nullptr, bool givesWay = false);
    void Close();
    bool Connected() const;
    void setConnected(bool on) { on ? Open() : Close(); }

    // Runs one statement (Jet SQL, translated); returns the rows changed.
    int Execute(const QString &sql);
    // User tables in file order.
    QStringList GetTableNames() const;
    // Column names of a table in table order (empty when the table is missing).
    QStringList GetFieldNames(const QString &table) const;

    // Moves covers still kept in the rows (the earlier layout) to their cover tables: inside
    // the open transaction when there is one, else in one of its own. Throws on failure, the
    // file as it was.
    void SeparateCovers();
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const;

    // Creates an empty catalogue file for the connection string's path; throws
    // when the file already exists (left untouched) or cannot be written.
    static void CreateDatabase(const QString &connectionString);
    // The path after "Data Source=" (or the text itself when it has none).
    static QString pathFromConnectionString(const QString &s);
    // A value for a connection string, in quotes, that reads back whole.
    static QString quoteValue(const QString &value);
    // "Data Source=" and the path quoted.
    static QString forPath(const QString &path);

    // The shared handle (nullptr while closed). For this layer and tools.
    sqlite3 *handle() const;

    // Queries register themselves so Close() can close them.
    void attach(Query *q);
    void detach(Query *q);

private:
    QString m_connectionString;
    std::shared_ptr<SharedHandle> m_handle;
    QList<Query *> m_queries;
};

// The user waits on a list from now until the window's thread is idle again: readers that
// give way pause meanwhile. Called on the window's thread.
void listStepBegins();

} // namespace db
