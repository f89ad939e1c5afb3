#pragma once
// Tokens of a Jet or SQLite SQL text, for the translator and the query's
// statement analysis.
#include <QList>
#include <QString>

namespace db::sql {

struct Token {
    enum Type { Space, Word, QuotedName, String, Number, DateLiteral, Param, Op, End };
    Type type = End;
    QString text;  // as written
    QString value; // String: the literal's content; QuotedName: the name; DateLiteral: inside #..#
    bool isWord(const char *w) const { return type == Word && text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    bool isOp(const char *o) const { return type == Op && text == QLatin1String(o); }
};

// Throws DbError for an unterminated literal or name. In Jet text "..." is a
// string literal; in SQLite text it is a name.
QList<Token> tokenize(const QString &sql, bool jet);
QString quoteName(const QString &name);        // "name" with "" inside
QString quoteString(const QString &value);      // 'value' with '' inside

// A SELECT over one table that the query can serve by keys.
struct SimpleSelect {
    QString table;
    QStringList columns; // empty = every column
    QString fromTail;    // from FROM to the end (without a trailing ;)
};
// sqliteSql is already translated; false when the statement is anything else.
bool analyzeSimpleSelect(const QString &sqliteSql, SimpleSelect *out);

} // namespace db::sql
