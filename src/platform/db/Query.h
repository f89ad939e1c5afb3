#pragma once
// A query with the client-side cursor of a desktop data set: SQL text and
// named parameters, a current row moved freely, record count and number,
// fields by name, editing written back by the row's Id_radku, and events.
//
// Covers (OLEOBJECT columns) are kept in a table of their own (Covers.h) and
// shown here as columns of their list: SELECT * and fields include them, and
// Post writes a row and its covers in one savepoint.
//
// Cost model: a plain "SELECT cols FROM table [WHERE] [ORDER BY]" keeps only
// the keys of its rows in order at open; row values are fetched in pages when
// a field is read and converted to QString only then; BLOB columns are read by
// key only when a field asks. Any other SELECT (joins, grouping, expressions)
// holds its rows in compact form and is read-only unless it carries Id_radku
// of a single table.
//
// Errors are thrown as db::DbError. An event handler may throw to abort the
// operation in progress (a Before* handler stops it before anything changes).
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3_stmt;

namespace db {

enum class DataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = int;

// A position in an open query, valid until the query is closed or requeried.
struct Bookmark {
    qint64 key = -1; // the row's key (keyed queries)
    int row = -1;    // 0-based position at the time it was taken
    bool isValid() const { return row >= 0; }
};

class Parameter {
public:
    QString Name;
    QVariant Value; // Null when invalid; QDate/QDateTime stored as ISO text
};

class Parameters {
public:
    Parameter *FindParam(const QString &name);
    Parameter &ParamByName(const QString &name); // throws when missing
    int Count() const { return int(m_items.size()); }
    Parameter &operator[](int i) { return m_items[i]; }
    void Clear() { m_items.clear(); }
    void rebuildFrom(const QString &sql); // keeps values of names still used

private:
    QList<Parameter> m_items;
};

class Query;
using DataSetNotify = std::function<void(Query &)>;

// Observers of changes the views must show (item models); not the events.
class QueryObserver {
public:
    virtual ~QueryObserver() = default;
    virtual void queryReset() = 0;             // opened, closed, requeried, sorted
    virtual void queryRowChanged(int row) = 0; // row values changed (post)
    virtual void queryRowInserted(int row) = 0;
    virtual void queryRowRemoved(int row) = 0;
    virtual void queryCurrentChanged(int row) = 0; // moves (not while controls disabled)
    virtual void queryControlsEnabled() = 0;       // last EnableControls
};

class Query {
public:
    explicit Query(Connection *connection = nullptr);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    QString Name; // for messages

    Connection *connection() const { return m_connection; }
    void setConnection(Connection *c); // closes the query when it changes

    QString SQL() const { return m_sql; }
    void setSQL(const QString &sql); // closes nothing: set while closed
    class Parameters Parameters;
    Parameter &ParamByName(const QString &name) { return Parameters.ParamByName(name); }

    // Opens (connecting the connection first when it is closed). A statement
    // that returns no rows is executed and then the open fails.
    void Open();
    void Close();
    // A closed query keeps the storage of its keys and of its last sort for its next opening
    // (a re-sort closes and opens again); its connection's Close() gives it back.
    void releaseKeptStorage();
    bool Active() const;
    void setActive(bool on) { on ? Open() : Close(); }
    // Re-runs the SQL and goes to the first row (after-scroll raised).
    void Requery();
    // Re-runs the SQL and stays on the same row when it is still there (no
    // scroll events).
    void Refresh();
    // Runs the SQL as a statement that returns no rows; rows changed.
    int ExecSQL();

    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance); // the distance moved
    int RecNo() const;        // 1-based; 0 when empty; throws when closed
    void setRecNo(int recNo);
    int RecordCount() const; // throws when closed
    bool Eof() const;
    bool Bof() const;
    bool IsEmpty() const { return RecordCount() == 0; }

    int FieldCount() const;
    Field &Fields(int i);
    Field &FieldByName(const QString &name); // case-insensitive; throws when missing
    Field *FindField(const QString &name);
    QStringList GetFieldNames() const;

    DataSetState State() const { return m_state; }
    void Edit();
    void Append();
    void Insert();
    void Post();
    // The engine's row id of the current row, known without reading the row (after Post too).
    qint64 CurrentRowId() const;
    void Cancel();
    void Delete();

    // Moves to the first row whose fields (";"-separated) match the values
    // (a single value or a QVariantList); true when found.
    bool Locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options = 0);

    Bookmark GetBookmark() const;
    void GotoBookmark(const Bookmark &b);
    bool BookmarkValid(const Bookmark &b) const;

    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Sorts the fetched rows: "Col ASC, Col2 DESC" (empty = the SQL's order).
    QString Sort() const { return m_sort; }
    void setSort(const QString &sort);

    // Events, raised as the desktop data sets raise them.
    DataSetNotify BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    DataSetNotify BeforeScroll, AfterScroll;
    DataSetNotify BeforeEdit, AfterEdit, BeforeInsert, AfterInsert;
    DataSetNotify BeforePost, AfterPost, BeforeCancel, AfterCancel;
    DataSetNotify BeforeDelete, AfterDelete, OnNewRecord;

    void addObserver(QueryObserver *o);
    void removeObserver(QueryObserver *o);

    // Process-wide count of BLOB values read from the engine (tests, bench).
    static quint64 blobReads();
    // Process-wide count of one row's cover read by its key (the preview, the card).
    static quint64 coverReads();
    // Process-wide bytes of BLOB values (covers, pictures) read by statements that read
    // many rows: list scans, pages of a list, sorts. A list of a catalogue reads none.
    static quint64 scanBlobBytes();

    // Reads one column's text (as AsString gives it) from 0-based row `from` to the end in
    // the query's order until `match` holds; gives that row, or -1. Only that column is
    // read; the cursor does not move and no event is raised. Blob columns are not scanned.
    // A large table is read by several threads at once: `match` may run on any of them at
    // the same time, so it must only read what it shares.
    int ScanColumn(int col, int from, const std::function<bool(const QString &)> &match);

    // The values of columns `cols` (indexes) of every row, in the query's order, as rowValue
    // gives them: `row(r, values)` for r = 0 ... RecordCount() - 1, one value per column.
    // A large list is read in one pass over its table instead of a page of whole rows at a
    // time. The cursor does not move and no event is raised; blob columns read as null.
    void ReadColumns(const QList<int> &cols, const std::function<void(int row, const QVariantList &values)> &row) const;

    // Internal row access for fields and models.
    struct Impl;
    Impl &impl() const { return *d; }
    // Value of column col at 0-based row (view painting; no move, no events).
    QString displayText(int row, int col) const;
    QVariant rowValue(int row, int col) const;
    // A BLOB of a row read by the row's key (one read, no move, no events); empty when none.
    QByteArray rowBlob(int row, int col) const;

private:
    void reloadRows();
    friend class Field;
    Connection *m_connection = nullptr;
    QString m_sql;
    QString m_sort;
    DataSetState m_state = DataSetState::dsInactive;
    int m_disableCount = 0;
    std::unique_ptr<Impl> d;
};

// Holds the controls bound to a query for a scope: one DisableControls, one EnableControls.
class ControlsHeld {
public:
    explicit ControlsHeld(Query &q) : m_query(q) { q.DisableControls(); }
    ~ControlsHeld() { m_query.EnableControls(); }
    ControlsHeld(const ControlsHeld &) = delete;
    ControlsHeld &operator=(const ControlsHeld &) = delete;

private:
    Query &m_query;
};

// Keeps one read transaction open on the query's file for a scope, so that the many short
// statements of a long read (a row's covers by key, pages of rows) skip taking and checking the
// file's lock, which costs more than the reading itself. Other connections may still read; the
// query's own connection may still write. Does nothing for a closed query.
class ReadHeld {
public:
    explicit ReadHeld(const Query &q);
    ~ReadHeld();
    ReadHeld(const ReadHeld &) = delete;
    ReadHeld &operator=(const ReadHeld &) = delete;

private:
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace db
