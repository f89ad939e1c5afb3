/*
 * Decides whether a typed statement may run by compiling it and never stepping it. The Jet text is
 * translated, its cover reads are rewritten, and SQLite prepares the result under an authorizer
 * that denies whatever is not reading; then the compiled statement is asked whether it is
 * read-only and has columns. The first test that fails throws SelectRefused, so the order of the
 * tests decides which reason the user sees.
 */
#include "platform/db/ReadOnlySelect.h"

#include "platform/db/Connection.h"
#include "platform/db/Covers.h"
#include "platform/db/JetSql.h"

#include <sqlite3.h>

namespace db {

namespace {

// Reading is all a checked statement may do: ATTACH, PRAGMA, BEGIN, temporary triggers
// and the like are refused while it is prepared, even where the engine calls them read-only.
int onlyReading(void *, int action, const char *, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// Its end removes the authorizer on every way out, a throw included; otherwise the connection's
// later writes would be denied too.
struct Authorizer {
    sqlite3 *h;
    explicit Authorizer(sqlite3 *handle) : h(handle) { sqlite3_set_authorizer(h, onlyReading, nullptr); }
    ~Authorizer() { sqlite3_set_authorizer(h, nullptr, nullptr); }
};

struct Prepared {
    sqlite3_stmt *s = nullptr;
    ~Prepared() { sqlite3_finalize(s); }
};

[[noreturn]] void refuse(SelectRefusal reason, const QString &why, const QString &detail = {})
{
    throw SelectRefused(reason, why, detail);
}

} // namespace

void CheckReadOnlySelect(Connection &connection, const QString &jetSql)
{
    sqlite3 *h = connection.handle();
    if (!h)
        refuse(SelectRefusal::NotOpen, QStringLiteral("The catalogue is not open"));
    const jet::Statement st = jet::translateStatement(jetSql);
    if (st.kind != jet::Statement::Sql)
        refuse(SelectRefusal::NotSelect, QStringLiteral("Only a SELECT statement can be run here"));
    const QByteArray utf8 = internal::rewriteCoverReads(h, st.sql).toUtf8();
    const Authorizer guard(h);
    Prepared first;
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &first.s, &tail);
    if (rc == SQLITE_AUTH)   // the authorizer stopped something that is not reading
        refuse(SelectRefusal::NotReading, QStringLiteral("Only a statement that reads can be run here"));
    if (rc != SQLITE_OK)
        refuse(SelectRefusal::Invalid, QString::fromUtf8(sqlite3_errmsg(h)), QString::fromUtf8(sqlite3_errmsg(h)));
    // Blank text prepares without error to a null statement. The next test would take null for
    // read-only, and the one after would report NoRecords instead.
    if (!first.s)
        refuse(SelectRefusal::NoStatement, QStringLiteral("The SQL text holds no statement"));
    if (!sqlite3_stmt_readonly(first.s))
        refuse(SelectRefusal::NotReading, QStringLiteral("Only a statement that reads can be run here"));
    if (sqlite3_column_count(first.s) == 0)
        refuse(SelectRefusal::NoRecords, QStringLiteral("The statement returns no records"));
    // Whatever follows must prepare to nothing: blanks, semicolons or comments.
    while (tail && *tail) {
        Prepared next;
        const char *rest = nullptr;
        rc = sqlite3_prepare_v2(h, tail, -1, &next.s, &rest);
        // "SELECT 1; SELECT 2" leaves a tail that prepares to a statement and is refused; a tail
        // that fails to prepare is refused the same way.
        if (rc != SQLITE_OK || next.s)
            refuse(SelectRefusal::SeveralStatements, QStringLiteral("Only one statement can be run here"));
        // No progress: without this the loop would never end.
        if (rest == tail)
            break;
        tail = rest;
    }
}

} // namespace db
