#pragma once
// Shared pieces of the database layer's implementation.
#include "platform/db/DbError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <sqlite3.h>

namespace db::internal {

// Throws the engine's error (with a readable text for a too long text).
[[noreturn]] void throwSqlite(sqlite3 *db, int rc, const QString &sql = {}, const QString &file = {});

// A prepared statement that finalizes itself.
class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3 *db, const QString &sql, bool singleOnly = true);
    ~Stmt() { reset(); }
    Stmt(Stmt &&o) noexcept : m_db(o.m_db), m_s(o.m_s) { o.m_s = nullptr; }
    Stmt &operator=(Stmt &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_db = o.m_db;
            m_s = o.m_s;
            o.m_s = nullptr;
        }
        return *this;
    }
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    void reset()
    {
        if (m_s) sqlite3_finalize(m_s);
        m_s = nullptr;
    }
    sqlite3_stmt *get() const { return m_s; }
    explicit operator bool() const { return m_s != nullptr; }
    // Steps once: true for a row, false when done; throws on error.
    bool step();
    void rewind() { sqlite3_reset(m_s); }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_s = nullptr;
};

void bindVariant(sqlite3_stmt *s, int index, const QVariant &v);

// Runs one Jet statement (translated; DDL included); rows changed.
int runStatement(sqlite3 *db, const QString &jetSql, const std::function<void(sqlite3_stmt *)> &bind);

// display_text(value, kind): the text a list shows for a stored value, kind 'D' for a
// date column, 'M' money, anything else a number or text; NULL shows as "".
void registerDisplayText(sqlite3 *db);

// Lets go of what the scans of `db` kept: its read-only connections and orders (before `db` closes).
void dropHandleScans(sqlite3 *db);

} // namespace db::internal
