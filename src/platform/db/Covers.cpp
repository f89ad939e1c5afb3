/*
 * Keeps the blob columns of a table in a companion table, one row per key, and lets SQL written
 * for the undivided table go on working. separateAllCovers finds the tables that still hold blobs
 * and separateCovers moves them. After that splitCoverWrite turns one INSERT or UPDATE into
 * statements for both tables, and rewriteCoverReads puts a subquery on the companion in place of a
 * cover column. Both rewriters look up the cover tables in the file at each call, so a move takes
 * effect at once, and they tell the caller when the statement can run as written.
 */
#include "platform/db/Covers.h"

#include "platform/db/DbInternal.h"
#include "platform/db/JetSql.h"
#include "platform/db/SqlTokens.h"

#include <QHash>
#include <QSet>
#include <atomic>

namespace db::internal {

namespace {

// The name alone ties a cover table to its main table. The suffix is seven characters long, a
// length and text that rewriteCoverReads also writes out in its SQL, so the two must change
// together.
const QLatin1String kSuffix("__Obaly");
// Atomic, so several threads can count at the same time without a lock.
std::atomic<quint64> g_coverReads{0};

// Steps until no row is left, since SQLite completes a statement only when it is stepped to its
// end. Rows it gives are dropped.
void run(sqlite3 *db, const QString &sql)
{
    Stmt s(db, sql);
    while (s.step()) {
    }
}

// A NULL value gives a null pointer, which fromUtf8 turns into a null string.
QString text(sqlite3_stmt *s, int i) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i))); }

struct TableColumn {
    QString name, declared;
    bool pk = false;
};

QList<TableColumn> columnsOf(sqlite3 *db, const QString &table)
{
    QList<TableColumn> out;
    Stmt s(db, QStringLiteral("PRAGMA table_info(%1)").arg(sql::quoteName(table)));
    while (s.step()) out.append({text(s.get(), 1), text(s.get(), 2), sqlite3_column_int(s.get(), 5) != 0});
    return out;
}

bool tableExists(sqlite3 *db, const QString &name)
{
    Stmt s(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(s.get(), 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    return s.step();
}

// The rowid alias of a table (its only key column, declared INTEGER), or empty.
QString rowidKey(const QList<TableColumn> &cols)
{
    // A key of two columns, such as (A, B), counts to keys = 2 and gives nothing: neither column
    // is then the rowid, and covers are tied to their rows by rowid.
    QString key;
    int keys = 0;
    for (const auto &c : cols)
        if (c.pk) {
            ++keys;
            key = c.name;
        }
    if (keys != 1) return {};
    for (const auto &c : cols)
        if (c.name == key && c.declared.startsWith(QLatin1String("INTEGER"), Qt::CaseInsensitive)) return key;
    return {};
}

// Writes every row of `table` again, in key order, onto pages filled anew: dropping wide
// columns leaves each row on the page its old width needed, so scans would still read them.
// The table's triggers are set aside meanwhile (they would take the rewrite for a delete).
void packRows(sqlite3 *db, const QString &table)
{
    // The SQL text is kept because dropping a trigger removes it from the file, and it is all that
    // is needed to make the trigger again.
    QList<QString> triggers;
    {
        Stmt s(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE"));
        const QByteArray n = table.toUtf8();
        sqlite3_bind_text(s.get(), 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
        QStringList names;
        while (s.step()) {
            names.append(text(s.get(), 0));
            triggers.append(text(s.get(), 1));
        }
        // The read over sqlite_master must be finished before DROP TRIGGER changes that table, so
        // the names are gathered first and dropped after the reset.
        s.reset();
        for (const QString &name : std::as_const(names)) run(db, QStringLiteral("DROP TRIGGER %1").arg(sql::quoteName(name)));
    }
    // The copy lives in the connection's own temporary schema, where no table of the file can be met.
    const QString qTable = QStringLiteral("main.") + sql::quoteName(table), scratch = QStringLiteral("temp.tabulon_prepis");
    // A scratch table of this name still on the connection would make the CREATE fail.
    run(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(scratch));
    // The key column is the rowid itself, so it travels with SELECT * as a plain value and each
    // row comes back under the rowid its cover row refers to.
    run(db, QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 ORDER BY rowid").arg(scratch, qTable));
    run(db, QStringLiteral("DELETE FROM %1").arg(qTable));
    run(db, QStringLiteral("INSERT INTO %1 SELECT * FROM %2 ORDER BY rowid").arg(qTable, scratch));
    run(db, QStringLiteral("DROP TABLE %1").arg(scratch));
    // Only once the rows are back, or the triggers on insert would fire for the rewrite too.
    for (const QString &sql : std::as_const(triggers)) run(db, sql);
}

bool isBlob(const TableColumn &c) { return jet::kindFromDeclaredType(c.declared, c.pk) == FieldKind::Blob; }

} // namespace

QString coverTableName(const QString &table) { return table + kSuffix; }

bool isCoverTable(sqlite3 *db, const QString &name)
{
    // The suffix is not enough: X__Obaly counts as a cover table only when a table X exists, so a
    // table that merely ends this way stays an ordinary one.
    return name.endsWith(kSuffix, Qt::CaseInsensitive) && tableExists(db, name.left(name.size() - kSuffix.size()));
}

QList<CoverColumn> coverColumns(sqlite3 *db, const QString &table)
{
    // An empty list means that the table keeps no covers apart. A cover table is turned away at
    // once, so no cover table of a cover table is ever looked for, and the key is left out because
    // it is no cover.
    QList<CoverColumn> out;
    if (table.endsWith(kSuffix, Qt::CaseInsensitive)) return out;
    for (const auto &c : columnsOf(db, coverTableName(table)))
        if (!c.pk) out.append({c.name, c.declared});
    return out;
}

void separateCovers(sqlite3 *db, const QString &table)
{
    // The order of the steps matters: the covers are copied out, then their columns are dropped,
    // then the rows are packed, which gains something only once the wide columns are gone. The
    // savepoint works inside a transaction of the caller as well as without one.
    if (table.endsWith(kSuffix, Qt::CaseInsensitive)) return;
    const QList<TableColumn> cols = columnsOf(db, table);
    const QString key = rowidKey(cols);
    QList<TableColumn> blobs;
    for (const auto &c : cols)
        if (isBlob(c)) blobs.append(c);
    // After a finished move no blob column is left in the table, so a second call returns here and
    // changes nothing.
    if (key.isEmpty() || blobs.isEmpty()) return;
    const QString comp = coverTableName(table);
    const QString qComp = sql::quoteName(comp), qTable = sql::quoteName(table);
    run(db, QStringLiteral("SAVEPOINT covers_apart"));
    try {
        // When the cover table is already there, it is kept and gets only the columns it lacks.
        // Names are compared in lower case because SQLite takes C and c for the same column.
        QStringList have;
        for (const auto &c : columnsOf(db, comp)) have.append(c.name.toLower());
        if (have.isEmpty())
            run(db, QStringLiteral("CREATE TABLE %1 (\"Id_radku\" INTEGER PRIMARY KEY)").arg(qComp));
        QStringList names, anySet, updates;
        for (const auto &b : blobs) {
            const QString q = sql::quoteName(b.name);
            if (!have.contains(b.name.toLower()))
                run(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(qComp, q, b.declared));
            names.append(q);
            anySet.append(q + QStringLiteral(" IS NOT NULL"));
            updates.append(QStringLiteral("%1 = excluded.%1").arg(q));
        }
        // A row whose covers are all NULL gets no cover row. With blobs A and B the condition is A
        // IS NOT NULL OR B IS NOT NULL, so a row holding only A is copied with B as NULL. A cover
        // row already there takes over the values of the main row.
        run(db, QStringLiteral("INSERT INTO %1 (\"Id_radku\", %2) SELECT %3, %2 FROM %4 WHERE %5 "
                               "ON CONFLICT(\"Id_radku\") DO UPDATE SET %6")
                    .arg(qComp, names.join(u','), sql::quoteName(key), qTable, anySet.join(QStringLiteral(" OR ")),
                         updates.join(u',')));
        for (const auto &b : blobs)
            run(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(qTable, sql::quoteName(b.name)));
        packRows(db, table);
        // splitCoverWrite leaves a DELETE as written, so this trigger is what keeps the cover
        // table in step. Without it a cover row would outlive its row and collide with a later row
        // given the same key.
        run(db, QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN DELETE FROM %3 WHERE \"Id_radku\" = old.%4; END")
                    .arg(sql::quoteName(comp + QStringLiteral("_smazat")), qTable, qComp, sql::quoteName(key)));
        run(db, QStringLiteral("RELEASE covers_apart"));
    } catch (...) {
        // ROLLBACK TO undoes the work but leaves the savepoint open, hence the RELEASE after it.
        // The result is not looked at, so the caller gets the first error.
        sqlite3_exec(db, "ROLLBACK TO covers_apart; RELEASE covers_apart", nullptr, nullptr, nullptr);
        throw;
    }
}

bool separateAllCovers(sqlite3 *db, QString *error)
{
    try {
        QStringList tables;
        {
            // A coarse filter on the CREATE text; the look at the columns below decides. The names
            // are gathered before anything is moved, because the move changes the very table this
            // statement reads.
            Stmt s(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND instr(upper(sql), 'OLEOBJECT') > 0"));
            while (s.step()) tables.append(text(s.get(), 0));
        }
        QStringList todo;
        for (const QString &t : std::as_const(tables)) {
            if (t.endsWith(kSuffix, Qt::CaseInsensitive)) continue;
            const QList<TableColumn> cols = columnsOf(db, t);
            if (!rowidKey(cols).isEmpty() && std::any_of(cols.begin(), cols.end(), isBlob)) todo.append(t);
        }
        if (todo.isEmpty()) return true;
        if (!sqlite3_get_autocommit(db)) {
            // the caller's transaction holds the move with its other changes
            for (const QString &t : std::as_const(todo)) separateCovers(db, t);
            return true;
        }
        // IMMEDIATE takes the write lock at once, so another writer makes this fail before the
        // first table is touched and not midway. One transaction holds all the tables: either each
        // is moved or none is.
        run(db, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            for (const QString &t : std::as_const(todo)) separateCovers(db, t);
            run(db, QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        return true;
    } catch (const DbError &e) {
        if (error) *error = e.Message();
        return false;
    }
}

namespace {

using sql::Token;

// A statement as two views: its shape is tested on the significant tokens, its text is copied from
// all of them. Indices passed about here count significant tokens, so in "a = 1" t[1] is the
// equals sign while all[1] is the space before it.
struct Tokens {
    QList<Token> all;
    QList<int> sig; // indices of significant tokens in `all`
    const Token &operator[](int i) const { return all[sig[i]]; }
    int size() const { return int(sig.size()); }
    // The text of significant tokens [from, to), spaces kept.
    QString textOf(int from, int to) const
    {
        if (from >= to) return {};
        QString out;
        // The walk ends at the last significant token before `to`, so spaces in between are kept
        // and those that follow are not.
        for (int k = sig[from]; k <= sig[to - 1]; ++k) out += all[k].text;
        return out;
    }
};

// A quoted name is given without its quotes, so it can be compared with names from the schema;
// sql::quoteName puts quotes on again for output.
QString nameText(const Token &t) { return t.type == Token::QuotedName ? t.value : t.text; }

// Splits [from, to) at top-level commas.
QList<QPair<int, int>> splitTop(const Tokens &t, int from, int to)
{
    // The pairs are half-open like the range. For "a, f(b, c), d" starting at 0 they are {0, 1},
    // {2, 8} and {9, 10}: the comma between b and c lies at depth 1 and does not split. An empty
    // range gives one empty pair.
    QList<QPair<int, int>> out;
    int depth = 0, start = from;
    for (int i = from; i < to; ++i) {
        if (t[i].isOp("(")) ++depth;
        else if (t[i].isOp(")")) --depth;
        else if (depth == 0 && t[i].isOp(",")) {
            out.append({start, i});
            start = i + 1;
        }
    }
    out.append({start, to});
    return out;
}

int closing(const Tokens &t, int open)
{
    // Gives the index of the bracket that matches the one at `open`, or -1 when it is never
    // closed.
    int depth = 0;
    for (int i = open; i < t.size(); ++i) {
        if (t[i].isOp("(")) ++depth;
        else if (t[i].isOp(")") && --depth == 0) return i;
    }
    return -1;
}

int indexOf(const QList<CoverColumn> &covers, const QString &name)
{
    for (int i = 0; i < covers.size(); ++i)
        if (covers[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

[[noreturn]] void unsupported(const QString &what)
{
    // Throws because the main table no longer has the cover columns, so such a statement could not
    // be run as written either.
    throw DbError(QStringLiteral("Cover columns cannot be written by %1").arg(what));
}

} // namespace

QStringList splitCoverWrite(sqlite3 *db, const QString &sqliteSql, int *countFrom)
{
    *countFrom = 0;
    // An empty list as the result means "run the text as written", and statements of a form not
    // known here end that way, leaving the engine to judge them. Otherwise the statements must run
    // in the order given, and *countFrom is the index of the one whose row count stands for the
    // whole.
    Tokens t;
    t.all = sql::tokenize(sqliteSql, false);
    for (int i = 0; i < t.all.size(); ++i)
        if (t.all[i].type != Token::Space && t.all[i].type != Token::End) t.sig.append(i);
    while (t.size() > 0 && t[t.size() - 1].isOp(";")) t.sig.removeLast();
    // From here on t[0] to t[3] can be read without a further test of the length.
    if (t.size() < 4) return {};
    const bool insert = t[0].isWord("INSERT") && t[1].isWord("INTO");
    const bool update = t[0].isWord("UPDATE");
    if (!insert && !update) return {};
    const int nameAt = insert ? 2 : 1;
    if (t[nameAt].type != Token::Word && t[nameAt].type != Token::QuotedName) return {};
    const QString table = nameText(t[nameAt]);
    if (nameAt + 1 < t.size() && t[nameAt + 1].isOp(".")) return {}; // schema-qualified: as written
    const QList<CoverColumn> covers = coverColumns(db, table);
    if (covers.isEmpty()) return {};
    const QString qTable = sql::quoteName(table), qComp = sql::quoteName(coverTableName(table));
    QStringList allCovers, allNull;
    for (const auto &c : covers) {
        allCovers.append(sql::quoteName(c.name));
        allNull.append(sql::quoteName(c.name) + QStringLiteral(" IS NULL"));
    }

    if (insert) {
        int i = nameAt + 1;
        QStringList names;
        if (i < t.size() && t[i].isOp("(")) {
            const int end = closing(t, i);
            if (end < 0) return {};
            for (auto [a, b] : splitTop(t, i + 1, end)) {
                if (b - a != 1) return {};
                names.append(nameText(t[a]));
            }
            i = end + 1;
        }
        if (i >= t.size() || !t[i].isWord("VALUES")) {
            // An INSERT ... SELECT without a column list counts as touching the covers, since its
            // rows may supply them; with a list it does so only when it names one. DEFAULT VALUES
            // passes as written, as it brings no cover.
            bool touches = names.isEmpty();
            for (const QString &n : names) touches = touches || indexOf(covers, n) >= 0;
            if (touches && !(i < t.size() && t[i].isWord("DEFAULT"))) unsupported(QStringLiteral("INSERT ... SELECT"));
            return {};
        }
        const int open = i + 1;
        const int end = open < t.size() && t[open].isOp("(") ? closing(t, open) : -1;
        if (end < 0) return {};
        if (end + 1 < t.size()) {
            // The cover row finds its main row by last_insert_rowid(), which knows only the last
            // of several rows.
            if (t[end + 1].isOp(",")) unsupported(QStringLiteral("an INSERT of several rows"));
            return {};
        }
        const auto values = splitTop(t, open + 1, end);
        // Without a column list the values are taken as the main table's columns followed by the
        // covers. With columns A and B and the cover C, three values give the third to C, while
        // two fit the main table by themselves and are left as written.
        if (names.isEmpty()) {
            for (const auto &c : columnsOf(db, table)) names.append(c.name);
            if (values.size() <= names.size()) return {};
            for (const auto &c : covers) names.append(c.name);
        }
        if (values.size() != names.size()) return {};
        QStringList mainNames, mainValues, coverNames, coverValues, anySet;
        for (int k = 0; k < names.size(); ++k) {
            const QString v = t.textOf(values[k].first, values[k].second);
            if (indexOf(covers, names[k]) >= 0) {
                coverNames.append(sql::quoteName(names[k]));
                coverValues.append(v);
                anySet.append(QStringLiteral("(%1) IS NOT NULL").arg(v));
            } else {
                mainNames.append(sql::quoteName(names[k]));
                mainValues.append(v);
            }
        }
        // Only ordinary columns are named, so the statement suits the main table unchanged.
        if (coverNames.isEmpty()) return {};
        // The main row goes first, because last_insert_rowid() must give its key to the cover row.
        // With C a cover, INSERT INTO T (A, C) VALUES (1, ?1) becomes an insert of A = 1 into T,
        // then one of the new key and ?1 into T__Obaly, which the WHERE skips when ?1 is NULL.
        const QString head = t.textOf(0, nameAt); // INSERT [OR ...] INTO
        return {mainNames.isEmpty() ? QStringLiteral("%1 %2 DEFAULT VALUES").arg(head, qTable)
                                    : QStringLiteral("%1 %2 (%3) VALUES (%4)").arg(head, qTable, mainNames.join(u','), mainValues.join(u',')),
                QStringLiteral("INSERT INTO %1 (\"Id_radku\", %2) SELECT last_insert_rowid(), %3 WHERE %4")
                    .arg(qComp, coverNames.join(u','), coverValues.join(u','), anySet.join(QStringLiteral(" OR ")))};
    }

    // UPDATE table SET a = e, ... [WHERE cond]
    if (!t[2].isWord("SET")) return {};
    // Only a WHERE outside brackets ends the SET list; one inside a subquery belongs to a value.
    // The other clauses tested here cannot be carried over to the separate statements, so the text
    // is left as written.
    int where = -1, depth = 0;
    for (int i = 3; i < t.size(); ++i) {
        if (t[i].isOp("(")) ++depth;
        else if (t[i].isOp(")")) --depth;
        else if (depth == 0 && (t[i].isWord("FROM") || t[i].isWord("RETURNING") || t[i].isWord("ORDER") || t[i].isWord("LIMIT")))
            return {};
        else if (depth == 0 && t[i].isWord("WHERE")) {
            where = i;
            break;
        }
    }
    const int setsEnd = where < 0 ? t.size() : where;
    QStringList mainSets, coverNames, coverValues, coverUpdates;
    for (auto [a, b] : splitTop(t, 3, setsEnd)) {
        // An assignment needs at least a name, an equals sign and one token of value. The form (a,
        // b) = (...) fails this test, as its second token is no equals sign.
        if (b - a < 3 || !t[a + 1].isOp("=")) return {};
        const QString name = nameText(t[a]);
        if (indexOf(covers, name) >= 0) {
            coverNames.append(sql::quoteName(name));
            coverValues.append(t.textOf(a + 2, b));
            coverUpdates.append(QStringLiteral("%1 = excluded.%1").arg(sql::quoteName(name)));
        } else {
            mainSets.append(t.textOf(a, b));
        }
    }
    if (coverNames.isEmpty()) return {};
    // "true" stands in for a missing condition because SQLite needs a WHERE between SELECT and ON
    // CONFLICT; without it the ON is read as part of a join.
    const QString cond = where < 0 ? QStringLiteral("true") : t.textOf(where + 1, t.size());
    // Both cover statements come before the main UPDATE, which may change what the condition
    // tests: after SET A = 2, C = ?1 WHERE A = 1 the row would no longer be found. The upsert
    // makes a missing cover row or changes just the covers named, and the DELETE then removes
    // matching cover rows in which every cover is NULL.
    QStringList out{
        QStringLiteral("INSERT INTO %1 (\"Id_radku\", %2) SELECT rowid, %3 FROM %4 WHERE %5 ON CONFLICT(\"Id_radku\") DO UPDATE SET %6")
            .arg(qComp, coverNames.join(u','), coverValues.join(u','), qTable, cond, coverUpdates.join(u',')),
        QStringLiteral("DELETE FROM %1 WHERE \"Id_radku\" IN (SELECT rowid FROM %2 WHERE %3) AND %4")
            .arg(qComp, qTable, cond, allNull.join(QStringLiteral(" AND ")))};
    // The third statement then gives the count. When only covers are set, the index stays 0, and
    // the upsert counts one cover row for each row matched.
    if (!mainSets.isEmpty()) {
        out.append(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(qTable, mainSets.join(u','), cond));
        *countFrom = 2;
    }
    return out;
}

QString rewriteCoverReads(sqlite3 *db, const QString &sqliteSql)
{
    // Tables with a cover table, by lower-case name.
    QHash<QString, QString> covered;
    {
        // The number 7 is the length of the suffix. The key is in lower case for lookup, the value
        // keeps the spelling of the file.
        Stmt s(db, QStringLiteral("SELECT substr(name, 1, length(name) - 7) FROM sqlite_master WHERE type = 'table' AND substr(name, -7) = '__Obaly'"));
        while (s.step()) {
            const QString n = text(s.get(), 0);
            covered.insert(n.toLower(), n);
        }
    }
    if (covered.isEmpty()) return sqliteSql;
    Tokens t;
    t.all = sql::tokenize(sqliteSql, false);
    for (int i = 0; i < t.all.size(); ++i)
        if (t.all[i].type != Token::Space && t.all[i].type != Token::End) t.sig.append(i);
    // Keywords are words too, so this holds for WHERE as well as for a name; notAlias and the
    // lookup of cover columns tell them apart.
    auto isName = [&](int i) { return i >= 0 && i < t.size() && (t[i].type == Token::Word || t[i].type == Token::QuotedName); };
    // Words that can follow a table name without being its alias: in "FROM T WHERE" the name T has
    // none. The token's text is compared, quotes included, so a quoted alias spelled like a
    // keyword still counts as one.
    static const QStringList notAlias{"where", "join", "left", "inner", "cross", "natural", "on", "group", "order", "limit",
                                      "union", "having", "using", "outer", "right", "full", "window", "except", "intersect",
                                      "set", "values", "returning", "indexed", "not"};
    // Table references: the name after FROM / JOIN / UPDATE / INTO or after a comma of a FROM list.
    struct Ref { QString table, qualifier; QList<CoverColumn> covers; };
    QList<Ref> refs;
    QSet<int> refTokens;
    {
        // One flag for each open bracket level, telling whether a comma there parts table
        // references. In "SELECT a, b FROM T, U WHERE a IN (1, 2)" only the comma between T and U
        // does. The lowest flag is never removed, so last() has an element even after a stray
        // closing bracket.
        QList<bool> inFrom{false};
        for (int i = 0; i < t.size(); ++i) {
            const Token &k = t[i];
            if (k.isOp("(")) { inFrom.append(false); continue; }
            if (k.isOp(")")) { if (inFrom.size() > 1) inFrom.removeLast(); continue; }
            if (k.isWord("FROM") || k.isWord("JOIN")) inFrom.last() = true;
            else if (k.isWord("WHERE") || k.isWord("GROUP") || k.isWord("ORDER") || k.isWord("HAVING") || k.isWord("LIMIT")
                     || k.isWord("UNION") || k.isWord("ON") || k.isWord("SELECT") || k.isWord("SET"))
                inFrom.last() = false;
            const bool starts = k.isWord("FROM") || k.isWord("JOIN") || k.isWord("UPDATE") || k.isWord("INTO")
                                || (k.isOp(",") && inFrom.last());
            if (!starts || !isName(i + 1) || (i + 2 < t.size() && t[i + 2].isOp("."))) continue;
            const QString name = nameText(t[i + 1]);
            // Marked even for a table without covers, so that the second pass does not take a
            // table or alias named like a cover column for that column.
            refTokens.insert(i + 1);
            auto it = covered.constFind(name.toLower());
            if (it == covered.constEnd()) continue;
            // The table's own name qualifies its columns until an alias is found, which then
            // replaces it, as SQL no longer accepts the table name beside an alias.
            Ref r{*it, name, coverColumns(db, *it)};
            int a = i + 2;
            if (a < t.size() && t[a].isWord("AS")) ++a;
            if (isName(a) && !notAlias.contains(t[a].text.toLower())) {
                r.qualifier = nameText(t[a]);
                refTokens.insert(a);
            }
            refs.append(r);
        }
    }
    if (refs.isEmpty()) return sqliteSql;
    // Without a qualifier each reference is a candidate: in "T a JOIN T b" a bare C matches twice
    // and gives nothing, while a.C finds one. The pointer leads into refs, which must not grow
    // from here on.
    auto coverRef = [&](const QString &column, const QString &qualifier) -> const Ref * {
        const Ref *found = nullptr;
        for (const Ref &r : refs) {
            if (!qualifier.isEmpty() && r.qualifier.compare(qualifier, Qt::CaseInsensitive) != 0) continue;
            if (indexOf(r.covers, column) < 0) continue;
            if (found) return nullptr; // ambiguous: the engine says so
            found = &r;
        }
        return found;
    };
    QString out;
    int copied = 0; // next index in t.all not yet copied
    QList<int> selectDepth; // depths at which a select list is open
    int depth = 0;
    for (int i = 0; i < t.size(); ++i) {
        const Token &k = t[i];
        // A FROM closes a select list only at its own depth, so a subquery inside the list leaves
        // the outer one open.
        if (k.isOp("(")) ++depth;
        else if (k.isOp(")")) --depth;
        else if (k.isWord("SELECT")) selectDepth.append(depth);
        else if (k.isWord("FROM") && !selectDepth.isEmpty() && selectDepth.last() == depth) selectDepth.removeLast();
        // A name after a dot was dealt with together with its qualifier, and table names and
        // aliases stay as they are.
        if (!isName(i) || refTokens.contains(i) || (i > 0 && t[i - 1].isOp("."))) continue;
        if (i + 1 < t.size() && t[i + 1].isOp("(")) continue; // a function
        QString qualifier;
        int last = i;
        if (i + 2 < t.size() && t[i + 1].isOp(".") && isName(i + 2)) {
            qualifier = nameText(t[i]);
            last = i + 2;
        }
        const QString column = nameText(t[last]);
        const Ref *r = coverRef(column, qualifier);
        if (!r) {
            i = last;
            continue;
        }
        // With a standing for T, a.C becomes a subquery for C on T__Obaly where Id_radku =
        // a.rowid. A row without a cover row gives NULL there, just as an empty column would.
        QString sub = QStringLiteral("(SELECT %1 FROM %2 WHERE \"Id_radku\" = %3.rowid)")
                          .arg(sql::quoteName(column), sql::quoteName(coverTableName(r->table)), sql::quoteName(r->qualifier));
        // A subquery would otherwise name the result column after its own text, and callers asking
        // for C would not find it. The alias is added only where the column is a whole item of the
        // select list; in a WHERE or inside length(C) an AS would be a syntax error.
        const bool resultColumn = !selectDepth.isEmpty() && selectDepth.last() == depth && i > 0
                                  && (t[i - 1].isWord("SELECT") || t[i - 1].isOp(",") || t[i - 1].isWord("DISTINCT"))
                                  && last + 1 < t.size() && (t[last + 1].isOp(",") || t[last + 1].isWord("FROM"));
        if (resultColumn) sub += QStringLiteral(" AS ") + sql::quoteName(column);
        // Everything between two replacements is copied token by token, spaces included, and
        // `copied` then moves past the last token replaced, so a.C is passed over as a whole.
        for (; copied < t.sig[i]; ++copied) out += t.all[copied].text;
        out += sub;
        copied = t.sig[last] + 1;
        i = last;
    }
    // Nothing was replaced, since the first replacement would have moved `copied` on from 0.
    if (copied == 0) return sqliteSql;
    for (; copied < t.all.size(); ++copied) out += t.all[copied].text;
    return out;
}

void countCoverRead() { ++g_coverReads; }
quint64 coverReads() { return g_coverReads.load(); }

} // namespace db::internal
