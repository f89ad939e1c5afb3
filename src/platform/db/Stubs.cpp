// Temporary bodies so dependants link while the layer is being filled in.
#include "platform/db/Command.h"
#include "platform/db/JetSql.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

#include <sqlite3.h>

namespace db {
namespace {
// Throws DbError with the name given, so a caller of such a body gets an exception and no made-up
// value. As it never returns, functions with a result can end in it without a return.
[[noreturn]] void todo(const char *what) { throw DbError(QStringLiteral("Not implemented yet: %1").arg(QLatin1String(what))); }
}
class SharedHandle {};
Connection::Connection() = default;
Connection::~Connection() = default;
QString Connection::ConnectionString() const { return m_connectionString; }
void Connection::setConnectionString(const QString &s) { m_connectionString = s; }
QString Connection::DatabasePath() const { return pathFromConnectionString(m_connectionString); }
void Connection::Open() { todo("Connection::Open"); }
// Does nothing rather than throw: Open never succeeds, so there is nothing to release, and a
// caller may close at any time.
void Connection::Close() {}
bool Connection::Connected() const { return false; }
int Connection::Execute(const QString &) { todo("Connection::Execute"); }
QStringList Connection::GetTableNames() const { todo("GetTableNames"); }
QStringList Connection::GetFieldNames(const QString &) const { todo("GetFieldNames"); }
void Connection::BeginTrans() { todo("BeginTrans"); }
void Connection::CommitTrans() { todo("CommitTrans"); }
void Connection::RollbackTrans() { todo("RollbackTrans"); }
bool Connection::InTransaction() const { return false; }
void Connection::CreateDatabase(const QString &) { todo("CreateDatabase"); }
QString Connection::pathFromConnectionString(const QString &s) { return s; }
// Null counts as closed for the callers: CheckReadOnlySelect refuses with NotOpen, RowScan and
// LimitSortMemory throw, and StatementWatch sets neither handler nor limit.
sqlite3 *Connection::handle() const { return nullptr; }
// Duplicates are not looked for: a query attached twice is listed twice, and one detach removes
// both entries.
void Connection::attach(Query *q) { m_queries.append(q); }
void Connection::detach(Query *q) { m_queries.removeAll(q); }

int Command::Execute() { todo("Command::Execute"); }

// Null for every name, where ParamByName throws, so a caller that tests the pointer can go on.
Parameter *Parameters::FindParam(const QString &) { return nullptr; }
Parameter &Parameters::ParamByName(const QString &) { todo("ParamByName"); }
void Parameters::rebuildFrom(const QString &) {}

struct Query::Impl {};
Query::Query(Connection *c) : m_connection(c), d(new Impl) {}
Query::~Query() = default;
void Query::setConnection(Connection *c) { m_connection = c; }
void Query::setSQL(const QString &sql) { m_sql = sql; }
void Query::Open() { todo("Query::Open"); }
void Query::Close() {}
bool Query::Active() const { return false; }
void Query::Requery() { todo("Requery"); }
int Query::ExecSQL() { todo("ExecSQL"); }
void Query::First() { todo("First"); }
void Query::Next() { todo("Next"); }
void Query::Prior() { todo("Prior"); }
void Query::Last() { todo("Last"); }
int Query::MoveBy(int) { todo("MoveBy"); }
int Query::RecNo() const { todo("RecNo"); }
void Query::setRecNo(int) { todo("setRecNo"); }
int Query::RecordCount() const { todo("RecordCount"); }
// True together with Bof, as for an empty result: a loop that runs until Eof ends before it
// reaches Next, which throws.
bool Query::Eof() const { return true; }
bool Query::Bof() const { return true; }
// Zero keeps a loop over the field indexes from calling Fields, which throws for any index.
int Query::FieldCount() const { return 0; }
Field &Query::Fields(int) { todo("Fields"); }
Field &Query::FieldByName(const QString &) { todo("FieldByName"); }
Field *Query::FindField(const QString &) { return nullptr; }
QStringList Query::GetFieldNames() const { return {}; }
void Query::Edit() { todo("Edit"); }
void Query::Append() { todo("Append"); }
void Query::Insert() { todo("Insert"); }
void Query::Post() { todo("Post"); }
void Query::Cancel() { todo("Cancel"); }
void Query::Delete() { todo("Delete"); }
bool Query::Locate(const QString &, const QVariant &, LocateOptions) { todo("Locate"); }
// A default bookmark, which BookmarkValid refuses like any other; a caller that asks it first
// never reaches the throw in GotoBookmark.
Bookmark Query::GetBookmark() const { return {}; }
void Query::GotoBookmark(const Bookmark &) { todo("GotoBookmark"); }
bool Query::BookmarkValid(const Bookmark &) const { return false; }
void Query::DisableControls() { ++m_disableCount; }
// Calls nest by count: two DisableControls and one EnableControls leave 1. The test keeps a
// surplus call from taking the count below 0, which would cancel out a later disable.
void Query::EnableControls() { if (m_disableCount > 0) --m_disableCount; }
void Query::setSort(const QString &s) { m_sort = s; }
void Query::addObserver(QueryObserver *) {}
void Query::removeObserver(QueryObserver *) {}
quint64 Query::blobReads() { return 0; }
QString Query::displayText(int, int) const { return {}; }
QVariant Query::rowValue(int, int) const { return {}; }

// Reading, writing and clearing a field all throw with the same word, so the message tells the
// class but not the member.
bool Field::IsNull() const { todo("Field"); }
QString Field::AsString() const { todo("Field"); }
int Field::AsInteger() const { todo("Field"); }
qint64 Field::AsLargeInt() const { todo("Field"); }
double Field::AsFloat() const { todo("Field"); }
QDateTime Field::AsDateTime() const { todo("Field"); }
bool Field::AsBoolean() const { todo("Field"); }
QByteArray Field::AsBytes() const { todo("Field"); }
QVariant Field::Value() const { todo("Field"); }
void Field::setAsString(const QString &) { todo("Field"); }
void Field::setAsInteger(qint64) { todo("Field"); }
void Field::setAsFloat(double) { todo("Field"); }
void Field::setAsDateTime(const QDateTime &) { todo("Field"); }
void Field::setAsBoolean(bool) { todo("Field"); }
void Field::setAsBytes(const QByteArray &) { todo("Field"); }
void Field::setValue(const QVariant &) { todo("Field"); }
void Field::Clear() { todo("Field"); }

QueryModel::QueryModel(DataSource *source, QObject *parent) : QAbstractTableModel(parent), m_source(source) {}
QueryModel::~QueryModel() = default;
Field *QueryModel::fieldAt(int) const { return nullptr; }
// No rows and, below, no columns: a view finds an empty table and has no cell to ask data for.
int QueryModel::rowCount(const QModelIndex &) const { return 0; }
int QueryModel::columnCount(const QModelIndex &) const { return 0; }
QVariant QueryModel::data(const QModelIndex &, int) const { return {}; }
QVariant QueryModel::headerData(int, Qt::Orientation, int) const { return {}; }
void QueryModel::attachView(QAbstractItemView *) {}
void QueryModel::setQuery(Query *) {}
void QueryModel::queryReset() {}
void QueryModel::queryRowChanged(int) {}
void QueryModel::queryRowInserted(int) {}
void QueryModel::queryRowRemoved(int) {}
void QueryModel::queryCurrentChanged(int) {}
void QueryModel::queryControlsEnabled() {}
void QueryModel::syncView() {}

namespace jet {
// Passes the text through as it is. kind keeps the value Statement gives it by default, and
// CheckReadOnlySelect and RowScan compare it with Statement::Sql.
Statement translateStatement(const QString &s) { Statement st; st.sql = s; return st; }
QString translate(const QString &s) { return s; }
QString mapColumnType(const QString &, const QString &, bool *) { todo("mapColumnType"); }
// Leaves the int behind the pointer unwritten, so a caller that reads it must have set it
// beforehand.
FieldKind kindFromDeclaredType(const QString &, bool, int *) { return FieldKind::Unknown; }
void registerFunctions(sqlite3 *) {}
// Ignores case and takes no account of the locale: "ABC" and "abc" give 0.
int compareText(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive); }
QString isoDateTime(const QDateTime &) { return {}; }
QDateTime parseIsoDateTime(const QString &) { return {}; }
}
} // namespace db
